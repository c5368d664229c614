// A branch on the clipboard: our own type keeps everything, the text is the export's outline,
// and outlines typed elsewhere read as branches; damaged data is refused.
#include "MapBuilder.h"
#include "files/BranchClipboard.h"

#include <QMimeData>
#include <QTest>

#include <memory>

namespace {

// A branch with every awkward character in its texts, URLs and forced positions.
NoeudList hardBranch()
{
    // Nodes come in the outline's order, parents before children: 0 is Projet, 1 Budget, 2
    // Salaires, 3 Planning.
    NoeudList b = outlineMap(QStringLiteral("Projet\n  Budget\n    Salaires\n  Planning"));
    // Tab, backslash and line feed are the own type's field separator, escape sign and line end,
    // so a caption holding them survives only if it is escaped.
    b[0].Legende = QStringLiteral("Pro\tjet \\ été\nfin,");
    // A real backslash followed by the letter t: it must not come back as a tab.
    b[0].URL = QStringLiteral("http://x/\\t");
    b[0].PosForcee = true;
    // The smallest 32-bit int, written as a difference because 2147483648 does not fit an int
    // before the minus sign is applied.
    b[0].X = -2147483647 - 1;
    b[0].Y = 7;
    // A lone carriage return is lost by a reader that trims line ends or takes CR LF loosely.
    b[2].URL = QStringLiteral("\r");
    b[3].PosForcee = true;
    b[3].X = 120;
    b[3].Y = -45;
    return b;
}

}

class tst_BranchClipboard : public QObject {
    Q_OBJECT

private slots:
    void ownTypeKeepsEverything()
    {
        const NoeudList b = hardBranch();
        const BranchClipboard::Reading r
            = BranchClipboard::fromRamifex(BranchClipboard::toRamifex(b));
        QVERIFY(r.ok());
        // Shape and captions first: the loop below indexes both branches by b's size, so they must
        // hold the same nodes.
        QCOMPARE(treeText(r.branch), treeText(b));
        for (qsizetype i = 0; i < b.size(); ++i) {
            QCOMPARE(r.branch[i].Legende, b[i].Legende);
            QCOMPARE(r.branch[i].URL, b[i].URL);
            QCOMPARE(r.branch[i].PosForcee, b[i].PosForcee);
            // Coordinates mean something for a forced node only; here nodes 0 and 3 are compared
            // and the other two skipped.
            if (b[i].PosForcee)
                QCOMPARE(QPoint(r.branch[i].X, r.branch[i].Y), QPoint(b[i].X, b[i].Y));
        }
    }

    // The text is an outline as text editors and outliners take it: the branch's root at
    // column 0, each level one tab deeper, real commas; it reads back as the same branch.
    void textIsAnIndentedOutline()
    {
        NoeudList b = outlineMap(QStringLiteral("Projet\n  Budget\n    Salaires\n  Planning"));
        b[2].Legende = QStringLiteral("Salaires, charges");
        const QString text = BranchClipboard::toText(b);
        QCOMPARE(text, QStringLiteral("Projet\n\tBudget\n\t\tSalaires, charges\n\tPlanning\n"));
        const BranchClipboard::Reading r = BranchClipboard::fromText(text);
        QVERIFY(r.siblings.isEmpty());
        QCOMPARE(treeText(r.branch), treeText(b));
        QCOMPARE(r.branch[2].Legende, QStringLiteral("Salaires, charges"));
        QCOMPARE(r.branch[2].URL, QString());
    }

