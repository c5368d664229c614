// The .mm writer and its reader, a single pass over QXmlStreamReader's tokens.
#include "files/FreeMindFile.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"

#include <QXmlStreamReader>

namespace FreeMindFile {

namespace {

    const QLatin1String AttributX("RAMIFEX_X");
    const QLatin1String AttributY("RAMIFEX_Y");

    // What a map holds that Ramifex does not keep, counted for the warning.
    struct Ignores {
        int notes = 0;
        int details = 0;
        int icones = 0;
        int attributs = 0;
        int liens = 0;
        int autres = 0;

        bool vide() const { return notes + details + icones + attributs + liens + autres == 0; }
    };

    QString compte(int n, const char *singulier, const char *pluriel)
    {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n > 1 ? pluriel : singulier));
    }

    Message avertissement(const Ignores &i)
    {
        QStringList parties;
        if (i.notes)
            parties << compte(i.notes, "note", "notes");
        if (i.details)
            parties << compte(i.details, "détail", "détails");
        if (i.icones)
            parties << compte(i.icones, "icône", "icônes");
        if (i.attributs)
            parties << compte(i.attributs, "attribut", "attributs");
        if (i.liens)
            parties << compte(i.liens, "flèche entre noeuds", "flèches entre noeuds");
        if (i.autres)
            parties << compte(i.autres, "autre élément (style, police, bord, nuage...)",
                "autres éléments (styles, polices, bords, nuages...)");
        QString liste = parties.takeLast();
        if (!parties.isEmpty())
            liste = parties.join(QStringLiteral(", ")) + QStringLiteral(" et ") + liste;
        return Message { QStringLiteral("Ramifex ne garde que les noeuds, leurs textes et leurs "
                                        "liens ; ce que le fichier contenait d'autre a été "
                                        "ignoré : %1.")
                             .arg(liste),
            QStringLiteral("Importation d'une carte FreeMind / Freeplane"), MsgIcon::Information };
    }

    Message malForme(const QXmlStreamReader &xml)
    {
        return TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier n'est pas une carte FreeMind "
                           "/ Freeplane lisible : le XML est incorrect à la "
                           "ligne %1, colonne %2. Le fichier n'a pas été "
                           "importé.")
                .arg(xml.lineNumber())
                .arg(xml.columnNumber()));
    }

    QString legende(const QXmlStreamAttributes &attributs)
    {
        QString texte = attributs.value(QLatin1String("TEXT")).toString();
        if (!attributs.hasAttribute(QLatin1String("TEXT")))
            texte = attributs.value(QLatin1String("LOCALIZED_TEXT")).toString();
        // Older Freeplane maps keep formatted text as HTML inside TEXT.
        if (texte.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
            return MarkupText::htmlText(texte);
        return TreeBuilder::onOneLine(texte);
    }

    void lireNoeud(Noeud &n, const QXmlStreamAttributes &attributs, bool racine, float W, float H)
    {
        n.Legende = legende(attributs);
        n.URL = TreeBuilder::onOneLine(attributs.value(QLatin1String("LINK")).toString());
        // The root is never forced, as in map files.
        if (!racine && attributs.hasAttribute(AttributX) && attributs.hasAttribute(AttributY)) {
            n.X = TreeBuilder::pixels(modES::readNumber(attributs.value(AttributX).toString()), W);
            n.Y = TreeBuilder::pixels(modES::readNumber(attributs.value(AttributY).toString()), H);
            n.PosForcee = true;
        }
    }

    // One open element and what its content means.
    enum class Genre { Carte, Noeud, TexteRiche, Ignore };
    struct Ouvert {
        Genre genre;
        qint32 noeud = -1;
    };

}

modES::WriteResult write(const NoeudList &noeuds, float W, float H)
{
    modES::WriteResult resultat;
    if (noeuds.isEmpty())
        return resultat;
    QString texte = QStringLiteral("<map version=\"1.0.1\">\n");
    const Noeud &racine = noeuds[0];
    // Children are pushed last first, so they come off in child-list order; a closing entry
    // (-1 - index) ends an element once its children are written. A damaged child list (an
    // index out of range, or a node listed twice) writes each node once.
    QVector<bool> ecrit(noeuds.size(), false);
    QVector<qint32> pile { 0 };
    while (!pile.isEmpty()) {
        const qint32 i = pile.takeLast();
        if (i < 0) {
            texte += QLatin1String("</node>\n");
            continue;
        }
        if (i >= noeuds.size() || ecrit[i])
            continue;
        ecrit[i] = true;
        const Noeud &n = noeuds[i];
        // A TEXT that begins with "<html" is read as HTML by every editor: such a caption goes
        // as the text of a rich-text node instead.
        const bool riche
            = n.Legende.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
        texte += QLatin1String("<node");
        if (!riche)
            texte += QLatin1String(" TEXT=\"") + MarkupText::attribute(n.Legende, true) + u'"';
        if (!n.URL.isEmpty())
            texte += QLatin1String(" LINK=\"") + MarkupText::attribute(n.URL, true) + u'"';
        if (n.PosForcee && i != 0)
            texte += QStringLiteral(" %1=\"%2\" %3=\"%4\"")
                         .arg(AttributX, TreeBuilder::perMille(n.X, racine.X, W), AttributY,
                             TreeBuilder::perMille(n.Y, racine.Y, H));
        const int nb = std::min<int>(n.NbFils, int(n.Fils.size()));
        if (nb == 0 && !riche) {
            texte += QLatin1String("/>\n");
        } else {
            texte += QLatin1String(">\n");
            if (riche)
                texte += QLatin1String("<richcontent TYPE=\"NODE\"><html><body><p>")
                    + MarkupText::attribute(n.Legende, true)
                    + QLatin1String("</p></body></html></richcontent>\n");
            pile.append(-1 - i);
            for (int k = nb - 1; k >= 0; --k)
                pile.append(n.Fils[k]);
        }
        // Every character is ASCII: the length is the file's size.
        if (auto echec = TreeBuilder::tooLargeToReadBack(texte.size())) {
            resultat.error = echec;
            return resultat;
        }
    }
    texte += QLatin1String("</map>\n");
    resultat.bytes = texte.toLatin1();
    return resultat;
}

