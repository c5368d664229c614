// The text of an XML file from its bytes, decoded before the parser sees it: its encoding from
// a byte-order mark or the XML declaration, UTF-8 otherwise, and a byte that does not belong to
// that encoding found where it stands, rather than reported by the parser at a place of its own.
#pragma once

#include <QByteArray>
#include <QString>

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

Decoded decode(const QByteArray &octets);

// The sentence a reader puts in its refusal: "à la ligne 10, l'octet 5 (0xE9) n'est pas du
// texte UTF-8 : ..." or the unknown encoding's.
QString describeFailure(const Decoded &decoded);

}
