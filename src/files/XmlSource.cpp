// Decoding an XML file's bytes, with the place of an encoding error.
#include "files/XmlSource.h"

#include "files/TextCodec.h"
#include "files/TreeBuilder.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace XmlSource {

namespace {

    // The offset of the first byte that does not begin a well-formed UTF-8 sequence (no overlong
    // forms, no surrogates, nothing past U+10FFFF), or -1.
    qsizetype firstBadUtf8(const QByteArray &b, qsizetype start)
    {
        // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and fail
        // the range tests below.
        const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
        const qsizetype n = b.size();
        qsizetype i = start;
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            int rest = 0;
            // These bounds apply to the second byte only; later ones may be anything from 0x80 to
            // 0xBF. After E0 a second byte under A0 would be an overlong form, after ED one over
            // 9F a surrogate; after F0 one under 90 is overlong, after F4 one over 8F is past
            // U+10FFFF.
            unsigned char min = 0x80;
            unsigned char max = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                rest = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                rest = 2;
                if (c == 0xE0)
                    min = 0xA0;
                else if (c == 0xED)
                    max = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                rest = 3;
                if (c == 0xF0)
                    min = 0x90;
                else if (c == 0xF4)
                    max = 0x8F;
            } else {
                // A continuation byte with no lead before it, C0 and C1 (overlong by nature) and
                // F5 to FF.
                return i;
            }
            for (int k = 1; k <= rest; ++k) {
                // A sequence cut off by the end of the data is reported at its first byte, like a
                // broken one.
                if (i + k >= n)
                    return i;
                const unsigned char d = p[i + k];
                // The sequence is broken where it begins.
                if (d < (k == 1 ? min : 0x80) || d > (k == 1 ? max : 0xBF))
                    return i;
            }
            i += rest + 1;
        }
        return -1;
    }

    BadByte place(const QByteArray &b, qsizetype offset)
    {
        BadByte out;
        out.line = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < offset; ++i) {
            // In CR LF only the LF counts, so the pair is one line end.
            if (b[i] == '\n' || (b[i] == '\r' && (i + 1 >= b.size() || b[i + 1] != '\n'))) {
                ++out.line;
                lineStart = i + 1;
            }
        }
        out.column = offset - lineStart + 1;
        out.value = quint8(b[offset]);
        return out;
    }

    // The encoding named by the XML declaration, in lower case; empty when none is named.
    QString declaredEncoding(const QByteArray &b, qsizetype start)
    {
        // The declaration counts only at the very start of the text, just after any byte order
        // mark.
        if (!b.mid(start, 5).startsWith("<?xml"))
            return {};
        const qsizetype fin = b.indexOf("?>", start);
        if (fin < 0)
            return {};
        static const QRegularExpression pattern(
            QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        // Latin-1 gives every byte a character, so this step cannot fail whatever the real
        // encoding is.
        const auto m = pattern.match(QString::fromLatin1(b.mid(start, fin - start)));
        return m.hasMatch() ? m.captured(1).toLower() : QString();
    }

    // The offset of the first half of a surrogate pair that stands alone, or -1. XML holds no
    // such character, yet the parser takes one that a decoder gives it (UTF-16, UTF-7...), and our
    // writers leave it out: the map would not read back as it was read.
    qsizetype firstLoneSurrogate(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A whole pair is stepped over at once, so its second half is not taken for a lone
            // one. Any surrogate left is alone, including a second half with no first.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return i;
        }
        return -1;
    }

}

// Picks the encoding in order: a UTF-16 byte order mark, which settles it without looking at the
// declaration, then the declared name, then UTF-8. On a failure `text` stays empty and one of
// badByte or unknownEncoding is set, since each of these returns at once.
Decoded decode(const QByteArray &bytes)
{
    Decoded out;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(
            bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        out.text = utf16.decode(QByteArrayView(bytes).sliced(2));
        return out;
    }
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QString name = declaredEncoding(bytes, start);
    const QByteArrayView body = QByteArrayView(bytes).sliced(start);
    // With no name, XML's default is UTF-8. ASCII is a subset of it and takes the same check,
    // which can place a bad byte.
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8")
        || name == QLatin1String("us-ascii") || name == QLatin1String("ascii")) {
        // Checked over the whole of `bytes`, not `body`, so that the offset fits what place()
        // counts from.
        const qsizetype bad = firstBadUtf8(bytes, start);
        if (bad >= 0) {
            out.badByte = place(bytes, bad);
            return out;
        }
        out.text = QString::fromUtf8(body);
    } else if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1")
        || name == QLatin1String("iso_8859-1") || name == QLatin1String("latin-1")) {
        out.text = QString::fromLatin1(body);
    } else if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252")) {
        out.text = TextCodec::decode(body, TextCodec::Encoding::Windows1252);
    } else {
        // The pattern in declaredEncoding lets through ASCII characters only, so the name survives
        // the conversion to a C string.
        QStringDecoder other(qPrintable(name));
        if (!other.isValid()) {
            out.unknownEncoding = name;
            return out;
        }
        out.text = other.decode(body);
    }
    return out;
}

