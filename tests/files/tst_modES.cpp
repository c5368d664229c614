// Map files in memory: the exact bytes written, the reading rules, numbers, fields and depth.
#include "MapBuilder.h"
#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "files/modES.h"

#include <QTest>
#include <QThread>

using namespace modES;

namespace {

// Node 0 is the root "Projet", 1 is "Budget" with a forced position, 2 is "Planning" with a URL.
NoeudList sample()
{
    NoeudList n = outlineMap(QStringLiteral("Projet\n  Budget\n  Planning"));
    n[1].PosForcee = true;
    n[1].X = 200;
    n[1].Y = -150;
    n[2].URL = QStringLiteral("plan.htm");
    return n;
}

// The count line gives the nodes other than the root, and four spaces mark a level. Positions are
// thousandths of the view size: at 800 x 600, 200 is written as 200 / 800 * 1000 = 250 and -150 as
// -150 / 600 * 1000 = -250. A node whose position is not forced has no position fields, but it
// keeps the comma after its caption even without a URL.
const QByteArray SampleBytes
    = "RFX v1.1\r\n 2 \r\nProjet,\r\n    Budget,,250,-250\r\n    Planning,plan.htm\r\n";

// The tree as text, one node a line in index order: caption|URL|position or "-"|children.
QString describe(const NoeudList &noeuds)
{
    // A position is shown only when it is forced, so the X and Y of the other nodes are never
    // compared. NbFils, not the length of Fils, decides which children are listed.
    QStringList lines;
    for (const Noeud &n : noeuds) {
        QStringList fils;
        for (int i = 0; i < n.NbFils; ++i)
            fils << QString::number(n.Fils[i]);
        // The four strings are filled in by a single arg call, so a caption that holds a percent
        // sign and a digit is not taken for a place to fill.
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(n.Legende, n.URL,
                         n.PosForcee ? QStringLiteral("%1;%2").arg(n.X).arg(n.Y)
                                     : QStringLiteral("-"),
                         fils.join(u' '));
    }
    return lines.join(u'\n');
}

ReadResult read(const QByteArray &bytes, float W = 800, float H = 600)
{
    return Ouvrir(bytes, W, H);
}

// The map file made of these lines, CR LF after each.
QByteArray file(const QStringList &lines)
{
    // encodeText chooses the encoding from the text, so a test using this helper is not bound to
    // one.
    return TextCodec::encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Runs `work` on a thread whose stack is far too small for a walk that recurses per level.
void onSmallStack(const std::function<void()> &work)
{
    std::unique_ptr<QThread> fil(QThread::create(work));
    // The stack size counts only if it is set before the thread starts. The wait below lets the
    // caller read what the work stored as soon as this function returns.
    fil->setStackSize(256 * 1024);
    fil->start();
    QVERIFY(fil->wait(120000));
}

}

// The tests build maps and files in memory, save for sampleFiles, which reads files from the data
// directory. Refusals and warnings are checked along with the nodes, since the reader repairs some
// files and rejects others.
class tst_modES : public QObject {
    Q_OBJECT

private slots:
    void writesTheExample()
    {
        const WriteResult e = Enregistrer(sample(), 800, 600);
        QVERIFY(!e.error);
        QCOMPARE(e.bytes, SampleBytes);
    }

    void readsTheExample_data()
    {
        // The same file read at three sizes: 250 thousandths of 800 are 200 but of 400 are 100,
        // and -250 thousandths of 300 are -75. At size zero the position falls on 0;0 and stays
        // forced.
        QTest::addColumn<float>("W");
        QTest::addColumn<float>("H");
        QTest::addColumn<QString>("budget");
        QTest::newRow("800 x 600") << 800.f << 600.f << "Budget||200;-150|";
        QTest::newRow("400 x 300") << 400.f << 300.f << "Budget||100;-75|";
        QTest::newRow("0 x 0") << 0.f << 0.f << "Budget||0;0|";
    }
    void readsTheExample()
    {
        QFETCH(float, W);
        QFETCH(float, H);
        QFETCH(QString, budget);
        const ReadResult l = read(SampleBytes, W, H);
        QVERIFY(l.ok());
        QVERIFY(l.warnings.isEmpty());
        // Only the Budget line varies with the size; the rest of the tree does not.
        QCOMPARE(describe(l.nodes), "Projet||-|1 2\n" + budget + "\nPlanning|plan.htm|-|");
    }

