// XML escaping and the plain text of HTML.
#include "files/MarkupText.h"

#include <QHash>

namespace MarkupText {

namespace {

    bool permisEnXml(char32_t c)
    {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }

    bool blanc(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'
            || c == QChar(0xA0);
    }

}

QString reference(const QString &texte, qsizetype debut, qsizetype &longueur)
{
    static const QHash<QString, QString> noms {
        { QStringLiteral("amp"), QStringLiteral("&") },
        { QStringLiteral("lt"), QStringLiteral("<") },
        { QStringLiteral("gt"), QStringLiteral(">") },
        { QStringLiteral("quot"), QStringLiteral("\"") },
        { QStringLiteral("apos"), QStringLiteral("'") },
        { QStringLiteral("nbsp"), QStringLiteral(" ") },
    };
    longueur = 0;
    // References are short: looking further would make a text of many '&' quadratic.
    qsizetype fin = debut + 1;
    while (fin < texte.size() && fin - debut <= 12 && texte[fin] != u';')
        ++fin;
    if (fin >= texte.size() || texte[fin] != u';')
        return {};
    const QString nom = texte.mid(debut + 1, fin - debut - 1);
    if (nom.startsWith(u'#')) {
        bool ok = false;
        const uint code = (nom.size() > 1 && (nom[1] == u'x' || nom[1] == u'X'))
            ? nom.mid(2).toUInt(&ok, 16)
            : nom.mid(1).toUInt(&ok, 10);
        if (!ok || !permisEnXml(code) || code == 0)
            return {};
        longueur = fin - debut + 1;
        // Not QString::fromUcs4, whose decoder takes a first U+FEFF for a byte-order mark and
        // leaves it out.
        return QStringView(QChar::fromUcs4(code)).toString();
    }
    const auto it = noms.constFind(nom);
    if (it == noms.constEnd())
        return {};
    longueur = fin - debut + 1;
    return *it;
}

QString xmlCharacters(const QString &texte)
{
    QString out;
    out.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(texte[i], texte[i + 1]);
            if (permisEnXml(c))
                out += QStringView(texte).mid(i, 2);
            ++i;
        } else if (permisEnXml(texte[i].unicode())) {
            out += texte[i];
        }
    }
    return out;
}

QString attribute(const QString &texte, bool ascii)
{
    QString out;
    out.reserve(texte.size() + 8);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        char32_t c = texte[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i], texte[i + 1]);
            ++i;
        }
        if (!permisEnXml(c))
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
            if (ascii && c > 0x7E)
                out += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
            else
                out += QChar::fromUcs4(c);
        }
    }
    return out;
}

bool separatesWords(QStringView nom)
{
    static const QStringList inline_ { QStringLiteral("a"), QStringLiteral("abbr"),
        QStringLiteral("b"), QStringLiteral("big"), QStringLiteral("cite"), QStringLiteral("code"),
        QStringLiteral("em"), QStringLiteral("font"), QStringLiteral("i"), QStringLiteral("kbd"),
        QStringLiteral("mark"), QStringLiteral("q"), QStringLiteral("s"), QStringLiteral("samp"),
        QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strike"),
        QStringLiteral("strong"), QStringLiteral("sub"), QStringLiteral("sup"),
        QStringLiteral("tt"), QStringLiteral("u"), QStringLiteral("var") };
    for (const QString &n : inline_)
        if (nom == n)
            return false;
    return true;
}

QString htmlSpaces(const QString &texte)
{
    QString out;
    out.reserve(texte.size());
    bool espace = false;
    for (const QChar c : texte) {
        if (blanc(c)) {
            espace = !out.isEmpty();
            continue;
        }
        if (espace)
            out += u' ';
        espace = false;
        out += c;
    }
    return out;
}

QString htmlText(const QString &html)
{
    // Tags become spaces (a paragraph or a line break separates words); the text of the head,
    // of style sheets and of scripts is not shown and is left out.
    QString texte;
    texte.reserve(html.size());
    QString cache; // the element whose text is left out, while inside it
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<') {
            qsizetype fin = html.indexOf(u'>', i + 1);
            if (fin < 0)
                fin = html.size();
            const QString balise = html.mid(i + 1, fin - i - 1).trimmed().toLower();
            const bool fermante = balise.startsWith(u'/');
            const QString nom = balise.mid(fermante ? 1 : 0).section(u' ', 0, 0).remove(u'/');
            if (cache.isEmpty() && !fermante
                && (nom == QLatin1String("head") || nom == QLatin1String("style")
                    || nom == QLatin1String("script"))
                && !balise.endsWith(u'/'))
                cache = nom;
            else if (fermante && nom == cache)
                cache.clear();
            if (separatesWords(nom))
                texte += u' ';
            i = fin + 1;
            continue;
        }
        if (!cache.isEmpty()) {
            ++i;
            continue;
        }
        if (c == u'&') {
            qsizetype longueur = 0;
            const QString r = reference(html, i, longueur);
            if (longueur > 0) {
                texte += r;
                i += longueur;
                continue;
            }
        }
        texte += c;
        ++i;
    }
    return htmlSpaces(texte);
}

}
