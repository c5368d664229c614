// Small maps for tests, written as indented outlines.
#pragma once

#include "model/Noeud.h"

// Two spaces per level, one caption per line, the first line the root:
// "Projet\n  Budget\n    Salaires\n  Planning". Nodes get indices in line order.
NoeudList outlineMap(const QString &outline);
// Appends a node captioned `caption` as the last child of `parent`.
void addChild(NoeudList &nodes, qint32 parent, const QString &caption);
// The map without the leaf `leaf`: the nodes after it come one index down.
NoeudList withoutLeaf(const NoeudList &nodes, qint32 leaf);

// A balanced map of `count` nodes with `branching` children per node ("Racine", "Noeud 1",
// ...), and a chain of `depth` nodes, the root included, captioned `prefix` + number.
NoeudList balancedMap(int count, int branching = 6);
NoeudList chainMap(int depth, const QString &prefix = QStringLiteral("N"));

// The tree as "R[A[a1,a2],B]", read from the root down; forced nodes are marked with "*".
QString treeText(const NoeudList &nodes, qint32 i = 0);
