// Checks shared by the fuzz targets: a failed check aborts, which libFuzzer reports as a crash.
#pragma once

#include "model/Noeud.h"

#include <cstdlib>

inline void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

// Every node but the root has exactly one parent of lower index; counts match the lists.
inline void verifierArbre(const NoeudList &noeuds)
{
    verifier(!noeuds.isEmpty());
    QVector<int> parents(noeuds.size(), 0);
    for (qsizetype i = 0; i < noeuds.size(); ++i) {
        const Noeud &n = noeuds[i];
        verifier(n.NbFils == n.Fils.size());
        verifier(n.NbFils <= MaxFils);
        for (qint32 f : n.Fils) {
            verifier(f > i && f < noeuds.size());
            ++parents[f];
        }
    }
    verifier(parents[0] == 0);
    for (qsizetype i = 1; i < noeuds.size(); ++i)
        verifier(parents[i] == 1);
    // No reader ever imports a NUL character.
    for (const Noeud &n : noeuds)
        verifier(!n.Legende.contains(QChar(0)) && !n.URL.contains(QChar(0)));
}
