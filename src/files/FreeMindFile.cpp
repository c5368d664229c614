// The .mm writer and its reader, a single pass over QXmlStreamReader's tokens.
#include "files/FreeMindFile.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"
#include "files/XmlSource.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

namespace FreeMindFile {

namespace {

    const QLatin1String XAttribute("RAMIFEX_X");
    const QLatin1String YAttribute("RAMIFEX_Y");

    // What a map holds that Ramifex does not keep, counted for the warning.
    struct Ignores {
        int notes = 0;
        int details = 0;
        int icons = 0;
        int attributes = 0;
        int arrows = 0;
        int others = 0;
        // An OPML outline's attributes beyond its caption and address, and their names in the
        // order first met.
        int opmlAttributes = 0;
        QStringList opmlNames;

        bool fromFreeMind() const { return notes + details + icons + attributes + arrows + others; }
        bool empty() const { return !fromFreeMind() && opmlAttributes == 0; }
    };

    QString counted(int n, const char *singular, const char *plural)
    {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n > 1 ? plural : singular));
    }

    Message warning(const Ignores &i, const QString &format)
    {
        QStringList parts;
        if (i.notes)
            parts << counted(i.notes, "note", "notes");
        if (i.details)
            parts << counted(i.details, "détail", "détails");
        if (i.icons)
            parts << counted(i.icons, "icône", "icônes");
        if (i.attributes)
            parts << counted(i.attributes, "attribut", "attributs");
        if (i.arrows)
            parts << counted(i.arrows, "flèche entre noeuds", "flèches entre noeuds");
        if (i.others)
            parts << counted(i.others, "autre élément (style, police, bord, nuage...)",
                "autres éléments (styles, polices, bords, nuages...)");
        if (i.opmlAttributes) {
            const QString names = QStringList(i.opmlNames.mid(0, 3)).join(QStringLiteral(", "))
                + (i.opmlNames.size() > 3 ? QStringLiteral("...") : QString());
            parts << QStringLiteral("%1 (%2)").arg(
                counted(i.opmlAttributes, "attribut OPML", "attributs OPML"), names);
        }
        QString list = parts.takeLast();
        if (!parts.isEmpty())
            list = parts.join(QStringLiteral(", ")) + QStringLiteral(" et ") + list;
        // Each format keeps only what came from it.
        const QString advice = !i.opmlAttributes
            ? QStringLiteral("Enregistrez la carte au format .mm pour tout garder.")
            : !i.fromFreeMind()
            ? QStringLiteral("Exportez la carte au format OPML pour tout garder.")
            : QStringLiteral("Le format .mm garde ce qui vient d'une carte FreeMind / Freeplane, "
                             "l'OPML ce qui vient d'un plan OPML.");
        return Message { QStringLiteral("%1 ne garde que les noeuds, leurs textes et leurs liens ; "
                                        "ce que la carte contient d'autre n'y est pas écrit : %2. "
                                        "%3")
                             .arg(format, list, advice),
            QStringLiteral("Enregistrement du mindmap..."), MsgIcon::Information };
    }

    const QLatin1String TextAttribute("TEXT");
    const QLatin1String LocalizedTextAttribute("LOCALIZED_TEXT");
    const QLatin1String LinkAttribute("LINK");
    const QLatin1String IdAttribute("ID");

    QString captionOf(const QString &text)
    {
        // Older Freeplane maps keep formatted text as HTML inside TEXT.
        if (text.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
            return MarkupText::htmlText(text);
        return TreeBuilder::onOneLine(text);
    }

    using DraftExtras = QExplicitlySharedDataPointer<NodeExtras>;

    // Reads a node's attributes into it; returns its extras when the node holds anything our
    // plain writer would not give back as it was (another attribute, another order, a caption
    // or a link made fit for one line), else null.
    DraftExtras readNode(
        Noeud &n, const QXmlStreamAttributes &attributes, bool isRoot, float W, float H)
    {
        const bool hasText = attributes.hasAttribute(TextAttribute);
        const QString raw = hasText ? attributes.value(TextAttribute).toString()
                                    : attributes.value(LocalizedTextAttribute).toString();
        n.Legende = captionOf(raw);
        const QString rawUrl = attributes.value(LinkAttribute).toString();
        n.URL = TreeBuilder::onOneLine(rawUrl);
        // The root is never forced, as in map files.
        if (!isRoot && attributes.hasAttribute(XAttribute) && attributes.hasAttribute(YAttribute)) {
            n.X = TreeBuilder::pixels(
                modES::readNumber(attributes.value(XAttribute).toString()), W);
            n.Y = TreeBuilder::pixels(
                modES::readNumber(attributes.value(YAttribute).toString()), H);
            n.PosForcee = true;
        }
        // Our writer's attributes, in its order. Our own positions are left out: they are
        // never kept (the writer gives them from the node's own), so where they stood cannot
        // make the others worth keeping.
        static const QLatin1String order[] = { TextAttribute, LinkAttribute };
        bool keep = n.Legende != raw || n.URL != rawUrl;
        int rank = 0;
        for (const QXmlStreamAttribute &a : attributes) {
            if (a.qualifiedName() == XAttribute || a.qualifiedName() == YAttribute)
                continue;
            while (rank < 2 && a.qualifiedName() != order[rank])
                ++rank;
            if (rank == 2) {
                keep = true;
                break;
            }
            ++rank;
        }
        if (!keep)
            return {};
        DraftExtras e(new NodeExtras);
        e->attributes.reserve(attributes.size());
        for (const QXmlStreamAttribute &a : attributes)
            if (a.qualifiedName() != XAttribute && a.qualifiedName() != YAttribute)
                e->attributes.append({ a.qualifiedName().toString(), a.value().toString() });
        e->captionRead = n.Legende;
        e->urlRead = n.URL;
        return e;
    }

    NodeExtras::Piece::Kind pieceKind(QStringView name, QStringView type)
    {
        using Kind = NodeExtras::Piece::Kind;
        if (name == QLatin1String("richcontent"))
            return type == QLatin1String("NODE")
                ? Kind::Caption
                : (type == QLatin1String("DETAILS") ? Kind::Details : Kind::Note);
        if (name == QLatin1String("icon"))
            return Kind::Icon;
        if (name == QLatin1String("attribute"))
            return Kind::Attribute;
        if (name == QLatin1String("arrowlink"))
            return Kind::Arrow;
        return Kind::Other;
    }

    // One open element and what its content means. A piece (an element kept as it stands)
    // remembers where it began and how many child nodes came before it.
    enum class Content { Map, Node, RichText, Piece };
    struct OpenElement {
        Content content;
        qint32 node = -1;
        qint32 depth = 0; // of the node, the root at 0
        qsizetype start = -1; // where the kept element begins in the text, or -1 inside it
        qint32 before = 0;
        NodeExtras::Piece::Kind pieceKind = NodeExtras::Piece::Kind::Other;
    };

    // The rich text being read (a rich caption or a note): its text as HTML shows it, or, in
    // Freeplane's plain form (a `text` element), the text itself with its line ends.
    struct RichText {
        bool givesCaption = false; // it gives the node's caption
        QString html;
        QString plain;
        bool isPlain = false;
        int inText = 0;
        int hidden = 0; // depth inside a head, style or script

        void reset(bool forCaption)
        {
            *this = RichText {};
            givesCaption = forCaption;
        }
        QString result() const { return isPlain ? plain : MarkupText::htmlSpaces(html); }
    };

    void addPiece(DraftExtras &e, NodeExtras::Piece piece)
    {
        if (!e)
            e = new NodeExtras;
        e->pieces.append(std::move(piece));
    }

}

