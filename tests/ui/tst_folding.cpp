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

struct Carte : FrameFixture {
    explicit Carte(const NoeudList &noeuds = ::outlineMap(QString::fromUtf8(Plan)))
    {
        doc.Noeuds = noeuds;
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    qint32 indice(const QString &legende) const
    {
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            if (doc.Noeuds[i].Legende == legende)
                return i;
        return -1;
    }
    QList<qint32> plies() const
    {
        QList<qint32> out;
        for (qint32 i = 0; i < doc.Noeuds.size(); ++i)
            if (doc.Noeuds[i].folded)
                out << i;
        return out;
    }
    // The map window's image drawn the way it was before folding existed.
    QImage dessinSansPlis()
    {
        // Drawn on the window's own surface, whose caches then hold what the window's
        // drawing put there: the pixels depend on the drawing alone.
        Document copie = doc;
        modMap::Redessiner(copie, mapWindow().surface(), DrawOptions { true });
        const QImage image = mapWindow().image();
        mapWindow().Redessiner();
        return image;
    }
    // Folds or unfolds the selected node's branch the way the row says.
    void plier(const QString &comment, qint32 noeud)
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

NoeudList sansCaches(const Document &doc)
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
        Carte f;
        const qint32 haut = f.indice(QStringLiteral("Haut"));
        f.doc.NoeudCourant = haut;
        f.mapWindow().Redessiner();
        const QImage entiere = f.mapWindow().image();
        f.plier(comment, haut);
        QCOMPARE(f.plies(), QList<qint32> { haut });
        QCOMPARE(f.doc.NoeudCourant, haut);
        QVERIFY(f.mapWindow().image() != entiere);
        f.plier(comment, haut);
        QCOMPARE(f.plies(), QList<qint32> {});
        QCOMPARE(f.mapWindow().image(), entiere);
        // Folding is no edit, from the pop-up menu too.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.allAnswered());
        // A leaf has nothing to fold; its pop-up item is greyed.
        f.plier(comment, f.indice(QStringLiteral("Bas")));
        QCOMPARE(f.plies(), QList<qint32> {});
        if (comment == QLatin1String("pop-up"))
            QVERIFY(!f.frame.mnuPopFrmMapPlier->isEnabled());
    }

