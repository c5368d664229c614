// The tabs: one map each, the current one acted on by every command; new tabs, files opened in
// them, closing, switching, dropped files, quitting and the recovery copies left behind.
#include "ui/frmMDI.h"

#include "ui/Autosave.h"
#include "ui/MapTab.h"
#include "ui/frmExportImage.h"
#include "ui/frmMap.h"
#include "ui/frmProperties.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QUrl>

#include <algorithm>

namespace {

// Two names of one file compare equal: links and ".." resolved when the file exists.
QString samePath(const QString &path)
{
    // canonicalFilePath() is empty for a file that does not exist, for instance a map deleted
    // since it was opened; its absolute path is compared instead.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(info.absoluteFilePath()).absoluteFilePath() : canonical;
}

}

// Call this once per tab, before its window is made: a second call would double every connection.
// The lambdas keep the tab's address, which stays right when m_tabs grows because the vector holds
// unique_ptr. Signals from a tab behind must not touch the frame's caption, notices or edit menu,
// hence the comparisons with m_current.
void frmMDI::wireTab(MapTab &tab)
{
    Editor &e = tab.editor();
    MapTab *t = &tab;
    connect(&e, &Editor::titleChanged, this, [this, t](const QString &title) {
        if (t == m_current)
            setCaption(title);
        // Outside the test on purpose: a tab behind also needs its label kept up to date.
        updateTab(*t);
    });
    connect(&e, &Editor::changed, this, [this, t] {
        if (t == m_current)
            emit currentMapChanged();
    });
    connect(&e, &Editor::recentFilesChanged, this, &frmMDI::MajDerniersFichiers);
    connect(&e, &Editor::noticeGiven, this, [this, t](const QString &text) {
        if (t == m_current)
            showNotice(text);
    });
    connect(&e, &Editor::historyChanged, this, [this, t] {
        if (t == m_current)
            updateEditMenu();
    });
    e.setMapWindowMaker([this, t] {
        if (!t->window())
            createMapWindow(*t);
    });
    e.nodeCommands().setPropertiesDialog([this](const NodeFields &fields, bool withNote) {
        frmProperties properties(m_toolkit, this);
        NodeCommands::PropertiesAnswer answer;
        answer.fields = properties.EditerNoeud(fields, withNote);
        answer.cancelled = properties.cancelPressed();
        return answer;
    });
    e.fileCommands().setPictureDialog([this](QSize canvas) -> std::optional<PictureChoice> {
        frmExportImage image(canvas, this);
        if (m_toolkit.runModal(image) != QDialog::Accepted)
            return std::nullopt;
        return image.choice();
    });
    // True means the file is already open in another tab, which has been brought forward. The tab
    // asking is left out, so opening its own file again is not taken for a file open elsewhere.
    e.fileCommands().setOpenElsewhere([this, t](const QString &path) {
        const int i = tabOf(path);
        if (i < 0 || m_tabs[size_t(i)].get() == t)
            return false;
        setCurrentTab(i);
        return true;
    });
    // The menu item can still be null when a tab is wired; once it exists, a new tab takes over
    // its checked state.
    if (mnuNoeudsAffNPosForcee)
        e.setShowForcedMarks(mnuNoeudsAffNPosForcee->isChecked());
}

