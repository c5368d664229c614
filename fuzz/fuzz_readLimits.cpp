// libFuzzer target for the readers' pre-scan: whatever the bytes, it ends, and what it lets
// through holds to its limits, as an independent reading of the same bytes checks (lines split
// by hand; elements and attributes by QXmlStreamReader).
#include "files/ReadLimits.h"

#include <QXmlStreamReader>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString title = QStringLiteral("t");
    if (!ReadLimits::preScan(bytes, ReadLimits::Shape::Lines, title)) {
        qsizetype length = 0;
        for (const char c : bytes) {
            length = c == '\n' || c == '\r' ? 0 : length + 1;
            if (length > ReadLimits::MaxFieldBytes)
                std::abort();
        }
    }
    if (!ReadLimits::preScan(bytes, ReadLimits::Shape::Xml, title)) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.attributes().size() > ReadLimits::MaxAttributes)
                std::abort();
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.value().size() > ReadLimits::MaxFieldBytes)
                    std::abort();
        }
    }
    // Cut captions are never longer than the limit, nor end in half a character.
    NoeudList nodes(1);
    nodes[0].Legende = QString::fromUtf8(bytes);
    (void)ReadLimits::cutCaptions(nodes, title);
    const QString &l = nodes[0].Legende;
    if (l.size() > ReadLimits::MaxCaption
        || (!l.isEmpty() && l.back().isHighSurrogate()
            && QString::fromUtf8(bytes).size() > ReadLimits::MaxCaption))
        std::abort();
    return 0;
}
