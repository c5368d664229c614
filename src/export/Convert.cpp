// Reading the input of a conversion, and writing each kind of output in one piece.
#include "export/Convert.h"

#include "display/BoundsSurface.h"
#include "display/cache/RenderPool.h"
#include "display/modMap.h"
#include "export/MapPicture.h"
#include "export/PngEncoder.h"
#include "export/SvgSurface.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/LevelJumps.h"
#include "files/TextFile.h"
#include "files/modES.h"
#include "files/modESTexte.h"
#include "model/Geometry.h"
#include "print/PrintPage.h"
#include "print/modImpression.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>

#include <cmath>
#include <future>

FileKind fileKind(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("rfx"))
        return FileKind::Map;
    if (ext == QLatin1String("txt"))
        return FileKind::Outline;
    if (ext == QLatin1String("png"))
        return FileKind::Png;
    if (ext == QLatin1String("svg"))
        return FileKind::Svg;
    if (ext == QLatin1String("pdf"))
        return FileKind::Pdf;
    // Other editors' maps, outlines and notes.
    if (ext == QLatin1String("mm"))
        return FileKind::FreeMind;
    if (ext == QLatin1String("opml"))
        return FileKind::Opml;
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown"))
        return FileKind::Markdown;
    return FileKind::Unknown;
}

namespace {

Message writeFailure(const QString &path, const QString &reason)
{
    return { QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                 .arg(path, reason),
        QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error };
}

QString titleAndVersion()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(Version::Title), Version::text());
}

// Lays the map out on the drawing area, measuring captions as the map window would: printing
// and the map writer read the positions the layout leaves in the nodes.
MapLayout layOutMap(Document &doc, QSize area)
{
    BoundsSurface measuring(QSizeF(area), ConversionDpi, QGuiApplication::font());
    Document copy = unselectedCopy(doc.Noeuds);
    MapLayout laidOut = modMap::Redessiner(copy, measuring, DrawOptions {});
    modMap::storePositions(doc.Noeuds, laidOut);
    return laidOut;
}

bool canvasFits(QSize canvas, int percent, const QString &path,
    const std::function<void(const Message &)> &report)
{
    const QSize image = MapPicture::scaledSize(canvas, percent);
    if (image.width() <= MaxCanvasSide && image.height() <= MaxCanvasSide)
        return true;
    const int fittingScale = MapPicture::largestScaleThatFits(canvas, MaxCanvasSide, percent);
    QString hint = QStringLiteral("choisissez une taille avec --size");
    if (fittingScale >= MinScale)
        hint = QStringLiteral("choisissez une échelle d'au plus %1 % avec --scale, ou une "
                              "taille avec --size")
                   .arg(fittingScale);
    report(writeFailure(path,
        QStringLiteral("la carte couvrirait %1 × %2 pixels, plus que les %3 "
                       "permis de chaque côté ; %4")
            .arg(image.width())
            .arg(image.height())
            .arg(MaxCanvasSide)
            .arg(hint)));
    return false;
}

