// Small maps for tests, written as indented outlines.
#pragma once

#include "model/Noeud.h"

// Two spaces per level, one caption per line, the first line the root:
// "Projet\n  Budget\n    Salaires\n  Planning". Nodes get indices in line order.
NoeudList carte(const QString &outline);

// A balanced map of `count` nodes with `branching` children per node ("Racine", "Noeud 1",
// ...), and a chain of `depth` nodes, the root included, captioned `prefix` + number.
NoeudList carteEquilibree(int count, int branching = 6);
NoeudList chaine(int depth, const QString &prefix = QStringLiteral("N"));
