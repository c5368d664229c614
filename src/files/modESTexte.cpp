// Text outline export and import, with explicit stacks so that no depth overflows the call stack.
#include "files/modESTexte.h"

#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "files/modES.h"

namespace modES {

namespace {

    const QString TitreImport = QStringLiteral("Erreur à l'importation...");
    const QString TitreExport = QStringLiteral("Erreur à l'exportation...");

    // Below the root, an empty line would end a level and a caption's leading tab would read as
    // one more level: such a caption is written after one space, which the import drops with
    // the other leading spaces. Every other caption is written as it is.
    bool besoinEspace(const QString &legende)
    {
        return legende.isEmpty() || legende.startsWith(QLatin1Char('\t'));
    }

    // Characters of the outline, line ends included, counted without building it; the count stops
    // once it passes `limite`.
    qint64 longueurTexte(const NoeudList &noeuds, qint64 limite)
    {
        qint64 total = 0;
        QVector<bool> compte(noeuds.size(), false);
        QVector<std::pair<qint32, qint64>> pile { { 0, 0 } };
        while (!pile.isEmpty() && total <= limite) {
            const auto [i, tabs] = pile.takeLast();
            if (i < 0 || i >= noeuds.size() || compte[i])
                continue;
            compte[i] = true;
            const Noeud &n = noeuds[i];
            total += tabs + n.Legende.size() + 2 + (i > 0 && besoinEspace(n.Legende) ? 1 : 0);
            const int nb = std::min<int>(n.NbFils, int(n.Fils.size()));
            for (int k = nb - 1; k >= 0; --k)
                pile.append({ n.Fils[k], tabs + (i == 0 ? 0 : 1) });
        }
        return total;
    }

}

void ExporterNoeud(const NoeudList &noeuds, qint32 i, qint32 n, QStringList &lignes)
{
    // Children are pushed last first so that they come off the stack in child-list order. A
    // damaged child list (an index out of range, or a node listed twice) writes each node once.
    QVector<bool> ecrit(noeuds.size(), false);
    QVector<std::pair<qint32, qint32>> pile { { i, n } };
    while (!pile.isEmpty()) {
        const auto [noeud, tabs] = pile.takeLast();
        if (noeud < 0 || noeud >= noeuds.size() || ecrit[noeud])
            continue;
        ecrit[noeud] = true;
        const Noeud &nd = noeuds[noeud];
        lignes << QString(std::max(tabs, 0), QLatin1Char('\t'))
                + (tabs >= 0 && besoinEspace(nd.Legende) ? QLatin1Char(' ') + nd.Legende
                                                         : nd.Legende);
        const int nb = std::min<int>(nd.NbFils, int(nd.Fils.size()));
        for (int k = nb - 1; k >= 0; --k)
            pile.append({ nd.Fils[k], tabs + 1 });
    }
}

QStringList ExporterLignes(const NoeudList &noeuds)
{
    QStringList lignes;
    if (!noeuds.isEmpty())
        ExporterNoeud(noeuds, 0, -1, lignes);
    return lignes;
}

QByteArray ExporterTexte(const NoeudList &noeuds)
{
    const QStringList lignes = ExporterLignes(noeuds);
    TextCodec::EncodingChooser choix;
    for (const QString &ligne : lignes)
        choix.add(ligne);
    TextCodec::Encoding encodage = choix.encoding();
    // "þÿ" or "ÿþ" first would be, in Windows-1252, the bytes of a UTF-16 mark: the file is
    // then written in UTF-8, which the reader tells apart.
    if (encodage == TextCodec::Encoding::Windows1252 && !lignes.isEmpty()
        && (lignes[0].startsWith(QStringLiteral("\u00FE\u00FF"))
            || lignes[0].startsWith(QStringLiteral("\u00FF\u00FE"))))
        encodage = TextCodec::Encoding::Utf8;
    QByteArray octets;
    // A caption that begins with U+FEFF keeps it: the reader skips a leading mark.
    if (!lignes.isEmpty() && lignes[0].startsWith(QChar(0xFEFF))
        && encodage == TextCodec::Encoding::Utf8)
        octets.append("\xef\xbb\xbf");
    for (const QString &ligne : lignes) {
        octets.append(TextCodec::encode(ligne, encodage));
        octets.append("\r\n");
    }
    return octets;
}

std::optional<Message> ExporterTexte(const NoeudList &noeuds, const QString &path)
{
    const Message tropGrand {
        QStringLiteral("Erreur : le texte exporté dépasserait 256 Mo et ne pourrait pas être "
                       "importé à nouveau. Le fichier n'a pas été écrit."),
        TitreExport, MsgIcon::Error
    };
    // A very deep map is mostly tabs: refuse it before building anything.
    if (longueurTexte(noeuds, TextFile::MaxFileSize) > TextFile::MaxFileSize)
        return tropGrand;
    const QByteArray octets = ExporterTexte(noeuds);
    if (octets.size() > TextFile::MaxFileSize)
        return tropGrand;
    const QString echec = TextFile::writeFileAtomically(path, octets);
    if (!echec.isEmpty())
        return Message { echec, TitreExport, MsgIcon::Error };
    return std::nullopt;
}

qint32 NiveauTabulations(const QString &ligne)
{
    qint32 n = 0;
    while (n < ligne.size() && ligne[n] == QLatin1Char('\t'))
        ++n;
    return n;
}

std::optional<Message> ImporterFils(NoeudList &noeuds, TextCodec::LineReader &lecteur,
    std::optional<QString> &ligneCourante, qint32 p, qint32 lp, QVector<Message> &messages,
    QVector<qint64> *lignes)
{
    // One entry per reader still reading, innermost last: its node and that node's level.
    QVector<std::pair<qint32, qint32>> lecteurs { { p, lp } };
    for (;;) {
        if (!ligneCourante) {
            if (lecteur.atEnd())
                return std::nullopt;
            ligneCourante = lecteur.readLine();
        }
        const QString &ligne = *ligneCourante;
        const qint32 niveau = NiveauTabulations(ligne);
        const auto [parent, niveauParent] = lecteurs.last();
        if (niveau <= niveauParent) {
            // The line belongs further up and this reader ends. A blank line is used up by
            // the reader it ends, so the next reader up goes on with the line after it.
            if (ligne.isEmpty())
                ligneCourante.reset();
            lecteurs.removeLast();
            if (lecteurs.isEmpty())
                return std::nullopt;
            continue;
        }
        if (niveau > niveauParent + 1) {
            messages << messageNiveau();
            if (lignes)
                lignes->append(lecteur.lineNumber());
        }
        if (noeuds[parent].NbFils >= MaxFils)
            return Message {
                QStringLiteral(
                    "Erreur : la ligne %1 donnerait un 256e fils au noeud « %2 » ; un noeud "
                    "a au plus 255 fils. Le fichier n'a pas été importé.")
                    .arg(lecteur.lineNumber())
                    .arg(noeuds[parent].Legende),
                TitreImport, MsgIcon::Error
            };
        Noeud n;
        n.Legende = ExtraireLegende(ligne.mid(niveau));
        n.URL = ExtraireURL(ligne);
        const qint32 q = qint32(noeuds.size());
        noeuds.append(std::move(n));
        Noeud &pere = noeuds[parent];
        pere.Fils.resize(pere.NbFils);
        pere.Fils.append(q);
        ++pere.NbFils;
        ligneCourante.reset();
        lecteurs.append({ q, niveau });
    }
}

ResultatImport ImporterTexte(const QByteArray &contenu)
{
    ResultatImport r;
    TextCodec::LineReader lecteur(contenu);
    if (lecteur.holdsNul()) {
        r.erreur = messageNul(TitreImport);
        return r;
    }
    if (lecteur.atEnd()) {
        r.erreur
            = Message { QStringLiteral("Erreur : le fichier spécifié ne contient aucune ligne !"),
                  TitreImport, MsgIcon::Error };
        return r;
    }
    NoeudList noeuds(1);
    const QString racine = lecteur.readLine();
    noeuds[0].Legende = ExtraireLegende(racine);
    noeuds[0].URL = ExtraireURL(racine);
    std::optional<QString> ligneCourante;
    while (ligneCourante || !lecteur.atEnd()) {
        if (auto echec
            = ImporterFils(noeuds, lecteur, ligneCourante, 0, -1, r.messages, &r.lignesMessages)) {
            // The import is abandoned as a whole: the level messages of a tree that will not
            // be shown go with it.
            r.messages.clear();
            r.lignesMessages.clear();
            r.erreur = std::move(echec);
            return r;
        }
    }
    r.noeuds = std::move(noeuds);
    return r;
}

ResultatImport ImporterTexte(const QString &path)
{
    const TextFile::FileContent contenu = TextFile::readFileChecked(path);
    if (!contenu.ok()) {
        ResultatImport r;
        r.erreur = Message { contenu.error, TitreImport, MsgIcon::Error };
        return r;
    }
    return ImporterTexte(contenu.bytes);
}

}