std::optional<QByteArray> pngImage(const Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    auto drawing = std::make_unique<PictureDrawing>(
        doc, request.size, ConversionDpi, QGuiApplication::font(), request.layout);
    const MapPlacement p = drawing->place(!request.sizeGiven, ConversionMargin);
    if (!canvasFits(p.canvas, request.scale, request.output, report))
        return std::nullopt;
    const QSize pictureSize = MapPicture::scaledSize(p.canvas, request.scale);
    const auto outOfMemory = [&] {
        report(writeFailure(request.output,
            QStringLiteral("mémoire insuffisante pour une image de %1 × %2 pixels")
                .arg(pictureSize.width())
                .arg(pictureSize.height())));
    };
    // On the map's colour, the map window's own caption path draws it; a transparent picture
    // needs an alpha channel, which only the plain painter gives.
    QImage image;
    if (request.transparent) {
        image = QImage(pictureSize, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            outOfMemory();
            return std::nullopt;
        }
        image.fill(Qt::transparent);
        // The fonts are measured at the picture's resolution.
        image.setDotsPerMeterX(dotsPerMeter(ConversionDpi));
        image.setDotsPerMeterY(dotsPerMeter(ConversionDpi));
        if (!MapPicture::paint(
                doc, &image, p, QGuiApplication::font(), request.scale, true, request.layout)) {
            report(writeFailure(request.output, QStringLiteral("l'image n'a pu être produite")));
            return std::nullopt;
        }
    } else {
        image = drawing->render(p, request.scale);
        if (image.isNull()) {
            outOfMemory();
            return std::nullopt;
        }
    }
    image.setDotsPerMeterX(dotsPerMeter(ConversionDpi));
    image.setDotsPerMeterY(dotsPerMeter(ConversionDpi));
    // Compressed on another thread while this one lets the drawing go: a big map's captions
    // take about as long to free as its picture takes to compress.
    std::future<QByteArray> encoded = std::async(std::launch::async, [&image] {
        // An opaque picture is compressed by bands side by side.
        if (image.format() == QImage::Format_RGB32)
            return encodeOpaquePng(image, RenderPool::defaultThreads());
        QByteArray data;
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return QByteArray();
        return data;
    });
    drawing.reset();
    QByteArray data = encoded.get();
    if (data.isEmpty()) {
        report(writeFailure(request.output, QStringLiteral("l'image n'a pu être produite")));
        return std::nullopt;
    }
    return data;
}

// Written to the file as it is drawn: a drawing of any size holds a small buffer only, and
// has no pixel limit, since nothing is rasterised. The captions are measured once, where the
// map is laid out.
int svgDrawing(const Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    PictureDrawing drawing(
        doc, request.size, ConversionDpi, QGuiApplication::font(), request.layout);
    const MapPlacement p = drawing.place(!request.sizeGiven, ConversionMargin);
    const QString title = doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende;
    const QString error
        = TextFile::saveFileStreamed(request.output, [&](const TextFile::Sink &sink) {
              SvgSurface svg(
                  sink, QSizeF(p.area), ConversionDpi, MapBackground, QGuiApplication::font());
              svg.measureWith(drawing.measure());
              svg.beginDocument(p.canvas, p.offset, title, titleAndVersion(), MapBackground);
              drawing.draw(svg);
              return svg.finishDocument();
          });
    if (!error.isEmpty()) {
        report({ error, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error });
        return ExitFileError;
    }
    return ExitOk;
}

std::optional<QByteArray> pdfPages(Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    const MapLayout layout = layOutMap(doc, request.size);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The margins a printer would keep, so that the page frame is drawn whole.
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setCreator(titleAndVersion());
        pdf.setTitle(doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende);
        // A file holds every copy as one of its pages.
        DevicePage page(pdf, DevicePage::Copies::PagesOfOneDocument);
        modImpression::PrintJob job { doc.Noeuds, QSizeF(request.size),
            [&request] { return request.author; }, request.page };
        job.layout = request.layout;
        job.positions = &layout;
        job.font = QGuiApplication::font();
        job.dpi = ConversionDpi;
        modImpression::Imprimer(page, request.copies, job);
        page.finish();
    }
    if (data.isEmpty()) {
        report(writeFailure(request.output, QStringLiteral("la page n'a pu être imprimée")));
        return std::nullopt;
    }
    return data;
}

// A message about the input, prefixed with its path unless it names it already.
Message aboutInput(const ConvertRequest &request, Message m)
{
    if (!m.text.contains(request.input))
        m.text = QStringLiteral("%1: %2").arg(request.input, m.text);
    return m;
}

