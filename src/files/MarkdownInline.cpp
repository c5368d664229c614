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

    bool ponctuationAscii(QChar c)
    {
        return c.unicode() < 0x80 && c.isPrint() && !c.isLetterOrNumber() && c != u' ';
    }

    // A caption that Markdown shows as it stands.
    QString echapper(const QString &texte)
    {
        static const QString speciaux = QStringLiteral("\\`*_[]<>#&~|!");
        QString out;
        out.reserve(texte.size() + 4);
        for (const QChar c : texte) {
            if (speciaux.contains(c))
                out += u'\\';
            out += c;
        }
        // What would open a list, a heading rule or a numbered item at the start of a line.
        if (out.startsWith(u'-') || out.startsWith(u'+') || out.startsWith(u'='))
            out.prepend(u'\\');
        qsizetype chiffres = 0;
        while (chiffres < out.size() && out[chiffres].isDigit() && out[chiffres].unicode() < 0x80)
            ++chiffres;
        if (chiffres > 0 && chiffres < out.size()
            && (out[chiffres] == u'.' || out[chiffres] == u')'))
            out.insert(chiffres, u'\\');
        // Leading and trailing blanks would be trimmed, tabs read as indentation: references
        // keep them.
        if (out.startsWith(u' '))
            out.replace(0, 1, QStringLiteral("&#32;"));
        if (out.endsWith(u' '))
            out.replace(out.size() - 1, 1, QStringLiteral("&#32;"));
        out.replace(u'\t', QStringLiteral("&#9;"));
        return out;
    }

    QString lien(const QString &legende, const QString &url)
    {
        if (url.isEmpty())
            return echapper(legende);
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
        QString texte = echapper(legende);
        return u'[' + texte + QStringLiteral("](") + destination + u')';
    }

    // Escapes and references of a run of text, nothing else.
    QString litteral(const QString &texte)
    {
        QString out;
        out.reserve(texte.size());
        for (qsizetype i = 0; i < texte.size(); ++i) {
            const QChar c = texte[i];
            if (c == u'\\' && i + 1 < texte.size() && ponctuationAscii(texte[i + 1])) {
                out += texte[++i];
            } else if (c == u'&') {
                qsizetype longueur = 0;
                const QString r = MarkupText::reference(texte, i, longueur);
                if (longueur > 0) {
                    out += r;
                    i += longueur - 1;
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
        qint64 reste;
        bool epuise() { return --reste < 0; }
    };

    // The destination of a link, after its '(' at `debut`: the address and the position just
    // past the closing ')', or -1 for `fin` when it is not a link.
    QString destination(const QString &texte, qsizetype debut, qsizetype &fin, Budget &budget)
    {
        fin = -1;
        qsizetype i = debut;
        while (i < texte.size() && texte[i] == u' ')
            ++i;
        QString url;
        if (i < texte.size() && texte[i] == u'<') {
            for (++i; i < texte.size() && texte[i] != u'>'; ++i) {
                if (budget.epuise())
                    return {};
                // Escapes stay as they are until the whole address is decoded, once.
                if (texte[i] == u'\\' && i + 1 < texte.size() && ponctuationAscii(texte[i + 1]))
                    url += texte[i++];
                else if (texte[i] == u'<')
                    return {};
                url += texte[i];
            }
            if (i >= texte.size())
                return {};
            ++i;
        } else {
            // Parentheses only in balanced pairs; an empty address only right before ')'.
            int parentheses = 0;
            const qsizetype depart = i;
            for (; i < texte.size(); ++i) {
                if (budget.epuise())
                    return {};
                const QChar c = texte[i];
                if (c == u'\\' && i + 1 < texte.size() && ponctuationAscii(texte[i + 1])) {
                    url += c;
                    url += texte[++i];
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
            if (parentheses > 0 || (i == depart && (i >= texte.size() || texte[i] != u')')))
                return {};
        }
        // A title ("...", '...' or (...)) may follow, after a blank; it is not kept.
        const qsizetype apresAdresse = i;
        while (i < texte.size() && texte[i] == u' ')
            ++i;
        if (i > apresAdresse && i < texte.size()
            && (texte[i] == u'"' || texte[i] == u'\'' || texte[i] == u'(')) {
            const QChar ferme = texte[i] == u'(' ? u')' : texte[i];
            for (++i; i < texte.size() && texte[i] != ferme; ++i) {
                if (budget.epuise())
                    return {};
                if (texte[i] == u'\\')
                    ++i;
                else if (ferme == u')' && texte[i] == u'(')
                    return {};
            }
            if (i >= texte.size())
                return {};
            ++i;
            while (i < texte.size() && texte[i] == u' ')
                ++i;
        }
        if (i >= texte.size() || texte[i] != u')')
            return {};
        fin = i + 1;
        return litteral(url);
    }

    // The code point at `i` (or ending at `i` when `avant`), for the classes below; a line's
    // start and end count as a blank.
    char32_t pointA(const QString &texte, qsizetype i, bool avant)
    {
        if (i < 0 || i >= texte.size())
            return U' ';
        const QChar c = texte[i];
        if (avant && c.isLowSurrogate() && i > 0 && texte[i - 1].isHighSurrogate())
            return QChar::surrogateToUcs4(texte[i - 1], c);
        if (!avant && c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, texte[i + 1]);
        return c.unicode();
    }

    bool blanc(char32_t c)
    {
        return c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r'
            || QChar::category(c) == QChar::Separator_Space;
    }

    // Punctuation for emphasis: every character of the Unicode punctuation and symbol classes.
    bool ponctuation(char32_t c)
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

    bool lettreAscii(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    bool alnumAscii(QChar c)
    {
        return lettreAscii(c) || (c >= u'0' && c <= u'9');
    }

    // The end of an autolink "<scheme:address>" or "<name@domain>" starting at `debut` (on
    // '<'), just past its '>', or -1; `url` gets its address.
    qsizetype finAdresse(const QString &texte, qsizetype debut, QString &url)
    {
        qsizetype i = debut + 1;
        // A scheme: a letter, then 1 to 31 letters, digits, '+', '.' or '-', then ':'.
        qsizetype j = i;
        while (j < texte.size() && j - i < 33
            && (alnumAscii(texte[j]) || texte[j] == u'+' || texte[j] == u'.' || texte[j] == u'-'))
            ++j;
        if (j < texte.size() && texte[j] == u':' && j - i >= 2 && j - i <= 32
            && lettreAscii(texte[i])) {
            for (++j; j < texte.size(); ++j) {
                const QChar c = texte[j];
                if (c == u'>') {
                    url = texte.mid(i, j - i);
                    return j + 1;
                }
                if (c == u'<' || c.unicode() <= 0x20 || c.unicode() == 0x7F)
                    return -1;
            }
            return -1;
        }
        // An e-mail address.
        static const QString locaux = QStringLiteral(".!#$%&'*+/=?^_`{|}~-");
        j = i;
        while (j < texte.size() && (alnumAscii(texte[j]) || locaux.contains(texte[j])))
            ++j;
        if (j == i || j >= texte.size() || texte[j] != u'@')
            return -1;
        ++j;
        for (;;) {
            // A label: letters, digits and inner '-', at most 63.
            const qsizetype etiquette = j;
            while (j < texte.size() && (alnumAscii(texte[j]) || texte[j] == u'-'))
                ++j;
            if (j == etiquette || j - etiquette > 63 || texte[etiquette] == u'-'
                || texte[j - 1] == u'-')
                return -1;
            if (j < texte.size() && texte[j] == u'.') {
                ++j;
                continue;
            }
            if (j < texte.size() && texte[j] == u'>') {
                url = QStringLiteral("mailto:") + texte.mid(i, j - i);
                return j + 1;
            }
            return -1;
        }
    }

    // Inline HTML starting at `debut` (on '<'): an open or closing tag, a comment, a
    // processing instruction, a declaration or a CDATA section; its end just past the '>', or
    // -1.
    qsizetype finHtml(const QString &texte, qsizetype debut, Budget &budget)
    {
        const qsizetype n = texte.size();
        auto blanche = [&](qsizetype k) {
            return k < n && (texte[k] == u' ' || texte[k] == u'\t' || texte[k] == u'\n');
        };
        // Up to and past `fin`, or -1.
        auto jusqua = [&](qsizetype depuis, QLatin1String fin) -> qsizetype {
            for (qsizetype k = depuis; k + fin.size() <= n; ++k) {
                if (budget.epuise())
                    return -1;
                if (QStringView(texte).mid(k, fin.size()) == fin)
                    return k + fin.size();
            }
            return -1;
        };
        qsizetype i = debut + 1;
        if (i >= n)
            return -1;
        const QStringView reste = QStringView(texte).mid(i);
        if (reste.startsWith(QLatin1String("!--"))) {
            if (reste.startsWith(QLatin1String("!-->")))
                return i + 4;
            if (reste.startsWith(QLatin1String("!--->")))
                return i + 5;
            return jusqua(i + 3, QLatin1String("-->"));
        }
        if (reste.startsWith(QLatin1String("![CDATA[")))
            return jusqua(i + 8, QLatin1String("]]>"));
        if (reste.startsWith(u'?'))
            return jusqua(i + 1, QLatin1String("?>"));
        if (reste.startsWith(u'!'))
            return i + 1 < n && lettreAscii(texte[i + 1]) ? jusqua(i + 2, QLatin1String(">")) : -1;
        const bool fermante = texte[i] == u'/';
        if (fermante)
            ++i;
        if (i >= n || !lettreAscii(texte[i]))
            return -1;
        while (i < n && (alnumAscii(texte[i]) || texte[i] == u'-'))
            ++i;
        if (fermante) {
            while (blanche(i))
                ++i;
            return i < n && texte[i] == u'>' ? i + 1 : -1;
        }
        for (;;) {
            if (budget.epuise())
                return -1;
            const qsizetype avantBlancs = i;
            while (blanche(i))
                ++i;
            if (i < n && texte[i] == u'>')
                return i + 1;
            if (i + 1 < n && texte[i] == u'/' && texte[i + 1] == u'>')
                return i + 2;
            // An attribute, after at least one blank.
            if (i == avantBlancs || i >= n
                || !(lettreAscii(texte[i]) || texte[i] == u'_' || texte[i] == u':'))
                return -1;
            while (i < n
                && (alnumAscii(texte[i]) || texte[i] == u'_' || texte[i] == u'.' || texte[i] == u':'
                    || texte[i] == u'-'))
                ++i;
            qsizetype k = i;
            while (blanche(k))
                ++k;
            if (k >= n || texte[k] != u'=')
                continue;
            ++k;
            while (blanche(k))
                ++k;
            if (k >= n)
                return -1;
            if (texte[k] == u'"' || texte[k] == u'\'') {
                const QChar guillemet = texte[k];
                for (++k; k < n && texte[k] != guillemet; ++k)
                    if (budget.epuise())
                        return -1;
                if (k >= n)
                    return -1;
                i = k + 1;
            } else {
                static const QString interdits = QStringLiteral(" \t\n\"'=<>`");
                const qsizetype valeur = k;
                while (k < n && !interdits.contains(texte[k]))
                    ++k;
                if (k == valeur)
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
    class LectureEnLigne {
    public:
        explicit LectureEnLigne(const QString &texte)
            : m_texte(texte)
            , m_budget { 8 * qint64(texte.size()) + 4096 }
        {
        }

        void lire(QString &legende, QString &url)
        {
            lireMorceaux();
            emphases(-1);
            QString out;
            out.reserve(m_texte.size());
            for (const Morceau &m : std::as_const(m_morceaux)) {
                if (m.genre == Genre::Delim)
                    out += QString(m.reste, m.signe);
                else
                    out += m.texte;
            }
            legende = out;
            url = m_adresses.isEmpty() ? QString() : m_adresses.first();
        }

    private:
        enum class Genre : quint8 { Texte, Delim, Crochet };
        struct Morceau {
            Genre genre = Genre::Texte;
            // What the piece shows; a bracket's "[" or "![" until a link takes it.
            QString texte;
            // A run of '*' or '_': its sign, its length as typed and what emphasis left of it,
            // whether it may open or close, and its neighbours in the list of runs still open.
            QChar signe;
            int longueur = 0;
            int reste = 0;
            bool ouvre = false;
            bool ferme = false;
            qsizetype precedent = -1;
            qsizetype suivant = -1;
        };
        struct Crochet {
            qsizetype morceau;
            // The last run in the list when the bracket opened: the bound of its emphasis.
            qsizetype dernierDelim;
            bool image;
            bool actif = true;
        };

        void texte(const QString &t)
        {
            if (m_morceaux.isEmpty() || m_morceaux.last().genre != Genre::Texte)
                m_morceaux.append(Morceau {});
            m_morceaux.last().texte += t;
        }
        void texte(QChar c) { texte(QString(c)); }

        void retirer(qsizetype d)
        {
            Morceau &m = m_morceaux[d];
            if (m.precedent >= 0)
                m_morceaux[m.precedent].suivant = m.suivant;
            if (m.suivant >= 0)
                m_morceaux[m.suivant].precedent = m.precedent;
            else
                m_dernierDelim = m.precedent;
            m.precedent = m.suivant = -1;
        }

        // Pairs the runs after `fond` (a run, or -1 for all) and takes them off the list.
        void emphases(qsizetype fond)
        {
            // Where the search for an opener stops, by sign, closer length modulo 3 and
            // whether the closer may open: nothing below it can pair with such a closer.
            qsizetype bas[2][6];
            for (auto &ligne : bas)
                for (qsizetype &b : ligne)
                    b = fond;
            qsizetype fermant = m_dernierDelim;
            while (fermant >= 0 && m_morceaux[fermant].precedent != fond)
                fermant = m_morceaux[fermant].precedent;
            if (fermant == fond)
                fermant = -1;
            while (fermant >= 0) {
                Morceau &f = m_morceaux[fermant];
                if (!f.ferme) {
                    fermant = f.suivant;
                    continue;
                }
                const int signe = f.signe == u'*' ? 0 : 1;
                qsizetype &borne = bas[signe][(f.ouvre ? 3 : 0) + f.longueur % 3];
                qsizetype ouvrant = f.precedent;
                bool trouve = false;
                while (ouvrant >= 0 && ouvrant != fond && ouvrant != borne) {
                    const Morceau &o = m_morceaux[ouvrant];
                    if (o.ouvre && o.signe == f.signe) {
                        // The rule of three: a run that may both open and close pairs only
                        // where the two lengths do not add up to a multiple of 3, unless both
                        // are.
                        const bool impair = (f.ouvre || o.ferme) && f.longueur % 3 != 0
                            && (o.longueur + f.longueur) % 3 == 0;
                        if (!impair) {
                            trouve = true;
                            break;
                        }
                    }
                    ouvrant = o.precedent;
                }
                if (!trouve) {
                    borne = f.precedent;
                    const qsizetype suivant = f.suivant;
                    if (!f.ouvre)
                        retirer(fermant);
                    fermant = suivant;
                    continue;
                }
                Morceau &o = m_morceaux[ouvrant];
                const int pris = o.reste >= 2 && f.reste >= 2 ? 2 : 1;
                o.reste -= pris;
                f.reste -= pris;
                // The runs between them stay as typed.
                while (o.suivant != fermant)
                    retirer(o.suivant);
                if (o.reste == 0)
                    retirer(ouvrant);
                if (f.reste == 0) {
                    const qsizetype suivant = f.suivant;
                    retirer(fermant);
                    fermant = suivant;
                }
            }
            while (m_dernierDelim >= 0 && m_dernierDelim != fond)
                retirer(m_dernierDelim);
        }

        void delimiteurs(qsizetype &i)
        {
            const QChar c = m_texte[i];
            qsizetype fin = i;
            while (fin < m_texte.size() && m_texte[fin] == c)
                ++fin;
            const char32_t avant = pointA(m_texte, i - 1, true);
            const char32_t apres = pointA(m_texte, fin, false);
            const bool blancAvant = blanc(avant), blancApres = blanc(apres);
            const bool ponctAvant = ponctuation(avant), ponctApres = ponctuation(apres);
            const bool gauche = !blancApres && (!ponctApres || blancAvant || ponctAvant);
            const bool droite = !blancAvant && (!ponctAvant || blancApres || ponctApres);
            Morceau m;
            m.genre = Genre::Delim;
            m.signe = c;
            m.longueur = m.reste = int(std::min<qsizetype>(fin - i, 1 << 30));
            // '_' inside a word (snake_case) neither opens nor closes.
            m.ouvre = c == u'*' ? gauche : gauche && (!droite || ponctAvant);
            m.ferme = c == u'*' ? droite : droite && (!gauche || ponctApres);
            m.precedent = m_dernierDelim;
            const qsizetype q = m_morceaux.size();
            if (m_dernierDelim >= 0)
                m_morceaux[m_dernierDelim].suivant = q;
            m_dernierDelim = q;
            m_morceaux.append(m);
            i = fin - 1;
        }

        // A code span at the run of backticks at `i`: its text as it stands, up to a run of as
        // many; a run with no partner stays as typed.
        void code(qsizetype &i)
        {
            qsizetype n = i;
            while (n < m_texte.size() && m_texte[n] == u'`')
                ++n;
            const qsizetype longueur = n - i;
            qsizetype fermeture = -1;
            // A length with no closing run after some point has none after any later point.
            if (!m_sansFermeture.contains(longueur)) {
                for (qsizetype j = n; j < m_texte.size();) {
                    if (m_texte[j] != u'`') {
                        ++j;
                        continue;
                    }
                    qsizetype k = j;
                    while (k < m_texte.size() && m_texte[k] == u'`')
                        ++k;
                    if (k - j == longueur) {
                        fermeture = j;
                        break;
                    }
                    j = k;
                }
                if (fermeture < 0)
                    m_sansFermeture.insert(longueur);
            }
            if (fermeture < 0) {
                texte(m_texte.mid(i, longueur));
                i = n - 1;
                return;
            }
            QString contenu = m_texte.mid(n, fermeture - n);
            if (contenu.size() >= 2 && contenu.startsWith(u' ') && contenu.endsWith(u' ')
                && !contenu.trimmed().isEmpty())
                contenu = contenu.mid(1, contenu.size() - 2);
            texte(contenu);
            i = fermeture + longueur - 1;
        }

        // At ']': the innermost bracket open, with "(destination)" after it, becomes a link
        // or an image showing its text.
        void crochetFerme(qsizetype &i)
        {
            if (m_crochets.isEmpty()) {
                texte(u']');
                return;
            }
            const Crochet ouvert = m_crochets.last();
            qsizetype fin = -1;
            QString adresse;
            if (ouvert.actif && i + 1 < m_texte.size() && m_texte[i + 1] == u'(')
                adresse = destination(m_texte, i + 2, fin, m_budget);
            m_crochets.removeLast();
            m_inactifs = std::min(m_inactifs, m_crochets.size());
            if (fin < 0) {
                texte(u']');
                return;
            }
            emphases(ouvert.dernierDelim);
            m_morceaux[ouvert.morceau].texte.clear();
            if (ouvert.image) {
                // An image shows its text and links nowhere, nor do the links inside it.
                m_adresses.erase(m_adresses.upperBound(ouvert.morceau), m_adresses.end());
            } else {
                m_adresses.insert(ouvert.morceau, adresse);
                // No link holds another: the brackets still open around it are text. Those
                // below the mark were made so by an earlier link.
                for (qsizetype k = m_inactifs; k < m_crochets.size(); ++k)
                    if (!m_crochets[k].image)
                        m_crochets[k].actif = false;
                m_inactifs = m_crochets.size();
            }
            i = fin - 1;
        }

        void lireMorceaux()
        {
            const qsizetype n = m_texte.size();
            for (qsizetype i = 0; i < n; ++i) {
                const QChar c = m_texte[i];
                if (c == u'\\' && i + 1 < n && ponctuationAscii(m_texte[i + 1])) {
                    texte(m_texte[++i]);
                } else if (c == u'&') {
                    qsizetype longueur = 0;
                    const QString r = MarkupText::reference(m_texte, i, longueur);
                    if (longueur > 0) {
                        texte(r);
                        i += longueur - 1;
                    } else {
                        texte(c);
                    }
                } else if (c == u'`') {
                    code(i);
                } else if (c == u'*' || c == u'_') {
                    delimiteurs(i);
                } else if (c == u'[' || (c == u'!' && i + 1 < n && m_texte[i + 1] == u'[')) {
                    const bool image = c == u'!';
                    m_morceaux.append(Morceau {});
                    m_morceaux.last().texte = image ? QStringLiteral("![") : QStringLiteral("[");
                    m_crochets.append({ m_morceaux.size() - 1, m_dernierDelim, image });
                    // The next piece of text starts a piece of its own.
                    m_morceaux.append(Morceau {});
                    if (image)
                        ++i;
                } else if (c == u']') {
                    crochetFerme(i);
                } else if (c == u'<') {
                    QString adresse;
                    qsizetype fin = finAdresse(m_texte, i, adresse);
                    if (fin > 0) {
                        // An address shows as it stands, escapes included.
                        texte(adresse.startsWith(QLatin1String("mailto:")) ? adresse.mid(7)
                                                                           : adresse);
                        m_adresses.insert(m_morceaux.size() - 1, adresse);
                        m_morceaux.append(Morceau {});
                        i = fin - 1;
                    } else if ((fin = finHtml(m_texte, i, m_budget)) > 0) {
                        // Inline HTML shows nothing of its tags.
                        i = fin - 1;
                    } else {
                        texte(c);
                    }
                } else {
                    texte(c);
                }
            }
        }

        const QString &m_texte;
        Budget m_budget;
        QVector<Morceau> m_morceaux;
        QVector<Crochet> m_crochets;
        // The brackets below this index are all text, but for images.
        qsizetype m_inactifs = 0;
        qsizetype m_dernierDelim = -1;
        QSet<qsizetype> m_sansFermeture;
        // The addresses of links and autolinks, by the piece where each starts: the first one
        // is the node's URL.
        QMap<qsizetype, QString> m_adresses;
    };

    void enLigne(const QString &texte, QString &legende, QString &url)
    {
        LectureEnLigne(texte).lire(legende, url);
        // A reference may stand for a line end, which a caption cannot hold; tags left out may
        // leave blanks doubled.
        legende = TreeBuilder::onOneLine(legende);
        url = TreeBuilder::onOneLine(url);
    }

}

QString escape(const QString &texte)
{
    return echapper(texte);
}

QString link(const QString &legende, const QString &url)
{
    return lien(legende, url);
}

void split(const QString &texte, QString &legende, QString &url)
{
    enLigne(texte, legende, url);
}

}
