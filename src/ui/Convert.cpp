// Reading the input of a conversion, and writing each kind of output in one piece.
#include "ui/Convert.h"

#include "display/BoundsSurface.h"
#include "display/MapPicture.h"
#include "display/modMap.h"
#include "files/ExchangeFormats.h"
#include "files/TextFile.h"
#include "files/modES.h"
#include "files/modESTexte.h"
#include "print/PrintPage.h"
#include "print/modImpression.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace {

Message echecEcriture(const QString &path, const QString &raison)
{
    // Both values go in through one two-argument arg() call, which fills the two places in a
    // single pass, so a file name that itself contains "%2" is left as it is.
    return { QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : %2.")
                 .arg(path, raison),
        QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error };
}

QString titreVersion()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(Version::Titre), Version::text());
}

// Lays the map out on the drawing area, measuring captions as the map window would: printing
// and the map writer read the positions the layout leaves in the nodes.
void disposer(Document &doc, QSize area)
{
    // The surface has the same resolution and font as the picture outputs use, so the printed
    // layout rests on the same caption widths.
    BoundsSurface mesure(QSizeF(area), ConversionDpi, QGuiApplication::font());
    Document copie = doc;
    // The layout runs on a copy with no current node. Only the node list is taken back, so the
    // caller's NoeudCourant (0 after lireEntree) survives.
    copie.NoeudCourant = -1;
    modMap::Redessiner(copie, mesure, DrawOptions {});
    doc.Noeuds = copie.Noeuds;
}

// Tests each side separately and includes the limit itself: 16384 × 16384 passes, 16385 × 10 does
// not. On refusal the message has already been sent, so callers just return.
bool tailleAcceptable(
    QSize canvas, const QString &path, const std::function<void(const Message &)> &signaler)
{
    if (canvas.width() <= MaxCanvasSide && canvas.height() <= MaxCanvasSide)
        return true;
    signaler(echecEcriture(path,
        QStringLiteral("la carte couvrirait %1 × %2 pixels, plus que les %3 "
                       "permis de chaque côté ; choisissez une taille avec --size")
            .arg(canvas.width())
            .arg(canvas.height())
            .arg(MaxCanvasSide)));
    return false;
}

MapPlacement placement(const Document &doc, const CommandLine &ligne)
{
    // The third argument is true when --size was not given. This tells the default area apart from
    // the same 1024 × 768 asked for explicitly. The resulting canvas can differ from ligne.size,
    // which is why callers check p.canvas and not the option.
    return MapPicture::placer(doc, ligne.size, !ligne.sizeGiven, ConversionMargin, ConversionDpi,
        QGuiApplication::font());
}