std::optional<Document> readInput(
    const ConvertRequest &request, const std::function<void(const Message &)> &report)
{
    const TextFile::FileContent content = TextFile::readFileChecked(request.input);
    if (!content.ok()) {
        report({ content.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error });
        return std::nullopt;
    }
    const float W = float(request.size.width());
    const float H = float(request.size.height());
    // Both readers report level jumps as warnings and refuse a file with a message.
    const std::optional<ExchangeFormats::Format> otherFormat
        = ExchangeFormats::formatOf(request.input);
    // A root with no caption of its own is named after the file.
    ReadResult reading = otherFormat ? ExchangeFormats::read(*otherFormat, content.bytes, W, H,
                             QFileInfo(request.input).completeBaseName())
        : fileKind(request.input) == FileKind::Map ? modES::Ouvrir(content.bytes, W, H)
                                                   : modES::ImporterTexte(content.bytes);
    // One line for each of the first jumps, with its line; then one for all the others, as
    // the window gathers them.
    for (qsizetype i = 0; i < std::min<qsizetype>(reading.warnings.size(), LevelJumps::Shown);
         ++i) {
        Message m = reading.warnings[i];
        m.text = LevelJumps::forCommandLine(m, reading.warningLines.value(i));
        report(aboutInput(request, m));
    }
    if (auto summary = LevelJumps::summary(reading.warnings, reading.warningLines)) {
        summary->text = LevelJumps::forCommandLine(*summary, 0);
        report(aboutInput(request, *summary));
    }
    if (reading.error) {
        report(aboutInput(request, *reading.error));
        return std::nullopt;
    }
    // What a .mm holds beyond the nodes goes only into a .mm again, and an OPML outline's other
    // attributes only into an OPML file: said once otherwise.
    const FileKind outputKind = fileKind(request.output);
    const std::optional<NodeExtras::Origin> kept = outputKind == FileKind::FreeMind
        ? std::optional(NodeExtras::Origin::FreeMind)
        : outputKind == FileKind::Opml ? std::optional(NodeExtras::Origin::Opml)
                                       : std::nullopt;
    if (const auto lost = FreeMindFile::lostInMapFile(reading.nodes,
            outputKind == FileKind::Map ? QStringLiteral("Un fichier Ramifex")
                                        : QStringLiteral("Le fichier écrit"),
            kept))
        report(aboutInput(request, *lost));
    return openedMap(std::move(reading.nodes), request.input);
}

std::optional<QByteArray> mapFile(const Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    const float W = float(request.size.width());
    const float H = float(request.size.height());
    const modES::WriteResult written = modES::Enregistrer(doc.Noeuds, W, H);
    if (written.error) {
        report(*written.error);
        return std::nullopt;
    }
    return written.bytes;
}

std::optional<QByteArray> otherFormatFile(const Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    const modES::WriteResult written
        = ExchangeFormats::write(*ExchangeFormats::formatOf(request.output), doc.Noeuds,
            float(request.size.width()), float(request.size.height()));
    if (written.error) {
        report(*written.error);
        return std::nullopt;
    }
    return written.bytes;
}

} // namespace

int convertFile(const ConvertRequest &request, const std::function<void(const Message &)> &report)
{
    // The platform's default family may be an alias ("Sans Serif") that an SVG viewer would not
    // know; the family it stands for is named instead, so the captions keep their widths there.
    QFont font = QGuiApplication::font();
    font.setFamily(QFontInfo(font).family());
    QGuiApplication::setFont(font);

    std::optional<Document> doc = readInput(request, report);
    if (!doc)
        return ExitFileError;
    return exportMap(*doc, request, report);
}

int exportMap(Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report)
{
    std::optional<QByteArray> data;
    switch (fileKind(request.output)) {
    case FileKind::Png:
        data = pngImage(doc, request, report);
        break;
    case FileKind::Svg:
        return svgDrawing(doc, request, report);
    case FileKind::Pdf:
        data = pdfPages(doc, request, report);
        break;
    case FileKind::Map:
        data = mapFile(doc, request, report);
        break;
    case FileKind::FreeMind:
    case FileKind::Opml:
    case FileKind::Markdown:
        data = otherFormatFile(doc, request, report);
        break;
    case FileKind::Outline:
        // The export writes its file in one piece itself, and refuses an outline that could
        // not be read back.
        if (const std::optional<Message> error = modES::ExporterTexte(doc.Noeuds, request.output)) {
            report(*error);
            return ExitFileError;
        }
        return ExitOk;
    case FileKind::Unknown:
        return ExitUsage;
    }
    if (!data)
        return ExitFileError;
    const QString error = TextFile::saveFile(request.output, *data);
    if (!error.isEmpty()) {
        report({ error, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error });
        return ExitFileError;
    }
    return ExitOk;
}
