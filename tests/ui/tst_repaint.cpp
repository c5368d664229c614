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
double ecart(const QImage &a, const QImage &b)
{
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return double(n) / (double(a.width()) * a.height());
}

struct Carte : FrameFixture {
    Carte()
    {
        // Far larger than the window at 100 %: most of it lies outside.
        doc.Noeuds = balancedMap(1500);
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        // Nodes 43 to 258 hold leaves alone: the one nearest the middle, and its first leaf
        // forced where it stands, a branch that follows its parent wherever that goes.
        qint64 mieux = -1;
        for (qint32 i = 43; i <= 258; ++i) {
            const qint64 d = qint64(doc.Noeuds[i].X) * doc.Noeuds[i].X
                + qint64(doc.Noeuds[i].Y) * doc.Noeuds[i].Y;
            if (mieux < 0 || d < mieux) {
                mieux = d;
                parent = i;
            }
        }
        feuille = doc.Noeuds[parent].Fils[0];
        doc.Noeuds[feuille].PosForcee = true;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    qint32 parent = -1;
    qint32 feuille = -1;
    QPoint pixelDe(qint32 i)
    {
        return mapWindow()
            .toWindow(QPointF(mapWindow().width() / 2.0 + doc.Noeuds[i].X,
                mapWindow().height() / 2.0 + doc.Noeuds[i].Y))
            .toPoint();
    }
    // The picture of the whole map drawn afresh: anything drawn on the picture by someone
    // else has the window draw it whole.
    QImage entiere()
    {
        mapWindow().surface().line(0, 0, 1, 1);
        mapWindow().Redessiner();
        const QRegion tout(QRect(QPoint(0, 0), mapWindow().image().size()));
        if (mapWindow().lastDrawn() != tout)
            return QImage();
        return mapWindow().image();
    }
    double partDessinee()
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
        QTest::addColumn<QString>("geste");
        QTest::addColumn<bool>("zoome");
        // Whether only a part of the picture is to be drawn again.
        QTest::addColumn<bool>("partiel");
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
        QFETCH(QString, geste);
        QFETCH(bool, zoome);
        QFETCH(bool, partiel);
        Carte f;
        frmMap &carte = f.mapWindow();
        if (zoome) {
            carte.zoomOut();
            carte.zoomOut();
        }
        // A leaf near the middle of the window.
        const qint32 noeud = f.doc.Noeuds[f.parent].Fils[1];
        f.frame.editor().nodeCommands().select(noeud);
        carte.Redessiner();
        if (geste == QLatin1String("find")) {
            carte.openFind();
            QTest::keyClicks(carte.findBar()->edit(), QStringLiteral("Noeud 14"));
            QCoreApplication::processEvents();
        }
        QVERIFY(!f.entiere().isNull());
        for (int fois = 0; fois < 3; ++fois) {
            if (geste == QLatin1String("arrow")) {
                QTest::keyClick(&carte, fois % 2 ? Qt::Key_Left : Qt::Key_Right);
            } else if (geste == QLatin1String("rename")) {
                f.frame.editor().nodeCommands().select(noeud);
                QTest::keyClick(&carte, Qt::Key_F2);
                QVERIFY(carte.editing());
                carte.captionEditor().selectAll();
                QTest::keyClicks(&carte.captionEditor(), QStringLiteral("Nom %1").arg(fois * 111));
                QTest::keyClick(&carte.captionEditor(), Qt::Key_Return);
                QCOMPARE(f.doc.Noeuds[noeud].Legende, QStringLiteral("Nom %1").arg(fois * 111));
            } else if (geste == QLatin1String("find")) {
                // A letter more, one less: a few rings come or go, the selection moves.
                QTest::keyClick(carte.findBar()->edit(), fois == 1 ? Qt::Key_Backspace : Qt::Key_2);
                QCoreApplication::processEvents();
            } else if (geste == QLatin1String("drag") || geste == QLatin1String("dragParent")) {
                const qint32 pris = geste == QLatin1String("drag") ? noeud : f.parent;
                const QPoint depart = f.pixelDe(pris);
                QTest::mousePress(&carte, Qt::LeftButton, Qt::ShiftModifier, depart);
                QTest::mouseMove(&carte, depart + QPoint(9 + fois, 4));
                QTest::mouseRelease(
                    &carte, Qt::LeftButton, Qt::ShiftModifier, depart + QPoint(9 + fois, 4));
                QVERIFY(f.doc.Noeuds[pris].PosForcee);
            } else if (geste == QLatin1String("note")) {
                // A note changes no caption and no place: only its mark comes or goes.
                f.frame.editor().nodeCommands().setPropertiesDialog(
                    [fois](const NodeFields &fields, bool) {
                        NodeFields edited = fields;
                        edited.note = fois % 2 ? QString() : QStringLiteral("À relire");
                        return NodeCommands::PropertiesAnswer { edited, false };
                    });
                QTest::mouseDClick(&carte, Qt::LeftButton, Qt::NoModifier, f.pixelDe(noeud));
                QCOMPARE(f.doc.Noeuds[noeud].extras && f.doc.Noeuds[noeud].extras->hasNote(),
                    fois % 2 == 0);
            } else if (geste == QLatin1String("fold")) {
                f.frame.editor().nodeCommands().select(2);
                f.frame.editor().viewState().toggleFoldSelected();
            } else if (geste.startsWith(QLatin1String("insert"))) {
                f.frame.editor().nodeCommands().select(
                    geste == QLatin1String("insert") ? noeud : 1400);
                QTest::keyClick(&carte, Qt::Key_Tab);
                QTest::keyClicks(&carte.captionEditor(), QStringLiteral("Nouveau"));
                QTest::keyClick(&carte.captionEditor(), Qt::Key_Return);
            }
            const QImage apres = carte.image();
            const double part = f.partDessinee();
            if (partiel)
                QVERIFY2(part > 0 && part < 0.25, qPrintable(QString::number(part)));
            const QImage entiere = f.entiere();
            QVERIFY(!entiere.isNull());
            if (geste == QLatin1String("insertFar")) {
                // The view moved to follow the new node: the pixels kept by the pan are within the
                // noise of a pan (a sprite cut at the window's edge now shows inside).
                const double e = ecart(apres, entiere);
                QVERIFY2(e < 0.002, qPrintable(QString::number(e)));
                QVERIFY(!carte.view().isIdentity());
            } else {
                QVERIFY2(apres == entiere, qPrintable(QStringLiteral("change %1").arg(fois)));
            }
        }
    }

