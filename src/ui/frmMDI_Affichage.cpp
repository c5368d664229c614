// The edit menu's find commands, the view menu's folding commands and the pop-up's fold item.
#include "ui/frmMDI.h"

#include "model/Folding.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void frmMDI::creerMenuEdition()
{
    mnuEdition = new QMenu(QStringLiteral("&Edition"), this);
    menuBar()->insertMenu(mnuNoeud->menuAction(), mnuEdition);
    mnuEditionRechercher = mnuEdition->addAction(QStringLiteral("&Rechercher..."));
    mnuEditionRechercher->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(mnuEditionRechercher, &QAction::triggered, this, &frmMDI::mnuEditionRechercher_Click);
    mnuEditionRechercherSuivant = mnuEdition->addAction(QStringLiteral("Rechercher le &suivant"));
    mnuEditionRechercherSuivant->setShortcut(QKeySequence(Qt::Key_F3));
    connect(mnuEditionRechercherSuivant, &QAction::triggered, this,
        &frmMDI::mnuEditionRechercherSuivant_Click);
    mnuEditionRechercherPrecedent
        = mnuEdition->addAction(QStringLiteral("Rechercher le &précédent"));
    mnuEditionRechercherPrecedent->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(mnuEditionRechercherPrecedent, &QAction::triggered, this,
        &frmMDI::mnuEditionRechercherPrecedent_Click);
    for (QAction *a : mnuEdition->actions())
        a->setShortcutContext(Qt::WindowShortcut);
}

void frmMDI::creerMenuAffichage()
{
    mnuAffichage = new QMenu(QStringLiteral("&Affichage"), this);
    menuBar()->insertMenu(mnuAide->menuAction(), mnuAffichage);
    // Space folds in the map window itself, which then has the keyboard; a shortcut here
    // would also take the spaces typed in the find bar.
    mnuAffichagePlier = mnuAffichage->addAction(QStringLiteral("&Plier / déplier la branche"));
    connect(mnuAffichagePlier, &QAction::triggered, this, &frmMDI::mnuAffichagePlier_Click);
    mnuAffichageNiveau = mnuAffichage->addMenu(QStringLiteral("Afficher jusqu'au &niveau"));
    for (int i = 1; i <= 9; ++i) {
        QAction *a = mnuAffichageNiveau->addAction(QStringLiteral("&%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuAffichageNiveau_Click(i); });
        mnuAffichageNiveauN[size_t(i)] = a;
    }
    mnuAffichageToutDeplier = mnuAffichage->addAction(QStringLiteral("&Tout déplier"));
    connect(
        mnuAffichageToutDeplier, &QAction::triggered, this, &frmMDI::mnuAffichageToutDeplier_Click);

    mnuPopFrmMap->addSeparator();
    mnuPopFrmMapPlier = mnuPopFrmMap->addAction(QStringLiteral("&Plier / déplier la branche"));
    connect(mnuPopFrmMapPlier, &QAction::triggered, this, &frmMDI::mnuPopFrmMapPlier_Click);
}

void frmMDI::mnuEditionRechercher_Click()
{
    if (frmMap *c = carte())
        c->openFind();
}

void frmMDI::mnuEditionRechercherSuivant_Click()
{
    if (frmMap *c = carte())
        c->findNext();
}

void frmMDI::mnuEditionRechercherPrecedent_Click()
{
    if (frmMap *c = carte())
        c->findPrevious();
}

void frmMDI::mnuAffichagePlier_Click()
{
    frmMap *c = carte();
    if (c && Folding::toggle(m_doc.Noeuds, m_doc.NoeudCourant))
        c->Redessiner();
}

void frmMDI::mnuAffichageNiveau_Click(int niveau)
{
    frmMap *c = carte();
    if (!c || !Folding::foldToLevel(m_doc.Noeuds, niveau))
        return;
    // A selection that went out of sight moves to the folded node that now stands for it, so
    // that no command acts on a node the user cannot see.
    if (m_doc.isNode(m_doc.NoeudCourant))
        m_doc.NoeudCourant = Folding::shownAncestor(m_doc.Noeuds, m_doc.NoeudCourant);
    c->Redessiner();
}

void frmMDI::mnuAffichageToutDeplier_Click()
{
    frmMap *c = carte();
    if (c && Folding::unfoldAll(m_doc.Noeuds))
        c->Redessiner();
}

void frmMDI::mnuPopFrmMapPlier_Click()
{
    mnuAffichagePlier_Click();
}
