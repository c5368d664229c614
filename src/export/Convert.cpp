// Reading the input of a conversion, and writing each kind of output in one piece.
#include "export/Convert.h"

#include "display/BoundsSurface.h"
#include "display/modMap.h"
#include "export/MapPicture.h"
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

Message writeFailure(const QString &path, const QString &raison)
{
    return { QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                 .arg(path, raison),
        QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error };
}

QString titleAndVersion()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(Version::Titre), Version::text());
}

// Lays the map out on the drawing area, measuring captions as the map window would: printing
// and the map writer read the positions the layout leaves in the nodes.
MapLayout layOutMap(Document &doc, QSize area)
{
    BoundsSurface mesure(QSizeF(area), ConversionDpi, QGuiApplication::font());
    Document copie = doc;
    copie.NoeudCourant = -1;
    MapLayout valeur = modMap::Redessiner(copie, mesure, DrawOptions {});
    doc.Noeuds = copie.Noeuds;
    return valeur;
}

bool canvasFits(QSize canvas, int percent, const QString &path,
    const std::function<void(const Message &)> &signaler)
{
    const QSize image = MapPicture::scaledSize(canvas, percent);
    if (image.width() <= MaxCanvasSide && image.height() <= MaxCanvasSide)
        return true;
    const int echelle = MapPicture::largestScaleThatFits(canvas, MaxCanvasSide, percent);
    QString conseil = QStringLiteral("choisissez une taille avec --size");
    if (echelle >= MinScale)
        conseil = QStringLiteral("choisissez une échelle d'au plus %1 % avec --scale, ou une "
                                 "taille avec --size")
                      .arg(echelle);
    signaler(writeFailure(path,
        QStringLiteral("la carte couvrirait %1 × %2 pixels, plus que les %3 "
                       "permis de chaque côté ; %4")
            .arg(image.width())
            .arg(image.height())
            .arg(MaxCanvasSide)
            .arg(conseil)));
    return false;
}

std::optional<QByteArray> pngImage(const Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    auto dessin = std::make_unique<PictureDrawing>(
        doc, ligne.size, ConversionDpi, QGuiApplication::font(), ligne.layout);
    const MapPlacement p = dessin->place(!ligne.sizeGiven, ConversionMargin);
    if (!canvasFits(p.canvas, ligne.scale, ligne.output, signaler))
        return std::nullopt;
    const QSize taille = MapPicture::scaledSize(p.canvas, ligne.scale);
    const auto manque = [&] {
        signaler(writeFailure(ligne.output,
            QStringLiteral("mémoire insuffisante pour une image de %1 × %2 pixels")
                .arg(taille.width())
                .arg(taille.height())));
    };
    // On the map's colour, the map window's own caption path draws it; a transparent picture
    // needs an alpha channel, which only the plain painter gives.
    QImage image;
    if (ligne.transparent) {
        image = QImage(taille, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            manque();
            return std::nullopt;
        }
        image.fill(Qt::transparent);
        // The fonts are measured at the picture's resolution.
        image.setDotsPerMeterX(dotsPerMeter(ConversionDpi));
        image.setDotsPerMeterY(dotsPerMeter(ConversionDpi));
        if (!MapPicture::paint(
                doc, &image, p, QGuiApplication::font(), ligne.scale, true, ligne.layout)) {
            signaler(writeFailure(ligne.output, QStringLiteral("l'image n'a pu être produite")));
            return std::nullopt;
        }
    } else {
        image = dessin->render(p, ligne.scale);
        if (image.isNull()) {
            manque();
            return std::nullopt;
        }
    }
    image.setDotsPerMeterX(dotsPerMeter(ConversionDpi));
    image.setDotsPerMeterY(dotsPerMeter(ConversionDpi));
    // Compressed on another thread while this one lets the drawing go: a big map's captions
    // take about as long to free as its picture takes to compress.
    std::future<QByteArray> encodage = std::async(std::launch::async, [&image] {
        QByteArray data;
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return QByteArray();
        return data;
    });
    dessin.reset();
    QByteArray data = encodage.get();
    if (data.isEmpty()) {
        signaler(writeFailure(ligne.output, QStringLiteral("l'image n'a pu être produite")));
        return std::nullopt;
    }
    return data;
}

