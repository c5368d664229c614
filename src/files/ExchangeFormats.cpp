// Dispatch over the formats of other editors.
#include "files/ExchangeFormats.h"

#include "files/FreeMindFile.h"
#include "files/MarkdownFile.h"
#include "files/OpmlFile.h"
#include "files/ReadLimits.h"
#include "files/TreeBuilder.h"

#include <QFileInfo>

namespace ExchangeFormats {

// Picks a format from a path's extension, then hands reading or writing to that format's own
// module. Nothing is kept between calls. Both directions meet a shared check first: a read runs
// its parser through ReadLimits, a write asks TreeBuilder about the tree's depth. W and H reach
// only the FreeMind module.
std::optional<Format> formatOf(const QString &path)
{
    // Only what follows the last dot counts: "plan.opml.MD" gives "md", so Markdown, and a name
    // without a dot gives an empty suffix, so no format.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("mm"))
        return Format::FreeMind;
    if (ext == QLatin1String("opml"))
        return Format::Opml;
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown"))
        return Format::Markdown;
    return std::nullopt;
}

QString extension(Format format)
{
    switch (format) {
    case Format::FreeMind:
        return QStringLiteral("mm");
    case Format::Opml:
        return QStringLiteral("opml");
    case Format::Markdown:
        // Markdown leaves the switch for the final return, so every path returns a value.
        break;
    }
    return QStringLiteral("md");
}

namespace {
    ReadResult readUnchecked(
        Format format, const QByteArray &bytes, float W, float H, const QString &defaultRootCaption)
    {
        switch (format) {
        case Format::FreeMind:
            return FreeMindFile::read(bytes, W, H, defaultRootCaption);
        case Format::Opml:
            return OpmlFile::read(bytes, defaultRootCaption);
        case Format::Markdown:
            break;
        }
        return MarkdownFile::read(bytes, defaultRootCaption);
    }
}

ReadResult read(
    Format format, const QByteArray &bytes, float W, float H, const QString &defaultRootCaption)
{
    // The parser goes in as a callable, not as a result, so ReadLimits decides when it runs.
    return ReadLimits::within(bytes,
        format == Format::Markdown ? ReadLimits::Shape::Lines : ReadLimits::Shape::Xml,
        TreeBuilder::importTitle(),
        [&] { return readUnchecked(format, bytes, W, H, defaultRootCaption); });
}

modES::WriteResult write(Format format, const NoeudList &noeuds, float W, float H)
{
    // One limit for every format, so that what is written can always be read back.
    if (auto error = TreeBuilder::tooDeepToWrite(noeuds)) {
        // Returns before any writer runs, with only the error set.
        modES::WriteResult refused;
        refused.error = error;
        return refused;
    }
    switch (format) {
    case Format::FreeMind:
        return FreeMindFile::write(noeuds, W, H);
    case Format::Opml:
        return OpmlFile::write(noeuds);
    case Format::Markdown:
        break;
    }
    return MarkdownFile::write(noeuds);
}

}