    // The expected tree is in treeText's form, children in brackets after their parent. The first
    // line becomes the root as soon as some line is indented deeper than it; when all are level,
    // the list is flat, the first line is the branch and the others come back as siblings.
    void typedOutlines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tree"); // empty: refused
        QTest::addColumn<QStringList>("siblings"); // the siblings of a flat list after the first
        const QStringList none;
        // Fruits and Légumes stand level with Courses, yet the tab before Pommes shows that this
        // is a tree, so they become children of the first line.
        QTest::newRow("as exported") << "Courses\nFruits\n\tPommes\nLégumes\n"
                                     << "Courses[Fruits[Pommes],Légumes]" << none;
        QTest::newRow("children indented") << "Courses\n\tFruits\n\t\tPommes\n\tLégumes"
                                           << "Courses[Fruits[Pommes],Légumes]" << none;
        QTest::newRow("CR LF, from another system") << "Courses\r\nFruits\r\n\tPommes\r\n"
                                                    << "Courses[Fruits[Pommes]]" << none;
        // The two tabs shared by all the lines count for nothing. Bureau is one level deeper than
        // the rest, so the list is not flat: Salaires is the root, Achats its child and Bureau the
        // child of Achats.
        QTest::newRow("a piece from the middle") << "\t\tSalaires\n\t\tAchats\n\t\t\tBureau"
                                                 << "Salaires[Achats[Bureau]]" << none;
        QTest::newRow("commas are part of the caption")
            << "Repas, transports\n\tTrain, bus, 12"
            << "Repas, transports[Train, bus, 12]" << none;
        // The empty line is skipped, and the siblings keep their order.
        QTest::newRow("a flat list: siblings")
            << "Pommes\nPoires, mûres\n\nPrunes\n"
            << "Pommes" << QStringList { "Poires, mûres", "Prunes" };
        // Only the shared tab goes; the dash stays in the caption.
        QTest::newRow("a flat list, indented alike") << "\t- a\r\n\t- b"
                                                     << "- a" << QStringList { "- b" };
        QTest::newRow("one word") << "Idée"
                                  << "Idée" << none;
        QTest::newRow("nothing") << ""
                                 << "" << none;
        QTest::newRow("blank") << " \n\t\n"
                               << "" << none;
    }
    void typedOutlines()
    {
        QFETCH(QString, text);
        QFETCH(QString, tree);
        QFETCH(QStringList, siblings);
        const BranchClipboard::Reading r = BranchClipboard::fromText(text);
        QCOMPARE(r.ok(), !tree.isEmpty());
        // Compared for refused texts too, which must leave no siblings behind.
        QCOMPARE(r.siblings, siblings);
        if (r.ok())
            QCOMPARE(::treeText(r.branch), tree);
        else
            QCOMPARE(r.error->text,
                QStringLiteral("Le presse-papiers ne contient aucune branche à coller."));
    }

    // 256 children under one parent are refused whichever way the branch comes in, and the message
    // names that parent.
    void tooManyChildren_data()
    {
        QTest::addColumn<bool>("ownType");
        QTest::newRow("text") << false;
        QTest::newRow("own type") << true;
    }
    void tooManyChildren()
    {
        QFETCH(bool, ownType);
        QString text = QStringLiteral("Liste\n");
        for (int i = 0; i < 256; ++i)
            text += QStringLiteral("\tn%1\n").arg(i);
        // After the header, each line holds one tab per level, the caption, a tab and the URL,
        // empty here. The bytes are well formed, so only the number of children can have them
        // refused.
        QByteArray clean = "Ramifex branche 1\nListe\t\n";
        for (int i = 0; i < 256; ++i)
            clean += "\tn\t\n";
        const BranchClipboard::Reading r
            = ownType ? BranchClipboard::fromRamifex(clean) : BranchClipboard::fromText(text);
        QVERIFY(!r.ok());
        QVERIFY2(r.error->text.contains(QStringLiteral("« Liste »")), qPrintable(r.error->text));
        QVERIFY2(r.error->text.contains(QStringLiteral("Rien n'a été collé"), Qt::CaseInsensitive),
            qPrintable(r.error->text));
    }

    // What another editor's file gave the nodes travels with them through our own type.
    void ownTypeKeepsExtras()
    {
        NoeudList branch = outlineMap(QStringLiteral("R\n  A\n  B"));
        NodeExtras *e = new NodeExtras;
        e->attributes = { { QStringLiteral("ID"), QStringLiteral("ID_1") } };
        e->pieces
            = { { QStringLiteral("<icon BUILTIN=\"yes\"/>"), 0, NodeExtras::Piece::Kind::Icon } };
        // The tab and line feed would cut the node's line in pieces if the note were written as it
        // is.
        e->note = QStringLiteral("Une note\tavec\nlignes");
        branch[1].extras = NodeExtrasRef(e);
        const BranchClipboard::Reading r
            = BranchClipboard::fromRamifex(BranchClipboard::toRamifex(branch));
        QVERIFY(r.ok());
        QCOMPARE(treeText(r.branch), treeText(branch));
        // Nodes that had no extras come back with none, not with an empty set.
        QVERIFY(!r.branch[0].extras && !r.branch[2].extras);
        QVERIFY(r.branch[1].extras);
        QCOMPARE(r.branch[1].extras->pieces[0].xml, e->pieces[0].xml);
        QCOMPARE(r.branch[1].extras->attributes[0].value, QStringLiteral("ID_1"));
        QCOMPARE(r.branch[1].extras->note, e->note);
        // A branch without extras is written as before.
        QVERIFY(!BranchClipboard::toRamifex(outlineMap(QStringLiteral("R\n  A"))).contains("x:"));
    }

    void damagedOwnType_data()
    {
        // Each row spoils one thing in an otherwise readable branch. A node's line is its caption
        // and URL, then, if needed, two numbers for a forced position or its extras as "x:" and
        // base 64.
        QTest::addColumn<QByteArray>("clipboardBytes");
        QTest::newRow("no header") << QByteArray("R\t\n");
        QTest::newRow("header only") << QByteArray("Ramifex branche 1\n");
        QTest::newRow("indented root") << QByteArray("Ramifex branche 1\n\tR\t\n");
        // From level 0 straight to level 2: A has no parent at level 1.
        QTest::newRow("depth jump") << QByteArray("Ramifex branche 1\nR\t\n\t\tA\t\n");
        // A first coordinate without the second.
        QTest::newRow("three fields") << QByteArray("Ramifex branche 1\nR\t\t5\n");
        QTest::newRow("bad number") << QByteArray("Ramifex branche 1\nR\t\t5\tx\n");
        // Made of digits alone, but beyond 2147483647, the largest 32-bit int.
        QTest::newRow("too large") << QByteArray("Ramifex branche 1\nR\t\t5\t99999999999\n");
        QTest::newRow("bad escape") << QByteArray("Ramifex branche 1\nR\\q\t\n");
        QTest::newRow("second root") << QByteArray("Ramifex branche 1\nR\t\nS\t\n");
        // The length is given because a C string would end at the NUL: 18 bytes of header with its
        // line feed, then 5 for the node.
        QTest::newRow("a NUL character") << QByteArray("Ramifex branche 1\nR\0x\t\n", 23);
        // Extras that would put broken XML into a .mm written later.
        auto withPiece = [](const QString &xml) {
            // Serialised and encoded properly, so that the refusal can come only from the piece's
            // XML, which has to be exactly one complete element.
            NodeExtras e;
            e.pieces = { { xml, 0, NodeExtras::Piece::Kind::Other } };
            return QByteArray("Ramifex branche 1\nR\t\tx:") + NodeExtrasOps::toBytes(e).toBase64()
                + '\n';
        };
        QTest::newRow("extras: not base 64") << QByteArray("Ramifex branche 1\nR\t\tx:%%\n");
        // Proper base 64 this time: the refusal comes from the bytes it holds.
        QTest::newRow("extras: not ours") << QByteArray("Ramifex branche 1\nR\t\tx:AAAA\n");
        QTest::newRow("extras: an open element") << withPiece(QStringLiteral("<icon>"));
        QTest::newRow("extras: two elements") << withPiece(QStringLiteral("<a/><b/>"));
        // Written into a file, this would close the node it belongs to.
        QTest::newRow("extras: a closing tag") << withPiece(QStringLiteral("</node><x/>"));
        QTest::newRow("extras: text") << withPiece(QStringLiteral("texte"));
        // A list that claims far more entries than its bytes hold is refused before any room is
        // made for them (it once asked for some 80 GB).
        auto withCount = [](int at, quint32 count) {
            // Starts from empty extras and overwrites the four bytes at `at` with the count,
            // highest byte first: 0x30c30c30 becomes 30 c3 0c 30. The attributes' count is at byte
            // 2 and the pieces' at byte 6, so these offsets must follow any change to what toBytes
            // writes.
            QByteArray bytes = NodeExtrasOps::toBytes(NodeExtras {});
            for (int k = 0; k < 4; ++k)
                bytes[at + k] = char(count >> (24 - 8 * k));
            return QByteArray("Ramifex branche 1\nR\t\tx:") + bytes.toBase64() + '\n';
        };
        QTest::newRow("extras: attributes counted past the end") << withCount(2, 0x30c30c30);
        QTest::newRow("extras: pieces counted past the end") << withCount(6, 0xfffffff0);
    }
    void damagedOwnType()
    {
        QFETCH(QByteArray, clipboardBytes);
        const BranchClipboard::Reading r = BranchClipboard::fromRamifex(clipboardBytes);
        QVERIFY(!r.ok());
        QCOMPARE(r.error->text,
            QStringLiteral("Le presse-papiers ne contient pas une branche lisible."));
        // Beside a text, the text is read instead.
        QMimeData data;
        data.setData(QString::fromLatin1(BranchClipboard::MimeType), clipboardBytes);
        data.setText(QStringLiteral("Texte\n\tA"));
        QCOMPARE(treeText(BranchClipboard::fromMimeData(&data).branch), QStringLiteral("Texte[A]"));
    }

    // No NUL character ever reaches a map, from the text either.
    void textWithNul()
    {
        const BranchClipboard::Reading r
            = BranchClipboard::fromText(QStringLiteral("R\nA") + QChar(0) + QStringLiteral("B"));
        // Refusing the text and reading it without the NUL both pass; what may not happen is a
        // caption holding it, or a success with an empty branch.
        for (const Noeud &n : r.branch)
            QVERIFY(!n.Legende.contains(QChar(0)));
        QVERIFY(!r.ok() || !r.branch.isEmpty());
    }

    void mimeDataPrefersOwnType()
    {
        // The caller owns what toMimeData returns, so the pointer is kept here to be deleted.
        const std::unique_ptr<QMimeData> data(BranchClipboard::toMimeData(hardBranch()));
        QVERIFY(data->hasText());
        const BranchClipboard::Reading r = BranchClipboard::fromMimeData(data.get());
        QVERIFY(r.ok());
        QCOMPARE(r.branch[0].URL, QStringLiteral("http://x/\\t")); // the text has no URLs
        // No data at all and data without any format are both refused, as an empty clipboard is.
        QVERIFY(!BranchClipboard::fromMimeData(nullptr).ok());
        QVERIFY(!BranchClipboard::fromMimeData(std::make_unique<QMimeData>().get()).ok());
    }
};

// QMimeData belongs to Qt Core, so no GUI application is needed.
QTEST_GUILESS_MAIN(tst_BranchClipboard)
#include "tst_BranchClipboard.moc"
