// The Markdown writer and its line-by-line reader.
#include "files/MarkdownFile.h"

#include "files/MarkdownInline.h"
#include "files/TextCodec.h"
#include "files/TreeBuilder.h"

namespace MarkdownFile {

namespace {

    // What the writer puts after the marker of an empty item, and the reader takes back.
    constexpr const char *ItemVide = "&#32;";

    // The columns of leading white space (a tab reaches the next multiple of 4) and where the
    // text begins.
    int indentation(const QString &ligne, qsizetype &debut)
    {
        int colonnes = 0;
        debut = 0;
        while (debut < ligne.size() && (ligne[debut] == u' ' || ligne[debut] == u'\t')) {
            colonnes = ligne[debut] == u'\t' ? (colonnes / 4 + 1) * 4 : colonnes + 1;
            ++debut;
        }
        return colonnes;
    }

    // Blanks are spaces and tabs only, as Markdown has them: other white space is text.
    QString rogner(const QString &texte)
    {
        qsizetype debut = 0;
        qsizetype fin = texte.size();
        while (debut < fin && (texte[debut] == u' ' || texte[debut] == u'\t'))
            ++debut;
        while (fin > debut && (texte[fin - 1] == u' ' || texte[fin - 1] == u'\t'))
            --fin;
        return texte.mid(debut, fin - debut);
    }

    bool blanche(const QString &ligne)
    {
        for (const QChar c : ligne)
            if (c != u' ' && c != u'\t')
                return false;
        return true;
    }

    // "***", "- - -", "___": a rule, not a list.
    bool regle(const QString &texte)
    {
        QChar signe;
        int n = 0;
        for (const QChar c : texte) {
            if (c == u' ' || c == u'\t')
                continue;
            if (c != u'-' && c != u'*' && c != u'_')
                return false;
            if (n > 0 && c != signe)
                return false;
            signe = c;
            ++n;
        }
        return n >= 3;
    }

    // A line that underlines a heading: "===" (level 1) or "---" (level 2); 0 when it is not.
    int soulignement(const QString &texte)
    {
        const QString t = rogner(texte);
        if (t.isEmpty())
            return 0;
        for (const QChar c : t)
            if (c != t[0])
                return 0;
        return t[0] == u'=' ? 1 : t[0] == u'-' ? 2 : 0;
    }

    // An opening or closing code fence: its character and length, or a length of 0.
    int cloture(const QString &texte, QChar &signe)
    {
        if (texte.isEmpty() || (texte[0] != u'`' && texte[0] != u'~'))
            return 0;
        signe = texte[0];
        int n = 0;
        while (n < texte.size() && texte[n] == signe)
            ++n;
        return n >= 3 ? n : 0;
    }

    // A list marker at the start of `texte`: its length (the marker and the blanks after it,
    // up to the content), or 0.
    int marqueur(const QString &texte, int &largeur)
    {
        qsizetype n = 0;
        if (!texte.isEmpty() && (texte[0] == u'-' || texte[0] == u'*' || texte[0] == u'+')) {
            n = 1;
        } else {
            while (n < texte.size() && n < 9 && texte[n].isDigit() && texte[n].unicode() < 0x80)
                ++n;
            if (n == 0 || n >= texte.size() || (texte[n] != u'.' && texte[n] != u')'))
                return 0;
            ++n;
        }
        if (n < texte.size() && texte[n] != u' ' && texte[n] != u'\t')
            return 0;
        // The content starts after one to four blanks; more belong to the content.
        qsizetype blancs = 0;
        while (n + blancs < texte.size() && texte[n + blancs] == u' ' && blancs < 5)
            ++blancs;
        if (blancs == 0 || blancs == 5 || n + blancs >= texte.size())
            blancs = 1;
        largeur = int(n + blancs);
        return int(std::min<qsizetype>(n + blancs, texte.size()));
    }

    // A heading "# Titre #": its level, and its text in `titre`; 0 when it is not one.
    int titre(const QString &texte, QString &titre)
    {
        int n = 0;
        while (n < texte.size() && texte[n] == u'#')
            ++n;
        if (n == 0 || n > 6 || (n < texte.size() && texte[n] != u' ' && texte[n] != u'\t'))
            return 0;
        QString reste = rogner(texte.mid(n));
        // A closing run of '#' after a blank goes, unless escaped.
        qsizetype fin = reste.size();
        while (fin > 0 && reste[fin - 1] == u'#')
            --fin;
        if (fin == 0)
            reste.clear();
        else if (fin < reste.size() && (reste[fin - 1] == u' ' || reste[fin - 1] == u'\t'))
            reste = rogner(reste.left(fin));
        titre = reste;
        return n;
    }

