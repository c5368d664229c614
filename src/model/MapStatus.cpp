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

QString selectionPath(const NoeudList &nodes, qint32 index, int maxChars)
{
    if (index < 0 || index >= nodes.size())
        return {};
    // One walk gives every node its parent; the path is then read upwards.
    std::vector<qint32> parents(std::size_t(nodes.size()), -1);
    walkTree(
        nodes, 0, 0, [&](const TreeStep &step) { parents[std::size_t(step.node)] = step.parent; });
    QStringList path;
    for (qint32 i = index; i >= 0; i = parents[std::size_t(i)]) {
        path.prepend(nodes[i].Legende.simplified());
        if (i == 0)
            break;
    }
    QString text = path.join(QStringLiteral(" › "));
    if (maxChars > 1 && text.size() > maxChars) {
        const qsizetype kept = maxChars - 1;
        const qsizetype head = kept / 3;
        text = text.left(head) + QChar(0x2026) + text.right(kept - head);
    }
    return text;
}

QString zoom(double zoom)
{
    return QStringLiteral("Zoom : %1 %").arg(std::lround(zoom * 100.0));
}

}
