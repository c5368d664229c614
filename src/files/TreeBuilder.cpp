// The tree builder and the checks the importers of other editors' files share.
#include "files/TreeBuilder.h"

#include "files/TextFile.h"
#include "model/TreeWalk.h"

#include <cmath>
#include <limits>

namespace TreeBuilder {

QString importTitle()
{
    return QStringLiteral("Erreur à l'importation...");
}

Message refusal(const QString &texte)
{
    return Message { texte, importTitle(), MsgIcon::Error };
}

Message dtdRefusal()
{
    return refusal(
        QStringLiteral("Erreur : le fichier contient une définition de type de document (DTD), "
                       "que Ramifex ne lit pas. Le fichier n'a pas été importé."));
}

Tree::Tree()
    : m_noeuds(1)
{
}

std::optional<Message> Tree::append(qint32 parent, qint64 ligne, qint32 &index)
{
    Noeud &pere = m_noeuds[parent];
    if (pere.NbFils >= MaxFils) {
        const QString ou
            = ligne > 0 ? QStringLiteral("la ligne %1").arg(ligne) : QStringLiteral("le fichier");
        return refusal(QStringLiteral("Erreur : %1 donnerait un 256e fils au noeud « %2 » ; un "
                                      "noeud a au plus 255 fils. Le fichier n'a pas été importé.")
                           .arg(ou, pere.Legende));
    }
    if (m_noeuds.size() >= MaxNodes)
        return refusal(QStringLiteral("Erreur : le fichier contient plus de %1 noeuds, le plus que "
                                      "Ramifex puisse importer. Le fichier n'a pas été importé.")
                           .arg(MaxNodes));
    index = qint32(m_noeuds.size());
    pere.Fils.append(index);
    ++pere.NbFils;
    m_noeuds.append(Noeud {});
    return std::nullopt;
}

Message tooDeep(qint64 ligne)
{
    return refusal(QStringLiteral("Erreur : à la ligne %1, le fichier imbrique plus de %2 niveaux, "
                                  "le plus que Ramifex puisse importer. Le fichier n'a pas été "
                                  "importé.")
                       .arg(ligne)
                       .arg(MaxDepth));
}

QString onOneLine(const QString &texte)
{
    if (!texte.contains(u'\n') && !texte.contains(u'\r'))
        return texte;
    QString out;
    out.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c == u'\r') {
            if (i + 1 < texte.size() && texte[i + 1] == u'\n')
                ++i;
            out += u' ';
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

qint32 pixels(double parMille, float taille)
{
    const double valeur = parMille * double(taille) / 1000.0;
    if (std::isnan(valeur))
        return 0;
    const double arrondi = std::nearbyint(valeur);
    if (arrondi >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (arrondi <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(arrondi);
}

QString perMille(qint32 position, qint32 origine, float taille)
{
    // In 64 bits, so that no pair of positions can overflow the difference.
    const qint64 ecart = qint64(position) - qint64(origine);
    return modES::writeNumber(taille > 0 ? double(ecart) / double(taille) * 1000.0 : 0.0);
}

std::optional<Message> tooDeepToWrite(const NoeudList &noeuds)
{
    if (noeuds.isEmpty())
        return std::nullopt;
    qint32 profondeur = 0;
    walkTree(
        noeuds, 0, 0, [&](const TreeStep &pas) { profondeur = std::max(profondeur, pas.level); });
    if (profondeur <= MaxDepth)
        return std::nullopt;
    return Message { QStringLiteral("Erreur : la carte a %1 niveaux sous la racine ; un fichier de "
                                    "ce format en garde au plus %2 pour être importé à nouveau. "
                                    "Le fichier n'a pas été écrit.")
                         .arg(profondeur)
                         .arg(MaxDepth),
        QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error };
}

std::optional<Message> tooLargeToReadBack(qint64 taille)
{
    if (taille <= TextFile::MaxFileSize)
        return std::nullopt;
    return Message { QStringLiteral("Erreur : le fichier exporté dépasserait 256 Mo et ne "
                                    "pourrait pas être importé à nouveau. Le fichier n'a pas "
                                    "été écrit."),
        QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error };
}

}
