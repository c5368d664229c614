// Map files: field cutting, numbers, the writer and the reader.
#include "files/modES.h"

#include "files/ReadLimits.h"
#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace modES {

namespace {

    const QString LoadTitle = QStringLiteral("Erreur au chargement...");
    const QString SaveTitle = QStringLiteral("Erreur à l'enregistrement...");

    QString withoutLeadingSpaces(const QString &texte)
    {
        qsizetype i = 0;
        while (i < texte.size() && texte[i] == u' ')
            ++i;
        return texte.mid(i);
    }

    QString withoutTrailingSpaces(const QString &texte)
    {
        qsizetype n = texte.size();
        while (n > 0 && texte[n - 1] == u' ')
            --n;
        return texte.left(n);
    }

    struct Commas {
        qsizetype premiere = -1, deuxieme = -1, troisieme = -1;
    };

    Commas commas(const QString &ligne)
    {
        Commas v;
        v.premiere = ligne.indexOf(u',');
        if (v.premiere >= 0)
            v.deuxieme = ligne.indexOf(u',', v.premiere + 1);
        if (v.deuxieme >= 0)
            v.troisieme = ligne.indexOf(u',', v.deuxieme + 1);
        return v;
    }

    double perMille(qint32 position, qint32 origine, float taille)
    {
        // In 64 bits, so that no pair of positions can overflow the difference.
        const qint64 ecart = qint64(position) - qint64(origine);
        return taille > 0 ? double(ecart) / double(taille) * 1000.0 : 0.0;
    }

    // The fields of a node line, everything after the indentation. A comma would end its
    // field: a caption's is written as "‚" (U+201A, which the reader turns back), a URL's as
    // %2C, which means the same in an address.
    QString fields(const Noeud &noeud, const Noeud &racine, float W, float H)
    {
        QString ligne = captionForFile(noeud.Legende) + u',' + urlForFile(noeud.URL);
        if (noeud.PosForcee) {
            ligne += u',' + writeNumber(perMille(noeud.X, racine.X, W)) + u','
                + writeNumber(perMille(noeud.Y, racine.Y, H));
        }
        return ligne;
    }

    Message loadError(const QString &texte)
    {
        return Message { texte, LoadTitle, MsgIcon::Error };
    }

}

QString captionForFile(QString legende)
{
    return legende.replace(u',', CaptionComma);
}

QString urlForFile(QString url)
{
    return url.replace(QStringLiteral(","), QStringLiteral("%2C"));
}

QString captionFromFile(QString legende)
{
    return legende.replace(CaptionComma, u',');
}

QString ExtraireLegende(const QString &ligne)
{
    const qsizetype virgule = ligne.indexOf(u',');
    return withoutLeadingSpaces(virgule < 0 ? ligne : ligne.left(virgule));
}

QString ExtraireURL(const QString &ligne)
{
    const Commas v = commas(ligne);
    if (v.premiere < 0 || v.premiere == ligne.size() - 1)
        return {};
    const qsizetype fin = v.deuxieme < 0 ? ligne.size() : v.deuxieme;
    return withoutTrailingSpaces(ligne.mid(v.premiere + 1, fin - v.premiere - 1));
}

QString ExtraireX(const QString &ligne)
{
    const Commas v = commas(ligne);
    if (v.troisieme < 0)
        return QStringLiteral("-1");
    return withoutTrailingSpaces(ligne.mid(v.deuxieme + 1, v.troisieme - v.deuxieme - 1));
}

QString ExtraireY(const QString &ligne)
{
    const Commas v = commas(ligne);
    if (v.troisieme < 0)
        return QStringLiteral("-1");
    return withoutTrailingSpaces(ligne.mid(v.troisieme + 1));
}

qint32 NiveauEspaces(const QString &ligne)
{
    qint32 espaces = 0;
    while (espaces < ligne.size() && ligne[espaces] == u' ')
        ++espaces;
    // Divided by 4, halves to even: 2 spaces give 0, 6 give 2, 10 give 2.
    const qint32 quotient = espaces / 4;
    const qint32 reste = espaces % 4;
    if (reste < 2)
        return quotient;
    if (reste > 2)
        return quotient + 1;
    return quotient % 2 == 0 ? quotient : quotient + 1;
}

