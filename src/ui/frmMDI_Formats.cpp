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
            [this] { editor().importFormat(Format::FreeMind); });
    mnuFichierImporterOpml = ajouter(mnuFichierImporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { editor().importFormat(Format::Opml); });
    mnuFichierImporterMd = ajouter(mnuFichierImporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { editor().importFormat(Format::Markdown); });
    mnuFichierExporterMm
        = ajouter(mnuFichierExporter, QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
            [this] { editor().exportFormat(Format::FreeMind); });
    mnuFichierExporterOpml = ajouter(mnuFichierExporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { editor().exportFormat(Format::Opml); });
    mnuFichierExporterMd = ajouter(mnuFichierExporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { editor().exportFormat(Format::Markdown); });
    mnuFichierExporterPng = ajouter(mnuFichierExporter, QStringLiteral("Image PNG..."),
        [this] { editor().exportPicture(FileKind::Png); });
    mnuFichierExporterSvg = ajouter(mnuFichierExporter, QStringLiteral("Image SVG..."),
        [this] { editor().exportPicture(FileKind::Svg); });
    mnuFichierExporterPdf = ajouter(mnuFichierExporter, QStringLiteral("Document PDF..."),
        [this] { editor().exportPicture(FileKind::Pdf); });
}
