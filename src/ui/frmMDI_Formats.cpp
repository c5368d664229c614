// The frame's import and export of other editors' formats, and the map's pictures.
#include "ui/frmMDI.h"

#include "files/ExchangeFormats.h"
#include "files/TextFile.h"
#include "ui/CommandLine.h"
#include "ui/Convert.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

using ExchangeFormats::Format;

namespace {

const QString TitreImport = QStringLiteral("Importation du mindmap...");
const QString TitreExport = QStringLiteral("Exportation du mindmap...");

QString filtre(const QString &description, const QString &motif)
{
    return description + u'|' + motif + QStringLiteral("|Tous les fichiers (*.*)|*.*");
}

QString filtre(Format format)
{
    switch (format) {
    case Format::FreeMind:
        return filtre(QStringLiteral("Cartes FreeMind / Freeplane (*.mm)"), QStringLiteral("*.mm"));
    case Format::Opml:
        return filtre(QStringLiteral("Plans OPML (*.opml)"), QStringLiteral("*.opml"));
    case Format::Markdown:
        break;
    }
    return filtre(
        QStringLiteral("Textes Markdown (*.md *.markdown)"), QStringLiteral("*.md;*.markdown"));
}

// A name typed without an extension gets the format's own, so the file opens where it should.
QString avecExtension(const QString &chemin, const QString &extension)
{
    if (!QFileInfo(chemin).suffix().isEmpty())
        return chemin;
    return chemin + u'.' + extension;
}

}

void frmMDI::creerMenusFormats()
{
    auto ajouter = [this](QMenu *menu, const QString &texte, auto commande) {
        QAction *a = menu->addAction(texte);
        connect(a, &QAction::triggered, this, commande);
        return a;
    };
    mnuFichierImporterMm
        = ajouter(mnuFichierImporter, QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
            [this] { importerFormat(Format::FreeMind); });
    mnuFichierImporterOpml = ajouter(mnuFichierImporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { importerFormat(Format::Opml); });
    mnuFichierImporterMd = ajouter(mnuFichierImporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { importerFormat(Format::Markdown); });
    mnuFichierExporterMm
        = ajouter(mnuFichierExporter, QStringLiteral("Carte FreeMind / Freeplane (*.mm)..."),
            [this] { exporterFormat(Format::FreeMind); });
    mnuFichierExporterOpml = ajouter(mnuFichierExporter, QStringLiteral("Plan OPML (*.opml)..."),
        [this] { exporterFormat(Format::Opml); });
    mnuFichierExporterMd = ajouter(mnuFichierExporter, QStringLiteral("Texte Markdown (*.md)..."),
        [this] { exporterFormat(Format::Markdown); });
    mnuFichierExporterPng = ajouter(mnuFichierExporter, QStringLiteral("Image PNG..."),
        [this] { exporterImage(FileKind::Png); });
    mnuFichierExporterSvg = ajouter(mnuFichierExporter, QStringLiteral("Image SVG..."),
        [this] { exporterImage(FileKind::Svg); });
    mnuFichierExporterPdf = ajouter(mnuFichierExporter, QStringLiteral("Document PDF..."),
        [this] { exporterImage(FileKind::Pdf); });
}

void frmMDI::importerFormat(Format format)
{
    // The imported map takes the place of this one: unsaved changes are offered first.
    if (!demanderEnregistrement())
        return;
    const std::optional<QString> nom = m_toolkit.openFileName(TitreImport, filtre(format));
    if (!nom || nom->isEmpty())
        return;
    const TextFile::FileContent contenu = TextFile::readFileChecked(*nom);
    if (!contenu.ok()) {
        m_toolkit.messageBox(
            contenu.error, QStringLiteral("Erreur à l'importation..."), MsgIcon::Error);
        return;
    }
    const QSizeF taille = tailleZoneDessin();
    modES::Lecture lu = ExchangeFormats::read(format, contenu.bytes, float(taille.width()),
        float(taille.height()), QFileInfo(*nom).completeBaseName());
    for (const Message &m : std::as_const(lu.avertissements))
        m_toolkit.show(m);
    if (lu.erreur) {
        m_toolkit.show(*lu.erreur);
        return;
    }
    // A new map, not yet saved: "Enregistrer" asks for a map file rather than writing Ramifex's
    // format over the other editor's file.
    carteOuverte();
    m_doc.Noeuds = std::move(lu.noeuds);
    m_doc.NoeudCourant = 0;
    m_doc.NomFichier.clear();
    m_doc.Modifie = true;
    MajTitre();
    Redessiner();
}

void frmMDI::exporterFormat(Format format)
{
    const std::optional<QString> choisi = m_toolkit.saveFileName(TitreExport, filtre(format));
    if (!choisi || choisi->isEmpty())
        return;
    const QString nom = avecExtension(*choisi, ExchangeFormats::extension(format));
    const QSizeF taille = tailleZoneDessin();
    const modES::Ecriture ecriture = ExchangeFormats::write(
        format, m_doc.Noeuds, float(taille.width()), float(taille.height()));
    if (ecriture.erreur) {
        m_toolkit.show(*ecriture.erreur);
        return;
    }
    const QString echec = TextFile::writeFileAtomically(nom, ecriture.octets);
    if (!echec.isEmpty()) {
        m_toolkit.messageBox(echec, QStringLiteral("Erreur à l'exportation..."), MsgIcon::Error);
        return;
    }
    m_toolkit.messageBox(QStringLiteral("Le fichier a été exporté !"),
        QStringLiteral("Exportation réussie !"), MsgIcon::Information);
}

void frmMDI::exporterImage(FileKind kind)
{
    QString description;
    QString extension;
    switch (kind) {
    case FileKind::Svg:
        description = QStringLiteral("Images SVG (*.svg)");
        extension = QStringLiteral("svg");
        break;
    case FileKind::Pdf:
        description = QStringLiteral("Documents PDF (*.pdf)");
        extension = QStringLiteral("pdf");
        break;
    default:
        description = QStringLiteral("Images PNG (*.png)");
        extension = QStringLiteral("png");
        kind = FileKind::Png;
        break;
    }
    const std::optional<QString> choisi = m_toolkit.saveFileName(
        TitreExport, filtre(description, QStringLiteral("*.") + extension));
    if (!choisi || choisi->isEmpty())
        return;
    // What --convert writes, for the map window's drawing area: forced nodes stand where the
    // window shows them and the picture is fitted to the map.
    CommandLine ligne;
    ligne.output = avecExtension(*choisi, extension);
    const QSizeF taille = tailleZoneDessin();
    ligne.size = QSize(std::max(1, qRound(taille.width())), std::max(1, qRound(taille.height())));
    ligne.sizeGiven = false;
    if (kind == FileKind::Pdf) {
        // The title block names an author, asked as when printing.
        ligne.author = m_toolkit.inputBox(QStringLiteral("Entrez le nom de l'auteur"),
            QStringLiteral("Impression"), QStringLiteral("Anonyme"));
    }
    Document copie = m_doc;
    const int resultat
        = ExporterConversion(copie, ligne, [this](const Message &m) { m_toolkit.show(m); });
    if (resultat != ExitOk)
        return;
    m_toolkit.messageBox(QStringLiteral("Le fichier a été exporté !"),
        QStringLiteral("Exportation réussie !"), MsgIcon::Information);
}
