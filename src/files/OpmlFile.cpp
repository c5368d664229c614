// The OPML writer and its reader, a single pass over QXmlStreamReader's tokens.
#include "files/OpmlFile.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"
#include "files/XmlSource.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

namespace OpmlFile {

namespace {

    // The writer's XML: QXmlStreamWriter makes the elements and escapes the text, taken a piece
    // at a time. Two things stay ours, so that the files keep the bytes they have always had:
    // the characters XML cannot hold are left out first (Qt would stop on them), and a tab or a
    // line end, which Qt writes as a decimal reference in an attribute and as it stands in the
    // title, is written as the hexadecimal reference those files hold.
    class Output {
    public:
        Output()
            : m_xml(&m_text)
        {
        }
        QXmlStreamWriter &xml() { return m_xml; }

        void attribute(const QString &name, const QString &value)
        {
            m_xml.writeAttribute(name, MarkupText::xmlCharacters(value));
        }
        // An element's text, its tabs and line ends as references.
        void text(const QString &value)
        {
            const QString sound = MarkupText::xmlCharacters(value);
            qsizetype start = 0;
            for (qsizetype i = 0; i <= sound.size(); ++i) {
                if (i < sound.size() && sound[i] != u'\t' && sound[i] != u'\n' && sound[i] != u'\r')
                    continue;
                // Also what closes the start tag of an empty title: <title></title>.
                m_xml.writeCharacters(sound.mid(start, i - start));
                if (i < sound.size())
                    m_xml.writeEntityReference(
                        QStringLiteral("#x%1").arg(sound[i].unicode(), 0, 16));
                start = i + 1;
            }
        }
        void lineEnd() { m_xml.writeCharacters(QStringLiteral("\n")); }
        // What was written since the last call, in UTF-8.
        QByteArray take()
        {
            QString out = std::exchange(m_text, QString());
            // Only Qt's escaping writes "&#" here: an ampersand of a text goes out as "&amp;".
            out.replace(QLatin1String("&#9;"), QLatin1String("&#x9;"))
                .replace(QLatin1String("&#10;"), QLatin1String("&#xa;"))
                .replace(QLatin1String("&#13;"), QLatin1String("&#xd;"));
            return out.toUtf8();
        }

    private:
        QString m_text;
        QXmlStreamWriter m_xml;
    };

    QString premier(const QXmlStreamAttributes &attributs, std::initializer_list<const char *> noms)
    {
        for (const char *nom : noms)
            if (attributs.hasAttribute(QLatin1String(nom)))
                return TreeBuilder::onOneLine(attributs.value(QLatin1String(nom)).toString());
        return {};
    }

    // The attribute that gives an outline its URL: a feed's address for a feed (type "rss"),
    // else the first of url, htmlUrl and xmlUrl that is not empty; null when none.
    QLatin1String attributUrl(const QXmlStreamAttributes &attributs)
    {
        const bool flux = attributs.value(QLatin1String("type"))
                              .compare(QLatin1String("rss"), Qt::CaseInsensitive)
            == 0;
        static const QLatin1String pourFlux[]
            = { QLatin1String("xmlUrl"), QLatin1String("url"), QLatin1String("htmlUrl") };
        static const QLatin1String autres[]
            = { QLatin1String("url"), QLatin1String("htmlUrl"), QLatin1String("xmlUrl") };
        for (const QLatin1String &nom : flux ? pourFlux : autres)
            if (!attributs.value(nom).isEmpty())
                return nom;
        return QLatin1String();
    }

    // An outline's attributes beyond what our writer gives it (the feed's address, its site,
    // its type and title...), kept to be written back; null when there are none.
    NodeExtrasRef extrasDe(const QXmlStreamAttributes &attributs, const Noeud &n)
    {
        bool autres = false;
        for (const QXmlStreamAttribute &a : attributs) {
            const QStringView nom = a.qualifiedName();
            const bool nous = nom == QLatin1String("text") || nom == QLatin1String("url")
                || (nom == QLatin1String("type") && a.value() == QLatin1String("link"));
            autres = autres || !nous;
        }
        if (!autres)
            return {};
        auto *e = new NodeExtras;
        e->origin = NodeExtras::Origin::Opml;
        for (const QXmlStreamAttribute &a : attributs)
            e->attributes.append({ a.qualifiedName().toString(), a.value().toString() });
        e->captionRead = n.Legende;
        e->urlRead = n.URL;
        return NodeExtrasRef(e);
    }

