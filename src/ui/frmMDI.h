// The main window: menus, toolbar, the node pop-up menu and the map windows, one a tab.
#pragma once

#include "editor/Editor.h"
#include "editor/Toolkit.h"
#include "model/Document.h"
#include "print/PrintPage.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QPrinter;
class QSettings;
class QToolBar;
class Autosave;
class frmMap;
class MapTab;
class QTabBar;
class QTimer;

class frmMDI : public QMainWindow {
    Q_OBJECT

public:
    // The status bar's texts, for the current map; its labels for tests.
    void updateStatusBar();
    // A notice that only informs, shown in the status bar for NoticeMs milliseconds.
    void showNotice(const QString &text);
    static constexpr int NoticeMs = 10000;
    QLabel *statusPath() const { return m_statusPath; }
    QLabel *statusCount() const { return m_statusCount; }
    QLabel *statusZoom() const { return m_statusZoom; }
    // `settings` is the per-user store of the recent-files list; `doc` is the first map's.
    frmMDI(Document &doc, Toolkit &toolkit, QSettings &settings, QWidget *parent = nullptr);
    ~frmMDI() override;

    // The current tab's editor, document and recovery copy: every command acts on them.
    Editor &editor();
    Document &document();
    Toolkit &toolkit() { return m_toolkit; }
    QSettings &settings() { return m_settings; }
    // The area that holds the map windows, as tabs or as windows.
    QMdiArea *mapArea() { return m_mdiArea; }
    // The recovery copy of the map while it has unsaved changes.
    Autosave &autosave();

    // The current tab's map window, or null once the user has closed it.
    frmMap *mapWindow() const;
    // The map window, made again (running its load steps) when it has been closed.
    frmMap &openMapWindow();

    // --- The tabs (frmMDI_Tabs.cpp), one per map open, in the order they were made ---
    int tabCount() const { return int(m_tabs.size()); }
    MapTab &tab(int index) { return *m_tabs.at(size_t(index)); }
    int currentTabIndex() const;
    MapTab &currentTab() { return *m_current; }
    void setCurrentTab(int index);
    // The tab holding the file `path`, or -1.
    int tabOf(const QString &path) const;
    // A new tab on a new map "SANS TITRE", made current.
    MapTab &addTab();
    // The save question for that map, then the tab goes; the last one leaves a new map in
    // its place. False when the question was cancelled.
    bool closeTab(int index);
    // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous tab, round.
    void nextTab();
    void previousTab();
    // Opens the file in a tab of its own, or goes to the tab that has it already. A map just
    // made and never touched gives its tab up to the file when `reuseUntouched`. False when
    // the file could not be read (its tab is then closed again).
    bool openInNewTab(const QString &path, bool reuseUntouched = false);
    // The save question for each unsaved map in turn, its tab shown; false at the first
    // Cancel, every map then still open.
    bool askToSaveAll(const QString &title);
    // At start-up: each recovery copy left behind is offered, each recovered map in a tab of
    // its own (the first in the untouched map's). Returns how many came back.
    int offerRecovery();
    // The tab bar while two maps or more are open, else null.
    QTabBar *tabBar() const;

    // Caption and recent-files menu; then the map window is created and loaded.
    void MDIForm_Load();
    // Rebuilds the caption from the document.
    void MajTitre();

