// The selected node's caption is highlighted in the window: a rounded box in the selection
// colour over its caption, at every zoom, drawn over the window's image and never in it, so
// that printing and exports never show it.
#include "FrameFixture.h"
#include "MapBuilder.h"

#include <QAction>
#include <QScrollBar>
#include <QTest>

#include <limits>

namespace {

// The window pixels that differ from the map's own image: what is painted over it.
QRect changed(frmMap &carte)
{
    const QImage vu = carte.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage image = carte.image().convertToFormat(QImage::Format_RGB32);
    // The scroll bars lie over the image too.
    QRegion barres;
    for (QScrollBar *b : { carte.horizontalScrollBar(), carte.verticalScrollBar() })
        if (b->isVisible())
            barres += b->geometry();
    QRect r;
    for (int y = 0; y < std::min(vu.height(), image.height()); ++y)
        for (int x = 0; x < std::min(vu.width(), image.width()); ++x)
            if (vu.pixel(x, y) != image.pixel(x, y) && !barres.contains(QPoint(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

}

class tst_selectionHighlight : public QObject {
    Q_OBJECT

private slots:
    void highlightOverTheCaption_data()
    {
        QTest::addColumn<int>("noeud");
        QTest::addColumn<int>("zooms"); // zoom steps in (positive) or out (negative)
        QTest::addColumn<bool>("aere"); // the spacious layout
        QTest::newRow("child, 100 %") << 2 << 0 << false;
        QTest::newRow("grandchild, zoomed in") << 3 << 3 << false;
        QTest::newRow("child, zoomed out") << 1 << -4 << false;
        QTest::newRow("the root") << 0 << 0 << false;
        QTest::newRow("spacious layout, child") << 2 << 0 << true;
        QTest::newRow("spacious layout, zoomed in") << 3 << 2 << true;
    }
    void highlightOverTheCaption()
    {
        QFETCH(int, noeud);
        QFETCH(int, zooms);
        QFETCH(bool, aere);
        FrameFixture f;
        if (aere)
            f.frame.editor().setLayoutKind(LayoutKind::Airy);
        f.doc.Noeuds = outlineMap(QStringLiteral("Voyage\n  Budget\n    Repas\n  Dates\n  Hôtel"));
        f.doc.NoeudCourant = noeud;
        // Each zoom draws its refined picture at once, however long drawing takes on a busy
        // machine: the scaled stand-in would differ from the image all over the window.
        f.mapWindow().setScaledZoomFrom(std::numeric_limits<double>::infinity());
        f.mapWindow().Redessiner();
        for (int i = 0; i < std::abs(zooms); ++i)
            (zooms > 0 ? f.frame.mnuAffichageZoomAvant : f.frame.mnuAffichageZoomArriere)
                ->trigger();
        const QRectF boite = f.mapWindow().selectionHighlight();
        QVERIFY(!boite.isEmpty());
        const QRect peint = changed(f.mapWindow());
        QVERIFY(!peint.isEmpty());
        QVERIFY2(boite.toAlignedRect().adjusted(-1, -1, 1, 1).contains(peint),
            qPrintable(QStringLiteral("painted %1,%2 %3x%4 outside %5,%6 %7x%8")
                           .arg(peint.x())
                           .arg(peint.y())
                           .arg(peint.width())
                           .arg(peint.height())
                           .arg(boite.x())
                           .arg(boite.y())
                           .arg(boite.width())
                           .arg(boite.height())));
        // Nothing selected: nothing painted over the image.
        f.doc.NoeudCourant = -1;
        f.mapWindow().Redessiner();
        QVERIFY(f.mapWindow().selectionHighlight().isEmpty());
        QVERIFY(changed(f.mapWindow()).isEmpty());
    }
};

QTEST_MAIN(tst_selectionHighlight)
#include "tst_selectionHighlight.moc"
