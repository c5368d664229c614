// The frame's import and export of other editors' formats and of pictures, through the real
// menus, the scripted dialogs and real files: what reaches the disk, what the user is told, and
// that a refused file changes nothing.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "MapState.h"
#include "TestFiles.h"
#include "export/Convert.h"
#include "files/ExchangeFormats.h"
#include "files/modES.h"
#include "ui/frmExportImage.h"

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QStringList captions(const NoeudList &noeuds)
{
    QStringList out;
    for (const Noeud &n : noeuds)
        out << n.Legende + (n.URL.isEmpty() ? QString() : QStringLiteral(" => ") + n.URL);
    return out;
}

// Any extension other than "mm" and "opml" falls through to the Markdown action, so a new import
// format needs its own branch here or its rows would exercise the wrong menu.
QAction *importer(FrameFixture &f, const QString &ext)
{
    return ext == QLatin1String("mm")  ? f.frame.mnuFichierImporterMm
        : ext == QLatin1String("opml") ? f.frame.mnuFichierImporterOpml
                                       : f.frame.mnuFichierImporterMd;
}

// PDF is the fallback: an extension without a branch of its own triggers the PDF export.
QAction *exporter(FrameFixture &f, const QString &ext)
{
    if (ext == QLatin1String("mm"))
        return f.frame.mnuFichierExporterMm;
    if (ext == QLatin1String("opml"))
        return f.frame.mnuFichierExporterOpml;
    if (ext == QLatin1String("md"))
        return f.frame.mnuFichierExporterMd;
    if (ext == QLatin1String("png"))
        return f.frame.mnuFichierExporterPng;
    if (ext == QLatin1String("svg"))
        return f.frame.mnuFichierExporterSvg;
    return f.frame.mnuFichierExporterPdf;
}

// A saved map with a URL and a forced node, open in the frame.
void openMap(FrameFixture &f)
{
    // The indices used below follow the outline's lines: 0 Projet, 1 Budget, 2 Salaires, 3
    // Planning. Changing the outline means renumbering them, here and in exportWritesFile(), which
    // looks for the forced node at index 1.
    NoeudList noeuds = outlineMap(QStringLiteral("Projet\n  Budget\n    Salaires\n  Planning"));
    noeuds[3].URL = QStringLiteral("http://plan.fr");
    noeuds[1].PosForcee = true;
    noeuds[1].X = 120;
    noeuds[1].Y = -90;
    const QString path = f.path(QStringLiteral("projet.rfx"));
    f.doc.Noeuds = noeuds;
    // Saving and reopening gives the document a file name and a state with no pending change, so
    // the tests that follow are not stopped by the question about saving. A failed QVERIFY leaves
    // only this helper: the calling test still goes on.
    QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
    QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
}

// The picture dialog closed with "&Ok" as it opened.
void acceptImage(QDialog &d)
{
    // The button is found by its object name, so renaming it in the dialog breaks each test that
    // accepts a picture.
    d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
}

// A map wider than the largest picture at 100 %: two chapters with long captions on either
// side of the root.
void openExtendedMap(FrameFixture &f)
{
    // One phrase has 49 characters, so twenty of them joined by 19 spaces make 999. That is wide
    // enough for the picture limit yet far below the 10000 characters at which
    // importSummaryIsOneBox() sees a caption cut.
    QStringList phrases;
    for (int i = 0; i < 20; ++i)
        phrases << QStringLiteral("Chapitre premier de ce tutoriel qui est très long");
    const QString longText = phrases.join(u' ');
    // The endings " A" and " B" keep the two long captions distinct, and the deeper indent puts
    // "Section" under the second.
    f.doc.Noeuds = outlineMap(QStringLiteral("Tutoriel\n  ") + longText + QStringLiteral(" A\n  ")
        + longText + QStringLiteral(" B\n    Section"));
    const QString path = f.path(QStringLiteral("tutoriel.rfx"));
    QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
    QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
}

}

