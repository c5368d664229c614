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

    QString firstOf(
        const QXmlStreamAttributes &attributes, std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            if (attributes.hasAttribute(QLatin1String(name)))
                return TreeBuilder::onOneLine(attributes.value(QLatin1String(name)).toString());
        return {};
    }

    // The attribute that gives an outline its URL: a feed's address for a feed (type "rss"),
    // else the first of url, htmlUrl and xmlUrl that is not empty; null when none.
    QLatin1String urlAttribute(const QXmlStreamAttributes &attributes)
    {
        const bool feed = attributes.value(QLatin1String("type"))
                              .compare(QLatin1String("rss"), Qt::CaseInsensitive)
            == 0;
        static const QLatin1String forFeeds[]
            = { QLatin1String("xmlUrl"), QLatin1String("url"), QLatin1String("htmlUrl") };
        static const QLatin1String others[]
            = { QLatin1String("url"), QLatin1String("htmlUrl"), QLatin1String("xmlUrl") };
        for (const QLatin1String &name : feed ? forFeeds : others)
            if (!attributes.value(name).isEmpty())
                return name;
        return QLatin1String();
    }

    // An outline's attributes beyond what our writer gives it (the feed's address, its site,
    // its type and title...), kept to be written back; null when there are none.
    NodeExtrasRef extrasOf(const QXmlStreamAttributes &attributes, const Noeud &n)
    {
        bool others = false;
        for (const QXmlStreamAttribute &a : attributes) {
            const QStringView name = a.qualifiedName();
            const bool ours = name == QLatin1String("text") || name == QLatin1String("url")
                || (name == QLatin1String("type") && a.value() == QLatin1String("link"));
            others = others || !ours;
        }
        if (!others)
            return {};
        auto *e = new NodeExtras;
        e->origin = NodeExtras::Origin::Opml;
        for (const QXmlStreamAttribute &a : attributes)
            e->attributes.append({ a.qualifiedName().toString(), a.value().toString() });
        e->captionRead = n.Legende;
        e->urlRead = n.URL;
        return NodeExtrasRef(e);
    }

    // An outline's attributes as it was read with them: its caption and URL where they stood,
    // changed if they were, the others as they were.
    void attributesWithExtras(Output &out, const Noeud &n, const NodeExtras &e)
    {
        const bool sameCaption = n.Legende == e.captionRead;
        const bool sameLink = n.URL == e.urlRead;
        QXmlStreamAttributes readAttributes;
        for (const NodeExtras::Attribute &a : e.attributes)
            readAttributes.append(a.name, a.value);
        const QLatin1String linkName = urlAttribute(readAttributes);
        auto put = [&](const QString &name, const QString &value) { out.attribute(name, value); };
        bool textPut = false;
        bool linkPut = false;
        for (const NodeExtras::Attribute &a : e.attributes) {
            if (a.name == QLatin1String("text")) {
                put(a.name, sameCaption ? a.value : n.Legende);
                textPut = true;
            } else if (!linkName.isEmpty() && a.name == linkName) {
                if (!sameLink && !n.URL.isEmpty())
                    put(a.name, n.URL);
                else if (sameLink)
                    put(a.name, a.value);
                linkPut = true;
            } else if (a.name == QLatin1String("title") && !sameCaption && !textPut) {
                put(QStringLiteral("text"), n.Legende);
                put(a.name, a.value);
                textPut = true;
            } else {
                put(a.name, a.value);
            }
        }
        if (!textPut && !sameCaption)
            put(QStringLiteral("text"), n.Legende);
        if (!linkPut && !n.URL.isEmpty())
            put(QStringLiteral("url"), n.URL);
    }

    enum class Kind { Opml, Head, Title, Body, Outline, Ignore };
    struct OpenElement {
        Kind kind;
        qint32 node = -1;
        qint32 depth = 0; // of the outline below the provisional root
    };

}

