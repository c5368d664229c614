// Maps in and out of other editors' formats (.mm, .opml, .md): round trips through our writers
// and readers, real files from Freeplane, foreign OPML and Markdown, and files that are refused.
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/TreeBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using ExchangeFormats::Format;

// The format travels through the test tables as a QVariant, in addColumn and QFETCH, which needs
// it known as a metatype.
Q_DECLARE_METATYPE(ExchangeFormats::Format)

namespace {

// A map written as an indented outline (see MapBuilder), where " => " gives a node its URL and
// " @ x,y" forces its position.
NoeudList completeMap(const QString &plan)
{
    NoeudList noeuds = outlineMap(plan);
    for (Noeud &n : noeuds) {
        // The position is taken off first because it stands last, after any URL. "A @ 200,-150"
        // becomes the caption "A" with X 200 and Y -150. Were the URL cut first, the position
        // would stay inside it. The last " @ " counts, and two numbers with a comma between them
        // must follow it.
        const qsizetype arobase = n.Legende.lastIndexOf(QLatin1String(" @ "));
        if (arobase >= 0) {
            const QStringList xy = n.Legende.mid(arobase + 3).split(u',');
            n.X = xy[0].toInt();
            n.Y = xy[1].toInt();
            n.PosForcee = true;
            n.Legende.truncate(arobase);
        }
        // The first arrow counts, so anything after it belongs to the URL. An arrow at index 0 is
        // accepted and leaves the caption empty.
        const qsizetype arrow = n.Legende.indexOf(QLatin1String(" => "));
        if (arrow >= 0) {
            n.URL = n.Legende.mid(arrow + 4);
            n.Legende.truncate(arrow);
        }
    }
    return noeuds;
}

// The tree as one line per node, depth-first: depth, caption, URL, and the position of a
// forced node.
QStringList shape(const NoeudList &noeuds, bool positions = true)
{
    QStringList out;
    // The stack of index and depth replaces recursion, so the maps of 2000 levels used further
    // down cannot overflow the call stack.
    QVector<std::pair<qint32, int>> stack { { 0, 0 } };
    while (!stack.isEmpty()) {
        const auto [i, profondeur] = stack.takeLast();
        const Noeud &n = noeuds[i];
        QString line = QStringLiteral("%1:%2").arg(profondeur).arg(n.Legende);
        if (!n.URL.isEmpty())
            line += QLatin1String(" => ") + n.URL;
        if (positions && n.PosForcee)
            line += QStringLiteral(" @ %1,%2").arg(n.X).arg(n.Y);
        out << line;
        // Children are pushed from last to first, so the first one is popped next and the lines
        // come out in reading order.
        for (int k = n.NbFils - 1; k >= 0; --k)
            stack.append({ n.Fils[k], profondeur + 1 });
    }
    return out;
}

// Every node but the root listed once, by a parent of lower index, counts matching lists.
bool soundTree(const NoeudList &noeuds)
{
    QVector<int> parents(noeuds.size(), 0);
    for (qsizetype i = 0; i < noeuds.size(); ++i) {
        if (noeuds[i].NbFils != noeuds[i].Fils.size())
            return false;
        for (qint32 f : noeuds[i].Fils) {
            // A child must have a higher index than its parent, which rules out cycles and a
            // parent for the root at once. The upper bound also protects the subscript of
            // `parents` just below.
            if (f <= i || f >= noeuds.size())
                return false;
            ++parents[f];
        }
    }
    for (qsizetype i = 1; i < noeuds.size(); ++i)
        if (parents[i] != 1)
            return false;
    // The emptiness test comes first, so an empty list gives false and parents[0] is not read.
    return !noeuds.isEmpty() && parents[0] == 0;
}

// severalChildren(2) gives "Racine" with F1 and F2 indented below it. The tests use 255, the
// largest number of children a node may have: the 256th is refused in refused_data.
QString severalChildren(int n)
{
    QString plan = QStringLiteral("Racine");
    for (int i = 1; i <= n; ++i)
        plan += QStringLiteral("\n  F%1").arg(i);
    return plan;
}

// This is the area to which forced positions are scaled in .mm files. Round numbers make the
// conversion easy to follow: 200 across is 250 thousandths of 800, and -150 down is -250
// thousandths of 600.
const float W = 800;
const float H = 600;

}