    // Menu items, named after their menu path.
    QMenu *mnuFichier = nullptr;
    QAction *mnuFichierNouveau = nullptr;
    QAction *mnuFichierNouvelOnglet = nullptr;
    QAction *mnuFichierOuvrir = nullptr;
    QAction *mnuFichierOuvrirOnglet = nullptr;
    QAction *mnuFichierEnregistrer = nullptr;
    QAction *mnuFichierEnregistrerSous = nullptr;
    QMenu *mnuFichierImporter = nullptr;
    QAction *mnuFichierImporterTxt = nullptr;
    QMenu *mnuFichierExporter = nullptr;
    QAction *mnuFichierExporterTxt = nullptr;
    // Other editors' formats, after the text outline in both sub-menus, and pictures of the map.
    QAction *mnuFichierImporterMm = nullptr;
    QAction *mnuFichierImporterOpml = nullptr;
    QAction *mnuFichierImporterMd = nullptr;
    QAction *mnuFichierExporterMm = nullptr;
    QAction *mnuFichierExporterOpml = nullptr;
    QAction *mnuFichierExporterMd = nullptr;
    QAction *mnuFichierExporterPng = nullptr;
    QAction *mnuFichierExporterSvg = nullptr;
    QAction *mnuFichierExporterPdf = nullptr;
    QAction *mnuFichierMEP = nullptr;
    QAction *mnuFichierImprimer = nullptr;
    QAction *mnuFichierApercu = nullptr;
    // "Mise en page...": how the map is put on paper, for printing and the PDF export.
    QAction *mnuFichierMiseEnPage = nullptr;
    // Indices 1 to 5; entry 0 is unused.
    std::array<QAction *, 6> mnuFichierLast {};
    QAction *mnuFichierFermerOnglet = nullptr;
    QAction *mnuFichierQuitter = nullptr;
    // No menu item of their own: Ctrl+Tab and Ctrl+PgDown, Ctrl+Shift+Tab and Ctrl+PgUp.
    QAction *nextTabAction = nullptr;
    QAction *previousTabAction = nullptr;
    // The edit menu: undo and redo, named after the step they would take back.
    QMenu *editMenu = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *renameAction = nullptr;
    QAction *copyAction = nullptr;
    QAction *cutAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *moveUpAction = nullptr;
    QAction *moveDownAction = nullptr;
    QMenu *goToMenu = nullptr;
    QAction *goToParentAction = nullptr;
    QAction *goToChildAction = nullptr;
    QAction *goToPreviousAction = nullptr;
    QAction *goToNextAction = nullptr;
    // Then the map window's find bar.
    QAction *mnuEditionRechercher = nullptr;
    QAction *mnuEditionRechercherSuivant = nullptr;
    QAction *mnuEditionRechercherPrecedent = nullptr;
    QMenu *mnuNoeud = nullptr;
    QAction *mnuNoeudInsererFils = nullptr;
    QAction *mnuNoeudSupprimer = nullptr;
    QAction *mnuNoeudsAffNPosForcee = nullptr;
    QAction *mnuNoeudDeforcer = nullptr;
    QMenu *mnuAffichage = nullptr;
    QAction *mnuAffichageZoomAvant = nullptr;
    QAction *mnuAffichageZoomArriere = nullptr;
    QAction *mnuAffichageAjuster = nullptr;
    QAction *mnuAffichageTailleReelle = nullptr;
    QAction *mnuAffichageCentrer = nullptr;
    QAction *mnuAffichageDispositionAeree = nullptr;
    QAction *mnuAffichagePlier = nullptr;
    QMenu *mnuAffichageNiveau = nullptr;
    // Levels 1 to 9; entry 0 is unused.
    std::array<QAction *, 10> mnuAffichageNiveauN {};
    QAction *mnuAffichageToutDeplier = nullptr;
    QAction *mnuAffichageCarte = nullptr;
    QMenu *mnuAide = nullptr;
    QAction *mnuAideIndex = nullptr;
    QAction *mnuAideContextuelle = nullptr;
    QAction *mnuAideNetProduit = nullptr;
    QAction *mnuAideAPropos = nullptr;
    // The node pop-up menu, shown by the map window.
    QMenu *mnuPopFrmMap = nullptr;
    QAction *mnuPopFrmMapInsFils = nullptr;
    QAction *mnuPopFrmMapSupFils = nullptr;
    QAction *mnuPopFrmMapForcerPos = nullptr;
    QAction *popupRenameAction = nullptr;
    QAction *popupCopyAction = nullptr;
    QAction *popupCutAction = nullptr;
    QAction *popupPasteAction = nullptr;
    QAction *mnuPopFrmMapPlier = nullptr;

    QToolBar *Toolbar1 = nullptr;
    // The toolbar's nine positions by index 1 to 9 (5 and 8 are separators).
    QAction *toolbarButton(int index) const { return m_toolbarButtons.at(size_t(index)); }

    // File menu.
    void mnuFichierNouvelOnglet_Click();
    void mnuFichierOuvrirOnglet_Click();
    void mnuFichierFermerOnglet_Click();
    void mnuFichierImprimer_Click();
    void mnuFichierApercu_Click();
    void mnuFichierMiseEnPage_Click();
    // The page set-up dialog on the set-up kept in the settings; true when it was changed.
    bool askPageSetup();
    void mnuFichierQuitter_Click();
    // Edit menu (frmMDI_Edition.cpp).
    void renameSelected();
    // Whether a caption is being typed in place on the map.
    bool editingInPlace() const;
    // Edit menu: the find bar of the map window (frmMDI_Affichage.cpp).
    void mnuEditionRechercher_Click();
    void mnuEditionRechercherSuivant_Click();
    void mnuEditionRechercherPrecedent_Click();
    // View menu (frmMDI_Affichage.cpp).
    void mnuAffichageZoomAvant_Click();
    void mnuAffichageZoomArriere_Click();
    void mnuAffichageAjuster_Click();
    void mnuAffichageTailleReelle_Click();
    void mnuAffichageCentrer_Click();
    void mnuAffichageDispositionAeree_Click();
    // Folding: only the map window changes; the map is not modified.
    void mnuAffichagePlier_Click();
    void mnuAffichageNiveau_Click(int level);
    void mnuAffichageToutDeplier_Click();
    // Brings the map window back over the map still open, or to the front.
    void mnuAffichageCarte_Click();
    // Help menu.
    void mnuAideIndex_Click();
    void mnuAideContextuelle_Click();
    void mnuAideNetProduit_Click();
    void mnuAideAPropos_Click();
    // Pop-up menu.
    void mnuPopFrmMapPlier_Click();
    // Toolbar, by button index 1 to 9.
    void Toolbar1_ButtonClick(int index);

