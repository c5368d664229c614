// Folding through the real window: Space, the pop-up item and the menu; showing down to a
// level and unfolding all; the folded map laid out as the same map without its hidden nodes;
// today's pixels with nothing folded; arrows and clicks that never reach hidden nodes;
// insertion, removal and opening; files written byte for byte as with nothing folded.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "model/Folding.h"
#include "model/modOperations.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Indices in line order. "Droite" is the root's first child, straight to its right, and
// "Loin à droite" its only child, further right still.
const char *const Plan = "Centre\n"
                         "  Droite\n"
                         "    Loin à droite\n"
                         "      Bout\n"
                         "  Haut\n"
                         "    H1\n"
                         "    H2\n"
                         "  Gauche\n"
                         "    G1\n"
                         "  Bas";

struct Map : FrameFixture {
    explicit Map(const NoeudList &noeuds = ::outlineMap(QString::fromUtf8(Plan)))
    {
        doc.Noeuds = noeuds;
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    qint32 index(const QString &legende) const
    {
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            if (doc.Noeuds[i].Legende == legende)
                return i;
        return -1;
    }
    QList<qint32> foldedNodes() const
    {
        QList<qint32> out;
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            if (doc.Noeuds[i].folded)
                out << i;
        return out;
    }
    // The map window's image drawn the way it was before folding existed.
    QImage unfoldedDrawing()
    {
        // Drawn on the window's own surface, whose caches then hold what the window's
        // drawing put there: the pixels depend on the drawing alone.
        Document copy = doc;
        modMap::Redessiner(copy, mapWindow().surface(), DrawOptions { true });
        const QImage image = mapWindow().image();
        mapWindow().Redessiner();
        return image;
    }
    // Folds or unfolds the selected node's branch the way the row says.
    void fold(const QString &comment, qint32 noeud)
    {
        doc.NoeudCourant = noeud;
        if (comment == QLatin1String("Space")) {
            QTest::keyClick(&mapWindow(), Qt::Key_Space);
        } else if (comment == QLatin1String("pop-up")) {
            toolkit.answerPopup(QStringLiteral("Plier / déplier la branche"));
            QTest::mouseClick(&mapWindow(), Qt::RightButton, {}, pixelOfNode(noeud));
        } else {
            frame.mnuAffichagePlier->trigger();
        }
    }
};

NoeudList withoutCaches(const Document &doc)
{
    NoeudList n = doc.Noeuds;
    const std::vector<bool> caches = Folding::hiddenNodes(n);
    // Remove from the last record down, so no index still to come moves.
    for (qint32 i = qint32(n.size()) - 1; i > 0; --i)
        if (caches[std::size_t(i)])
            modOperations::SupprimerNoeud(n, i);
    for (Noeud &noeud : n)
        noeud.folded = false;
    return n;
}

}

