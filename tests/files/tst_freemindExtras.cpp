// What a .mm holds beyond nodes, captions and links: kept with its nodes on reading and written
// back as it was read, compared as parsed XML trees; notes, IDs, encodings, CDATA, two roots.
#include "TestFiles.h"
#include "XmlTree.h"
#include "files/FreeMindFile.h"

#include <QDir>
#include <QTest>

namespace {

const float W = 800;
const float H = 600;

NoeudList lire(const QByteArray &octets)
{
    ReadResult lu = FreeMindFile::read(octets, W, H, QStringLiteral("carte"));
    if (!lu.ok())
        qWarning("%s", qPrintable(lu.error->text));
    return lu.nodes;
}

QByteArray ecrire(const NoeudList &noeuds)
{
    return FreeMindFile::write(noeuds, W, H).bytes;
}

QStringList cartesDeTest()
{
    const QDir data(QStringLiteral(TEST_DATA_DIR));
    QStringList out;
    for (const QString &nom : data.entryList({ QStringLiteral("*.mm") }, QDir::Files))
        out << data.filePath(nom);
    return out;
}

}

class tst_freemindExtras : public QObject {
    Q_OBJECT

private slots:
    // Every sample map comes back as the same tree, and a second pass gives the same bytes.
    void realMapsComeBackWhole_data()
    {
        QTest::addColumn<QString>("chemin");
        for (const QString &c : cartesDeTest())
            QTest::newRow(qPrintable(QFileInfo(c).fileName())) << c;
    }
    void realMapsComeBackWhole()
    {
        QFETCH(QString, chemin);
        const QByteArray octets = lireFichier(chemin);
        const NoeudList noeuds = lire(octets);
        QVERIFY(!noeuds.isEmpty());
        const QByteArray ecrit = ecrire(noeuds);
        QCOMPARE(xmlLines(parseXml(ecrit)), xmlLines(parseXml(octets)));
        QCOMPARE(ecrire(lire(ecrit)), ecrit);
    }

