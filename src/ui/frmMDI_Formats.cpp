// The frame's menu entries for other editors' formats and for the map's pictures.
#include "ui/frmMDI.h"

#include "export/Convert.h"
#include "files/ExchangeFormats.h"

#include <QAction>
#include <QMenu>

using ExchangeFormats::Format;

// Every handler calls editor() at the moment of the click and keeps no editor from here, so this
// one set of entries is built once and goes on serving while tabs come and go. Both submenus must
// already exist, as entries are added to them at once.
void frmMDI::createFormatMenus()
{
    // The slot is a template parameter because each lambda has its own type. Passing the frame as
    // context ends the connection with the frame, and the menu owns the action it returns.
    auto addFormatAction = [this](QMenu *menu, const QString &caption, auto slot) {
        QAction *a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuFichierImporterMm = addFormatAction(mnuFichierImporter,
        QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
        [this] { editor().fileCommands().importFormat(Format::FreeMind); });
    mnuFichierImporterOpml
        = addFormatAction(mnuFichierImporter, QStringLiteral("Plan OPML (*.opml)..."),
            [this] { editor().fileCommands().importFormat(Format::Opml); });
    mnuFichierImporterMd
        = addFormatAction(mnuFichierImporter, QStringLiteral("Texte Markdown (*.md)..."),
            [this] { editor().fileCommands().importFormat(Format::Markdown); });
    mnuFichierExporterMm = addFormatAction(mnuFichierExporter,
        QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
        [this] { editor().fileCommands().exportFormat(Format::FreeMind); });
    mnuFichierExporterOpml
        = addFormatAction(mnuFichierExporter, QStringLiteral("Plan OPML (*.opml)..."),
            [this] { editor().fileCommands().exportFormat(Format::Opml); });
    mnuFichierExporterMd
        = addFormatAction(mnuFichierExporter, QStringLiteral("Texte Markdown (*.md)..."),
            [this] { editor().fileCommands().exportFormat(Format::Markdown); });
    // Pictures go through exportPicture with a FileKind, not a Format, and have no import entry.
    mnuFichierExporterPng = addFormatAction(mnuFichierExporter, QStringLiteral("Image PNG..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Png); });
    mnuFichierExporterSvg = addFormatAction(mnuFichierExporter, QStringLiteral("Image SVG..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Svg); });
    mnuFichierExporterPdf = addFormatAction(mnuFichierExporter, QStringLiteral("Document PDF..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Pdf); });
}
