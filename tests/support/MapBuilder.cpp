// Map builders for tests.
#include "MapBuilder.h"

#include <QStringList>

void addChild(NoeudList &nodes, qint32 parent, const QString &caption)
{
    Noeud n;
    n.Legende = caption;
    nodes.append(n);
    // Taken after the append, which may move the nodes in memory and leave an earlier reference
    // dangling.
    Noeud &p = nodes[parent];
    // `NbFils` decides how many children there are; entries of `Fils` beyond it are dropped, so
    // the new child lands right after the last counted one.
    p.Fils.resize(p.NbFils);
    p.Fils.append(qint32(nodes.size() - 1));
    ++p.NbFils;
}

NoeudList withoutLeaf(const NoeudList &nodes, qint32 leaf)
{
    NoeudList out;
    out.reserve(nodes.size() - 1);
    for (qint32 i = 0; i < nodes.size(); ++i) {
        if (i == leaf)
            continue;
        Noeud n = nodes[i];
        QVector<qint32> kept;
        for (int k = 0; k < n.NbFils; ++k)
            if (n.Fils[k] != leaf)
                kept.append(n.Fils[k] > leaf ? n.Fils[k] - 1 : n.Fils[k]);
        n.Fils = kept;
        n.NbFils = quint8(kept.size());
        out.append(n);
    }
    return out;
}

NoeudList outlineMap(const QString &outline)
{
    NoeudList nodes;
    QVector<qint32> parents; // parents[level] = last node seen at that level
    for (const QString &line : outline.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        int spaces = 0;
        while (spaces < line.size() && line[spaces] == QLatin1Char(' '))
            ++spaces;
        const int level = spaces / 2;
        const QString caption = line.mid(spaces);
        if (nodes.isEmpty()) {
            Noeud root;
            root.Legende = caption;
            nodes.append(root);
            parents = { 0 };
            continue;
        }
        // Forgets the nodes at this level and deeper. In the header's example "Planning", at level
        // 1, cuts {0, 1, 2} to {0}, hangs under node 0 and leaves {0, 3}. Lines after the first
        // need at least two spaces, since `level - 1` is used as an index.
        parents.resize(level);
        addChild(nodes, parents[level - 1], caption);
        parents.append(qint32(nodes.size() - 1));
    }
    return nodes;
}

NoeudList balancedMap(int count, int branching)
{
    NoeudList nodes(1);
    nodes.reserve(count);
    nodes[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < count; ++i)
        addChild(nodes, (i - 1) / branching, QStringLiteral("Noeud %1").arg(i));
    return nodes;
}

NoeudList chainMap(int depth, const QString &prefix)
{
    NoeudList nodes(1);
    nodes[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < depth; ++i)
        addChild(nodes, i - 1, prefix + QString::number(i));
    return nodes;
}

QString treeText(const NoeudList &nodes, qint32 i)
{
    // A leaf is its bare caption; brackets appear only around children, which are written by
    // recursion in `Fils` order.
    const Noeud &n = nodes[i];
    QString s = n.Legende + (n.PosForcee ? QStringLiteral("*") : QString());
    if (n.NbFils == 0)
        return s;
    QStringList children;
    for (int k = 0; k < n.NbFils; ++k)
        children << treeText(nodes, n.Fils[k]);
    return s + QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
}
