// The main window's construction: menu tree, toolbar, pop-up menu, load and caption.
#include "ui/frmMDI.h"

#include "model/Folding.h"
#include "model/MapStatus.h"
#include "ui/Autosave.h"
#include "ui/DataFiles.h"
#include "ui/MapTab.h"
#include "ui/ProgramIcon.h"
#include "ui/frmMap.h"
#include "ui/frmProperties.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

// Builds the main window and keeps its menus, status bar and caption in step with the map being
// worked on. Open maps are held as tabs in m_tabs, and m_current points at the one that commands
// act on; editor(), document(), autosave() and mapWindow() all go through it. The constructor
// makes the first tab from the caller's document, then the menus and bars, while the map window
// itself waits for MDIForm_Load(). Commands look up the current editor when they are triggered,
// not when they are connected, so they follow a change of tab.
frmMDI::frmMDI(Document &doc, Toolkit &toolkit, QSettings &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_toolkit(toolkit)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("MDIForm1"));
    setWindowIcon(programIcon());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);
    // The first tab comes before the menus and bars because updateStatusBar() and
    // updateEditMenu(), both run during construction, read the current editor through m_current.
    m_tabs.push_back(std::make_unique<MapTab>(&doc, m_toolkit, m_settings));
    m_current = m_tabs.back().get();
    wireTab(*m_current);
    createMenus();
    createToolbar();
    createTabItems();
    createStatusBar();
    watchEditInPlace();
    // Needs the undo and redo actions that createMenus() made.
    updateEditMenu();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &frmMDI::subWindowActivated);
    setAcceptDrops(true);
}

void frmMDI::createStatusBar()
{
    // Under the map: where the selection sits, then the map's size and the zoom.
    m_statusPath = new QLabel(this);
    m_statusCount = new QLabel(this);
    m_statusZoom = new QLabel(this);
    // The path is made from the map's nodes, whose text must show as typed and not be read as
    // markup.
    m_statusPath->setTextFormat(Qt::PlainText);
    // The stretch of 1 gives the path all the room left over. The two permanent labels sit at the
    // right, where a message from showNotice() does not cover them.
    statusBar()->addWidget(m_statusPath, 1);
    statusBar()->addPermanentWidget(m_statusCount);
    statusBar()->addPermanentWidget(m_statusZoom);
    // A change in the map and a change of tab both refresh the bar; a redraw of the map window
    // does so through the viewUpdated connection in makeMapWindow().
    connect(this, &frmMDI::currentMapChanged, this, &frmMDI::updateStatusBar);
    connect(this, &frmMDI::currentTabChanged, this, &frmMDI::updateStatusBar);
    updateStatusBar();
}

void frmMDI::showNotice(const QString &text)
{
    // Over the selection's path for a while, beside the map's size and the zoom.
    statusBar()->showMessage(text, NoticeMs);
}

void frmMDI::updateStatusBar()
{
    // Null means that createStatusBar() has not run yet. The three labels are made together, so
    // testing one is enough.
    if (!m_statusPath)
        return;
    const Document &doc = editor().document();
    m_statusCount->setText(MapStatus::nodeCount(doc.Noeuds));
    // Null while the map window is closed. The parent lookup below then answers -2 for any node,
    // and the zoom is shown as that of 1.0.
    const frmMap *c = mapWindow();
    // The window's last drawing knows each shown node's parent: no walk of the whole map.
    m_statusPath->setText(MapStatus::selectionPath(
        doc.Noeuds, doc.NoeudCourant, [c](qint32 i) { return c ? c->parentOf(i) : -2; }));
    m_statusZoom->setText(MapStatus::zoom(c ? c->view().zoom() : 1.0));
}

frmMDI::~frmMDI()
{
    // The map windows go while the editors they show are still there.
    m_closingAll = true;
    // Left to Qt, the sub-windows would be deleted by the base class destructor, after m_tabs and
    // the editors in it are already gone.
    qDeleteAll(m_mdiArea->subWindowList());
}

// The reference belongs to the tab that is current now, so it should be fetched again after a
// change of tab rather than kept.
Editor &frmMDI::editor()
{
    return m_current->editor();
}

Document &frmMDI::document()
{
    return m_current->document();
}

Autosave &frmMDI::autosave()
{
    return m_current->autosave();
}

