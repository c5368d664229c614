// Printed copies on a real PDF writer: pages of one file, or one document per copy.
#include "MapBuilder.h"
#include "TestFiles.h"
#include "VersionTexts.h"
#include "print/modImpression.h"

#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace modImpression;

namespace {

// The captions are the words looked for in the text extracted from the PDF. Budget, the child,
// serves as the sign that the tree was drawn.
NoeudList testMap()
{
    NoeudList noeuds = outlineMap(QStringLiteral("Projet\n  Budget"));
    // A horizontal branch, so that its caption reads straight.
    noeuds[1].X = 250;
    return noeuds;
}

}

// Each test prints inside an inner block, so that the page and then the writer are destroyed, and
// the PDF completed, before anything reads it.
class tst_PrintPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so a missing tool gives
        // one clear message instead of a failure in each test.
        if (!popplerAvailable())
            QFAIL(
                "pdfinfo and pdftotext are needed to read the printed PDF: install poppler-utils");
    }

    // All copies are pages of one file, each with its own author.
    void copiesArePagesOfOneFile()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("carte.pdf"));
        const QStringList authors { "Alice", "Bernard", "Carole" };
        // Counts the requests for an author, so each copy must ask anew to get its own name.
        // value() gives an empty string past the end of the list, where an index would be out of
        // range.
        int question = 0;
        {
            QPdfWriter writer(pdf);
            writer.setResolution(600);
            DevicePage page(writer, DevicePage::Copies::PagesOfOneDocument);
            Imprimer(page, 3, PrintJob { testMap(), QSizeF(1000, 700), [&] {
                                            return authors.value(question++);
                                        } });
        }
        QCOMPARE(pdfPageCount(pdf), 3);
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        for (int i = 1; i <= 3; ++i) {
            const QString text = pdfPageText(pdf, i);
            for (const QString &expected : { QStringLiteral("Projet"), QStringLiteral("Budget"),
                     versionName(), authors[i - 1], date })
                QVERIFY2(text.contains(expected),
                    qPrintable(
                        QStringLiteral("page %1: %2 missing in\n%3").arg(i).arg(expected, text)));
            // Page 2, for instance, must hold Bernard and neither Alice nor Carole: an author
            // asked for once and reused would fail here.
            for (int j = 0; j < 3; ++j)
                if (j != i - 1)
                    QVERIFY(!text.contains(authors[j]));
        }
    }

    // On a printer every copy is a document of its own: on a stream they follow each other.
    void copiesAreSeparateDocuments()
    {
        // Declared outside the block because the writer uses the buffer until it is destroyed, and
        // the bytes are read after that.
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        int question = 0;
        {
            QPdfWriter writer(&stream);
            writer.setResolution(600);
            DevicePage page(writer, DevicePage::Copies::SeparateDocuments);
            Imprimer(page, 2, PrintJob { testMap(), QSizeF(1000, 700), [&] {
                                            return QStringLiteral("Auteur%1").arg(++question);
                                        } });
        }
        const QByteArray data = stream.data();
        // Every PDF file opens with this header, so counting it counts the documents in the
        // stream.
        QCOMPARE(data.count("%PDF-"), 2);
        QTemporaryDir dir;
        // The search starts at 1 to pass over the header at 0, and so finds where the second
        // document begins.
        const qsizetype second = data.indexOf("%PDF-", 1);
        for (int i = 0; i < 2; ++i) {
            const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(i));
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each document is cut out exactly at its header, because the offsets inside a PDF
            // count from the start of its own file.
            f.write(i == 0 ? data.left(second) : data.mid(second));
            // Closing flushes the data before another program opens the file.
            f.close();
            QCOMPARE(pdfPageCount(pdf), 1);
            QVERIFY(pdfPageText(pdf, 1).contains(QStringLiteral("Auteur%1").arg(i + 1)));
        }
    }

    // Stopped copies share their page, which the command still finishes: one page with the
    // title block and no tree. No copies at all give no document.
    void stoppedAndMissingCopies_data()
    {
        // The mode goes through the data table as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("documents");
        // Two copies are asked for, yet one document is expected: a printer that began a new
        // document for each stopped copy would give 2.
        QTest::newRow("file, stopped") << int(DevicePage::Copies::PagesOfOneDocument) << 2 << 1;
        QTest::newRow("printer, stopped") << int(DevicePage::Copies::SeparateDocuments) << 2 << 1;
        QTest::newRow("file, none") << int(DevicePage::Copies::PagesOfOneDocument) << 0 << 0;
        QTest::newRow("printer, none") << int(DevicePage::Copies::SeparateDocuments) << 0 << 0;
    }
    void stoppedAndMissingCopies()
    {
        QFETCH(int, mode);
        QFETCH(int, copies);
        QFETCH(int, documents);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&stream);
            writer.setResolution(600);
            DevicePage page(writer, DevicePage::Copies(mode));
            // The zero width of the window is what stops the copies here; the other tests pass
            // 1000 x 700.
            Imprimer(page, copies,
                PrintJob { testMap(), QSizeF(0, 700), [] { return QStringLiteral("Zoé"); } });
        }
        QCOMPARE(stream.data().count("%PDF-"), documents);
        // With no copies there is no PDF to open, so the checks on its text do not apply.
        if (documents == 0)
            return;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("arret.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(stream.data());
        f.close();
        QCOMPARE(pdfPageCount(pdf), 1);
        const QString text = pdfPageText(pdf, 1);
        // The author comes from the title block and Budget from the tree: finding the first
        // without the second shows that the page was finished but the map left out.
        QVERIFY(text.contains(QStringLiteral("Zoé")));
        QVERIFY(!text.contains(QStringLiteral("Budget")));
    }
};

// Drawing text needs Qt's fonts, and these need a GUI application object, which the guiless
// variant does not create.
QTEST_MAIN(tst_PrintPage)
#include "tst_PrintPage.moc"
