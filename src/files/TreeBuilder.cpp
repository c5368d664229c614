// The tree builder and the checks the importers of other editors' files share.
#include "files/TreeBuilder.h"

#include "files/TextFile.h"
#include "model/TreeWalk.h"

#include <cmath>
#include <limits>

namespace TreeBuilder {

// Grows an imported map as a flat list of nodes, where a parent holds its children as indices, and
// turns each limit a file breaks into a French message for the user. Importers append nodes and
// fit captions and positions to the map; writers use the reverse scaling and the two checks at the
// end, which refuse an export that could not be imported again. A check that passes gives the
// empty optional; messages are returned, not shown here.
QString importTitle()
{
    return QStringLiteral("Erreur à l'importation...");
}

Message refusal(const QString &text)
{
    return Message { text, importTitle(), MsgIcon::Error };
}

Message dtdRefusal()
{
    return refusal(
        QStringLiteral("Erreur : le fichier contient une définition de type de document (DTD), "
                       "que Ramifex ne lit pas. Le fichier n'a pas été importé."));
}

// The root stands at index 0 from the start, so the first append already has a parent.
Tree::Tree()
    : m_noeuds(1)
{
}

std::optional<Message> Tree::append(qint32 parent, qint64 line, qint32 &index)
{
    // `parent` must be an index already in the list, since it is not checked here. A refusal
    // leaves the tree and `index` as they were.
    Noeud &parentNode = m_noeuds[parent];
    if (parentNode.NbFils >= MaxFils) {
        const QString ou
            = line > 0 ? QStringLiteral("la ligne %1").arg(line) : QStringLiteral("le fichier");
        return refusal(QStringLiteral("Erreur : %1 donnerait un 256e fils au noeud « %2 » ; un "
                                      "noeud a au plus 255 fils. Le fichier n'a pas été importé.")
                           .arg(ou, parentNode.Legende));
    }
    // The root counts towards the limit.
    if (m_noeuds.size() >= MaxNodes)
        return refusal(QStringLiteral("Erreur : le fichier contient plus de %1 noeuds, le plus que "
                                      "Ramifex puisse importer. Le fichier n'a pas été importé.")
                           .arg(MaxNodes));
    index = qint32(m_noeuds.size());
    // The parent is updated before the list grows: growing may move the nodes, and parentNode
    // would then refer to memory no longer in use.
    parentNode.Fils.append(index);
    ++parentNode.NbFils;
    m_noeuds.append(Noeud {});
    return std::nullopt;
}

Message tooDeep(qint64 line)
{
    return refusal(QStringLiteral("Erreur : à la ligne %1, le fichier imbrique plus de %2 niveaux, "
                                  "le plus que Ramifex puisse importer. Le fichier n'a pas été "
                                  "importé.")
                       .arg(line)
                       .arg(MaxDepth));
}

QString onOneLine(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // CR LF counts as one line end: "a\r\nb" becomes "a b", while LF followed by CR gives two
        // spaces.
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u' ';
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

qint32 pixels(double perMilleValue, float size)
{
    const double value = perMilleValue * double(size) / 1000.0;
    // An infinite value times a size of 0 is NaN; it would fail both comparisons below and reach
    // the cast.
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    // Clamped before the cast, which is undefined for a value out of range. In the default
    // rounding mode, 500 per mille of 801 pixels is 400.5 and gives 400.
    if (rounded >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

QString perMille(qint32 position, qint32 origin, float size)
{
    // In 64 bits, so that no pair of positions can overflow the difference.
    const qint64 offset = qint64(position) - qint64(origin);
    // A size of zero or less gives 0 instead of a division by zero. An offset of 200 on a size of
    // 800 gives 250.
    return modES::writeNumber(size > 0 ? double(offset) / double(size) * 1000.0 : 0.0);
}

std::optional<Message> tooDeepToWrite(const NoeudList &nodes)
{
    if (nodes.isEmpty())
        return std::nullopt;
    qint32 depth = 0;
    walkTree(nodes, 0, 0, [&](const TreeStep &step) { depth = std::max(depth, step.level); });
    // A depth of exactly 2000 passes; 2001 is refused.
    if (depth <= MaxDepth)
        return std::nullopt;
    // Not made by refusal(), whose title speaks of importing.
    return Message { QStringLiteral("Erreur : la carte a %1 niveaux sous la racine ; un fichier de "
                                    "ce format en garde au plus %2 pour être importé à nouveau. "
                                    "Le fichier n'a pas été écrit.")
                         .arg(depth)
                         .arg(MaxDepth),
        QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error };
}

std::optional<Message> tooLargeToReadBack(qint64 size)
{
    if (size <= TextFile::MaxFileSize)
        return std::nullopt;
    // The text spells out 256 Mo, so it has to follow any change of MaxFileSize.
    return Message { QStringLiteral("Erreur : le fichier exporté dépasserait 256 Mo et ne "
                                    "pourrait pas être importé à nouveau. Le fichier n'a pas "
                                    "été écrit."),
        QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error };
}

}