void frmMDI::createMenus()
{
    auto action = [this](QMenu *menu, const QString &caption, void (frmMDI::*handler)(),
                      const QKeySequence &shortcut = {}) {
        QAction *a = menu->addAction(caption);
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        // A null handler leaves the item unconnected, for the caller to wire; `files` and `nodes`
        // rely on this and connect the same item to the editor.
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The items that only pass the command on go straight to the current map's editor.
    auto files = [this, &action](QMenu *menu, const QString &caption, auto run,
                     const QKeySequence &shortcut = {}) {
        QAction *a = action(menu, caption, nullptr, shortcut);
        connectToEditor(a, &Editor::fileCommands, run);
        return a;
    };
    auto nodes = [this, &action](QMenu *menu, const QString &caption, auto run,
                     const QKeySequence &shortcut = {}) {
        QAction *a = action(menu, caption, nullptr, shortcut);
        connectToEditor(a, &Editor::nodeCommands, run);
        return a;
    };

    mnuFichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    mnuFichierNouveau = files(mnuFichier, QStringLiteral("&Nouveau"), &FileCommands::newMap);
    mnuFichierOuvrir = files(mnuFichier, QStringLiteral("&Ouvrir..."), &FileCommands::openAsked,
        QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFichierEnregistrer = files(mnuFichier, QStringLiteral("&Enregistrer"),
        &FileCommands::saveMap, QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFichierEnregistrerSous
        = files(mnuFichier, QStringLiteral("Enregistrer &sous..."), &FileCommands::saveAs);
    mnuFichier->addSeparator();
    mnuFichierImporter = mnuFichier->addMenu(QStringLiteral("Im&porter"));
    mnuFichierImporterTxt
        = files(mnuFichierImporter, QStringLiteral("&Fichier texte..."), &FileCommands::importText);
    mnuFichierExporter = mnuFichier->addMenu(QStringLiteral("&Exporter"));
    mnuFichierExporterTxt
        = files(mnuFichierExporter, QStringLiteral("&Fichier Texte..."), &FileCommands::exportText);
    createFormatMenus();
    mnuFichier->addSeparator();
    mnuFichierMEP = action(mnuFichier, QStringLiteral("&Mise en page"), nullptr);
    mnuFichierMEP->setEnabled(false);
    mnuFichierImprimer
        = action(mnuFichier, QStringLiteral("&Imprimer"), &frmMDI::mnuFichierImprimer_Click);
    mnuFichierApercu = action(
        mnuFichier, QStringLiteral("Aperçu avant im&pression..."), &frmMDI::mnuFichierApercu_Click);
    mnuFichierMiseEnPage = action(
        mnuFichier, QStringLiteral("Mise en pa&ge..."), &frmMDI::mnuFichierMiseEnPage_Click);
    mnuFichier->addSeparator();
    for (int i = 1; i <= 5; ++i) {
        // The index runs from 1 to 5 and is also the number given to openRecent(), so the position
        // in the array and the position in the recent list must stay the same.
        mnuFichierLast[size_t(i)] = mnuFichier->addAction(QStringLiteral("%1.").arg(i));
        connect(mnuFichierLast[size_t(i)], &QAction::triggered, this,
            [this, i] { editor().fileCommands().openRecent(i); });
    }
    mnuFichier->addSeparator();
    // Ctrl+X quits here, so a cut command of the same window cannot have it as well: Qt treats a
    // shortcut shared by two active actions as ambiguous and triggers neither.
    mnuFichierQuitter = action(mnuFichier, QStringLiteral("&Quitter"),
        &frmMDI::mnuFichierQuitter_Click, QKeySequence(Qt::CTRL | Qt::Key_X));

    editMenu = menuBar()->addMenu(QStringLiteral("&Edition"));
    undoAction = editMenu->addAction(QStringLiteral("&Annuler"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // editor() is called inside the lambda, on each use, so that after a change of tab the undo
    // goes to the history of the map in sight.
    connect(undoAction, &QAction::triggered, this, [this] { editor().undo(); });
    redoAction = editMenu->addAction(QStringLiteral("&Rétablir"));
    redoAction->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    connect(redoAction, &QAction::triggered, this, [this] { editor().redo(); });
    createEditItems();
    editMenu->addSeparator();
    mnuEditionRechercher = action(editMenu, QStringLiteral("&Rechercher..."),
        &frmMDI::mnuEditionRechercher_Click, QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEditionRechercherSuivant = action(editMenu, QStringLiteral("Rechercher le &suivant"),
        &frmMDI::mnuEditionRechercherSuivant_Click, QKeySequence(Qt::Key_F3));
    mnuEditionRechercherPrecedent = action(editMenu, QStringLiteral("Rechercher le &précédent"),
        &frmMDI::mnuEditionRechercherPrecedent_Click, QKeySequence(Qt::SHIFT | Qt::Key_F3));

    mnuNoeud = menuBar()->addMenu(QStringLiteral("&Noeud"));
    mnuNoeudInsererFils = nodes(mnuNoeud, QStringLiteral("&Insérer un fils"),
        &NodeCommands::insertChild, QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuNoeudSupprimer
        = nodes(mnuNoeud, QStringLiteral("&Supprimer le noeud"), &NodeCommands::deleteSelected);
    mnuNoeudsAffNPosForcee
        = action(mnuNoeud, QStringLiteral("&Afficher les noeuds à position forcée"), nullptr);
    // The mark is shown and read by the drawing; no command ever removes it.
    mnuNoeudsAffNPosForcee->setCheckable(true);
    mnuNoeudsAffNPosForcee->setChecked(true);
    // A click has already cleared the tick by the time `triggered` is sent, so it is put back
    // here.
    connect(mnuNoeudsAffNPosForcee, &QAction::triggered, mnuNoeudsAffNPosForcee,
        [this] { mnuNoeudsAffNPosForcee->setChecked(true); });
    // The display of the marks is one choice for the whole frame, so it goes to all tabs and not
    // just the current one. Since `toggled` also follows setChecked(), a click on the ticked item
    // sends false and then, from the connection above, true; the editors end with the marks shown.
    connect(mnuNoeudsAffNPosForcee, &QAction::toggled, this, [this](bool on) {
        for (auto &t : m_tabs)
            t->editor().setShowForcedMarks(on);
    });
    mnuNoeudDeforcer = nodes(mnuNoeud, QStringLiteral("&Déforcer toutes les positions forcées"),
        &NodeCommands::unforceAll);

    createViewMenu();

    mnuAide = menuBar()->addMenu(QStringLiteral("&?"));
    mnuAideIndex = action(
        mnuAide, QStringLiteral("&Index"), &frmMDI::mnuAideIndex_Click, QKeySequence(Qt::Key_F1));
    mnuAideContextuelle
        = action(mnuAide, QStringLiteral("Aide contextuelle"), &frmMDI::mnuAideContextuelle_Click);
    mnuAide->addSeparator();
    mnuAideNetProduit = action(
        mnuAide, QStringLiteral("&Téléchargement du produit"), &frmMDI::mnuAideNetProduit_Click);
    mnuAide->addSeparator();
    mnuAideAPropos
        = action(mnuAide, QStringLiteral("&A propos de..."), &frmMDI::mnuAideAPropos_Click);

    // Shortcuts work wherever the focus is inside the frame, the map window included.
    for (QAction *a : findChildren<QAction *>())
        a->setShortcutContext(Qt::WindowShortcut);

    // Made after the loop that sets the shortcut contexts, so its items are not covered by it.
    // They are given no shortcuts here.
    mnuPopFrmMap = new QMenu(QStringLiteral("frmMapPopMenu"), this);
    mnuPopFrmMapInsFils
        = nodes(mnuPopFrmMap, QStringLiteral("&Insérer un fils..."), &NodeCommands::insertChild);
    mnuPopFrmMapSupFils = nodes(mnuPopFrmMap, QStringLiteral("&Supprimer un fils..."),
        &NodeCommands::deleteSelectedFromPopup);
    // The dash only holds the place: showNodeMenu() writes the real caption, to force or to
    // release, before the menu opens.
    mnuPopFrmMapForcerPos
        = nodes(mnuPopFrmMap, QStringLiteral("-"), &NodeCommands::toggleForcedSelected);
    mnuPopFrmMap->addSeparator();
    popupRenameAction = action(mnuPopFrmMap, QStringLiteral("&Renommer"), &frmMDI::renameSelected);
    popupCopyAction = nodes(mnuPopFrmMap, QStringLiteral("&Copier"), &NodeCommands::copySelected);
    popupCutAction = nodes(mnuPopFrmMap, QStringLiteral("Co&uper"), &NodeCommands::cutSelected);
    popupPasteAction
        = nodes(mnuPopFrmMap, QStringLiteral("C&oller"), &NodeCommands::pasteUnderSelected);
    mnuPopFrmMap->addSeparator();
    // showNodeMenu() enables or disables this item for the selected node just before the menu
    // opens.
    mnuPopFrmMapPlier = action(mnuPopFrmMap, QStringLiteral("&Plier / déplier la branche"),
        &frmMDI::mnuPopFrmMapPlier_Click);
}

void frmMDI::createToolbar()
{
    // A button's place in the table is its number. It is passed to Toolbar1_ButtonClick(), which
    // picks both the command and the help topic from it, so moving an entry means changing that
    // method too.
    struct ToolButton {
        const char *toolTip;
        const char *image;
    };
    // Index 1 to 9; a null tool-tip with no image is a separator.
    static const ToolButton buttons[10] = {
        {},
        { "Nouveau mindmap", "nouveau.png" },
        { "Ouvrir un mindmap", "ouvrir.png" },
        { "Enregistrer un mindmap", "enregistrer.png" },
        { "Imprimer le mindmap", "imprimer.png" },
        { nullptr, nullptr },
        { "Insérer un noeud", "inserer.png" },
        { "Supprimer un noeud", "supprimer.png" },
        { nullptr, nullptr },
        { nullptr, "aide.png" },
    };
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    const QString folder = dataFolder(QStringLiteral("img")) + QLatin1Char('/');
    for (int i = 1; i <= 9; ++i) {
        const ToolButton &b = buttons[i];
        // Only the image is tested: entries 5 and 8 are separators, while entry 9 has an image but
        // no tool-tip and is a real button.
        if (!b.image) {
            m_toolbarButtons[size_t(i)] = Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(QIcon(folder + QString::fromLatin1(b.image)), QString());
        // The tool-tips hold accented letters as UTF-8, so they are not read as Latin-1 like the
        // image names.
        if (b.toolTip)
            a->setToolTip(QString::fromUtf8(b.toolTip));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
        m_toolbarButtons[size_t(i)] = a;
    }
}

// Finishes what the constructor left out: the caption, the recent files and the first tab's map
// window.
void frmMDI::MDIForm_Load()
{
    MajTitre();
    MajDerniersFichiers();
    createMapWindow();
}

// Makes and wires the window of one tab but does not run its Form_Load(), which createMapWindow()
// adds. The tab only watches the window; the sub-window around it is its owner.
frmMap *frmMDI::makeMapWindow(MapTab &tab)
{
    auto *newWindow = new frmMap(tab.editor());
    tab.setWindow(newWindow);
    connect(newWindow, &frmMap::nodeMenuRequested, this, &frmMDI::showNodeMenu);
    // The window of a tab that is not current can be redrawn too, and must not write its own zoom
    // and path into the shared status bar.
    connect(newWindow, &frmMap::viewUpdated, this, [this, newWindow] {
        if (newWindow == mapWindow())
            updateStatusBar();
    });
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(newWindow);
    sub->setWindowIcon(programIcon());
    // Closing the sub-window destroys the map window inside it. The tab's guarded pointer then
    // turns null by itself, which mapWindow() reports and openMapWindow() answers by making a new
    // one. The map and its history stay, since they belong to the tab.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    // Ctrl+W is "&Fermer l'onglet": the window's own menu keeps Ctrl+F4 alone.
    for (QAction *a : sub->systemMenu()->actions()) {
        // The action's list is written back only when Ctrl+W was in it, so its other shortcuts and
        // the other items are left alone.
        QList<QKeySequence> shortcuts = a->shortcuts();
        if (shortcuts.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
            a->setShortcuts(shortcuts);
    }
    updateTab(tab);
    return newWindow;
}

void frmMDI::createMapWindow(MapTab &tab)
{
    makeMapWindow(tab)->Form_Load();
}

void frmMDI::createMapWindow()
{
    createMapWindow(*m_current);
}

frmMap *frmMDI::mapWindow() const
{
    return m_current->window();
}

// Gives the current tab's window, making it first if the user had closed it. The reference holds
// only until that window is closed.
frmMap &frmMDI::openMapWindow()
{
    if (!mapWindow())
        createMapWindow();
    return *mapWindow();
}

void frmMDI::MajTitre()
{
    editor().requestTitle();
}

void frmMDI::setCaption(const QString &title)
{
    // The caption is stored before it is set, because setWindowTitle() calls changeEvent() at
    // once. With the old value still in m_caption, that method would take the new title for a
    // foreign one and put the old one back.
    m_caption = escapedWindowTitle(title);
    setWindowTitle(m_caption);
}

// Setting the title in here raises the same event again, but the two titles are then equal and it
// goes no further. While m_caption is empty no caption has been given, and the title is left
// alone.
void frmMDI::changeEvent(QEvent *event)
{
    // A maximised MDI child appends its own title to the frame's; the caption stays the
    // program's own.
    if (event->type() == QEvent::WindowTitleChange && !m_caption.isEmpty()
        && windowTitle() != m_caption)
        setWindowTitle(m_caption);
    // A map whose file another program changed while the window was in the background is
    // noticed when the user comes back to it; after the event, so that no question opens
    // inside the activation itself.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tabs out of sight are checked as well as the current one. tabCount() is read on
                // each turn, so the loop stays in range if the number of tabs changes on the way.
                // The frame is the context of this queued call, which is dropped if the frame is
                // destroyed first.
                for (int i = 0; i < tabCount(); ++i)
                    tab(i).editor().fileCommands().checkFileOnDisk();
            },
            Qt::QueuedConnection);
    QMainWindow::changeEvent(event);
}

// Puts what would be undone or redone after the command's name, or leaves the name alone when
// there is no such text. It reads the current editor only, so it has to run after a change of tab
// as well as after a change of history.
void frmMDI::updateEditMenu()
{
    const QString undoText = editor().undoText();
    const QString redoText = editor().redoText();
    undoAction->setText(QStringLiteral("&Annuler")
        + (undoText.isEmpty() ? QString() : QLatin1Char(' ') + undoText));
    redoAction->setText(QStringLiteral("&Rétablir")
        + (redoText.isEmpty() ? QString() : QLatin1Char(' ') + redoText));
    undoAction->setEnabled(editor().canUndo());
    redoAction->setEnabled(editor().canRedo());
}

void frmMDI::showNodeMenu(const QPoint &globalPos)
{
    const Document &doc = document();
    // With no node selected there is nothing for the menu to act on, and NoeudCourant could not be
    // used as an index into Noeuds below.
    if (!doc.isNode(doc.NoeudCourant))
        return;
    // The caption says what the click will do, the opposite of the node's present state: a forced
    // node offers to be released.
    mnuPopFrmMapForcerPos->setText(doc.Noeuds[doc.NoeudCourant].PosForcee
            ? QStringLiteral("Déforcer la position")
            : QStringLiteral("Forcer la position"));
    // A leaf has no branch to fold.
    mnuPopFrmMapPlier->setEnabled(Folding::canFold(doc.Noeuds, doc.NoeudCourant));
    m_toolkit.popupMenu(*mnuPopFrmMap, globalPos);
}

void frmMDI::Toolbar1_ButtonClick(int index)
{
    // In context help mode a button shows its help topic instead of acting. Button 9 is let
    // through, so it still reaches mnuAideContextuelle_Click() while the mode is on.
    if (m_contextHelp && index != 9) {
        // Topics are the button number plus 99: 1 to 4 give 100 to 103, 6 gives 105 and 7 gives
        // 106. Any other number asks for 9999.
        const bool known = (index >= 1 && index <= 4) || index == 6 || index == 7;
        m_toolkit.showHelp(HelpCommand::Topic, known ? index + 99 : 9999);
        return;
    }
    switch (index) {
    case 1:
        editor().fileCommands().newMap();
        break;
    case 2:
        editor().fileCommands().openAsked();
        break;
    case 3:
        editor().fileCommands().saveMap();
        break;
    case 4:
        // Printing goes through the same slot as the menu item, since the frame handles it and not
        // the editor's file commands.
        mnuFichierImprimer_Click();
        break;
    case 6:
        editor().nodeCommands().insertChild();
        break;
    case 7:
        editor().nodeCommands().deleteSelected();
        break;
    case 9:
        mnuAideContextuelle_Click();
        break;
    // Numbers 5 and 8 are separators and have no command.
    default:
        break;
    }
}