namespace {

    // The file being written: QXmlStreamWriter makes the elements and escapes the attribute
    // values, the kept pieces go in as they were read. Two things stay ours, so that the files
    // keep FreeMind's bytes: the characters XML cannot hold are left out first (Qt would stop
    // on them), and every character of a value beyond ASCII, and a tab or line end (which Qt
    // writes as a decimal reference), is written as a hexadecimal character reference, which
    // Qt 6 cannot write in an attribute.
    struct Output {
        QString text;
        QHash<qint32, QString> newIds;

        Output()
            : m_xml(&m_pending)
        {
        }
        QXmlStreamWriter &xml() { return m_xml; }

        // What the writer wrote, added to the text as it stands.
        void flush() { text += std::exchange(m_pending, QString()); }
        void lineEnd()
        {
            m_xml.writeCharacters(QStringLiteral("\n"));
            flush();
        }
        // A kept element or comment, on a line of its own.
        void piece(const QString &xml)
        {
            flush();
            text += xml + u'\n';
        }

        void attribute(const QString &name, const QString &value)
        {
            flush();
            m_xml.writeAttribute(name, MarkupText::xmlCharacters(value));
            // Qt wrote ` name="value"`: the name goes as it stands, the value is made ASCII.
            const qsizetype start = name.size() + 3;
            text += QStringView(m_pending).left(start);
            QString written = m_pending.mid(start);
            m_pending.clear();
            // Only Qt's escaping writes "&#" in a value: an ampersand goes out as "&amp;".
            written.replace(QLatin1String("&#9;"), QLatin1String("&#x9;"))
                .replace(QLatin1String("&#10;"), QLatin1String("&#xa;"))
                .replace(QLatin1String("&#13;"), QLatin1String("&#xd;"));
            for (qsizetype i = 0; i < written.size(); ++i) {
                char32_t c = written[i].unicode();
                if (written[i].isHighSurrogate() && i + 1 < written.size()
                    && written[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(written[i], written[i + 1]);
                    ++i;
                }
                if (c > 0x7E)
                    text += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
                else
                    text += written[i];
            }
        }

        static QString plainNote(const QString &note)
        {
            return QLatin1String("<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">\n<text>")
                + MarkupText::attribute(note, true) + QLatin1String("</text></richcontent>");
        }

    private:
        QString m_pending;
        QXmlStreamWriter m_xml;
    };

    bool fromFreeMind(const Noeud &n)
    {
        return n.extras && n.extras->origin == NodeExtras::Origin::FreeMind;
    }

    // The pieces a node writes, in order, each after `before` of its children.
    QVector<NodeExtras::Piece> writtenPieces(const Noeud &n, bool captionKept)
    {
        QVector<NodeExtras::Piece> out;
        if (!n.extras)
            return out;
        const NodeExtras &e = *n.extras;
        const bool newNote = e.noteEdited && !e.note.isEmpty();
        bool noteWritten = false;
        for (qsizetype k = 0; k < e.pieces.size(); ++k) {
            const NodeExtras::Piece &p = e.pieces[k];
            if (k == e.captionPiece && !captionKept)
                continue;
            if (k == e.notePiece && e.noteEdited) {
                if (newNote)
                    out.append({ Output::plainNote(e.note), p.before, p.kind });
                noteWritten = true;
                continue;
            }
            if (!fromFreeMind(n))
                continue;
            out.append(p);
        }
        if (newNote && !noteWritten) {
            qsizetype k = 0;
            while (k < out.size() && out[k].before == 0)
                ++k;
            out.insert(k, { Output::plainNote(e.note), 0, NodeExtras::Piece::Kind::Note });
        }
        return out;
    }

    // IDs a node cannot keep: each ID stays with the first record holding it, and later ones
    // (a branch pasted twice, or from another map) get one no record uses.
    QHash<qint32, QString> renamedIds(const NoeudList &nodes)
    {
        QHash<qint32, QString> out;
        QSet<QString> seen;
        QVector<std::pair<qint32, QString>> repeats;
        for (qint32 i = 0; i < nodes.size(); ++i) {
            if (!fromFreeMind(nodes[i]))
                continue;
            for (const NodeExtras::Attribute &a : nodes[i].extras->attributes) {
                if (a.name != IdAttribute)
                    continue;
                if (seen.contains(a.value))
                    repeats.append({ i, a.value });
                else
                    seen.insert(a.value);
            }
        }
        qint64 next = 1;
        for (const auto &[i, old] : std::as_const(repeats)) {
            QString id;
            do
                id = QStringLiteral("ID_R%1").arg(next++);
            while (seen.contains(id));
            seen.insert(id);
            out.insert(i, id);
        }
        return out;
    }

}

modES::WriteResult write(const NoeudList &nodes, float W, float H)
{
    modES::WriteResult result;
    if (nodes.isEmpty())
        return result;
    Output s;
    QXmlStreamWriter &xml = s.xml();
    const Noeud &root = nodes[0];
    const NodeExtras *map
        = fromFreeMind(root) && root.extras->hasMap ? root.extras.data() : nullptr;
    xml.writeStartElement(QStringLiteral("map"));
    if (map) {
        for (const NodeExtras::Attribute &a : map->mapAttributes)
            s.attribute(a.name, a.value);
        s.lineEnd();
        for (const NodeExtras::Piece &p : map->mapPieces)
            if (p.before == 0)
                s.piece(p.xml);
    } else {
        s.attribute(QStringLiteral("version"), QStringLiteral("1.0.1"));
        s.lineEnd();
    }
    s.newIds = renamedIds(nodes);

    // One frame per open node element: the next child to write and the next piece. A damaged
    // child list (an index out of range, or a node listed twice) writes each node once.
    struct Frame {
        qint32 node;
        int next = 0;
        int count = 0;
        qsizetype piece = 0;
        QVector<NodeExtras::Piece> pieces;
    };
    QVector<bool> written(nodes.size(), false);
    QVector<Frame> stack;
    // Opens node `i`: its start tag, and a frame when it has content.
    auto openNode = [&](qint32 i) {
        written[i] = true;
        const Noeud &n = nodes[i];
        const NodeExtras *e = fromFreeMind(n) ? n.extras.data() : nullptr;
        const bool sameCaption = e && n.Legende == e->captionRead;
        const bool sameUrl = e && n.URL == e->urlRead;
        // A TEXT that begins with "<html" is read as HTML by every editor: such a caption goes
        // as the text of a rich-text node instead.
        const bool rich = !sameCaption
            && n.Legende.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
        const bool textRead = e
            && std::any_of(
                e->attributes.cbegin(), e->attributes.cend(), [](const NodeExtras::Attribute &a) {
                    return a.name == TextAttribute || a.name == LocalizedTextAttribute;
                });
        const bool captionByPiece = sameCaption && (e->captionPiece >= 0 || n.Legende.isEmpty());
        Frame c { i, 0, 0, 0, {} };
        c.count = std::min<int>(n.NbFils, int(n.Fils.size()));
        c.pieces = writtenPieces(n, sameCaption);
        if (rich)
            c.pieces.prepend({ QLatin1String("<richcontent TYPE=\"NODE\"><html><body><p>")
                    + MarkupText::attribute(n.Legende, true)
                    + QLatin1String("</p></body></html></richcontent>"),
                0, NodeExtras::Piece::Kind::Caption });
        const bool empty = c.count == 0 && c.pieces.isEmpty();
        if (empty)
            xml.writeEmptyElement(QStringLiteral("node"));
        else
            xml.writeStartElement(QStringLiteral("node"));
        // A new caption goes where the file had its own, or first when it had none.
        if (!rich && !textRead && !captionByPiece)
            s.attribute(QString(TextAttribute), n.Legende);
        bool urlWritten = false;
        bool textWritten = false;
        if (e) {
            for (const NodeExtras::Attribute &a : e->attributes) {
                if (a.name == TextAttribute || a.name == LocalizedTextAttribute) {
                    if (sameCaption)
                        s.attribute(a.name, a.value);
                    else if (!rich && !textWritten)
                        s.attribute(QString(TextAttribute), n.Legende);
                    textWritten = true;
                } else if (a.name == LinkAttribute) {
                    if (sameUrl)
                        s.attribute(a.name, a.value);
                    else if (!n.URL.isEmpty())
                        s.attribute(QString(LinkAttribute), n.URL);
                    urlWritten = true;
                } else if (a.name == XAttribute || a.name == YAttribute) {
                    // Written anew below from the node's own position.
                } else if (a.name == IdAttribute) {
                    s.attribute(a.name, s.newIds.value(i, a.value));
                } else {
                    s.attribute(a.name, a.value);
                }
            }
        }
        if (!urlWritten && !n.URL.isEmpty())
            s.attribute(QString(LinkAttribute), n.URL);
        if (n.PosForcee && i != 0) {
            s.attribute(QString(XAttribute), TreeBuilder::perMille(n.X, root.X, W));
            s.attribute(QString(YAttribute), TreeBuilder::perMille(n.Y, root.Y, H));
        }
        s.lineEnd();
        if (!empty)
            stack.append(std::move(c));
    };

    openNode(0);
    while (!stack.isEmpty()) {
        Frame &c = stack.last();
        while (
            c.piece < c.pieces.size() && (c.pieces[c.piece].before <= c.next || c.next >= c.count))
            s.piece(c.pieces[c.piece++].xml);
        if (c.next >= c.count) {
            xml.writeEndElement();
            s.lineEnd();
            stack.removeLast();
            continue;
        }
        const qint32 f = nodes[c.node].Fils[c.next++];
        if (f >= 0 && f < nodes.size() && !written[f])
            openNode(f);
        // Every character is ASCII but what kept pieces hold: the length is about the size.
        if (auto error = TreeBuilder::tooLargeToReadBack(s.text.size())) {
            result.error = error;
            return result;
        }
    }
    if (map)
        for (const NodeExtras::Piece &p : map->mapPieces)
            if (p.before != 0)
                s.piece(p.xml);
    xml.writeEndElement();
    s.lineEnd();
    // Our own text is ASCII; a kept piece may hold any character, then the file is UTF-8, which
    // XML reads when no declaration says otherwise.
    const bool ascii
        = std::all_of(s.text.cbegin(), s.text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    result.bytes = ascii ? s.text.toLatin1() : s.text.toUtf8();
    if (auto error = TreeBuilder::tooLargeToReadBack(result.bytes.size())) {
        result.bytes.clear();
        result.error = error;
    }
    return result;
}

ReadResult read(const QByteArray &bytes, float W, float H, const QString &defaultRoot)
{
    ReadResult result;
    // The elements kept as they are are cut out of the decoded text.
    XmlSource::Reader source(
        bytes, QStringLiteral("une carte FreeMind / Freeplane"), QLatin1String("map"));
    QXmlStreamReader &xml = source.xml();
    const QString &src = source.text();
    TreeBuilder::Tree tree;
    QVector<DraftExtras> extras(1);
    DraftExtras map(new NodeExtras);
    map->hasMap = true;
    int topNodes = 0;
    bool wrapped = false; // several top nodes went under a root of our own
    // The first node at the deepest level allowed below the first top node: one level too deep
    // if that node goes under a root of our own.
    qint64 tooDeepLine = 0;
    RichText rich;
    QVector<OpenElement> openElements;

    // A kept element or comment that ends at the reader's offset.
    auto keep = [&](const OpenElement &o, qsizetype end) {
        NodeExtras::Piece piece { src.mid(o.start, end - o.start), o.before, o.pieceKind };
        if (o.node < 0) {
            map->mapPieces.append(std::move(piece));
            return;
        }
        DraftExtras &e = extras[o.node];
        addPiece(e, std::move(piece));
        const qint32 k = qint32(e->pieces.size() - 1);
        if (o.pieceKind == NodeExtras::Piece::Kind::Caption && o.content == Content::RichText
            && rich.givesCaption) {
            e->captionPiece = k;
        } else if (o.pieceKind == NodeExtras::Piece::Kind::Note && e->notePiece < 0) {
            e->notePiece = k;
            e->note = rich.result();
        }
    };

    while (source.next()) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: {
            // Deep HTML in a note is bounded as nodes are, with the same message.
            if (openElements.size() >= TreeBuilder::MaxDepth + 64)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            const QStringView name = xml.name();
            const qsizetype end = qsizetype(xml.characterOffset());
            // A start tag holds no '<' but its first.
            const qsizetype start = src.lastIndexOf(u'<', std::max<qsizetype>(0, end - 1));
            if (openElements.isEmpty()) {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    map->mapAttributes.append(
                        { a.qualifiedName().toString(), a.value().toString() });
                openElements.append({ Content::Map });
                break;
            }
            const OpenElement top = openElements.last();
            OpenElement opened { Content::Piece, top.node, top.depth };
            switch (top.content) {
            case Content::Map:
                if (name == QLatin1String("node")) {
                    qint32 q = 0;
                    if (topNodes == 1 && !wrapped) {
                        // A second top node: both go under a new root named after the file,
                        // rather than one being lost. Every index moves down by one.
                        if (tooDeepLine > 0)
                            return ReadResult::failure(TreeBuilder::tooDeep(tooDeepLine));
                        NoeudList &n = tree.noeuds();
                        n.prepend(Noeud {});
                        extras.prepend(DraftExtras {});
                        for (Noeud &m : n)
                            for (qint32 &f : m.Fils)
                                ++f;
                        n[0].Legende
                            = defaultRoot.isEmpty() ? QStringLiteral("SANS TITRE") : defaultRoot;
                        n[0].Fils = { 1 };
                        n[0].NbFils = 1;
                        wrapped = true;
                    }
                    if (topNodes > 0) {
                        if (auto error = tree.append(0, xml.lineNumber(), q))
                            return ReadResult::failure(*error);
                        extras.resize(tree.noeuds().size());
                    }
                    ++topNodes;
                    extras[q] = readNode(tree.noeuds()[q], xml.attributes(), q == 0, W, H);
                    opened = { Content::Node, q, wrapped ? 1 : 0 };
                } else {
                    opened = { Content::Piece, -1, 0, start, topNodes > 0 ? 1 : 0 };
                }
                break;
            case Content::Node: {
                const qint32 before = tree.noeuds()[top.node].NbFils;
                if (name == QLatin1String("node")) {
                    if (top.depth + 1 > TreeBuilder::MaxDepth)
                        return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
                    if (top.depth + 1 == TreeBuilder::MaxDepth && !wrapped && tooDeepLine == 0)
                        tooDeepLine = xml.lineNumber();
                    qint32 q = -1;
                    if (auto error = tree.append(top.node, xml.lineNumber(), q))
                        return ReadResult::failure(*error);
                    extras.resize(tree.noeuds().size());
                    extras[q] = readNode(tree.noeuds()[q], xml.attributes(), false, W, H);
                    opened = { Content::Node, q, top.depth + 1 };
                    break;
                }
                const QStringView type = xml.attributes().value(QLatin1String("TYPE"));
                const auto content = pieceKind(name, type);
                opened = { Content::Piece, top.node, top.depth, start, before, content };
                if (content == NodeExtras::Piece::Kind::Caption
                    || content == NodeExtras::Piece::Kind::Note) {
                    opened.content = Content::RichText;
                    // A rich caption counts only when the node has no caption of its own.
                    rich.reset(content == NodeExtras::Piece::Kind::Caption
                        && tree.noeuds()[top.node].Legende.isEmpty());
                }
                break;
            }
            case Content::RichText:
                opened = { Content::RichText, top.node, top.depth };
                if (rich.hidden > 0 || name == QLatin1String("head")
                    || name == QLatin1String("style") || name == QLatin1String("script"))
                    ++rich.hidden;
                if (name == QLatin1String("text")) {
                    rich.isPlain = true;
                    ++rich.inText;
                }
                if (MarkupText::separatesWords(name.toString().toLower()))
                    rich.html += u' ';
                break;
            case Content::Piece:
                opened = { Content::Piece, top.node, top.depth };
                break;
            }
            openElements.append(opened);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const OpenElement closed = openElements.takeLast();
            const qsizetype after = qsizetype(xml.characterOffset());
            if (closed.content == Content::RichText && closed.start < 0) {
                if (rich.hidden > 0)
                    --rich.hidden;
                if (xml.name() == QLatin1String("text") && rich.inText > 0)
                    --rich.inText;
                if (MarkupText::separatesWords(xml.name().toString().toLower()))
                    rich.html += u' ';
            } else if (closed.content == Content::RichText) {
                if (rich.givesCaption) {
                    Noeud &n = tree.noeuds()[closed.node];
                    n.Legende = TreeBuilder::onOneLine(MarkupText::htmlSpaces(rich.result()));
                    DraftExtras &e = extras[closed.node];
                    if (!e)
                        e = new NodeExtras;
                    e->captionRead = n.Legende;
                    e->urlRead = n.URL;
                }
                keep(closed, after);
            } else if (closed.content == Content::Piece && closed.start >= 0) {
                keep(closed, after);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!openElements.isEmpty() && openElements.last().content == Content::RichText
                && rich.hidden == 0) {
                if (rich.inText > 0) {
                    rich.plain += xml.text();
                } else if (xml.isCDATA()) {
                    // Rich text held in CDATA is the HTML source itself.
                    rich.html += u' ' + MarkupText::htmlText(xml.text().toString()) + u' ';
                } else {
                    rich.html += xml.text();
                }
            }
            break;
        case QXmlStreamReader::Comment:
            if (!openElements.isEmpty()
                && (openElements.last().content == Content::Node
                    || openElements.last().content == Content::Map)) {
                const qsizetype after = qsizetype(xml.characterOffset());
                // A comment holds no "--": its opening is the last one before its end.
                const qsizetype start = src.lastIndexOf(QLatin1String("<!--"), after - 4);
                const OpenElement &o = openElements.last();
                const bool onMap = o.content == Content::Map;
                keep({ Content::Piece, onMap ? -1 : o.node, 0, start,
                         onMap ? (topNodes > 0 ? 1 : 0) : tree.noeuds()[o.node].NbFils,
                         NodeExtras::Piece::Kind::Comment },
                    after);
            }
            break;
        default:
            break;
        }
    }
    if (auto refusal = source.refusal())
        return ReadResult::failure(*refusal);
    if (topNodes == 0)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient aucun noeud : ce n'est pas une carte "
                           "FreeMind / Freeplane. Le fichier n'a pas été importé.")));
    // The map element goes with the root when it holds more than our writer's own.
    const bool ourMap = map->mapPieces.isEmpty() && map->mapAttributes.size() == 1
        && map->mapAttributes[0].name == QLatin1String("version")
        && map->mapAttributes[0].value == QLatin1String("1.0.1");
    NoeudList &nodes = tree.noeuds();
    if (!ourMap) {
        DraftExtras &e = extras[0];
        if (!e) {
            e = new NodeExtras;
            e->captionRead = nodes[0].Legende;
            e->urlRead = nodes[0].URL;
        }
        e->hasMap = true;
        e->mapAttributes = std::move(map->mapAttributes);
        e->mapPieces = std::move(map->mapPieces);
    }
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (extras[i])
            nodes[i].extras = NodeExtrasRef(extras[i].data());
    result.nodes = std::move(nodes);
    return result;
}