void frmMDI::createTabItems()
{
    // After "&Nouveau" and "&Ouvrir..." each; "&Fermer l'onglet" before "&Quitter".
    auto insert = [this](QAction *before, const QString &caption, void (frmMDI::*handler)(),
                      const QKeySequence &shortcut) {
        auto *a = new QAction(caption, this);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        mnuFichier->insertAction(before, a);
        return a;
    };
    mnuFichierNouveau->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFichierNouvelOnglet = insert(mnuFichierOuvrir, QStringLiteral("Nouvel &onglet"),
        &frmMDI::mnuFichierNouvelOnglet_Click, QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuFichierOuvrirOnglet
        = insert(mnuFichierEnregistrer, QStringLiteral("Ouvrir dans un nouvel onglet..."),
            &frmMDI::mnuFichierOuvrirOnglet_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    mnuFichierFermerOnglet = insert(mnuFichierQuitter, QStringLiteral("&Fermer l'onglet"),
        &frmMDI::mnuFichierFermerOnglet_Click, QKeySequence(Qt::CTRL | Qt::Key_W));

    nextTabAction = new QAction(QStringLiteral("Onglet suivant"), this);
    nextTabAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown) });
    connect(nextTabAction, &QAction::triggered, this, &frmMDI::nextTab);
    previousTabAction = new QAction(QStringLiteral("Onglet précédent"), this);
    // Qt reports Shift+Tab as the key Backtab, with or without the Shift modifier, so both forms
    // are listed.
    previousTabAction->setShortcuts({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp) });
    connect(previousTabAction, &QAction::triggered, this, &frmMDI::previousTab);
    for (QAction *a : { nextTabAction, previousTabAction }) {
        a->setShortcutContext(Qt::WindowShortcut);
        // These two actions are in no menu; added to no widget, their shortcuts would never fire.
        addAction(a);
    }
}

void frmMDI::mnuFichierNouvelOnglet_Click()
{
    addTab();
}

void frmMDI::mnuFichierOuvrirOnglet_Click()
{
    // The name is asked before any tab is made, so cancelling leaves the tabs as they were.
    const QString fileName = editor().fileCommands().Ouvrir_DemanderNomFichier();
    if (!fileName.isEmpty())
        openInNewTab(fileName);
}

void frmMDI::mnuFichierFermerOnglet_Click()
{
    closeTab(currentTabIndex());
}

int frmMDI::indexOf(const MapTab *tab) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].get() == tab)
            return int(i);
    return -1;
}

// Compares addresses only, so the event filter can pass it any watched object. The null test
// matters: a tab without a window has a null subWindow() and would otherwise match.
MapTab *frmMDI::tabOfWindow(QObject *subWindow) const
{
    if (!subWindow)
        return nullptr;
    for (const auto &t : m_tabs)
        if (t->subWindow() == subWindow)
            return t.get();
    return nullptr;
}

int frmMDI::currentTabIndex() const
{
    return indexOf(m_current);
}

QTabBar *frmMDI::tabBar() const
{
    return m_tabBar;
}

// Gives the first tab holding this file, or -1. Maps without a file name are skipped, so an
// unsaved map never matches.
int frmMDI::tabOf(const QString &path) const
{
    if (path.isEmpty())
        return -1;
    const QString wanted = samePath(path);
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const QString fileName = m_tabs[i]->document().NomFichier;
        if (!fileName.isEmpty() && samePath(fileName) == wanted)
            return int(i);
    }
    return -1;
}

// The order counts: the old window is sent behind while m_current still names its tab, and the
// title is requested only after the change, since wireTab's handler ignores titles from a tab that
// is not current. m_current may be null here, as removeTab leaves it.
void frmMDI::becomeCurrent(MapTab &tab)
{
    if (m_current == &tab)
        return;
    if (m_current && m_current->window())
        m_current->window()->sentBehind();
    m_current = &tab;
    if (frmMap *c = tab.window())
        c->broughtToFront();
    tab.editor().requestTitle();
    updateEditMenu();
    emit currentTabChanged();
}

void frmMDI::subWindowActivated(QMdiSubWindow *sub)
{
    if (MapTab *t = tabOfWindow(sub))
        becomeCurrent(*t);
}

void frmMDI::setCurrentTab(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    MapTab &t = tab(index);
    if (QMdiSubWindow *sub = t.subWindow())
        m_mdiArea->setActiveSubWindow(sub);
    // Needed even after the activation above, for a tab that has no window; if the tab is already
    // current, it returns at once.
    becomeCurrent(t);
    if (frmMap *c = t.window())
        c->setFocus();
}

