// The main window's construction: menu tree, toolbar, pop-up menu, load and caption.
#include "ui/frmMDI.h"

#include "ui/DataFiles.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

frmMDI::frmMDI(Document &doc, Toolkit &toolkit, QSettings &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_doc(doc)
    , m_toolkit(toolkit)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("MDIForm1"));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(QApplication::palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);
    creerMenus();
    creerMenuEdition();
    creerMenuAffichage();
    creerBarreOutils();
}

frmMDI::~frmMDI() = default;

void frmMDI::creerMenus()
{
    auto action = [this](QMenu *menu, const QString &caption, void (frmMDI::*handler)(),
                      const QKeySequence &shortcut = {}) {
        QAction *a = menu->addAction(caption);
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };

    mnuFichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    mnuFichierNouveau
        = action(mnuFichier, QStringLiteral("&Nouveau"), &frmMDI::mnuFichierNouveau_Click);
    mnuFichierOuvrir = action(mnuFichier, QStringLiteral("&Ouvrir..."),
        &frmMDI::mnuFichierOuvrir_Click, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFichierEnregistrer = action(mnuFichier, QStringLiteral("&Enregistrer"),
        &frmMDI::mnuFichierEnregistrer_Click, QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFichierEnregistrerSous = action(mnuFichier, QStringLiteral("Enregistrer &sous..."),
        &frmMDI::mnuFichierEnregistrerSous_Click);
    mnuFichier->addSeparator();
    mnuFichierImporter = mnuFichier->addMenu(QStringLiteral("Im&porter"));
    mnuFichierImporterTxt = action(mnuFichierImporter, QStringLiteral("&Fichier texte..."),
        &frmMDI::mnuFichierImporterTxt_Click);
    mnuFichierExporter = mnuFichier->addMenu(QStringLiteral("&Exporter"));
    mnuFichierExporterTxt = action(mnuFichierExporter, QStringLiteral("&Fichier Texte..."),
        &frmMDI::mnuFichierExporterTxt_Click);
    mnuFichier->addSeparator();
    mnuFichierMEP = action(mnuFichier, QStringLiteral("&Mise en page"), nullptr);
    mnuFichierMEP->setEnabled(false);
    mnuFichierImprimer
        = action(mnuFichier, QStringLiteral("&Imprimer"), &frmMDI::mnuFichierImprimer_Click);
    mnuFichier->addSeparator();
    for (int i = 1; i <= 5; ++i) {
        mnuFichierLast[size_t(i)] = mnuFichier->addAction(QStringLiteral("%1.").arg(i));
        connect(mnuFichierLast[size_t(i)], &QAction::triggered, this,
            [this, i] { mnuFichierLast_Click(i); });
    }
    mnuFichier->addSeparator();
    mnuFichierQuitter = action(mnuFichier, QStringLiteral("&Quitter"),
        &frmMDI::mnuFichierQuitter_Click, QKeySequence(Qt::CTRL | Qt::Key_X));

    mnuNoeud = menuBar()->addMenu(QStringLiteral("&Noeud"));
    mnuNoeudInsererFils = action(mnuNoeud, QStringLiteral("&Insérer un fils"),
        &frmMDI::mnuNoeudInsererFils_Click, QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuNoeudSupprimer
        = action(mnuNoeud, QStringLiteral("&Supprimer le noeud"), &frmMDI::mnuNoeudSupprimer_Click);
    mnuNoeudsAffNPosForcee
        = action(mnuNoeud, QStringLiteral("&Afficher les noeuds à position forcée"), nullptr);
    // The mark is shown and read by the drawing; no command ever removes it.
    mnuNoeudsAffNPosForcee->setCheckable(true);
    mnuNoeudsAffNPosForcee->setChecked(true);
    connect(mnuNoeudsAffNPosForcee, &QAction::triggered, mnuNoeudsAffNPosForcee,
        [this] { mnuNoeudsAffNPosForcee->setChecked(true); });
    mnuNoeudDeforcer = action(mnuNoeud, QStringLiteral("&Déforcer toutes les positions forcées"),
        &frmMDI::mnuNoeudDeforcer_Click);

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

    mnuPopFrmMap = new QMenu(QStringLiteral("frmMapPopMenu"), this);
    mnuPopFrmMapInsFils = action(
        mnuPopFrmMap, QStringLiteral("&Insérer un fils..."), &frmMDI::mnuPopFrmMapInsFils_Click);
    mnuPopFrmMapSupFils = action(
        mnuPopFrmMap, QStringLiteral("&Supprimer un fils..."), &frmMDI::mnuPopFrmMapSupFils_Click);
    mnuPopFrmMapForcerPos
        = action(mnuPopFrmMap, QStringLiteral("-"), &frmMDI::mnuPopFrmMapForcerPos_Click);
}

void frmMDI::creerBarreOutils()
{
    struct Bouton {
        const char *toolTip;
        const char *image;
    };
    // Index 1 to 9; a null tool-tip with no image is a separator.
    static const Bouton boutons[10] = {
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
    const QString dossier = dossierDonnees(QStringLiteral("img")) + QLatin1Char('/');
    for (int i = 1; i <= 9; ++i) {
        const Bouton &b = boutons[i];
        if (!b.image) {
            m_toolbarButtons[size_t(i)] = Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(QIcon(dossier + QString::fromLatin1(b.image)), QString());
        if (b.toolTip)
            a->setToolTip(QString::fromUtf8(b.toolTip));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
        m_toolbarButtons[size_t(i)] = a;
    }
}

void frmMDI::MDIForm_Load()
{
    MajTitre();
    MajDerniersFichiers();
    creerCarte();
}

void frmMDI::creerCarte()
{
    auto *carte = new frmMap(*this);
    m_carte = carte;
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(carte);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    carte->Form_Load();
}

frmMap *frmMDI::carte() const
{
    return m_carte;
}

frmMap &frmMDI::carteOuverte()
{
    if (!m_carte)
        creerCarte();
    return *m_carte;
}

void frmMDI::MajTitre()
{
    m_titre = ::MajTitre(m_doc);
    setWindowTitle(m_titre);
}

void frmMDI::changeEvent(QEvent *event)
{
    // A maximised MDI child appends its own title to the frame's; the caption stays the
    // program's own.
    if (event->type() == QEvent::WindowTitleChange && !m_titre.isEmpty()
        && windowTitle() != m_titre)
        setWindowTitle(m_titre);
    QMainWindow::changeEvent(event);
}

void frmMDI::marquerModifie()
{
    if (!m_doc.Modifie) {
        m_doc.Modifie = true;
        MajTitre();
    }
}

void frmMDI::Redessiner()
{
    if (m_carte)
        m_carte->Redessiner();
}

bool frmMDI::afficherPosForcees() const
{
    return mnuNoeudsAffNPosForcee->isChecked();
}

void frmMDI::Toolbar1_ButtonClick(int index)
{
    if (m_aideContextuelle && index != 9) {
        const bool connu = (index >= 1 && index <= 4) || index == 6 || index == 7;
        m_toolkit.showHelp(HelpCommand::Topic, connu ? index + 99 : 9999);
        return;
    }
    switch (index) {
    case 1:
        mnuFichierNouveau_Click();
        break;
    case 2:
        mnuFichierOuvrir_Click();
        break;
    case 3:
        mnuFichierEnregistrer_Click();
        break;
    case 4:
        mnuFichierImprimer_Click();
        break;
    case 6:
        mnuNoeudInsererFils_Click();
        break;
    case 7:
        mnuNoeudSupprimer_Click();
        break;
    case 9:
        mnuAideContextuelle_Click();
        break;
    default:
        break;
    }
}