std::optional<QByteArray> imagePng(const Document &doc, const CommandLine &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const MapPlacement p = placement(doc, ligne);
    // Checked before the image is allocated: at four bytes a pixel, the largest canvas accepted
    // already takes 1 GiB.
    if (!tailleAcceptable(p.canvas, ligne.output, signaler))
        return std::nullopt;
    QImage image(p.canvas, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing, so this has to be tested
    // before anything paints on it.
    if (image.isNull()) {
        signaler(echecEcriture(ligne.output,
            QStringLiteral("mémoire insuffisante pour une image de %1 × %2 pixels")
                .arg(p.canvas.width())
                .arg(p.canvas.height())));
        return std::nullopt;
    }
    // Qt stores the resolution in dots per metre, and an inch is 0.0254 m. At 96 dpi, for example,
    // 96 / 0.0254 = 3779.5, rounded to 3780.
    const int dotsPerMeter = int(std::lround(ConversionDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray data;
    QBuffer buffer(&data);
    // The three steps run in order and stop at the first failure, so a picture that could not be
    // painted is never encoded. The encoded bytes land in data through the buffer.
    if (!MapPicture::peindre(doc, &image, p, QGuiApplication::font())
        || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        signaler(echecEcriture(ligne.output, QStringLiteral("l'image n'a pu être produite")));
        return std::nullopt;
    }
    return data;
}

std::optional<QByteArray> dessinSvg(const Document &doc, const CommandLine &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const MapPlacement p = placement(doc, ligne);
    if (!tailleAcceptable(p.canvas, ligne.output, signaler))
        return std::nullopt;
    QByteArray data;
    // Left closed on purpose of the generator: QSvgGenerator opens its output device itself when
    // painting begins.
    QBuffer buffer(&data);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(p.canvas);
    // The view box matches the size, so one drawing unit is one canvas pixel.
    svg.setViewBox(QRect(QPoint(0, 0), p.canvas));
    // The resolution the captions were measured at, so that they take the same room.
    svg.setResolution(ConversionDpi);
    // The first node's caption serves as the title. The test for an empty list protects the access
    // to index 0.
    svg.setTitle(doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende);
    svg.setDescription(titreVersion());
    if (!MapPicture::peindre(doc, &svg, p, QGuiApplication::font()) || data.isEmpty()) {
        signaler(echecEcriture(ligne.output, QStringLiteral("le dessin n'a pu être produit")));
        return std::nullopt;
    }
    return data;
}

// Unlike the other writers, this one takes the document by non-const reference, because the layout
// replaces its nodes before printing.
std::optional<QByteArray> pagesPdf(
    Document &doc, const CommandLine &ligne, const std::function<void(const Message &)> &signaler)
{
    disposer(doc, ligne.size);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the page and then the writer, in that order, before data is
        // examined, so the PDF is complete by then. The buffer is declared outside and outlives
        // both.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        // The margins a printer would keep, so that the page frame is drawn whole.
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setCreator(titreVersion());
        pdf.setTitle(doc.Noeuds.isEmpty() ? QString() : doc.Noeuds[0].Legende);
        // A file holds every copy as one of its pages.
        DevicePage page(pdf, DevicePage::Copies::PagesOfOneDocument);
        const QString auteur = ligne.author;
        // The author is supplied through a callback that holds a reference to auteur, so auteur
        // must stay declared before impression and live as long as it does.
        const modImpression::Impression impression { doc.Noeuds, QSizeF(ligne.size),
            [&auteur] { return auteur; } };
        modImpression::Imprimer(page, ligne.copies, impression);
        page.finish();
    }
    if (data.isEmpty()) {
        signaler(echecEcriture(ligne.output, QStringLiteral("la page n'a pu être imprimée")));
        return std::nullopt;
    }
    return data;
}

// A message about the input, prefixed with its path unless it names it already.
Message surEntree(const CommandLine &ligne, Message m)
{
    if (!m.text.contains(ligne.input))
        m.text = QStringLiteral("%1: %2").arg(ligne.input, m.text);
    return m;
}

// Fills doc only when the whole read succeeds; on any failure it returns false with doc untouched
// and the reason already signalled.
bool lireEntree(
    Document &doc, const CommandLine &ligne, const std::function<void(const Message &)> &signaler)
{
    const TextFile::FileContent contenu = TextFile::readFileChecked(ligne.input);
    if (!contenu.ok()) {
        signaler({ contenu.error, QStringLiteral("Erreur au chargement..."), MsgIcon::Error });
        return false;
    }
    const float W = float(ligne.size.width());
    const float H = float(ligne.size.height());
    // Both readers report level jumps as warnings and refuse a file with a message.
    NoeudList noeuds;
    QVector<Message> avertissements;
    std::optional<Message> erreur;
    // The extension alone picks the reader. Whatever is neither a map nor an exchange format, an
    // unknown extension included, is read as a text outline.
    const std::optional<ExchangeFormats::Format> autre = ExchangeFormats::formatOf(ligne.input);
    if (fileKind(ligne.input) == FileKind::Map || autre) {
        // A root with no caption of its own is named after the file.
        modES::Lecture lecture = autre ? ExchangeFormats::read(*autre, contenu.bytes, W, H,
                                     QFileInfo(ligne.input).completeBaseName())
                                       : modES::Ouvrir(contenu.bytes, W, H);
        noeuds = std::move(lecture.noeuds);
        avertissements = std::move(lecture.avertissements);
        erreur = std::move(lecture.erreur);
    } else {
        modES::ResultatImport import = modES::ImporterTexte(contenu.bytes);
        noeuds = std::move(import.noeuds);
        avertissements = std::move(import.messages);
        erreur = std::move(import.erreur);
    }
    // Warnings go out before the error is looked at, so they are heard even when the file is
    // refused.
    for (const Message &m : avertissements)
        signaler(surEntree(ligne, m));
    if (erreur) {
        signaler(surEntree(ligne, *erreur));
        return false;
    }
    doc.Noeuds = std::move(noeuds);
    doc.NoeudCourant = 0;
    doc.NomFichier = ligne.input;
    doc.Modifie = false;
    return true;
}

std::optional<QByteArray> carte(const Document &doc, const CommandLine &ligne,
    const std::function<void(const Message &)> &signaler)
{
    const float W = float(ligne.size.width());
    const float H = float(ligne.size.height());
    const modES::Ecriture ecriture = modES::Enregistrer(doc.Noeuds, W, H);
    if (ecriture.erreur) {
        signaler(*ecriture.erreur);
        return std::nullopt;
    }
    return ecriture.octets;
}

std::optional<QByteArray> autreFormat(const Document &doc, const CommandLine &ligne,
    const std::function<void(const Message &)> &signaler)
{
    // formatOf is dereferenced unchecked. ExporterConversion comes here only for FreeMind, Opml
    // and Markdown, so formatOf must recognise every extension that fileKind gives those kinds.
    // Adding a kind to that case means teaching both functions.
    const modES::Ecriture ecriture
        = ExchangeFormats::write(*ExchangeFormats::formatOf(ligne.output), doc.Noeuds,
            float(ligne.size.width()), float(ligne.size.height()));
    if (ecriture.erreur) {
        signaler(*ecriture.erreur);
        return std::nullopt;
    }
    return ecriture.octets;
}

} // namespace

int Convertir(const CommandLine &ligne, const std::function<void(const Message &)> &signaler)
{
    // The platform's default family may be an alias ("Sans Serif") that an SVG viewer would not
    // know; the family it stands for is named instead, so the captions keep their widths there.
    QFont police = QGuiApplication::font();
    // QFontInfo gives the family actually matched. The change is application-wide and must come
    // before any output is produced, since measuring and painting both ask QGuiApplication for its
    // font.
    police.setFamily(QFontInfo(police).family());
    QGuiApplication::setFont(police);

    Document doc;
    if (!lireEntree(doc, ligne, signaler))
        return ExitFileError;
    return ExporterConversion(doc, ligne, signaler);
}

// Each writer returns the complete bytes or nothing, so the output file is not touched until the
// content exists. The outline case is the exception and returns directly.
int ExporterConversion(
    Document &doc, const CommandLine &ligne, const std::function<void(const Message &)> &signaler)
{
    std::optional<QByteArray> data;
    switch (fileKind(ligne.output)) {
    case FileKind::Png:
        data = imagePng(doc, ligne, signaler);
        break;
    case FileKind::Svg:
        data = dessinSvg(doc, ligne, signaler);
        break;
    case FileKind::Pdf:
        data = pagesPdf(doc, ligne, signaler);
        break;
    case FileKind::Map:
        data = carte(doc, ligne, signaler);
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
    // Nothing is signalled here because every writer has already sent its own message before
    // returning empty.
    if (!data)
        return ExitFileError;
    // An empty text means success; otherwise it is the message to show.
    const QString echec = TextFile::writeFileAtomically(ligne.output, *data);
    if (!echec.isEmpty()) {
        signaler({ echec, QStringLiteral("Erreur à l'enregistrement..."), MsgIcon::Error });
        return ExitFileError;
    }
    return ExitOk;
}
