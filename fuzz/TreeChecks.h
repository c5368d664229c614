// Checks shared by the fuzz targets: a failed check aborts, which libFuzzer reports as a crash.
#pragma once

#include "model/Noeud.h"

#include <cstdlib>

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every node but the root has exactly one parent of lower index; counts match the lists.
inline void checkTree(const NoeudList &nodes)
{
    check(!nodes.isEmpty());
    QVector<int> parents(nodes.size(), 0);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        check(n.NbFils == n.Fils.size());
        check(n.NbFils <= MaxFils);
        for (qint32 f : n.Fils) {
            check(f > i && f < nodes.size());
            ++parents[f];
        }
    }
    check(parents[0] == 0);
    for (qsizetype i = 1; i < nodes.size(); ++i)
        check(parents[i] == 1);
    // No reader ever imports a NUL character.
    for (const Noeud &n : nodes)
        check(!n.Legende.contains(QChar(0)) && !n.URL.contains(QChar(0)));
}