// Written to the file as it is drawn: a drawing of any size holds a small buffer only, and
// has no pixel limit, since nothing is rasterised. The captions are measured once, where the
// map is laid out.
int svgDrawing(const Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    PictureDrawing dessin(doc, ligne.size, ConversionDpi, QGuiApplication::font(), ligne.layout);
    const MapPlacement p = dessin.place(!ligne.sizeGiven, ConversionMargin);
    const QString titre = doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende;
    const QString echec
        = TextFile::saveFileStreamed(ligne.output, [&](const TextFile::Sink &ecrire) {
              SvgSurface svg(
                  ecrire, QSizeF(p.area), ConversionDpi, MapBackground, QGuiApplication::font());
              svg.measureWith(dessin.measure());
              svg.beginDocument(p.canvas, p.offset, titre, titleAndVersion(), MapBackground);
              dessin.draw(svg);
              return svg.finishDocument();
          });
    if (!echec.isEmpty()) {
        signaler({ echec, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error });
        return ExitFileError;
    }
    return ExitOk;
}

std::optional<QByteArray> pdfPages(Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const MapLayout disposition = layOutMap(doc, ligne.size);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setPageOrientation(ligne.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The margins a printer would keep, so that the page frame is drawn whole.
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setCreator(titleAndVersion());
        pdf.setTitle(doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende);
        // A file holds every copy as one of its pages.
        DevicePage page(pdf, DevicePage::Copies::PagesOfOneDocument);
        modImpression::PrintJob impression { doc.Noeuds, QSizeF(ligne.size),
            [&ligne] { return ligne.author; }, ligne.page };
        impression.layout = ligne.layout;
        impression.positions = &disposition;
        impression.font = QGuiApplication::font();
        impression.dpi = ConversionDpi;
        modImpression::Imprimer(page, ligne.copies, impression);
        page.finish();
    }
    if (data.isEmpty()) {
        signaler(writeFailure(ligne.output, QStringLiteral("la page n'a pu être imprimée")));
        return std::nullopt;
    }
    return data;
}

// A message about the input, prefixed with its path unless it names it already.
Message aboutInput(const ConvertRequest &ligne, Message m)
{
    if (!m.text.contains(ligne.input))
        m.text = QStringLiteral("%1: %2").arg(ligne.input, m.text);
    return m;
}

