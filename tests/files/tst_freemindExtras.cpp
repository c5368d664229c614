// What a .mm holds beyond nodes, captions and links: kept with its nodes on reading and written
// back as it was read, compared as parsed XML trees; notes, IDs, encodings, CDATA, two roots.
#include "RecordingSurface.h"
#include "TestFiles.h"
#include "XmlTree.h"
#include "display/modMap.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/OpmlFile.h"

#include <QDir>
#include <QTest>

namespace {

// One size serves for reading and for writing, so a map read and written back is not compared
// across two sizes.
const float W = 800;
const float H = 600;

// A refusal is printed with qWarning rather than checked here, because QVERIFY returns without a
// value and cannot stand in a function that returns one. Callers check the node list themselves
// before they index into it. "carte" is the name given to the root that the reader adds when a
// file has several top nodes.
NoeudList readMm(const QByteArray &bytes)
{
    ReadResult reading = FreeMindFile::read(bytes, W, H, QStringLiteral("carte"));
    if (!reading.ok())
        qWarning("%s", qPrintable(reading.error->text));
    return reading.nodes;
}

// Only the bytes are handed on; whatever else the writer's result carries is dropped here.
QByteArray write(const NoeudList &noeuds)
{
    return FreeMindFile::write(noeuds, W, H).bytes;
}

// Lists the .mm files directly in the data directory, not in its subdirectories. A sample map
// added there gets its own row in realMapsComeBackWhole without a change to the code.
QStringList testMaps()
{
    const QDir data(QStringLiteral(TEST_DATA_DIR));
    QStringList out;
    for (const QString &name : data.entryList({ QStringLiteral("*.mm") }, QDir::Files))
        out << data.filePath(name);
    return out;
}

}