    // An outline's attributes as it was read with them: its caption and URL where they stood,
    // changed if they were, the others as they were.
    void attributsAvecExtras(Output &out, const Noeud &n, const NodeExtras &e)
    {
        const bool memeLegende = n.Legende == e.captionRead;
        const bool memeLien = n.URL == e.urlRead;
        QXmlStreamAttributes lus;
        for (const NodeExtras::Attribute &a : e.attributes)
            lus.append(a.name, a.value);
        const QLatin1String lien = attributUrl(lus);
        auto ecrire
            = [&](const QString &nom, const QString &valeur) { out.attribute(nom, valeur); };
        bool texteMis = false;
        bool lienMis = false;
        for (const NodeExtras::Attribute &a : e.attributes) {
            if (a.name == QLatin1String("text")) {
                ecrire(a.name, memeLegende ? a.value : n.Legende);
                texteMis = true;
            } else if (!lien.isEmpty() && a.name == lien) {
                if (!memeLien && !n.URL.isEmpty())
                    ecrire(a.name, n.URL);
                else if (memeLien)
                    ecrire(a.name, a.value);
                lienMis = true;
            } else if (a.name == QLatin1String("title") && !memeLegende && !texteMis) {
                ecrire(QStringLiteral("text"), n.Legende);
                ecrire(a.name, a.value);
                texteMis = true;
            } else {
                ecrire(a.name, a.value);
            }
        }
        if (!texteMis && !memeLegende)
            ecrire(QStringLiteral("text"), n.Legende);
        if (!lienMis && !n.URL.isEmpty())
            ecrire(QStringLiteral("url"), n.URL);
    }

