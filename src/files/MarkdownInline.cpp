// Markdown's inline text: escaping a caption, writing a link, and reading back the caption and
// the first link of a heading's or a list item's text.
#include "files/MarkdownInline.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"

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

    // The end of a bracketed text starting at `debut` (on '['), or -1.
    qsizetype finCrochets(const QString &texte, qsizetype debut, Budget &budget)
    {
        int niveau = 0;
        for (qsizetype i = debut; i < texte.size(); ++i) {
            if (budget.epuise())
                return -1;
            const QChar c = texte[i];
            if (c == u'\\') {
                ++i;
            } else if (c == u'[') {
                ++niveau;
            } else if (c == u']') {
                if (--niveau == 0)
                    return i;
            }
        }
        return -1;
    }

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
            int parentheses = 0;
            for (; i < texte.size(); ++i) {
                if (budget.epuise())
                    return {};
                const QChar c = texte[i];
                if (c == u'\\' && i + 1 < texte.size() && ponctuationAscii(texte[i + 1])) {
                    url += c;
                    url += texte[++i];
                    continue;
                }
                if (c == u' ' || c == u'\t')
                    break;
                if (c == u'(')
                    ++parentheses;
                if (c == u')' && parentheses-- == 0)
                    break;
                url += c;
            }
        }
        // A title ("...", '...' or (...)) may follow; it is not kept.
        while (i < texte.size() && texte[i] == u' ')
            ++i;
        if (i < texte.size() && (texte[i] == u'"' || texte[i] == u'\'' || texte[i] == u'(')) {
            const QChar ferme = texte[i] == u'(' ? u')' : texte[i];
            for (++i; i < texte.size() && texte[i] != ferme; ++i) {
                if (budget.epuise())
                    return {};
                if (texte[i] == u'\\')
                    ++i;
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

    bool blanc(QChar c)
    {
        return c == u' ' || c == u'\t' || c.isSpace();
    }

    // Runs of '*' and '_' that open or close emphasis go, as a renderer shows the text; a run
    // with no partner stays, as does '_' inside a word (snake_case). Escapes are kept for
    // `litteral`. One pass with a stack of open runs: linear.
    QString sansEmphase(const QString &texte)
    {
        struct Course {
            qsizetype debut;
            qsizetype longueur;
            QChar signe;
        };
        QVector<Course> ouvertes;
        QVector<bool> ote(texte.size(), false);
        for (qsizetype i = 0; i < texte.size(); ++i) {
            const QChar c = texte[i];
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c != u'*' && c != u'_')
                continue;
            qsizetype fin = i;
            while (fin < texte.size() && texte[fin] == c)
                ++fin;
            const QChar avant = i > 0 ? texte[i - 1] : QChar(u' ');
            const QChar apres = fin < texte.size() ? texte[fin] : QChar(u' ');
            const bool ponctAvant = ponctuationAscii(avant) || avant.isPunct();
            const bool ponctApres = ponctuationAscii(apres) || apres.isPunct();
            const bool gauche = !blanc(apres) && (!ponctApres || blanc(avant) || ponctAvant);
            const bool droite = !blanc(avant) && (!ponctAvant || blanc(apres) || ponctApres);
            bool ouvre = gauche;
            bool ferme = droite;
            if (c == u'_') {
                ouvre = gauche && (!droite || ponctAvant);
                ferme = droite && (!gauche || ponctApres);
            }
            bool fermee = false;
            if (ferme) {
                for (qsizetype k = ouvertes.size() - 1; k >= 0; --k) {
                    if (ouvertes[k].signe != c)
                        continue;
                    for (qsizetype j = 0; j < ouvertes[k].longueur; ++j)
                        ote[ouvertes[k].debut + j] = true;
                    for (qsizetype j = i; j < fin; ++j)
                        ote[j] = true;
                    ouvertes.resize(k);
                    fermee = true;
                    break;
                }
            }
            if (!fermee && ouvre)
                ouvertes.append({ i, fin - i, c });
            i = fin - 1;
        }
        QString out;
        out.reserve(texte.size());
        for (qsizetype i = 0; i < texte.size(); ++i)
            if (!ote[i])
                out += texte[i];
        return out;
    }

    // An inline HTML tag starting at `debut` (on '<'): "<b>", "</span>", "<br/>",
    // "<a href='x'>"; its end just past the '>', or -1.
    qsizetype finBalise(const QString &texte, qsizetype debut)
    {
        qsizetype i = debut + 1;
        if (i < texte.size() && texte[i] == u'/')
            ++i;
        if (i >= texte.size() || !texte[i].isLetter() || texte[i].unicode() >= 0x80)
            return -1;
        while (i < texte.size()
            && ((texte[i].isLetterOrNumber() && texte[i].unicode() < 0x80) || texte[i] == u'-'))
            ++i;
        QChar guillemet;
        for (; i < texte.size(); ++i) {
            const QChar c = texte[i];
            if (!guillemet.isNull()) {
                if (c == guillemet)
                    guillemet = QChar();
            } else if (c == u'"' || c == u'\'') {
                guillemet = c;
            } else if (c == u'>') {
                return i + 1;
            } else if (c == u'<') {
                return -1;
            }
        }
        return -1;
    }

    // The caption and the first URL of an item's or a heading's text, as a renderer shows it:
    // emphasis, code spans, inline HTML and images reduced to their text, links to their text
    // with their address as the URL.
    void enLigne(const QString &texte, QString &legende, QString &url)
    {
        QString out;
        Budget budget { 8 * qint64(texte.size()) + 4096 };
        qsizetype morceau = 0; // start of the text not yet decoded
        auto garder = [&](qsizetype jusque) {
            out += litteral(sansEmphase(texte.mid(morceau, jusque - morceau)));
        };
        for (qsizetype i = 0; i < texte.size(); ++i) {
            const QChar c = texte[i];
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'`') {
                // A code span: its text as it stands, up to a run of as many backticks.
                qsizetype n = i;
                while (n < texte.size() && texte[n] == u'`')
                    ++n;
                const qsizetype longueur = n - i;
                qsizetype j = n;
                qsizetype fermeture = -1;
                while (j < texte.size()) {
                    if (budget.epuise())
                        break;
                    if (texte[j] != u'`') {
                        ++j;
                        continue;
                    }
                    qsizetype k = j;
                    while (k < texte.size() && texte[k] == u'`')
                        ++k;
                    if (k - j == longueur) {
                        fermeture = j;
                        break;
                    }
                    j = k;
                }
                if (fermeture < 0) {
                    i = n - 1;
                    continue;
                }
                garder(i);
                QString code = texte.mid(n, fermeture - n);
                if (code.size() >= 2 && code.startsWith(u' ') && code.endsWith(u' ')
                    && !code.trimmed().isEmpty())
                    code = code.mid(1, code.size() - 2);
                out += code;
                morceau = fermeture + longueur;
                i = morceau - 1;
                continue;
            }
            if (c == u'[') {
                const qsizetype ferme = finCrochets(texte, i, budget);
                if (ferme < 0 || ferme + 1 >= texte.size() || texte[ferme + 1] != u'(')
                    continue;
                qsizetype fin = -1;
                const QString adresse = destination(texte, ferme + 2, fin, budget);
                if (fin < 0)
                    continue;
                // An image's "!" goes with it; an image shows its text and links nowhere.
                const bool image = i > morceau && texte[i - 1] == u'!';
                garder(image ? i - 1 : i);
                out += litteral(sansEmphase(texte.mid(i + 1, ferme - i - 1)));
                if (url.isEmpty() && !image)
                    url = adresse;
                morceau = fin;
                i = fin - 1;
            } else if (c == u'<') {
                // An address holds no blank and no '<': the look ahead stops at the first.
                qsizetype ferme = i + 1;
                while (ferme < texte.size() && texte[ferme] != u'>' && texte[ferme] != u'<'
                    && !texte[ferme].isSpace())
                    ++ferme;
                const QString dedans = ferme < texte.size() && texte[ferme] == u'>'
                    ? texte.mid(i + 1, ferme - i - 1)
                    : QString();
                const qsizetype deuxPoints = dedans.indexOf(u':');
                if (!(deuxPoints >= 2 && deuxPoints <= 32 && dedans[0].isLetter())) {
                    // Inline HTML shows nothing of its tags.
                    const qsizetype finTag = finBalise(texte, i);
                    if (finTag > 0) {
                        garder(i);
                        morceau = finTag;
                        i = finTag - 1;
                    }
                    continue;
                }
                garder(i);
                out += dedans;
                if (url.isEmpty())
                    url = dedans;
                morceau = ferme + 1;
                i = ferme;
            }
        }
        garder(texte.size());
        // A reference may stand for a line end, which a caption cannot hold; tags left out may
        // leave blanks doubled.
        legende = TreeBuilder::onOneLine(out);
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