    void levelsAndUnfoldAll_data()
    {
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QStringList>("plies");
        QTest::addColumn<QString>("selection");
        QTest::newRow("1") << 1 << QStringList { "Centre" } << "Centre";
        QTest::newRow("2") << 2 << QStringList { "Droite", "Haut", "Gauche" } << "Droite";
        QTest::newRow("3") << 3 << QStringList { "Loin à droite" } << "Loin à droite";
        QTest::newRow("9") << 9 << QStringList {} << "Bout";
    }
    void levelsAndUnfoldAll()
    {
        QFETCH(int, niveau);
        QFETCH(QStringList, plies);
        QFETCH(QString, selection);
        Carte f;
        f.doc.NoeudCourant = f.indice(QStringLiteral("Bout"));
        f.mapWindow().Redessiner();
        const QImage bout = f.mapWindow().image();
        f.frame.mnuAffichageNiveauN[size_t(niveau)]->trigger();
        QList<qint32> attendus;
        for (const QString &p : plies)
            attendus << f.indice(p);
        QCOMPARE(f.plies(), attendus);
        // A selection that would be hidden moves to the folded node standing for it.
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, selection);
        f.frame.mnuAffichageToutDeplier->trigger();
        QCOMPARE(f.plies(), QList<qint32> {});
        // Unfolded, with the selection back where it was: the very pixels drawn before.
        f.doc.NoeudCourant = f.indice(QStringLiteral("Bout"));
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), bout);
        QVERIFY(!f.doc.Modifie);
    }

    // The window lays a folded map out as the same map without the hidden nodes, and draws
    // today's pixels when nothing is folded.
    void layoutAndPixels()
    {
        Carte f;
        f.mapWindow().Redessiner();
        const QImage avant = f.mapWindow().image();
        QCOMPARE(avant, f.dessinSansPlis());
        const qint32 selection = f.doc.NoeudCourant;
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Droite")));
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Gauche")));
        Carte sans(sansCaches(f.doc));
        QCOMPARE(sans.doc.Noeuds.size(), f.doc.Noeuds.size() - 3);
        for (const Noeud &n : sans.doc.Noeuds) {
            const Noeud &m = f.doc.Noeuds[f.indice(n.Legende)];
            QCOMPARE(QPoint(m.X, m.Y), QPoint(n.X, n.Y));
        }
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Droite")));
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Gauche")));
        f.doc.NoeudCourant = selection;
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), avant);
    }

    void arrowsSkipHidden_data()
    {
        QTest::addColumn<bool>("plie");
        QTest::addColumn<QString>("depart");
        QTest::addColumn<Qt::Key>("touche");
        QTest::addColumn<QString>("arrivee");
        QTest::newRow("open: to the right")
            << false << "Droite" << Qt::Key_Right << "Loin à droite";
        QTest::newRow("folded: nothing further right")
            << true << "Droite" << Qt::Key_Right << "Droite";
        QTest::newRow("folded: from the root") << true << "Centre" << Qt::Key_Right << "Droite";
    }
    void arrowsSkipHidden()
    {
        QFETCH(bool, plie);
        QFETCH(QString, depart);
        QFETCH(Qt::Key, touche);
        QFETCH(QString, arrivee);
        Carte f;
        if (plie)
            f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Droite")));
        f.doc.NoeudCourant = f.indice(depart);
        QTest::keyClick(&f.mapWindow(), touche);
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, arrivee);
    }

    // A hidden node keeps the place of an older layout; a click there does not reach it.
    void clickMissesHidden()
    {
        Carte f;
        const qint32 loin = f.indice(QStringLiteral("Loin à droite"));
        const QPoint ou = f.pixelOfNode(loin);
        f.plier(QStringLiteral("menu"), f.indice(QStringLiteral("Droite")));
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QVERIFY(f.doc.NoeudCourant != loin);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, ou);
        QVERIFY(f.doc.NoeudCourant != loin);
        QVERIFY(!f.doc.Noeuds[loin].PosForcee);
    }

    // Nor does a click on the caption the node had before its branch was folded.
    void clickMissesHiddenCaptions()
    {
        Carte f;
        const qint32 droite = f.indice(QStringLiteral("Droite"));
        const qint32 loin = f.indice(QStringLiteral("Loin à droite"));
        const modMap::SlantedCaption place = modMap::placeCaption(f.mapWindow().width() / 2.0,
            f.mapWindow().height() / 2.0, f.doc.Noeuds[droite], f.doc.Noeuds[loin], 2,
            f.mapWindow().surface().textHeight(QStringLiteral("O")));
        // Just below the middle of the caption's top edge: inside its box.
        const QPoint legende(place.x, place.y + 3);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, legende);
        QCOMPARE(f.doc.NoeudCourant, loin);
        f.plier(QStringLiteral("menu"), droite);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, legende);
        QVERIFY(f.doc.NoeudCourant != loin);
    }

    // Inserting under a folded node opens it; removing a folded node takes its branch.
    void insertAndDelete()
    {
        Carte f;
        const qint32 haut = f.indice(QStringLiteral("Haut"));
        f.plier(QStringLiteral("Space"), haut);
        f.toolkit.answerModal([](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), "H3");
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
        QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.plies(), QList<qint32> {});
        QCOMPARE(f.doc.Noeuds[haut].NbFils, quint8(3));

        f.plier(QStringLiteral("Space"), haut);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 10 - 3);
        QCOMPARE(f.indice(QStringLiteral("H1")), -1);
        QCOMPARE(f.indice(QStringLiteral("H3")), -1);
        QCOMPARE(f.plies(), QList<qint32> {});
    }

    // Folding is what the window shows, no change to the map: it is no step of the history,
    // and an undo brings a removed branch back folded as it went.
    void foldingIsNoStepOfTheHistory()
    {
        Carte f;
        Editor &e = f.frame.editor();
        const qint32 haut = f.indice(QStringLiteral("Haut"));
        f.plier(QStringLiteral("Space"), haut);
        QVERIFY(!e.canUndo());
        QVERIFY(!f.frame.undoAction->isEnabled());
        QVERIFY(!f.doc.Modifie);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 10 - 3);
        f.plier(QStringLiteral("menu"), f.indice(QStringLiteral("Droite")));
        f.frame.undoAction->trigger();
        QCOMPARE(f.doc.Noeuds.size(), 10);
        QVERIFY(!e.canUndo());
        QVERIFY(f.doc.Noeuds[f.indice(QStringLiteral("Haut"))].folded);
        QVERIFY(f.doc.Noeuds[f.indice(QStringLiteral("Droite"))].folded);
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, QStringLiteral("Haut"));
    }

    // Zoomed in, the fold mark is drawn at the view's scale where the node shows, and a press
    // goes through the view before the hidden nodes are left out.
    void throughTheZoomedView()
    {
        Carte f;
        for (int i = 0; i < 4; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        const double z = f.mapWindow().view().zoom();
        QVERIFY(z > 2);
        const auto ecran = [&](qint32 i) {
            return f.mapWindow().toWindow(QPointF(f.mapWindow().width() / 2.0 + f.doc.Noeuds[i].X,
                f.mapWindow().height() / 2.0 + f.doc.Noeuds[i].Y));
        };
        const qint32 droite = f.indice(QStringLiteral("Droite"));
        const qint32 loin = f.indice(QStringLiteral("Loin à droite"));
        const QPointF ouLoin = ecran(loin);
        // Inside the mark's disc (7 pixels at 100 %), clear of its cross and of the branch.
        const QPoint dansLaMarque = (ecran(droite) + QPointF(-3 * z, 4 * z)).toPoint();
        QVERIFY(f.mapWindow().image().pixelColor(dansLaMarque) != QColor(Qt::white));
        f.plier(QStringLiteral("menu"), droite);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Home);
        QCOMPARE(f.mapWindow().view().zoom(), z);
        QCOMPARE(f.mapWindow().image().pixelColor(dansLaMarque), QColor(Qt::white));

        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ouLoin.toPoint());
        QVERIFY(f.doc.NoeudCourant != loin);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ecran(droite).toPoint());
        QCOMPARE(f.doc.NoeudCourant, droite);
    }

    // The selection keeps its index through a removal; when that now names a hidden node it
    // moves to the folded node that shows.
    void deleteLeavesNoHiddenSelection()
    {
        Carte f(::outlineMap(QStringLiteral("R\n  a\n  b\n    b1\n    b2")));
        f.plier(QStringLiteral("Space"), 2);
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
        Carte f;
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
        const QImage entiere = f.mapWindow().image();
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Droite")));
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Haut")));
        const QImage pliee = f.mapWindow().image();
        imprimer(f.path("pliee.pdf"));
        if (popplerAvailable()) {
            const QString texte = pdfPageText(f.path("pliee.pdf"), 1);
            QVERIFY(texte.contains(QStringLiteral("Bout")));
            QVERIFY(texte.contains(QStringLiteral("H2")));
        }
        // The same drawing, call for call: the files differ only in their creation time.
        const auto sansDate = [](QByteArray pdf) {
            static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
            return QString::fromLatin1(pdf).remove(date);
        };
        QCOMPARE(
            sansDate(fileBytes(f.path("pliee.pdf"))), sansDate(fileBytes(f.path("entiere.pdf"))));
        // The window still shows its folds.
        QCOMPARE(f.mapWindow().image(), pliee);
        QVERIFY(pliee != entiere);
    }

    // Saving, exporting and opening never see the folds.
    void filesSeeTheWholeMap()
    {
        Carte f;
        f.doc.Noeuds[f.indice(QStringLiteral("Bout"))].PosForcee = true;
        f.doc.Noeuds[f.indice(QStringLiteral("H2"))].PosForcee = true;
        f.mapWindow().Redessiner();
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(f.path("entiere.rfx")));
        f.toolkit.answerFile(f.path("entiere.txt"));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierExporterTxt->trigger();

        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Haut")));
        f.frame.mnuAffichageNiveauN[3]->trigger();
        f.plier(QStringLiteral("Space"), f.indice(QStringLiteral("Gauche")));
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
        QCOMPARE(f.plies(), QList<qint32> {});
        QCOMPARE(f.doc.Noeuds.size(), 10);
    }
};

QTEST_MAIN(tst_folding)
#include "tst_folding.moc"
