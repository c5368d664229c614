// The view menu: zoom, fit, real size, and bringing the map window back.
#include "ui/frmMDI.h"

#include "ui/frmMap.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

void frmMDI::creerMenuAffichage()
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
    mnuAffichage->addSeparator();
    mnuAffichageCarte
        = action(QStringLiteral("Afficher la &carte"), &frmMDI::mnuAffichageCarte_Click, {});
}

// With the map window closed there is nothing to zoom: these do nothing then.
void frmMDI::mnuAffichageZoomAvant_Click()
{
    if (frmMap *c = mapWindow())
        c->zoomAvant();
}

void frmMDI::mnuAffichageZoomArriere_Click()
{
    if (frmMap *c = mapWindow())
        c->zoomArriere();
}

void frmMDI::mnuAffichageAjuster_Click()
{
    if (frmMap *c = mapWindow())
        c->ajusterFenetre();
}

void frmMDI::mnuAffichageTailleReelle_Click()
{
    if (frmMap *c = mapWindow())
        c->tailleReelle();
}

void frmMDI::mnuAffichageCarte_Click()
{
    if (frmMap *c = mapWindow()) {
        m_mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(c->parentWidget()));
        c->setFocus();
        return;
    }
    // A window again over the map that is still open: none of the load steps, which would
    // start a new map.
    frmMap *nouvelle = makeMapWindow();
    nouvelle->showMaximized();
    nouvelle->Redessiner();
    nouvelle->setFocus();
}