class tst_folding : public QObject {
    Q_OBJECT

private slots:
    void foldAndUnfold_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("Space") << "Space";
        QTest::newRow("pop-up") << "pop-up";
        QTest::newRow("menu") << "menu";
    }
    void foldAndUnfold()
    {
        QFETCH(QString, comment);
        Map f;
        const qint32 top = f.index(QStringLiteral("Haut"));
        f.doc.NoeudCourant = top;
        f.mapWindow().Redessiner();
        const QImage whole = f.mapWindow().image();
        f.fold(comment, top);
        QCOMPARE(f.foldedNodes(), QList<qint32> { top });
        QCOMPARE(f.doc.NoeudCourant, top);
        QVERIFY(f.mapWindow().image() != whole);
        f.fold(comment, top);
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
        QCOMPARE(f.mapWindow().image(), whole);
        // Folding is no edit, from the pop-up menu too.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.allAnswered());
        // A leaf has nothing to fold; its pop-up item is greyed.
        f.fold(comment, f.index(QStringLiteral("Bas")));
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
        if (comment == QLatin1String("pop-up"))
            QVERIFY(!f.frame.mnuPopFrmMapPlier->isEnabled());
    }

    void levelsAndUnfoldAll_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("foldedNodes");
        QTest::addColumn<QString>("selection");
        QTest::newRow("1") << 1 << QStringList { "Centre" } << "Centre";
        QTest::newRow("2") << 2 << QStringList { "Droite", "Haut", "Gauche" } << "Droite";
        QTest::newRow("3") << 3 << QStringList { "Loin à droite" } << "Loin à droite";
        QTest::newRow("9") << 9 << QStringList {} << "Bout";
    }
    void levelsAndUnfoldAll()
    {
        QFETCH(int, level);
        QFETCH(QStringList, foldedNodes);
        QFETCH(QString, selection);
        Map f;
        f.doc.NoeudCourant = f.index(QStringLiteral("Bout"));
        f.mapWindow().Redessiner();
        const QImage end = f.mapWindow().image();
        f.frame.mnuAffichageNiveauN[size_t(level)]->trigger();
        QList<qint32> expected;
        for (const QString &p : foldedNodes)
            expected << f.index(p);
        QCOMPARE(f.foldedNodes(), expected);
        // A selection that would be hidden moves to the folded node standing for it.
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, selection);
        f.frame.mnuAffichageToutDeplier->trigger();
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
        // Unfolded, with the selection back where it was: the very pixels drawn before.
        f.doc.NoeudCourant = f.index(QStringLiteral("Bout"));
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), end);
        QVERIFY(!f.doc.Modifie);
    }

    // The window lays a folded map out as the same map without the hidden nodes, and draws
    // today's pixels when nothing is folded.
    void layoutAndPixels()
    {
        Map f;
        f.mapWindow().Redessiner();
        const QImage before = f.mapWindow().image();
        QCOMPARE(before, f.unfoldedDrawing());
        const qint32 selection = f.doc.NoeudCourant;
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Droite")));
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Gauche")));
        Map without(withoutCaches(f.doc));
        QCOMPARE(without.doc.Noeuds.size(), f.doc.Noeuds.size() - 3);
        for (const Noeud &n : without.doc.Noeuds) {
            const Noeud &m = f.doc.Noeuds[f.index(n.Legende)];
            QCOMPARE(QPoint(m.X, m.Y), QPoint(n.X, n.Y));
        }
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Droite")));
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Gauche")));
        f.doc.NoeudCourant = selection;
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), before);
    }

    void arrowsSkipHidden_data()
    {
        QTest::addColumn<bool>("folded");
        QTest::addColumn<QString>("start");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("open: to the right")
            << false << "Droite" << Qt::Key_Right << "Loin à droite";
        QTest::newRow("folded: nothing further right")
            << true << "Droite" << Qt::Key_Right << "Droite";
        QTest::newRow("folded: from the root") << true << "Centre" << Qt::Key_Right << "Droite";
    }
    void arrowsSkipHidden()
    {
        QFETCH(bool, folded);
        QFETCH(QString, start);
        QFETCH(Qt::Key, key);
        QFETCH(QString, arrival);
        Map f;
        if (folded)
            f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Droite")));
        f.doc.NoeudCourant = f.index(start);
        QTest::keyClick(&f.mapWindow(), key);
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, arrival);
    }

    // A hidden node keeps the place of an older layout; a click there does not reach it.
    void clickMissesHidden()
    {
        Map f;
        const qint32 far = f.index(QStringLiteral("Loin à droite"));
        const QPoint ou = f.pixelOfNode(far);
        f.fold(QStringLiteral("menu"), f.index(QStringLiteral("Droite")));
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QVERIFY(f.doc.NoeudCourant != far);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, ou);
        QVERIFY(f.doc.NoeudCourant != far);
        QVERIFY(!f.doc.Noeuds[far].PosForcee);
    }

    // Nor does a click on the caption the node had before its branch was folded.
    void clickMissesHiddenCaptions()
    {
        Map f;
        const qint32 right = f.index(QStringLiteral("Droite"));
        const qint32 far = f.index(QStringLiteral("Loin à droite"));
        const modMap::SlantedCaption place = modMap::placeCaption(f.mapWindow().width() / 2.0,
            f.mapWindow().height() / 2.0, f.doc.Noeuds[right], f.doc.Noeuds[far], 2,
            f.mapWindow().surface().textHeight(QStringLiteral("O")));
        // Just below the middle of the caption's top edge: inside its box.
        const QPoint legende(place.x, place.y + 3);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, legende);
        QCOMPARE(f.doc.NoeudCourant, far);
        f.fold(QStringLiteral("menu"), right);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, legende);
        QVERIFY(f.doc.NoeudCourant != far);
    }

    // Inserting under a folded node opens it; removing a folded node takes its branch.
    void insertAndDelete()
    {
        Map f;
        const qint32 top = f.index(QStringLiteral("Haut"));
        f.fold(QStringLiteral("Space"), top);
        f.toolkit.answerModal([](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), "H3");
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
        QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
        QCOMPARE(f.doc.Noeuds[top].NbFils, quint8(3));

        f.fold(QStringLiteral("Space"), top);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 10 - 3);
        QCOMPARE(f.index(QStringLiteral("H1")), -1);
        QCOMPARE(f.index(QStringLiteral("H3")), -1);
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
    }

    // Folding is what the window shows, no change to the map: it is no step of the history,
    // and an undo brings a removed branch back folded as it went.
    void foldingIsNoStepOfTheHistory()
    {
        Map f;
        Editor &e = f.frame.editor();
        const qint32 top = f.index(QStringLiteral("Haut"));
        f.fold(QStringLiteral("Space"), top);
        QVERIFY(!e.canUndo());
        QVERIFY(!f.frame.undoAction->isEnabled());
        QVERIFY(!f.doc.Modifie);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 10 - 3);
        f.fold(QStringLiteral("menu"), f.index(QStringLiteral("Droite")));
        f.frame.undoAction->trigger();
        QCOMPARE(f.doc.Noeuds.size(), 10);
        QVERIFY(!e.canUndo());
        QVERIFY(f.doc.Noeuds[f.index(QStringLiteral("Haut"))].folded);
        QVERIFY(f.doc.Noeuds[f.index(QStringLiteral("Droite"))].folded);
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, QStringLiteral("Haut"));
    }

    // Zoomed in, the fold mark is drawn at the view's scale where the node shows, and a press
    // goes through the view before the hidden nodes are left out.
    void throughTheZoomedView()
    {
        Map f;
        for (int i = 0; i < 4; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        const double z = f.mapWindow().view().zoom();
        QVERIFY(z > 2);
        const auto screenPoint = [&](qint32 i) {
            return f.mapWindow().toWindow(QPointF(f.mapWindow().width() / 2.0 + f.doc.Noeuds[i].X,
                f.mapWindow().height() / 2.0 + f.doc.Noeuds[i].Y));
        };
        const qint32 right = f.index(QStringLiteral("Droite"));
        const qint32 far = f.index(QStringLiteral("Loin à droite"));
        const QPointF ouFar = screenPoint(far);
        // Inside the mark's disc (7 pixels at 100 %), clear of its cross and of the branch.
        const QPoint inMark = (screenPoint(right) + QPointF(-3 * z, 4 * z)).toPoint();
        QVERIFY(f.mapWindow().image().pixelColor(inMark) != QColor(Qt::white));
        f.fold(QStringLiteral("menu"), right);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Home);
        QCOMPARE(f.mapWindow().view().zoom(), z);
        QCOMPARE(f.mapWindow().image().pixelColor(inMark), QColor(Qt::white));

        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ouFar.toPoint());
        QVERIFY(f.doc.NoeudCourant != far);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, screenPoint(right).toPoint());
        QCOMPARE(f.doc.NoeudCourant, right);
    }

    // The selection keeps its index through a removal; when that now names a hidden node it
    // moves to the folded node that shows.
    void deleteLeavesNoHiddenSelection()
    {
        Map f(::outlineMap(QStringLiteral("R\n  a\n  b\n    b1\n    b2")));
        f.fold(QStringLiteral("Space"), 2);
        f.doc.NoeudCourant = 1;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        // Index 1 is now "b", shown and folded; index 2 would be its hidden child.
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, QStringLiteral("b"));
        f.doc.NoeudCourant = 2;
        f.frame.mnuNoeudSupprimer->trigger();
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, QStringLiteral("b"));
    }

    // The printout shows the whole map, placed as with nothing folded.
    void printShowsTheWholeMap()
    {
        Map f;
        const auto imprimer = [&f](const QString &pdf) {
            f.toolkit.answerPrint(true, [pdf](QPrinter &printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
            });
            f.toolkit.answerInput(QStringLiteral("Marie"));
            f.frame.mnuFichierImprimer->trigger();
            QVERIFY(f.toolkit.allAnswered());
        };
        imprimer(f.path("entiere.pdf"));
        const QImage whole = f.mapWindow().image();
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Droite")));
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Haut")));
        const QImage foldedImage = f.mapWindow().image();
        imprimer(f.path("pliee.pdf"));
        if (popplerAvailable()) {
            const QString text = pdfPageText(f.path("pliee.pdf"), 1);
            QVERIFY(text.contains(QStringLiteral("Bout")));
            QVERIFY(text.contains(QStringLiteral("H2")));
        }
        // The same drawing, call for call: the files differ only in their creation time.
        const auto withoutDate = [](QByteArray pdf) {
            static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
            return QString::fromLatin1(pdf).remove(date);
        };
        QCOMPARE(withoutDate(fileBytes(f.path("pliee.pdf"))),
            withoutDate(fileBytes(f.path("entiere.pdf"))));
        // The window still shows its folds.
        QCOMPARE(f.mapWindow().image(), foldedImage);
        QVERIFY(foldedImage != whole);
    }

    // Saving, exporting and opening never see the folds.
    void filesSeeTheWholeMap()
    {
        Map f;
        f.doc.Noeuds[f.index(QStringLiteral("Bout"))].PosForcee = true;
        f.doc.Noeuds[f.index(QStringLiteral("H2"))].PosForcee = true;
        f.mapWindow().Redessiner();
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(f.path("entiere.rfx")));
        f.toolkit.answerFile(f.path("entiere.txt"));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierExporterTxt->trigger();

        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Haut")));
        f.frame.mnuAffichageNiveauN[3]->trigger();
        f.fold(QStringLiteral("Space"), f.index(QStringLiteral("Gauche")));
        QVERIFY(Folding::anyFolded(f.doc.Noeuds));
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(f.path("pliee.rfx")));
        f.toolkit.answerFile(f.path("pliee.txt"));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierExporterTxt->trigger();
        QVERIFY(f.toolkit.allAnswered());

        QCOMPARE(fileBytes(f.path("pliee.rfx")), fileBytes(f.path("entiere.rfx")));
        QCOMPARE(fileBytes(f.path("pliee.txt")), fileBytes(f.path("entiere.txt")));
        QVERIFY(fileBytes(f.path("pliee.txt")).contains("Bout"));

        // Opened again, the map shows whole.
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(f.path("pliee.rfx")));
        QCOMPARE(f.foldedNodes(), QList<qint32> {});
        QCOMPARE(f.doc.Noeuds.size(), 10);
    }
};

QTEST_MAIN(tst_folding)
#include "tst_folding.moc"