// Qt Test pairs a slot with the slot of the same name ending in _data, and runs it once per row
// added there. QFETCH finds a column by its name and needs exactly the type given to addColumn, so
// the two functions of a pair must be changed together.
class tst_freemindExtras : public QObject {
    Q_OBJECT

private slots:
    // Every sample map comes back as the same tree, and a second pass gives the same bytes.
    void realMapsComeBackWhole_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &c : testMaps())
            QTest::newRow(qPrintable(QFileInfo(c).fileName())) << c;
    }
    // The first comparison is between trees, since the writer may lay out its text otherwise than
    // the sample does. The second is between bytes: the writer's own output, read and written
    // again, must not move by a single one.
    void realMapsComeBackWhole()
    {
        QFETCH(QString, path);
        const QByteArray bytes = fileBytes(path);
        const NoeudList noeuds = readMm(bytes);
        // Stops a refused or empty file here, with a clear failure, before anything is written
        // from it.
        QVERIFY(!noeuds.isEmpty());
        const QByteArray written = write(noeuds);
        QCOMPARE(xmlLines(parseXml(written)), xmlLines(parseXml(bytes)));
        QCOMPARE(write(readMm(written)), written);
    }

    // Small maps, each after one edit in memory: what the written tree must be.
    void editsWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A small script of steps separated by ';', each made of a verb, a node index and a value,
        // separated by spaces. "rename 1 b" gives node 1 the caption b; an empty script leaves the
        // map as it was read.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("expected");
        // The indexes used by the steps follow the order of the file: 0 is R, 1 is "a" with its
        // icon and rich note, 2 is the node with a rich caption and an arrow to ID_2. The comment,
        // the font, the hook and the registry are there to show that an edit elsewhere leaves them
        // in place.
        const QByteArray map
            = "<map version=\"freeplane 1.9.13\">\n<!--To view this file-->\n"
              "<node TEXT=\"R\" ID=\"ID_1\" FOLDED=\"false\"><font BOLD=\"true\"/>"
              "<node TEXT=\"a\" ID=\"ID_2\" POSITION=\"right\"><icon BUILTIN=\"yes\"/>"
              "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p>"
              "</body></html></richcontent></node>"
              "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
              "</p></body></html></richcontent><arrowlink DESTINATION=\"ID_2\"/>"
              "</node><hook NAME=\"AutomaticEdgeColor\"/></node>"
              "<attribute_registry/></map>";
        QTest::newRow("untouched") << map << QString() << map;
        // The expected bytes are made by replacing text in a copy of the map, so whatever the
        // replacement does not name must come back unchanged. Its search text has to match the map
        // above to the letter, or the replacement does nothing.
        QTest::newRow("a caption renamed") << map << QStringLiteral("rename 1 b")
                                           << QByteArray(map).replace("TEXT=\"a\"", "TEXT=\"b\"");
        QTest::newRow("a rich caption renamed: plain TEXT, the rich text goes")
            << map << QStringLiteral("rename 2 Simple")
            << QByteArray(map).replace(
                   "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
                   "</p></body></html></richcontent>",
                   "<node TEXT=\"Simple\" ID=\"ID_3\">");
        // Two steps in one script. The second, "url 1 ", ends with its space and so carries an
        // empty value, which clears the URL: the LINK attribute must go altogether, not stay as
        // LINK="". X and Y, which are not links, stay on their nodes.
        QTest::newRow("a link set, then one removed")
            << QByteArray(
                   "<map><node TEXT=\"R\" X=\"1\"><node TEXT=\"a\" LINK=\"http://a\" Y=\"2\"/>"
                   "</node></map>")
            << QStringLiteral("url 0 http://r;url 1 ")
            << QByteArray("<map><node TEXT=\"R\" X=\"1\" LINK=\"http://r\"><node TEXT=\"a\" "
                          "Y=\"2\"/></node></map>");
        // Once edited, the note loses its HTML form, bold included: the whole element is replaced
        // by one holding plain text, and the line break stays inside it as it is.
        QTest::newRow("a note edited: Freeplane's plain form")
            << map << QStringLiteral("note 1 Deux\nlignes")
            << QByteArray(map).replace(
                   "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p></body></html>"
                   "</richcontent>",
                   "<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\"><text>Deux\nlignes"
                   "</text></richcontent>");
        // The place matters: the new note comes after the font that the node already had and
        // before its first child.
        QTest::newRow("a note given to a node without any")
            << map << QStringLiteral("note 0 Neuve")
            << QByteArray(map).replace("<font BOLD=\"true\"/>",
                   "<font BOLD=\"true\"/><richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">"
                   "<text>Neuve</text></richcontent>");
        // An empty value removes the whole richcontent element; the icon beside it stays.
        QTest::newRow("a note emptied")
            << map << QStringLiteral("note 1 ")
            << QByteArray(map).replace("<richcontent TYPE=\"NOTE\"><html><body><p>Une "
                                       "<b>note</b></p></body></html></richcontent>",
                   "");
        // The copy lands after the hook, at the end of the root's content. It keeps its icon, its
        // position and its note, but takes ID_R1, because two nodes with ID_2 would leave the
        // arrow from ID_3 with two possible targets. The original keeps ID_2, so that arrow still
        // leads to it.
        QTest::newRow("a branch copied: the copy's IDs are new")
            << map << QStringLiteral("copy 1 0")
            << QByteArray(map).replace("<hook NAME=\"AutomaticEdgeColor\"/></node>",
                   "<hook NAME=\"AutomaticEdgeColor\"/><node TEXT=\"a\" ID=\"ID_R1\" "
                   "POSITION=\"right\"><icon BUILTIN=\"yes\"/><richcontent TYPE=\"NOTE\"><html>"
                   "<body><p>Une <b>note</b></p></body></html></richcontent></node></node>");
    }
    void editsWrittenBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, edition);
        QFETCH(QByteArray, expected);
        NoeudList noeuds = readMm(bytes);
        QVERIFY(!noeuds.isEmpty());
        // Skipping empty parts is what makes the empty script of "untouched" run no step at all,
        // rather than one step without a verb.
        for (const QString &step : edition.split(u';', Qt::SkipEmptyParts)) {
            const QString what = step.section(u' ', 0, 0);
            const qint32 i = step.section(u' ', 1, 1).toInt();
            // Takes everything from the third field on, so a value may itself hold spaces; a ';'
            // would end the step. For "note 1 " the value is the empty string.
            const QString value = step.section(u' ', 2);
            if (what == QLatin1String("rename")) {
                noeuds[i].Legende = value;
            } else if (what == QLatin1String("url")) {
                noeuds[i].URL = value;
            } else if (what == QLatin1String("note")) {
                // withNote receives the old extras and returns the ones to keep, so its result has
                // to be stored back in the node.
                noeuds[i].extras = NodeExtrasOps::withNote(noeuds[i].extras, value);
            } else if (what == QLatin1String("copy")) {
                // A leaf copied under another node, as a paste appends it.
                Noeud copy = noeuds[i];
                // The node is copied by value before the append, which may move the list's
                // storage. The copy takes its Fils along with the rest, so only a leaf will do:
                // with children, the same child indexes would hang under two parents.
                const qint32 parent = value.toInt();
                noeuds.append(copy);
                noeuds[parent].Fils.append(qint32(noeuds.size() - 1));
                // Fils and NbFils go together: a child listed in Fils but not counted in NbFils is
                // not part of the tree.
                ++noeuds[parent].NbFils;
            }
        }
        const QByteArray written = write(noeuds);
        QCOMPARE(xmlLines(parseXml(written)), xmlLines(parseXml(expected)));
    }

    // An untouched rich note is written back byte for byte, even in a file of another encoding.
    void untouchedNoteByteForByte()
    {
        // The note mixes what a parser would normalize or a writer would lay out afresh: a CR LF
        // among plain line feeds, blank lines, indentation, an entity and accented letters in
        // UTF-8. Finding these exact bytes in the output shows that the element was kept as source
        // text and not rebuilt from a tree.
        const QByteArray note = "<richcontent TYPE=\"NOTE\">\r\n<html>\n  <head>\n\n  </head>\n  "
                                "<body>\n    <p>\n      \xc3\xa9t\xc3\xa9 &amp; <i>hiver</i>\n"
                                "    </p>\n  </body>\n</html>\n</richcontent>";
        const QByteArray bytes = "<map version=\"0.9.0\"><node TEXT=\"R\"><node TEXT=\"a\">" + note
            + "</node></node></map>";
        NoeudList noeuds = readMm(bytes);
        QCOMPARE(noeuds.size(), 2);
        QVERIFY(noeuds[1].extras);
        // The plain text of the note is a separate matter from its bytes: tags dropped, the entity
        // decoded, and the indentation and line breaks around the words gone.
        QCOMPARE(noeuds[1].extras->note, QStringLiteral("été & hiver"));
        // The caption is changed so that the node itself has something new to write while its note
        // is left alone.
        noeuds[1].Legende = QStringLiteral("renommé");
        QVERIFY2(write(noeuds).contains(note), write(noeuds).constData());
    }

    // What the readers say of files they cannot take, and what they make of odd ones.
    void messagesAndOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("result");
        QTest::newRow("a stray Latin-1 byte: its line and byte, and the word encoding")
            << QByteArray("<map>\n<node TEXT=\"R\">\n\n\n\n\n\n\n<node TEXT=\"\xe9t\xe9\"/>\n"
                          "</node></map>")
            << QStringLiteral("à la ligne 9, l'octet 13 (0xE9) n'est pas du texte UTF-8 : le "
                              "fichier est mal encodé");
        // The same two 0xE9 bytes as in the row above are accepted once the declaration names
        // their encoding.
        QTest::newRow("Latin-1 as declared") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><map><node "
            "TEXT=\"\xe9t\xe9\"/></map>") << QStringLiteral("0:été");
        // Only the quoted name is looked for in the message, so its wording around the name stays
        // free.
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
        // Expected trees are written in reading order as depth:caption, with '|' between nodes.
        // The added root takes depth 0 and the name passed to the reader; A, B and C move down to
        // depth 1, and "a" to depth 2.
        QTest::newRow("two roots: under a root named after the file") << QByteArray(
            "<map><node TEXT=\"A\"><node TEXT=\"a\"/></node><node TEXT=\"B\"/>"
            "<node TEXT=\"C\"/></map>") << QStringLiteral("0:carte|1:A|2:a|1:B|1:C");
    }
    void messagesAndOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, result);
        const ReadResult reading = FreeMindFile::read(bytes, W, H, QStringLiteral("carte"));
        // A tree description begins with the root's depth, 0, and no expected message begins with
        // that digit. The first character is thus enough to tell which of the two outcomes a row
        // expects.
        if (!result.startsWith(u'0')) {
            QVERIFY(!reading.ok());
            QVERIFY2(reading.error->text.contains(result), qPrintable(reading.error->text));
            // Whatever the cause, a refusal must close by saying that nothing was imported.
            QVERIFY(
                reading.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
            return;
        }
        QVERIFY2(reading.ok(), qPrintable(reading.error ? reading.error->text : QString()));
        QStringList shape;
        // Pairs of node index and depth still to visit, beginning with the root at depth 0.
        QVector<std::pair<qint32, int>> stack { { 0, 0 } };
        while (!stack.isEmpty()) {
            const auto [i, p] = stack.takeLast();
            shape << QStringLiteral("%1:%2").arg(p).arg(reading.nodes[i].Legende);
            // Children go on the stack last first, so that the first one is taken off next and the
            // nodes come out in the order of the file.
            for (int k = reading.nodes[i].NbFils - 1; k >= 0; --k)
                stack.append({ reading.nodes[i].Fils[k], p + 1 });
        }
        QCOMPARE(shape.join(u'|'), result);
        // Written back, two roots stay two branches of the new root.
        const ReadResult reread = FreeMindFile::read(write(reading.nodes), W, H, QString());
        QVERIFY(reread.ok());
        // An unchanged count shows that the added root was written as the single top node: were
        // its branches written at the top again, this second reading would add one more root.
        QCOMPARE(reread.nodes.size(), reading.nodes.size());
    }

    // A feed list keeps its feeds: a feed's address is its URL, and its other attributes go back
    // out as they came in, so that feed readers still subscribe to the list written.
    void opmlFeedsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("expected");
        // Two top outlines, so the reader adds a root above them and names it after the title in
        // the head, "Flux".
        const QByteArray stream = "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                                  "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                                  "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" "
                                  "language=\"fr\"/><outline text=\"Autre\"/></body></opml>";
        // The added root becomes a real outline in the file written, the version becomes 2.0, and
        // the feed's attributes follow in their order of arrival.
        const QByteArray written
            = "<opml version=\"2.0\"><head><title>Flux</title></head><body><outline "
              "text=\"Flux\"><outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
              "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/><outline "
              "text=\"Autre\"/></outline></body></opml>";
        QTest::newRow("a feed's address is its URL, written back with the rest")
            << stream << QStringLiteral("http://b/feed") << QString() << written;
        QTest::newRow("renamed, and another feed address")
            << stream << QStringLiteral("http://b/feed") << QStringLiteral("Carnet|http://c/rss")
            << QByteArray(written)
                   .replace("text=\"Blog\"", "text=\"Carnet\"")
                   .replace("http://b/feed", "http://c/rss");
        // A single top outline is itself the root, so "a" is node 0 and gives its caption to the
        // title. The empty htmlUrl does not become the URL, yet it is still written back.
        QTest::newRow("an empty htmlUrl gives way to the feed's address")
            << QByteArray("<opml><body><outline text=\"a\" htmlUrl=\"\" "
                          "xmlUrl=\"http://a/rss\"/></body></opml>")
            << QStringLiteral("http://a/rss") << QString()
            << QByteArray("<opml version=\"2.0\"><head><title>a</title></head><body><outline "
                          "text=\"a\" htmlUrl=\"\" xmlUrl=\"http://a/rss\"/></body></opml>");
    }
    void opmlFeedsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, url);
        QFETCH(QString, edition);
        QFETCH(QByteArray, expected);
        ReadResult reading = OpmlFile::read(bytes, QStringLiteral("défaut"));
        QVERIFY(reading.ok());
        // With three nodes, the list got an added root and the feed is node 1; with one node, the
        // feed is the root. The reference changes the node inside reading.nodes, which is what
        // gets written further down.
        Noeud &leaf = reading.nodes[reading.nodes.size() > 2 ? 1 : 0];
        QCOMPARE(leaf.URL, url);
        if (!edition.isEmpty()) {
            leaf.Legende = edition.section(u'|', 0, 0);
            leaf.URL = edition.section(u'|', 1);
        }
        const QByteArray written = OpmlFile::write(reading.nodes).bytes;
        QCOMPARE(xmlLines(parseXml(written)), xmlLines(parseXml(expected)));
    }

    // What the file written cannot hold is counted, whichever editor's file it came from: a
    // .mm's notes and the rest outside a .mm, an OPML outline's other attributes outside an
    // OPML file; the sentence says which format keeps what.
    void lostExtrasCounted_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("fin");
        // These numbers describe the content of freeplane-wordml.mm, so a change to that sample
        // means changing them here too.
        const QString mm = QStringLiteral("5 notes, 10 attributs et 3 autres éléments (styles, "
                                          "polices, bords, nuages...)");
        // The three come from the "Blog" outline. Its title repeats its text and its xmlUrl is the
        // node's URL, so neither is lost; the "Site" outline does not raise the count.
        const QString opml = QStringLiteral("3 attributs OPML (type, htmlUrl, language)");
        const QString finMm
            = QStringLiteral("Enregistrez la carte au format .mm pour tout garder.");
        const QString finOpml
            = QStringLiteral("Exportez la carte au format OPML pour tout garder.");
        // -1: a map file, 0: a .mm, 1: an OPML file.
        QTest::newRow("feed list in a map file") << "opml" << -1 << opml << finOpml;
        QTest::newRow("feed list in a .mm") << "opml" << 0 << opml << finOpml;
        QTest::newRow("feed list in an OPML file") << "opml" << 1 << QString() << QString();
        // type, a1, a2 and a3 make four; three are named and dots stand for the rest. xmlUrl is
        // again the URL and is not counted.
        QTest::newRow("more than three names")
            << "noms" << -1 << QStringLiteral("4 attributs OPML (type, a1, a2...)") << finOpml;
        QTest::newRow(".mm in an OPML file") << "mm" << 1 << mm << finMm;
        QTest::newRow(".mm in a .mm") << "mm" << 0 << QString() << QString();
        // With both origins present, neither format would keep the whole map, so the closing
        // advice says what each one keeps instead of naming one to use.
        QTest::newRow("both in a map file")
            << "mixte" << -1
            << QStringLiteral("5 notes, 10 attributs, 3 autres éléments (styles, polices, bords, "
                              "nuages...) et 3 attributs OPML (type, htmlUrl, language)")
            << QStringLiteral("Le format .mm garde ce qui vient d'une carte FreeMind / "
                              "Freeplane, l'OPML ce qui vient d'un plan OPML.");
        // The nodes of a mixed map are judged by origin: a .mm keeps what came from a .mm, which
        // leaves only the OPML attributes to report. The next row is the reverse case.
        QTest::newRow("both in a .mm") << "mixte" << 0 << opml << finOpml;
        QTest::newRow("both in an OPML file") << "mixte" << 1 << mm << finMm;
    }
    void lostExtrasCounted()
    {
        QFETCH(QString, source);
        QFETCH(int, kept);
        QFETCH(QString, count);
        QFETCH(QString, fin);
        const QByteArray stream = source == "noms"
            ? QByteArray("<opml><body><outline text=\"a\" type=\"rss\" xmlUrl=\"http://a/\" "
                         "a1=\"1\" a2=\"2\" a3=\"3\"/></body></opml>")
            : QByteArray("<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                         "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                         "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/>"
                         "<outline text=\"Site\" type=\"link\" url=\"http://s/\"/>"
                         "<outline text=\"Autre\"/></body></opml>");
        NoeudList noeuds;
        // "mm" and "mixte" start from the sample map; for the other two sources the list stays
        // empty and the outline read below takes its place.
        if (source != "opml" && source != "noms")
            noeuds = readMm(fileBytes(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm")));
        if (source != "mm") {
            const ReadResult reading = OpmlFile::read(stream, QStringLiteral("défaut"));
            QVERIFY(reading.ok());
            if (noeuds.isEmpty()) {
                noeuds = reading.nodes;
            } else {
                // The feed list's leaves pasted under the .mm's root.
                for (qint32 k = 1; k < reading.nodes.size(); ++k) {
                    // Starting from 1 leaves out the list's own root. A pasted node's child
                    // indexes refer to the list it came from, so they are cleared; kept, they
                    // would point at unrelated nodes here.
                    Noeud n = reading.nodes[k];
                    n.Fils.clear();
                    n.NbFils = 0;
                    // The size before the append is the index that the node is about to take, so
                    // this line has to come before the append.
                    noeuds[0].Fils.append(qint32(noeuds.size()));
                    ++noeuds[0].NbFils;
                    noeuds.append(n);
                }
            }
        }
        // No origin at all stands for the map file, which keeps neither kind of extras.
        const std::optional<NodeExtras::Origin> what = kept < 0
            ? std::nullopt
            : std::optional(kept == 0 ? NodeExtras::Origin::FreeMind : NodeExtras::Origin::Opml);
        const auto lost = FreeMindFile::lostInMapFile(noeuds, QStringLiteral("Le fichier"), what);
        // An empty expected count means that no message must be given at all. Past this check, a
        // missing message is the expected result and leaves nothing more to compare.
        QCOMPARE(lost.has_value(), !count.isEmpty());
        if (!lost)
            return;
        QCOMPARE(lost->text,
            QStringLiteral("Le fichier ne garde que les noeuds, leurs textes et leurs liens ; ce "
                           "que la carte contient d'autre n'y est pas écrit : %1. %2")
                .arg(count, fin));
    }

    // One limit for every reader: 2,000 levels below the root, with the same message, whatever
    // the format and however its root is given, a root of our own over two top nodes (two
    // top headings) included.
    void twoThousandLevels_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("twoRoots");
        QTest::addColumn<bool>("reading");
        // Three formats, two depths and one or two top nodes make twelve rows. Only the depth
        // decides the outcome: 2000 must be read and 2001 refused.
        for (int f = 0; f < 3; ++f)
            for (int n : { 2000, 2001 })
                for (bool two : { false, true }) {
                    const char *names[] = { "mm", "opml", "md" };
                    QTest::addRow("%s, %d levels%s", names[f], n, two ? ", two top nodes" : "")
                        << f << n << two << (n == 2000);
                }
    }
    void twoThousandLevels()
    {
        QFETCH(int, format);
        QFETCH(int, levels);
        QFETCH(bool, twoRoots);
        QFETCH(bool, reading);
        // Under a root of our own, the first top node is a level down.
        const int under = twoRoots ? levels - 1 : levels;
        QByteArray bytes;
        if (format == 0) {
            // One more closing tag than repeated opening tags, because R is closed as well.
            bytes = "<map><node TEXT=\"R\">" + QByteArray("<node TEXT=\"n\">").repeated(under)
                + QByteArray("</node>").repeated(under + 1) + (twoRoots ? "<node TEXT=\"B\"/>" : "")
                + "</map>";
        } else if (format == 1) {
            bytes = "<opml><body><outline text=\"R\">"
                + QByteArray("<outline text=\"n\">").repeated(under)
                + QByteArray("</outline>").repeated(under + 1)
                + (twoRoots ? "<outline text=\"B\"/>" : "") + "</body></opml>";
        } else {
            bytes = "# R\n";
            // List items go two spaces deeper at each level below the heading, which takes about 4
            // MB of indentation for 2000 levels.
            for (int i = 0; i < under; ++i)
                bytes += QByteArray(2 * i, ' ') + "- n\n";
            if (twoRoots)
                bytes += "# B\n";
        }
        const auto f = format == 0 ? ExchangeFormats::Format::FreeMind
            : format == 1          ? ExchangeFormats::Format::Opml
                                   : ExchangeFormats::Format::Markdown;
        const ReadResult r = ExchangeFormats::read(f, bytes, W, H, QString());
        QCOMPARE(r.ok(), reading);
        if (reading)
            QCOMPARE(r.nodes.size(), twoRoots ? levels + 2 : levels + 1);
        else
            QVERIFY2(r.error->text.contains(QStringLiteral("plus de 2000 niveaux")),
                qPrintable(r.error->text));
    }

    // A node with a note has a small mark by it in the map window; nothing else draws it.
    void noteMark()
    {
        Document doc;
        doc.Noeuds = readMm("<map><node TEXT=\"R\"><node TEXT=\"a\"><richcontent TYPE=\"NOTE\">"
                            "<html><body><p>n</p></body></html></richcontent></node>"
                            "<node TEXT=\"b\"/></node></map>");
        // Without this check, a note lost in reading would look like a mark missing from the
        // drawing.
        QVERIFY(doc.Noeuds[1].extras && doc.Noeuds[1].extras->hasNote());
        QStringList boxes[2];
        // The flag is also the index: boxes[0] holds the drawing without marks and boxes[1] the
        // one with them. A new surface in each pass keeps the two recordings apart.
        for (const bool window : { false, true }) {
            RecordingSurface surface;
            DrawOptions options;
            options.noteMarks = window;
            modMap::Redessiner(doc, surface, options);
            boxes[window] = surface.calls(QStringLiteral("box"));
        }
        // One box more, by node a (not by b), and the rest of the drawing as it was.
        QCOMPARE(boxes[1].size(), boxes[0].size() + 1);
        // The mark stands 6 to the right of the node's point and 16 above it, with positions
        // counted from (400, 300). The filter looks for this text within a recorded call, so the
        // size of the box is left open.
        const QString expected = QStringLiteral("box %1,%2")
                                     .arg(400 + doc.Noeuds[1].X + 6)
                                     .arg(300 + doc.Noeuds[1].Y - 16);
        QCOMPARE(boxes[1].filter(expected).size(), 1);
    }

    // A map without extras costs nothing more and is written as before.
    void plainMapsStayPlain()
    {
        // These bytes are already in the writer's own form, line ends included, which is why they
        // can be compared as bytes and not as trees.
        const QByteArray bytes = "<map version=\"1.0.1\">\n<node TEXT=\"R\">\n<node TEXT=\"a\" "
                                 "LINK=\"http://a\" RAMIFEX_X=\"100\" RAMIFEX_Y=\"-50\"/>\n"
                                 "</node>\n</map>\n";
        const NoeudList noeuds = readMm(bytes);
        QCOMPARE(noeuds.size(), 2);
        // A node with nothing to keep must have no extras object, rather than an empty one.
        QVERIFY(!noeuds[0].extras);
        QVERIFY(!noeuds[1].extras);
        QCOMPARE(write(noeuds), bytes);
        QVERIFY(!FreeMindFile::lostInMapFile(noeuds));
    }
};

// Starts Qt Test without a GUI application; the drawing test draws on a RecordingSurface and reads
// back its calls. The .moc include below is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_GUILESS_MAIN(tst_freemindExtras)
#include "tst_freemindExtras.moc"
