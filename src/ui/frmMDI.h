// The main window: menus, toolbar, the node pop-up menu and the one map window.
#pragma once

#include "model/Document.h"
#include "print/PrintPage.h"
#include "ui/Editor.h"
#include "ui/Toolkit.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QMdiArea;
class QMenu;
class QPrinter;
class QSettings;
class QToolBar;
class Autosave;
class frmMap;

class frmMDI : public QMainWindow {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list.
    frmMDI(Document &doc, Toolkit &toolkit, QSettings &settings, QWidget *parent = nullptr);
    ~frmMDI() override;

    Editor &editor() { return m_editor; }
    Document &document() { return m_editor.document(); }
    Toolkit &toolkit() { return m_toolkit; }
    QSettings &settings() { return m_settings; }
    QMdiArea *mdiArea() { return m_mdiArea; }
    // The recovery copy of the map while it has unsaved changes.
    Autosave &autosave() { return *m_autosave; }

    // The map window, or null once the user has closed it.
    frmMap *mapWindow() const;
    // The map window, made again (running its load steps) when it has been closed.
    frmMap &openMapWindow();

    // Caption and recent-files menu; then the map window is created and loaded.
    void MDIForm_Load();
    // Rebuilds the caption from the document.
    void MajTitre();

    // Menu items, named after their menu path.
    QMenu *mnuFichier = nullptr;
    QAction *mnuFichierNouveau = nullptr;
    QAction *mnuFichierOuvrir = nullptr;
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
    // Indices 1 to 5; entry 0 is unused.
    std::array<QAction *, 6> mnuFichierLast {};
    QAction *mnuFichierQuitter = nullptr;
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
    void mnuFichierNouveau_Click();
    void mnuFichierOuvrir_Click();
    void mnuFichierEnregistrer_Click();
    void mnuFichierEnregistrerSous_Click();
    void mnuFichierImporterTxt_Click();
    void mnuFichierExporterTxt_Click();
    void mnuFichierImprimer_Click();
    void mnuFichierApercu_Click();
    void mnuFichierLast_Click(int index);
    void mnuFichierQuitter_Click();
    // Edit menu (frmMDI_Edition.cpp).
    void renameSelected();
    void copySelected();
    void cutSelected();
    void pasteUnderSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    // Whether a caption is being typed in place on the map.
    bool editingInPlace() const;
    // Node menu.
    void mnuNoeudInsererFils_Click();
    void mnuNoeudSupprimer_Click();
    void mnuNoeudDeforcer_Click();
    // Edit menu: the find bar of the map window (frmMDI_Affichage.cpp).
    void mnuEditionRechercher_Click();
    void mnuEditionRechercherSuivant_Click();
    void mnuEditionRechercherPrecedent_Click();
    // View menu (frmMDI_Affichage.cpp).
    void mnuAffichageZoomAvant_Click();
    void mnuAffichageZoomArriere_Click();
    void mnuAffichageAjuster_Click();
    void mnuAffichageTailleReelle_Click();
    void mnuAffichageDispositionAeree_Click();
    // Folding: only the map window changes; the map is not modified.
    void mnuAffichagePlier_Click();
    void mnuAffichageNiveau_Click(int niveau);
    void mnuAffichageToutDeplier_Click();
    // Brings the map window back over the map still open, or to the front.
    void mnuAffichageCarte_Click();
    // Help menu.
    void mnuAideIndex_Click();
    void mnuAideContextuelle_Click();
    void mnuAideNetProduit_Click();
    void mnuAideAPropos_Click();
    // Pop-up menu.
    void mnuPopFrmMapInsFils_Click();
    void mnuPopFrmMapSupFils_Click();
    void mnuPopFrmMapForcerPos_Click();
    void mnuPopFrmMapPlier_Click();
    // Toolbar, by button index 1 to 9.
    void Toolbar1_ButtonClick(int index);

    // The recent-files menu, from the store.
    void MajDerniersFichiers();

    // Contextual-help mode: on while the frame shows the help pointer.
    bool contextHelpOn() const { return m_contextHelp; }

protected:
    void changeEvent(QEvent *event) override;
    // The close box, Alt+F4 or the session ending: the same question as "&Quitter".
    void closeEvent(QCloseEvent *event) override;
    // Ends an edit in place before a shortcut or a toolbar button runs its command.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    // The other editors' formats and the pictures, in Importer and Exporter (frmMDI_Formats.cpp).
    void createFormatMenus();
    void createToolbar();
    void createMapWindow();
    // A map window over the editor's map, wired to the frame, not yet shown.
    frmMap *makeMapWindow();
    // The node pop-up menu over the map window, its last item named after the node's state.
    void showNodeMenu(const QPoint &globalPos);
    void setCaption(const QString &title);
    // Printing (frmMDI_Imprimer.cpp): the default output, the author prompt, and the copies
    // drawn on a printer whose dialog has closed.
    void preparePrinter(QPrinter &printer);
    QString askAuthor();
    void printCopies(
        QPrinter &printer, DevicePage::Copies mode, const std::function<QString()> &auteur);
    void createViewMenu();
    // The edit menu's items after undo and redo, and the pop-up menu's (frmMDI_Edition.cpp).
    void createEditItems();
    // Every command first ends an edit in place, as a click elsewhere would.
    void watchEditInPlace();
    // Ends an edit in place keeping its text; false when the text is refused.
    bool endEditInPlace();
    void updateEditMenu();

    Toolkit &m_toolkit;
    QSettings &m_settings;
    Editor m_editor;
    QMdiArea *m_mdiArea = nullptr;
    QPointer<frmMap> m_mapWindow;
    Autosave *m_autosave = nullptr;
    std::array<QAction *, 10> m_toolbarButtons {};
    bool m_contextHelp = false;
    QString m_caption;
    // Set once "&Quitter" has asked its question, so that closing asks nothing more.
    bool m_quitConfirmed = false;
};
