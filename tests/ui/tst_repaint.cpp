// The map window draws again only what a change touches, and nothing that cannot show: through
// real keys, mouse and find bar, the picture after each change is the very picture a drawing of
// the whole map gives, and a small change draws a small part of it.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "ui/CaptionEditor.h"
#include "ui/FindBar.h"

#include <QLineEdit>
#include <QTest>

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The share of pixels that differ between two images of one size.
double gap(const QImage &a, const QImage &b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return double(n) / (double(a.width()) * a.height());
}

struct Map : FrameFixture {
    Map()
    {
        // Far larger than the window at 100 %: most of it lies outside.
        doc.Noeuds = balancedMap(1500);
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        // Nodes 43 to 258 hold leaves alone: the one nearest the middle, and its first leaf
        // forced where it stands, a branch that follows its parent wherever that goes.
        qint64 better = -1;
        for (qint32 i = 43; i <= 258; ++i) {
            const qint64 d = qint64(doc.Noeuds[i].X) * doc.Noeuds[i].X
                + qint64(doc.Noeuds[i].Y) * doc.Noeuds[i].Y;
            if (better < 0 || d < better) {
                better = d;
                parent = i;
            }
        }
        sheet = doc.Noeuds[parent].Fils[0];
        doc.Noeuds[sheet].PosForcee = true;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    qint32 parent = -1;
    qint32 sheet = -1;
    QPoint pixelOf(qint32 i)
    {
        return mapWindow()
            .toWindow(QPointF(mapWindow().width() / 2.0 + doc.Noeuds[i].X,
                mapWindow().height() / 2.0 + doc.Noeuds[i].Y))
            .toPoint();
    }
    // The picture of the whole map drawn afresh: anything drawn on the picture by someone
    // else has the window draw it whole.
    QImage whole()
    {
        mapWindow().surface().line(0, 0, 1, 1);
        mapWindow().Redessiner();
        const QRegion all(QRect(QPoint(0, 0), mapWindow().image().size()));
        if (mapWindow().lastDrawn() != all)
            return QImage();
        return mapWindow().image();
    }
    double drawnPart()
    {
        double pixels = 0;
        for (const QRect &r : mapWindow().lastDrawn())
            pixels += double(r.width()) * r.height();
        return pixels / (double(mapWindow().width()) * mapWindow().height());
    }
};

}

