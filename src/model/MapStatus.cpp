// The status bar's texts.
#include "model/MapStatus.h"

#include "model/TreeWalk.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace MapStatus {

QString nodeCount(const NoeudList &nodes)
{
    const qsizetype n = nodes.size();
    return QStringLiteral("%1 noeud%2").arg(n).arg(n > 1 ? QStringLiteral("s") : QString());
}

namespace {

    QString shortened(QString text, int maxChars)
    {
        if (maxChars > 1 && text.size() > maxChars) {
            const qsizetype kept = maxChars - 1;
            const qsizetype head = kept / 3;
            text = text.left(head) + QChar(0x2026) + text.right(kept - head);
        }
        return text;
    }

    // The captions from the root down to `index`, climbing by `parentOf`.
    QString joined(
        const NoeudList &nodes, qint32 index, const std::function<qint32(qint32)> &parentOf)
    {
        QStringList path;
        for (qint32 i = index; i >= 0; i = parentOf(i)) {
            path.prepend(nodes[i].Legende.simplified());
            if (i == 0)
                break;
        }
        return path.join(QStringLiteral(" › "));
    }

}

QString selectionPath(const NoeudList &nodes, qint32 index, int maxChars)
{
    if (index < 0 || index >= nodes.size())
        return {};
    // One walk gives every node its parent; the path is then read upwards.
    std::vector<qint32> parents(std::size_t(nodes.size()), -1);
    walkTree(
        nodes, 0, 0, [&](const TreeStep &step) { parents[std::size_t(step.node)] = step.parent; });
    return shortened(
        joined(nodes, index, [&](qint32 i) { return parents[std::size_t(i)]; }), maxChars);
}

QString selectionPath(const NoeudList &nodes, qint32 index,
    const std::function<qint32(qint32)> &parentOf, int maxChars)
{
    if (index < 0 || index >= nodes.size())
        return {};
    // Each step is checked against the child lists, so a parent told wrongly (a map changed
    // since it was learnt) costs the walk, never a wrong path; a loop cannot outlast the map.
    std::vector<qint32> chain;
    for (qint32 i = index; i != 0;) {
        const qint32 p = parentOf(i);
        if (p < 0 || p >= nodes.size() || qsizetype(chain.size()) >= nodes.size())
            return selectionPath(nodes, index, maxChars);
        const Noeud &parent = nodes[p];
        const qsizetype count = std::min<qsizetype>(parent.NbFils, parent.Fils.size());
        if (std::find(parent.Fils.cbegin(), parent.Fils.cbegin() + count, i)
            == parent.Fils.cbegin() + count)
            return selectionPath(nodes, index, maxChars);
        chain.push_back(i);
        i = p;
    }
    QStringList path { nodes[0].Legende.simplified() };
    for (auto i = chain.crbegin(); i != chain.crend(); ++i)
        path.append(nodes[*i].Legende.simplified());
    return shortened(path.join(QStringLiteral(" › ")), maxChars);
}

QString zoom(double zoom)
{
    return QStringLiteral("Zoom : %1 %").arg(std::lround(zoom * 100.0));
}

}
