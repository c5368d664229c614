// The frame's menu entries for other editors' formats and for the map's pictures.
#include "ui/frmMDI.h"

#include "export/Convert.h"
#include "files/ExchangeFormats.h"

#include <QAction>
#include <QMenu>

using ExchangeFormats::Format;

void frmMDI::createFormatMenus()
{
    auto ajouter = [this](QMenu *menu, const QString &texte, auto commande) {
        QAction *a = menu->addAction(texte);
        connect(a, &QAction::triggered, this, commande);
        return a;
    };
    mnuFichierImporterMm
        = ajouter(mnuFichierImporter, QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
            [this] { editor().fileCommands().importFormat(Format::FreeMind); });
    mnuFichierImporterOpml = ajouter(mnuFichierImporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { editor().fileCommands().importFormat(Format::Opml); });
    mnuFichierImporterMd = ajouter(mnuFichierImporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { editor().fileCommands().importFormat(Format::Markdown); });
    mnuFichierExporterMm
        = ajouter(mnuFichierExporter, QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
            [this] { editor().fileCommands().exportFormat(Format::FreeMind); });
    mnuFichierExporterOpml = ajouter(mnuFichierExporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { editor().fileCommands().exportFormat(Format::Opml); });
    mnuFichierExporterMd = ajouter(mnuFichierExporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { editor().fileCommands().exportFormat(Format::Markdown); });
    mnuFichierExporterPng = ajouter(mnuFichierExporter, QStringLiteral("Image PNG..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Png); });
    mnuFichierExporterSvg = ajouter(mnuFichierExporter, QStringLiteral("Image SVG..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Svg); });
    mnuFichierExporterPdf = ajouter(mnuFichierExporter, QStringLiteral("Document PDF..."),
        [this] { editor().fileCommands().exportPicture(FileKind::Pdf); });
}