ReadResult read(const QByteArray &octets, float W, float H)
{
    ReadResult resultat;

    QXmlStreamReader xml(octets);
    // No entity of a document type is ever expanded: a DTD refuses the file before its body.
    xml.setEntityExpansionLimit(0);
    TreeBuilder::Tree arbre;
    Ignores ignores;
    bool racineLue = false;
    bool riche = false; // whether the node whose rich text is read has a caption already
    QString texteRiche;
    int cache = 0; // depth inside a rich text's head, style or script
    QVector<Ouvert> ouverts;

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return ReadResult::failure(TreeBuilder::dtdRefusal());
        case QXmlStreamReader::EntityReference:
            return ReadResult::failure(malForme(xml));
        case QXmlStreamReader::StartElement: {
            // A few elements more than nodes: the map, a rich text's own.
            if (ouverts.size() >= TreeBuilder::MaxDepth + 8)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            const QStringView nom = xml.name();
            if (ouverts.isEmpty()) {
                if (nom != QLatin1String("map"))
                    return ReadResult::failure(TreeBuilder::refusal(
                        QStringLiteral("Erreur : le fichier n'est pas une carte FreeMind / "
                                       "Freeplane : il ne commence pas par un élément « map ». "
                                       "Le fichier n'a pas été importé.")));
                ouverts.append({ Genre::Carte });
                break;
            }
            const Ouvert haut = ouverts.last();
            Ouvert nouveau { Genre::Ignore };
            switch (haut.genre) {
            case Genre::Carte:
                if (nom == QLatin1String("node") && !racineLue) {
                    racineLue = true;
                    lireNoeud(arbre.racine(), xml.attributes(), true, W, H);
                    nouveau = { Genre::Noeud, 0 };
                } else {
                    ++ignores.autres;
                }
                break;
            case Genre::Noeud:
                if (nom == QLatin1String("node")) {
                    qint32 q = -1;
                    if (auto echec = arbre.append(haut.noeud, xml.lineNumber(), q))
                        return ReadResult::failure(*echec);
                    lireNoeud(arbre.noeuds()[q], xml.attributes(), false, W, H);
                    nouveau = { Genre::Noeud, q };
                } else if (nom == QLatin1String("richcontent")) {
                    const QStringView type = xml.attributes().value(QLatin1String("TYPE"));
                    if (type == QLatin1String("NODE")) {
                        nouveau = { Genre::TexteRiche, haut.noeud };
                        riche = !arbre.noeuds()[haut.noeud].Legende.isEmpty();
                        texteRiche.clear();
                        cache = 0;
                    } else if (type == QLatin1String("DETAILS")) {
                        ++ignores.details;
                    } else {
                        ++ignores.notes;
                    }
                } else if (nom == QLatin1String("icon")) {
                    ++ignores.icones;
                } else if (nom == QLatin1String("attribute")) {
                    ++ignores.attributs;
                } else if (nom == QLatin1String("arrowlink")) {
                    ++ignores.liens;
                } else {
                    ++ignores.autres;
                }
                break;
            case Genre::TexteRiche:
                nouveau = haut;
                if (cache > 0 || nom == QLatin1String("head") || nom == QLatin1String("style")
                    || nom == QLatin1String("script"))
                    ++cache;
                if (MarkupText::separatesWords(nom.toString().toLower()))
                    texteRiche += u' ';
                break;
            case Genre::Ignore:
                break;
            }
            ouverts.append(nouveau);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const Ouvert fin = ouverts.takeLast();
            if (fin.genre == Genre::TexteRiche) {
                if (!ouverts.isEmpty() && ouverts.last().genre == Genre::TexteRiche) {
                    if (cache > 0)
                        --cache;
                    if (MarkupText::separatesWords(xml.name().toString().toLower()))
                        texteRiche += u' ';
                } else if (!riche) {
                    arbre.noeuds()[fin.noeud].Legende = MarkupText::htmlSpaces(texteRiche);
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!ouverts.isEmpty() && ouverts.last().genre == Genre::TexteRiche && cache == 0)
                texteRiche += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return ReadResult::failure(malForme(xml));
    if (!racineLue)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient aucun noeud : ce n'est pas une carte "
                           "FreeMind / Freeplane. Le fichier n'a pas été importé.")));
    resultat.nodes = std::move(arbre.noeuds());
    if (!ignores.vide())
        resultat.warnings << avertissement(ignores);
    return resultat;
}

}