bool soundExtras(const NodeExtras &e)
{
    auto soundName = [](const QString &name) {
        QXmlStreamReader xml(QLatin1String("<x ") + name + QLatin1String("=\"\"/>"));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                return xml.attributes().size() == 1 && xml.attributes()[0].qualifiedName() == name;
        return false;
    };
    auto soundPiece = [](const QString &piece) {
        QXmlStreamReader xml(QLatin1String("<x>") + piece + QLatin1String("</x>"));
        xml.setEntityExpansionLimit(0);
        int depth = 0;
        int topLevel = 0; // what stands directly inside the wrapper
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth == 2)
                    ++topLevel;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Comment:
                if (depth == 1)
                    ++topLevel;
                break;
            case QXmlStreamReader::Characters:
                if (depth == 1 && !xml.isWhitespace())
                    return false;
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::ProcessingInstruction:
                return false;
            default:
                break;
            }
        }
        return !xml.hasError() && topLevel == 1;
    };
    for (const auto *list : { &e.attributes, &e.mapAttributes })
        for (const NodeExtras::Attribute &a : *list)
            if (!soundName(a.name))
                return false;
    for (const auto *list : { &e.pieces, &e.mapPieces })
        for (const NodeExtras::Piece &p : *list)
            if (!soundPiece(p.xml))
                return false;
    return true;
}

