// The view menu: zoom, fit, real size, folding, and bringing the map window back; the edit
// menu's find commands.
#include "ui/frmMDI.h"

#include "ui/MapTab.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

void frmMDI::createViewMenu()
{
    mnuAffichage = menuBar()->addMenu(QStringLiteral("&Affichage"));
    auto action = [this](const QString &caption, void (frmMDI::*handler)(),
                      const QList<QKeySequence> &shortcuts) {
        QAction *a = mnuAffichage->addAction(caption);
        a->setShortcuts(shortcuts);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // Ctrl+= too: on many keyboards "+" needs Shift.
    mnuAffichageZoomAvant
        = action(QStringLiteral("Zoom &avant"), &frmMDI::mnuAffichageZoomAvant_Click,
            { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    mnuAffichageZoomArriere = action(QStringLiteral("Zoom a&rrière"),
        &frmMDI::mnuAffichageZoomArriere_Click, { QKeySequence(Qt::CTRL | Qt::Key_Minus) });
    mnuAffichageAjuster = action(QStringLiteral("&Ajuster à la fenêtre"),
        &frmMDI::mnuAffichageAjuster_Click, { QKeySequence(Qt::CTRL | Qt::Key_0) });
    mnuAffichageTailleReelle = action(QStringLiteral("&Taille réelle"),
        &frmMDI::mnuAffichageTailleReelle_Click, { QKeySequence(Qt::CTRL | Qt::Key_1) });
    // The period alone works in the map window itself, as Space does.
    mnuAffichageCentrer = action(QStringLiteral("&Centrer sur la sélection"),
        &frmMDI::mnuAffichageCentrer_Click, { QKeySequence(Qt::CTRL | Qt::Key_Period) });
    mnuAffichage->addSeparator();
    // A way of showing every map, kept for the next start: checked, captions never cover one
    // another; unchecked, the map as the program has always drawn it.
    mnuAffichageDispositionAeree = mnuAffichage->addAction(QStringLiteral("Disposition &aérée"));
    mnuAffichageDispositionAeree->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuAffichageDispositionAeree->setCheckable(true);
    // Every tab's editor read the same setting when it was made.
    mnuAffichageDispositionAeree->setChecked(
        layoutFromSetting(m_settings.value(QStringLiteral("Options/Disposition")).toString())
        == LayoutKind::Airy);
    connect(mnuAffichageDispositionAeree, &QAction::triggered, this,
        &frmMDI::mnuAffichageDispositionAeree_Click);
    mnuAffichage->addSeparator();
    // Space folds in the map window itself, which then has the keyboard; a shortcut here
    // would also take the spaces typed in the find bar.
    mnuAffichagePlier = action(
        QStringLiteral("&Plier / déplier la branche"), &frmMDI::mnuAffichagePlier_Click, {});
    mnuAffichageNiveau = mnuAffichage->addMenu(QStringLiteral("Afficher jusqu'au &niveau"));
    for (int i = 1; i <= 9; ++i) {
        QAction *a = mnuAffichageNiveau->addAction(QStringLiteral("&%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuAffichageNiveau_Click(i); });
        mnuAffichageNiveauN[size_t(i)] = a;
    }
    mnuAffichageToutDeplier
        = action(QStringLiteral("&Tout déplier"), &frmMDI::mnuAffichageToutDeplier_Click, {});
    mnuAffichage->addSeparator();
    mnuAffichageCarte
        = action(QStringLiteral("Afficher la &carte"), &frmMDI::mnuAffichageCarte_Click, {});
}

// With the map window closed there is nothing to zoom: these do nothing then.
void frmMDI::mnuAffichageZoomAvant_Click()
{
    if (frmMap *c = mapWindow())
        c->zoomIn();
}

void frmMDI::mnuAffichageZoomArriere_Click()
{
    if (frmMap *c = mapWindow())
        c->zoomOut();
}

void frmMDI::mnuAffichageAjuster_Click()
{
    if (frmMap *c = mapWindow())
        c->fitToWindow();
}

void frmMDI::mnuAffichageTailleReelle_Click()
{
    if (frmMap *c = mapWindow())
        c->actualSize();
}

void frmMDI::mnuAffichageDispositionAeree_Click()
{
    // A way of showing every map: each open one follows at once.
    const LayoutKind kind
        = mnuAffichageDispositionAeree->isChecked() ? LayoutKind::Airy : LayoutKind::Classic;
    for (int i = 0; i < tabCount(); ++i)
        tab(i).editor().setLayoutKind(kind);
}

void frmMDI::mnuAffichageCentrer_Click()
{
    if (frmMap *c = mapWindow())
        c->centreOnNode(editor().document().NoeudCourant, true);
}

void frmMDI::mnuAffichageCarte_Click()
{
    if (frmMap *c = mapWindow()) {
        m_mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(c->parentWidget()));
        c->setFocus();
        return;
    }
    restoreMapWindow(*m_current)->setFocus();
}

void frmMDI::mnuAffichagePlier_Click()
{
    if (frmMap *c = mapWindow())
        c->toggleFold();
    else
        editor().viewState().toggleFoldSelected();
}

void frmMDI::mnuAffichageNiveau_Click(int level)
{
    editor().viewState().foldToLevel(level);
    if (frmMap *c = mapWindow())
        c->fitIfLost();
}

void frmMDI::mnuAffichageToutDeplier_Click()
{
    editor().viewState().unfoldAll();
    if (frmMap *c = mapWindow())
        c->fitIfLost();
}

void frmMDI::mnuPopFrmMapPlier_Click()
{
    if (frmMap *c = mapWindow())
        c->toggleFold();
    else
        editor().viewState().toggleFoldSelected();
}

// The find bar belongs to the map window: with none open there is nothing to search.
void frmMDI::mnuEditionRechercher_Click()
{
    if (frmMap *c = mapWindow())
        c->openFind();
}

void frmMDI::mnuEditionRechercherSuivant_Click()
{
    if (frmMap *c = mapWindow())
        c->findNext();
}

void frmMDI::mnuEditionRechercherPrecedent_Click()
{
    if (frmMap *c = mapWindow())
        c->findPrevious();
}