    void keptLayoutIsAFreshOne_data()
    {
        QTest::addColumn<QString>("avant");
        QTest::newRow("arrow keys") << "";
        // The record is written by the drag, and nothing is laid out before the release.
        QTest::newRow("arrow key during a shift-drag") << "drag";
        QTest::newRow("arrow key after a caption written in place") << "caption";
    }
    void keptLayoutIsAFreshOne()
    {
        // An arrow key draws the layout the window has when nothing it reads changed since:
        // that layout is the one the records give now, whatever was written to them.
        QFETCH(QString, avant);
        Carte f;
        frmMap &carte = f.mapWindow();
        f.frame.editor().nodeCommands().select(f.parent);
        carte.Redessiner();
        if (avant == QLatin1String("drag")) {
            const QPoint depart = f.pixelDe(f.parent);
            QTest::mousePress(&carte, Qt::LeftButton, Qt::ShiftModifier, depart);
            QTest::mouseMove(&carte, depart + QPoint(60, 35));
            QVERIFY(f.doc.Noeuds[f.parent].PosForcee);
        } else if (avant == QLatin1String("caption")) {
            f.doc.Noeuds[f.feuille].Legende[0] = QLatin1Char('W');
        }
        const auto fresh = [&] {
            NoeudList copie = f.doc.Noeuds;
            return modMap::CalculerPositions(copie, carte.surface(), true, LayoutKind::Classic);
        };
        for (const Qt::Key key : { Qt::Key_Right, Qt::Key_Left, Qt::Key_Up }) {
            QTest::keyClick(&carte, key);
            const MapLayout nouvelle = fresh();
            QCOMPARE(carte.layout().positions, nouvelle.positions);
            for (const qint32 i : { f.parent, f.feuille }) {
                QCOMPARE(carte.layout().captions[std::size_t(i)].place.x,
                    nouvelle.captions[std::size_t(i)].place.x);
                QCOMPARE(carte.layout().captions[std::size_t(i)].place.y,
                    nouvelle.captions[std::size_t(i)].place.y);
            }
        }
    }

    void zoomShowsScaledThenRefined_data()
    {
        QTest::addColumn<bool>("lire");
        QTest::newRow("refined once the events are handled") << false;
        QTest::newRow("refined when the picture is read") << true;
    }
    void zoomShowsScaledThenRefined()
    {
        QFETCH(bool, lire);
        Carte f;
        frmMap &carte = f.mapWindow();
        carte.setScaledZoomFrom(0);
        const QImage avant = carte.grab().toImage();
        const QPointF milieu(carte.width() / 2.0, carte.height() / 2.0);
        for (int cran = 0; cran < 3; ++cran) {
            QWheelEvent e(milieu, carte.mapToGlobal(milieu), QPoint(), QPoint(0, -120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&carte, &e);
            QVERIFY(carte.refining());
        }
        // At once: the last picture, smaller, about the middle.
        const QImage vite = carte.grab().toImage();
        QVERIFY(vite != avant);
        QCOMPARE(vite.pixelColor(2, 2), QColor(MapBackground));
        if (!lire)
            QCoreApplication::processEvents();
        const QImage fine = carte.image();
        QVERIFY(!carte.refining());
        QVERIFY(carte.grab().toImage() != vite);
        // Refined, it is the whole map drawn at that view.
        QCOMPARE(carte.view().zoom(), std::pow(1 / MapView::ZoomStep, 3));
        QVERIFY(fine == f.entiere());
    }

    void culledDrawingIsTheWholeOne()
    {
        // At 100 %, the nodes the window leaves out are the ones that cannot show: its picture
        // is a drawing of the whole map made afresh, within the cached surface's blending noise.
        Carte f;
        f.frame.editor().nodeCommands().select(f.feuille);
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
        int differents = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int e = std::max({ std::abs(qRed(p) - qRed(q)),
                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
                differents += e > 16;
            }
        QVERIFY2(differents <= 20, qPrintable(QString::number(differents)));
    }
};

QTEST_MAIN(tst_repaint)
#include "tst_repaint.moc"
