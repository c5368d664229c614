// The real `ramifex --convert` with other editors' formats: .mm, .opml and .md in and out, a real
// Freeplane map, and refused inputs with their exit status and message.
#include "ConvertRun.h"
#include "TestFiles.h"
#include "XmlTree.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs `ramifex --convert` on small inputs and on two Freeplane maps, then checks the exit status,
// standard error and the bytes or XML of the output. Every file written goes into one temporary
// folder shared by all the tests, under names that are used again, so a test writes its own input
// before each run. Status 0 stands for a conversion done, 1 for an input that is refused and 2 for
// a command line that cannot be used. The tests with a _data twin run once per row of its table.
class tst_convertFormats : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Names a file in the shared folder, which QTemporaryDir removes with its contents when the
    // test object goes away.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void conversions_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("inputExt");
        QTest::addColumn<QString>("outputExt");
        QTest::addColumn<QByteArray>("expected");
        // Of the three nodes below the root, only Budget carries a position. The accented capital
        // is expected as the reference &#xc9;, so this file stays plain ASCII.
        QTest::newRow("map to .mm, the position at the default 1024x768")
            << ProjectMap << "rfx"
            << "mm"
            << QByteArray("<map version=\"1.0.1\">\n<node TEXT=\"Projet\">\n<node TEXT=\"Budget\" "
                          "RAMIFEX_X=\"250\" RAMIFEX_Y=\"-250\"/>\n<node TEXT=\"Planning\" "
                          "LINK=\"plan.htm\">\n<node TEXT=\"&#xc9;tape\"/>\n</node>\n</node>\n"
                          "</map>\n");
        // The root's caption appears twice, as the title in the head and as the outermost outline.
        // Here the accent is two UTF-8 bytes, C3 89, not a reference; the t that follows is no
        // hexadecimal digit, so it ends the escape in the literal.
        QTest::newRow("map to .opml")
            << ProjectMap << "rfx"
            << "opml"
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                   "<head>\n<title>Projet</title>\n</head>\n<body>\n<outline "
                   "text=\"Projet\">\n<outline text=\"Budget\"/>\n<outline text=\"Planning\" "
                   "type=\"link\" url=\"plan.htm\">\n<outline text=\"\xc3\x89tape\"/>\n"
                   "</outline>\n</outline>\n</body>\n</opml>\n");
        // The root becomes the heading, its children list items, and each level below them is
        // indented by two more spaces.
        QTest::newRow("map to .md")
            << ProjectMap << "rfx"
            << "md"
            << QByteArray("# Projet\n\n- Budget\n- [Planning](plan.htm)\n  - \xc3\x89tape\n");
        // The expected bytes are the very map the first row starts from, so 250 and -250 must lead
        // back to the same place in the map.
        QTest::newRow(".mm to map: the position comes back") << QByteArray(
            "<map><node TEXT=\"Projet\"><node TEXT=\"Budget\" RAMIFEX_X=\"250\" "
            "RAMIFEX_Y=\"-250\"/><node TEXT=\"Planning\" LINK=\"plan.htm\"><node "
            "TEXT=\"&#xc9;tape\"/></node></node></map>") << "mm"
                                                             << "rfx" << ProjectMap;
        // Headings and list items both make levels: a second-level heading is a child of the root,
        // and the items under it are its children. In the outline the root and its children both
        // start at the margin, so the first tab marks a grandchild, and each line ends in CR LF.
        QTest::newRow(".md to outline")
            << QByteArray("# Projet\n## Budget\n- Salaires\n- Achats\n## Planning\n") << "md"
            << "txt" << QByteArray("Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n");
        // Two outlines side by side leave no single root, so one is made from the input's base
        // name. The expected "entree" is therefore tied to the name conversions() gives its input.
        QTest::newRow(".opml of several outlines: the root is named after the file")
            << QByteArray("<opml><body><outline text=\"a\"/><outline text=\"b\"/></body></opml>")
            << "opml"
            << "txt" << QByteArray("entree\r\na\r\nb\r\n");
    }
    void conversions()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, inputExt);
        QFETCH(QString, outputExt);
        QFETCH(QByteArray, expected);
        const QString in = path(QStringLiteral("entree.") + inputExt);
        const QString out = path(QStringLiteral("sortie.") + outputExt);
        writeBytes(in, input);
        const Run r = ramifex({ "--convert", in, out });
        // Checked before the status, so that a failed conversion shows its message in the test
        // output and not just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), expected);
    }

    // A map written by Freeplane goes through every format and comes back the same outline;
    // what it held beyond nodes is said once on standard error.
    // A .mm converted to a .mm keeps all it held, and nothing is said about losing any of it.
    void mmToMmKeepsEverything()
    {
        const QString mm = QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm");
        const QString output = path(QStringLiteral("copie.mm"));
        const Run r = ramifex({ "--convert", mm, output });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        // Both files go through the same parser and are compared by what it reads, not byte by
        // byte.
        QCOMPARE(xmlLines(parseXml(fileBytes(output))), xmlLines(parseXml(fileBytes(mm))));
    }

    // A feed list's other attributes go only into an OPML file: converted to anything else,
    // they are counted once on standard error.
    void feedAttributesCounted_data()
    {
        QTest::addColumn<QString>("ext");
        // Column dit tells whether the run is expected to report the attributes left out.
        QTest::addColumn<bool>("dit");
        QTest::newRow("map file") << "rfx" << true;
        QTest::newRow(".mm") << "mm" << true;
        QTest::newRow("Markdown") << "md" << true;
        QTest::newRow("OPML") << "opml" << false;
    }
    void feedAttributesCounted()
    {
        QFETCH(QString, ext);
        QFETCH(bool, dit);
        // The outline has four attributes, and the message counts two, type and htmlUrl: text and
        // xmlUrl are not among those reported.
        const QString list = path(QStringLiteral("liste.opml"));
        writeBytes(list,
            "<opml><body><outline text=\"Blog\" type=\"rss\" xmlUrl=\"http://b/feed\" "
            "htmlUrl=\"http://b/\"/></body></opml>");
        const Run r = ramifex({ "--convert", list, path(QStringLiteral("sortie.") + ext) });
        QCOMPARE(r.status, 0);
        if (!dit) {
            QCOMPARE(r.err, QString());
            return;
        }
        // Each message starts with the program's name, so one occurrence means the loss is
        // reported once and nothing else is said.
        QCOMPARE(r.err.count(QStringLiteral("ramifex: ")), 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("2 attributs OPML (type, htmlUrl)")), qPrintable(r.err));
    }

    // The outline made directly from the .mm is the reference. The same map then goes .mm to .md
    // to .opml to .mm to outline, and must end with identical bytes.
    void realMapThroughEveryFormat()
    {
        const QString mm = QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm");
        const QString plan = path(QStringLiteral("plan.txt"));
        const Run r = ramifex({ "--convert", mm, plan });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(QStringLiteral("ramifex: ")), 1);
        QVERIFY2(r.err.contains(QStringLiteral("5 notes")), qPrintable(r.err));
        // Kept in memory because the last conversion writes over plan.txt.
        const QByteArray expected = fileBytes(plan);
        QCOMPARE(expected.count("\r\n"), 24);
        QVERIFY(expected.startsWith("Example of map exportable to Word\r\nChapter 1\r\n\t"));
        QString previous = mm;
        // Not through a map file: its fields are cut at commas, and a caption here has one.
        for (const char *ext : { "md", "opml", "mm" }) {
            // The extension changes at each step, so a conversion never reads and writes the same
            // file.
            const QString next = path(QStringLiteral("etape.") + QLatin1String(ext));
            // Only the status counts on the way: standard error is not checked for these steps.
            QCOMPARE(ramifex({ "--convert", previous, next }).status, 0);
            previous = next;
        }
        QCOMPARE(ramifex({ "--convert", previous, plan }).status, 0);
        QCOMPARE(fileBytes(plan), expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("mm") << "mm" << QByteArray("<map><node TEXT=\"a\"></map>")
                            << "XML est incorrect à la ligne 1";
        // The document is well formed; it is the DOCTYPE that gets it refused.
        QTest::newRow("opml") << "opml" << QByteArray("<!DOCTYPE opml><opml/>") << "(DTD)";
        QTest::newRow("md") << "md" << QByteArray("Rien que du texte.\n") << "ni titre ni liste";
    }
    void refused()
    {
        QFETCH(QString, ext);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const QString in = path(QStringLiteral("mauvais.") + ext);
        const QString out = path(QStringLiteral("sortie.rfx"));
        writeBytes(in, input);
        // An output that already exists, so the last check can prove that a refused input leaves
        // it as it was.
        writeBytes(out, "ancien");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 1);
        // The message has to name the file at fault as well as the reason.
        QVERIFY2(r.err.contains(in) && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(fileBytes(out), QByteArray("ancien"));
    }

    void helpAndUsageNameTheFormats()
    {
        const QString help = QString::fromUtf8(ramifex({ "--help" }).out);
        for (const char *word : { ".mm", ".opml", ".md", "FreeMind", "Markdown" })
            QVERIFY2(help.contains(QLatin1String(word)), word);
        // Neither file exists. Status 2, not 1, shows that the extension is turned down as a usage
        // error and not as a bad input.
        const Run r = ramifex({ "--convert", path("a.doc"), path("b.mm") });
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("attendu .rfx, .txt, .mm, .opml ou .md")),
            qPrintable(r.err));
    }
};

// A console program needs no window system, so a core application object is enough.
QTEST_GUILESS_MAIN(tst_convertFormats)
#include "tst_convertFormats.moc"