    // Small maps, each after one edit in memory: what the written tree must be.
    void editsWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("attendu");
        const QByteArray carte
            = "<map version=\"freeplane 1.9.13\">\n<!--To view this file-->\n"
              "<node TEXT=\"R\" ID=\"ID_1\" FOLDED=\"false\"><font BOLD=\"true\"/>"
              "<node TEXT=\"a\" ID=\"ID_2\" POSITION=\"right\"><icon BUILTIN=\"yes\"/>"
              "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p>"
              "</body></html></richcontent></node>"
              "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
              "</p></body></html></richcontent><arrowlink DESTINATION=\"ID_2\"/>"
              "</node><hook NAME=\"AutomaticEdgeColor\"/></node>"
              "<attribute_registry/></map>";
        QTest::newRow("untouched") << carte << QString() << carte;
        QTest::newRow("a caption renamed") << carte << QStringLiteral("rename 1 b")
                                           << QByteArray(carte).replace("TEXT=\"a\"", "TEXT=\"b\"");
        QTest::newRow("a rich caption renamed: plain TEXT, the rich text goes")
            << carte << QStringLiteral("rename 2 Simple")
            << QByteArray(carte).replace(
                   "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
                   "</p></body></html></richcontent>",
                   "<node TEXT=\"Simple\" ID=\"ID_3\">");
        QTest::newRow("a link set, then one removed")
            << QByteArray(
                   "<map><node TEXT=\"R\" X=\"1\"><node TEXT=\"a\" LINK=\"http://a\" Y=\"2\"/>"
                   "</node></map>")
            << QStringLiteral("url 0 http://r;url 1 ")
            << QByteArray("<map><node TEXT=\"R\" X=\"1\" LINK=\"http://r\"><node TEXT=\"a\" "
                          "Y=\"2\"/></node></map>");
        QTest::newRow("a note edited: Freeplane's plain form")
            << carte << QStringLiteral("note 1 Deux\nlignes")
            << QByteArray(carte).replace(
                   "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p></body></html>"
                   "</richcontent>",
                   "<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\"><text>Deux\nlignes"
                   "</text></richcontent>");
        QTest::newRow("a note given to a node without any")
            << carte << QStringLiteral("note 0 Neuve")
            << QByteArray(carte).replace("<font BOLD=\"true\"/>",
                   "<font BOLD=\"true\"/><richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">"
                   "<text>Neuve</text></richcontent>");
        QTest::newRow("a note emptied")
            << carte << QStringLiteral("note 1 ")
            << QByteArray(carte).replace("<richcontent TYPE=\"NOTE\"><html><body><p>Une "
                                         "<b>note</b></p></body></html></richcontent>",
                   "");
        QTest::newRow("a branch copied: the copy's IDs are new")
            << carte << QStringLiteral("copy 1 0")
            << QByteArray(carte).replace("<hook NAME=\"AutomaticEdgeColor\"/></node>",
                   "<hook NAME=\"AutomaticEdgeColor\"/><node TEXT=\"a\" ID=\"ID_R1\" "
                   "POSITION=\"right\"><icon BUILTIN=\"yes\"/><richcontent TYPE=\"NOTE\"><html>"
                   "<body><p>Une <b>note</b></p></body></html></richcontent></node></node>");
    }
    void editsWrittenBack()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, edition);
        QFETCH(QByteArray, attendu);
        NoeudList noeuds = lire(octets);
        QVERIFY(!noeuds.isEmpty());
        for (const QString &pas : edition.split(u';', Qt::SkipEmptyParts)) {
            const QString quoi = pas.section(u' ', 0, 0);
            const qint32 i = pas.section(u' ', 1, 1).toInt();
            const QString valeur = pas.section(u' ', 2);
            if (quoi == QLatin1String("rename")) {
                noeuds[i].Legende = valeur;
            } else if (quoi == QLatin1String("url")) {
                noeuds[i].URL = valeur;
            } else if (quoi == QLatin1String("note")) {
                noeuds[i].extras = NodeExtrasOps::withNote(noeuds[i].extras, valeur);
            } else if (quoi == QLatin1String("copy")) {
                // A leaf copied under another node, as a paste appends it.
                Noeud copie = noeuds[i];
                const qint32 parent = valeur.toInt();
                noeuds.append(copie);
                noeuds[parent].Fils.append(qint32(noeuds.size() - 1));
                ++noeuds[parent].NbFils;
            }
        }
        const QByteArray ecrit = ecrire(noeuds);
        QCOMPARE(xmlLines(parseXml(ecrit)), xmlLines(parseXml(attendu)));
    }

    // An untouched rich note is written back byte for byte, even in a file of another encoding.
    void untouchedNoteByteForByte()
    {
        const QByteArray note = "<richcontent TYPE=\"NOTE\">\r\n<html>\n  <head>\n\n  </head>\n  "
                                "<body>\n    <p>\n      \xc3\xa9t\xc3\xa9 &amp; <i>hiver</i>\n"
                                "    </p>\n  </body>\n</html>\n</richcontent>";
        const QByteArray octets = "<map version=\"0.9.0\"><node TEXT=\"R\"><node TEXT=\"a\">" + note
            + "</node></node></map>";
        NoeudList noeuds = lire(octets);
        QCOMPARE(noeuds.size(), 2);
        QVERIFY(noeuds[1].extras);
        QCOMPARE(noeuds[1].extras->note, QStringLiteral("été & hiver"));
        noeuds[1].Legende = QStringLiteral("renommé");
        QVERIFY2(ecrire(noeuds).contains(note), ecrire(noeuds).constData());
    }

    // What the readers say of files they cannot take, and what they make of odd ones.
    void messagesAndOddFiles_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("resultat");
        QTest::newRow("a stray Latin-1 byte: its line and byte, and the word encoding")
            << QByteArray("<map>\n<node TEXT=\"R\">\n\n\n\n\n\n\n<node TEXT=\"\xe9t\xe9\"/>\n"
                          "</node></map>")
            << QStringLiteral("à la ligne 9, l'octet 13 (0xE9) n'est pas du texte UTF-8 : le "
                              "fichier est mal encodé");
        QTest::newRow("Latin-1 as declared") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><map><node "
            "TEXT=\"\xe9t\xe9\"/></map>") << QStringLiteral("0:été");
        QTest::newRow("an encoding Ramifex does not read")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-inconnu\"?><map/>")
            << QStringLiteral("« x-inconnu »");
        QTest::newRow("rich text in CDATA: its plain text")
            << QByteArray("<map><node><richcontent TYPE=\"NODE\"><![CDATA[<html><body><p>Un "
                          "<b>mot</b></p></body></html>]]></richcontent></node></map>")
            << QStringLiteral("0:Un mot");
        QTest::newRow("a plain caption in Freeplane's text form") << QByteArray(
            "<map><node><richcontent TYPE=\"NODE\" CONTENT-TYPE=\"plain/auto\">"
            "<text>a &lt; b</text></richcontent></node></map>") << QStringLiteral("0:a < b");
        QTest::newRow("two roots: under a root named after the file") << QByteArray(
            "<map><node TEXT=\"A\"><node TEXT=\"a\"/></node><node TEXT=\"B\"/>"
            "<node TEXT=\"C\"/></map>") << QStringLiteral("0:carte|1:A|2:a|1:B|1:C");
    }
    void messagesAndOddFiles()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, resultat);
        const ReadResult lu = FreeMindFile::read(octets, W, H, QStringLiteral("carte"));
        if (!resultat.startsWith(u'0')) {
            QVERIFY(!lu.ok());
            QVERIFY2(lu.error->text.contains(resultat), qPrintable(lu.error->text));
            QVERIFY(lu.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
            return;
        }
        QVERIFY2(lu.ok(), qPrintable(lu.error ? lu.error->text : QString()));
        QStringList forme;
        QVector<std::pair<qint32, int>> pile { { 0, 0 } };
        while (!pile.isEmpty()) {
            const auto [i, p] = pile.takeLast();
            forme << QStringLiteral("%1:%2").arg(p).arg(lu.nodes[i].Legende);
            for (int k = lu.nodes[i].NbFils - 1; k >= 0; --k)
                pile.append({ lu.nodes[i].Fils[k], p + 1 });
        }
        QCOMPARE(forme.join(u'|'), resultat);
        // Written back, two roots stay two branches of the new root.
        const ReadResult relu = FreeMindFile::read(ecrire(lu.nodes), W, H, QString());
        QVERIFY(relu.ok());
        QCOMPARE(relu.nodes.size(), lu.nodes.size());
    }

    // A map without extras costs nothing more and is written as before.
    void plainMapsStayPlain()
    {
        const QByteArray octets = "<map version=\"1.0.1\">\n<node TEXT=\"R\">\n<node TEXT=\"a\" "
                                  "LINK=\"http://a\" RAMIFEX_X=\"100\" RAMIFEX_Y=\"-50\"/>\n"
                                  "</node>\n</map>\n";
        const NoeudList noeuds = lire(octets);
        QCOMPARE(noeuds.size(), 2);
        QVERIFY(!noeuds[0].extras);
        QVERIFY(!noeuds[1].extras);
        QCOMPARE(ecrire(noeuds), octets);
        QVERIFY(!FreeMindFile::lostInMapFile(noeuds));
    }
};

QTEST_GUILESS_MAIN(tst_freemindExtras)
#include "tst_freemindExtras.moc"