    void perMilleRoundTrip()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n  B"));
        n[0].X = 7; // positions are written relative to the root
        n[0].Y = 3;
        n[1].PosForcee = true;
        n[1].X = 107;
        n[1].Y = 1;
        n[2].PosForcee = true;
        // The extreme values of 32 bits: taking the root's 7 away from the lowest one would
        // overflow if it were done in 32 bits.
        n[2].X = -2147483648;
        n[2].Y = 2147483647;
        const WriteResult e = Enregistrer(n, 787, 787);
        // (107 - 7) / 787 * 1000 and (1 - 3) / 787 * 1000, each written with fifteen significant
        // digits.
        QVERIFY(e.bytes.contains("    A,,127.064803049555,-2.54129606099111\r\n"));
        QVERIFY(e.bytes.contains("    B,,-2728695876.74714,2728695862.77001\r\n"));
        const ReadResult l = read(e.bytes, 787, 787);
        // The number in the file is a hair below the exact quotient, so 127.064803049555
        // thousandths of 787 come to just under 100. The reader must still give 100, not 99.
        QCOMPARE(l.nodes[1].X, 100);
        QCOMPARE(l.nodes[1].Y, -2);
        // The positions were written relative to a root at (7, 3) (the difference taken in 64
        // bits) and come back relative to a root at (0, 0); beyond 32 bits they are clamped.
        QCOMPARE(l.nodes[2].X, std::numeric_limits<qint32>::min());
        QCOMPARE(l.nodes[2].Y, 2147483647 - 3);
        // At a size of a million both values go far beyond 32 bits, one on each side, and each
        // stops at the nearest limit instead of wrapping round.
        const ReadResult grand = read(e.bytes, 1e6f, 1e6f);
        QCOMPARE(grand.nodes[2].X, std::numeric_limits<qint32>::min());
        QCOMPARE(grand.nodes[2].Y, std::numeric_limits<qint32>::max());
    }

    void rootOnly()
    {
        NoeudList n(1);
        n[0].Legende = QStringLiteral("Seul");
        n[0].URL = QStringLiteral("u");
        const QByteArray bytes = Enregistrer(n, 800, 600).bytes;
        // The root is not counted, hence 0. A line with a URL and no position ends right after the
        // URL, without a second comma.
        QCOMPARE(bytes, QByteArray("RFX v1.1\r\n 0 \r\nSeul,u\r\n"));
        QCOMPARE(describe(read(bytes).nodes), QStringLiteral("Seul|u|-|"));
    }