class tst_repaint : public QObject {
    Q_OBJECT

private slots:
    void changeDrawsWhatItTouches_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("zoomed");
        // Whether only a part of the picture is to be drawn again.
        QTest::addColumn<bool>("partial");
        QTest::newRow("arrow keys") << "arrow" << false << true;
        QTest::newRow("arrow keys, zoomed out") << "arrow" << true << true;
        QTest::newRow("rename in place") << "rename" << false << true;
        QTest::newRow("rename in place, zoomed out") << "rename" << true << true;
        QTest::newRow("find bar") << "find" << false << true;
        QTest::newRow("shift-drag a leaf") << "drag" << false << true;
        QTest::newRow("shift-drag a forced leaf's parent") << "dragParent" << false << true;
        QTest::newRow("shift-drag, zoomed out") << "drag" << true << true;
        QTest::newRow("note given and taken back") << "note" << false << true;
        QTest::newRow("fold") << "fold" << false << false;
        QTest::newRow("insert") << "insert" << false << true;
        QTest::newRow("insert far out, the view following") << "insertFar" << false << false;
    }
    void changeDrawsWhatItTouches()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, zoomed);
        QFETCH(bool, partial);
        Map f;
        frmMap &map = f.mapWindow();
        if (zoomed) {
            map.zoomOut();
            map.zoomOut();
        }
        // A leaf near the middle of the window.
        const qint32 noeud = f.doc.Noeuds[f.parent].Fils[1];
        f.frame.editor().nodeCommands().select(noeud);
        map.Redessiner();
        if (gesture == QLatin1String("find")) {
            map.openFind();
            QTest::keyClicks(map.findBar()->edit(), QStringLiteral("Noeud 14"));
            QCoreApplication::processEvents();
        }
        QVERIFY(!f.whole().isNull());
        for (int times = 0; times < 3; ++times) {
            if (gesture == QLatin1String("arrow")) {
                QTest::keyClick(&map, times % 2 ? Qt::Key_Left : Qt::Key_Right);
            } else if (gesture == QLatin1String("rename")) {
                f.frame.editor().nodeCommands().select(noeud);
                QTest::keyClick(&map, Qt::Key_F2);
                QVERIFY(map.editing());
                map.captionEditor().selectAll();
                QTest::keyClicks(&map.captionEditor(), QStringLiteral("Nom %1").arg(times * 111));
                QTest::keyClick(&map.captionEditor(), Qt::Key_Return);
                QCOMPARE(f.doc.Noeuds[noeud].Legende, QStringLiteral("Nom %1").arg(times * 111));
            } else if (gesture == QLatin1String("find")) {
                // A letter more, one less: a few rings come or go, the selection moves.
                QTest::keyClick(map.findBar()->edit(), times == 1 ? Qt::Key_Backspace : Qt::Key_2);
                QCoreApplication::processEvents();
            } else if (gesture == QLatin1String("drag") || gesture == QLatin1String("dragParent")) {
                const qint32 taken = gesture == QLatin1String("drag") ? noeud : f.parent;
                const QPoint start = f.pixelOf(taken);
                QTest::mousePress(&map, Qt::LeftButton, Qt::ShiftModifier, start);
                QTest::mouseMove(&map, start + QPoint(9 + times, 4));
                QTest::mouseRelease(
                    &map, Qt::LeftButton, Qt::ShiftModifier, start + QPoint(9 + times, 4));
                QVERIFY(f.doc.Noeuds[taken].PosForcee);
            } else if (gesture == QLatin1String("note")) {
                // A note changes no caption and no place: only its mark comes or goes.
                f.frame.editor().nodeCommands().setPropertiesDialog(
                    [times](const NodeFields &fields, bool) {
                        NodeFields edited = fields;
                        edited.note = times % 2 ? QString() : QStringLiteral("À relire");
                        return NodeCommands::PropertiesAnswer { edited, false };
                    });
                QTest::mouseDClick(&map, Qt::LeftButton, Qt::NoModifier, f.pixelOf(noeud));
                QCOMPARE(f.doc.Noeuds[noeud].extras && f.doc.Noeuds[noeud].extras->hasNote(),
                    times % 2 == 0);
            } else if (gesture == QLatin1String("fold")) {
                f.frame.editor().nodeCommands().select(2);
                f.frame.editor().viewState().toggleFoldSelected();
            } else if (gesture.startsWith(QLatin1String("insert"))) {
                f.frame.editor().nodeCommands().select(
                    gesture == QLatin1String("insert") ? noeud : 1400);
                QTest::keyClick(&map, Qt::Key_Tab);
                QTest::keyClicks(&map.captionEditor(), QStringLiteral("Nouveau"));
                QTest::keyClick(&map.captionEditor(), Qt::Key_Return);
            }
            const QImage after = map.image();
            const double part = f.drawnPart();
            if (partial)
                QVERIFY2(part > 0 && part < 0.25, qPrintable(QString::number(part)));
            const QImage whole = f.whole();
            QVERIFY(!whole.isNull());
            if (gesture == QLatin1String("insertFar")) {
                // The view moved to follow the new node: the pixels kept by the pan are within the
                // noise of a pan (a sprite cut at the window's edge now shows inside).
                const double e = gap(after, whole);
                QVERIFY2(e < 0.002, qPrintable(QString::number(e)));
                QVERIFY(!map.view().isIdentity());
            } else {
                QVERIFY2(after == whole, qPrintable(QStringLiteral("change %1").arg(times)));
            }
        }
    }

    void keptLayoutIsAFreshOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("arrow keys") << "";
        // The record is written by the drag, and nothing is laid out before the release.
        QTest::newRow("arrow key during a shift-drag") << "drag";
        QTest::newRow("arrow key after a caption written in place") << "caption";
    }
    void keptLayoutIsAFreshOne()
    {
        // An arrow key draws the layout the window has when nothing it reads changed since:
        // that layout is the one the records give now, whatever was written to them.
        QFETCH(QString, before);
        Map f;
        frmMap &map = f.mapWindow();
        f.frame.editor().nodeCommands().select(f.parent);
        map.Redessiner();
        if (before == QLatin1String("drag")) {
            const QPoint start = f.pixelOf(f.parent);
            QTest::mousePress(&map, Qt::LeftButton, Qt::ShiftModifier, start);
            QTest::mouseMove(&map, start + QPoint(60, 35));
            QVERIFY(f.doc.Noeuds[f.parent].PosForcee);
        } else if (before == QLatin1String("caption")) {
            f.doc.Noeuds[f.sheet].Legende[0] = QLatin1Char('W');
        }
        const auto fresh = [&] {
            NoeudList copy = f.doc.Noeuds;
            return modMap::CalculerPositions(copy, map.surface(), true, LayoutKind::Classic);
        };
        for (const Qt::Key key : { Qt::Key_Right, Qt::Key_Left, Qt::Key_Up }) {
            QTest::keyClick(&map, key);
            const MapLayout freshLayout = fresh();
            QCOMPARE(map.layout().positions, freshLayout.positions);
            for (const qint32 i : { f.parent, f.sheet }) {
                QCOMPARE(map.layout().captions[std::size_t(i)].place.x,
                    freshLayout.captions[std::size_t(i)].place.x);
                QCOMPARE(map.layout().captions[std::size_t(i)].place.y,
                    freshLayout.captions[std::size_t(i)].place.y);
            }
        }
    }

    void zoomShowsScaledThenRefined_data()
    {
        QTest::addColumn<bool>("read");
        QTest::newRow("refined once the events are handled") << false;
        QTest::newRow("refined when the picture is read") << true;
    }
    void zoomShowsScaledThenRefined()
    {
        QFETCH(bool, read);
        Map f;
        frmMap &map = f.mapWindow();
        map.setScaledZoomFrom(0);
        const QImage before = map.grab().toImage();
        const QPointF middle(map.width() / 2.0, map.height() / 2.0);
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent e(middle, map.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&map, &e);
            QVERIFY(map.refining());
        }
        // At once: the last picture, smaller, about the middle.
        const QImage fast = map.grab().toImage();
        QVERIFY(fast != before);
        QCOMPARE(fast.pixelColor(2, 2), QColor(MapBackground));
        if (!read)
            QCoreApplication::processEvents();
        const QImage fine = map.image();
        QVERIFY(!map.refining());
        QVERIFY(map.grab().toImage() != fast);
        // Refined, it is the whole map drawn at that view.
        QCOMPARE(map.view().zoom(), std::pow(1 / MapView::ZoomStep, 3));
        QVERIFY(fine == f.whole());
    }

    void culledDrawingIsTheWholeOne()
    {
        // At 100 %, the nodes the window leaves out are the ones that cannot show: its picture
        // is a drawing of the whole map made afresh, within the cached surface's blending noise.
        Map f;
        f.frame.editor().nodeCommands().select(f.sheet);
        f.mapWindow().Redessiner();
        CachedImageSurface reference(f.mapWindow().image().size(), f.mapWindow().logicalDpiY(),
            MapBackground, QApplication::font());
        DrawOptions options { true };
        options.folding = true;
        modMap::Redessiner(f.doc, reference, options);
        const QImage a = f.mapWindow().image();
        const QImage &b = reference.image();
        QCOMPARE(a.size(), b.size());
        // A glyph's edge can come out a level or a few apart where a sprite of a neighbouring
        // phase was reused; a caption or branch left out would differ over hundreds of pixels.
        int different = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int e = std::max({ std::abs(qRed(p) - qRed(q)),
                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
                different += e > 16;
            }
        QVERIFY2(different <= 20, qPrintable(QString::number(different)));
    }
};

QTEST_MAIN(tst_repaint)
#include "tst_repaint.moc"
