// The readers' limits: the pre-scan that refuses an element with too many attributes or a text
// too long for a caption, naming its line; captions over 10,000 characters cut with one
// message; a Markdown item going on over many lines joined whole. Through the real readers.
#include "files/ExchangeFormats.h"
#include "files/ReadLimits.h"
#include "files/modES.h"
#include "files/modESTexte.h"

#include <QTest>

namespace {

// The names differ (a0, a1, ...) because XML forbids repeating one on an element. Each starts with
// a space, so the result can follow a tag name directly: attributes(2) gives " a0='v' a1='v'".
QByteArray attributes(int n)
{
    QByteArray a;
    for (int i = 0; i < n; ++i)
        a += " a" + QByteArray::number(i) + "='v'";
    return a;
}

// One byte over the limit, so the shortest field refused; chopped(1) brings it to exactly the
// limit, the longest one let through.
const QByteArray UnMo(ReadLimits::MaxFieldBytes + 1, 'x');

}

// The tests work at three depths: the pre-scan alone, each reader on files that the pre-scan must
// refuse, then each reader on files it accepts but whose captions may need cutting or joining.
class tst_readLimits : public QObject {
    Q_OBJECT

private slots:
    // What the pre-scan lets through and what it refuses, with the line it names (0: none).
    void preScan_data()
    {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("1,000 attributes")
            << true << "<map>\n<node" + attributes(1000) + "/>\n</map>" << 0;
        QTest::newRow("1,001 attributes, line 3")
            << true << "<map>\n\n<node" + attributes(1001) + "/>\n</map>" << 3;
        QTest::newRow("attributes on many lines, named at the tag")
            << true << "<map>\n<node\n" + attributes(1001).replace(' ', '\n') + "/>\n</map>" << 2;
        QTest::newRow("a value of 1 MB and a byte, line 2")
            << true << "<map>\n<node TEXT=\"" + UnMo + "\"/></map>" << 2;
        QTest::newRow("a value of 1 MB")
            << true << "<map><node TEXT=\"" + UnMo.chopped(1) + "\"/></map>" << 0;
        QTest::newRow("text of 1 MB and a byte")
            << true << "<map>\n<node><richcontent>" + UnMo + "</richcontent></node></map>" << 2;
        QTest::newRow("CDATA of 1 MB and a byte")
            << true << "<map>\n\n<node><![CDATA[" + UnMo + "]]></node></map>" << 3;
        // Comments are not measured: this one is twice the limit and still passes.
        QTest::newRow("a comment holds no caption")
            << true << "<map><!--" + UnMo + UnMo + "--><node TEXT='a'/></map>" << 0;
        // With both quotes the text is the limit + 1 - 10 + 2, that is 7 bytes under the limit.
        QTest::newRow("a quote in text is not a value")
            << true << "<map><node>\"" + UnMo.chopped(10) + "\"</node></map>" << 0;
        // The input ends before the closing quote, so the length must be checked even when a value
        // never finishes.
        QTest::newRow("an unclosed value") << true << "<map><node TEXT=\"" + UnMo << 1;
        // The line end is not counted: with its "\r" this line would be one byte over and refused.
        QTest::newRow("line of 1 MB") << false << "a\r\n" + UnMo.chopped(1) + "\r\nb" << 0;
        // "\r\n" counts as one line end and a lone "\n" as another, which puts the long line
        // third.
        QTest::newRow("line of 1 MB and a byte, line 3") << false << "a\r\nb\n" + UnMo + "\rc" << 3;
    }
    void preScan()
    {
        QFETCH(bool, xml);
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const auto refusal = ReadLimits::preScan(bytes,
            xml ? ReadLimits::Shape::Xml : ReadLimits::Shape::Lines, QStringLiteral("Titre"));
        QCOMPARE(refusal.has_value(), line > 0);
        if (refusal) {
            QVERIFY2(refusal->text.startsWith(QStringLiteral("Erreur : à la ligne %1,").arg(line)),
                qPrintable(refusal->text.left(200)));
            QVERIFY(refusal->text.endsWith(QStringLiteral("Le fichier n'a pas été lu.")));
            QCOMPARE(refusal->title, QStringLiteral("Titre"));
            QCOMPARE(refusal->icon, MsgIcon::Error);
        }
    }

