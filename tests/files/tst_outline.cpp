// Text outlines: the export's lines and bytes, the import's tree, level jumps, blank lines,
// refusals, and round trips through real files.
#include "MapBuilder.h"
#include "files/modES.h"
#include "files/modESTexte.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace modES;

namespace {

// The tree as one line per node, depth-first, a dot per level before the caption.
QStringList shape(const NoeudList &noeuds)
{
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. The list
    // must hold at least the root and contain no cycle, because node 0 is read unconditionally and
    // visited nodes are not remembered. That is why tests check ok() or the error before calling
    // this on an import.
    QStringList out;
    QVector<std::pair<qint32, int>> stack { { 0, 0 } };
    while (!stack.isEmpty()) {
        const auto [i, profondeur] = stack.takeLast();
        out << QString(profondeur, QLatin1Char('.')) + noeuds[i].Legende;
        // Children are pushed last to first so that the first child is on top and comes out next.
        // For R with children A and B, B is pushed, then A, and the output reads R, .A, .B. Only
        // the first NbFils entries count, whatever the length of Fils.
        for (int k = noeuds[i].NbFils - 1; k >= 0; --k)
            stack.append({ noeuds[i].Fils[k], profondeur + 1 });
    }
    return out;
}

// "~" as a whole caption becomes an empty one, "^" a tab.
NoeudList withBlanksAndTabs(NoeudList noeuds)
{
    // The list was taken by value, so the caller's map keeps its placeholders.
    for (Noeud &n : noeuds) {
        if (n.Legende == QStringLiteral("~"))
            n.Legende.clear();
        // Unlike "~", which counts only as a whole caption, "^" is replaced wherever it stands:
        // "b^c" becomes b, tab, c.
        n.Legende.replace(QLatin1Char('^'), QLatin1Char('\t'));
    }
    return noeuds;
}

// The warning expected once per level jump. importTree compares it whole, so the text with its CR
// LF, the title and the icon must all match what the importer emits.
const Message LevelJump {
    QStringLiteral("Erreur lors du chargement de l'arbre.. \r\nJe tente cependant de continuer..."),
    QStringLiteral("Erreur au chargement..."), MsgIcon::Information
};

// An outline file of these lines, each ended by LF.
ReadResult importer(const QStringList &fileLines)
{
    // Because the last line gets its LF too, { "R", "" } becomes "R\n\n": a root line followed by
    // one blank line, not a root line alone.
    QByteArray outlineBytes;
    for (const QString &line : fileLines)
        outlineBytes += line.toUtf8() + '\n';
    return ImporterTexte(outlineBytes);
}

// An unopenable file gives a marker text instead of empty bytes, so a comparison fails visibly and
// cannot be mistaken for an empty file.
QByteArray read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

// A failing QVERIFY returns only from this helper; the calling test is marked as failed but keeps
// running. The bytes are flushed and the file closed when f goes out of scope, so callers can read
// the file straight away.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}

// Qt Test runs each private slot as a test, and a slot named with the suffix _data supplies the
// rows for the slot of the same name. QFETCH looks a column up by its name and type, so both must
// agree with the addColumn call.
class tst_outline : public QObject {
    Q_OBJECT

private slots:
    void exportLines_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("root alone") << QStringLiteral("Projet") << QByteArray("Projet\r\n");
        // The root and its children all start at column zero; a node at depth d from 1 up gets d -
        // 1 tabs. Salaires, at depth 2, gets one.
        QTest::newRow("five lines")
            << QStringLiteral("Projet\n  Budget\n    Salaires\n    Achats\n  Planning")
            << QByteArray("Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n");
        // The expected literal is split after \x82 because a hex escape takes every hex digit that
        // follows: "\x82b" would be read as a single escape.
        QTest::newRow("deeper, comma as a low comma")
            << QStringLiteral("R\n  a,b\n    c\n      d\n  e")
            << QByteArray("R\r\na\x82"
                          "b\r\n\tc\r\n\t\td\r\ne\r\n");
        // "~" stands for an empty caption and "^" for a tab, which mapWindow() cannot take.
        QTest::newRow("empty captions after one space")
            << QStringLiteral("~\n  ~\n    ~\n  B") << QByteArray("\r\n \r\n\t \r\nB\r\n");
        // The space in front of A keeps its own tab from counting as indentation. The root line is
        // written without one, since the importer keeps a root's tabs, and the tab inside "b^c"
        // needs none because it does not lead.
        QTest::newRow("leading tab after one space")
            << QStringLiteral("^R\n  ^A\n    b^c") << QByteArray("\tR\r\n \tA\r\n\tb\tc\r\n");
    }
    void exportLines()
    {
        QFETCH(QString, map);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ExporterTexte(withBlanksAndTabs(outlineMap(map))), bytes);
    }

    // Every tree the editor can make comes back from its outline with the same shape and
    // captions: empty captions and leading tabs anywhere, even where the lines below them
    // would otherwise fall to an ancestor that cannot take them.
    void roundTripEmptyCaptions_data()
    {
        QTest::addColumn<QString>("map");
        QTest::newRow("empty child of the root") << QStringLiteral("R\n  ~\n    A\n  B");
        // The last node is written as a lone space. Without that space the outline would end in a
        // blank line, which adds no node, and the fifth node would be lost.
        QTest::newRow("empty chain") << QStringLiteral("~\n  ~\n    ~\n      ~\n  ~");
        QTest::newRow("empty leaf last") << QStringLiteral("R\n  A\n    ~");
        QTest::newRow("tabs first") << QStringLiteral("R\n  ^\n    ^^x\n  ^y");
        // The sizes make a misplaced line show up. The root has 201 children and the empty node
        // 200, both within the limit of 255; if the F lines fell to the root it would have 401 and
        // the import would be refused.
        QString large = QStringLiteral("R\n  ~");
        for (int i = 0; i < 200; ++i)
            large += QStringLiteral("\n    F%1").arg(i);
        for (int i = 0; i < 200; ++i)
            large += QStringLiteral("\n  S%1").arg(i);
        QTest::newRow("200 children under an empty one") << large;
    }
    void roundTripEmptyCaptions()
    {
        QFETCH(QString, map);
        const NoeudList n = withBlanksAndTabs(outlineMap(map));
        const QByteArray bytes = ExporterTexte(n);
        const ReadResult r = ImporterTexte(bytes);
        // The conditional avoids reading r.error when the import succeeded and there is no message
        // to show.
        QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(r.error->text));
        QVERIFY(r.warnings.isEmpty());
        QCOMPARE(shape(r.nodes), shape(n));
        // Exporting again must give identical bytes, which also covers the spaces and tabs that
        // protect empty captions.
        QCOMPARE(ExporterTexte(r.nodes), bytes);
    }

    void exportFollowsTheChildList()
    {
        // A stale entry past NbFils is not a child; the child-list order is the line order.
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n  B\n  C"));
        // Only entries 3 and 1 are live, so C is written before A; the 2 left behind in third
        // place must not bring B back.
        n[0].Fils = { 3, 1, 2 };
        n[0].NbFils = 2;
        QCOMPARE(outlineLines(n), QStringList({ "R", "C", "A" }));
        // A damaged list (a node twice, the root as a child, an index out of range) still
        // writes every node once.
        n[0].Fils = { 1, 1, 0, 7, 2 };
        // All five entries are now live, but the map has only nodes 0 to 3. The second 1, the
        // root's 0 and the 7 are skipped, leaving A and B. C, node 3, is no longer listed by any
        // parent, so it is not written.
        n[0].NbFils = 5;
        QCOMPARE(outlineLines(n), QStringList({ "R", "A", "B" }));
    }

    void importTree_data()
    {
        // The jumps column is the exact number of LevelJump warnings, so a row with 0 also
        // requires that the import stays silent.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<int>("jumps");
        QTest::newRow("five lines")
            << QStringList { "Projet", "Budget", "\tSalaires", "\tAchats", "Planning" }
            << QStringList { "Projet", ".Budget", "..Salaires", "..Achats", ".Planning" } << 0;
        QTest::newRow("two leaves, the last kept")
            << QStringList { "R", "A", "B" } << QStringList { "R", ".A", ".B" } << 0;
        QTest::newRow("spaces are no indentation")
            << QStringList { "  R", "  A", "    B", "        C" }
            << QStringList { "R", ".A", ".B", ".C" } << 0;
        // The root line has no level to express, so its tab belongs to the caption, whereas
        // leading spaces are dropped even there, as the previous row shows.
        QTest::newRow("root keeps its tabs")
            << QStringList { "\tR", "A" } << QStringList { "\tR", ".A" } << 0;
        // B has two tabs where a child of A needs one, so it warns once and lands directly under
        // A. C is then measured against B's two written tabs, not B's depth, so its three tabs are
        // a normal step.
        QTest::newRow("jump under a line") << QStringList { "R", "A", "\t\tB", "\t\t\tC", "D" }
                                           << QStringList { "R", ".A", "..B", "...C", ".D" } << 1;
        // Children of the root carry no tab, so A's single tab is already a jump; B's three tabs
        // after A's one are the second.
        QTest::newRow("jump under the root")
            << QStringList { "R", "\tA", "\t\t\tB" } << QStringList { "R", ".A", "..B" } << 2;
        QTest::newRow("blank after the root is an empty child")
            << QStringList { "R", "", "A" } << QStringList { "R", ".", ".A" } << 0;
        // Directly after the root a blank line makes a node even when it is the last line, unlike
        // the blank last line two rows below.
        QTest::newRow("root and one blank line")
            << QStringList { "R", "" } << QStringList { "R", "." } << 0;
        QTest::newRow("blank last line adds nothing")
            << QStringList { "R", "A", "" } << QStringList { "R", ".A" } << 0;
        // The blank line closes only the level below B. C's one tab still matches the children of
        // A, so it joins B there without a warning.
        QTest::newRow("blank ends a deeper reader") << QStringList { "R", "A", "\tB", "", "\tC" }
                                                    << QStringList { "R", ".A", "..B", "..C" } << 0;
        // Here the blank line closes the level below A, so B is read among the root's children.
        // Its one tab is then one too many, hence the warning.
        QTest::newRow("blank makes the next line a sibling")
            << QStringList { "R", "A", "", "\tB" } << QStringList { "R", ".A", ".B" } << 1;
        // Tabs alone do not make a blank line: the node is created with an empty caption, and two
        // tabs under A are one too many.
        QTest::newRow("a line of tabs is an empty node")
            << QStringList { "R", "A", "\t\t" } << QStringList { "R", ".A", ".." } << 1;
    }
    void importTree()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tree);
        QFETCH(int, jumps);
        const ReadResult r = importer(lines);
        QVERIFY(r.ok());
        QCOMPARE(shape(r.nodes), tree);
        // Builds a list of as many copies of the message as jumps says, checking number and
        // content together.
        QCOMPARE(r.warnings, QVector<Message>(jumps, LevelJump));
        for (qint32 i = 0; i < r.nodes.size(); ++i) {
            const Noeud &n = r.nodes[i];
            QVERIFY(!n.PosForcee);
            QCOMPARE(n.X, 0);
            QCOMPARE(n.Y, 0);
            // An import leaves no spare entries past NbFils, unlike the lists that
            // exportFollowsTheChildList sets up.
            QCOMPARE(n.Fils.size(), qsizetype(n.NbFils));
            for (qint32 c : n.Fils)
                QVERIFY(c > i); // nodes come in file order
        }
    }

    void importFields()
    {
        // The first comma ends the caption; the text up to the next one is the URL.
        const ReadResult r = importer({ "  Racine , site.htm ,x", "\tA,b,c", "B,", "  C  " });
        QVERIFY(r.ok());
        QCOMPARE(shape(r.nodes), QStringList({ "Racine ", ".A", ".B", ".C  " }));
        QCOMPARE(r.nodes[0].URL, QStringLiteral(" site.htm"));
        QCOMPARE(r.nodes[1].URL, QStringLiteral("b"));
        QCOMPARE(r.nodes[2].URL, QString());
        QCOMPARE(r.nodes[3].URL, QString());
    }

    // A caption's comma goes out as "‚" and comes back a comma; the bytes of an outline that
    // held "‚" are written again as they were.
    void commasComeBack()
    {
        // The length is given explicitly: 19 bytes for the first line and 12 for the second. The
        // low comma must turn into a comma only after the line has been split into fields,
        // otherwise "Train" would get " bus" as its URL.
        const QByteArray outlineBytes("Repas\x82 transports\r\nTrain\x82 bus\r\n", 31);
        const ReadResult r = ImporterTexte(outlineBytes);
        QVERIFY(r.ok());
        QCOMPARE(r.nodes[0].Legende, QStringLiteral("Repas, transports"));
        QCOMPARE(r.nodes[1].Legende, QStringLiteral("Train, bus"));
        QCOMPARE(r.nodes[1].URL, QString());
        QCOMPARE(ExporterTexte(r.nodes), outlineBytes);
    }

    void roundTripKeepsShapeAndCaptionsOnly()
    {
        NoeudList n = outlineMap(
            QStringLiteral("Projet\n  Budget\n    Salaires\n    Achats\n  Planning\n    Été"));
        // Addresses and a forced position are set on purpose, to show that none of them reaches
        // the text or comes back from it.
        n[1].URL = QStringLiteral("budget.htm");
        n[2].PosForcee = true;
        n[2].X = 120;
        n[2].Y = -40;
        n[0].URL = QStringLiteral("racine.htm");
        const QByteArray bytes = ExporterTexte(n);
        const ReadResult r = ImporterTexte(bytes);
        QVERIFY(r.ok());
        QCOMPARE(shape(r.nodes), shape(n));
        for (const Noeud &m : r.nodes) {
            QVERIFY(m.URL.isEmpty());
            QVERIFY(!m.PosForcee);
            QCOMPARE(m.X, 0);
        }
        QCOMPARE(ExporterTexte(r.nodes), bytes);
    }

    // UTF-16 with its mark, as Windows Notepad writes it, reads as the same text in both
    // readers; NUL characters are never imported: such a file is refused.
    void utf16AndNul_data()
    {
        QTest::addColumn<bool>("asMap");
        QTest::addColumn<QByteArray>("outlineBytes");
        QTest::addColumn<QStringList>("expectedTree");
        auto utf16 = [](const QString &t, bool le) {
            QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            // The loop goes over UTF-16 code units, so a character outside the basic plane, such
            // as the light bulb, is written as its two surrogates, each in the chosen byte order.
            for (QChar c : t) {
                const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
                b.append(le ? lo : hi);
                b.append(le ? hi : lo);
            }
            return b;
        };
        const QString plan = QStringLiteral("Idée\r\nÉté\r\n\t思维\r\nΩ 💡\r\n");
        const QString rfx
            = QStringLiteral("RFX v1.1\r\n 3 \r\nIdée,\r\n    Été,\r\n        思维,\r\n");
        const QStringList outlineTree { "Idée", ".Été", "..思维", ".Ω 💡" };
        const QStringList mapTree { "Idée", ".Été", "..思维" };
        QTest::newRow("outline UTF-16 LE") << false << utf16(plan, true) << outlineTree;
        QTest::newRow("outline UTF-16 BE") << false << utf16(plan, false) << outlineTree;
        QTest::newRow("map UTF-16 LE") << true << utf16(rfx, true) << mapTree;
        QTest::newRow("map UTF-16 BE") << true << utf16(rfx, false) << mapTree;
        // Without the mark the text is not taken as UTF-16, and the zero high byte of each plain
        // letter then counts as a NUL, which leads to the refusal.
        QTest::newRow("outline UTF-16 without mark")
            << false << utf16(plan, true).mid(2) << QStringList {};
        // The explicit size carries the array past the embedded NUL; built from the literal alone
        // it would stop after "A".
        QTest::newRow("outline with a NUL")
            << false << QByteArray("R\r\nA\0B\r\n", 8) << QStringList {};
        QTest::newRow("map with a NUL")
            << true << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A\0,\r\n", 26) << QStringList {};
        // A root caption whose Windows-1252 bytes would look like a UTF-16 mark.
        QTest::newRow("caption like a mark")
            << false
            << ExporterTexte(
                   withBlanksAndTabs(outlineMap(QStringLiteral("\u00FE\u00FF\u00FF\n  ~"))))
            << QStringList { "\u00FE\u00FF\u00FF", "." };
        // UTF-16 text is full of zero bytes, so the refusal here has to come from the decoded
        // character, not from a search of the raw bytes.
        QTest::newRow("UTF-16 NUL")
            << false << utf16(QStringLiteral("R\r\nA\u0000"), true) << QStringList {};
    }
    void utf16AndNul()
    {
        QFETCH(bool, asMap);
        QFETCH(QByteArray, outlineBytes);
        QFETCH(QStringList, expectedTree);
        NoeudList noeuds;
        std::optional<Message> error;
        const ReadResult r
            = asMap ? modES::Ouvrir(outlineBytes, 800, 600) : ImporterTexte(outlineBytes);
        noeuds = r.nodes;
        error = r.error;
        // An empty expected tree marks a row that must be refused; no accepted row can have one,
        // since an import has at least a root.
        if (expectedTree.isEmpty()) {
            QVERIFY(error);
            QVERIFY2(
                error->text.contains(QStringLiteral("caractères nuls")), qPrintable(error->text));
            QCOMPARE(error->icon, MsgIcon::Error);
            return;
        }
        QVERIFY2(!error, error ? qPrintable(error->text) : "");
        QCOMPARE(shape(noeuds), expectedTree);
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("bytes");
        // In Windows-1252 each of É, é and € takes one byte: C9, E9 and 80.
        QTest::newRow("Windows-1252")
            << QStringLiteral("Été 5 €") << QByteArray("\xc9t\xe9 5 \x80\r\n");
        // The check mark has no Windows-1252 byte, so the whole text changes to UTF-8 and É
        // becomes C3 89. No mark is written, so the importer has to tell the two encodings apart
        // from the bytes themselves.
        QTest::newRow("UTF-8 when a character does not fit")
            << QStringLiteral("Été ✓") << QByteArray("\xc3\x89t\xc3\xa9 \xe2\x9c\x93\r\n");
    }
    void encodings()
    {
        QFETCH(QString, caption);
        QFETCH(QByteArray, bytes);
        NoeudList n(1);
        n[0].Legende = caption;
        QCOMPARE(ExporterTexte(n), bytes);
        const ReadResult r = ImporterTexte(bytes);
        QVERIFY(r.ok());
        QCOMPARE(r.nodes[0].Legende, caption);
    }

    void lineEndsAndBom()
    {
        // LF, CR LF and a lone CR each end one line, and the last line needs no end at all. If CR
        // LF counted as two ends, a blank line would follow A and B would become its sibling
        // instead of its child.
        const ReadResult r = ImporterTexte(QByteArray("\xef\xbb\xbfR\nA\r\n\tB\rC"));
        QVERIFY(r.ok());
        QCOMPARE(shape(r.nodes), QStringList({ "R", ".A", "..B", ".C" }));
    }

    void childLimit_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("255") << 255 << true;
        QTest::newRow("256") << 256 << false;
    }
    void childLimit()
    {
        QFETCH(int, children);
        QFETCH(bool, accepted);
        QStringList lines { "R", "A" };
        for (int i = 0; i < children; ++i)
            lines << QStringLiteral("\t\tF%1").arg(
                i); // level jumps too: their messages go with a refusal
        const ReadResult r = importer(lines);
        QCOMPARE(r.ok(), accepted);
        if (accepted) {
            // The two extra nodes are R and A.
            QCOMPARE(r.nodes.size(), children + 2);
            QCOMPARE(int(r.nodes[1].NbFils), children);
            // Every F line warns, not just the first: each has two tabs where a child of A needs
            // one.
            QCOMPARE(r.warnings.size(), children);
        } else {
            QVERIFY(r.nodes.isEmpty());
            QVERIFY(r.warnings.isEmpty());
            QCOMPARE(r.error->title, QStringLiteral("Erreur à l'importation..."));
            QCOMPARE(r.error->icon, MsgIcon::Error);
            QVERIFY(r.error->text.contains(QStringLiteral("258"))); // the line that did not fit
        }
    }

    void noLineIsRefused()
    {
        // A byte order mark is not content: a file holding nothing else has no line, just like an
        // empty one.
        for (const QByteArray &content : { QByteArray(), QByteArray("\xef\xbb\xbf") }) {
            const ReadResult r = ImporterTexte(content);
            QVERIFY(!r.ok());
            QVERIFY(r.nodes.isEmpty());
            QCOMPARE(r.error->title, QStringLiteral("Erreur à l'importation..."));
            QVERIFY(r.error->text.contains(QStringLiteral("aucune ligne")));
        }
    }

    void deepChainWithoutRecursion()
    {
        // Deep enough to matter on a small stack; the outline itself grows with the square of
        // the depth.
        const NoeudList n = chainMap(4000);
        const ReadResult r = ImporterTexte(ExporterTexte(n));
        QVERIFY(r.ok());
        QCOMPARE(r.nodes.size(), n.size());
        QCOMPARE(r.nodes.last().Legende, QStringLiteral("N3999"));
        QCOMPARE(r.nodes[3998].Fils, QVector<qint32>({ 3999 }));
    }

    void files()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.txt"));
        // The old content is longer so that an export that failed to cut the file would leave a
        // tail behind the ten new bytes.
        write(path, "old content that is longer than the outline\r\n");
        // The exporter returns a message only on failure, so an empty result means success.
        QVERIFY(!ExporterTexte(outlineMap(QStringLiteral("R\n  A\n    B")), path));
        QCOMPARE(read(path), QByteArray("R\r\nA\r\n\tB\r\n"));
        const ReadResult r = ImporterTexte(path);
        QVERIFY(r.ok());
        QCOMPARE(shape(r.nodes), QStringList({ "R", ".A", "..B" }));
    }

    void fileFailures()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        write(file, "R\r\n");
        write(dir.filePath(QStringLiteral("vide.txt")), QByteArray());
        // Writing under a regular file used as a folder fails; nothing is written.
        const auto failure
            = ExporterTexte(outlineMap(QStringLiteral("R")), file + QStringLiteral("/b.txt"));
        QVERIFY(failure);
        QVERIFY(!failure->text.isEmpty());
        // The regular file that stood in for a folder must come through untouched.
        QCOMPARE(read(file), QByteArray("R\r\n"));
        // A missing file, a folder and a file without a line must each give an error with a text
        // and no nodes.
        for (const QString &name :
            { QStringLiteral("absent.txt"), QStringLiteral("."), QStringLiteral("vide.txt") }) {
            const ReadResult r = ImporterTexte(dir.filePath(name));
            QVERIFY2(!r.ok(), qPrintable(name));
            QVERIFY(r.nodes.isEmpty());
            QVERIFY(!r.error->text.isEmpty());
        }
    }

    void outlineTooLargeToReadBack()
    {
        // 100,000 levels would need about 5e9 tabs: refused before anything is built or written.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("profond.txt"));
        const auto failure = ExporterTexte(chainMap(100000), path);
        QVERIFY(failure);
        QCOMPARE(failure->title, QStringLiteral("Erreur à l'exportation..."));
        // Opening the file for writing would already have created it, so its absence shows that
        // the size is checked before that.
        QVERIFY(!QFile::exists(path));
    }
};

// The tests need no window, so a core application is enough. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_outline)
#include "tst_outline.moc"