// Each test builds a fresh FrameFixture, queues the answers its dialogs will need, then triggers
// the menu action. The dialogs run inside trigger(), so an answer queued afterwards comes too
// late. The toolkit records each request, and the tests compare their kinds in order ("save",
// "modal", "message") to prove both what was asked and what was not.
class tst_formatsMenus : public QObject {
    Q_OBJECT

private slots:
    // "Ouvrir..." and a recent file take every map format: an OPML, Markdown or text outline
    // opens as its import makes it, a new map not yet saved; a .mm is a map of its own. Only
    // what a reader left out is said, once, as information.
    void openAnyFormat_data()
    {
        // keptName tells whether the document takes the opened file as its own. It also decides
        // the modified flag, which is expected to be the opposite.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("keptName");
        QTest::addColumn<int>("messages");
        // The head's title becomes the root, and the comma inside "Un, deux" must stay in the
        // caption without splitting it.
        QTest::newRow("opml") << "plan.opml"
                              << QByteArray(
                                     "<opml version=\"2.0\"><head><title>T</title></head>"
                                     "<body><outline text=\"Un, deux\"/><outline text=\"Trois\"/>"
                                     "</body></opml>")
                              << QStringList { "T", "Un, deux", "Trois" } << false << 0;
        // The paragraph is neither a heading nor a list item, so it is missing from the tree and
        // accounts for the single message.
        QTest::newRow("md, a paragraph left out")
            << "notes.md" << QByteArray("# Notes\n\nUn paragraphe.\n\n- Un\n")
            << QStringList { "Notes", "Un" } << false << 1;
        // Byte 0x82 inside a caption is expected back as a comma: "Budget\x82 TVA" gives "Budget,
        // TVA". The space after it also ends the hex escape in the C++ literal. The CRLF line ends
        // must not remain in the captions.
        QTest::newRow("txt") << "plan.txt" << QByteArray("Projet\r\nBudget\x82 TVA\r\n")
                             << QStringList { "Projet", "Budget, TVA" } << false << 0;
        QTest::newRow("mm") << "carte.mm"
                            << QByteArray("<map version=\"1.0.1\"><node TEXT=\"Carte\"><node "
                                          "TEXT=\"Un\"/></node></map>")
                            << QStringList { "Carte", "Un" } << true << 0;
    }
    void openAnyFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        QFETCH(bool, keptName);
        QFETCH(int, messages);
        FrameFixture f;
        const QString path = f.path(name);
        writeBytes(path, content);
        f.toolkit.answerFile(path);
        f.frame.mnuFichierOuvrir->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(captions(f.doc.Noeuds), tree);
        // An imported outline has no file name and counts as modified. The .mm row keeps its path
        // and counts as unmodified.
        QCOMPARE(f.doc.NomFichier, keptName ? path : QString());
        QCOMPARE(f.doc.Modifie, !keptName);
        const auto named = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(named.size(), messages);
        for (const ToolkitRequest &m : named)
            QCOMPARE(m.icon, MsgIcon::Information);
        // The filter string holds several parts separated by '|'. Only the text before the first
        // one is compared, which is the entry the dialog lists first.
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("open")).first().extra.section(u'|', 0, 0),
            QStringLiteral("Toutes les cartes (*.rfx *.mm *.opml *.md *.txt)"));
        // The file heads the recent files and opens again from there.
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 ") + path);
        // Another map is put in place so that the final comparison cannot pass on what the first
        // opening left. Clearing Modifie keeps the second opening from asking whether to save it.
        f.doc.Noeuds = outlineMap(QStringLiteral("Autre"));
        f.doc.Modifie = false;
        f.toolkit.clear();
        // Clearing the toolkit also starts a new script, so the second opening needs its own
        // message answers: the Markdown row tells its omission again.
        for (int i = 0; i < messages; ++i)
            f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierLast[1]->trigger();
        QCOMPARE(captions(f.doc.Noeuds), tree);
    }

    // Each row gives a file's content and the exact tree that must replace the map openMap() left
    // open.
    void importReplacesMap_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<int>("messages");
        QTest::newRow("mm") << "mm"
                            << QByteArray(
                                   "<map version=\"1.0.1\"><node TEXT=\"Carte\">"
                                   "<icon BUILTIN=\"yes\"/><node TEXT=\"Un\" "
                                   "LINK=\"http://un.fr\"/><node TEXT=\"Deux\"/></node></map>")
                            // The icon is kept with its node: nothing to say.
                            << QStringList { "Carte", "Un => http://un.fr", "Deux" } << 0;
        // The outline of type "link" hands its url attribute to the node's URL, while the plain
        // outline gets none.
        QTest::newRow("opml") << "opml"
                              << QByteArray("<opml version=\"2.0\"><head><title>T</title></head>"
                                            "<body><outline text=\"Un\"/><outline text=\"Deux\" "
                                            "type=\"link\" url=\"http://d\"/></body></opml>")
                              << QStringList { "T", "Un", "Deux => http://d" } << 0;
        // Without a heading there is no caption for the root, so it comes from the file's base
        // name: the test writes "notes.md" and expects "notes".
        QTest::newRow("md, list only: the root is named after the file")
            << "md" << QByteArray("- Un\n  - Deux\n") << QStringList { "notes", "Un", "Deux" } << 0;
    }
    void importReplacesMap()
    {
        QFETCH(QString, ext);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        QFETCH(int, messages);
        FrameFixture f;
        // Starting from a saved, unmodified map matters twice: no question about saving precedes
        // the file dialog, and the checks on the name and the modified flag see a real change.
        openMap(f);
        const QString path = f.path(QStringLiteral("notes.") + ext);
        writeBytes(path, content);
        f.toolkit.answerFile(path);
        for (int i = 0; i < messages; ++i)
            f.toolkit.answerMessage(MsgAnswer::Ok);
        importer(f, ext)->trigger();

        // The expected requests are built from the message count. With 0, as in these three rows,
        // the file dialog must be the only thing shown.
        QStringList expected { QStringLiteral("open") };
        for (int i = 0; i < messages; ++i)
            expected << QStringLiteral("message");
        QCOMPARE(f.toolkit.kinds(), expected);
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("Importation du mindmap..."));
        QVERIFY(f.toolkit.requests[0].extra.contains(QStringLiteral("*.") + ext));
        for (int i = 1; i <= messages; ++i)
            QCOMPARE(f.toolkit.requests[i].icon, MsgIcon::Information);
        QCOMPARE(captions(f.doc.Noeuds), tree);
        // The selection goes back to the root, since an index kept from the replaced map might not
        // exist in the new one.
        QCOMPARE(f.doc.NoeudCourant, 0);
        // A new map, not saved yet: Save asks for a map file instead of writing over the import.
        QVERIFY(f.doc.NomFichier.isEmpty());
        QVERIFY(f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), MajTitre(f.doc));
        // An edit taken back leaves the imported map, still not saved.
        f.frame.editor().nodeCommands().toggleForcedSelected();
        QVERIFY(f.frame.editor().canUndo());
        f.frame.editor().undo();
        QVERIFY(!f.frame.editor().canUndo());
        // Undoing normally returns to a clean state, but this map was never written to disk, so it
        // must stay marked as modified.
        QVERIFY(f.doc.Modifie);
        QCOMPARE(captions(f.doc.Noeuds), tree);
        f.toolkit.clear();
        // A nullopt answer cancels the file dialog. The "save" request shows that a name was asked
        // for, and the source file's bytes show that it was not overwritten.
        f.toolkit.answerFile(std::nullopt);
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("save") });
        QCOMPARE(fileBytes(path), content);
    }

    void importAsksBeforeDiscardingChanges()
    {
        FrameFixture f;
        openMap(f);
        f.frame.editor().markModified();
        // Taken after markModified(), so that the mark itself cannot appear as a difference in the
        // final comparison.
        const MapState before = mapState(f);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        f.frame.mnuFichierImporterMm->trigger();
        // The question is the only request: cancelling it stops the import before the file dialog
        // opens.
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("message") });
        QCOMPARE(f.toolkit.requests[0].text,
            QStringLiteral("Voulez-vous enregistrer le fichier actuel ? "));
        QCOMPARE(mapState(f), before);
    }

    // message is a fragment the error text must contain, so the rest of the wording can change
    // without breaking the test.
    void refusedImportChangesNothing_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("mm, not XML") << "mm" << QByteArray("RFX v1.1\r\n 0 \r\nR,\r\n")
                                     << QStringLiteral("XML est incorrect");
        // This row has no message fragment, which tells the test to create a directory under the
        // file's name, so its content column goes unused.
        QTest::newRow("mm, a folder") << "mm" << QByteArray() << QString();
        QTest::newRow("opml, cut short") << "opml" << QByteArray("<opml><body><outline text=")
                                         << QStringLiteral("plan OPML lisible");
        QTest::newRow("md, no heading and no list")
            << "md" << QByteArray("Du texte.\n") << QStringLiteral("ni titre ni liste");
    }
    void refusedImportChangesNothing()
    {
        QFETCH(QString, ext);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        FrameFixture f;
        openMap(f);
        const MapState before = mapState(f);
        const QString path = f.path(QStringLiteral("mauvais.") + ext);
        // A directory can be chosen by path but not read as a file. For that row the contains()
        // check below accepts any text, so only the icon, the title and the unchanged map are
        // really tested.
        if (message.isEmpty())
            QVERIFY(QDir().mkdir(path));
        else
            writeBytes(path, content);
        f.toolkit.answerFile(path);
        f.toolkit.answerMessage(MsgAnswer::Ok);
        importer(f, ext)->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "open", "message" }));
        QCOMPARE(f.toolkit.requests[1].icon, MsgIcon::Error);
        QCOMPARE(f.toolkit.requests[1].title, QStringLiteral("Erreur à l'importation..."));
        QVERIFY2(
            f.toolkit.requests[1].text.contains(message), qPrintable(f.toolkit.requests[1].text));
        // The map compared here is the one openMap() left, so a reader that filled the document
        // before finding its error would be caught.
        QCOMPARE(mapState(f), before);
    }

    void exportWritesFile_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("typedName");
        // Six formats with two typed names each make twelve rows. Both names must lead to the same
        // file: "sortie" and "sortie.svg" are each looked for as "sortie.svg".
        for (const char *ext : { "mm", "opml", "md", "png", "svg", "pdf" }) {
            QTest::addRow("%s", ext) << ext << QStringLiteral("sortie.") + QLatin1String(ext);
            // A name typed without an extension gets the format's own.
            QTest::addRow("%s, typed without extension", ext) << ext << QStringLiteral("sortie");
        }
    }
    void exportWritesFile()
    {
        QFETCH(QString, ext);
        QFETCH(QString, typedName);
        FrameFixture f;
        openMap(f);
        const MapState before = mapState(f);
        const QString path = f.path(QStringLiteral("sortie.") + ext);
        f.toolkit.answerFile(f.path(typedName));
        // The PDF export asks for an author after the file name. The same "Marie" is given to the
        // conversion below, so that the two pages can be compared.
        if (ext == QLatin1String("pdf"))
            f.toolkit.answerInput(QStringLiteral("Marie"));
        // A picture's scale and background are asked after its name: taken as they come.
        if (ext == QLatin1String("png"))
            f.toolkit.answerModal(acceptImage);
        exporter(f, ext)->trigger();

        // The export says it went well in the status bar: no box waits to be closed.
        const QStringList expected = ext == QLatin1String("pdf") ? QStringList { "save", "input" }
            : ext == QLatin1String("png")                        ? QStringList { "save", "modal" }
                                                                 : QStringList { "save" };
        QCOMPARE(f.toolkit.kinds(), expected);
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("Exportation du mindmap..."));
        QVERIFY(f.toolkit.requests[0].extra.contains(QStringLiteral("*.") + ext));
        QCOMPARE(
            f.frame.statusBar()->currentMessage(), QStringLiteral("Le fichier a été exporté !"));
        // The export is no save.
        QCOMPARE(mapState(f), before);

        const QByteArray bytes = fileBytes(path);
        // The window's drawing area serves both as the size for reading the file back and as the
        // conversion's size. With another size the conversion could lay the map out differently
        // and the picture comparison would fail.
        const QSize area(f.mapWindow().surface().width(), f.mapWindow().surface().height());
        // The formats that can be read back (mm, opml, md) are checked by importing the exported
        // bytes and comparing trees, then the test returns. Pictures have no format here and go on
        // to the comparison with a conversion.
        if (const auto format = ExchangeFormats::formatOf(path)) {
            const ReadResult read = ExchangeFormats::read(
                *format, bytes, float(area.width()), float(area.height()), QString());
            QVERIFY(read.ok());
            QCOMPARE(captions(read.nodes), captions(f.doc.Noeuds));
            // The forced position is checked for FreeMind alone: node 1 must come back with the
            // 120, -90 set in openMap().
            if (*format == ExchangeFormats::Format::FreeMind) {
                QVERIFY(read.nodes[1].PosForcee);
                QCOMPARE(QPoint(read.nodes[1].X, read.nodes[1].Y), QPoint(120, -90));
            }
            return;
        }
        // The same picture as a conversion of the map file for the window's drawing area.
        ConvertRequest line;
        // The conversion starts from the saved .rfx, not from the open document. The two agree
        // because openMap() changes nothing after its save.
        line.input = f.doc.NomFichier;
        line.output = f.path(QStringLiteral("convert.") + ext);
        line.size = area;
        line.author = QStringLiteral("Marie");
        // QFAIL inside the lambda leaves only the lambda, though it still records the failure. The
        // returned exit code is therefore compared as well.
        QCOMPARE(
            convertFile(line, [](const Message &m) { QFAIL(qPrintable(m.text)); }), int(ExitOk));
        if (ext == QLatin1String("png")) {
            const QImage image = QImage::fromData(bytes, "PNG");
            QVERIFY(!image.isNull());
            // PNG images must match pixel for pixel, whereas for SVG only the number of text
            // elements is compared.
            QCOMPARE(image, QImage(line.output));
        } else if (ext == QLatin1String("svg")) {
            QVERIFY(bytes.contains("<svg"));
            QCOMPARE(bytes.count("<text"), fileBytes(line.output).count("<text"));
        } else {
            QVERIFY(bytes.startsWith("%PDF"));
            // Skipping comes this late on purpose of order: the requests, the unchanged map and
            // the PDF header have already been checked without the external tools.
            if (!popplerAvailable())
                QSKIP("poppler-utils is not installed: the PDF's text is not read");
            QCOMPARE(pdfPageCount(path), 1);
            const QString text = pdfPageText(path, 1);
            for (const char *word : { "Marie", "Projet", "Salaires", "Planning" })
                QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text));
            // Slanted captions come out of the text in pieces: the conversion's page gives the
            // same ones.
            QCOMPARE(text, pdfPageText(line.output, 1));
        }
    }

    // The picture dialog: the scale from 25 % to 400 %, 100 % first, the size it gives, and
    // the background; what it collects is what the file gets.
    void pictureDialog()
    {
        // A first export accepted as it opens gives the reference image at 100 %. The second one,
        // at 50 %, is measured against it.
        FrameFixture f;
        openMap(f);
        const QString full = f.path(QStringLiteral("pleine.png"));
        const QString half = f.path(QStringLiteral("moitie.png"));
        f.toolkit.answerFile(full);
        f.toolkit.answerModal(acceptImage);
        f.frame.mnuFichierExporterPng->trigger();
        const QImage a(full);
        QVERIFY(!a.isNull());

        // The label texts are collected while the dialog is open but compared later, because the
        // half-size file exists only once the dialog has closed.
        QString size100;
        QString size50;
        f.toolkit.answerFile(half);
        f.toolkit.answerModal([&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Exporter l'image"));
            auto *scale = d.findChild<QSpinBox *>(QStringLiteral("spnEchelle"));
            QCOMPARE(scale->value(), 100);
            QCOMPARE(scale->minimum(), 25);
            QCOMPARE(scale->maximum(), 400);
            // isVisibleTo() asks whether the label would show if the dialog were shown, so the
            // answer does not depend on the dialog being on screen.
            QVERIFY(!d.findChild<QLabel *>(QStringLiteral("lblLimite"))->isVisibleTo(&d));
            auto *size = d.findChild<QLabel *>(QStringLiteral("lblTaille"));
            size100 = size->text();
            QVERIFY(d.findChild<QRadioButton *>(QStringLiteral("optCouleur"))->isChecked());
            // The size label is read straight after setValue(), so it must be updated by the value
            // change itself and not by a later event.
            scale->setValue(50);
            size50 = size->text();
            d.findChild<QRadioButton *>(QStringLiteral("optTransparent"))->click();
            acceptImage(d);
        });
        f.frame.mnuFichierExporterPng->trigger();
        QVERIFY(f.toolkit.allAnswered());
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        QCOMPARE(
            f.frame.statusBar()->currentMessage(), QStringLiteral("Le fichier a été exporté !"));
        const QImage b(half);
        QCOMPARE(size100, QStringLiteral("%1 × %2 pixels").arg(a.width()).arg(a.height()));
        QCOMPARE(size50, QStringLiteral("%1 × %2 pixels").arg(b.width()).arg(b.height()));
        // An odd size cannot be halved exactly: a width of 801 gives 400 or 401, and doubling
        // either is off by one pixel.
        QVERIFY(std::abs(b.width() * 2 - a.width()) <= 1);
        QVERIFY(std::abs(b.height() * 2 - a.height()) <= 1);
        QVERIFY(b.hasAlphaChannel());
        // The corner lies outside the drawing, so it shows the background alone: an alpha of 0
        // proves that the transparent choice reached the file.
        QCOMPARE(qAlpha(b.pixel(0, 0)), 0);

        // Cancelled: nothing written, nothing said.
        f.toolkit.clear();
        f.toolkit.answerFile(f.path(QStringLiteral("rien.png")));
        f.toolkit.answerModal(
            [](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("cmdAnnuler"))->click(); });
        f.frame.mnuFichierExporterPng->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "modal" }));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("rien.png"))));
    }

    // A map larger than the largest picture: its SVG drawing is written at full size, and its
    // PNG at the largest scale that fits, which the dialog opens on and explains. No error.
    void largeMapExportsWithoutError()
    {
        FrameFixture f;
        openExtendedMap(f);
        const QString svg = f.path(QStringLiteral("tutoriel.svg"));
        f.toolkit.answerFile(svg);
        f.frame.mnuFichierExporterSvg->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save" }));
        QCOMPARE(
            f.frame.statusBar()->currentMessage(), QStringLiteral("Le fichier a été exporté !"));
        QXmlStreamReader xml(fileBytes(svg));
        // Advances past the XML declaration and anything else before the first element, whose
        // attributes hold the drawing's size. The atEnd() test ends the loop on an empty or broken
        // file too.
        while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement))
            ;
        const QStringList view
            = xml.attributes().value(QLatin1String("viewBox")).toString().split(u' ');
        QCOMPARE(view.size(), 4);
        // A viewBox reads "x y width height", so index 2 is the width. Text that is not a whole
        // number would give 0 and fail the next check.
        const int large = view[2].toInt();
        QVERIFY2(large > 16384, qPrintable(view.join(u' ')));

        const QString png = f.path(QStringLiteral("tutoriel.png"));
        int offered = 0;
        f.toolkit.clear();
        f.toolkit.answerFile(png);
        f.toolkit.answerModal([&](QDialog &d) {
            auto *scale = d.findChild<QSpinBox *>(QStringLiteral("spnEchelle"));
            offered = scale->value();
            // The opening value equals the maximum: the dialog proposes the largest scale that
            // fits and the user can only go lower.
            QCOMPARE(scale->maximum(), offered);
            auto *limit = d.findChild<QLabel *>(QStringLiteral("lblLimite"));
            QVERIFY(limit->isVisibleTo(&d));
            QVERIFY2(limit->text().contains(QStringLiteral("16384")), qPrintable(limit->text()));
            acceptImage(d);
        });
        // The SVG export has just left the same sentence in the status bar. Without this the check
        // after the PNG export could pass on the old text.
        f.frame.statusBar()->clearMessage();
        f.frame.mnuFichierExporterPng->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "modal" }));
        QCOMPARE(
            f.frame.statusBar()->currentMessage(), QStringLiteral("Le fichier a été exporté !"));
        QVERIFY(offered > 0 && offered < 100);
        // The reader takes the size from the PNG's header, which avoids decoding a picture up to
        // 16384 pixels wide.
        QImageReader reader(png);
        const QSize image = reader.size();
        // Scales are whole percents, so the width rarely lands on the limit itself. A drawing
        // 20000 wide would fit at 81 %, giving 16200, while 82 % would give 16400 and be too wide.
        // The lower bound of 98 %, about 16056, still rejects a scale chosen needlessly small.
        QVERIFY2(image.width() <= 16384 && image.width() > 16384 * 0.98,
            qPrintable(QStringLiteral("%1 x %2 at %3 %")
                           .arg(image.width())
                           .arg(image.height())
                           .arg(offered)));
        // Ties the file to the scale shown in the dialog, with one pixel allowed for rounding.
        // Dividing by 100.0 keeps the fraction that an integer division would drop.
        QVERIFY(std::abs(image.width() - large * offered / 100.0) <= 1);
    }

    // What an import left out and changed is told in one box, whose title announces no error,
    // from "Importer" and from "Ouvrir" alike.
    void importSummaryIsOneBox_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("ouvrir");
        QTest::addColumn<QStringList>("named"); // what the box says, in this order
        // Two menus and two formats make four rows. The menu's name goes into the row title, as
        // QTest needs distinct titles to tell the rows apart.
        for (bool ouvrir : { false, true }) {
            const char *comment = ouvrir ? "Ouvrir" : "Importer";
            QTest::addRow("md, %s: a paragraph left out and a caption cut", comment)
                << "md" << ouvrir << QStringList { "ignorée", "coupée" };
            QTest::addRow("mm, %s: a caption cut", comment)
                << "mm" << ouvrir << QStringList { "coupée" };
        }
    }
    void importSummaryIsOneBox()
    {
        QFETCH(QString, ext);
        QFETCH(bool, ouvrir);
        QFETCH(QStringList, named);
        FrameFixture f;
        // One character over the 10000 that are kept, the smallest input that forces a cut.
        const QString longText(10001, u'x');
        const QString path = f.path(QStringLiteral("notes.") + ext);
        // Only the Markdown text holds a paragraph to leave out, so its box has two things to say
        // and the FreeMind one just the cut caption.
        writeBytes(path,
            ext == QLatin1String("md")
                ? (QStringLiteral("# Notes\n\nUn paragraphe.\n\n- ") + longText + u'\n').toUtf8()
                : (QStringLiteral("<map><node TEXT=\"Carte\"><node TEXT=\"") + longText
                    + QStringLiteral("\"/></node></map>"))
                      .toUtf8());
        f.toolkit.answerFile(path);
        (ouvrir ? f.frame.mnuFichierOuvrir : importer(f, ext))->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "open", "message" }));
        const ToolkitRequest &resume = f.toolkit.requests[1];
        QVERIFY2(!resume.title.startsWith(QLatin1String("Erreur")), qPrintable(resume.title));
        // A cut caption makes the box a warning. In openAnyFormat() a paragraph left out with
        // nothing cut is mere information.
        QCOMPARE(resume.icon, MsgIcon::Warning);
        // Each search starts where the previous word was found, so the words must appear in the
        // listed order. A miss gives -1 and ends the test before it is used as a starting point.
        qsizetype from = 0;
        for (const QString &dit : std::as_const(named)) {
            from = resume.text.indexOf(dit, from);
            QVERIFY2(from >= 0, qPrintable(resume.text));
        }
        // The root and one child: the omitted paragraph must not have become a node.
        QCOMPARE(f.doc.Noeuds.size(), 2);
        QCOMPARE(f.doc.Noeuds[1].Legende.size(), 10000);
    }

    void exportCancelledOrFailed()
    {
        FrameFixture f;
        openMap(f);
        const MapState before = mapState(f);
        // Cancelled: nothing written, nothing said.
        f.toolkit.answerFile(std::nullopt);
        f.frame.mnuFichierExporterMd->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("save") });
        // A place that cannot hold a file: an error, no confirmation.
        f.toolkit.clear();
        // The path goes through the saved map file as if it were a folder, so no file can be
        // created there, whatever rights the user running the test has.
        f.toolkit.answerFile(f.doc.NomFichier + QStringLiteral("/sous.md"));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierExporterMd->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "message" }));
        QCOMPARE(f.toolkit.requests[1].icon, MsgIcon::Error);
        QCOMPARE(f.toolkit.requests[1].title, QStringLiteral("Erreur à l'exportation..."));
        f.toolkit.clear();
        f.toolkit.answerFile(f.doc.NomFichier + QStringLiteral("/sous.png"));
        // For a picture the write is attempted only after the dialog is accepted, so the error
        // comes third, after "save" and "modal".
        f.toolkit.answerModal(acceptImage);
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierExporterPng->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "modal", "message" }));
        QCOMPARE(f.toolkit.requests[2].icon, MsgIcon::Error);
        // The state taken before the first export still holds after one cancelled and two failed
        // ones.
        QCOMPARE(mapState(f), before);
        // Nothing was exported: nothing says it was.
        QCOMPARE(f.frame.statusBar()->currentMessage(), QString());
    }
};

// Provides main() with the application object that the widgets need. The class declares Q_OBJECT
// in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(tst_formatsMenus)
#include "tst_formatsMenus.moc"
