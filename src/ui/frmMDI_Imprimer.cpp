// The print command: the print dialog, then one page per copy on the chosen printer or file.
#include "ui/frmMDI.h"

#include "display/cache/CacheSchedule.h"
#include "display/modMap.h"
#include "model/Folding.h"
#include "print/modImpression.h"
#include "ui/frmMap.h"
#include "ui/frmPageSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
QString defaultPdfFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return QDir(QDir::homePath()).filePath(QStringLiteral("mindmap.pdf"));
    const QFileInfo mapFile(fileName);
    return mapFile.dir().filePath(mapFile.completeBaseName() + QStringLiteral(".pdf"));
}
}

void frmMDI::mnuFichierImprimer_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // Cancel, or a dialog that could not be shown: nothing printed, nothing said.
    if (!m_toolkit.printDialog(QStringLiteral("Impression d'un Mindmap"), printer))
        return;
    // The orientation chosen there is kept for the next printout and the PDF export.
    saveLandscape(m_settings, printer.pageLayout().orientation() == QPageLayout::Landscape);
    // A printer gets one document per copy; a file holds all the copies as its pages, since
    // a second document would replace the first.
    const bool toFile
        = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    printCopies(printer,
        toFile ? DevicePage::Copies::PagesOfOneDocument : DevicePage::Copies::SeparateDocuments,
        [this] { return askAuthor(); });
}

void frmMDI::mnuFichierApercu_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    printer.setResolution(600);
    // The preview draws its pages again whenever its page set-up changes, and once more to
    // print from it: each copy's author is asked the first time its page is drawn, and the
    // same name is kept for every later drawing, so that what is printed is what was shown.
    QStringList authors;
    const auto paint = [&](QPrinter &p) {
        qsizetype copyIndex = 0;
        // The preview holds one document: its copies are its pages, on paper as on screen.
        printCopies(p, DevicePage::Copies::PagesOfOneDocument, [&] {
            if (copyIndex == authors.size())
                authors << askAuthor();
            return authors.at(copyIndex++);
        });
    };
    m_toolkit.printPreview(QStringLiteral("Aperçu avant impression"), printer, paint,
        [this] { return askPageSetup(); });
}

void frmMDI::mnuFichierMiseEnPage_Click()
{
    askPageSetup();
}

bool frmMDI::askPageSetup()
{
    const PageSetup before = loadPageSetup(m_settings);
    frmPageSetup dialog(before, this);
    if (m_toolkit.runModal(dialog) != QDialog::Accepted)
        return false;
    const PageSetup choice = dialog.choice();
    savePageSetup(m_settings, choice);
    return !(choice == before);
}

void frmMDI::preparePrinter(QPrinter &printer)
{
    printer.setPageOrientation(
        loadLandscape(m_settings) ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With no printer installed the dialog can only write a PDF file: offer one named after the
    // map, beside its file, rather than an empty name.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(defaultPdfFile(editor().document().NomFichier));
}

QString frmMDI::askAuthor()
{
    return editor().fileCommands().askAuthor();
}

void frmMDI::printCopies(
    QPrinter &printer, DevicePage::Copies mode, const std::function<QString()> &author)
{
    // The copies are made here, one page each; the back-end must not multiply them again.
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    printer.setResolution(600);
    DevicePage page(printer, mode);

    // The layout positions refer to the map window's drawing area; with no map window there is
    // no area to scale from, and each copy stops after its title block.
    frmMap *window = mapWindow();
    const QSizeF area = window ? QSizeF(window->width(), window->height()) : QSizeF();
    // The printout shows the whole map: with branches folded, the window's last layout left
    // the hidden nodes at old places and the others where the folds put them, so a copy of
    // the map is laid out whole for the page, and the window keeps its own.
    NoeudList whole = editor().document().Noeuds;
    // The page reads the positions from the layout, as the window does.
    MapLayout layout = window ? window->layout() : MapLayout {};
    if (window && Folding::anyFolded(whole)) {
        layout = CacheSchedule::layOut(
            whole, window->surface(), window->surface(), LayoutKind::Classic, false);
        modMap::storePositions(whole, layout);
    }
    modImpression::PrintJob job { whole, area, author, loadPageSetup(m_settings) };
    job.positions = &layout;
    // The page follows the layout the window shows, measured as the window measures.
    job.layout = editor().layoutKind();
    job.font = window ? window->surface().ownFont() : QGuiApplication::font();
    job.dpi = window ? window->logicalDpiY() : 96;
    modImpression::Imprimer(page, copies, job);
    // The preview draws again on the same printer, and its print dialog shows the count.
    printer.setCopyCount(copies);
}
