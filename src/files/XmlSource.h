// The text of an XML file from its bytes, decoded before the parser sees it: its encoding from
// a byte-order mark or the XML declaration, UTF-8 otherwise, and a byte that does not belong to
// that encoding found where it stands, rather than reported by the parser at a place of its own.
// Then the reader every XML format's importer goes through, with the refusals they share.
#pragma once

#include "model/Message.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

namespace XmlSource {

// Where decoding stopped: the line (from 1), the byte within that line (from 1) and its value.
struct BadByte {
    qint64 line = 0;
    qint64 column = 0;
    quint8 value = 0;
};

struct Decoded {
    QString text;
    // The encoding the declaration names when Ramifex cannot decode it, or the bad byte.
    std::optional<QString> unknownEncoding;
    std::optional<BadByte> badByte;
    bool ok() const { return !unknownEncoding && !badByte; }
};

Decoded decode(const QByteArray &bytes);

// The sentence a reader puts in its refusal: "à la ligne 10, l'octet 5 (0xE9) n'est pas du
// texte UTF-8 : ..." or the unknown encoding's.
QString describeFailure(const Decoded &decoded);

// An XML file read token by token from its decoded text, never from its bytes: every reader
// then takes the same encodings the same way, and a character XML does not hold, which our
// writers leave out, refuses the file instead of making a map that would not read back as it
// was read. No entity of a document type is ever expanded: a DTD refuses the file before its
// body.
class Reader {
public:
    // `document` names what the file should be in the refusals ("un plan OPML"), `root` the
    // element it must begin with.
    Reader(const QByteArray &bytes, const QString &document, QLatin1String root);

    // Reads the next token; false at the end of the document, or at what refuses the file: bytes
    // that do not decode, a DTD, an entity reference, another first element, bad XML.
    bool next();
    QXmlStreamReader &xml() { return m_xml; }
    // The decoded text, in which the reader's character offsets count.
    const QString &text() const { return m_decoded.text; }
    // Why reading stopped before the end of a sound document, or the empty optional.
    std::optional<Message> refusal() const;

private:
    Message malformed(qint64 line, qint64 column) const;

    Decoded m_decoded;
    QString m_document;
    QLatin1String m_root;
    QXmlStreamReader m_xml;
    std::optional<Message> m_refusal;
    bool m_rootSeen = false;
};

}
