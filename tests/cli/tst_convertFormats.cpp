// The real `ramifex --convert` with other editors' formats: .mm, .opml and .md in and out, a real
// Freeplane map, and refused inputs with their exit status and message.
#include "ConvertRun.h"
#include "TestFiles.h"
#include "XmlTree.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_convertFormats : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString chemin(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void conversions_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("extEntree");
        QTest::addColumn<QString>("extSortie");
        QTest::addColumn<QByteArray>("attendu");
        QTest::newRow("map to .mm, the position at the default 1024x768")
            << CarteProjet << "rfx"
            << "mm"
            << QByteArray("<map version=\"1.0.1\">\n<node TEXT=\"Projet\">\n<node TEXT=\"Budget\" "
                          "RAMIFEX_X=\"250\" RAMIFEX_Y=\"-250\"/>\n<node TEXT=\"Planning\" "
                          "LINK=\"plan.htm\">\n<node TEXT=\"&#xc9;tape\"/>\n</node>\n</node>\n"
                          "</map>\n");
        QTest::newRow("map to .opml")
            << CarteProjet << "rfx"
            << "opml"
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                   "<head>\n<title>Projet</title>\n</head>\n<body>\n<outline "
                   "text=\"Projet\">\n<outline text=\"Budget\"/>\n<outline text=\"Planning\" "
                   "type=\"link\" url=\"plan.htm\">\n<outline text=\"\xc3\x89tape\"/>\n"
                   "</outline>\n</outline>\n</body>\n</opml>\n");
        QTest::newRow("map to .md")
            << CarteProjet << "rfx"
            << "md"
            << QByteArray("# Projet\n\n- Budget\n- [Planning](plan.htm)\n  - \xc3\x89tape\n");
        QTest::newRow(".mm to map: the position comes back") << QByteArray(
            "<map><node TEXT=\"Projet\"><node TEXT=\"Budget\" RAMIFEX_X=\"250\" "
            "RAMIFEX_Y=\"-250\"/><node TEXT=\"Planning\" LINK=\"plan.htm\"><node "
            "TEXT=\"&#xc9;tape\"/></node></node></map>") << "mm"
                                                             << "rfx" << CarteProjet;
        QTest::newRow(".md to outline")
            << QByteArray("# Projet\n## Budget\n- Salaires\n- Achats\n## Planning\n") << "md"
            << "txt" << QByteArray("Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n");
        QTest::newRow(".opml of several outlines: the root is named after the file")
            << QByteArray("<opml><body><outline text=\"a\"/><outline text=\"b\"/></body></opml>")
            << "opml"
            << "txt" << QByteArray("entree\r\na\r\nb\r\n");
    }
    void conversions()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, extEntree);
        QFETCH(QString, extSortie);
        QFETCH(QByteArray, attendu);
        const QString in = chemin(QStringLiteral("entree.") + extEntree);
        const QString out = chemin(QStringLiteral("sortie.") + extSortie);
        writeBytes(in, entree);
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), attendu);
    }

    // A map written by Freeplane goes through every format and comes back the same outline;
    // what it held beyond nodes is said once on standard error.
    // A .mm converted to a .mm keeps all it held, and nothing is said about losing any of it.
    void mmToMmKeepsEverything()
    {
        const QString mm = QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm");
        const QString sortie = chemin(QStringLiteral("copie.mm"));
        const Run r = ramifex({ "--convert", mm, sortie });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(xmlLines(parseXml(fileBytes(sortie))), xmlLines(parseXml(fileBytes(mm))));
    }

    // A feed list's other attributes go only into an OPML file: converted to anything else,
    // they are counted once on standard error.
    void feedAttributesCounted_data()
    {
        QTest::addColumn<QString>("ext");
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
        const QString liste = chemin(QStringLiteral("liste.opml"));
        writeBytes(liste,
            "<opml><body><outline text=\"Blog\" type=\"rss\" xmlUrl=\"http://b/feed\" "
            "htmlUrl=\"http://b/\"/></body></opml>");
        const Run r = ramifex({ "--convert", liste, chemin(QStringLiteral("sortie.") + ext) });
        QCOMPARE(r.status, 0);
        if (!dit) {
            QCOMPARE(r.err, QString());
            return;
        }
        QCOMPARE(r.err.count(QStringLiteral("ramifex: ")), 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("2 attributs OPML (type, htmlUrl)")), qPrintable(r.err));
    }

    void realMapThroughEveryFormat()
    {
        const QString mm = QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm");
        const QString plan = chemin(QStringLiteral("plan.txt"));
        const Run r = ramifex({ "--convert", mm, plan });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(QStringLiteral("ramifex: ")), 1);
        QVERIFY2(r.err.contains(QStringLiteral("5 notes")), qPrintable(r.err));
        const QByteArray attendu = fileBytes(plan);
        QCOMPARE(attendu.count("\r\n"), 24);
        QVERIFY(attendu.startsWith("Example of map exportable to Word\r\nChapter 1\r\n\t"));
        QString precedent = mm;
        // Not through a map file: its fields are cut at commas, and a caption here has one.
        for (const char *ext : { "md", "opml", "mm" }) {
            const QString suivant = chemin(QStringLiteral("etape.") + QLatin1String(ext));
            QCOMPARE(ramifex({ "--convert", precedent, suivant }).status, 0);
            precedent = suivant;
        }
        QCOMPARE(ramifex({ "--convert", precedent, plan }).status, 0);
        QCOMPARE(fileBytes(plan), attendu);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("message");
        QTest::newRow("mm") << "mm" << QByteArray("<map><node TEXT=\"a\"></map>")
                            << "XML est incorrect à la ligne 1";
        QTest::newRow("opml") << "opml" << QByteArray("<!DOCTYPE opml><opml/>") << "(DTD)";
        QTest::newRow("md") << "md" << QByteArray("Rien que du texte.\n") << "ni titre ni liste";
    }
    void refused()
    {
        QFETCH(QString, ext);
        QFETCH(QByteArray, entree);
        QFETCH(QString, message);
        const QString in = chemin(QStringLiteral("mauvais.") + ext);
        const QString out = chemin(QStringLiteral("sortie.rfx"));
        writeBytes(in, entree);
        writeBytes(out, "ancien");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(in) && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(fileBytes(out), QByteArray("ancien"));
    }

    void helpAndUsageNameTheFormats()
    {
        const QString aide = QString::fromUtf8(ramifex({ "--help" }).out);
        for (const char *mot : { ".mm", ".opml", ".md", "FreeMind", "Markdown" })
            QVERIFY2(aide.contains(QLatin1String(mot)), mot);
        const Run r = ramifex({ "--convert", chemin("a.doc"), chemin("b.mm") });
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(QStringLiteral("attendu .rfx, .txt, .mm, .opml ou .md")),
            qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_convertFormats)
#include "tst_convertFormats.moc"
