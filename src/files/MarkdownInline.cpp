// Markdown's inline text: escaping a caption, writing a link, and reading back the caption and
// the first link of a heading's or a list item's text.
#include "files/MarkdownInline.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace MarkdownInline {

namespace {

    bool isAsciiPunctuation(QChar c)
    {
        return c.unicode() < 0x80 && c.isPrint() && !c.isLetterOrNumber() && c != u' ';
    }

    // A caption that Markdown shows as it stands.
    QString escaped(const QString &text)
    {
        static const QString specials = QStringLiteral("\\`*_[]<>#&~|!");
        QString out;
        out.reserve(text.size() + 4);
        for (const QChar c : text) {
            if (specials.contains(c))
                out += u'\\';
            out += c;
        }
        // What would open a list, a heading rule or a numbered item at the start of a line.
        if (out.startsWith(u'-') || out.startsWith(u'+') || out.startsWith(u'='))
            out.prepend(u'\\');
        qsizetype digits = 0;
        while (digits < out.size() && out[digits].isDigit() && out[digits].unicode() < 0x80)
            ++digits;
        if (digits > 0 && digits < out.size() && (out[digits] == u'.' || out[digits] == u')'))
            out.insert(digits, u'\\');
        // Leading and trailing blanks would be trimmed, tabs read as indentation: references
        // keep them.
        if (out.startsWith(u' '))
            out.replace(0, 1, QStringLiteral("&#32;"));
        if (out.endsWith(u' '))
            out.replace(out.size() - 1, 1, QStringLiteral("&#32;"));
        out.replace(u'\t', QStringLiteral("&#9;"));
        return out;
    }

    QString markdownLink(const QString &caption, const QString &url)
    {
        if (url.isEmpty())
            return escaped(caption);
        bool simple = true;
        for (const QChar c : url)
            if (c == u' ' || c == u'\t' || c == u'(' || c == u')' || c == u'<' || c == u'>'
                || c == u'\\')
                simple = false;
        QString destination;
        if (simple) {
            destination = url;
            destination.replace(u'&', QStringLiteral("\\&"));
        } else {
            destination = QStringLiteral("<");
            for (const QChar c : url) {
                if (c == u'<' || c == u'>' || c == u'\\' || c == u'&')
                    destination += u'\\';
                destination += c;
            }
            destination += u'>';
        }
        QString text = escaped(caption);
        return u'[' + text + QStringLiteral("](") + destination + u')';
    }

