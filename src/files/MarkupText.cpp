// XML escaping and the plain text of HTML.
#include "files/MarkupText.h"

#include <QHash>

namespace MarkupText {

namespace {

    // The gap between 0xD7FF and 0xE000 is the surrogates, so callers join a pair into one code
    // point before asking; a lone half, passed as it is, is refused. U+0000, U+FFFE and U+FFFF
    // fall outside the ranges too.
    bool allowedInXml(char32_t c)
    {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }

    // The no-break space counts as blank, so one decoded from "&#160;" merges with the spaces
    // around it in `htmlSpaces`.
    bool isBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'
            || c == QChar(0xA0);
    }

}

QString reference(const QString &text, qsizetype start, qsizetype &length)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") },
        { QStringLiteral("nbsp"), QStringLiteral(" ") },
    };
    // Stays 0 on each path that returns nothing, so callers can test the length rather than the
    // string.
    length = 0;
    // References are short: looking further would make a text of many '&' quadratic.
    qsizetype end = start + 1;
    // The ';' may stand at most 13 places after the '&', which leaves 12 characters for the name:
    // "&#x1F600;" has 7.
    while (end < text.size() && end - start <= 12 && text[end] != u';')
        ++end;
    if (end >= text.size() || text[end] != u';')
        return {};
    const QString name = text.mid(start + 1, end - start - 1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        // "&#x41;" gives the name "#x41", whose "41" is read in base 16 as 65, an "A"; "&#65;"
        // gives the same in base 10. With no digits, as in "&#;", the conversion fails and `ok` is
        // false.
        const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X'))
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        if (!ok || !allowedInXml(code) || code == 0)
            return {};
        length = end - start + 1;
        // Not QString::fromUcs4, whose decoder takes a first U+FEFF for a byte-order mark and
        // leaves it out.
        return QStringView(QChar::fromUcs4(code)).toString();
    }
    // The lookup is case-sensitive: "&AMP;" is not found and is left to the caller as ordinary
    // text.
    const auto it = names.constFind(name);
    if (it == names.constEnd())
        return {};
    length = end - start + 1;
    return *it;
}

QString xmlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both halves are tested and copied together; a half without its partner falls to the
        // branch below, where `allowedInXml` drops it.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            if (allowedInXml(c))
                out += QStringView(text).mid(i, 2);
            ++i;
        } else if (allowedInXml(text[i].unicode())) {
            out += text[i];
        }
    }
    return out;
}

// Goes through the text once and decides each character on its own, so the '&' of a reference it
// has just written is never escaped again.
QString attribute(const QString &text, bool ascii)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!allowedInXml(c))
            continue;
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'"':
            out += QLatin1String("&quot;");
            break;
        // Written as references, or a reader would make spaces of them.
        case U'\t':
        case U'\n':
        case U'\r':
            out += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
            break;
        default:
            // U+007F is written as a reference too. "é" becomes "&#xe9;", and a surrogate pair,
            // joined above, becomes one reference such as "&#x1f600;" rather than two invalid
            // ones.
            if (ascii && c > 0x7E)
                out += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
            else
                out += QChar::fromUcs4(c);
        }
    }
    return out;
}

bool separatesWords(QStringView name)
{
    // Only these names keep the words on either side joined. Any other name, even an unknown or
    // empty one, separates, so a new inline element has to be added here.
    static const QStringList inline_ { QStringLiteral("a"), QStringLiteral("abbr"),
        QStringLiteral("b"), QStringLiteral("big"), QStringLiteral("cite"), QStringLiteral("code"),
        QStringLiteral("em"), QStringLiteral("font"), QStringLiteral("i"), QStringLiteral("kbd"),
        QStringLiteral("mark"), QStringLiteral("q"), QStringLiteral("s"), QStringLiteral("samp"),
        QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strike"),
        QStringLiteral("strong"), QStringLiteral("sub"), QStringLiteral("sup"),
        QStringLiteral("tt"), QStringLiteral("u"), QStringLiteral("var") };
    for (const QString &n : inline_)
        if (name == n)
            return false;
    return true;
}

QString htmlSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (isBlank(c)) {
            // The space is only owed here and is written before the next visible character. Blanks
            // at the start owe nothing and those at the end are never paid: " a \n b " gives "a
            // b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

QString htmlText(const QString &html)
{
    // Tags become spaces (a paragraph or a line break separates words); the text of the head,
    // of style sheets and of scripts is not shown and is left out.
    QString text;
    text.reserve(html.size());
    QString hiddenTag; // the element whose text is left out, while inside it
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<') {
            qsizetype end = html.indexOf(u'>', i + 1);
            // A '<' that is never closed takes the rest of the text as its tag; `i` then becomes
            // size + 1, which ends the loop.
            if (end < 0)
                end = html.size();
            const QString tag = html.mid(i + 1, end - i - 1).trimmed().toLower();
            const bool closing = tag.startsWith(u'/');
            // "/p" gives "p", "br/" gives "br", and "a href=..." gives "a".
            const QString name = tag.mid(closing ? 1 : 0).section(u' ', 0, 0).remove(u'/');
            // One name is enough, without a stack: inside a head, a style or script does not
            // replace `hiddenTag`, so everything stays hidden until "</head>". A self-closed tag
            // hides nothing, since no closing tag would follow to end it.
            if (hiddenTag.isEmpty() && !closing
                && (name == QLatin1String("head") || name == QLatin1String("style")
                    || name == QLatin1String("script"))
                && !tag.endsWith(u'/'))
                hiddenTag = name;
            else if (closing && name == hiddenTag)
                hiddenTag.clear();
            if (separatesWords(name))
                text += u' ';
            i = end + 1;
            continue;
        }
        if (!hiddenTag.isEmpty()) {
            ++i;
            continue;
        }
        // What is decoded goes straight to the output and is not scanned again: "&lt;b&gt;" shows
        // as "<b>" instead of acting as a tag. An unknown reference keeps its '&' as text.
        if (c == u'&') {
            qsizetype length = 0;
            const QString r = reference(html, i, length);
            if (length > 0) {
                text += r;
                i += length;
                continue;
            }
        }
        text += c;
        ++i;
    }
    // Clears up the spaces left by tags: "<p>Un <b>mot</b></p>" is " Un mot " at this point and
    // comes out as "Un mot".
    return htmlSpaces(text);
}

}
