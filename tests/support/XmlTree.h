// An XML document as a tree of elements, attributes and text, to compare files by what they
// mean rather than by their bytes: white space between elements and comments are left out.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

struct XmlElement {
    QString name;
    QVector<std::pair<QString, QString>> attributes;
    // The text directly inside, trimmed, for an element that holds any.
    QString text;
    QVector<XmlElement> children;

    QString attribute(const QString &key) const;
    void setAttribute(const QString &key, const QString &value);
    // The first element below (itself included) whose attribute `key` is `value`, or null.
    XmlElement *find(const QString &key, const QString &value);
    // The element's `node` children.
    QVector<XmlElement *> nodes();
};

// The document's root element; an empty name when the bytes are not well-formed XML.
XmlElement parseXml(const QByteArray &bytes);
// One line per element or text, in document order, indented by depth: what QCOMPARE shows.
QStringList xmlLines(const XmlElement &root);