// Gives a clause without capital or full stop, because Reader sets it inside its own sentence. It
// is empty when decoding succeeded.
QString describeFailure(const Decoded &decoded)
{
    if (decoded.unknownEncoding)
        return QStringLiteral("il est écrit dans l'encodage « %1 », que Ramifex ne lit pas")
            .arg(*decoded.unknownEncoding);
    if (!decoded.badByte)
        return {};
    // Only the two hexadecimal digits are put in capitals, so the value 233 reads 0xE9.
    return QStringLiteral("à la ligne %1, l'octet %2 (0x%3) n'est pas du texte UTF-8 : le "
                          "fichier est mal encodé (il devrait être en UTF-8, ou déclarer son "
                          "encodage)")
        .arg(decoded.badByte->line)
        .arg(decoded.badByte->column)
        .arg(QStringLiteral("%1").arg(decoded.badByte->value, 2, 16, QLatin1Char('0')).toUpper());
}

// Members are initialised in the order the class declares them, so m_decoded must stay declared
// before m_xml, which reads its text.
Reader::Reader(const QByteArray &bytes, const QString &document, QLatin1String root)
    : m_decoded(decode(bytes))
    , m_document(document)
    , m_root(root)
    , m_xml(m_decoded.text)
{
    m_xml.setEntityExpansionLimit(0);
    if (!m_decoded.ok()) {
        m_refusal = TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier n'est pas %1 lisible : %2. Le fichier n'a pas été "
                           "importé.")
                .arg(m_document, describeFailure(m_decoded)));
        // With m_refusal set, next() returns false from the first call and the parser is never
        // run.
        return;
    }
    const qsizetype lone = firstLoneSurrogate(m_decoded.text);
    if (lone >= 0) {
        // Placed as the parser places a character XML does not hold: just after it.
        qint64 line = 1;
        qsizetype lineStart = 0;
        const QString &t = m_decoded.text;
        for (qsizetype i = 0; i < lone; ++i) {
            // Reading t[i + 1] stays in range because i is below `lone`, itself an index into the
            // text.
            if (t[i] == u'\n' || (t[i] == u'\r' && t[i + 1] != u'\n')) {
                ++line;
                lineStart = i + 1;
            }
        }
        m_refusal = malformed(line, lone - lineStart + 1);
    }
}

// Moves to the next token. False means either the end of the file or a refusal, so the caller must
// look at refusal() before using what it read. Once refused, a reader stays refused.
bool Reader::next()
{
    if (m_refusal || m_xml.atEnd())
        return false;
    switch (m_xml.readNext()) {
    case QXmlStreamReader::DTD:
        m_refusal = TreeBuilder::dtdRefusal();
        return false;
    case QXmlStreamReader::StartElement:
        // Only the first element is held to the expected name; later ones pass under any name.
        if (m_rootSeen || m_xml.name() == m_root) {
            m_rootSeen = true;
            return true;
        }
        m_refusal = TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier n'est pas %1 : il ne commence pas par un élément "
                           "« %2 ». Le fichier n'a pas été importé.")
                .arg(m_document, m_root));
        return false;
    // An entity that is not XML's own can only come from a document type, which is never read.
    case QXmlStreamReader::EntityReference:
    case QXmlStreamReader::Invalid:
        m_refusal = malformed(m_xml.lineNumber(), m_xml.columnNumber());
        return false;
    // Text, end tags, comments and the like are handed on, for the caller to use or skip.
    default:
        return true;
    }
}

// Only builds the message; the constructor and next() store it in m_refusal themselves.
Message Reader::malformed(qint64 line, qint64 column) const
{
    return TreeBuilder::refusal(
        QStringLiteral("Erreur : le fichier n'est pas %1 lisible : le XML est incorrect à la "
                       "ligne %2, colonne %3. Le fichier n'a pas été importé.")
            .arg(m_document)
            .arg(line)
            .arg(column));
}

// Empty as long as nothing has been refused, so it is conclusive for the whole file only after
// next() has returned false.
std::optional<Message> Reader::refusal() const
{
    return m_refusal;
}

}