bool readInput(Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const TextFile::FileContent contenu = TextFile::readFileChecked(ligne.input);
    if (!contenu.ok()) {
        signaler({ contenu.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error });
        return false;
    }
    const float W = float(ligne.size.width());
    const float H = float(ligne.size.height());
    // Both readers report level jumps as warnings and refuse a file with a message.
    const std::optional<ExchangeFormats::Format> autre = ExchangeFormats::formatOf(ligne.input);
    // A root with no caption of its own is named after the file.
    ReadResult lu = autre ? ExchangeFormats::read(
                        *autre, contenu.bytes, W, H, QFileInfo(ligne.input).completeBaseName())
        : fileKind(ligne.input) == FileKind::Map ? modES::Ouvrir(contenu.bytes, W, H)
                                                 : modES::ImporterTexte(contenu.bytes);
    // One line for each of the first jumps, with its line; then one for all the others, as
    // the window gathers them.
    for (qsizetype i = 0; i < std::min<qsizetype>(lu.warnings.size(), LevelJumps::Shown); ++i) {
        Message m = lu.warnings[i];
        m.text = LevelJumps::forCommandLine(m, lu.warningLines.value(i));
        signaler(aboutInput(ligne, m));
    }
    if (auto resume = LevelJumps::summary(lu.warnings, lu.warningLines)) {
        resume->text = LevelJumps::forCommandLine(*resume, 0);
        signaler(aboutInput(ligne, *resume));
    }
    if (lu.error) {
        signaler(aboutInput(ligne, *lu.error));
        return false;
    }
    // What a .mm holds beyond the nodes goes only into a .mm again, and an OPML outline's other
    // attributes only into an OPML file: said once otherwise.
    const FileKind sortie = fileKind(ligne.output);
    const std::optional<NodeExtras::Origin> garde = sortie == FileKind::FreeMind
        ? std::optional(NodeExtras::Origin::FreeMind)
        : sortie == FileKind::Opml ? std::optional(NodeExtras::Origin::Opml)
                                   : std::nullopt;
    if (const auto perdu = FreeMindFile::lostInMapFile(lu.nodes,
            sortie == FileKind::Map ? QStringLiteral("Un fichier Ramifex")
                                    : QStringLiteral("Le fichier écrit"),
            garde))
        signaler(aboutInput(ligne, *perdu));
    doc.Noeuds = std::move(lu.nodes);
    doc.NoeudCourant = 0;
    doc.NomFichier = ligne.input;
    doc.Modifie = false;
    return true;
}

std::optional<QByteArray> mapFile(const Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const float W = float(ligne.size.width());
    const float H = float(ligne.size.height());
    const modES::WriteResult ecriture = modES::Enregistrer(doc.Noeuds, W, H);
    if (ecriture.error) {
        signaler(*ecriture.error);
        return std::nullopt;
    }
    return ecriture.bytes;
}

std::optional<QByteArray> autreFormat(const Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const modES::WriteResult ecriture
        = ExchangeFormats::write(*ExchangeFormats::formatOf(ligne.output), doc.Noeuds,
            float(ligne.size.width()), float(ligne.size.height()));
    if (ecriture.error) {
        signaler(*ecriture.error);
        return std::nullopt;
    }
    return ecriture.bytes;
}

} // namespace

int convertFile(const ConvertRequest &ligne, const std::function<void(const Message &)> &signaler)
{
    // The platform's default family may be an alias ("Sans Serif") that an SVG viewer would not
    // know; the family it stands for is named instead, so the captions keep their widths there.
    QFont police = QGuiApplication::font();
    police.setFamily(QFontInfo(police).family());
    QGuiApplication::setFont(police);

    Document doc;
    if (!readInput(doc, ligne, signaler))
        return ExitFileError;
    return exportMap(doc, ligne, signaler);
}

int exportMap(Document &doc, const ConvertRequest &ligne,
    const std::function<void(const Message &)> &signaler)
{
    std::optional<QByteArray> data;
    switch (fileKind(ligne.output)) {
    case FileKind::Png:
        data = pngImage(doc, ligne, signaler);
        break;
    case FileKind::Svg:
        return svgDrawing(doc, ligne, signaler);
    case FileKind::Pdf:
        data = pdfPages(doc, ligne, signaler);
        break;
    case FileKind::Map:
        data = mapFile(doc, ligne, signaler);
        break;
    case FileKind::FreeMind:
    case FileKind::Opml:
    case FileKind::Markdown:
        data = autreFormat(doc, ligne, signaler);
        break;
    case FileKind::Outline:
        // The export writes its file in one piece itself, and refuses an outline that could
        // not be read back.
        if (const std::optional<Message> echec = modES::ExporterTexte(doc.Noeuds, ligne.output)) {
            signaler(*echec);
            return ExitFileError;
        }
        return ExitOk;
    case FileKind::Unknown:
        return ExitUsage;
    }
    if (!data)
        return ExitFileError;
    const QString echec = TextFile::saveFile(ligne.output, *data);
    if (!echec.isEmpty()) {
        signaler({ echec, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error });
        return ExitFileError;
    }
    return ExitOk;
}