    enum class Genre { Opml, Head, Titre, Body, Outline, Ignore };
    struct Ouvert {
        Genre genre;
        qint32 noeud = -1;
        qint32 profondeur = 0; // of the outline below the provisional root
    };

}

modES::WriteResult write(const NoeudList &noeuds)
{
    modES::WriteResult resultat;
    if (noeuds.isEmpty())
        return resultat;
    Output out;
    QXmlStreamWriter &xml = out.xml();
    // Written into a string, Qt's own declaration would leave out the encoding.
    xml.writeProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    out.lineEnd();
    xml.writeStartElement(QStringLiteral("opml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    out.lineEnd();
    xml.writeStartElement(QStringLiteral("head"));
    out.lineEnd();
    xml.writeStartElement(QStringLiteral("title"));
    out.text(noeuds[0].Legende);
    xml.writeEndElement();
    out.lineEnd();
    xml.writeEndElement();
    out.lineEnd();
    xml.writeStartElement(QStringLiteral("body"));
    out.lineEnd();
    QByteArray octets = out.take();
    // As for .mm files: an explicit stack, closing entries -1 - index, each node written once.
    QVector<bool> ecrit(noeuds.size(), false);
    QVector<qint32> pile { 0 };
    while (!pile.isEmpty()) {
        const qint32 i = pile.takeLast();
        if (i < 0) {
            xml.writeEndElement();
        } else {
            if (i >= noeuds.size() || ecrit[i])
                continue;
            ecrit[i] = true;
            const Noeud &n = noeuds[i];
            const int nb = std::min<int>(n.NbFils, int(n.Fils.size()));
            if (nb == 0)
                xml.writeEmptyElement(QStringLiteral("outline"));
            else
                xml.writeStartElement(QStringLiteral("outline"));
            if (n.extras && n.extras->origin == NodeExtras::Origin::Opml) {
                attributsAvecExtras(out, n, *n.extras);
            } else {
                out.attribute(QStringLiteral("text"), n.Legende);
                if (!n.URL.isEmpty()) {
                    out.attribute(QStringLiteral("type"), QStringLiteral("link"));
                    out.attribute(QStringLiteral("url"), n.URL);
                }
            }
            if (nb > 0) {
                pile.append(-1 - i);
                for (int k = nb - 1; k >= 0; --k)
                    pile.append(n.Fils[k]);
            }
        }
        out.lineEnd();
        const QByteArray element = out.take();
        if (auto echec = TreeBuilder::tooLargeToReadBack(octets.size() + element.size() + 20)) {
            resultat.error = echec;
            return resultat;
        }
        octets += element;
    }
    xml.writeEndElement();
    out.lineEnd();
    xml.writeEndElement();
    out.lineEnd();
    resultat.bytes = octets + out.take();
    return resultat;
}

ReadResult read(const QByteArray &octets, const QString &racineParDefaut)
{
    ReadResult resultat;

    XmlSource::Reader source(octets, QStringLiteral("un plan OPML"), QLatin1String("opml"));
    QXmlStreamReader &xml = source.xml();
    // The outlines are read under a provisional root; at the end, a body of exactly one outline
    // makes that outline the root.
    TreeBuilder::Tree arbre;
    QString titre;
    bool titreLu = false;
    bool bodyLu = false;
    QVector<Ouvert> ouverts;
    qint64 ligneTropProfonde = 0;

    while (source.next()) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: {
            // A few elements more than nodes: the document, its body.
            if (ouverts.size() >= TreeBuilder::MaxDepth + 8)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            const QStringView nom = xml.name();
            // One level more than the limit while the body's one outline may become the root.
            if (!ouverts.isEmpty() && ouverts.last().genre != Genre::Ignore
                && nom == QLatin1String("outline")
                && ouverts.last().profondeur >= TreeBuilder::MaxDepth + 1)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            if (!ouverts.isEmpty() && nom == QLatin1String("outline")
                && ouverts.last().profondeur == TreeBuilder::MaxDepth && ligneTropProfonde == 0
                && (ouverts.last().genre == Genre::Outline || ouverts.last().genre == Genre::Body))
                ligneTropProfonde = xml.lineNumber();
            if (ouverts.isEmpty()) {
                ouverts.append({ Genre::Opml });
                break;
            }
            const Ouvert haut = ouverts.last();
            Ouvert nouveau { Genre::Ignore };
            if (haut.genre == Genre::Opml && nom == QLatin1String("head")) {
                nouveau = { Genre::Head };
            } else if (haut.genre == Genre::Opml && nom == QLatin1String("body") && !bodyLu) {
                bodyLu = true;
                // Named already, so that a 256th outline of the body names it too.
                arbre.racine().Legende = titreLu ? MarkupText::htmlSpaces(titre) : racineParDefaut;
                nouveau = { Genre::Body, 0 };
            } else if (haut.genre == Genre::Head && nom == QLatin1String("title") && !titreLu) {
                titreLu = true;
                nouveau = { Genre::Titre };
            } else if ((haut.genre == Genre::Body || haut.genre == Genre::Outline)
                && nom == QLatin1String("outline")) {
                qint32 q = -1;
                if (auto echec = arbre.append(haut.noeud, xml.lineNumber(), q))
                    return ReadResult::failure(*echec);
                Noeud &n = arbre.noeuds()[q];
                const QXmlStreamAttributes attributs = xml.attributes();
                n.Legende = premier(attributs, { "text", "title" });
                const QLatin1String lien = attributUrl(attributs);
                if (!lien.isEmpty())
                    n.URL = TreeBuilder::onOneLine(attributs.value(lien).toString());
                n.extras = extrasDe(attributs, n);
                nouveau = { Genre::Outline, q, haut.profondeur + 1 };
            }
            ouverts.append(nouveau);
            break;
        }
        case QXmlStreamReader::EndElement:
            ouverts.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!ouverts.isEmpty() && ouverts.last().genre == Genre::Titre)
                titre += xml.text();
            break;
        default:
            break;
        }
    }
    if (auto refus = source.refusal())
        return ReadResult::failure(*refus);

    NoeudList &noeuds = arbre.noeuds();
    titre = MarkupText::htmlSpaces(titre);
    if (noeuds[0].NbFils == 1) {
        // The one outline is the root: drop the provisional one and renumber the rest.
        noeuds.removeFirst();
        for (Noeud &n : noeuds)
            for (qint32 &f : n.Fils)
                --f;
    } else {
        if (ligneTropProfonde > 0)
            return ReadResult::failure(TreeBuilder::tooDeep(ligneTropProfonde));
        noeuds[0].Legende = titreLu ? titre : racineParDefaut;
    }
    resultat.nodes = std::move(noeuds);
    return resultat;
}

}
