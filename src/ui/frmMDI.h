// The main window: menus, toolbar, the node pop-up menu and the one map window.
#pragma once

#include "model/Document.h"
#include "ui/Toolkit.h"

#include <QMainWindow>
#include <QPointer>
#include <QSizeF>

#include <array>

class QAction;
class QMdiArea;
class QMenu;
class QSettings;
class QToolBar;
class frmMap;

class frmMDI : public QMainWindow {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list.
    frmMDI(Document &doc, Toolkit &toolkit, QSettings &settings, QWidget *parent = nullptr);
    ~frmMDI() override;

    Document &document() { return m_doc; }
    Toolkit &toolkit() { return m_toolkit; }
    QSettings &settings() { return m_settings; }
    QMdiArea *mdiArea() { return m_mdiArea; }

    // The map window, or null once the user has closed it.
    frmMap *carte() const;
    // The map window, made again (running its load steps) when it has been closed.
    frmMap &carteOuverte();

    // Caption and recent-files menu; then the map window is created and loaded.
    void MDIForm_Load();
    // Rebuilds the caption from the document.
    void MajTitre();
    // Marks the document modified: sets the flag and rebuilds the caption if it was clear.
    void marquerModifie();
    // Redraws the map window, if there is one.
    void Redessiner();
    // Whether the forced-position marks are drawn ("&Afficher les noeuds à position forcée").
    bool afficherPosForcees() const;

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
    QAction *mnuFichierMEP = nullptr;
    QAction *mnuFichierImprimer = nullptr;
    // Indices 1 to 5; entry 0 is unused.
    std::array<QAction *, 6> mnuFichierLast {};
    QAction *mnuFichierQuitter = nullptr;
    QMenu *mnuNoeud = nullptr;
    QAction *mnuNoeudInsererFils = nullptr;
    QAction *mnuNoeudSupprimer = nullptr;
    QAction *mnuNoeudsAffNPosForcee = nullptr;
    QAction *mnuNoeudDeforcer = nullptr;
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
    QAction *mnuPopFrmMapPlier = nullptr;
    // The edit menu, between "&Fichier" and "&Noeud".
    QMenu *mnuEdition = nullptr;
    QAction *mnuEditionRechercher = nullptr;
    QAction *mnuEditionRechercherSuivant = nullptr;
    QAction *mnuEditionRechercherPrecedent = nullptr;
    // The view menu, between "&Noeud" and "&?".
    QMenu *mnuAffichage = nullptr;
    QAction *mnuAffichagePlier = nullptr;
    QMenu *mnuAffichageNiveau = nullptr;
    // Levels 1 to 9; entry 0 is unused.
    std::array<QAction *, 10> mnuAffichageNiveauN {};
    QAction *mnuAffichageToutDeplier = nullptr;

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
    void mnuFichierLast_Click(int index);
    void mnuFichierQuitter_Click();
    // Node menu.
    void mnuNoeudInsererFils_Click();
    void mnuNoeudSupprimer_Click();
    void mnuNoeudDeforcer_Click();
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
    // Edit menu: the find bar of the map window.
    void mnuEditionRechercher_Click();
    void mnuEditionRechercherSuivant_Click();
    void mnuEditionRechercherPrecedent_Click();
    // View menu: folding. Only the map window changes; the document is not modified.
    void mnuAffichagePlier_Click();
    void mnuAffichageNiveau_Click(int niveau);
    void mnuAffichageToutDeplier_Click();
    // Toolbar, by button index 1 to 9.
    void Toolbar1_ButtonClick(int index);

    // The save-before prompt: true when the command may go on.
    bool demanderEnregistrement();
    // Save as: true when a name was chosen and the map written.
    bool EnregistrerSous();
    QString EnregistrerSous_DemanderNomFichier();
    QString Ouvrir_DemanderNomFichier();
    QString Exporter_DemanderNomFichier();
    QString Importer_DemanderNomFichier();

    // Map files and the recent-files list.
    bool Enregistrer(const QString &path);
    bool Ouvrir(const QString &path);
    void MajDerniersFichiers();

    // --- Map files (frmMDI_ES.cpp) ---
    // The drawing area's size for the positions in map files: the map window's, or the last
    // non-zero size it had when it is closed or empty.
    QSizeF tailleZoneDessin();
    // --- end of map files ---

    // Contextual-help mode: on while the frame shows the help pointer.
    bool aideContextuelle() const { return m_aideContextuelle; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void creerMenus();
    void creerMenuEdition();
    void creerMenuAffichage();
    void creerBarreOutils();
    void creerCarte();

    Document &m_doc;
    Toolkit &m_toolkit;
    QSettings &m_settings;
    QMdiArea *m_mdiArea = nullptr;
    QPointer<frmMap> m_carte;
    std::array<QAction *, 10> m_toolbarButtons {};
    bool m_aideContextuelle = false;
    QString m_titre;
    // Map files: the drawing area's last non-zero size (the map image starts at 640 × 480).
    QSizeF m_derniereTailleCarte { 640, 480 };
};