    // Every reader refuses such a file, whole, before it builds anything.
    void readersRefuse_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        const QString import = QStringLiteral("Erreur à l'importation...");
        QTest::newRow("mm, attributes")
            << "mm"
            << "<map version=\"1.0.1\">\n<node TEXT=\"R\"" + attributes(200000) + "/></map>"
            << import;
        QTest::newRow("opml, attributes")
            << "opml"
            << "<opml version=\"2.0\"><head/><body>\n<outline text=\"R\"" + attributes(5000)
                + "/></body></opml>"
            << import;
        QTest::newRow("mm, 50 MB caption")
            << "mm"
            << "<map>\n<node TEXT=\"" + QByteArray(50000000, 'x') + "\"/></map>" << import;
        QTest::newRow("md, 2 MB line") << "md"
                                       << "# R\n- " + UnMo + UnMo << import;
        QTest::newRow("map file, 2 MB caption") << "rfx"
                                                << "RFX v1.1\r\n 0 \r\n" + UnMo + ",\r\n"
                                                << QStringLiteral("Erreur au chargement...");
        QTest::newRow("outline, 2 MB line") << "txt"
                                            << "R\r\n\t" + UnMo + "\r\n"
                                            << import;
    }
    void readersRefuse()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const ReadResult r = read(format, bytes);
        QVERIFY(!r.ok());
        // A refusal comes with no nodes at all, not with those read before the faulty line.
        QVERIFY(r.nodes.isEmpty());
        QCOMPARE(r.error->title, title);
        QVERIFY2(r.error->text.contains(QStringLiteral("à la ligne 2,"))
                || r.error->text.contains(QStringLiteral("à la ligne 3,")),
            qPrintable(r.error->text.left(200)));
    }

    // Captions over 10,000 characters are cut there, in every reader, with one message giving
    // how many were cut; those within the limit stay whole.
    void longCaptionsCut_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cut");
        // One caption is twice the limit, the other exactly at it; the second must come through
        // whole and not be counted as cut.
        const QByteArray long1 = QByteArray(20000, 'a'), exact = QByteArray(10000, 'b');
        QTest::newRow("mm, one") << "mm"
                                 << "<map><node TEXT=\"R\"><node TEXT=\"" + long1
                + "\"/><node TEXT=\"" + exact + "\"/></node></map>"
                                 << 1;
        QTest::newRow("opml, two") << "opml"
                                   << "<opml version=\"2.0\"><head/><body><outline text=\"" + long1
                + "\"><outline text=\"" + long1 + "\"/></outline></body></opml>"
                                   << 2;
        // Neither line is too long alone, but joined by a space they make 6,000 + 1 + 6,000 =
        // 12,001 characters. The cut therefore has to come after the joining.
        QTest::newRow("md, joined lines")
            << "md"
            << "# R\n- " + QByteArray(6000, 'c') + "\n  " + QByteArray(6000, 'c') + "\n"
            << 1;
        QTest::newRow("map file") << "rfx"
                                  << "RFX v1.1\r\n 1 \r\nR,\r\n    " + long1 + ",\r\n"
                                  << 1;
        QTest::newRow("outline") << "txt"
                                 << "R\r\n" + long1 + "\r\n" + exact + "\r\n"
                                 << 1;
        QTest::newRow("none too long") << "mm"
                                       << "<map><node TEXT=\"" + exact + "\"/></map>" << 0;
    }
    void longCaptionsCut()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(int, cut);
        const ReadResult r = read(format, bytes);
        // r.error is empty on success, so it is tested before being dereferenced.
        QVERIFY2(r.ok(), r.error ? qPrintable(r.error->text) : "");
        for (const Noeud &n : r.nodes)
            QVERIFY(n.Legende.size() <= ReadLimits::MaxCaption);
        // The "mm" case covers the row where nothing is cut: its caption already has exactly the
        // maximum length.
        QVERIFY(std::any_of(r.nodes.cbegin(), r.nodes.cend(), [&](const Noeud &n) {
            return n.Legende.size() == ReadLimits::MaxCaption;
        }) == (cut > 0 || format == "mm"));
        // "coupée" is also found in "coupées", so the singular and plural messages are both
        // counted.
        const auto notice = std::count_if(r.warnings.cbegin(), r.warnings.cend(),
            [](const Message &m) { return m.text.contains(QStringLiteral("coupée")); });
        QCOMPARE(int(notice), cut > 0 ? 1 : 0);
        // The count above has already shown that a warning exists, so last() has something to
        // return. The number is written with a no-break space.
        if (cut == 1)
            QVERIFY(r.warnings.last().text.startsWith(
                QStringLiteral("Une légende de plus de 10\u00a0000 caractères a été coupée")));
        if (cut > 1)
            QVERIFY(r.warnings.last().text.startsWith(
                QStringLiteral("%1 légendes de plus de 10\u00a0000").arg(cut)));
    }

    // A character outside the basic plane is never cut in half.
    void cutKeepsWholeCharacters()
    {
        NoeudList n(1);
        // Each emoji takes two UTF-16 units, so the caption has 9,999 + 4 = 10,003. A cut at
        // 10,000 would split the first emoji; the cut falls back to 9,999 instead.
        n[0].Legende = QString(9999, u'a') + QStringLiteral("💡💡");
        QVERIFY(ReadLimits::cutCaptions(n, QString()));
        QCOMPARE(n[0].Legende, QString(9999, u'a'));
    }

    // A Markdown item going on over many lines keeps every line, in order, one space apart.
    void continuationLinesJoined()
    {
        // The two-space indent makes each line below part of the list item. The joined caption has
        // 2,395 characters, well under the cut.
        QByteArray md = "# R\n- debut\n";
        QString expected = QStringLiteral("debut");
        for (int i = 0; i < 500; ++i) {
            md += "  l" + QByteArray::number(i) + "\n";
            expected += QStringLiteral(" l%1").arg(i);
        }
        const ReadResult r = read("md", md);
        QVERIFY(r.ok());
        // The heading and the item only: no continuation line becomes a node.
        QCOMPARE(r.nodes.size(), 2);
        QCOMPARE(r.nodes[1].Legende, expected);
    }

private:
    // Map files and outlines have their own readers; the other formats are found from the
    // extension of a made-up file name. The result of formatOf() is dereferenced unchecked, so a
    // new row must use an extension it knows.
    static ReadResult read(const QString &format, const QByteArray &bytes)
    {
        if (format == "rfx")
            return modES::Ouvrir(bytes, 1024, 768);
        if (format == "txt")
            return modES::ImporterTexte(bytes);
        const auto f = ExchangeFormats::formatOf("x." + format);
        return ExchangeFormats::read(*f, bytes, 1024, 768, QStringLiteral("R"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The class is declared in a .cpp file, hence
// the moc include after it.
QTEST_GUILESS_MAIN(tst_readLimits)
#include "tst_readLimits.moc"
