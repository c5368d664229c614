// Centring the view on the selection: the command ("." and Ctrl+.), and the search matches,
// Home and a paste, which centre what they select when it is not well inside the window; at a
// zoom where its caption cannot be read, the view goes back to 100 % around it.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "ui/FindBar.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// A map with one branch pinned far out, so that it lies off the window at 100 %.
struct Centre : FrameFixture {
    Centre()
    {
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            qWarning("the frame is not active");
        doc.Noeuds
            = ::outlineMap(QStringLiteral("Racine\n  Proche\n  Lointain\n    Nuage\n  Autre"));
        doc.Noeuds[2].PosForcee = true;
        doc.Noeuds[2].X = 2600;
        doc.Noeuds[2].Y = -1400;
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    QPointF screenPoint(qint32 i)
    {
        return mapWindow().toWindow(QPointF(mapWindow().width() / 2.0 + doc.Noeuds[i].X,
            mapWindow().height() / 2.0 + doc.Noeuds[i].Y));
    }
    QPointF middle() const
    {
        return QPointF(frame.mapWindow()->width() / 2.0, frame.mapWindow()->height() / 2.0);
    }
    bool inMiddle(qint32 i)
    {
        const QPointF d = screenPoint(i) - middle();
        return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
    }
};

}

class tst_centre : public QObject {
    Q_OBJECT

private slots:
    // The map fitted to the window is too small to read; a match found off in a corner ends
    // in the middle of the window at 100 %, readable.
    void searchMatchCentredAndReadable()
    {
        Centre f;
        f.frame.mnuAffichageAjuster->trigger();
        QVERIFY(f.mapWindow().view().zoom() < 0.5);
        QTest::keyClick(&f.mapWindow(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(f.mapWindow().findBar()->edit(), QStringLiteral("nuage"));
        QCoreApplication::processEvents();
        const qint32 cloud = 3;
        QCOMPARE(f.doc.NoeudCourant, cloud);
        QCOMPARE(f.mapWindow().view().zoom(), 1.0);
        QVERIFY2(f.inMiddle(cloud),
            qPrintable(QStringLiteral("%1, %2")
                           .arg(f.screenPoint(cloud).x())
                           .arg(f.screenPoint(cloud).y())));
        QVERIFY(!f.doc.Modifie);
    }

    // A match already well inside the window moves nothing.
    void matchWellInsideStays()
    {
        Centre f;
        const QPointF before = f.screenPoint(1);
        QTest::keyClick(&f.mapWindow(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(f.mapWindow().findBar()->edit(), QStringLiteral("proche"));
        QCoreApplication::processEvents();
        QCOMPARE(f.doc.NoeudCourant, 1);
        QCOMPARE(f.screenPoint(1), before);
        QVERIFY(f.mapWindow().view().isIdentity());
    }

    // The command centres the selection wherever it is, by the period, Ctrl+. and the menu.
    void command_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::newRow("period") << "period";
        QTest::newRow("Ctrl+.") << "Ctrl+.";
        QTest::newRow("menu") << "menu";
    }
    void command()
    {
        QFETCH(QString, comment);
        Centre f;
        QCOMPARE(f.frame.mnuAffichageCentrer->text(), QStringLiteral("&Centrer sur la sélection"));
        QVERIFY(f.frame.mnuAffichage->actions().contains(f.frame.mnuAffichageCentrer));
        f.doc.NoeudCourant = 1;
        if (comment == QLatin1String("period"))
            QTest::keyClick(&f.mapWindow(), Qt::Key_Period);
        else if (comment == QLatin1String("Ctrl+."))
            QTest::keyClick(&f.mapWindow(), Qt::Key_Period, Qt::ControlModifier);
        else
            f.frame.mnuAffichageCentrer->trigger();
        QVERIFY(f.inMiddle(1));
        QCOMPARE(f.mapWindow().view().zoom(), 1.0);
        // Home on a root still well inside the window selects it and leaves the view.
        const QPointF root = f.screenPoint(0);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Home);
        QCOMPARE(f.doc.NoeudCourant, 0);
        QCOMPARE(f.screenPoint(0), root);
        QVERIFY(!f.doc.Modifie);
    }

    // Home on a root scrolled off the window brings it to the middle; a paste centres what
    // it pasted.
    void homeAndPaste()
    {
        Centre f;
        f.doc.NoeudCourant = 2;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Period);
        QVERIFY(f.inMiddle(2));
        QVERIFY(!f.mapWindow().rect().contains(f.screenPoint(0).toPoint()));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Home);
        QVERIFY(f.inMiddle(0));

        QGuiApplication::clipboard()->setText(QStringLiteral("Collé"));
        f.doc.NoeudCourant = 3;
        QTest::keyClick(&f.mapWindow(), Qt::Key_V, Qt::ControlModifier);
        const qint32 pasted = qint32(f.doc.Noeuds.size() - 1);
        QCOMPARE(f.doc.Noeuds[pasted].Legende, QStringLiteral("Collé"));
        QCOMPARE(f.doc.NoeudCourant, pasted);
        QVERIFY2(f.inMiddle(pasted),
            qPrintable(QStringLiteral("%1, %2")
                           .arg(f.screenPoint(pasted).x())
                           .arg(f.screenPoint(pasted).y())));
    }
};

QTEST_MAIN(tst_centre)
#include "tst_centre.moc"