void frmMDI::nextTab()
{
    if (tabCount() > 1)
        setCurrentTab((currentTabIndex() + 1) % tabCount());
}

void frmMDI::previousTab()
{
    // The count is added first because -1 % 3 is -1 in C++, which setCurrentTab refuses: from tab
    // 0 of 3, (0 + 3 - 1) % 3 gives 2.
    if (tabCount() > 1)
        setCurrentTab((currentTabIndex() + tabCount() - 1) % tabCount());
}

frmMap *frmMDI::restoreMapWindow(MapTab &tab)
{
    // None of the load steps, which would start a new map.
    frmMap *window = makeMapWindow(tab);
    window->showMaximized();
    window->Redessiner();
    return window;
}

MapTab &frmMDI::addTab()
{
    // Every map has its tab: a map whose window the user closed gets it back first, so that
    // the tabs stay in the order the maps were made.
    for (auto &t : m_tabs)
        if (!t->window())
            restoreMapWindow(*t);
    m_tabs.push_back(std::make_unique<MapTab>(nullptr, m_toolkit, m_settings));
    MapTab &t = *m_tabs.back();
    // The copies go where the first map's go, at the same pace.
    t.autosave().setFolder(m_current->autosave().folder());
    t.autosave().setInterval(m_current->autosave().interval());
    wireTab(t);
    frmMap *window = makeMapWindow(t);
    // The tab is already in m_tabs, so going from one map to two switches to the tabbed view
    // before the new map is loaded.
    updateViewMode();
    window->Form_Load();
    setCurrentTab(tabCount() - 1);
    return t;
}

// False means the index was out of range or the user kept the map open.
bool frmMDI::closeTab(int index)
{
    if (index < 0 || index >= tabCount())
        return false;
    MapTab &t = tab(index);
    if (t.document().Modifie) {
        // The question is about the map in sight.
        setCurrentTab(index);
        if (!t.editor().fileCommands().askToSave(QStringLiteral("Fermeture de la carte")))
            return false;
    }
    if (tabCount() > 1) {
        removeTab(index);
        return true;
    }
    // There is always one map: the last tab's becomes a new one.
    t.autosave().removeCopy();
    if (t.window())
        t.editor().fileCommands().startNewMap();
    else
        createMapWindow(t);
    return true;
}

// Needs at least two tabs, since one must remain to become current. The tab leaves m_tabs first,
// so tabOfWindow no longer finds it while its window goes, and it is destroyed when this method
// returns.
void frmMDI::removeTab(int index)
{
    std::unique_ptr<MapTab> leaving = std::move(m_tabs[size_t(index)]);
    m_tabs.erase(m_tabs.begin() + index);
    leaving->closing = true;
    // Closed on purpose, its changes saved or given up: no copy to offer after a crash.
    leaving->autosave().removeCopy();
    if (m_current == leaving.get())
        m_current = m_tabs[size_t(std::min(index, tabCount() - 1))].get();
    if (QMdiSubWindow *sub = leaving->subWindow()) {
        m_mdiArea->removeSubWindow(sub);
        delete sub;
    }
    updateViewMode();
    MapTab *next = m_current;
    // Cleared so that becomeCurrent does not stop at its first test; the title, edit menu and
    // signal are then refreshed for the remaining tab.
    m_current = nullptr;
    becomeCurrent(*next);
    setCurrentTab(indexOf(next));
}

// A file already open is only brought forward, not read again, and that counts as success.
bool frmMDI::openInNewTab(const QString &path, bool reuseUntouched)
{
    const int existing = tabOf(path);
    if (existing >= 0) {
        setCurrentTab(existing);
        return true;
    }
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (reuseUntouched && m_current->untouched()) {
        openMapWindow();
        return editor().fileCommands().Ouvrir(absolutePath);
    }
    MapTab &t = addTab();
    if (t.editor().fileCommands().Ouvrir(absolutePath))
        return true;
    // The reader has said why; the new map it left is of no use.
    closeTab(indexOf(&t));
    return false;
}

