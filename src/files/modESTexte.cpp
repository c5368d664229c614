// Text outline export and import, without recursion so that no depth overflows the call stack.
#include "files/modESTexte.h"

#include "files/ReadLimits.h"
#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "files/modES.h"
#include "model/TreeWalk.h"

namespace modES {

namespace {

    const QString ImportTitle = QStringLiteral("Erreur à l'importation...");
    const QString ExportTitle = QStringLiteral("Erreur à l'exportation...");

    // Below the root, an empty line would end a level and a caption's leading tab would read as
    // one more level: such a caption is written after one space, which the import drops with
    // the other leading spaces. Every other caption is written as it is.
    bool besoinEspace(const QString &legende)
    {
        return legende.isEmpty() || legende.startsWith(QLatin1Char('\t'));
    }

    // Characters of the outline, line ends included, counted without building it.
    qint64 outlineLength(const NoeudList &noeuds)
    {
        qint64 total = 0;
        walkTree(noeuds, 0, 0, [&](const TreeStep &step) {
            const QString &legende = noeuds[step.node].Legende;
            total += std::max<qint64>(step.level - 1, 0) + legende.size() + 2
                + (step.level > 0 && besoinEspace(legende) ? 1 : 0);
        });
        return total;
    }

}

void ExporterNoeud(const NoeudList &noeuds, qint32 i, qint32 n, QStringList &lignes)
{
    walkTree(noeuds, i, n, [&](const TreeStep &step) {
        const QString legende = captionForFile(noeuds[step.node].Legende);
        lignes << QString(std::max(step.level, 0), QLatin1Char('\t'))
                + (step.level >= 0 && besoinEspace(legende) ? QLatin1Char(' ') + legende : legende);
    });
}

QStringList outlineLines(const NoeudList &noeuds)
{
    QStringList lignes;
    if (!noeuds.isEmpty())
        ExporterNoeud(noeuds, 0, -1, lignes);
    return lignes;
}

QByteArray ExporterTexte(const NoeudList &noeuds)
{
    const QStringList lignes = outlineLines(noeuds);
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
        ExportTitle, MsgIcon::Error
    };
    // A very deep map is mostly tabs: refuse it before building anything.
    if (outlineLength(noeuds) > TextFile::MaxFileSize)
        return tropGrand;
    const QByteArray octets = ExporterTexte(noeuds);
    if (octets.size() > TextFile::MaxFileSize)
        return tropGrand;
    const QString echec = TextFile::saveFile(path, octets);
    if (!echec.isEmpty())
        return Message { echec, ExportTitle, MsgIcon::Error };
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
            messages << levelJumpWarning();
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
                ImportTitle, MsgIcon::Error
            };
        Noeud n;
        n.Legende = captionFromFile(ExtraireLegende(ligne.mid(niveau)));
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

// The reader itself; ImporterTexte holds it to the limits of every reader.
ReadResult importerSansLimites(const QByteArray &contenu);

ReadResult ImporterTexte(const QByteArray &contenu)
{
    return ReadLimits::within(contenu, ReadLimits::Shape::Lines, ImportTitle,
        [&] { return importerSansLimites(contenu); });
}

ReadResult importerSansLimites(const QByteArray &contenu)
{
    ReadResult r;
    TextCodec::LineReader lecteur(contenu);
    if (lecteur.holdsNul()) {
        r.error = nulError(ImportTitle);
        return r;
    }
    if (lecteur.atEnd()) {
        r.error
            = Message { QStringLiteral("Erreur : le fichier spécifié ne contient aucune ligne !"),
                  ImportTitle, MsgIcon::Error };
        return r;
    }
    NoeudList noeuds(1);
    const QString racine = lecteur.readLine();
    noeuds[0].Legende = captionFromFile(ExtraireLegende(racine));
    noeuds[0].URL = ExtraireURL(racine);
    std::optional<QString> ligneCourante;
    while (ligneCourante || !lecteur.atEnd()) {
        if (auto echec
            = ImporterFils(noeuds, lecteur, ligneCourante, 0, -1, r.warnings, &r.warningLines)) {
            // The import is abandoned as a whole: the level messages of a tree that will not
            // be shown go with it.
            r.warnings.clear();
            r.warningLines.clear();
            r.error = std::move(echec);
            return r;
        }
    }
    r.nodes = std::move(noeuds);
    return r;
}

ReadResult ImporterTexte(const QString &path)
{
    const TextFile::FileContent contenu = TextFile::readFileChecked(path);
    if (!contenu.ok()) {
        ReadResult r;
        r.error = Message { contenu.error, ImportTitle, MsgIcon::Error };
        return r;
    }
    return ImporterTexte(contenu.bytes);
}

}