std::optional<Message> lostInMapFile(
    const NoeudList &nodes, const QString &format, std::optional<NodeExtras::Origin> kept)
{
    Ignores i;
    using Kind = NodeExtras::Piece::Kind;
    const bool mm = kept == NodeExtras::Origin::FreeMind;
    for (const Noeud &n : nodes) {
        if (!n.extras)
            continue;
        const NodeExtras &e = *n.extras;
        // A typed note goes only into a .mm.
        if (!mm && e.noteEdited && !e.note.isEmpty())
            ++i.notes;
        if (e.origin == NodeExtras::Origin::Opml && kept != NodeExtras::Origin::Opml) {
            // What the node holds of the outline: its caption (from text, or title without
            // one) and its address.
            bool addressSeen = false;
            for (const NodeExtras::Attribute &a : e.attributes) {
                const bool isCaption = a.name == QLatin1String("text")
                    || (a.name == QLatin1String("title") && a.value == e.captionRead);
                const bool isUrl = !addressSeen && !e.urlRead.isEmpty() && a.value == e.urlRead
                    && (a.name == QLatin1String("url") || a.name == QLatin1String("htmlUrl")
                        || a.name == QLatin1String("xmlUrl"));
                addressSeen = addressSeen || isUrl;
                const bool isLinkType
                    = a.name == QLatin1String("type") && a.value == QLatin1String("link");
                if (isCaption || isUrl || isLinkType)
                    continue;
                ++i.opmlAttributes;
                if (!i.opmlNames.contains(a.name))
                    i.opmlNames.append(a.name);
            }
        }
        if (e.origin != NodeExtras::Origin::FreeMind || mm)
            continue;
        for (qsizetype k = 0; k < e.pieces.size(); ++k) {
            switch (e.pieces[k].kind) {
            case Kind::Note:
                if (!(k == e.notePiece && e.noteEdited))
                    ++i.notes;
                break;
            case Kind::Details:
                ++i.details;
                break;
            case Kind::Icon:
                ++i.icons;
                break;
            case Kind::Attribute:
                ++i.attributes;
                break;
            case Kind::Arrow:
                ++i.arrows;
                break;
            case Kind::Other:
                ++i.others;
                break;
            case Kind::Caption:
            case Kind::Comment:
                break;
            }
        }
        for (const NodeExtras::Piece &p : e.mapPieces)
            if (p.kind == Kind::Other)
                ++i.others;
    }
    if (i.empty())
        return std::nullopt;
    return warning(i, format);
}

}
