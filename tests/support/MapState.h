// What a refused or failed file command must leave as it was, as the user sees it: the nodes,
// the file name, the frame's title, the first recent file, the unsaved flag and the selection.
#pragma once

#include "FrameFixture.h"

#include <QAction>
#include <QStringList>

struct MapState {
    // One "caption|URL|children" per node, in index order.
    QStringList nodes;
    QString fileName, title, firstRecent;
    bool modified = false;
    qint32 selected = -1;
    bool operator==(const MapState &) const = default;
};

inline MapState mapState(FrameFixture &f)
{
    QStringList nodes;
    for (const Noeud &n : f.doc.Noeuds)
        nodes << n.Legende + u'|' + n.URL + u'|' + QString::number(n.NbFils);
    return { nodes, f.doc.NomFichier, f.frame.windowTitle(), f.frame.mnuFichierLast[1]->text(),
        f.doc.Modifie, f.doc.NoeudCourant };
}
