// The print command: the print dialog, then one page per copy on the chosen printer or file.
#include "ui/frmMDI.h"

#include "display/modMap.h"
#include "model/Folding.h"
#include "print/modImpression.h"
#include "ui/frmMap.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString fichierPdfParDefaut(const QString &nomFichier)
{
    if (nomFichier.isEmpty())
        return QDir(QDir::homePath()).filePath(QStringLiteral("mindmap.pdf"));
    const QFileInfo carte(nomFichier);
    return carte.dir().filePath(carte.completeBaseName() + QStringLiteral(".pdf"));
}
}

void frmMDI::mnuFichierImprimer_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // With no printer installed the dialog can only write a PDF file: offer one named after the
    // map, beside its file, rather than an empty name.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(fichierPdfParDefaut(m_doc.NomFichier));
    // Cancel, or a dialog that could not be shown: nothing printed, nothing said.
    if (!m_toolkit.printDialog(QStringLiteral("Impression d'un Mindmap"), printer))
        return;

    // The copies are made here, one page each; the back-end must not multiply them again.
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    printer.setResolution(600);

    // A printer gets one document per copy; a file holds all the copies as its pages, since
    // a second document would replace the first.
    const bool fichier
        = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    DevicePage page(printer,
        fichier ? DevicePage::Copies::PagesOfOneDocument : DevicePage::Copies::SeparateDocuments);

    // The layout positions refer to the map window's drawing area; with no map window there is
    // no area to scale from, and each copy stops after its title block.
    frmMap *fenetre = carte();
    const QSizeF zone = fenetre ? QSizeF(fenetre->width(), fenetre->height()) : QSizeF();
    // The printout shows the whole map: with branches folded, the window's last layout left
    // the hidden nodes at old places and the others where the folds put them, so the whole
    // map is laid out again for the page, then the window draws its own view once more.
    const bool plis = fenetre && Folding::anyFolded(m_doc.Noeuds);
    if (plis)
        modMap::CalculerPositions(m_doc.Noeuds, fenetre->surface());
    const modImpression::Impression impression { m_doc.Noeuds, zone,
        [this] {
            return m_toolkit.inputBox(QStringLiteral("Entrez le nom de l'auteur"),
                QStringLiteral("Impression"), QStringLiteral("Anonyme"));
        } };
    modImpression::Imprimer(page, copies, impression);
    if (plis)
        fenetre->Redessiner();
}