    // Escapes and references of a run of text, nothing else.
    QString literal(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
                out += text[++i];
            } else if (c == u'&') {
                qsizetype length = 0;
                const QString r = MarkupText::reference(text, i, length);
                if (length > 0) {
                    out += r;
                    i += length - 1;
                } else {
                    out += c;
                }
            } else {
                out += c;
            }
        }
        return out;
    }

    // The looking ahead of links and addresses draws on one allowance per text, a few steps a
    // character: a line made of thousands of '[' or "[a](" cannot take quadratic time, while
    // any real line is read in full.
    struct Budget {
        qint64 left;
        bool spent() { return --left < 0; }
    };

    // The destination of a link, after its '(' at `start`: the address and the position just
    // past the closing ')', or -1 for `end` when it is not a link.
    QString destination(const QString &text, qsizetype start, qsizetype &end, Budget &budget)
    {
        end = -1;
        qsizetype i = start;
        while (i < text.size() && text[i] == u' ')
            ++i;
        QString url;
        if (i < text.size() && text[i] == u'<') {
            for (++i; i < text.size() && text[i] != u'>'; ++i) {
                if (budget.spent())
                    return {};
                // Escapes stay as they are until the whole address is decoded, once.
                if (text[i] == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1]))
                    url += text[i++];
                else if (text[i] == u'<')
                    return {};
                url += text[i];
            }
            if (i >= text.size())
                return {};
            ++i;
        } else {
            // Parentheses only in balanced pairs; an empty address only right before ')'.
            int parentheses = 0;
            const qsizetype addressStart = i;
            for (; i < text.size(); ++i) {
                if (budget.spent())
                    return {};
                const QChar c = text[i];
                if (c == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
                    url += c;
                    url += text[++i];
                    continue;
                }
                if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r')
                    break;
                if (c == u'(')
                    ++parentheses;
                if (c == u')' && parentheses-- == 0)
                    break;
                url += c;
            }
            if (parentheses > 0 || (i == addressStart && (i >= text.size() || text[i] != u')')))
                return {};
        }
        // A title ("...", '...' or (...)) may follow, after a blank; it is not kept.
        const qsizetype afterAddress = i;
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i > afterAddress && i < text.size()
            && (text[i] == u'"' || text[i] == u'\'' || text[i] == u'(')) {
            const QChar closingMark = text[i] == u'(' ? u')' : text[i];
            for (++i; i < text.size() && text[i] != closingMark; ++i) {
                if (budget.spent())
                    return {};
                if (text[i] == u'\\')
                    ++i;
                else if (closingMark == u')' && text[i] == u'(')
                    return {};
            }
            if (i >= text.size())
                return {};
            ++i;
            while (i < text.size() && text[i] == u' ')
                ++i;
        }
        if (i >= text.size() || text[i] != u')')
            return {};
        end = i + 1;
        return literal(url);
    }

    // The code point at `i` (or ending at `i` when `before`), for the classes below; a line's
    // start and end count as a blank.
    char32_t codePointAt(const QString &text, qsizetype i, bool before)
    {
        if (i < 0 || i >= text.size())
            return U' ';
        const QChar c = text[i];
        if (before && c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            return QChar::surrogateToUcs4(text[i - 1], c);
        if (!before && c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, text[i + 1]);
        return c.unicode();
    }

    bool isBlank(char32_t c)
    {
        return c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r'
            || QChar::category(c) == QChar::Separator_Space;
    }

    // Punctuation for emphasis: every character of the Unicode punctuation and symbol classes.
    bool isPunctuation(char32_t c)
    {
        switch (QChar::category(c)) {
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Symbol_Math:
        case QChar::Symbol_Currency:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
            return true;
        default:
            return false;
        }
    }

    bool isAsciiLetter(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    bool isAsciiAlnum(QChar c)
    {
        return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
    }

    // The end of an autolink "<scheme:address>" or "<name@domain>" starting at `start` (on
    // '<'), just past its '>', or -1; `url` gets its address.
    qsizetype autolinkEnd(const QString &text, qsizetype start, QString &url)
    {
        qsizetype i = start + 1;
        // A scheme: a letter, then 1 to 31 letters, digits, '+', '.' or '-', then ':'.
        qsizetype j = i;
        while (j < text.size() && j - i < 33
            && (isAsciiAlnum(text[j]) || text[j] == u'+' || text[j] == u'.' || text[j] == u'-'))
            ++j;
        if (j < text.size() && text[j] == u':' && j - i >= 2 && j - i <= 32
            && isAsciiLetter(text[i])) {
            for (++j; j < text.size(); ++j) {
                const QChar c = text[j];
                if (c == u'>') {
                    url = text.mid(i, j - i);
                    return j + 1;
                }
                if (c == u'<' || c.unicode() <= 0x20 || c.unicode() == 0x7F)
                    return -1;
            }
            return -1;
        }
        // An e-mail address.
        static const QString localChars = QStringLiteral(".!#$%&'*+/=?^_`{|}~-");
        j = i;
        while (j < text.size() && (isAsciiAlnum(text[j]) || localChars.contains(text[j])))
            ++j;
        if (j == i || j >= text.size() || text[j] != u'@')
            return -1;
        ++j;
        for (;;) {
            // A label: letters, digits and inner '-', at most 63.
            const qsizetype label = j;
            while (j < text.size() && (isAsciiAlnum(text[j]) || text[j] == u'-'))
                ++j;
            if (j == label || j - label > 63 || text[label] == u'-' || text[j - 1] == u'-')
                return -1;
            if (j < text.size() && text[j] == u'.') {
                ++j;
                continue;
            }
            if (j < text.size() && text[j] == u'>') {
                url = QStringLiteral("mailto:") + text.mid(i, j - i);
                return j + 1;
            }
            return -1;
        }
    }

    // Inline HTML starting at `start` (on '<'): an open or closing tag, a comment, a
    // processing instruction, a declaration or a CDATA section; its end just past the '>', or
    // -1.
    qsizetype htmlEnd(const QString &text, qsizetype start, Budget &budget)
    {
        const qsizetype n = text.size();
        auto blankAt = [&](qsizetype k) {
            return k < n && (text[k] == u' ' || text[k] == u'\t' || text[k] == u'\n');
        };
        // Up to and past `end`, or -1.
        auto pastNext = [&](qsizetype from, QLatin1String end) -> qsizetype {
            for (qsizetype k = from; k + end.size() <= n; ++k) {
                if (budget.spent())
                    return -1;
                if (QStringView(text).mid(k, end.size()) == end)
                    return k + end.size();
            }
            return -1;
        };
        qsizetype i = start + 1;
        if (i >= n)
            return -1;
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(QLatin1String("!--"))) {
            if (rest.startsWith(QLatin1String("!-->")))
                return i + 4;
            if (rest.startsWith(QLatin1String("!--->")))
                return i + 5;
            return pastNext(i + 3, QLatin1String("-->"));
        }
        if (rest.startsWith(QLatin1String("![CDATA[")))
            return pastNext(i + 8, QLatin1String("]]>"));
        if (rest.startsWith(u'?'))
            return pastNext(i + 1, QLatin1String("?>"));
        if (rest.startsWith(u'!'))
            return i + 1 < n && isAsciiLetter(text[i + 1]) ? pastNext(i + 2, QLatin1String(">"))
                                                           : -1;
        const bool closingTag = text[i] == u'/';
        if (closingTag)
            ++i;
        if (i >= n || !isAsciiLetter(text[i]))
            return -1;
        while (i < n && (isAsciiAlnum(text[i]) || text[i] == u'-'))
            ++i;
        if (closingTag) {
            while (blankAt(i))
                ++i;
            return i < n && text[i] == u'>' ? i + 1 : -1;
        }
        for (;;) {
            if (budget.spent())
                return -1;
            const qsizetype beforeBlanks = i;
            while (blankAt(i))
                ++i;
            if (i < n && text[i] == u'>')
                return i + 1;
            if (i + 1 < n && text[i] == u'/' && text[i + 1] == u'>')
                return i + 2;
            // An attribute, after at least one blank.
            if (i == beforeBlanks || i >= n
                || !(isAsciiLetter(text[i]) || text[i] == u'_' || text[i] == u':'))
                return -1;
            while (i < n
                && (isAsciiAlnum(text[i]) || text[i] == u'_' || text[i] == u'.' || text[i] == u':'
                    || text[i] == u'-'))
                ++i;
            qsizetype k = i;
            while (blankAt(k))
                ++k;
            if (k >= n || text[k] != u'=')
                continue;
            ++k;
            while (blankAt(k))
                ++k;
            if (k >= n)
                return -1;
            if (text[k] == u'"' || text[k] == u'\'') {
                const QChar quote = text[k];
                for (++k; k < n && text[k] != quote; ++k)
                    if (budget.spent())
                        return -1;
                if (k >= n)
                    return -1;
                i = k + 1;
            } else {
                static const QString forbidden = QStringLiteral(" \t\n\"'=<>`");
                const qsizetype value = k;
                while (k < n && !forbidden.contains(text[k]))
                    ++k;
                if (k == value)
                    return -1;
                i = k;
            }
        }
    }

    // The caption and the first URL of an item's or a heading's text, as a renderer shows it.
    // The text is cut into pieces as Markdown reads it, left to right: code spans, autolinks
    // and inline HTML first, then brackets and runs of '*' and '_'; at each ']' a link or an
    // image may close, its own emphasis paired inside it; what pairs nowhere stays as typed.
    // Emphasis is paired by the flanking rules and the rule of three, with the bounds that keep
    // the pairing linear; the look-aheads draw on the budget.
    class InlineReader {
    public:
        explicit InlineReader(const QString &text)
            : m_text(text)
            , m_budget { 8 * qint64(text.size()) + 4096 }
        {
        }

        void read(QString &caption, QString &url)
        {
            readPieces();
            pairEmphasis(-1);
            QString out;
            out.reserve(m_text.size());
            for (const Piece &m : std::as_const(m_pieces)) {
                if (m.kind == Kind::Delim)
                    out += QString(m.remaining, m.sign);
                else
                    out += m.text;
            }
            caption = out;
            url = m_addresses.isEmpty() ? QString() : m_addresses.first();
        }

    private:
        enum class Kind : quint8 { Text, Delim, Bracket };
        struct Piece {
            Kind kind = Kind::Text;
            // What the piece shows; a bracket's "[" or "![" until a link takes it.
            QString text;
            // A run of '*' or '_': its sign, its length as typed and what emphasis left of it,
            // whether it may open or close, and its neighbours in the list of runs still open.
            QChar sign;
            int length = 0;
            int remaining = 0;
            bool canOpen = false;
            bool canClose = false;
            qsizetype previous = -1;
            qsizetype next = -1;
        };
        struct Bracket {
            qsizetype piece;
            // The last run in the list when the bracket opened: the bound of its emphasis.
            qsizetype lastRun;
            bool image;
            bool active = true;
        };

        void appendText(const QString &t)
        {
            if (m_pieces.isEmpty() || m_pieces.last().kind != Kind::Text)
                m_pieces.append(Piece {});
            m_pieces.last().text += t;
        }
        void appendText(QChar c) { appendText(QString(c)); }

        void unlink(qsizetype d)
        {
            Piece &m = m_pieces[d];
            if (m.previous >= 0)
                m_pieces[m.previous].next = m.next;
            if (m.next >= 0)
                m_pieces[m.next].previous = m.previous;
            else
                m_lastRun = m.previous;
            m.previous = m.next = -1;
        }

        // Pairs the runs after `floor` (a run, or -1 for all) and takes them off the list.
        void pairEmphasis(qsizetype floor)
        {
            // Where the search for an opener stops, by sign, closer length modulo 3 and
            // whether the closer may open: nothing below it can pair with such a closer.
            qsizetype stops[2][6];
            for (auto &row : stops)
                for (qsizetype &b : row)
                    b = floor;
            qsizetype closer = m_lastRun;
            while (closer >= 0 && m_pieces[closer].previous != floor)
                closer = m_pieces[closer].previous;
            if (closer == floor)
                closer = -1;
            while (closer >= 0) {
                Piece &f = m_pieces[closer];
                if (!f.canClose) {
                    closer = f.next;
                    continue;
                }
                const int signIndex = f.sign == u'*' ? 0 : 1;
                qsizetype &bound = stops[signIndex][(f.canOpen ? 3 : 0) + f.length % 3];
                qsizetype opener = f.previous;
                bool found = false;
                while (opener >= 0 && opener != floor && opener != bound) {
                    const Piece &o = m_pieces[opener];
                    if (o.canOpen && o.sign == f.sign) {
                        // The rule of three: a run that may both open and close pairs only
                        // where the two lengths do not add up to a multiple of 3, unless both
                        // are.
                        const bool ruleOfThree = (f.canOpen || o.canClose) && f.length % 3 != 0
                            && (o.length + f.length) % 3 == 0;
                        if (!ruleOfThree) {
                            found = true;
                            break;
                        }
                    }
                    opener = o.previous;
                }
                if (!found) {
                    bound = f.previous;
                    const qsizetype next = f.next;
                    if (!f.canOpen)
                        unlink(closer);
                    closer = next;
                    continue;
                }
                Piece &o = m_pieces[opener];
                const int taken = o.remaining >= 2 && f.remaining >= 2 ? 2 : 1;
                o.remaining -= taken;
                f.remaining -= taken;
                // The runs between them stay as typed.
                while (o.next != closer)
                    unlink(o.next);
                if (o.remaining == 0)
                    unlink(opener);
                if (f.remaining == 0) {
                    const qsizetype next = f.next;
                    unlink(closer);
                    closer = next;
                }
            }
            while (m_lastRun >= 0 && m_lastRun != floor)
                unlink(m_lastRun);
        }

        void delimiterRun(qsizetype &i)
        {
            const QChar c = m_text[i];
            qsizetype end = i;
            while (end < m_text.size() && m_text[end] == c)
                ++end;
            const char32_t before = codePointAt(m_text, i - 1, true);
            const char32_t after = codePointAt(m_text, end, false);
            const bool blankBefore = isBlank(before), blankAfter = isBlank(after);
            const bool punctBefore = isPunctuation(before), punctAfter = isPunctuation(after);
            const bool leftFlanking = !blankAfter && (!punctAfter || blankBefore || punctBefore);
            const bool rightFlanking = !blankBefore && (!punctBefore || blankAfter || punctAfter);
            Piece m;
            m.kind = Kind::Delim;
            m.sign = c;
            m.length = m.remaining = int(std::min<qsizetype>(end - i, 1 << 30));
            // '_' inside a word (snake_case) neither opens nor closes.
            m.canOpen = c == u'*' ? leftFlanking : leftFlanking && (!rightFlanking || punctBefore);
            m.canClose = c == u'*' ? rightFlanking : rightFlanking && (!leftFlanking || punctAfter);
            m.previous = m_lastRun;
            const qsizetype q = m_pieces.size();
            if (m_lastRun >= 0)
                m_pieces[m_lastRun].next = q;
            m_lastRun = q;
            m_pieces.append(m);
            i = end - 1;
        }

        // A code span at the run of backticks at `i`: its text as it stands, up to a run of as
        // many; a run with no partner stays as typed.
        void code(qsizetype &i)
        {
            qsizetype n = i;
            while (n < m_text.size() && m_text[n] == u'`')
                ++n;
            const qsizetype length = n - i;
            qsizetype closingRun = -1;
            // A length with no closing run after some point has none after any later point.
            if (!m_unclosedLengths.contains(length)) {
                for (qsizetype j = n; j < m_text.size();) {
                    if (m_text[j] != u'`') {
                        ++j;
                        continue;
                    }
                    qsizetype k = j;
                    while (k < m_text.size() && m_text[k] == u'`')
                        ++k;
                    if (k - j == length) {
                        closingRun = j;
                        break;
                    }
                    j = k;
                }
                if (closingRun < 0)
                    m_unclosedLengths.insert(length);
            }
            if (closingRun < 0) {
                appendText(m_text.mid(i, length));
                i = n - 1;
                return;
            }
            // Line ends inside are blanks, before one blank each side goes.
            QString content = m_text.mid(n, closingRun - n).replace(u'\n', u' ');
            if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ')
                && !content.trimmed().isEmpty())
                content = content.mid(1, content.size() - 2);
            appendText(content);
            i = closingRun + length - 1;
        }

        // At ']': the innermost bracket open, with "(destination)" after it, becomes a link
        // or an image showing its text.
        void closeBracket(qsizetype &i)
        {
            if (m_brackets.isEmpty()) {
                appendText(u']');
                return;
            }
            const Bracket opened = m_brackets.last();
            qsizetype end = -1;
            QString address;
            if (opened.active && i + 1 < m_text.size() && m_text[i + 1] == u'(')
                address = destination(m_text, i + 2, end, m_budget);
            m_brackets.removeLast();
            m_inactive = std::min(m_inactive, m_brackets.size());
            if (end < 0) {
                appendText(u']');
                return;
            }
            pairEmphasis(opened.lastRun);
            m_pieces[opened.piece].text.clear();
            if (opened.image) {
                // An image shows its text and links nowhere, nor do the links inside it.
                m_addresses.erase(m_addresses.upperBound(opened.piece), m_addresses.end());
            } else {
                m_addresses.insert(opened.piece, address);
                // No link holds another: the brackets still open around it are text. Those
                // below the mark were made so by an earlier link.
                for (qsizetype k = m_inactive; k < m_brackets.size(); ++k)
                    if (!m_brackets[k].image)
                        m_brackets[k].active = false;
                m_inactive = m_brackets.size();
            }
            i = end - 1;
        }

        void readPieces()
        {
            const qsizetype n = m_text.size();
            for (qsizetype i = 0; i < n; ++i) {
                const QChar c = m_text[i];
                if (c == u'\\' && i + 1 < n && isAsciiPunctuation(m_text[i + 1])) {
                    appendText(m_text[++i]);
                } else if (c == u'\\' && i + 1 < n && m_text[i + 1] == u'\n') {
                    // A line break: the line end stays, and becomes a blank.
                } else if (c == u'&') {
                    qsizetype length = 0;
                    const QString r = MarkupText::reference(m_text, i, length);
                    if (length > 0) {
                        appendText(r);
                        i += length - 1;
                    } else {
                        appendText(c);
                    }
                } else if (c == u'`') {
                    code(i);
                } else if (c == u'*' || c == u'_') {
                    delimiterRun(i);
                } else if (c == u'[' || (c == u'!' && i + 1 < n && m_text[i + 1] == u'[')) {
                    const bool image = c == u'!';
                    m_pieces.append(Piece {});
                    m_pieces.last().text = image ? QStringLiteral("![") : QStringLiteral("[");
                    m_brackets.append({ m_pieces.size() - 1, m_lastRun, image });
                    // The next piece of text starts a piece of its own.
                    m_pieces.append(Piece {});
                    if (image)
                        ++i;
                } else if (c == u']') {
                    closeBracket(i);
                } else if (c == u'<') {
                    QString address;
                    qsizetype end = autolinkEnd(m_text, i, address);
                    if (end > 0) {
                        // An address shows as it stands, escapes included.
                        appendText(address.startsWith(QLatin1String("mailto:")) ? address.mid(7)
                                                                                : address);
                        m_addresses.insert(m_pieces.size() - 1, address);
                        m_pieces.append(Piece {});
                        i = end - 1;
                    } else if ((end = htmlEnd(m_text, i, m_budget)) > 0) {
                        // Inline HTML shows nothing of its tags.
                        i = end - 1;
                    } else {
                        appendText(c);
                    }
                } else {
                    appendText(c);
                }
            }
        }

        const QString &m_text;
        Budget m_budget;
        QVector<Piece> m_pieces;
        QVector<Bracket> m_brackets;
        // The brackets below this index are all text, but for images.
        qsizetype m_inactive = 0;
        qsizetype m_lastRun = -1;
        QSet<qsizetype> m_unclosedLengths;
        // The addresses of links and autolinks, by the piece where each starts: the first one
        // is the node's URL.
        QMap<qsizetype, QString> m_addresses;
    };

    void readInline(const QString &text, QString &caption, QString &url)
    {
        InlineReader(text).read(caption, url);
        // A reference may stand for a line end, which a caption cannot hold; tags left out may
        // leave blanks doubled.
        caption = TreeBuilder::onOneLine(caption);
        url = TreeBuilder::onOneLine(url);
    }

}

QString escape(const QString &text)
{
    return escaped(text);
}

QString link(const QString &caption, const QString &url)
{
    return markdownLink(caption, url);
}

void split(const QString &text, QString &caption, QString &url)
{
    readInline(text, caption, url);
}

}
