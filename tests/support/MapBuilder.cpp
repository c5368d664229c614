// Map builders for tests.
#include "MapBuilder.h"

#include <QStringList>

void addChild(NoeudList &noeuds, qint32 parent, const QString &legende)
{
    Noeud n;
    n.Legende = legende;
    noeuds.append(n);
    Noeud &p = noeuds[parent];
    p.Fils.resize(p.NbFils);
    p.Fils.append(qint32(noeuds.size() - 1));
    ++p.NbFils;
}

NoeudList carte(const QString &outline)
{
    NoeudList noeuds;
    QVector<qint32> parents; // parents[level] = last node seen at that level
    for (const QString &ligne : outline.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        int espaces = 0;
        while (espaces < ligne.size() && ligne[espaces] == QLatin1Char(' '))
            ++espaces;
        const int niveau = espaces / 2;
        const QString legende = ligne.mid(espaces);
        if (noeuds.isEmpty()) {
            Noeud racine;
            racine.Legende = legende;
            noeuds.append(racine);
            parents = { 0 };
            continue;
        }
        parents.resize(niveau);
        addChild(noeuds, parents[niveau - 1], legende);
        parents.append(qint32(noeuds.size() - 1));
    }
    return noeuds;
}

NoeudList carteEquilibree(int count, int branching)
{
    NoeudList noeuds(1);
    noeuds.reserve(count);
    noeuds[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < count; ++i)
        addChild(noeuds, (i - 1) / branching, QStringLiteral("Noeud %1").arg(i));
    return noeuds;
}

NoeudList chaine(int depth, const QString &prefix)
{
    NoeudList noeuds(1);
    noeuds[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < depth; ++i)
        addChild(noeuds, i - 1, prefix + QString::number(i));
    return noeuds;
}

QString arbre(const NoeudList &noeuds, qint32 i)
{
    const Noeud &n = noeuds[i];
    QString s = n.Legende + (n.PosForcee ? QStringLiteral("*") : QString());
    if (n.NbFils == 0)
        return s;
    QStringList fils;
    for (int k = 0; k < n.NbFils; ++k)
        fils << arbre(noeuds, n.Fils[k]);
    return s + QLatin1Char('[') + fils.join(QLatin1Char(',')) + QLatin1Char(']');
}