    void forcedRootWrittenWithZeros()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  A"));
        // Positions are relative to the root, so the root's own can only come out as 0,0. The
        // reader takes no position for a root, which is why it comes back unforced.
        n[0].PosForcee = true;
        n[0].X = 55;
        n[0].Y = -5;
        const QByteArray bytes = Enregistrer(n, 800, 600).bytes;
        QCOMPARE(bytes, QByteArray("RFX v1.1\r\n 1 \r\nR,,0,0\r\n    A,\r\n"));
        QCOMPARE(describe(read(bytes).nodes), QStringLiteral("R||-|1\nA||-|"));
    }

    void unreachableRecordsCountedNotWritten()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n  B"));
        n[0].NbFils = 1; // B is no longer reachable; a stale entry stays in Fils
        // The count line still says 2: it comes from the number of records held, not from the
        // lines written. As the reader ignores that line, the difference does not matter when the
        // file is opened.
        QCOMPARE(Enregistrer(n, 800, 600).bytes, QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n"));
    }

    void formatLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tree"); // empty: refused with the format message
        QTest::newRow("RFX v1.1") << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A,\r\n")
                                  << "R||-|1\nA||-|";
        QTest::newRow("RFX v1") << QByteArray("RFX v1\r\n 1 \r\nR,\r\n    A,\r\n")
                                << "R||-|1\nA||-|";
        // What must match is "RFX v1", and what follows it on the line is free. This row also has
        // bare line feeds, an empty count line and a root line without a comma.
        QTest::newRow("RFX v1 and more") << QByteArray("RFX v1.9 beta\n\nR\n") << "R||-|";
        QTest::newRow("leading spaces") << QByteArray("   RFX v1.1\r\n\r\nR,\r\n") << "R||-|";
        // After a comma, the rest of the first line stands for the count line.
        QTest::newRow("comma") << QByteArray("RFX v1.1,9\r\nR,\r\n    A,\r\n") << "R||-|1\nA||-|";
        // From here to "comma too soon", one thing is wrong at a time: the case of the letters,
        // the missing 1, or a comma that ends the field before the 1 is reached.
        QTest::newRow("lower case") << QByteArray("rfx v1.1\r\n 0 \r\nR,\r\n") << "";
        QTest::newRow("capital V") << QByteArray("RFX V1.1\r\n 0 \r\nR,\r\n") << "";
        QTest::newRow("short") << QByteArray("RFX v\r\n 0 \r\nR,\r\n") << "";
        QTest::newRow("comma too soon") << QByteArray("RFX v,1\r\n 0 \r\nR,\r\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        // Spaces before the mark are accepted, but an empty line before it is not: the first line
        // alone decides.
        QTest::newRow("blank first line") << QByteArray("\r\nRFX v1.1\r\n 0 \r\nR,\r\n") << "";
        // The three bytes of the mark are removed before the format line is checked, and the text
        // after them is read as UTF-8.
        QTest::newRow("utf-8 mark")
            << QByteArray("\xEF\xBB\xBFRFX v1.1\r\n 0 \r\n\xC3\xA9,\r\n") << "é||-|";
    }
    void formatLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tree);
        const ReadResult l = read(bytes);
        // An empty tree column cannot be mistaken for a real result, because a map that was read
        // has at least its root line.
        if (tree.isEmpty()) {
            QCOMPARE(l.error, formatError());
            QCOMPARE(l.error->text,
                QStringLiteral("Erreur : le fichier spécifié n'est pas au bon format !"));
            QCOMPARE(l.error->title, QStringLiteral("Erreur au chargement..."));
            QCOMPARE(l.error->icon, MsgIcon::Error);
        } else {
            QVERIFY(l.ok());
            QCOMPARE(describe(l.nodes), tree);
        }
    }

    void incompleteFiles_data()
    {
        // In these files the format line is right but no root line follows. With "RFX v1.1," the
        // empty rest of the line already counts as the count line, and the file ends there.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("format line only") << QByteArray("RFX v1.1\r\n");
        QTest::newRow("no count line end") << QByteArray("RFX v1.1\r\n 0 ");
        QTest::newRow("count line only") << QByteArray("RFX v1.1\r\n 0 \r\n");
        QTest::newRow("comma, no root") << QByteArray("RFX v1.1,\r\n");
    }
    void incompleteFiles()
    {
        QFETCH(QByteArray, bytes);
        const ReadResult l = read(bytes);
        QVERIFY(!l.ok());
        QCOMPARE(l.error->text,
            QStringLiteral("Erreur : le fichier spécifié est incomplet : il s'arrête avant la "
                           "ligne de la racine !"));
        QCOMPARE(l.error->icon, MsgIcon::Error);
    }

    // Each case: the lines after the format line, the tree read and the number of level messages.
    void treeShapes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("messages");
        QTest::newRow("two leaves, last one read")
            << QStringList { " 2 ", "R,", "    A,", "    B," } << "R||-|1 2\nA||-|\nB||-|" << 0;
        // The count line can say anything: the number of nodes comes from the lines themselves.
        QTest::newRow("wrong count line ignored")
            << QStringList { "quarante-deux", "R,", "    A," } << "R||-|1\nA||-|" << 0;
        QTest::newRow("empty count line")
            << QStringList { "", "R,", "    A," } << "R||-|1\nA||-|" << 0;
        // The root's own indentation and position are dropped; its URL is kept.
        QTest::newRow("indented root, positions ignored")
            << QStringList { " 1 ", "        R,u,10,20", "    A," } << "R|u|-|1\nA||-|" << 0;
        // Three fields are not enough for a position, so the text after the first comma is the URL
        // and nothing is forced.
        QTest::newRow("comma in caption, unforced")
            << QStringList { " 1 ", "R,", "    a,b," } << "R||-|1\na|b|-|" << 0;
        // Each extra comma moves the fields along: X is the empty field, read as 0, and Y is
        // "250,-250", read up to its comma as 250, thus 150 at a height of 600.
        QTest::newRow("comma in caption, forced")
            << QStringList { " 1 ", "R,", "    a,b,,250,-250" } << "R||-|1\na|b|0;150|" << 0;
        // Six spaces round up to level 2, so b goes under A without a message.
        QTest::newRow("leading spaces raise the level")
            << QStringList { " 3 ", "R,", "    A,", "      b,", "    C," }
            << "R||-|1 3\nA||-|2\nb||-|\nC||-|" << 0;
        // The same six spaces right after the root skip level 1: b is still attached to the root,
        // and one message is given.
        QTest::newRow("two spaces more: level jump")
            << QStringList { " 2 ", "R,", "      b,", "    C," } << "R||-|1 2\nb||-|\nC||-|" << 1;
        // After the jump the children of A are only one level below it, so they give no message of
        // their own.
        QTest::newRow("eight spaces after the root")
            << QStringList { " 3 ", "R,", "        A,", "            A1,", "            A2,",
                   "    B," }
            << "R||-|1 4\nA||-|2 3\nA1||-|\nA2||-|\nB||-|" << 1;
        QTest::newRow("one message per jumping line")
            << QStringList { " 3 ", "R,", "        A,", "                A1,", "        B," }
            << "R||-|1 3\nA||-|2\nA1||-|\nB||-|" << 3; // B jumps too: its parent is the root
        QTest::newRow("blank line after the root skipped")
            << QStringList { " 1 ", "R,", "", "", "    A," } << "R||-|1\nA||-|" << 0;
        // The blank line closes the list of A1's children. X, at level 3, is therefore taken by A,
        // which expects level 2: it becomes A1's sibling, with a message.
        QTest::newRow("blank line ends the reader that reads it")
            << QStringList { " 3 ", "R,", "    A,", "        A1,", "", "            X,", "    B," }
            << "R||-|1 4\nA||-|2 3\nA1||-|\nX||-|\nB||-|" << 1;
        QTest::newRow("blank line: child becomes sibling") << QStringList { " 2 ", "R,", "    A,",
            "", "        B," } << "R||-|1 2\nA||-|\nB||-|" << 1;
        QTest::newRow("blank line at the end")
            << QStringList { " 1 ", "R,", "    A,", "" } << "R||-|1\nA||-|" << 0;
        // Fewer than three spaces make level 0, and a line at that level after the root is taken
        // as level 1. B1, at level 2, is then an ordinary child of B.
        QTest::newRow("level 0 lines become children of the root")
            << QStringList { " 3 ", "R,", "A,", "  B,u", "        B1,", "    C," }
            << "R||-|1 2 4\nA||-|\nB|u|-|3\nB1||-|\nC||-|" << 0;
        // Only a line with no characters at all is blank; one made of spaces is a node with an
        // empty caption.
        QTest::newRow("spaces only")
            << QStringList { " 2 ", "R,", "   ", "  " } << "R||-|1 2\n||-|\n||-|" << 0;
        QTest::newRow("tab ends the indentation")
            << QStringList { " 1 ", "R,", "\tT," } << "R||-|1\n\tT||-|" << 0;
        // Spaces inside a number are skipped and junk ends it: " 1 2 5 " is 125, thus 100 of 800,
        // and "+.5e+3x" is 500, thus 400. The Y field "7,8" stops at 7, and 4.2 rounds to 4. An
        // empty or unreadable field counts as 0 but still forces the position.
        QTest::newRow("numbers with spaces, exponents, junk")
            << QStringList { " 3 ", "R,", "    A,, 1 2 5 ,-2.5E2", "    B,,1D3,x", "    C,u,,",
                   "    D,,+.5e+3x,7,8" }
            << "R||-|1 2 3 4\nA||100;-150|\nB||800;0|\nC|u|0;0|\nD||400;4|" << 0;
    }
    void treeShapes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, tree);
        QFETCH(int, messages);
        const ReadResult l = read(file(QStringList { "RFX v1.1" } + lines));
        QVERIFY(l.ok());
        QCOMPARE(describe(l.nodes), tree);
        QCOMPARE(l.warnings.size(), messages);
        for (const Message &m : l.warnings)
            QCOMPARE(m, levelJumpWarning());
    }

    void levelMessageText()
    {
        const Message m = levelJumpWarning();
        QCOMPARE(m.text,
            QStringLiteral(
                "Erreur lors du chargement de l'arbre.. \r\nJe tente cependant de continuer..."));
        QCOMPARE(m.title, QStringLiteral("Erreur au chargement..."));
        // The icon informs and does not signal an error, because the file is still read after a
        // jump.
        QCOMPARE(m.icon, MsgIcon::Information);
    }

    void lineEnds()
    {
        // The last line has no line end in either file and must be read all the same.
        const QByteArray lf = "RFX v1.1\n 1 \nR,\n    A,u\n        A1,";
        const QByteArray cr = "RFX v1.1\r 1 \rR,\r    A,u\r        A1,";
        const QString expected = QStringLiteral("R||-|1\nA|u|-|2\nA1||-|");
        QCOMPARE(describe(read(lf).nodes), expected);
        QCOMPARE(describe(read(cr).nodes), expected);
    }

    void child256Refused()
    {
        QStringList lines { "RFX v1.1", " 256 ", "Racine," };
        for (int i = 1; i <= 255; ++i)
            lines << QStringLiteral("    F%1,").arg(i);
        // The root and 255 children make 256 described lines, thus 255 line breaks between them:
        // the largest family accepted.
        QCOMPARE(describe(read(file(lines)).nodes).count(u'\n'), 255);
        lines << QStringLiteral("    F256,");
        const ReadResult l = read(file(lines));
        QVERIFY(!l.ok());
        // The line number counts from 1 and includes the format, count and root lines: 3 + 256 =
        // 259.
        QCOMPARE(l.error->text,
            QStringLiteral("Erreur : la ligne 259 donnerait un 256e fils au noeud « Racine » ; un "
                           "noeud a au plus 255 fils. Le fichier n'a pas été chargé."));
        QCOMPARE(l.error->title, QStringLiteral("Erreur au chargement..."));
    }

    void everyCharacterSurvives_data()
    {
        QTest::addColumn<QString>("text");
        QString all;
        for (int b = 0; b < 256; ++b) {
            // Line ends cannot be carried by a line; a URL's comma comes back as %2C and a
            // caption's "‚" (0x82) as the comma it stands for (commasComeBack); a file holding
            // NUL is no text and is refused.
            if (b != '\r' && b != '\n' && b != ',' && b != 0x82 && b != 0)
                all += TextCodec::decode(QByteArray(1, char(b)), TextCodec::Encoding::Windows1252);
        }
        // This text fits in Windows-1252, while the Greek letters added in the next row force the
        // whole file into UTF-8.
        QTest::newRow("windows-1252") << all;
        QTest::newRow("greek") << all + QStringLiteral("Ωμέγα");
        QTest::newRow("cjk") << QStringLiteral("思维导图");
        QTest::newRow("emoji") << QStringLiteral("💡 idée");
        // In Windows-1252 these characters have the very bytes that spell "été" in UTF-8, so a
        // file written that way could be read back as another text.
        QTest::newRow("looks like utf-8") << QStringLiteral("Ã©tÃ©");
        QTest::newRow("C1 controls") << QStringLiteral("\u0080\u0081\u009F");
        QTest::newRow("U+FEFF") << QStringLiteral("\uFEFFx");
    }
    void everyCharacterSurvives()
    {
        QFETCH(QString, text);
        // Leading spaces of a caption and trailing spaces of a URL are field padding: keep a
        // letter on those sides.
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n    B\n  C"));
        n[0].Legende = u'r' + text;
        n[1].Legende = u'a' + text;
        n[1].URL = text + u'u';
        n[2].URL = text + u'v';
        // At 800 x 600 this position is -50 and 50 thousandths, exact in both directions, so
        // rounding plays no part in the comparison.
        n[2].PosForcee = true;
        n[2].X = -40;
        n[2].Y = 30;
        n[3].Legende = u'c' + text;
        const WriteResult e = Enregistrer(n, 800, 600);
        QVERIFY(!e.error);
        const ReadResult l = read(e.bytes);
        QVERIFY(l.ok());
        QCOMPARE(describe(l.nodes), describe(n));
        QVERIFY(l.warnings.isEmpty());
    }

    // Captions hold real commas; the file writes them as "‚" and reads them back, and writes
    // a URL's as %2C, which means the same in an address. A file that held "‚" reads as commas
    // and is written again with the very same bytes.
    void commasComeBack()
    {
        NoeudList n = outlineMap(QStringLiteral("Repas, transports\n  Train, bus"));
        n[1].URL = QStringLiteral("http://x/?a=1,2");
        n[1].PosForcee = true;
        n[1].X = 80;
        n[1].Y = -60;
        const WriteResult e = Enregistrer(n, 800, 600);
        QCOMPARE(e.bytes,
            QByteArray("RFX v1.1\r\n 1 \r\nRepas\x82 transports,\r\n    Train\x82 "
                       "bus,http://x/?a=1%2C2,100,-100\r\n"));
        const ReadResult l = read(e.bytes);
        QVERIFY(l.ok());
        QCOMPARE(l.nodes[0].Legende, QStringLiteral("Repas, transports"));
        QCOMPARE(l.nodes[1].Legende, QStringLiteral("Train, bus"));
        // The comma of the URL does not come back as a comma: the %2C read stays in the URL.
        // Written a second time it has no comma left to replace, and so the bytes stay the same.
        QCOMPARE(l.nodes[1].URL, QStringLiteral("http://x/?a=1%2C2"));
        QCOMPARE(QPoint(l.nodes[1].X, l.nodes[1].Y), QPoint(80, -60));
        QCOMPARE(Enregistrer(l.nodes, 800, 600).bytes, e.bytes);

        // "â,¬" is written "â‚¬", whose Windows-1252 bytes are the UTF-8 of "€": such a
        // file goes in UTF-8, so that the caption reads back as it was.
        const ReadResult reread
            = read(Enregistrer(outlineMap(QStringLiteral("â,¬\n  B")), 800, 600).bytes);
        QVERIFY(reread.ok());
        QCOMPARE(reread.nodes[0].Legende, QStringLiteral("â,¬"));
    }

    void windows1252WhenItFits()
    {
        NoeudList n = outlineMap(QStringLiteral("Idée\n  Œuvre"));
        // One byte for é and one for Œ. The literal is cut after \xE9 because the e that follows
        // is a hexadecimal digit and would be taken into the escape.
        QCOMPARE(Enregistrer(n, 800, 600).bytes,
            QByteArray("RFX v1.1\r\n 1 \r\nId\xE9"
                       "e,\r\n    \x8Cuvre,\r\n"));
        n[1].URL = QStringLiteral("Ω");
        // A single Ω in a URL moves the whole file to UTF-8, so the captions' accents now take two
        // bytes each. No byte order mark is put in front.
        QCOMPARE(Enregistrer(n, 800, 600).bytes,
            QByteArray("RFX v1.1\r\n 1 \r\nId\xC3\xA9"
                       "e,\r\n    \xC5\x92uvre,\xCE\xA9\r\n"));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("recordFields"); // légende, URL, X, Y
        QTest::newRow("no comma") << "    abc  " << QStringList { "abc  ", "", "-1", "-1" };
        QTest::newRow("one comma at end") << "  a ," << QStringList { "a ", "", "-1", "-1" };
        QTest::newRow("url") << "a,  u  " << QStringList { "a", "  u", "-1", "-1" };
        // -1 stands for a position that the line does not give. Two commas still give none, even
        // though a third field is there, empty; it takes three commas for X and Y to be read.
        QTest::newRow("two commas") << "a,u," << QStringList { "a", "u", "-1", "-1" };
        // Padding is treated by field: a caption loses its leading spaces and a URL its trailing
        // ones, while X and Y lose both.
        QTest::newRow("four fields") << " a,u,1 ,2 " << QStringList { "a", "u", "1", "2" };
        QTest::newRow("more commas") << "a,b,c,d,e" << QStringList { "a", "b", "c", "d,e" };
        // With three commas the fields exist, and an empty X is then the empty string and not -1.
        QTest::newRow("empty fields") << ",,," << QStringList { "", "", "", "" };
        QTest::newRow("empty") << "" << QStringList { "", "", "-1", "-1" };
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, recordFields);
        QCOMPARE(QStringList({ ExtraireLegende(line), ExtraireURL(line), ExtraireX(line),
                     ExtraireY(line) }),
            recordFields);
    }

    void levels()
    {
        // Indexed by the number of spaces, 0 to 19. The level is a quarter of that number rounded
        // to the nearest whole, with halves going to the even one: 2 spaces (0.5) give 0, 6 (1.5)
        // give 2, and 10 (2.5) also give 2.
        const QList<int> expectedLevels { 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4,
            5 };
        for (int spaces = 0; spaces < expectedLevels.size(); ++spaces) {
            QCOMPARE(NiveauEspaces(QString(spaces, u' ') + u'x'), expectedLevels[spaces]);
            QCOMPARE(NiveauEspaces(QString(spaces, u' ')), expectedLevels[spaces]);
        }
        // Only the spaces before the first other character count, so the four after the tab add
        // nothing.
        QCOMPARE(NiveauEspaces(QStringLiteral("    \t    x")), 1);
    }

    void numbersRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "250" << 250.0;
        QTest::newRow("negative") << "-2.54129606099111" << -2.54129606099111;
        QTest::newRow("spaces and tabs") << " - 1\t2 . 5 " << -12.5;
        QTest::newRow("exponent E") << "1.5E3" << 1500.0;
        QTest::newRow("exponent D") << "1.5D-2" << 0.015;
        QTest::newRow("lower-case exponent") << "2e2" << 200.0;
        // An exponent mark with no digits after it is left out, and the digits already read still
        // count.
        QTest::newRow("exponent without digits") << "7E+" << 7.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("point first") << ".25" << 0.25;
        QTest::newRow("point last") << "4." << 4.0;
        QTest::newRow("stops at junk") << "12abc" << 12.0;
        QTest::newRow("stops at second point") << "1.2.3" << 1.2;
        QTest::newRow("stops at comma") << "250,-250" << 250.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Only the digits 0 to 9 are read, not those of other scripts.
        QTest::newRow("non-ascii digit") << "٣" << 0.0;
        QTest::newRow("overflow") << "1E999" << std::numeric_limits<double>::infinity();
        // The exponent has too many digits for a 32-bit integer, yet its size must still lead to
        // infinity rather than wrap round to some other value.
        QTest::newRow("negative overflow")
            << "-99999E99999999999999" << -std::numeric_limits<double>::infinity();
        QTest::newRow("underflow") << "1E-999" << 0.0;
        QTest::newRow("small digits, large exponent") << "0.000001E5" << 0.1;
        // The 400 digits alone are about 1.1E399, beyond what a double can hold. The exponent must
        // be taken into account before the conversion: 1.11E399 * 1E-398 is 11.1.
        QTest::newRow("long mantissa") << QString(400, u'1') + "E-398" << 11.111111111111111;
    }
    void numbersRead()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        // For doubles QCOMPARE accepts a tiny relative difference, so the last bit of a value is
        // not tested here.
        QCOMPARE(readNumber(field), value);
    }

    void numbersWritten_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 250.0 << "250";
        QTest::newRow("negative whole") << -250.0 << "-250";
        QTest::newRow("100 / 787") << 100.0 / 787 * 1000 << "127.064803049555";
        QTest::newRow("-2 / 787") << -2.0 / 787 * 1000 << "-2.54129606099111";
        QTest::newRow("below one") << 0.5 << "0.5";
        QTest::newRow("small") << -0.000125 << "-0.000125";
        QTest::newRow("tiny, no exponent") << 1.5e-20 << "0.000000000000000000015";
        // Fifteen significant digits are kept and zeros fill the rest, since the text never uses
        // an exponent.
        QTest::newRow("large, no exponent") << 1.23456789012345678e17 << "123456789012346000";
        QTest::newRow("rounded up") << 9.9999999999999999e2 << "1000";
        QTest::newRow("fifteen digits") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        // An infinite value has no digits to write and becomes 0, which the reader takes back as a
        // plain position.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    }
    void numbersWritten()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(writeNumber(value), text);
    }

    void zeroSizeWritesZero()
    {
        NoeudList n = sample();
        // A position cannot be expressed in thousandths of nothing: it is written as 0,0, and the
        // node stays forced.
        QVERIFY(Enregistrer(n, 0, 0).bytes.contains("    Budget,,0,0\r\n"));
    }

    void tooDeepToSaveIsRefused()
    {
        // 100,000 levels would need 20 GB of indentation: refused at once, nothing built.
        const WriteResult e = Enregistrer(chainMap(100000), 800, 600);
        QVERIFY(e.error);
        // A refused map must give no bytes, so that a caller has no half-written content to save.
        QVERIFY(e.bytes.isEmpty());
        QCOMPARE(e.error->title, QStringLiteral("Erreur à l'enregistrement..."));
        QVERIFY(e.error->text.contains("256 Mo"));
    }

    void deepMapsOnASmallStack()
    {
        // 4,000 levels (32 MB of indentation), written and read on a 256 KiB stack.
        const NoeudList deep = chainMap(4000);
        WriteResult e;
        // The writer runs on the small stack, and the reader after it; a walk calling itself for
        // each of the 4,000 levels would have little more than 64 bytes per call.
        onSmallStack([&] { e = Enregistrer(deep, 800, 600); });
        QVERIFY(!e.error);
        ReadResult l;
        onSmallStack([&] { l = Ouvrir(e.bytes, 800, 600); });
        QVERIFY(l.ok());
        QCOMPARE(l.nodes.size(), 4000);
        QCOMPARE(describe(l.nodes), describe(deep));

        // Every line jumping one level more than the last still nests, one message each.
        QByteArray jumps = "RFX v1.1\r\n 0 \r\nR,\r\n";
        // Each line is two levels deeper than the one before: levels 2, 4 and so on up to 3998
        // make 1999 lines. With the root that is 2000 nodes, and as no line is at the level
        // expected, 1999 messages.
        for (int level = 2; level < 4000; level += 2)
            jumps += QByteArray(4 * level, ' ') + "x,\r\n";
        onSmallStack([&] { l = Ouvrir(jumps, 800, 600); });
        QCOMPARE(l.nodes.size(), 2000);
        // The deepest pair of the chain. value(0) gives 0 if the list is empty, so a chain broken
        // here fails the comparison instead of reading out of range.
        QCOMPARE(l.nodes[1998].Fils.value(0), 1999);
        QCOMPARE(l.warnings.size(), 1999);
    }

    void sampleFiles_data()
    {
        QTest::addColumn<QString>("name");
        // Positions in these trees are those read at 800 x 600, the default size of the read
        // helper; another default would change them.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("messages");
        QTest::newRow("windows-1252, CR LF") << "ancien-cp1252.rfx"
                                             << "Idées||-|1 2 4 5\n€ Budget||200;-150|\nPlanning – "
                                                "été|plan.htm|-|3\nTâche « urgente »||-|\n"
                                                "Œœuvre||-|\nNaïve||-|"
                                             << 0;
        QTest::newRow("utf-8 with mark, LF")
            << "utf8-bom-lf.rfx"
            << "Μουσική||-|1 2\n思维||-|\n💡 idée|https://exemple.fr/été|-|3\n€||-100;60|" << 0;
        QTest::newRow("CR only, RFX v1") << "mac-cr.rfx"
                                         << "Racine||-|1\nA||-|2\nA1||-|" << 0;
        // A single file gathers cases that treeShapes takes one at a time; two of its lines jump a
        // level.
        QTest::newRow("jumps, blank and level-0 lines")
            << "sauts-et-blancs.rfx"
            << "Racine||-|1 4 5 7\nSaut||-|2 3\nSous||-|\nApres blanc||-|\nNiveau zero||-|\nDeux "
               "espaces||-|6\n"
               "Six espaces||-|\nDernier||-|"
            << 2;
    }
    void sampleFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, tree);
        QFETCH(int, messages);
        const TextFile::FileContent f
            = TextFile::readFileChecked(QStringLiteral(TEST_DATA_DIR "/") + name);
        QVERIFY(f.ok());
        const ReadResult l = read(f.bytes);
        QVERIFY(l.ok());
        QCOMPARE(describe(l.nodes), tree);
        QCOMPARE(l.warnings.size(), messages);
    }

    void damagedChildListsDoNotLoop()
    {
        NoeudList n = outlineMap(QStringLiteral("R\n  A\n    B"));
        // The last node lists the root, its own parent, itself, and two indexes outside the map,
        // and claims a sixth child that the list does not have. The writer must pass over each of
        // these, writing a node once and staying within the list, so the output is that of the
        // undamaged map.
        n[2].Fils = { 0, 1, 2, 99, -1 };
        n[2].NbFils = 6; // more than the list holds
        QCOMPARE(Enregistrer(n, 800, 600).bytes,
            QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        B,\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_modES)
#include "tst_modES.moc"
