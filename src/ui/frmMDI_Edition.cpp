// The edit menu's commands: captions typed in place, the clipboard, branches moved.
#include "ui/frmMDI.h"

#include "files/BranchClipboard.h"
#include "ui/CaptionEditor.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

namespace {

const QString TitreErreur = QStringLiteral("Erreur...");

Message aucunNoeud(const QString &quoi)
{
    return Message { QStringLiteral("Aucun noeud n'est sélectionné : impossible %1.").arg(quoi),
        TitreErreur, MsgIcon::Warning };
}

}

void frmMDI::creerMenuEdition()
{
    mnuEdition = menuBar()->addMenu(QStringLiteral("&Edition"));
    auto action
        = [this](const QString &caption, void (frmMDI::*handler)(), const QKeySequence &shortcut) {
              QAction *a = mnuEdition->addAction(caption);
              a->setShortcut(shortcut);
              connect(a, &QAction::triggered, this, handler);
              return a;
          };
    mnuEditionRenommer = action(
        QStringLiteral("&Renommer"), &frmMDI::mnuEditionRenommer_Click, QKeySequence(Qt::Key_F2));
    mnuEdition->addSeparator();
    mnuEditionCopier = action(QStringLiteral("&Copier"), &frmMDI::mnuEditionCopier_Click,
        QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+X is Quit.
    mnuEditionCouper = action(QStringLiteral("Co&uper"), &frmMDI::mnuEditionCouper_Click,
        QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuEditionColler = action(QStringLiteral("C&oller"), &frmMDI::mnuEditionColler_Click,
        QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdition->addSeparator();
    mnuEditionMonter = action(QStringLiteral("&Monter le noeud"), &frmMDI::mnuEditionMonter_Click,
        QKeySequence(Qt::ALT | Qt::Key_Up));
    mnuEditionDescendre = action(QStringLiteral("&Descendre le noeud"),
        &frmMDI::mnuEditionDescendre_Click, QKeySequence(Qt::ALT | Qt::Key_Down));
}

void frmMDI::completerMenuPopup()
{
    mnuPopFrmMap->addSeparator();
    auto action = [this](const QString &caption, void (frmMDI::*handler)()) {
        QAction *a = mnuPopFrmMap->addAction(caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuPopFrmMapRenommer = action(QStringLiteral("&Renommer"), &frmMDI::mnuEditionRenommer_Click);
    mnuPopFrmMapCopier = action(QStringLiteral("&Copier"), &frmMDI::mnuEditionCopier_Click);
    mnuPopFrmMapCouper = action(QStringLiteral("Co&uper"), &frmMDI::mnuEditionCouper_Click);
    mnuPopFrmMapColler = action(QStringLiteral("C&oller"), &frmMDI::mnuEditionColler_Click);
}

void frmMDI::surveillerEdition()
{
    // Every command first ends an edit in place, as a click elsewhere would: shortcuts and
    // toolbar buttons through the filter, menus as they open.
    for (QAction *a : findChildren<QAction *>())
        a->installEventFilter(this);
    for (QAction *a : Toolbar1->actions())
        if (QWidget *bouton = Toolbar1->widgetForAction(a))
            bouton->installEventFilter(this);
    for (QMenu *menu : { mnuFichier, mnuEdition, mnuNoeud, mnuAide })
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (enEdition())
                finirEdition(FinEdition::Garder);
        });
}

bool frmMDI::eventFilter(QObject *watched, QEvent *event)
{
    const bool commande
        = event->type() == QEvent::Shortcut || event->type() == QEvent::MouseButtonPress;
    // A refused text keeps the edit open and the command is not run.
    if (commande && enEdition() && !finirEdition(FinEdition::Garder))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool frmMDI::enEdition() const
{
    return m_noeudEdite >= 0 && m_carte && m_carte->editeurLegende().isVisible();
}

void frmMDI::mnuEditionRenommer_Click()
{
    if (enEdition())
        return;
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(aucunNoeud(QStringLiteral("de renommer")));
        return;
    }
    frmMap &carte = carteOuverte();
    m_noeudEdite = m_doc.NoeudCourant;
    m_ajout.reset();
    carte.editeurLegende().ouvrir(
        m_doc.Noeuds[m_noeudEdite].Legende, carte.placeLegende(m_noeudEdite));
}

void frmMDI::ajouterEnPlace(bool frere)
{
    if (enEdition() && !finirEdition(FinEdition::Garder))
        return;
    const qint32 courant = m_doc.NoeudCourant;
    if (!m_doc.isNode(courant)) {
        m_toolkit.show(aucunNoeud(QStringLiteral("d'insérer un fils")));
        return;
    }
    qint32 parent = courant;
    int position = -1;
    if (frere && courant != 0) {
        const auto [pere, rang] = BranchOps::parentOf(m_doc.Noeuds, courant);
        if (pere >= 0) {
            parent = pere;
            position = rang + 1;
        }
    }
    auto r = BranchOps::insertBranch(m_doc, parent, NoeudList(1), position);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return;
    }
    frmMap &carte = carteOuverte();
    // Drawn first, so that the field opens where the new caption will stand.
    carte.Redessiner();
    m_noeudEdite = m_doc.NoeudCourant;
    m_ajout = std::move(r.change);
    carte.editeurLegende().ouvrir(QString(), carte.placeLegende(m_noeudEdite));
}

bool frmMDI::finirEdition(FinEdition fin)
{
    if (m_finEnCours || !enEdition())
        return true;
    m_finEnCours = true;
    CaptionEditor &editeur = m_carte->editeurLegende();
    const qint32 noeud = m_noeudEdite;
    const QString texte = editeur.text();
    if (fin != FinEdition::Restaurer && texte.contains(QLatin1Char(','))) {
        // Map files cut their lines at commas: such a caption would not come back whole.
        m_toolkit.messageBox(
            QStringLiteral("La légende ne peut pas contenir de virgule : le fichier du mindmap "
                           "la couperait en plusieurs champs."),
            QStringLiteral("Erreur lors de l'édition du noeud..."), MsgIcon::Error);
        editeur.setFocus(Qt::OtherFocusReason);
        m_finEnCours = false;
        return false;
    }
    const std::optional<BranchOps::Insertion> ajout = std::move(m_ajout);
    m_ajout.reset();
    m_noeudEdite = -1;
    editeur.fermer();
    if (fin == FinEdition::Restaurer) {
        // A node added for this edit goes again, as "&Annuler" does in the dialog.
        if (ajout) {
            BranchOps::revert(m_doc, *ajout);
            Redessiner();
        }
    } else if (m_doc.isNode(noeud)) {
        const auto renomme = BranchOps::rename(m_doc, noeud, texte);
        m_doc.NoeudCourant = noeud;
        if (ajout || renomme.change)
            marquerModifie();
        Redessiner();
    }
    m_finEnCours = false;
    if (fin == FinEdition::AjouterFils && m_doc.isNode(noeud))
        ajouterEnPlace(false);
    return true;
}

void frmMDI::mnuEditionCopier_Click()
{
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(aucunNoeud(QStringLiteral("de copier")));
        return;
    }
    QGuiApplication::clipboard()->setMimeData(
        BranchClipboard::toMimeData(BranchOps::extractBranch(m_doc.Noeuds, m_doc.NoeudCourant)));
}

void frmMDI::mnuEditionCouper_Click()
{
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(aucunNoeud(QStringLiteral("de couper")));
        return;
    }
    const NoeudList branche = BranchOps::extractBranch(m_doc.Noeuds, m_doc.NoeudCourant);
    const auto r = BranchOps::removeBranch(m_doc, m_doc.NoeudCourant);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(BranchClipboard::toMimeData(branche));
    Redessiner();
    marquerModifie();
}

void frmMDI::mnuEditionColler_Click()
{
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(aucunNoeud(QStringLiteral("de coller")));
        return;
    }
    const BranchClipboard::Reading lu
        = BranchClipboard::fromMimeData(QGuiApplication::clipboard()->mimeData());
    if (!lu.ok()) {
        m_toolkit.show(*lu.error);
        return;
    }
    const auto r = BranchOps::insertBranch(m_doc, m_doc.NoeudCourant, lu.branch);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return;
    }
    Redessiner();
    marquerModifie();
}

void frmMDI::mnuEditionMonter_Click()
{
    if (BranchOps::moveBefore(m_doc, m_doc.NoeudCourant).change) {
        Redessiner();
        marquerModifie();
    }
}

void frmMDI::mnuEditionDescendre_Click()
{
    if (BranchOps::moveAfter(m_doc, m_doc.NoeudCourant).change) {
        Redessiner();
        marquerModifie();
    }
}

void frmMDI::rattacher(qint32 noeud, qint32 cible)
{
    const auto r = BranchOps::reparent(m_doc, noeud, cible);
    if (r.refusal)
        m_toolkit.show(*r.refusal);
    if (r.change) {
        Redessiner();
        marquerModifie();
    }
}