double readNumber(const QString &champ)
{
    std::string texte;
    texte.reserve(size_t(champ.size()));
    for (QChar c : champ) {
        if (c != u' ' && c != u'\t')
            texte.push_back(c.unicode() < 0x80 ? char(c.unicode()) : '\x7F');
    }
    size_t i = 0;
    const size_t n = texte.size();
    auto chiffre = [&](size_t k) { return k < n && texte[k] >= '0' && texte[k] <= '9'; };

    bool negatif = false;
    if (i < n && (texte[i] == '+' || texte[i] == '-'))
        negatif = texte[i++] == '-';
    const size_t debutEntier = i;
    while (chiffre(i))
        ++i;
    std::string entier = texte.substr(debutEntier, i - debutEntier);
    std::string fraction;
    if (i < n && texte[i] == '.') {
        const size_t debut = ++i;
        while (chiffre(i))
            ++i;
        fraction = texte.substr(debut, i - debut);
    }
    if (entier.empty() && fraction.empty())
        return 0.0;

    // The exponent counts only when digits follow the letter ("1E" reads 1).
    long long exposant = 0;
    if (i < n && (texte[i] == 'E' || texte[i] == 'e' || texte[i] == 'D' || texte[i] == 'd')) {
        size_t k = i + 1;
        bool exposantNegatif = false;
        if (k < n && (texte[k] == '+' || texte[k] == '-'))
            exposantNegatif = texte[k++] == '-';
        if (chiffre(k)) {
            while (chiffre(k)) {
                // Saturates far beyond any exponent a double can carry.
                if (exposant < 1000000000)
                    exposant = exposant * 10 + (texte[k] - '0');
                ++k;
            }
            if (exposantNegatif)
                exposant = -exposant;
        }
    }

    const std::string nombre = (entier.empty() ? std::string("0") : entier) + '.'
        + (fraction.empty() ? std::string("0") : fraction) + 'e' + std::to_string(exposant);
    double valeur = 0.0;
    const auto [fin, erreur]
        = std::from_chars(nombre.data(), nombre.data() + nombre.size(), valeur);
    (void)fin;
    if (erreur == std::errc::result_out_of_range) {
        // Too large or too small for a double: the order of magnitude of the first significant
        // digit decides between an infinity and zero.
        const size_t premier = entier.find_first_not_of('0');
        long long grandeur;
        if (premier != std::string::npos) {
            grandeur = (long long)(entier.size() - premier) - 1 + exposant;
        } else {
            const size_t premierFraction = fraction.find_first_not_of('0');
            if (premierFraction == std::string::npos)
                return 0.0;
            grandeur = exposant - (long long)premierFraction - 1;
        }
        valeur = grandeur > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negatif ? -valeur : valeur;
}

QString writeNumber(double valeur)
{
    if (!std::isfinite(valeur) || valeur == 0.0)
        return QStringLiteral("0");
    // Fifteen significant digits, rounded, as d.dddddddddddddde±x; then written out in full.
    char tampon[64];
    const auto resultat = std::to_chars(
        tampon, tampon + sizeof tampon, std::fabs(valeur), std::chars_format::scientific, 14);
    const std::string scientifique(tampon, resultat.ptr);
    const size_t e = scientifique.find('e');
    std::string chiffres = scientifique.substr(0, 1) + scientifique.substr(2, e - 2);
    const int exposant = std::stoi(scientifique.substr(e + 1));
    while (chiffres.size() > 1 && chiffres.back() == '0')
        chiffres.pop_back();

    std::string texte = valeur < 0 ? "-" : "";
    if (exposant < 0) {
        texte += "0." + std::string(size_t(-exposant - 1), '0') + chiffres;
    } else {
        const size_t entiers = size_t(exposant) + 1;
        if (chiffres.size() <= entiers) {
            texte += chiffres + std::string(entiers - chiffres.size(), '0');
        } else {
            texte += chiffres.substr(0, entiers) + '.' + chiffres.substr(entiers);
        }
    }
    return QString::fromLatin1(texte.data(), qsizetype(texte.size()));
}

QString EcrireNoeud(const Noeud &noeud, const Noeud &racine, qint64 indentation, float W, float H)
{
    return QString(qsizetype(indentation), u' ') + fields(noeud, racine, W, H);
}

WriteResult Enregistrer(const NoeudList &noeuds, float W, float H)
{
    WriteResult resultat;
    static const NoeudList racineSeule(1);
    const NoeudList &carte = noeuds.isEmpty() ? racineSeule : noeuds;

    // Depth-first pre-order: a node, then its children's subtrees in the order of its child
    // list; a node is written once even if a damaged child list names it twice.
    struct Ligne {
        qint32 index;
        qint64 profondeur;
    };
    QVector<Ligne> ordre;
    ordre.reserve(carte.size());
    TextCodec::EncodingChooser chooser;
    qint64 indentationTotale = 0;
    walkTree(carte, 0, 0, [&](const TreeStep &step) {
        ordre.append({ step.node, step.level });
        const Noeud &noeud = carte[step.node];
        // The texts as written: a caption comma becomes "‚", whose byte can make the file
        // look like UTF-8 ("â‚¬" is the UTF-8 of "€").
        chooser.add(captionForFile(noeud.Legende));
        chooser.add(urlForFile(noeud.URL));
        indentationTotale += 4 * qint64(step.level);
    });

    const Message tropGrand {
        QStringLiteral("Erreur : la carte est trop volumineuse pour être enregistrée : le fichier "
                       "dépasserait 256 Mo et ne pourrait plus être ouvert !"),
        SaveTitle, MsgIcon::Error
    };
    // A very deep map is mostly indentation: refuse it before building anything.
    if (indentationTotale > TextFile::MaxFileSize) {
        resultat.error = tropGrand;
        return resultat;
    }

    const TextCodec::Encoding encoding = chooser.encoding();
    QByteArray &octets = resultat.bytes;
    octets.append(FormatLine);
    octets.append("\r\n ");
    octets.append(QByteArray::number(carte.size() - 1));
    octets.append(" \r\n");
    const Noeud &racine = carte[0];
    for (const Ligne &ligne : ordre) {
        octets.append(TextCodec::encode(
            EcrireNoeud(carte[ligne.index], racine, 4 * ligne.profondeur, W, H), encoding));
        octets.append("\r\n");
        if (octets.size() > TextFile::MaxFileSize) {
            resultat.bytes.clear();
            resultat.error = tropGrand;
            return resultat;
        }
    }
    return resultat;
}

Message formatError()
{
    return loadError(QStringLiteral("Erreur : le fichier spécifié n'est pas au bon format !"));
}

Message nulError(const QString &titre)
{
    return Message { QStringLiteral("Erreur : le fichier contient des caractères nuls ; ce "
                                    "n'est pas un fichier texte que Ramifex sait lire. Il n'a "
                                    "pas été chargé."),
        titre, MsgIcon::Error };
}

Message levelJumpWarning()
{
    return Message {
        QStringLiteral(
            "Erreur lors du chargement de l'arbre.. \r\nJe tente cependant de continuer..."),
        LoadTitle, MsgIcon::Information
    };
}

namespace {

    // Reads every line after the root's into the tree, as children of the nearest preceding node
    // whose level is lower, with an explicit stack instead of one nested call per level.
    std::optional<Message> LireFils(TextCodec::LineReader &lecteur, NoeudList &noeuds,
        QVector<Message> &avertissements, QVector<qint64> &lignes, float W, float H)
    {
        // The children's readers, innermost last: each holds its node and that node's level. A line
        // at a level no deeper than the innermost reader's ends that reader and goes to the one
        // below; an empty line ends the reader that reads it and is consumed.
        struct Lecteur {
            qint32 parent;
            qint32 niveau;
        };
        QVector<Lecteur> pile { { 0, 0 } };
        while (!lecteur.atEnd()) {
            const QString ligne = lecteur.readLine();
            if (ligne.isEmpty()) {
                if (pile.size() > 1)
                    pile.removeLast();
                continue;
            }
            qint32 niveau = NiveauEspaces(ligne);
            while (pile.size() > 1 && niveau <= pile.last().niveau)
                pile.removeLast();
            const Lecteur haut = pile.last();
            if (niveau <= haut.niveau) {
                // Only the root's reader is left and the line is at level 0: it has no parent of a
                // lower level, so it becomes a child of the root as if indented once.
                niveau = 1;
            } else if (niveau > haut.niveau + 1) {
                avertissements.append(levelJumpWarning());
                lignes.append(lecteur.lineNumber());
            }

            Noeud &parent = noeuds[haut.parent];
            if (parent.NbFils == MaxFils) {
                return loadError(QStringLiteral(
                    "Erreur : la ligne %1 donnerait un 256e fils au noeud « %2 » ; un noeud a "
                    "au plus 255 fils. Le fichier n'a pas été chargé.")
                                     .arg(lecteur.lineNumber())
                                     .arg(parent.Legende));
            }
            const qint32 q = qint32(noeuds.size());
            parent.Fils.append(q);
            ++parent.NbFils;

            Noeud noeud;
            noeud.Legende = captionFromFile(ExtraireLegende(ligne));
            noeud.URL = ExtraireURL(ligne);
            if (commas(ligne).troisieme >= 0) {
                noeud.X = roundToInt32(readNumber(ExtraireX(ligne)) * double(W) / 1000.0);
                noeud.Y = roundToInt32(readNumber(ExtraireY(ligne)) * double(H) / 1000.0);
                noeud.PosForcee = true;
            }
            noeuds.append(std::move(noeud));
            pile.append({ q, niveau });
        }
        return std::nullopt;
    }

}

// The reader itself; Ouvrir holds it to the limits of every reader.
ReadResult ouvrirSansLimites(const QByteArray &octets, float W, float H);

ReadResult Ouvrir(const QByteArray &octets, float W, float H)
{
    return ReadLimits::within(octets, ReadLimits::Shape::Lines, LoadTitle,
        [&] { return ouvrirSansLimites(octets, W, H); });
}

ReadResult ouvrirSansLimites(const QByteArray &octets, float W, float H)
{
    ReadResult resultat;
    TextCodec::LineReader lecteur(octets);
    const Message incomplet = loadError(QStringLiteral(
        "Erreur : le fichier spécifié est incomplet : il s'arrête avant la ligne de la racine !"));

    if (lecteur.holdsNul()) {
        resultat.error = nulError(LoadTitle);
        return resultat;
    }
    // The format line is read as one item: leading spaces skipped, up to the first comma; what
    // follows a comma stands for the count line.
    if (lecteur.atEnd()) {
        resultat.error = formatError();
        return resultat;
    }
    const QString premiere = lecteur.readLine();
    const QString item = withoutLeadingSpaces(premiere);
    const qsizetype virgule = item.indexOf(u',');
    if (!(virgule < 0 ? item : item.left(virgule)).startsWith(QLatin1String("RFX v1"))) {
        resultat.error = formatError();
        return resultat;
    }
    // The count line plays no part in reading.
    if (virgule < 0) {
        if (lecteur.atEnd()) {
            resultat.error = incomplet;
            return resultat;
        }
        lecteur.readLine();
    }
    if (lecteur.atEnd()) {
        resultat.error = incomplet;
        return resultat;
    }

    NoeudList &noeuds = resultat.nodes;
    const QString ligneRacine = lecteur.readLine();
    noeuds.resize(1);
    noeuds[0].Legende = captionFromFile(ExtraireLegende(ligneRacine));
    noeuds[0].URL = ExtraireURL(ligneRacine);

    resultat.error = LireFils(lecteur, noeuds, resultat.warnings, resultat.warningLines, W, H);
    return resultat;
}

}
