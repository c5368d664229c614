// The map window's view through the real window: zoom about the mouse, fit, editing at other
// zooms, following the selection, panning, scroll bars, and the exact drawing at 100 %.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "display//modMap.h"
#include "display/cache/CachedImageSurface.h"
#include "ui/FindBar.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace {

// The frame on a map whose children are pinned at even positions, so that at 50 % and 200 %
// about the window's middle every node falls on a whole pixel.
struct View : FrameFixture {
    View()
    {
        doc.Noeuds = ::outlineMap(QStringLiteral("Racine\n  Alpha\n  Beta\n  Gamma\n    Delta"));
        pin(1, 160, -40);
        pin(2, -200, 120);
        pin(3, 60, 180);
        pin(4, 120, 240);
        mapWindow().Redessiner();
        // The middle of the window is a whole pixel.
        QCOMPARE(mapWindow().width() % 2, 0);
        QCOMPARE(mapWindow().height() % 2, 0);
    }
    QPointF middle() { return QPointF(mapWindow().width() / 2.0, mapWindow().height() / 2.0); }
    // Where node i is shown, in window pixels.
    QPointF screenPoint(qint32 i)
    {
        return mapWindow().toWindow(middle() + QPointF(doc.Noeuds[i].X, doc.Noeuds[i].Y));
    }
    QPoint pixelOf(qint32 i) { return screenPoint(i).toPoint(); }
    QPoint position(qint32 i) const { return QPoint(doc.Noeuds[i].X, doc.Noeuds[i].Y); }
    void wheel(const QPointF &ou, int notches, Qt::KeyboardModifiers touches)
    {
        QWheelEvent e(ou, mapWindow().mapToGlobal(ou), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, touches, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mapWindow(), &e);
    }
    bool inWindow(const QPointF &p, double margin = 0)
    {
        return p.x() >= margin && p.y() >= margin && p.x() <= mapWindow().width() - margin
            && p.y() <= mapWindow().height() - margin;
    }
};

// Whether the blue mark of a forced node is drawn around a window point, at the zoomed size.
bool blueMark(const QImage &image, const QPointF &centre, double radius)
{
    int blue = 0;
    const int r = int(std::ceil(radius)) + 2;
    const QPoint c = centre.toPoint();
    for (int y = c.y() - r; y <= c.y() + r; ++y)
        for (int x = c.x() - r; x <= c.x() + r; ++x)
            if (image.rect().contains(x, y)) {
                // Small marks are smoothed at their edges: mostly blue is enough.
                const QColor c = image.pixelColor(x, y);
                blue += c.blue() - std::max(c.red(), c.green()) > 100;
            }
    return blue >= 1;
}

// The share of pixels that differ between two images of one size.
double gap(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y);
    return double(different) / (double(a.width()) * a.height());
}

}

