// The status bar's texts.
#include "model/MapStatus.h"

#include "model/TreeWalk.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace MapStatus {

QString nodeCount(const NoeudList &noeuds)
{
    const qsizetype n = noeuds.size();
    return QStringLiteral("%1 noeud%2").arg(n).arg(n > 1 ? QStringLiteral("s") : QString());
}

QString selectionPath(const NoeudList &noeuds, qint32 index, int maxChars)
{
    if (index < 0 || index >= noeuds.size())
        return {};
    // One walk gives every node its parent; the path is then read upwards.
    std::vector<qint32> parents(std::size_t(noeuds.size()), -1);
    walkTree(
        noeuds, 0, 0, [&](const TreeStep &step) { parents[std::size_t(step.node)] = step.parent; });
    QStringList chemin;
    for (qint32 i = index; i >= 0; i = parents[std::size_t(i)]) {
        chemin.prepend(noeuds[i].Legende.simplified());
        if (i == 0)
            break;
    }
    QString texte = chemin.join(QStringLiteral(" › "));
    if (maxChars > 1 && texte.size() > maxChars) {
        const qsizetype garde = maxChars - 1;
        const qsizetype debut = garde / 3;
        texte = texte.left(debut) + QChar(0x2026) + texte.right(garde - debut);
    }
    return texte;
}

QString zoom(double zoom)
{
    return QStringLiteral("Zoom : %1 %").arg(std::lround(zoom * 100.0));
}

}
