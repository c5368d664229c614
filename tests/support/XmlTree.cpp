// Parsing and flattening XML trees for comparisons.
#include "XmlTree.h"

#include <QXmlStreamReader>

QString XmlElement::attribute(const QString &nom) const
{
    for (const auto &[n, v] : attributes)
        if (n == nom)
            return v;
    return {};
}

void XmlElement::setAttribute(const QString &nom, const QString &valeur)
{
    for (auto &[n, v] : attributes)
        if (n == nom) {
            v = valeur;
            return;
        }
    attributes.append({ nom, valeur });
}

XmlElement *XmlElement::find(const QString &nom, const QString &valeur)
{
    QVector<XmlElement *> pile { this };
    while (!pile.isEmpty()) {
        XmlElement *e = pile.takeLast();
        if (e->attribute(nom) == valeur)
            return e;
        for (qsizetype k = e->children.size() - 1; k >= 0; --k)
            pile.append(&e->children[k]);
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

XmlElement parseXml(const QByteArray &octets)
{
    QXmlStreamReader xml(octets);
    XmlElement racine;
    QVector<XmlElement *> ouverts;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                e.attributes.append({ a.qualifiedName().toString(), a.value().toString() });
            if (ouverts.isEmpty()) {
                racine = std::move(e);
                ouverts.append(&racine);
            } else {
                ouverts.last()->children.append(std::move(e));
                ouverts.append(&ouverts.last()->children.last());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            ouverts.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!ouverts.isEmpty() && !xml.isWhitespace())
                ouverts.last()->text += xml.text().trimmed();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return {};
    return racine;
}

QStringList xmlLines(const XmlElement &racine)
{
    QStringList out;
    QVector<std::pair<const XmlElement *, int>> pile { { &racine, 0 } };
    while (!pile.isEmpty()) {
        const auto [e, profondeur] = pile.takeLast();
        QString ligne = QString(profondeur * 2, u' ') + u'<' + e->name;
        for (const auto &[n, v] : e->attributes)
            ligne += QStringLiteral(" %1=\"%2\"").arg(n, v);
        ligne += u'>';
        if (!e->text.isEmpty())
            ligne += QLatin1String(" #") + e->text;
        out << ligne;
        for (qsizetype k = e->children.size() - 1; k >= 0; --k)
            pile.append({ &e->children[k], profondeur + 1 });
    }
    return out;
}