class tst_mapView : public QObject {
    Q_OBJECT

private slots:
    // The drawing point under the mouse stays under it, and so does what is drawn there: the
    // blue mark of a forced node.
    void zoomAboutTheMouse_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("noeud");
        QTest::newRow("in, on Alpha") << 1 << 1;
        QTest::newRow("three in, on Delta") << 3 << 4;
        QTest::newRow("out, on Beta") << -1 << 2;
        QTest::newRow("two out, on Gamma") << -2 << 3;
    }
    void zoomAboutTheMouse()
    {
        QFETCH(int, notches);
        QFETCH(int, noeud);
        View f;
        const QPointF mouse = f.screenPoint(noeud);
        const QPointF point = f.mapWindow().toDrawingArea(mouse);
        f.wheel(mouse, notches, Qt::ControlModifier);
        QVERIFY(std::abs(f.mapWindow().view().zoom() - std::pow(1.25, notches)) < 1e-9);
        const QPointF after = f.mapWindow().toDrawingArea(mouse);
        QVERIFY(std::abs(after.x() - point.x()) < 1e-6 && std::abs(after.y() - point.y()) < 1e-6);
        QVERIFY(std::abs(f.screenPoint(noeud).x() - mouse.x()) < 1e-6);
        QVERIFY(blueMark(f.mapWindow().image(), mouse, 5 * f.mapWindow().view().zoom()));
        // Nothing of the map changed, and back again it is 100 % centred.
        QCOMPARE(f.position(noeud), QPoint(f.doc.Noeuds[noeud].X, f.doc.Noeuds[noeud].Y));
        f.wheel(mouse, -notches, Qt::ControlModifier);
        QVERIFY(f.mapWindow().view().isIdentity());
        QVERIFY(!f.doc.Modifie);
    }

    // 5 % to 800 %, whatever the number of steps.
    void zoomBounds()
    {
        View f;
        for (int i = 0; i < 30; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        QCOMPARE(f.mapWindow().view().zoom(), 8.0);
        for (int i = 0; i < 60; ++i)
            f.frame.mnuAffichageZoomArriere->trigger();
        QCOMPARE(f.mapWindow().view().zoom(), 0.05);
    }

    // Fit brings every node into the window, far-flung forced ones included, and draws them.
    void fitShowsEveryNode()
    {
        View f;
        f.pin(1, 2400, -40);
        f.pin(2, -1900, 1300);
        f.pin(4, 300, -1700);
        f.mapWindow().Redessiner();
        QVERIFY(!f.inWindow(f.screenPoint(1)));
        f.frame.mnuAffichageAjuster->trigger();
        QVERIFY(f.mapWindow().view().zoom() < 0.3);
        for (qint32 i = 0; i < f.doc.Noeuds.size(); ++i)
            QVERIFY2(f.inWindow(f.screenPoint(i), 10), qPrintable(QString::number(i)));
        // The forced marks are drawn where the nodes are shown.
        for (qint32 i : { 1, 2, 4 })
            QVERIFY2(
                blueMark(f.mapWindow().image(), f.screenPoint(i), 5 * f.mapWindow().view().zoom()),
                qPrintable(QStringLiteral("%1 %2 %3")
                               .arg(i)
                               .arg(f.screenPoint(i).x())
                               .arg(f.mapWindow().view().zoom())));
        f.frame.mnuAffichageTailleReelle->trigger();
        QCOMPARE(f.mapWindow().view().zoom(), 1.0);
    }

    // At 50 % and 200 % a click, a double-click and a Shift-drag reach the same node as at
    // 100 %, and a drag stores what a drag of the same distance in map units stores at 100 %.
    void editingAtZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("50 %") << 0.5;
        QTest::newRow("200 %") << 2.0;
    }
    void editingAtZoom()
    {
        QFETCH(double, zoom);
        View f;
        f.mapWindow().zoomAround(zoom, f.middle());
        QCOMPARE(f.mapWindow().view().zoom(), zoom);
        for (qint32 i : { 1, 2, 3 }) {
            f.doc.NoeudCourant = 0;
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOf(i));
            QCOMPARE(f.doc.NoeudCourant, i);
        }
        QString seen;
        f.toolkit.answerModal([&](QDialog &d) {
            seen = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->text();
            QTest::mouseClick(
                d.findChild<QPushButton *>(QStringLiteral("cmdAnnuler")), Qt::LeftButton);
        });
        // A double-click's first press is a press like any other.
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOf(2));
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOf(2));
        QTest::mouseDClick(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOf(2));
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOf(2));
        QCOMPARE(seen, QStringLiteral("Beta"));

        // 40 and 24 window pixels are 80 and 48 map pixels at 50 %, 20 and 12 at 200 %.
        const QPoint start = f.pixelOf(3);
        const QPoint to = start + QPoint(40, -24);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, start);
        QCOMPARE(f.mapWindow().NoeudGlisse, 3);
        QTest::mouseMove(&f.mapWindow(), start + QPoint(7, 3));
        QTest::mouseMove(&f.mapWindow(), to);
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, to);
        const QPoint distance(qRound(40 / zoom), qRound(-24 / zoom));
        QCOMPARE(f.position(3), QPoint(60, 180) + distance);
        QVERIFY(f.doc.Noeuds[3].PosForcee);
        // Its child went along; the view did not move.
        QCOMPARE(f.mapWindow().view().zoom(), zoom);
        QVERIFY(f.toolkit.allAnswered());
    }

    // An arrow to a node off the window scrolls just enough to show it.
    void arrowFollowsTheSelection()
    {
        View f;
        f.mapWindow().zoomAround(2.0, f.middle());
        f.pin(1, 700, -40); // 1400 window pixels right of the middle at 200 %
        f.mapWindow().Redessiner();
        QVERIFY(!f.inWindow(f.screenPoint(1)));
        // A node in view does not move the view.
        const QPointF centre = f.mapWindow().view().centre();
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Left);
        QCOMPARE(f.doc.NoeudCourant, 2);
        QCOMPARE(f.mapWindow().view().centre(), centre);
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Right);
        QCOMPARE(f.doc.NoeudCourant, 1);
        QVERIFY(f.inWindow(f.screenPoint(1), 20));
        // Just enough: the node lands near the right edge, not in the middle.
        QVERIFY(f.screenPoint(1).x() > f.mapWindow().width() - 60);
        // The selection disc is drawn there, white inside.
        QCOMPARE(f.mapWindow().image().pixelColor(f.pixelOf(1)), QColor(255, 255, 255));
        QCOMPARE(f.mapWindow().view().zoom(), 2.0);
    }

    // A child kept after Insert, and a node pinned at the far end of the coordinates, are
    // brought into view.
    void insertionAndFarNodesFollowed()
    {
        View f;
        f.mapWindow().zoomAround(4.0, f.middle());
        f.doc.NoeudCourant = 4; // Delta, off the window at 400 %
        QVERIFY(!f.inWindow(f.screenPoint(4)));
        f.toolkit.answerModal([](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->setText(QStringLiteral("Neuf"));
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        });
        QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(f.doc.Noeuds.size(), 6);
        QCOMPARE(f.doc.Noeuds[5].Legende, QStringLiteral("Neuf"));
        QVERIFY(f.inWindow(f.screenPoint(5), 20));

        f.pin(1, 2000000000, -40);
        f.mapWindow().Redessiner();
        f.mapWindow().zoomAround(2.0, f.middle());
        f.doc.NoeudCourant = 0;
        f.mapWindow().ensureNodeVisible(0);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Right);
        QCOMPARE(f.doc.NoeudCourant, 1);
        QVERIFY(f.inWindow(f.screenPoint(1), 20));
    }

    // At 100 % centred the window shows exactly the rules' drawing, also after zooming and
    // panning there and back.
    void exactAtFullSize()
    {
        View f;
        // The window's own drawing at 100 %, which the rules give: within the cached surface's
        // blending noise of a drawing made afresh (a sprite made at another sub-pixel phase is
        // reused), then exactly the same pixels after every trip of the view.
        CachedImageSurface reference(f.mapWindow().image().size(), f.mapWindow().logicalDpiY(),
            MapBackground, QApplication::font());
        modMap::Redessiner(f.doc, reference, DrawOptions { true });
        const QImage expected = f.mapWindow().image();
        QCOMPARE(expected.size(), reference.image().size());
        int gap = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = expected.pixel(x, y);
                const QRgb b = reference.image().pixel(x, y);
                gap = std::max({ gap, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        // A caption moved by a pixel or a glyph missing differs by far more (65 and up).
        QVERIFY2(gap <= 16, qPrintable(QString::number(gap)));
        f.wheel(f.screenPoint(1), 2, Qt::ControlModifier);
        QVERIFY(f.mapWindow().image() != expected);
        f.wheel(f.screenPoint(1), -2, Qt::ControlModifier);
        QCOMPARE(f.mapWindow().image(), expected);
        f.wheel(f.middle(), 2, Qt::NoModifier);
        QVERIFY(!f.mapWindow().view().isIdentity());
        f.wheel(f.middle(), -2, Qt::NoModifier);
        QVERIFY(f.mapWindow().view().isIdentity());
        QCOMPARE(f.mapWindow().image(), expected);
        QVERIFY(!f.mapWindow().horizontalScrollBar()->isVisible());
        QVERIFY(!f.mapWindow().verticalScrollBar()->isVisible());
    }

    // The wheel pans (Shift sideways), the middle button drags the view; the pixels moved
    // are those a full drawing of the new view gives.
    void panning_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QPoint>("offset"); // how far the map moves on the screen
        const int notch = QApplication::wheelScrollLines() * 20;
        QTest::newRow("wheel down") << "wheel" << QPoint(0, -notch);
        QTest::newRow("wheel up") << "wheel-up" << QPoint(0, notch);
        QTest::newRow("shift wheel") << "shift-wheel" << QPoint(-notch, 0);
        QTest::newRow("middle drag") << "middle" << QPoint(90, -55);
    }
    void panning()
    {
        QFETCH(QString, gesture);
        QFETCH(QPoint, offset);
        View f;
        f.mapWindow().zoomAround(1.25, f.middle());
        const QPointF before = f.screenPoint(3);
        if (gesture == QLatin1String("wheel"))
            f.wheel(f.middle(), -1, Qt::NoModifier);
        else if (gesture == QLatin1String("wheel-up"))
            f.wheel(f.middle(), 1, Qt::NoModifier);
        else if (gesture == QLatin1String("shift-wheel"))
            f.wheel(f.middle(), -1, Qt::ShiftModifier);
        else {
            const QPoint p(40, 40); // empty space
            QTest::mousePress(&f.mapWindow(), Qt::MiddleButton, {}, p);
            QTest::mouseMove(&f.mapWindow(), p + offset / 2);
            QMouseEvent move(QEvent::MouseMove, QPointF(p + offset),
                f.mapWindow().mapToGlobal(QPointF(p + offset)), Qt::NoButton, Qt::MiddleButton,
                Qt::NoModifier);
            QApplication::sendEvent(&f.mapWindow(), &move);
            QTest::mouseRelease(&f.mapWindow(), Qt::MiddleButton, {}, p + offset);
            QCOMPARE(f.doc.NoeudCourant, -1);
        }
        const QPointF after = f.screenPoint(3);
        QVERIFY(std::abs(after.x() - before.x() - offset.x()) < 1e-6);
        QVERIFY(std::abs(after.y() - before.y() - offset.y()) < 1e-6);
        QVERIFY(!f.doc.Modifie);
        const QImage moved = f.mapWindow().image();
        // A stroke the window did not draw has it draw the whole picture again, afresh.
        f.mapWindow().surface().line(0, 0, 1, 1);
        f.mapWindow().Redessiner();
        QCOMPARE(
            f.mapWindow().lastDrawn(), QRegion(QRect(QPoint(0, 0), f.mapWindow().image().size())));
        QVERIFY2(gap(moved, f.mapWindow().image()) < 0.002,
            qPrintable(QString::number(gap(moved, f.mapWindow().image()))));
    }

    // Scroll bars show when the zoomed map is larger than the window, and move the view.
    void scrollBars()
    {
        View f;
        QScrollBar *h = f.mapWindow().horizontalScrollBar();
        QScrollBar *v = f.mapWindow().verticalScrollBar();
        QVERIFY(!h->isVisible() && !v->isVisible());
        f.mapWindow().zoomAround(4.0, f.middle());
        QVERIFY(h->isVisible() && v->isVisible());
        // The bars lie over the drawing, which keeps the window's whole size.
        QCOMPARE(f.mapWindow().image().size(), f.mapWindow().size());
        const QPointF before = f.screenPoint(1);
        h->setValue(h->value() + 100);
        v->setValue(v->value() + 30);
        const QPointF after = f.screenPoint(1);
        QVERIFY(std::abs(after.x() - (before.x() - 100)) < 1e-6);
        QVERIFY(std::abs(after.y() - (before.y() - 30)) < 1e-6);
        // Scrolled to an end, the map's far side is in view.
        h->setValue(h->maximum());
        QVERIFY(f.inWindow(f.screenPoint(1)));
    }

    // Each step of a pan paints only part of the window: the scroll bars where their handles
    // moved, the map but under the widgets over it. What the screen shows after the steps is
    // what painting the whole frame afresh shows.
    void panStepsPaintWhatShows_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("step");
        QTest::newRow("wheel down") << "wheel" << -1;
        QTest::newRow("wheel up and down") << "wheel" << 0;
        QTest::newRow("shift wheel") << "shift-wheel" << -1;
        QTest::newRow("bars dragged to their ends") << "bars" << 0;
        QTest::newRow("find bar open") << "find" << -1;
    }
    void panStepsPaintWhatShows()
    {
        QFETCH(QString, gesture);
        QFETCH(int, step);
        View f;
        frmMap &map = f.mapWindow();
        map.zoomAround(3.0, f.middle());
        QScrollBar *h = map.horizontalScrollBar();
        QScrollBar *v = map.verticalScrollBar();
        QVERIFY(h->isVisible() && v->isVisible());
        if (gesture == QLatin1String("find")) {
            map.openFind();
            QTest::keyClicks(map.findBar()->edit(), QStringLiteral("a"));
            QCoreApplication::processEvents();
            map.setFocus();
        }
        QScreen *screenPoint = f.frame.screen();
        const auto painted = [&] {
            QCoreApplication::processEvents();
            f.frame.repaint();
            return screenPoint->grabWindow(f.frame.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(!painted().isNull());
        for (int i = 0; i < 12; ++i) {
            if (gesture == QLatin1String("bars")) {
                h->setValue(i % 3 == 2 ? h->maximum() : h->value() - 37);
                v->setValue(i % 4 == 3 ? v->minimum() : v->value() + 23);
            } else {
                const int notch = step != 0 ? step : (i % 2 ? 1 : -1);
                f.wheel(f.middle(), notch,
                    gesture == QLatin1String("shift-wheel") ? Qt::ShiftModifier : Qt::NoModifier);
            }
            const QImage seen = painted();
            const QImage fresh = f.frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(seen.size(), fresh.size());
            QVERIFY2(seen == fresh, qPrintable(QStringLiteral("step %1").arg(i)));
        }
    }

    // A resize keeps the zoom and what is in the middle; a new map starts at 100 % centred.
    void resizeAndNewMap()
    {
        View f;
        f.mapWindow().zoomAround(2.0, f.screenPoint(1));
        const QPointF centre = f.mapWindow().view().centre();
        f.frame.resize(900, 650);
        QCoreApplication::processEvents();
        QCOMPARE(f.mapWindow().view().zoom(), 2.0);
        QCOMPARE(f.mapWindow().view().centre(), centre);
        // Alpha was under the mouse, off the middle; the middle shows the same map point.
        const QPointF middle = f.mapWindow().toDrawingArea(f.middle()) - f.middle();
        QVERIFY(std::abs(middle.x() - centre.x()) < 1e-6);
        f.frame.mnuFichierNouveau->trigger();
        QVERIFY(f.mapWindow().view().isIdentity());
    }

    // The shortcuts of the view menu, from the keyboard in the map window.
    void shortcuts_data()
    {
        QTest::addColumn<QKeySequence>("touches");
        QTest::addColumn<double>("zoom");
        QTest::newRow("Ctrl++") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << 1.25;
        QTest::newRow("Ctrl+=") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 1.25;
        QTest::newRow("Ctrl+-") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << 0.8;
        QTest::newRow("Ctrl+1") << QKeySequence(Qt::CTRL | Qt::Key_1) << 1.0;
    }
    void shortcuts()
    {
        QFETCH(QKeySequence, touches);
        QFETCH(double, zoom);
        View f;
        f.mapWindow().zoomAround(1.5, f.middle());
        if (zoom != 1.0)
            f.mapWindow().actualSize();
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        f.mapWindow().setFocus();
        QTest::keySequence(&f.mapWindow(), touches);
        QVERIFY2(std::abs(f.mapWindow().view().zoom() - zoom) < 1e-9,
            qPrintable(QString::number(f.mapWindow().view().zoom())));
    }

    // Closed, the map window comes back with the map still open; the view commands wait.
    void showMapAgain()
    {
        View f;
        f.mapWindow().parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.frame.mapWindow());
        f.frame.mnuAffichageZoomAvant->trigger();
        f.frame.mnuAffichageAjuster->trigger();
        f.frame.mnuAffichageCarte->trigger();
        QVERIFY(f.frame.mapWindow());
        QCOMPARE(f.doc.Noeuds.size(), 5);
        QCOMPARE(f.doc.Noeuds[1].Legende, QStringLiteral("Alpha"));
        QVERIFY(f.mapWindow().view().isIdentity());
        QVERIFY(f.mapWindow().isVisible());
        QVERIFY(f.toolkit.requests.isEmpty());
    }
};

QTEST_MAIN(tst_mapView)
#include "tst_mapView.moc"