modES::WriteResult write(const NoeudList &nodes)
{
    modES::WriteResult result;
    if (nodes.isEmpty())
        return result;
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
    out.text(nodes[0].Legende);
    xml.writeEndElement();
    out.lineEnd();
    xml.writeEndElement();
    out.lineEnd();
    xml.writeStartElement(QStringLiteral("body"));
    out.lineEnd();
    QByteArray bytes = out.take();
    // As for .mm files: an explicit stack, closing entries -1 - index, each node written once.
    QVector<bool> written(nodes.size(), false);
    QVector<qint32> stack { 0 };
    while (!stack.isEmpty()) {
        const qint32 i = stack.takeLast();
        if (i < 0) {
            xml.writeEndElement();
        } else {
            if (i >= nodes.size() || written[i])
                continue;
            written[i] = true;
            const Noeud &n = nodes[i];
            const int count = std::min<int>(n.NbFils, int(n.Fils.size()));
            if (count == 0)
                xml.writeEmptyElement(QStringLiteral("outline"));
            else
                xml.writeStartElement(QStringLiteral("outline"));
            if (n.extras && n.extras->origin == NodeExtras::Origin::Opml) {
                attributesWithExtras(out, n, *n.extras);
            } else {
                out.attribute(QStringLiteral("text"), n.Legende);
                if (!n.URL.isEmpty()) {
                    out.attribute(QStringLiteral("type"), QStringLiteral("link"));
                    out.attribute(QStringLiteral("url"), n.URL);
                }
            }
            if (count > 0) {
                stack.append(-1 - i);
                for (int k = count - 1; k >= 0; --k)
                    stack.append(n.Fils[k]);
            }
        }
        out.lineEnd();
        const QByteArray element = out.take();
        if (auto error = TreeBuilder::tooLargeToReadBack(bytes.size() + element.size() + 20)) {
            result.error = error;
            return result;
        }
        bytes += element;
    }
    xml.writeEndElement();
    out.lineEnd();
    xml.writeEndElement();
    out.lineEnd();
    result.bytes = bytes + out.take();
    return result;
}

ReadResult read(const QByteArray &bytes, const QString &defaultRootCaption)
{
    ReadResult result;

    XmlSource::Reader source(bytes, QStringLiteral("un plan OPML"), QLatin1String("opml"));
    QXmlStreamReader &xml = source.xml();
    // The outlines are read under a provisional root; at the end, a body of exactly one outline
    // makes that outline the root.
    TreeBuilder::Tree tree;
    QString title;
    bool titleRead = false;
    bool bodyRead = false;
    QVector<OpenElement> openElements;
    qint64 tooDeepLine = 0;

    while (source.next()) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: {
            // A few elements more than nodes: the document, its body.
            if (openElements.size() >= TreeBuilder::MaxDepth + 8)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            const QStringView name = xml.name();
            // One level more than the limit while the body's one outline may become the root.
            if (!openElements.isEmpty() && openElements.last().kind != Kind::Ignore
                && name == QLatin1String("outline")
                && openElements.last().depth >= TreeBuilder::MaxDepth + 1)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            if (!openElements.isEmpty() && name == QLatin1String("outline")
                && openElements.last().depth == TreeBuilder::MaxDepth && tooDeepLine == 0
                && (openElements.last().kind == Kind::Outline
                    || openElements.last().kind == Kind::Body))
                tooDeepLine = xml.lineNumber();
            if (openElements.isEmpty()) {
                openElements.append({ Kind::Opml });
                break;
            }
            const OpenElement top = openElements.last();
            OpenElement pushed { Kind::Ignore };
            if (top.kind == Kind::Opml && name == QLatin1String("head")) {
                pushed = { Kind::Head };
            } else if (top.kind == Kind::Opml && name == QLatin1String("body") && !bodyRead) {
                bodyRead = true;
                // Named already, so that a 256th outline of the body names it too.
                tree.root().Legende
                    = titleRead ? MarkupText::htmlSpaces(title) : defaultRootCaption;
                pushed = { Kind::Body, 0 };
            } else if (top.kind == Kind::Head && name == QLatin1String("title") && !titleRead) {
                titleRead = true;
                pushed = { Kind::Title };
            } else if ((top.kind == Kind::Body || top.kind == Kind::Outline)
                && name == QLatin1String("outline")) {
                qint32 q = -1;
                if (auto error = tree.append(top.node, xml.lineNumber(), q))
                    return ReadResult::failure(*error);
                Noeud &n = tree.noeuds()[q];
                const QXmlStreamAttributes attributes = xml.attributes();
                n.Legende = firstOf(attributes, { "text", "title" });
                const QLatin1String linkName = urlAttribute(attributes);
                if (!linkName.isEmpty())
                    n.URL = TreeBuilder::onOneLine(attributes.value(linkName).toString());
                n.extras = extrasOf(attributes, n);
                pushed = { Kind::Outline, q, top.depth + 1 };
            }
            openElements.append(pushed);
            break;
        }
        case QXmlStreamReader::EndElement:
            openElements.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!openElements.isEmpty() && openElements.last().kind == Kind::Title)
                title += xml.text();
            break;
        default:
            break;
        }
    }
    if (auto refusal = source.refusal())
        return ReadResult::failure(*refusal);

    NoeudList &nodes = tree.noeuds();
    title = MarkupText::htmlSpaces(title);
    if (nodes[0].NbFils == 1) {
        // The one outline is the root: drop the provisional one and renumber the rest.
        nodes.removeFirst();
        for (Noeud &n : nodes)
            for (qint32 &f : n.Fils)
                --f;
    } else {
        if (tooDeepLine > 0)
            return ReadResult::failure(TreeBuilder::tooDeep(tooDeepLine));
        nodes[0].Legende = titleRead ? title : defaultRootCaption;
    }
    result.nodes = std::move(nodes);
    return result;
}

}