    // The recent-files menu, from the store.
    void MajDerniersFichiers();

    // Contextual-help mode: on while the frame shows the help pointer.
    bool contextHelpOn() const { return m_contextHelp; }

signals:
    // Another tab became the current one: what shows the current map (title, menus, a status
    // line) reads it again from editor() and document().
    void currentTabChanged();
    // The current tab's editor announced a change (Editor::changed); changes in the tabs
    // behind are not relayed.
    void currentMapChanged();

protected:
    void changeEvent(QEvent *event) override;
    // The close box, Alt+F4 or the session ending: the same question as "&Quitter".
    void closeEvent(QCloseEvent *event) override;
    // Ends an edit in place before a shortcut or a toolbar button runs its command; a map
    // window's close, with several tabs, closes its tab.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Map files dropped from a file manager open in tabs of their own.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QLabel *m_statusPath = nullptr;
    QLabel *m_statusCount = nullptr;
    QLabel *m_statusZoom = nullptr;
    void createMenus();
    // A menu item that only passes its command on: chosen, it runs `run` on the `part` of the
    // editor of the map current then, not when the item was made.
    template <class Part, class Result>
    void connectToEditor(QAction *action, Part &(Editor::*part)(), Result (Part::*run)())
    {
        connect(
            action, &QAction::triggered, this, [this, part, run] { ((editor().*part)().*run)(); });
    }
    // The other editors' formats and the pictures, in Importer and Exporter (frmMDI_Formats.cpp).
    void createFormatMenus();
    void createToolbar();
    void createMapWindow();
    // A map window over the tab's map, wired to the frame, not yet shown.
    frmMap *makeMapWindow(MapTab &tab);
    void createMapWindow(MapTab &tab);
    // A window again over the map still open in the tab, without its load steps.
    frmMap *restoreMapWindow(MapTab &tab);
    // The tab's editor wired to the frame.
    void wireTab(MapTab &tab);
    void createTabItems();
    // The tab made current when its map window is activated.
    void subWindowActivated(QMdiSubWindow *sub);
    void becomeCurrent(MapTab &tab);
    // The tab's text and tool-tip, after a change of its file name or unsaved flag.
    void updateTab(MapTab &tab);
    // One map shows as before, in the frame; two or more as tabs.
    void updateViewMode();
    // The tab gone at once: its window, then its editor.
    void removeTab(int index);
    // The tabs' part of the event filter: true when the event was taken.
    bool tabEvent(QObject *watched, QEvent *event);
    int indexOf(const MapTab *tab) const;
    MapTab *tabOfWindow(QObject *subWindow) const;
    // The node pop-up menu over the map window, its last item named after the node's state.
    void showNodeMenu(const QPoint &globalPos);
    void setCaption(const QString &title);
    // Printing (frmMDI_Imprimer.cpp): the default output, the author prompt, and the copies
    // drawn on a printer whose dialog has closed.
    void preparePrinter(QPrinter &printer);
    QString askAuthor();
    void printCopies(
        QPrinter &printer, DevicePage::Copies mode, const std::function<QString()> &author);
    void createViewMenu();
    // The edit menu's items after undo and redo, and the pop-up menu's (frmMDI_Edition.cpp).
    void createEditItems();
    // Every command first ends an edit in place, as a click elsewhere would.
    void watchEditInPlace();
    // Ends an edit in place keeping its text; false when the text is refused.
    bool endEditInPlace();
    void updateEditMenu();
    void createStatusBar();

    Toolkit &m_toolkit;
    QSettings &m_settings;
    QMdiArea *m_mdiArea = nullptr;
    std::vector<std::unique_ptr<MapTab>> m_tabs;
    MapTab *m_current = nullptr;
    QPointer<QTabBar> m_tabBar;
    // Set while every map window is being closed on purpose (quitting).
    bool m_closingAll = false;
    std::array<QAction *, 10> m_toolbarButtons {};
    bool m_contextHelp = false;
    QString m_caption;
    // Set once "&Quitter" has asked its question, so that closing asks nothing more.
    bool m_quitConfirmed = false;
};
