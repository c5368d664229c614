// One node of the mind map, as the layout, the drawing and the files see it.
#pragma once

#include "model/NodeExtras.h"

#include <QString>
#include <QVector>

struct Noeud {
    QString Legende;
    QString URL;
    qint32 X = 0;
    qint32 Y = 0;
    // The number of children is what counts: Fils may hold a stale entry past it.
    quint8 NbFils = 0;
    QVector<qint32> Fils;
    bool PosForcee = false;
    // The branch below is hidden in the map window. A window-only state: it lives as long as
    // the map is open, follows the record through removals and renumbering, and no file,
    // export or printout ever reads or writes it.
    bool folded = false;
    // What another editor's file holds for the node beyond what Ramifex shows; null for most.
    // It follows the record through every edit, copy and undo, and map files never hold it.
    NodeExtrasRef extras;
};

using NoeudList = QVector<Noeud>;

// A node holds at most this many children (the width of NbFils).
inline constexpr int MaxFils = 255;
