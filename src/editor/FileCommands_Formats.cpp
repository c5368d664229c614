// The editor's import and export of other editors' formats, and the map's pictures.
#include "editor/FileCommands.h"

#include "editor/EditSession.h"
#include "editor/Toolkit.h"
#include "export/Convert.h"
#include "files/ExchangeFormats.h"
#include "files/ImportSummary.h"
#include "files/TextFile.h"
#include "files/modESTexte.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QUndoStack>

using ChangeScope = EditSession::ChangeScope;
using ExchangeFormats::Format;

namespace {

const QString ExportTitle = QStringLiteral("Exportation du mindmap...");

QString fileFilter(const QString &description, const QString &pattern)
{
    return description + u'|' + pattern + QStringLiteral("|Tous les fichiers (*.*)|*.*");
}

QString fileFilter(Format format)
{
    switch (format) {
    case Format::FreeMind:
        return fileFilter(
            QStringLiteral("Cartes FreeMind / Freeplane (*.mm)"), QStringLiteral("*.mm"));
    case Format::Opml:
        return fileFilter(QStringLiteral("Plans OPML (*.opml)"), QStringLiteral("*.opml"));
    case Format::Markdown:
        break;
    }
    return fileFilter(
        QStringLiteral("Textes Markdown (*.md *.markdown)"), QStringLiteral("*.md;*.markdown"));
}

}

void FileCommands::importFormat(Format format)
{
    ChangeScope scope(m_session);
    // The imported map takes the place of this one: unsaved changes are offered first.
    if (!askToSave())
        return;
    const QString fileName
        = m_toolkit.openFileName(QStringLiteral("Importation du mindmap..."), fileFilter(format))
              .value_or(QString());
    if (fileName.isEmpty())
        return;
    openAsNewMap(fileName, format);
}

bool FileCommands::openAsNewMap(const QString &path, std::optional<Format> format)
{
    ChangeScope scope(m_session);
    const TextFile::FileContent content = TextFile::readFileChecked(path);
    if (!content.ok()) {
        m_toolkit.messageBox(
            content.error, QStringLiteral("Erreur à l'importation..."), MsgIcon::Error);
        return false;
    }
    ReadResult reading = format
        ? ExchangeFormats::read(*format, content.bytes, float(m_session.drawingAreaSize().width()),
            float(m_session.drawingAreaSize().height()), QFileInfo(path).completeBaseName())
        : modES::ImporterTexte(content.bytes);
    // What the reader left out or changed, said once; the level jumps of an outline as the
    // import says them.
    if (format) {
        if (const auto summary = ImportSummary::summary(reading.warnings))
            m_toolkit.show(*summary);
    } else {
        showLevelJumps(reading.warnings, reading.warningLines);
    }
    if (reading.error) {
        m_toolkit.show(*reading.error);
        return false;
    }
    // A new map, not yet saved: "Enregistrer" asks for a map file rather than writing Ramifex's
    // format over the other editor's file, and no step of the history leads back to "saved".
    m_session.ensureMapWindow();
    m_session.commitDrag();
    m_doc.Noeuds = std::move(reading.nodes);
    emit m_session.viewReset();
    m_doc.NoeudCourant = 0;
    m_doc.NomFichier.clear();
    clearHistory();
    m_session.history().resetClean();
    m_doc.Modifie = true;
    m_session.requestTitle();
    m_session.requestRedraw();
    return true;
}

void FileCommands::exportFormat(Format format)
{
    const QString fileName
        = askNameToWrite(ExportTitle, fileFilter(format), ExchangeFormats::extension(format));
    if (fileName.isEmpty())
        return;
    const modES::WriteResult written = ExchangeFormats::write(format, m_doc.Noeuds,
        float(m_session.drawingAreaSize().width()), float(m_session.drawingAreaSize().height()));
    if (written.error) {
        m_toolkit.show(*written.error);
        return;
    }
    const QString error = TextFile::saveFile(fileName, written.bytes);
    if (!error.isEmpty()) {
        m_toolkit.messageBox(error, QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error);
        return;
    }
    tellExported();
}

void FileCommands::tellExported()
{
    // Only the text outline's export confirms in a box; the other formats' say it in the
    // status bar, as other editors do, so that nothing waits to be closed.
    emit m_session.noticeGiven(QStringLiteral("Le fichier a été exporté !"));
}

QString FileCommands::askAuthor()
{
    const QString key = QStringLiteral("Options/Auteur");
    QString author = m_toolkit.inputBox(QStringLiteral("Entrez le nom de l'auteur"),
        QStringLiteral("Impression"), m_settings.value(key, QStringLiteral("Anonyme")).toString());
    // Cancel gives the empty text, which is printed as it is but not kept.
    if (!author.isEmpty())
        m_settings.setValue(key, author);
    return author;
}

void FileCommands::exportPicture(FileKind kind)
{
    QString description = QStringLiteral("Images PNG (*.png)");
    QString extension = QStringLiteral("png");
    if (kind == FileKind::Svg) {
        description = QStringLiteral("Images SVG (*.svg)");
        extension = QStringLiteral("svg");
    } else if (kind == FileKind::Pdf) {
        description = QStringLiteral("Documents PDF (*.pdf)");
        extension = QStringLiteral("pdf");
    }
    // What --convert writes, for the map window's drawing area: forced nodes stand where the
    // window shows them and the picture is fitted to the map.
    ConvertRequest request;
    request.output = askNameToWrite(
        ExportTitle, fileFilter(description, QStringLiteral("*.") + extension), extension);
    if (request.output.isEmpty())
        return;
    request.size = QSize(std::max(1, qRound(m_session.drawingAreaSize().width())),
        std::max(1, qRound(m_session.drawingAreaSize().height())));
    request.sizeGiven = false;
    // The picture shows the map as the windows lay it out.
    request.layout = m_session.layoutKind();
    // A PNG's scale and background are asked after its name; the dialog offers only scales
    // whose picture can be made, so the export never ends in a refusal for its size.
    if (kind == FileKind::Png) {
        if (!m_pictureDialog)
            return;
        const MapPlacement p = MapPicture::place(m_doc, request.size, true, ConversionMargin,
            ConversionDpi, QGuiApplication::font(), m_session.layoutKind());
        const std::optional<PictureChoice> choice = m_pictureDialog(p.canvas);
        if (!choice)
            return;
        request.scale = choice->scale;
        request.transparent = choice->transparent;
    }
    // The printed page as the page set-up and the last print's orientation have it.
    request.page = loadPageSetup(m_settings);
    request.landscape = loadLandscape(m_settings);
    // The title block names an author, asked as when printing.
    if (kind == FileKind::Pdf)
        request.author = askAuthor();
    Document copy = m_doc;
    if (exportMap(copy, request, [this](const Message &m) { m_toolkit.show(m); }) != ExitOk)
        return;
    tellExported();
}