// Stops at the first refusal; maps saved before it stay saved. With several tabs, each is shown
// before its question.
bool frmMDI::askToSaveAll(const QString &title)
{
    for (int i = 0; i < tabCount(); ++i) {
        MapTab &t = tab(i);
        if (!t.document().Modifie)
            continue;
        if (tabCount() > 1)
            setCurrentTab(i);
        if (!t.editor().fileCommands().askToSave(title))
            return false;
    }
    return true;
}

int frmMDI::offerRecovery()
{
    return m_current->autosave().offerRecovery([this]() -> Autosave & {
        if (!m_current->untouched())
            addTab();
        return autosave();
    });
}

void frmMDI::updateTab(MapTab &tab)
{
    QMdiSubWindow *sub = tab.subWindow();
    if (!sub)
        return;
    sub->setWindowTitle(tab.tabText());
    if (m_tabBar) {
        // The bar's tabs follow the area's creation order, so the index is looked up there and not
        // in m_tabs; it is -1 for a window the area does not hold.
        const int i = int(m_mdiArea->subWindowList(QMdiArea::CreationOrder).indexOf(sub));
        if (i >= 0 && i < m_tabBar->count())
            m_tabBar->setTabToolTip(i, tab.toolTip());
    }
}

void frmMDI::updateViewMode()
{
    const bool severalTabs = tabCount() > 1;
    const bool tabbed = m_mdiArea->viewMode() == QMdiArea::TabbedView;
    if (severalTabs && !tabbed) {
        m_mdiArea->setViewMode(QMdiArea::TabbedView);
        m_mdiArea->setTabsClosable(true);
        m_mdiArea->setTabsMovable(false);
        // The bar exists only in the tabbed view, so it is looked up after the switch, and the
        // pointer is cleared on the way back because the area deletes it.
        m_tabBar = m_mdiArea->findChild<QTabBar *>();
        // Tabs as wide as their names, as in other editors, rather than shared out.
        if (m_tabBar)
            m_tabBar->setExpanding(false);
    } else if (!severalTabs && tabbed) {
        // One map shows as it always has: its window maximised in the frame, no tab bar.
        m_mdiArea->setViewMode(QMdiArea::SubWindowView);
        m_tabBar = nullptr;
        if (QMdiSubWindow *sub = m_current->subWindow())
            sub->showMaximized();
    }
    for (auto &t : m_tabs)
        updateTab(*t);
}

// True stops the event. Closing everything on quit, a single remaining tab and a window already
// being removed all pass through to the normal close.
bool frmMDI::tabEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && tabCount() > 1 && !m_closingAll) {
        MapTab *t = tabOfWindow(watched);
        if (!t || t->closing)
            return false;
        // A tab's close button, a middle click on it, Ctrl+F4: the tab closes after its save
        // question, once the tab bar is done with the click.
        event->ignore();
        // The window may be gone before the queued call runs; the pointer is then null and
        // tabOfWindow finds no tab.
        QPointer<QObject> sub(watched);
        QMetaObject::invokeMethod(
            this,
            [this, sub] {
                if (MapTab *u = tabOfWindow(sub))
                    closeTab(indexOf(u));
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

void frmMDI::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *dropped = event->mimeData();
    if (!dropped->hasUrls())
        return;
    // One local file is enough to accept the drag; dropEvent leaves out the other addresses.
    for (const QUrl &url : dropped->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void frmMDI::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Once the drag is over: a message box inside the drop would hold the file manager's drag.
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            // The list is captured by value because the event no longer exists by then. A file
            // that fails to open does not stop the next ones.
            for (const QString &f : files)
                openInNewTab(f);
        },
        Qt::QueuedConnection);
}
