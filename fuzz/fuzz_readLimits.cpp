// libFuzzer target for the readers' pre-scan: whatever the bytes, it ends, and what it lets
// through holds to its limits, as an independent reading of the same bytes checks (lines split
// by hand; elements and attributes by QXmlStreamReader).
#include "files/ReadLimits.h"

#include <QXmlStreamReader>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString titre = QStringLiteral("t");
    if (!ReadLimits::preScan(octets, ReadLimits::Shape::Lines, titre)) {
        qsizetype longueur = 0;
        for (const char c : octets) {
            longueur = c == '\n' || c == '\r' ? 0 : longueur + 1;
            if (longueur > ReadLimits::MaxFieldBytes)
                std::abort();
        }
    }
    if (!ReadLimits::preScan(octets, ReadLimits::Shape::Xml, titre)) {
        QXmlStreamReader xml(octets);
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
    NoeudList noeuds(1);
    noeuds[0].Legende = QString::fromUtf8(octets);
    (void)ReadLimits::cutCaptions(noeuds, titre);
    const QString &l = noeuds[0].Legende;
    if (l.size() > ReadLimits::MaxCaption
        || (!l.isEmpty() && l.back().isHighSurrogate()
            && QString::fromUtf8(octets).size() > ReadLimits::MaxCaption))
        std::abort();
    return 0;
}
