// "&Imprimer" in the real frame: the print dialog, the author prompts, and the PDF written
// when the dialog chose a file.
#include "FrameFixture.h"
#include "TestFiles.h"
#include "VersionTexts.h"

#include <QAction>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

namespace {

std::function<void(QPrinter &)> toPdf(const QString &pdf, int copies)
{
    return [pdf, copies](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(copies);
    };
}

void crash(Document &doc)
{
    NoeudList noeuds(3);
    noeuds[0].Legende = QStringLiteral("Projet");
    noeuds[0].NbFils = 2;
    noeuds[0].Fils = { 1, 2 };
    noeuds[1].Legende = QStringLiteral("Budget");
    noeuds[1].X = 200;
    noeuds[2].Legende = QStringLiteral("Planning");
    noeuds[2].X = -200;
    doc.Noeuds = noeuds;
}

}

class tst_print : public QObject {
    Q_OBJECT

private slots:
    // Three copies to a PDF file: three pages, each asking and carrying its own author.
    void copiesToPdf_data()
    {
        QTest::addColumn<bool>("toolBar");
        QTest::newRow("menu") << false;
        QTest::newRow("toolbar") << true;
    }
    void copiesToPdf()
    {
        QFETCH(bool, toolBar);
        if (!popplerAvailable())
            QFAIL(
                "pdfinfo and pdftotext are needed to read the printed PDF: install poppler-utils");
        FrameFixture f;
        crash(f.doc);
        const QString pdf = f.path(QStringLiteral("carte.pdf"));
        const QStringList authors { "Alice", "", "Carole" };
        f.toolkit.answerPrint(true, toPdf(pdf, 3));
        for (const QString &a : authors)
            f.toolkit.answerInput(a);
        (toolBar ? f.frame.toolbarButton(4) : f.frame.mnuFichierImprimer)->trigger();

        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.toolkit.kinds(), QStringList({ "print", "input", "input", "input" }));
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("Impression d'un Mindmap"));
        // Each copy offers the last name typed; an empty answer is not kept.
        QStringList proposes;
        for (const ToolkitRequest &r : f.toolkit.requestsOf(QStringLiteral("input"))) {
            QCOMPARE(r.text, QStringLiteral("Entrez le nom de l'auteur"));
            QCOMPARE(r.title, QStringLiteral("Impression"));
            proposes << r.extra;
        }
        QCOMPARE(proposes, QStringList({ "Anonyme", "Alice", "Alice" }));
        QCOMPARE(f.settings.value(QStringLiteral("Options/Auteur")).toString(),
            QStringLiteral("Carole"));
        // Printing changes nothing in the document.
        QVERIFY(!f.doc.Modifie);

        QCOMPARE(pdfPageCount(pdf), 3);
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        for (int i = 1; i <= 3; ++i) {
            const QString text = pdfPageText(pdf, i);
            for (const QString &expected : { QStringLiteral("Projet"), QStringLiteral("Budget"),
                     QStringLiteral("Planning"), versionName(), date })
                QVERIFY2(text.contains(expected),
                    qPrintable(QStringLiteral("page %1: %2 missing").arg(i).arg(expected)));
            QCOMPARE(text.contains(QStringLiteral("Alice")), i == 1);
            QCOMPARE(text.contains(QStringLiteral("Carole")), i == 3);
        }
    }

    // The preview shows the pages printing draws, one per copy, each author asked once; printing
    // from it writes those same pages.
    void previewShowsThePrintedPages()
    {
        if (!popplerAvailable())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the printed PDF");
        FrameFixture f;
        crash(f.doc);
        const QString printed = f.path(QStringLiteral("imprime.pdf"));
        const QString fromPreview = f.path(QStringLiteral("apercu.pdf"));
        f.toolkit.answerPrint(true, toPdf(printed, 2));
        f.toolkit.answerInput(QStringLiteral("Alice"));
        f.toolkit.answerInput(QStringLiteral("Bruno"));
        f.frame.mnuFichierImprimer->trigger();
        QVERIFY(f.toolkit.allAnswered());
        f.toolkit.clear();

        int previewPages = -1;
        f.toolkit.answerPreview(
            [&](QPrinter &printer, const std::function<void(QPrinter &)> &paint) {
                printer.setCopyCount(2);
                QPrintPreviewWidget preview(&printer);
                connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                    [&](QPrinter *p) { paint(*p); });
                preview.updatePreview();
                // Drawn again, as when the page set-up changes: nobody is asked twice.
                preview.updatePreview();
                previewPages = preview.pageCount();
                // The preview's print button: its dialog, then the pages drawn on the printer.
                toPdf(fromPreview, 2)(printer);
                paint(printer);
            });
        f.toolkit.answerInput(QStringLiteral("Alice"));
        f.toolkit.answerInput(QStringLiteral("Bruno"));
        f.frame.mnuFichierApercu->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.toolkit.kinds(), QStringList({ "preview", "input", "input" }));
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("Aperçu avant impression"));
        QCOMPARE(f.toolkit.requests[1].text, QStringLiteral("Entrez le nom de l'auteur"));
        QVERIFY(!f.doc.Modifie);

        QCOMPARE(previewPages, 2);
        QCOMPARE(pdfPageCount(fromPreview), 2);
        QCOMPARE(pdfPageCount(printed), 2);
        for (int i = 1; i <= 2; ++i) {
            const QString text = pdfPageText(fromPreview, i);
            QVERIFY(text.contains(QStringLiteral("Planning")));
            QCOMPARE(text, pdfPageText(printed, i));
        }
        QVERIFY(pdfPageText(fromPreview, 2).contains(QStringLiteral("Bruno")));
    }

    // "Mise en page..." after the preview: its choice is kept in the settings, the printout,
    // the preview and the PDF export follow it, and the print dialog's orientation is kept.
    void pageSetupFollowedEverywhere()
    {
        if (!popplerAvailable())
            QSKIP("pdfinfo and pdftotext (poppler-utils) are needed to read the printed PDF");
        FrameFixture f;
        crash(f.doc);
        const QList<QAction *> file = f.frame.mnuFichier->actions();
        QCOMPARE(
            file.indexOf(f.frame.mnuFichierMiseEnPage), file.indexOf(f.frame.mnuFichierApercu) + 1);
        QCOMPARE(
            f.frame.mnuFichierMiseEnPage->text().remove(u'&'), QStringLiteral("Mise en page..."));

        f.toolkit.answerModal([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Mise en page"));
            QVERIFY(d.findChild<QRadioButton *>(QStringLiteral("optFenetre"))->isChecked());
            d.findChild<QRadioButton *>(QStringLiteral("optPages"))->click();
            d.findChild<QSpinBox *>(QStringLiteral("spnColonnes"))->setValue(3);
            d.findChild<QSpinBox *>(QStringLiteral("spnRangees"))->setValue(2);
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.mnuFichierMiseEnPage->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.settings.value(QStringLiteral("Options/PageSetup")).toString(),
            QStringLiteral("tiles=3x2"));

        // Two copies of six sheets, the author asked once a copy, the orientation kept.
        const QString pdf = f.path(QStringLiteral("feuilles.pdf"));
        f.toolkit.answerPrint(true, [&](QPrinter &p) {
            toPdf(pdf, 2)(p);
            p.setPageOrientation(QPageLayout::Landscape);
        });
        f.toolkit.answerInput(QStringLiteral("Alice"));
        f.toolkit.answerInput(QStringLiteral("Bruno"));
        f.frame.mnuFichierImprimer->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(pdfPageCount(pdf), 12);
        QCOMPARE(f.settings.value(QStringLiteral("Options/PageOrientation")).toString(),
            QStringLiteral("landscape"));
        QVERIFY(pdfPageText(pdf, 1).contains(QStringLiteral("Page 1 sur 6")));
        QVERIFY(!pdfPageText(pdf, 1).contains(QStringLiteral("Alice")));
        QVERIFY(pdfPageText(pdf, 6).contains(QStringLiteral("Alice")));
        QVERIFY(pdfPageText(pdf, 12).contains(QStringLiteral("Bruno")));

        // In the preview, "Mise en page..." changes the set-up and the pages drawn.
        int before = -1;
        int after = -1;
        f.toolkit.clear();
        f.toolkit.answerPreview(
            [&](QPrinter &printer, const std::function<void(QPrinter &)> &paint) {
                QPrintPreviewWidget preview(&printer);
                connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                    [&](QPrinter *p) { paint(*p); });
                preview.updatePreview();
                before = preview.pageCount();
                QVERIFY(f.toolkit.previewPageSetup);
                QVERIFY(f.toolkit.previewPageSetup());
                preview.updatePreview();
                after = preview.pageCount();
            });
        f.toolkit.answerInput(QStringLiteral("Alice"));
        f.toolkit.answerModal([](QDialog &d) {
            d.findChild<QRadioButton *>(QStringLiteral("optEntiere"))->click();
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.mnuFichierApercu->trigger();
        QCOMPARE(before, 6);
        QCOMPARE(after, 1);
        QCOMPARE(f.settings.value(QStringLiteral("Options/PageSetup")).toString(),
            QStringLiteral("whole"));

        // The PDF export prints its page the same way.
        f.settings.setValue(QStringLiteral("Options/PageSetup"), QStringLiteral("tiles=2x2"));
        const QString export_ = f.path(QStringLiteral("export.pdf"));
        f.toolkit.clear();
        f.toolkit.answerFile(export_);
        f.toolkit.answerInput(QStringLiteral("Marie"));
        f.frame.mnuFichierExporterPdf->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(pdfPageCount(export_), 4);
    }

    // Cancel in the print dialog: no file, no prompt, no message. With no printer installed
    // the dialog offers a PDF file named after the map, beside it.
    void cancelPrintsNothing()
    {
        FrameFixture f;
        f.doc.NomFichier = f.path(QStringLiteral("plan.v2.rfx"));
        const QString pdf = f.path(QStringLiteral("annule.pdf"));
        QString propose;
        f.toolkit.answerPrint(false, [&](QPrinter &printer) {
            propose = printer.outputFileName();
            toPdf(pdf, 2)(printer);
        });
        f.frame.mnuFichierImprimer->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { "print" });
        QVERIFY(!QFile::exists(pdf));
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            QCOMPARE(propose, f.path(QStringLiteral("plan.v2.pdf")));
    }

    // A file that cannot be written: every copy stops before drawing anything, silently.
    void unwritableFileIsSilent()
    {
        FrameFixture f;
        QFile file(f.path(QStringLiteral("fichier")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString pdf = f.path(QStringLiteral("fichier/carte.pdf"));
        f.toolkit.answerPrint(true, toPdf(pdf, 2));
        f.frame.mnuFichierImprimer->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { "print" });
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(tst_print)
#include "tst_print.moc"
