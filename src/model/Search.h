// Finding nodes by their caption or URL, ignoring case and accents.
#pragma once

#include "model/Noeud.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace Search {

// The form two texts are compared in: lower case, accents dropped and ligatures spelt out
// (é → e, ç → c, œ → oe, æ → ae, ß → ss), compatibility forms reduced (ﬁ → fi, a no-break
// space → a space), typographic apostrophes made plain, the low comma "‚" a comma.
QString key(QStringView text);

}

// The nodes whose caption or URL holds a text, in the order of a walk from the root (children
// in their order). It keeps the compared form of every caption and URL between two searches
// and computes it again only for the texts that changed, so that searching as the user types
// costs a pass over the map and no more.
class NodeSearch {
public:
    // Searches `nodes` for `text`; an empty text finds nothing.
    void run(const NoeudList &nodes, const QString &text);
    // Computes the compared forms of every caption and URL ahead of the first search, so that
    // the first keystroke costs no more than the others.
    void prepare(const NoeudList &nodes);

    const QString &text() const { return m_text; }
    // The nodes found, in walk order.
    const std::vector<qint32> &matches() const { return m_matches; }
    // One flag per node of the map searched, true for a node found.
    const std::vector<bool> &matchFlags() const { return m_flags; }

    // Positions in matches(): the first match at or after node `from` in walk order, the first
    // one after it, the last one before it; each wraps round the ends. When `from` is no node
    // of the walk, the first match (or the last, for previous). -1 when nothing was found.
    int atOrAfter(qint32 from) const;
    int after(qint32 from) const;
    int before(qint32 from) const;
    // The position of node `n` in matches(), or -1.
    int indexOf(qint32 n) const;

private:
    struct Entry {
        QString caption;
        QString url;
        QString captionKey;
        QString urlKey;
    };
    // A child list as it was when the walk order was computed.
    struct Shape {
        QVector<qint32> fils;
        quint8 nbFils = 0;
    };
    bool sameShape(const NoeudList &nodes) const;
    void computeWalkOrder(const NoeudList &nodes);
    int findFrom(qint32 from, int offset) const;
    static QStringView cachedKey(const QString &source, QString &kept, QString &keptKey);

    QString m_text;
    std::vector<Entry> m_entries;
    std::vector<qint32> m_matches;
    std::vector<bool> m_flags;
    // Walk rank of every node, -1 for those the walk does not reach, and the nodes in walk
    // order, kept with the child lists they came from.
    std::vector<qint32> m_rank;
    std::vector<qint32> m_order;
    std::vector<Shape> m_shapes;
};
