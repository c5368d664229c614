// Accent- and case-insensitive search over captions and URLs.
#include "model/Search.h"

#include "model/TreeWalk.h"

#include <algorithm>

namespace Search {

namespace {

    // Letters that carry no accent to drop but are written as other letters when typed on a
    // plain keyboard.
    bool spellOut(char16_t c, QString &out)
    {
        switch (c) {
        case u'œ':
        case u'Œ':
            out += QLatin1String("oe");
            return true;
        case u'æ':
        case u'Æ':
            out += QLatin1String("ae");
            return true;
        case u'ß':
        case u'ẞ':
            out += QLatin1String("ss");
            return true;
        case u'ø':
        case u'Ø':
            out += u'o';
            return true;
        case u'ł':
        case u'Ł':
            out += u'l';
            return true;
        case u'đ':
        case u'Đ':
        case u'ð':
        case u'Ð':
            out += u'd';
            return true;
        case u'þ':
        case u'Þ':
            out += QLatin1String("th");
            return true;
        case u'ı':
            out += u'i';
            return true;
        case u'\u2018':
        case u'\u2019':
        case u'\u02BC':
            out += u'\'';
            return true;
        // Maps saved before captions could hold commas carry this look-alike instead.
        case u'\u201A':
            out += u',';
            return true;
        default:
            return false;
        }
    }

}

QString key(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            out += QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        }
        return out;
    }
    // Compatibility decomposition splits accented letters into a base and combining marks and
    // spells out ligatures such as "ﬁ"; the marks are then dropped.
    const QString decompose = text.toString().normalized(QString::NormalizationForm_KD);
    for (qsizetype i = 0; i < decompose.size(); ++i) {
        const QChar c = decompose[i];
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        if (spellOut(c.unicode(), out))
            continue;
        if (c.isHighSurrogate() && i + 1 < decompose.size() && decompose[i + 1].isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, decompose[i + 1]);
            const char32_t f = QChar::toCaseFolded(u);
            out += QChar::fromUcs4(f);
            ++i;
            continue;
        }
        out += c.toCaseFolded();
    }
    return out;
}

}

QStringView NodeSearch::cachedKey(const QString &source, QString &kept, QString &keptKey)
{
    // Captions rarely change between two keystrokes: the stored form serves as long as the
    // text is the same one.
    if (!source.isSharedWith(kept) && source != kept) {
        kept = source;
        keptKey = Search::key(source);
    }
    return QStringView(keptKey);
}

void NodeSearch::prepare(const NoeudList &nodes)
{
    m_entries.resize(std::size_t(nodes.size()));
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        Entry &e = m_entries[std::size_t(i)];
        cachedKey(nodes[i].Legende, e.caption, e.captionKey);
        cachedKey(nodes[i].URL, e.url, e.urlKey);
    }
}

bool NodeSearch::sameShape(const NoeudList &nodes) const
{
    if (m_shapes.size() != std::size_t(nodes.size()))
        return false;
    // The kept child lists share their data with the map's: any change to a list detaches
    // one of the two, so an unchanged data pointer means an unchanged list.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Noeud &n = nodes[i];
        const Shape &f = m_shapes[std::size_t(i)];
        if (n.NbFils != f.nbFils || n.Fils.constData() != f.fils.constData()
            || n.Fils.size() != f.fils.size())
            return false;
    }
    return true;
}

void NodeSearch::computeWalkOrder(const NoeudList &nodes)
{
    const std::size_t n = std::size_t(nodes.size());
    m_rank.assign(n, -1);
    m_order.clear();
    m_shapes.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_shapes[i] = Shape { nodes[qsizetype(i)].Fils, nodes[qsizetype(i)].NbFils };
    if (n == 0)
        return;
    // Parents before children and children in their order; a node listed twice is visited
    // once.
    walkTree(nodes, 0, 1, [&](const TreeStep &step) {
        m_rank[std::size_t(step.node)] = qint32(m_order.size());
        m_order.push_back(step.node);
    });
}

void NodeSearch::run(const NoeudList &nodes, const QString &text)
{
    m_text = text;
    const std::size_t n = std::size_t(nodes.size());
    // The walk order is kept while the tree keeps its shape, which typing in the bar never
    // changes; the texts are then compared in record order, which reads memory straight on.
    if (!sameShape(nodes))
        computeWalkOrder(nodes);
    m_entries.resize(n);
    m_flags.assign(n, false);
    m_matches.clear();
    const QString needle = Search::key(text);
    if (needle.isEmpty())
        return;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_rank[i] < 0)
            continue;
        const Noeud &node = nodes[qsizetype(i)];
        Entry &e = m_entries[i];
        m_flags[i] = cachedKey(node.Legende, e.caption, e.captionKey).contains(needle)
            || cachedKey(node.URL, e.url, e.urlKey).contains(needle);
    }
    for (qint32 i : m_order)
        if (m_flags[std::size_t(i)])
            m_matches.push_back(i);
}

int NodeSearch::indexOf(qint32 n) const
{
    if (n < 0 || std::size_t(n) >= m_flags.size() || !m_flags[std::size_t(n)])
        return -1;
    const auto it = std::lower_bound(m_matches.begin(), m_matches.end(), m_rank[std::size_t(n)],
        [this](qint32 m, qint32 r) { return m_rank[std::size_t(m)] < r; });
    return int(it - m_matches.begin());
}

// offset 0: at or after; 1: strictly after; -1: strictly before.
int NodeSearch::findFrom(qint32 from, int offset) const
{
    const int count = int(m_matches.size());
    if (count == 0)
        return -1;
    if (from < 0 || std::size_t(from) >= m_rank.size() || m_rank[std::size_t(from)] < 0)
        return offset < 0 ? count - 1 : 0;
    const qint32 r = m_rank[std::size_t(from)];
    // Matches are in walk order, so their ranks ascend.
    const auto rankOf = [this](qint32 m) { return m_rank[std::size_t(m)]; };
    if (offset < 0) {
        const auto it = std::lower_bound(m_matches.begin(), m_matches.end(), r,
            [&](qint32 m, qint32 v) { return rankOf(m) < v; });
        const int i = int(it - m_matches.begin()) - 1;
        return i >= 0 ? i : count - 1;
    }
    const auto it = offset == 0 ? std::lower_bound(m_matches.begin(), m_matches.end(), r,
                        [&](qint32 m, qint32 v) { return rankOf(m) < v; })
                                : std::upper_bound(m_matches.begin(), m_matches.end(), r,
                                    [&](qint32 v, qint32 m) { return v < rankOf(m); });
    const int i = int(it - m_matches.begin());
    return i < count ? i : 0;
}

int NodeSearch::atOrAfter(qint32 from) const
{
    return findFrom(from, 0);
}

int NodeSearch::after(qint32 from) const
{
    return findFrom(from, 1);
}

int NodeSearch::before(qint32 from) const
{
    return findFrom(from, -1);
}