// The slots go through ExchangeFormats::read and write, and judge the nodes with soundTree, then
// shape. Three kinds of input are used: maps built from an outline and written by the program,
// files as other editors write them, and files that must be refused with a given message. The
// tables come in `_data` slots, one row per case.
class tst_formats : public QObject {
    Q_OBJECT

private slots:
    // Every plan in the list goes through the three formats, so one entry gives three rows. The
    // captions are chosen to collide with the syntax of at least one format, or with its handling
    // of blanks and encodings.
    void roundTrip_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("plan");
        const QList<std::pair<const char *, QString>> maps {
            { "root alone", QStringLiteral("Projet") },
            { "tree with URLs",
                QStringLiteral("Projet => http://exemple.fr/p?a=1&b=2\n  Budget\n    Salaires\n"
                               "    Achats => plan.htm\n  Planning => mailto:a@b.fr") },
            { "characters of markup",
                QStringLiteral("<R&D> \"x\" 'y'\n  a,b;c\n  *gras* _souligné_ `code` [lien]\n"
                               "  # dièse #\n  - tiret\n  + plus\n  1. un\n  2) deux\n  ***\n"
                               "  \\ barre \\\n  ===\n  <b>html</b> &amp; &#32;\n"
                               "  lien => http://x/a_(b)<c> d\n  ![image](x)\n"
                               "  <HTML> n'est pas du HTML\n    <html>") },
            { "accents, symbols and beyond",
                QStringLiteral(
                    "Écrire à l'œil\n  € ¤ \u00a0insécable\n  日本語 😀\n  \u0081\u009d") },
            // Written as it is, not taken for a byte-order mark.
            { "zero-width no-break spaces",
                QStringLiteral("\uFEFF\n  a\uFEFFb\n  \uFEFFc &#xfeff;") },
            { "blanks and empty captions",
                QStringLiteral("Racine\n  \n     espaces devant et derrière   \n  a\tb\n"
                               "  \t tab\n     \n       vide plus bas") },
            { "empty root with a URL", QStringLiteral(" => http://r\n  fils") },
            { "255 children", severalChildren(255) },
        };
        // addRow formats its name like printf, which keeps the names distinct, so a single format
        // of a single plan can be run from the command line.
        for (const auto &[name, plan] : maps) {
            QTest::addRow("mm, %s", name) << Format::FreeMind << plan;
            QTest::addRow("opml, %s", name) << Format::Opml << plan;
            QTest::addRow("md, %s", name) << Format::Markdown << plan;
        }
        // Positions of our own go through .mm files only.
        QTest::addRow("mm, forced positions")
            << Format::FreeMind
            << QStringLiteral("Racine\n  A @ 200,-150\n    B @ -400,300\n  C\n    D @ 0,0");
    }
    void roundTrip()
    {
        QFETCH(Format, format);
        QFETCH(QString, plan);
        // The plan becomes nodes, then a file, then nodes again. Both ends are compared as shapes,
        // and the nodes that were read are written once more to compare the bytes.
        NoeudList noeuds = completeMap(plan);
        // A caption made only of spaces reads as empty in the outline builder: set them here.
        for (Noeud &n : noeuds)
            if (n.Legende == QLatin1String("   "))
                n.Legende = QStringLiteral("   ");
        const modES::WriteResult written = ExchangeFormats::write(format, noeuds, W, H);
        QVERIFY(!written.error);
        // Through a real file, as the editor and --convert do.
        QTemporaryDir dir;
        const QString path
            = dir.filePath(QStringLiteral("carte.") + ExchangeFormats::extension(format));
        writeBytes(path, written.bytes);
        // "défaut" is the name for a root that the file does not give. It occurs in no plan, so a
        // root lost on the way would show up under that name.
        const ReadResult read
            = ExchangeFormats::read(format, fileBytes(path), W, H, QStringLiteral("défaut"));
        // QVERIFY2 builds its message even when the check passes, hence the test for an error
        // before it is read.
        QVERIFY2(read.ok(), qPrintable(read.error ? read.error->text : QString()));
        QVERIFY(read.warnings.isEmpty());
        QVERIFY(soundTree(read.nodes));
        // Forced positions are compared for .mm alone. The plan that has them is given to that
        // format only, and the flag keeps both sides alike.
        QCOMPARE(shape(read.nodes, format == Format::FreeMind),
            shape(noeuds, format == Format::FreeMind));
        // Written again, the file is the same.
        QCOMPARE(ExchangeFormats::write(format, read.nodes, W, H).bytes, written.bytes);
    }

    // The round trip cannot see a change made to both the writer and the reader. These rows fix
    // the exact output, down to line ends and attribute order, for one small map holding an
    // accent, a forced position and a URL.
    void writtenBytes_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        // Positions are written in thousandths of the area: 200 × 1000 / 800 = 250 and -150 × 1000
        // / 600 = -250. Accented letters go out as references, so the file stays plain ASCII
        // whatever encoding its reader assumes.
        QTest::newRow("mm") << Format::FreeMind
                            << QByteArray("<map version=\"1.0.1\">\n"
                                          "<node TEXT=\"Projet &#xe9;t&#xe9;\">\n"
                                          "<node TEXT=\"Budget\" RAMIFEX_X=\"250\" "
                                          "RAMIFEX_Y=\"-250\"/>\n"
                                          "<node TEXT=\"Planning\" LINK=\"plan.htm\"/>\n"
                                          "</node>\n</map>\n");
        // OPML has no place for the position, so Budget keeps just its text. The root's caption is
        // written twice, as the title in the head and as the outline that holds the others.
        QTest::newRow("opml") << Format::Opml
                              << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<opml version=\"2.0\">\n<head>\n"
                                            "<title>Projet \xc3\xa9t\xc3\xa9</title>\n</head>\n"
                                            "<body>\n<outline text=\"Projet \xc3\xa9t\xc3\xa9\">\n"
                                            "<outline text=\"Budget\"/>\n"
                                            "<outline text=\"Planning\" type=\"link\" "
                                            "url=\"plan.htm\"/>\n</outline>\n</body>\n</opml>\n");
        // The root becomes a heading, its children list items, and a node with a URL a link around
        // its caption. The position is left out here too.
        QTest::newRow("md") << Format::Markdown
                            << QByteArray("# Projet \xc3\xa9t\xc3\xa9\n\n- Budget\n"
                                          "- [Planning](plan.htm)\n");
    }
    void writtenBytes()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        NoeudList noeuds = completeMap(
            QStringLiteral("Projet été\n  Budget @ 200,-150\n  Planning => plan.htm"));
        QCOMPARE(ExchangeFormats::write(format, noeuds, W, H).bytes, bytes);
    }

    // The columns are the file, its number of nodes, the first lines of its shape, and words
    // expected in the message on what a map file cannot hold.
    void realFreeplaneMaps_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("noeuds");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("ignore");
        QTest::newRow("Word export template (FreeMind 0.9 format)")
            << QStringLiteral("freeplane-wordml.mm") << 24
            << QStringList { QStringLiteral("0:Example of map exportable to Word"),
                   QStringLiteral("1:Chapter 1"), QStringLiteral("2:Chapter 1.1"),
                   QStringLiteral("3:Chapter 1.1.1"), QStringLiteral("4:Chapter 1.1.1.1"),
                   QStringLiteral("5:Text wich is"), QStringLiteral("5:deeper than the"),
                   QStringLiteral("5:header-maxlevel attribute"),
                   QStringLiteral("5:is exported with \"Normal\" style.") }
            << QStringLiteral("5 notes, 10 attributs et 3 autres éléments (styles, polices, bords, "
                              "nuages...)");
        QTest::newRow("Freeplane 1.5 applications map, HTML captions")
            << QStringLiteral("freeplane-applications.mm") << 41
            << QStringList { QStringLiteral("0:Getting Things Done With Freeplane") }
            << QStringLiteral("icônes");
    }
    void realFreeplaneMaps()
    {
        QFETCH(QString, file);
        QFETCH(int, noeuds);
        QFETCH(QStringList, start);
        QFETCH(QString, ignore);
        // TEST_DATA_DIR is a macro holding a string literal, joined to the slash by the compiler.
        // The empty root name would show if the file's own root were missed.
        const ReadResult read = ExchangeFormats::read(
            Format::FreeMind, fileBytes(QStringLiteral(TEST_DATA_DIR "/") + file), W, H, QString());
        QVERIFY(read.ok());
        QVERIFY(soundTree(read.nodes));
        QCOMPARE(read.nodes.size(), noeuds);
        // Just as many lines as the row gives are compared, so a row can check one caption of a
        // large map and leave the rest to the node count.
        QCOMPARE(shape(read.nodes).mid(0, start.size()), start);
        // HTML captions have to arrive as plain text on a single line, and no node may be pinned,
        // since these files hold none of our own position attributes.
        for (const Noeud &n : read.nodes) {
            QVERIFY(!n.Legende.contains(u'<'));
            QVERIFY(!n.Legende.contains(u'\n'));
            QVERIFY(!n.PosForcee);
        }
        // Nothing is left out any more; what a map file cannot hold is said once, on saving.
        QVERIFY(read.warnings.isEmpty());
        // The reader keeps what the nodes cannot show, and this call sums it up for a save as a
        // map file. It may return nothing, so it is checked before its text is read.
        const auto lost = FreeMindFile::lostInMapFile(read.nodes);
        QVERIFY(lost);
        QVERIFY2(lost->text.contains(ignore), qPrintable(lost->text));
        QCOMPARE(lost->icon, MsgIcon::Information);
    }

    // Freeplane's own documentation maps, where the package is installed (or in
    // $FREEPLANE_DOC_DIR): each node element of the file becomes a node of a sound tree.
    void installedFreeplaneMaps()
    {
        // An unset variable and an empty one both lead to the usual folder of the package.
        const QString folder = qEnvironmentVariable("FREEPLANE_DOC_DIR");
        const QDir doc(folder.isEmpty() ? QStringLiteral("/usr/share/freeplane/doc") : folder);
        const QStringList maps = doc.entryList({ QStringLiteral("*.mm") }, QDir::Files);
        // The test is skipped rather than failed, because the package is optional on a machine
        // that builds the program.
        if (maps.isEmpty())
            QSKIP("Freeplane's documentation maps are not installed here");
        // The character after the name must be a space, `>` or `/`, so an element whose name
        // merely begins with "node" is not counted.
        static const QRegularExpression element(QStringLiteral("<node[ >/]"));
        for (const QString &name : maps) {
            const QByteArray bytes = fileBytes(doc.filePath(name));
            const ReadResult read = ExchangeFormats::read(Format::FreeMind, bytes, W, H, {});
            QVERIFY2(read.ok(), qPrintable(name));
            // The expected count comes from the raw text and not from a number kept here, so the
            // test holds for whatever version of the maps is installed.
            QCOMPARE(read.nodes.size(), QString::fromUtf8(bytes).count(element));
            QVERIFY(soundTree(read.nodes));
        }
    }

    // Each row gives a foreign file, the whole tree expected from it, and words of the single
    // warning. An empty warning column means that none may be given.
    void foreignFiles_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("warning");
        // Two top nodes need a root of their own, which takes the name given by the caller. In the
        // rich text the style sheet is dropped, inline tags vanish without a gap ("li" and "gn"
        // and "es" make "lignes"), and two paragraphs are joined by a space. E9 is é by the
        // declared encoding, and the line end in "là bas" becomes a space.
        QTest::newRow("mm: rich-text nodes, LOCALIZED_TEXT, a second top node under a new root")
            << Format::FreeMind
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<map version=\"freeplane 1.7.0\"><node LOCALIZED_TEXT=\"new_mindmap\">"
                          "<node><richcontent TYPE=\"NODE\"><html><head><style>p {}</style>"
                          "</head><body><p>Deux</p><p>li<b>gn</b>es &amp; \xe9</p></body></html>"
                          "</richcontent><node TEXT=\"l&#xe0;&#xa;bas\" LINK=\"#ID_1\"/></node>"
                          "<cloud/></node><node TEXT=\"orphelin\"/></map>")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:new_mindmap"),
                   QStringLiteral("2:Deux lignes & é"), QStringLiteral("3:là bas => #ID_1"),
                   QStringLiteral("1:orphelin") }
            << QString();
        // Positions are read back as thousandths: 1e3 × 800 / 1000 = 800, and -500.5 × 600 / 1000
        // = -300.3, kept as -300. Node b has an X without a Y, which is not a position, so it
        // stays unforced.
        QTest::newRow("mm: positions of our own on the root are not kept")
            << Format::FreeMind
            << QByteArray("<map><node TEXT=\"R\" RAMIFEX_X=\"10\" RAMIFEX_Y=\"10\">"
                          "<node TEXT=\"a\" RAMIFEX_X=\"1e3\" RAMIFEX_Y=\"-500.5\"/>"
                          "<node TEXT=\"b\" RAMIFEX_X=\"5\"/></node></map>")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a @ 800,-300"),
                   QStringLiteral("1:b") }
            << QString();
        // Runs of blanks in the title shrink to one space. An outline without `text` is named by
        // its `title`. As for addresses, `url` wins over `htmlUrl`, and `htmlUrl` or `xmlUrl`
        // serves when it stands alone.
        QTest::newRow("opml: several outlines under the head's title")
            << Format::Opml
            << QByteArray("<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Mes "
                          "  flux</title><dateCreated>x</dateCreated></head><body>"
                          "<outline title=\"Actualités\" xmlUrl=\"http://a/rss\"/>"
                          "<outline text=\"Blogs\"><outline text=\"Un\" htmlUrl=\"http://u\"/>"
                          "<outline text=\"Deux\" url=\"http://d\" htmlUrl=\"http://h\"/>"
                          "</outline></body></opml>")
            << QStringList { QStringLiteral("0:Mes flux"),
                   QStringLiteral("1:Actualités => http://a/rss"), QStringLiteral("1:Blogs"),
                   QStringLiteral("2:Un => http://u"), QStringLiteral("2:Deux => http://d") }
            << QString();
        // A body without outlines is no error: the result is a root alone, named by the caller.
        QTest::newRow("opml: no title, no outline")
            << Format::Opml << QByteArray("<opml><body/></opml>")
            << QStringList { QStringLiteral("0:défaut") } << QString();
        // The number counted in the warning is the paragraph "Un paragraphe.", which has no place
        // in a tree of headings and items. The line "suite" joins the item above it, the tab nests
        // its item one level, and the closing # of a heading is dropped. An address between angle
        // brackets serves as caption and as URL.
        QTest::newRow("md: headings, lists, continuation, links, a paragraph left out")
            << Format::Markdown
            << QByteArray("# Courses\n\nUn paragraphe.\n\n## Fruits\n* pommes\n"
                          "* [poires](http://p \"titre\") *mûres*\n   1. conf\\*rence\n"
                          "## Légumes #\n- carottes\n  suite\n\t- en tab\n- voir <https://l.fr>\n")
            << QStringList { QStringLiteral("0:Courses"), QStringLiteral("1:Fruits"),
                   QStringLiteral("2:pommes"), QStringLiteral("2:poires mûres => http://p"),
                   QStringLiteral("3:conf*rence"), QStringLiteral("1:Légumes"),
                   QStringLiteral("2:carottes suite"), QStringLiteral("3:en tab"),
                   QStringLiteral("2:voir https://l.fr => https://l.fr") }
            << QStringLiteral("une autre ligne");
        // The text is 12 UTF-16 units, hence 24 bytes. They are copied as the host stores them, so
        // the FF FE mark in front describes them on a little-endian machine.
        QTest::newRow("md: UTF-16 behind its mark, as Notepad writes it")
            << Format::Markdown
            << (QByteArray("\xff\xfe")
                   + QByteArray(reinterpret_cast<const char *>(u"# Été\r\n- à\r\n"), 24))
            << QStringList { QStringLiteral("0:Été"), QStringLiteral("1:à") } << QString();
        // Items before any heading go under the default root. The four lines left out are the two
        // fences and the two lines between them, which would otherwise read as a heading and an
        // item. The closing rule of stars is not counted.
        QTest::newRow("md: list first, underlined headings, code fences left out")
            << Format::Markdown
            << QByteArray("- a\n  - b\n\nTitre\n=====\n\nSous-titre\n---\n+ c\n```sh\n# pas un "
                          "titre\n- pas une liste\n```\n### Plus bas\n1) d\n***\n")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:a"),
                   QStringLiteral("2:b"), QStringLiteral("1:Titre"), QStringLiteral("2:Sous-titre"),
                   QStringLiteral("3:c"), QStringLiteral("3:Plus bas"), QStringLiteral("4:d") }
            << QStringLiteral("4 autres lignes");
        // B1 skips a heading level but is still put one step below B, and B2 becomes its sibling.
        // Depth in the tree follows nesting, not the number of # signs.
        QTest::newRow("md: several top headings under a root named after the file")
            << Format::Markdown << QByteArray("# A\n- a\n# B\n### B1\n## B2\n")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:A"),
                   QStringLiteral("2:a"), QStringLiteral("1:B"), QStringLiteral("2:B1"),
                   QStringLiteral("2:B2") }
            << QString();
        // The three lines of the fence are skipped without closing the list, so "c" is still a
        // sibling of "b".
        QTest::newRow("md: a code fence under a nested item is left out")
            << Format::Markdown
            << QByteArray("# R\n- a\n  - b\n    ```\n    pas une suite\n    ```\n  - c\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("2:b"),
                   QStringLiteral("2:c") }
            << QStringLiteral("3 autres lignes");
        // Four spaces at the margin make code, once the paragraph has ended. Under "- a" the text
        // starts at column 2, so the eight spaces are six more than needed, and that is code as
        // well. With the paragraph, this makes four lines left out.
        QTest::newRow("md: indented code left out, at the margin and under an item")
            << Format::Markdown
            << QByteArray("# R\n\nTexte.\n\n    - code\n    # pas un titre\n\n- a\n\n"
                          "        - code sous a\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("4 autres lignes");
        // Indented code cannot interrupt a paragraph, so the indented line continues "Texte" and
        // does not become an item, despite its dash.
        QTest::newRow("md: an indented line under a paragraph goes on with it")
            << Format::Markdown << QByteArray("# R\nTexte\n    - suite\n- a\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a") }
            << QStringLiteral("2 autres lignes");
        // "suite" has no quotation mark, but it continues the paragraph inside the quotation. It
        // must not be added to item "a".
        QTest::newRow("md: a quotation and its text are no part of the item above")
            << Format::Markdown << QByteArray("# R\n- a\n> cité\nsuite\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("2 autres lignes");
        // The dashes stand at the margin, outside the item, so they are a rule and not the
        // underline of a heading "a". The rule closes the list, and the indented line after it is
        // code. If the list stayed open, "code" would become a child of "a".
        QTest::newRow("md: a rule ends the items it stands outside")
            << Format::Markdown << QByteArray("# R\n  - a\n---\n    - code\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a") }
            << QStringLiteral("une autre ligne");
        // The fence is never closed. Without the rule that it ends with its item, everything down
        // to the end of the file would be taken for code, "b" included.
        QTest::newRow("md: code in an item ends with the item")
            << Format::Markdown << QByteArray("# R\n- a\n  ```\n  code\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("2 autres lignes");
        // The underline turns the whole paragraph into one heading, with its two lines joined by a
        // space. Dashes mean level 2, so it stands under R, and "b" goes below it.
        QTest::newRow("md: a paragraph of two lines underlined")
            << Format::Markdown << QByteArray("# R\n- a\n\nDeux\nlignes\n---\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"),
                   QStringLiteral("1:Deux lignes"), QStringLiteral("2:b") }
            << QString();
        // "2) deux" directly under a paragraph stays part of it, because an ordered list may
        // interrupt a paragraph only when it starts at 1. "1. un" therefore opens a list.
        QTest::newRow("md: under a paragraph, only a list from 1 begins")
            << Format::Markdown << QByteArray("# R\nEn 2024\n2) deux\n1. un\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:un") }
            << QStringLiteral("2 autres lignes");
        // Code spans and emphasis may run over a line end, and a backslash at the end of a line
        // becomes a space like any other break. Under "b", neither a list starting at 2 nor an
        // empty item may interrupt the text, so both lines are read as words.
        QTest::newRow("md: an item's lines read as one text")
            << Format::Markdown
            << QByteArray("# R\n- a `code\n  span` *em\n  phase* fin\\\n  ligne\n- b\n  2. suite\n"
                          "  *\n")
            << QStringList { QStringLiteral("0:R"),
                   QStringLiteral("1:a code span em phase fin ligne"),
                   QStringLiteral("1:b 2. suite *") }
            << QString();
        // The second line of dashes would otherwise underline "title: x" and make it a heading.
        // The block is skipped without a warning.
        QTest::newRow("md: front matter is not the root")
            << Format::Markdown << QByteArray("---\nweight: 2\ntitle: x\n---\n# Titre\n- a\n")
            << QStringList { QStringLiteral("0:Titre"), QStringLiteral("1:a") } << QString();
        // Stars inside a code span are kept, as are an underscore and a star inside a word. An
        // image gives its description, and tags disappear around their content.
        QTest::newRow("md: inline markup shows as a renderer shows it")
            << Format::Markdown
            << QByteArray("# **Gras** et `co*de*`\n- <b>html</b> _em_ snake_case 2*3\n"
                          "- ![image](i.png) [lien *x*](http://l) <span class=\"a\">s</span>\n")
            << QStringList { QStringLiteral("0:Gras et co*de*"),
                   QStringLiteral("1:html em snake_case 2*3"),
                   QStringLiteral("1:image lien x s => http://l") }
            << QString();
        // A reference to a line end becomes a space, so a caption stays on one line. In the
        // address the backslash makes the & literal, so "&#32;" remains as text. Decoding a second
        // time would turn it into a space. The first of the two links gives the URL.
        QTest::newRow("md: references for line ends, escapes in addresses decoded once")
            << Format::Markdown
            << QByteArray("# R&#xa;S\n- deux&#10;lignes\n- [lien](<a\\&#32;b>) [x](c\\&#32;)\n")
            << QStringList { QStringLiteral("0:R S"), QStringLiteral("1:deux lignes"),
                   QStringLiteral("1:lien x => a&#32;b") }
            << QString();
    }
    void foreignFiles()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, tree);
        QFETCH(QString, warning);
        const ReadResult read
            = ExchangeFormats::read(format, bytes, W, H, QStringLiteral("défaut"));
        QVERIFY2(read.ok(), qPrintable(read.error ? read.error->text : QString()));
        QVERIFY(soundTree(read.nodes));
        QCOMPARE(shape(read.nodes), tree);
        if (warning.isEmpty()) {
            QVERIFY(read.warnings.isEmpty());
        } else {
            // The lines left out are summed up in one warning, however many there are, so the
            // first entry holds all of it.
            QCOMPARE(read.warnings.size(), 1);
            QVERIFY2(read.warnings[0].text.contains(warning), qPrintable(read.warnings[0].text));
        }
    }

    // A list item's text as a CommonMark renderer shows it, and the address of its first link
    // (not one inside an image): emphasis paired by the flanking rules and the rule of three,
    // code spans, autolinks and inline HTML before links and emphasis, a link's emphasis paired
    // inside it.
    void markdownInline_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("url");
        // The helper takes UTF-8 literals and fills the three columns. Without a fourth argument
        // the row expects an item with no URL.
        auto line
            = [](const char *name, const char *text, const char *legende, const char *url = "") {
                  QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(legende)
                                      << QString::fromUtf8(url);
              };
        line("strong inside emphasis", "*foo**bar**baz*", "foobarbaz");
        // The inner run can both open and close, and 1 + 2 is a multiple of three while the runs
        // are not both multiples of it. The two may not pair, so the inner stars stay as text and
        // the outer ones match each other.
        line("rule of three: no pair across an inner run", "*foo**bar*", "foo**bar");
        line("rule of three: both multiples of three", "foo***bar***baz", "foobarbaz");
        // Runs of 6 and 9 may pair, both being multiples of three. Six stars are used on each
        // side, and the three left over from the closing run stay after "bar".
        line("rule of three: long runs", "foo******bar*********baz", "foobar***baz");
        line("emphasis then strong closed together", "*foo**bar***", "foobar");
        // One star pairs with one, and the spare star stays on the outer side: before the text
        // when the opener is longer, as here, and after it when the closer is longer, as in the
        // next row.
        line("an opener longer than its closer", "**foo*", "*foo");
        line("a closer longer than its opener", "*foo**", "foo*");
        line("three opening, two closing", "***foo**", "*foo");
        line("punctuation inside", "*(*foo*)*", "(foo)");
        line("underscores inside words", "_foo_bar_baz_", "foo_bar_baz");
        line("underscore after a dash and before punctuation", "foo-_(bar)_", "foo-(bar)");
        line("no closer after a blank", "*foo bar *", "*foo bar *");
        // The star after "$" has punctuation before it and a letter behind it, so it can open
        // emphasis but not close it. Nothing pairs, and all the stars are shown.
        line("currency signs are punctuation", "*$*alpha. *£*bravo.", "*$*alpha. *£*bravo.");
        line("quotes inside strong", "**foo \"*bar*\" foo**", "foo \"bar\" foo");
        line("escaped runs stay", "\\*a\\* \\_b_", "*a* _b_");
        line("a code span before emphasis", "*a `*`*", "a *");
        // Emphasis is matched inside the link's text on its own, so a star inside and a star
        // outside cannot pair. Both remain in the caption, here and in the next row.
        line("emphasis does not reach into a link", "*[foo*](/u)", "*foo*", "/u");
        line("nor out of one", "[foo *bar](/u)*", "foo *bar*", "/u");
        line("a link inside emphasis", "*[foo](/u)*", "foo", "/u");
        line("a code span in a link's text", "[a `code` b](/u)", "a code b", "/u");
        // The code span starts before the closing bracket and swallows it together with the
        // address. No link is left, and the caption shows the brackets.
        line("a code span before a link's end", "[foo`](/uri)`", "[foo](/uri)");
        line("brackets in a link's text", "[link [foo [bar]]](/uri)", "link [foo [bar]]", "/uri");
        // The inner link is complete first, and a link may not contain another, so the outer
        // brackets become text. The URL is that of the inner link.
        line("no link inside a link", "[foo [bar](/uri)](/uri2)", "[foo bar](/uri2)", "/uri");
        // Links inside an image's description give words and no address, so the URL comes from the
        // real link that follows.
        line("an image shows its text, its links lead nowhere",
            "![[[foo](uri1)](uri2)](uri3) [x](/l)", "[foo](uri2) x", "/l");
        // The address between angle brackets is recognised before the square brackets are matched.
        // It takes in "](uri)" as part of the address, so no link is formed around it.
        line("an autolink before a link", "[foo<http://e.org/?q=](uri)>",
            "[foohttp://e.org/?q=](uri)", "http://e.org/?q=](uri)");
        line("an e-mail address", "écrire à <a.b@c-d.fr>", "écrire à a.b@c-d.fr",
            "mailto:a.b@c-d.fr");
        // Each of the three breaks one rule: a domain cannot start with a hyphen, a scheme cannot
        // start with a digit, and an address cannot hold a space. They are shown as typed.
        line("not an address", "<a@-b> <1a:b> <ab:c d>", "<a@-b> <1a:b> <ab:c d>");
        // The star inside the attribute belongs to the tag and disappears with it. The first star
        // is left without a partner and becomes the whole caption.
        line("a tag's attribute before emphasis", "*<img src=\"foo\" title=\"*\"/>", "*");
        line("HTML comment, closing tag, CDATA", "a<!-- b -->c</b >d<![CDATA[x]]>e", "acde");
        line("not tags", "a <b c=d=e> <3 </b x>", "a <b c=d=e> <3 </b x>");
        line("an unclosed code span stays", "``a` b", "``a` b");
    }
    void markdownInline()
    {
        QFETCH(QString, text);
        QFETCH(QString, legende);
        QFETCH(QString, url);
        // The text is wrapped in a heading and one list item, so the item is always node 1. The
        // size check that follows makes sure that nothing in the text opened a second item.
        const ReadResult read = ExchangeFormats::read(Format::Markdown,
            QByteArray("# R\n- ") + text.toUtf8() + '\n', W, H, QStringLiteral("défaut"));
        QVERIFY(read.ok());
        QCOMPARE(read.nodes.size(), 2);
        QCOMPARE(read.nodes[1].Legende, legende);
        QCOMPARE(read.nodes[1].URL, url);
    }

    void refused_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The elements are never closed. The depth limit has to stop the reader on the way down,
        // because reading on to the end would give the message for incorrect XML instead.
        QByteArray deepMm = "<map>";
        QByteArray deepOpml = "<opml><body>";
        QByteArray deepMd = "# R\n";
        for (int i = 0; i < TreeBuilder::MaxDepth + 10; ++i) {
            deepMm += "<node TEXT=\"n\">";
            deepOpml += "<outline text=\"n\">";
            // Each item is indented two columns more than the one before, which is where the text
            // of a "- " item starts, so every line goes one level deeper.
            deepMd += QByteArray(2 * i, ' ') + "- n\n";
        }
        QByteArray fils256Mm = "<map><node TEXT=\"Père\">";
        QByteArray fils256Opml = "<opml><body><outline text=\"Père\">";
        QByteArray fils256Md = "# Père\n";
        for (int i = 0; i < 256; ++i) {
            fils256Mm += "<node TEXT=\"f\"/>\n";
            fils256Opml += "<outline text=\"f\"/>\n";
            fils256Md += "- f\n";
        }
        fils256Mm += "</node></map>";
        fils256Opml += "</outline></body></opml>";
        // Entity b stands for ten times a, which is ten characters, so one reference would expand
        // to 100. The files are refused with a message naming the DTD instead of being expanded.
        const QByteArray laughs = "<!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                  "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";

        QTest::newRow("mm: not XML") << Format::FreeMind << QByteArray("RFX v1.1\r\n 0 \r\nR,\r\n")
                                     << QStringLiteral("XML est incorrect à la ligne 1");
        QTest::newRow("mm: empty")
            << Format::FreeMind << QByteArray() << QStringLiteral("XML est incorrect");
        QTest::newRow("mm: cut short")
            << Format::FreeMind << QByteArray("<map>\n<node TEXT=\"a\">\n<node TEXT=\"b\"")
            << QStringLiteral("XML est incorrect à la ligne 3");
        QTest::newRow("mm: another document")
            << Format::FreeMind << QByteArray("<opml><body/></opml>")
            << QStringLiteral("élément « map »");
        QTest::newRow("mm: no node") << Format::FreeMind << QByteArray("<map version=\"1\"/>")
                                     << QStringLiteral("aucun noeud");
        QTest::newRow("mm: entities of a DTD")
            << Format::FreeMind << laughs + "<map><node TEXT=\"&b;\"/></map>"
            << QStringLiteral("(DTD)");
        // An entity that no DTD declares is an ordinary XML error, so the message differs from the
        // one in the row above.
        QTest::newRow("mm: an undeclared entity")
            << Format::FreeMind << QByteArray("<map><node TEXT=\"&x;\"/></map>")
            << QStringLiteral("XML est incorrect");
        QTest::newRow("mm: 256th child") << Format::FreeMind << fils256Mm
                                         << QStringLiteral("la ligne 256 donnerait un 256e fils "
                                                           "au noeud « Père »");
        QTest::newRow("mm: too deep")
            << Format::FreeMind << deepMm << QStringLiteral("plus de 2000 niveaux");
        QTest::newRow("opml: not XML") << Format::Opml << QByteArray("# Titre\n- a\n")
                                       << QStringLiteral("n'est pas un plan OPML lisible");
        QTest::newRow("opml: another document")
            << Format::Opml << QByteArray("<map><node TEXT=\"a\"/></map>")
            << QStringLiteral("élément « opml »");
        QTest::newRow("opml: entities of a DTD")
            << Format::Opml << laughs + "<opml><body><outline text=\"&b;\"/></body></opml>"
            << QStringLiteral("(DTD)");
        QTest::newRow("opml: 256th child")
            << Format::Opml << fils256Opml << QStringLiteral("256e fils au noeud « Père »");
        QTest::newRow("opml: too deep")
            << Format::Opml << deepOpml << QStringLiteral("plus de 2000 niveaux");
        QTest::newRow("md: empty")
            << Format::Markdown << QByteArray("\n\n") << QStringLiteral("rien à importer");
        // The length is given because a QByteArray built from a plain literal would stop at the
        // NUL and the file would lose its last line.
        QTest::newRow("md: a NUL character") << Format::Markdown << QByteArray("# R\n- a\0b\n", 10)
                                             << QStringLiteral("caractères nuls");
        QTest::newRow("md: text only")
            << Format::Markdown << QByteArray("Un paragraphe\nsur deux lignes.\n")
            << QStringLiteral("ni titre ni liste que Ramifex");
        QTest::newRow("md: 256th child") << Format::Markdown << fils256Md
                                         << QStringLiteral("la ligne 257 donnerait un 256e fils "
                                                           "au noeud « Père »");
        QTest::newRow("md: too deep")
            << Format::Markdown << deepMd << QStringLiteral("plus de 2000 niveaux");
        // 16 × 255 × 255 items, every node within its 255 children: more nodes than allowed.
        QByteArray crowd = "# R\n";
        // Each "a" brings 1 + 255 + 255 × 255 = 65281 nodes, and 16 of them make 1044496, past the
        // limit of 1000000. With 15 there would be 979215, within it, so 16 is the smallest count
        // that gets there.
        for (int i = 0; i < 16; ++i) {
            crowd += "- a\n";
            for (int j = 0; j < 255; ++j) {
                crowd += "  - b\n";
                crowd += QByteArray("    - c\n").repeated(255);
            }
        }
        QTest::newRow("md: too many nodes")
            << Format::Markdown << crowd << QStringLiteral("plus de 1000000 noeuds");
    }
    void refused()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const ReadResult read = ExchangeFormats::read(format, bytes, W, H, QString());
        QVERIFY(!read.ok());
        QVERIFY2(read.error->text.contains(message), qPrintable(read.error->text));
        // Whatever the cause, a refusal has the same title, the same icon and the same last
        // sentence, and no partial nodes or warnings come with it.
        QVERIFY(read.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
        QCOMPARE(read.error->title, QStringLiteral("Erreur à l'importation..."));
        QCOMPARE(read.error->icon, MsgIcon::Error);
        QVERIFY(read.nodes.isEmpty());
        QVERIFY(read.warnings.isEmpty());
    }

    // The encodings an XML file may declare, read the same by both XML readers: a file is taken
    // as its declaration says, read back the same once written, or refused with where it fails.
    void declaredEncodings_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("bytes");
        // "0:caption" for the node read, else what the refusal says after the file's kind.
        QTest::addColumn<QString>("result");
        auto utf16 = [](const QString &text) {
            // The units are copied as the host stores them, two bytes each, behind a little-endian
            // mark. size() counts units, so an emoji adds four bytes.
            return QByteArray("\xff\xfe")
                + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        };
        // Builds with ICU decode every encoding ICU has; without it, UTF-7 is one Ramifex does
        // not read, and says so.
        const bool utf7 = QStringDecoder("UTF-7").isValid();
        // This is the start of the message when the decoder is absent, and it serves both rows
        // whose result depends on the build.
        const QString unknownUtf7
            = QStringLiteral(" lisible : il est écrit dans l'encodage « utf-7 »");
        // This is the first half of a surrogate pair, without its second half.
        const QChar only(0xD83D);
        for (const Format format : { Format::FreeMind, Format::Opml }) {
            const bool mm = format == Format::FreeMind;
            const char *f = mm ? "mm" : "opml";
            // The node's caption stands on line 2, after `column` characters.
            const QByteArray before = mm ? "<map><node TEXT=\"" : "<opml><body><outline text=\"";
            const QByteArray after = mm ? "\"/></map>" : "\"/></body></opml>";
            // The opening tags are ASCII, so their bytes and characters have the same count, 17
            // for .mm. The first character of the caption is at column + 1, and in "a?b" the bad
            // one is at column + 2.
            const int column = int(before.size());
            auto file = [&](const char *encoding, const QByteArray &legende) {
                QByteArray out = "<?xml version=\"1.0\"";
                if (encoding)
                    out += QByteArray(" encoding=\"") + encoding + '"';
                return out + "?>\n" + before + legende + after;
            };
            auto incorrect = [](int line, int column) {
                return QStringLiteral(" lisible : le XML est incorrect à la ligne %1, colonne %2.")
                    .arg(line)
                    .arg(column);
            };
            QTest::addRow("%s: UTF-8", f)
                << format << file("UTF-8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac")
                << QStringLiteral("0:été €");
            QTest::addRow("%s: US-ASCII with references", f)
                << format << file("us-ascii", "&#xe9;t&#233;") << QStringLiteral("0:été");
            QTest::addRow("%s: ISO-8859-1", f)
                << format << file("ISO-8859-1", "\xe9t\xe9") << QStringLiteral("0:été");
            QTest::addRow("%s: windows-1252", f)
                << format << file("windows-1252", "\x80 \x9c\xe9") << QStringLiteral("0:€ œé");
            // A4 is the euro sign in ISO-8859-15 and ¤ in ISO-8859-1, so this byte shows that the
            // declared decoder was used and not its close relative.
            QTest::addRow("%s: ISO-8859-15, through the system's decoders", f)
                << format << file("ISO-8859-15", "\xa4") << QStringLiteral("0:€");
            QTest::addRow("%s: UTF-16 behind its mark", f)
                << format
                << utf16(QString::fromUtf8(file("UTF-16", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80")))
                << QStringLiteral("0:été 😀");
            // In UTF-7, "+AOk-" is the base64 form of the unit 00E9, the letter é.
            QTest::addRow("%s: UTF-7", f) << format << file("UTF-7", "+AOk-t+AOk-")
                                          << (utf7 ? QStringLiteral("0:été") : unknownUtf7);
            // Half of a surrogate pair, which a decoder gives and XML does not hold: a map
            // read with it would not read back as it was.
            QTest::addRow("%s: UTF-7 giving half a surrogate pair", f)
                << format << file("UTF-7", "a+2D0-b\x01")
                << (utf7 ? incorrect(2, column + 2) : unknownUtf7);
            // A lone surrogate cannot be put into the byte string that `file` builds, so a # holds
            // its place and is replaced once the text is in UTF-16. No other # occurs in the file.
            QTest::addRow("%s: UTF-16 holding half a surrogate pair", f)
                << format << utf16(QString::fromLatin1(file("UTF-16", "a#b")).replace(u'#', only))
                << incorrect(2, column + 2);
            // "+AAE-" decodes to U+0001, which XML does not allow. The fault shows only in the
            // decoded text, since the raw bytes are all printable.
            QTest::addRow("%s: UTF-7 with control bytes", f)
                << format << file("UTF-7", "a+AAE-b") << incorrect(2, column + 2);
            QTest::addRow("%s: an encoding Ramifex does not read", f)
                << format << file("x-inconnu", "a")
                << QStringLiteral(" lisible : il est écrit dans l'encodage « x-inconnu », que "
                                  "Ramifex ne lit pas.");
            // E9 opens a three-byte sequence in UTF-8, and the t behind it does not continue one.
            // The message counts from 1, so the first byte of the caption is column + 1.
            QTest::addRow("%s: no declaration, a Latin-1 byte", f)
                << format << file(nullptr, "\xe9t\xe9")
                << QStringLiteral(" lisible : à la ligne 2, l'octet %1 (0xE9) n'est pas du texte "
                                  "UTF-8 : le fichier est mal encodé")
                       .arg(column + 1);
        }
    }
    void declaredEncodings()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, result);
        const ReadResult read
            = ExchangeFormats::read(format, bytes, W, H, QStringLiteral("défaut"));
        // A result that does not begin with "0:" is the rest of a refusal. The expected text is
        // completed with the name of the format, compared from its start, and the slot ends there
        // because no nodes exist to check.
        if (!result.startsWith(QLatin1String("0:"))) {
            QVERIFY(!read.ok());
            const QString expected = QStringLiteral("Erreur : le fichier n'est pas ")
                + (format == Format::FreeMind ? QStringLiteral("une carte FreeMind / Freeplane")
                                              : QStringLiteral("un plan OPML"))
                + result;
            QVERIFY2(read.error->text.startsWith(expected), qPrintable(read.error->text));
            QVERIFY(read.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
            return;
        }
        QVERIFY2(read.ok(), qPrintable(read.error ? read.error->text : QString()));
        QCOMPARE(shape(read.nodes), QStringList { result });
        // Written out (in UTF-8 or ASCII) and read back, the map is the same.
        const modES::WriteResult written = ExchangeFormats::write(format, read.nodes, W, H);
        // The declared encoding is not needed for the second reading, as the writer uses its own.
        // Only the nodes have to agree.
        const ReadResult reread = ExchangeFormats::read(format, written.bytes, W, H, QString());
        QVERIFY(reread.ok());
        QCOMPARE(shape(reread.nodes), shape(read.nodes));
    }

    // Deep maps go out and come back without a recursion anywhere: the deepest the readers take.
    // A caption with commas imported from another editor keeps them in memory; the map file
    // writes them as "‚" and reads them back as commas, and writes a URL's as %2C.
    void commasThroughMapFiles()
    {
        const ReadResult read = ExchangeFormats::read(Format::FreeMind,
            "<map><node TEXT=\"Budget, TVA comprise\"><node TEXT=\"a\" LINK=\"http://x/?a=1,2\"/>"
            "<node TEXT=\"b\"/></node></map>",
            W, H, QString());
        QVERIFY(read.ok());
        QVERIFY(read.warnings.isEmpty());
        QCOMPARE(read.nodes[0].Legende, QStringLiteral("Budget, TVA comprise"));
        QCOMPARE(read.nodes[1].URL, QStringLiteral("http://x/?a=1,2"));
        // A comma separates caption and URL in a map file, so neither may hold one. 0x82 is the
        // low quotation mark "‚" in Windows-1252, which looks like a comma and lets the reader
        // restore it.
        const QByteArray file = modES::Enregistrer(read.nodes, W, H).bytes;
        QVERIFY2(file.contains("\r\nBudget\x82 TVA comprise,\r\n    a,http://x/?a=1%2C2\r\n"),
            file.constData());
        const ReadResult reread = modES::Ouvrir(file, W, H);
        QVERIFY(reread.ok());
        QCOMPARE(reread.nodes[0].Legende, QStringLiteral("Budget, TVA comprise"));
        // The address is not turned back: %2C means the same to whoever opens it. The next save
        // therefore finds no comma to replace and gives the same bytes.
        QCOMPARE(reread.nodes[1].URL, QStringLiteral("http://x/?a=1%2C2"));
        QCOMPARE(modES::Enregistrer(reread.nodes, W, H).bytes, file);
        const QByteArray mm = ExchangeFormats::write(Format::FreeMind, reread.nodes, W, H).bytes;
        QVERIFY2(mm.contains("TEXT=\"Budget, TVA comprise\""), mm.constData());
    }

    // Our own position attributes are never kept, wherever they stand: a root that held one
    // before its caption reads as a plain node, and reads back the same once written.
    void positionsOutOfOrderAreNotKept()
    {
        const QByteArray mm("<map><node RAMIFEX_Y=\"5\" TEXT=\"R\"><node RAMIFEX_X=\"1\" "
                            "RAMIFEX_Y=\"2\" TEXT=\"a\"/></node></map>");
        const ReadResult read = ExchangeFormats::read(Format::FreeMind, mm, W, H, QString());
        QVERIFY(read.ok());
        // A root may have no extras at all or extras without attributes. Both mean that nothing
        // would be written back for RAMIFEX_Y.
        QVERIFY(!read.nodes[0].extras || read.nodes[0].extras->attributes.isEmpty());
        QVERIFY(!read.nodes[1].extras);
        // The child has both coordinates, so they become its position instead of being stored as
        // foreign attributes. In the file they even stand before its caption.
        QVERIFY(read.nodes[1].PosForcee);
    }

    // An empty node is an item a CommonMark reader keeps: not a bare "-", which under an item
    // underlines it as a heading (a line of '-' alone), but a space written as a reference.
    void emptyMarkdownItem()
    {
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  a\n    b"));
        noeuds[1].Legende.clear();
        const QByteArray bytes = ExchangeFormats::write(Format::Markdown, noeuds, W, H).bytes;
        // "b" is indented under the empty item, which shows that the item still holds a place in
        // the list.
        QCOMPARE(bytes, QByteArray("# R\n\n- &#32;\n  - b\n"));
        // No line may consist of dashes or equals signs alone, apart from blanks and an indent of
        // up to three spaces. Under a line of text it would turn that text into a heading.
        for (const QByteArray &line : bytes.split('\n'))
            QVERIFY(!QRegularExpression(QStringLiteral("^ {0,3}(-+|=+) *$"))
                         .match(QString::fromUtf8(line))
                         .hasMatch()
                || line.isEmpty());
        const ReadResult read = ExchangeFormats::read(Format::Markdown, bytes, W, H, QString());
        QVERIFY(read.ok());
        QCOMPARE(shape(read.nodes), shape(noeuds));

        // A caption of one space is no empty item or heading: it comes back as it was.
        noeuds[0].Legende = QStringLiteral(" ");
        noeuds[1].Legende = QStringLiteral(" ");
        // The heading and the item both get a caption of one space, so the two places where the
        // writer puts captions are covered.
        const ReadResult space = ExchangeFormats::read(Format::Markdown,
            ExchangeFormats::write(Format::Markdown, noeuds, W, H).bytes, W, H, QString());
        QVERIFY(space.ok());
        QCOMPARE(space.nodes[0].Legende, QStringLiteral(" "));
        QCOMPARE(space.nodes[1].Legende, QStringLiteral(" "));
    }

    // A map one level deeper than the readers take is refused by every writer, with one message.
    void tooDeepToWrite_data() { deepestMap_data(); }
    void tooDeepToWrite()
    {
        QFETCH(Format, format);
        // The chain has 2002 nodes when MaxDepth is 2000: the root and 2001 levels below it, the
        // number in the message. Writing fails as a whole, with no bytes, so that a file the
        // readers would refuse is never produced.
        const modES::WriteResult r
            = ExchangeFormats::write(format, chainMap(TreeBuilder::MaxDepth + 2), W, H);
        QVERIFY(r.bytes.isEmpty());
        QVERIFY(r.error);
        QCOMPARE(r.error->text,
            QStringLiteral("Erreur : la carte a 2001 niveaux sous la racine ; un fichier de ce "
                           "format en garde au plus 2000 pour être importé à nouveau. Le fichier "
                           "n'a pas été écrit."));
    }

    // This table also serves tooDeepToWrite, so a format added here is tested on both sides of the
    // limit.
    void deepestMap_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("mm") << Format::FreeMind;
        QTest::newRow("opml") << Format::Opml;
        QTest::newRow("md") << Format::Markdown;
    }
    void deepestMap()
    {
        QFETCH(Format, format);
        // One node for the root and MaxDepth below it make the deepest map allowed. Together with
        // tooDeepToWrite, which adds one more, this pins the limit exactly.
        const NoeudList noeuds = chainMap(TreeBuilder::MaxDepth + 1);
        const ReadResult read = ExchangeFormats::read(
            format, ExchangeFormats::write(format, noeuds, W, H).bytes, W, H, QString());
        QVERIFY(read.ok());
        // shape walks with its own stack, so this comparison stands the depth as well as the
        // readers and writers do.
        QCOMPARE(shape(read.nodes), shape(noeuds));
    }
};

// Nothing here needs a window, so the guiless main runs on a machine without a display.
QTEST_GUILESS_MAIN(tst_formats)
#include "tst_formats.moc"