    Message avertissement(qint64 lignes)
    {
        return Message { QStringLiteral(
                             "Ramifex ne lit que les titres et les listes d'un texte Markdown ; %1 "
                             "(paragraphes, code, citations, tableaux...) %2.")
                             .arg(lignes > 1 ? QStringLiteral("%1 autres lignes").arg(lignes)
                                             : QStringLiteral("une autre ligne"),
                                 lignes > 1 ? QStringLiteral("ont été ignorées")
                                            : QStringLiteral("a été ignorée")),
            QStringLiteral("Importation d'un texte Markdown"), MsgIcon::Information };
    }

    // A node's caption and URL as Markdown. A caption of one space would be written as the very
    // reference that marks an empty item or heading: it takes the hexadecimal one, which reads back
    // the same.
    QString linkText(const Noeud &n)
    {
        const QString texte = MarkdownInline::link(n.Legende, n.URL);
        return texte == QLatin1String(ItemVide) ? QStringLiteral("&#x20;") : texte;
    }

}

modES::WriteResult write(const NoeudList &noeuds)
{
    modES::WriteResult resultat;
    if (noeuds.isEmpty())
        return resultat;
    const Noeud &racine = noeuds[0];
    QString texte = QStringLiteral("#");
    if (!racine.Legende.isEmpty() || !racine.URL.isEmpty())
        texte += u' ' + linkText(racine);
    texte += u'\n';
    const int nbRacine = std::min<int>(racine.NbFils, int(racine.Fils.size()));
    if (nbRacine > 0)
        texte += u'\n';
    QVector<bool> ecrit(noeuds.size(), false);
    ecrit[0] = true;
    QVector<std::pair<qint32, int>> pile;
    for (int k = nbRacine - 1; k >= 0; --k)
        pile.append({ racine.Fils[k], 0 });
    qint64 octets = 0;
    while (!pile.isEmpty()) {
        const auto [i, niveau] = pile.takeLast();
        if (i < 0 || i >= noeuds.size() || ecrit[i])
            continue;
        ecrit[i] = true;
        const Noeud &n = noeuds[i];
        // An empty item is a space written as a reference: a bare "-" under an item would
        // underline it as a heading, and the empty node would be lost.
        const QString corps
            = n.Legende.isEmpty() && n.URL.isEmpty() ? QLatin1String(ItemVide) : linkText(n);
        const QString ligne
            = QString(2 * qsizetype(niveau), u' ') + QStringLiteral("- ") + corps + u'\n';
        octets += ligne.size();
        if (auto echec = TreeBuilder::tooLargeToReadBack(octets)) {
            resultat.error = echec;
            return resultat;
        }
        texte += ligne;
        const int nb = std::min<int>(n.NbFils, int(n.Fils.size()));
        for (int k = nb - 1; k >= 0; --k)
            pile.append({ n.Fils[k], niveau + 1 });
    }
    resultat.bytes = texte.toUtf8();
    if (auto echec = TreeBuilder::tooLargeToReadBack(resultat.bytes.size())) {
        resultat.bytes.clear();
        resultat.error = echec;
    }
    return resultat;
}

ReadResult read(const QByteArray &octets, const QString &racineParDefaut)
{
    ReadResult resultat;

    // Read as the outline import reads its text: UTF-8, Windows-1252 or UTF-16 behind its mark,
    // and no NUL character, which no text holds.
    TextCodec::LineReader lecteur(octets);
    if (lecteur.holdsNul())
        return ReadResult::failure(TreeBuilder::refusal(QStringLiteral(
            "Erreur : le fichier contient des caractères nuls ; ce n'est pas un "
            "texte Markdown que Ramifex sait lire. Le fichier n'a pas été importé.")));
    QStringList lignes;
    while (!lecteur.atEnd())
        lignes << lecteur.readLine();
    TreeBuilder::Tree arbre;
    // Headings nest by level under a root named after the file; a file whose one top heading
    // holds everything makes that heading the root, once read.
    arbre.racine().Legende = racineParDefaut;
    bool racineDonnee = false; // whether a heading or an item was read
    qint32 titresSousRacine = 0; // headings among the root's children
    qint64 ligneTropProfonde = 0; // the first line one level deeper than a root of its own allows
    // Open headings and open list items, innermost last.
    struct Titre {
        int niveau;
        qint32 noeud;
    };
    struct Item {
        int colonne; // where its marker stands
        int contenu; // where its content starts: a deeper item stands at least there
        qint32 noeud;
    };
    QVector<Titre> titres;
    QVector<Item> items;
    qint32 dernier = -1; // the item whose lines may go on, or -1
    qint64 ignorees = 0;
    qint64 paragraphe = -1; // the line number of a text line just left out, for an underline
    QString texteParagraphe;
    qint64 lignesParagraphe = 0;
    bool paragrapheHorsItem = false;
    qint64 citation = -1; // the line number of the last line of a quotation
    QChar signeCode;
    int longueurCode = 0; // inside a fenced code block while not 0
    int baseCode = 0; // the content column of the item holding the code, 0 outside items

    auto profondeur = [&] { return int(titres.size() + items.size()); };
    auto ajouter = [&](qint32 parent, const QString &texte, qint64 numero,
                       qint32 &q) -> std::optional<Message> {
        // One level more than the limit is allowed while the top heading may become the root.
        if (profondeur() >= TreeBuilder::MaxDepth + 1)
            return TreeBuilder::tooDeep(numero);
        if (profondeur() == TreeBuilder::MaxDepth && ligneTropProfonde == 0)
            ligneTropProfonde = numero;
        if (auto echec = arbre.append(parent, numero, q))
            return echec;
        Noeud &n = arbre.noeuds()[q];
        if (texte != QLatin1String(ItemVide))
            MarkdownInline::split(texte, n.Legende, n.URL);
        return std::nullopt;
    };

    auto titrer = [&](int niveau, const QString &texte, qint64 numero) -> std::optional<Message> {
        items.clear();
        dernier = -1;
        racineDonnee = true;
        while (!titres.isEmpty() && titres.last().niveau >= niveau)
            titres.removeLast();
        // A heading with no heading of a lower level above it is one of the root's children.
        const qint32 parent = titres.isEmpty() ? 0 : titres.last().noeud;
        if (parent == 0)
            ++titresSousRacine;
        qint32 q = -1;
        if (auto echec = ajouter(parent, texte, numero, q))
            return echec;
        titres.append({ niveau, q });
        return std::nullopt;
    };

    // A front matter block ("---" first, up to "---" or "...") is the file's settings, not its
    // text.
    qint64 premiere = 0;
    if (!lignes.isEmpty() && rogner(lignes[0]) == QLatin1String("---")) {
        for (qint64 k = 1; k < lignes.size(); ++k) {
            const QString fin = rogner(lignes[k]);
            if (fin == QLatin1String("---") || fin == QLatin1String("...")) {
                premiere = k + 1;
                break;
            }
        }
    }
    for (qint64 k = premiere; k < lignes.size(); ++k) {
        const QString &ligne = lignes[k];
        const qint64 numero = k + 1;
        qsizetype debut = 0;
        const int colonne = indentation(ligne, debut);
        const QString texte = ligne.mid(debut);

        // Code in an item ends with the item: at a line that stands outside it.
        if (longueurCode > 0 && colonne < baseCode && !blanche(ligne))
            longueurCode = 0;
        if (longueurCode > 0) {
            QChar signe;
            if (colonne < baseCode + 4 && cloture(texte, signe) >= longueurCode
                && signe == signeCode && blanche(texte.mid(cloture(texte, signe))))
                longueurCode = 0;
            ++ignorees;
            continue;
        }
        if (blanche(ligne)) {
            dernier = -1;
            paragraphe = -1;
            continue;
        }
        // Right under a line of text: an indented line goes on with it.
        const bool suiteParagraphe = paragraphe == numero - 1;
        // Underlined text lines are a heading.
        if (suiteParagraphe && colonne < 4 && soulignement(texte) > 0) {
            ignorees -= lignesParagraphe;
            paragraphe = -1;
            if (auto echec = titrer(soulignement(texte), texteParagraphe, numero - 1))
                return ReadResult::failure(*echec);
            continue;
        }
        paragraphe = -1;
        // The item the line stands in: the innermost whose content starts at or before it.
        int conteneur = 0;
        for (qsizetype k = items.size() - 1; k >= 0; --k)
            if (colonne >= items[k].contenu) {
                conteneur = items[k].contenu;
                break;
            }
        auto sortir = [&] {
            while (!items.isEmpty() && colonne < items.last().contenu)
                items.removeLast();
        };
        // A fence opens code as far in as the content of the item it stands in.
        QChar signeFence;
        if (colonne < conteneur + 4 && cloture(texte, signeFence) > 0) {
            sortir();
            signeCode = signeFence;
            longueurCode = cloture(texte, signeFence);
            baseCode = conteneur;
            dernier = -1;
            ++ignorees;
            continue;
        }
        if (colonne < 4) {
            QString titreTexte;
            if (const int niveau = titre(texte, titreTexte)) {
                if (auto echec = titrer(niveau, titreTexte, numero))
                    return ReadResult::failure(*echec);
                continue;
            }
            if (regle(texte)) {
                // A rule ends the items it stands outside.
                sortir();
                dernier = -1;
                continue;
            }
        }
        // Four columns past the content of the item the line stands in (or past the margin):
        // no item, but the text above going on, or else indented code, left out.
        const bool enRetrait = colonne >= conteneur + 4;
        if (enRetrait && dernier < 0 && !suiteParagraphe) {
            sortir();
            ++ignorees;
            continue;
        }
        // A quotation is left out, with the lines of text that go on with it, and is no part
        // of the item above it.
        if (!enRetrait && texte.startsWith(u'>')) {
            sortir();
            citation = numero;
            dernier = -1;
            ++ignorees;
            continue;
        }
        int largeur = 0;
        int m = enRetrait ? 0 : marqueur(texte, largeur);
        // Under a paragraph outside any item, only a list starting at 1 (or unnumbered), with
        // text, begins: other lines go on with the paragraph.
        if (m > 0 && suiteParagraphe && paragrapheHorsItem) {
            qsizetype chiffres = 0;
            while (texte[chiffres].isDigit() && texte[chiffres].unicode() < 0x80)
                ++chiffres;
            if ((chiffres > 0 && QStringView(texte).left(chiffres).toInt() != 1)
                || rogner(texte.mid(m)).isEmpty())
                m = 0;
        }
        if (m > 0) {
            while (!items.isEmpty() && colonne < items.last().contenu)
                items.removeLast();
            racineDonnee = true;
            const qint32 parent = !items.isEmpty() ? items.last().noeud
                : !titres.isEmpty()                ? titres.last().noeud
                                                   : 0;
            qint32 q = -1;
            if (auto echec = ajouter(parent, rogner(texte.mid(m)), numero, q))
                return ReadResult::failure(*echec);
            items.append({ colonne, colonne + largeur, q });
            dernier = q;
            continue;
        }
        if (dernier >= 0) {
            // A line that goes on with the item above it.
            Noeud &n = arbre.noeuds()[dernier];
            QString suite;
            QString url;
            MarkdownInline::split(rogner(texte), suite, url);
            // Appended in place: an item going on over many lines is joined once, in time
            // linear in its length.
            if (!n.Legende.isEmpty())
                n.Legende += u' ';
            n.Legende += suite;
            if (n.URL.isEmpty())
                n.URL = url;
            continue;
        }
        if (citation == numero - 1) {
            citation = numero;
            ++ignorees;
            continue;
        }
        // A line of text that does not go on with an item or a paragraph ends the items it
        // stands outside; the lines of one paragraph go together, for an underline below them.
        if (!suiteParagraphe)
            sortir();
        paragrapheHorsItem = items.isEmpty();
        ++ignorees;
        paragraphe = numero;
        if (suiteParagraphe) {
            texteParagraphe += u' ' + rogner(texte);
            ++lignesParagraphe;
        } else {
            texteParagraphe = rogner(texte);
            lignesParagraphe = 1;
        }
    }

    if (!racineDonnee && ignorees == 0)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient ni titre ni liste : il n'y a rien à "
                           "importer. Le fichier n'a pas été importé.")));
    if (!racineDonnee)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient ni titre ni liste que Ramifex puisse "
                           "lire. Le fichier n'a pas été importé.")));
    NoeudList &noeuds = arbre.noeuds();
    // One top heading holding everything: it is the root. Every index moves up by one.
    if (noeuds[0].NbFils == 1 && titresSousRacine == 1) {
        noeuds.removeFirst();
        for (Noeud &n : noeuds)
            for (qint32 &f : n.Fils)
                --f;
    } else if (ligneTropProfonde > 0) {
        return ReadResult::failure(TreeBuilder::tooDeep(ligneTropProfonde));
    }
    resultat.nodes = std::move(noeuds);
    if (ignorees > 0)
        resultat.warnings << avertissement(ignorees);
    return resultat;
}

}
