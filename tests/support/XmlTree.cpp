// Parsing and flattening XML trees for comparisons.
#include "XmlTree.h"

#include <QXmlStreamReader>

// Builds a tree of elements from XML bytes and flattens such a tree into lines for comparison,
// walking with explicit stacks instead of recursion. Children are held by value, so the pointers
// from find and nodes go stale when the vector they point into grows.
QString XmlElement::attribute(const QString &key) const
{
    for (const auto &[n, v] : attributes)
        if (n == key)
            return v;
    return {};
}

void XmlElement::setAttribute(const QString &key, const QString &value)
{
    for (auto &[n, v] : attributes)
        if (n == key) {
            v = value;
            return;
        }
    attributes.append({ key, value });
}

XmlElement *XmlElement::find(const QString &key, const QString &value)
{
    QVector<XmlElement *> stack { this };
    while (!stack.isEmpty()) {
        XmlElement *e = stack.takeLast();
        // A missing attribute reads as empty text, so searching for an empty value also matches an
        // element without the key.
        if (e->attribute(key) == value)
            return e;
        // Pushed last to first, so that the first child is popped first and the search follows
        // document order.
        for (qsizetype k = e->children.size() - 1; k >= 0; --k)
            stack.append(&e->children[k]);
    }
    return nullptr;
}

QVector<XmlElement *> XmlElement::nodes()
{
    QVector<XmlElement *> out;
    for (XmlElement &c : children)
        if (c.name == QLatin1String("node"))
            out.append(&c);
    return out;
}

XmlElement parseXml(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    XmlElement root;
    // The chain of elements not yet closed. The pointers hold because a children vector grows only
    // once its previous element has been closed and taken off this list.
    QVector<XmlElement *> open;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            // The name loses any namespace prefix, while attribute names keep theirs.
            e.name = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                e.attributes.append({ a.qualifiedName().toString(), a.value().toString() });
            if (open.isEmpty()) {
                root = std::move(e);
                open.append(&root);
            } else {
                open.last()->children.append(std::move(e));
                open.append(&open.last()->children.last());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Each run is trimmed before it is joined: "a <b/> c" gives the text "ac".
            if (!open.isEmpty() && !xml.isWhitespace())
                open.last()->text += xml.text().trimmed();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return {};
    return root;
}

QStringList xmlLines(const XmlElement &root)
{
    QStringList out;
    QVector<std::pair<const XmlElement *, int>> stack { { &root, 0 } };
    while (!stack.isEmpty()) {
        const auto [e, depth] = stack.takeLast();
        QString line = QString(depth * 2, u' ') + u'<' + e->name;
        for (const auto &[n, v] : e->attributes)
            line += QStringLiteral(" %1=\"%2\"").arg(n, v);
        line += u'>';
        if (!e->text.isEmpty())
            line += QLatin1String(" #") + e->text;
        out << line;
        for (qsizetype k = e->children.size() - 1; k >= 0; --k)
            stack.append({ &e->children[k], depth + 1 });
    }
    return out;
}
