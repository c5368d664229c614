// The choice of layout in the real frame: "Disposition aérée" is a setting, never an edit;
// what the window shows, its hit tests, its keys and its notice follow the layout shown.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "display/CaptionOverlap.h"
#include "display/modEcriture.h"
#include "display/modMap.h"
#include "editor/Editor.h"
#include "ui/LayoutNotice.h"
#include "ui/MapTab.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>

#include <cmath>

namespace {

// Overlapping in the classic layout: four leaves in a narrow fan, and a long imported line.
const char *const Trip = "Voyage\n  Tokyo\n    Temples\n    Onsen\n    Karaoke\n    Mont Fuji\n"
                         "  Kyoto\n    Pavillon d'or\n  Budget\n    Vols\n    Hotels\n"
                         "  Lire\n    Un texte importe tres long qui ferait normalement une "
                         "branche de plusieurs ecrans de long sans retour a la ligne";

struct Map : FrameFixture {
    explicit Map(const char *outline = Trip)
    {
        doc.Noeuds = ::outlineMap(QString::fromUtf8(outline));
        doc.Noeuds[2].PosForcee = true;
        doc.Noeuds[2].X = 300;
        doc.Noeuds[2].Y = -200;
        mapWindow().Redessiner();
    }
    QAction *item() { return frame.mnuAffichageDispositionAeree; }
    QByteArray saved(const QString &name)
    {
        const QString savedPath = path(name);
        if (!frame.editor().fileCommands().Enregistrer(savedPath))
            return {};
        QFile f(savedPath);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // The window pixel in the middle of node `n`'s caption box.
    QPoint middleOfCaption(qint32 n)
    {
        const MapCaption *c = mapWindow().layout().caption(n);
        if (!c)
            return {};
        modEcriture::CaptionFonts fonts(mapWindow().surface());
        const SlantedBox b = modMap::captionBox(mapWindow().layout(), doc.Noeuds, n, fonts);
        const double r = double(b.place.alpha) * 3.1415926535 / 180.0;
        return QPointF(
            b.place.x + b.height / 2 * std::sin(r), b.place.y + b.height / 2 * std::cos(r))
            .toPoint();
    }
};

}

class tst_layoutChoice : public QObject {
    Q_OBJECT

private slots:
    void firstStartIsClassic()
    {
        Map f;
        QVERIFY(f.item()->isCheckable());
        QVERIFY(!f.item()->isChecked());
        QCOMPARE(f.item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(f.frame.editor().layoutKind(), LayoutKind::Classic);
        QCOMPARE(f.mapWindow().layout().kind, LayoutKind::Classic);
        // The window shows exactly what the rules draw.
        Document copy = f.doc;
        CachedImageSurface &s = f.mapWindow().surface();
        const QImage before = f.mapWindow().image();
        modMap::Redessiner(copy, s, DrawOptions { true, true });
        QCOMPARE(f.mapWindow().image(), before);
    }

    // A way of showing the map: no step, no unsaved mark, the same bytes, forced nodes kept.
    void aSettingNotAnEdit()
    {
        Map f;
        const QByteArray before = f.saved(QStringLiteral("avant.rfx"));
        QVERIFY(!before.isEmpty());
        const QString title = f.frame.windowTitle();
        const int step = f.frame.editor().history().count();
        const QImage classic = f.mapWindow().image();

        f.item()->trigger();
        QVERIFY(f.item()->isChecked());
        QCOMPARE(f.frame.editor().layoutKind(), LayoutKind::Airy);
        QCOMPARE(f.mapWindow().layout().kind, LayoutKind::Airy);
        QVERIFY(f.mapWindow().image() != classic);
        QCOMPARE(f.settings.value(QStringLiteral("Options/Disposition")).toString(),
            QStringLiteral("airy"));
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), title);
        QCOMPARE(f.frame.editor().history().count(), step);
        QCOMPARE(QPoint(f.doc.Noeuds[2].X, f.doc.Noeuds[2].Y), QPoint(300, -200));
        QCOMPARE(f.saved(QStringLiteral("aeree.rfx")), before);

        // Remembered for the next start; and back again.
        Editor next(f.doc, f.toolkit, f.settings);
        QCOMPARE(next.layoutKind(), LayoutKind::Airy);
        QTest::keyClick(&f.mapWindow(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(f.frame.editor().layoutKind(), LayoutKind::Classic);
        QVERIFY(!f.item()->isChecked());
        QCOMPARE(f.mapWindow().image(), classic);
        QVERIFY(!f.doc.Modifie);
    }

    // One choice for every map open: each tab's map follows it.
    void everyTabFollows()
    {
        Map f;
        f.frame.addTab();
        QCOMPARE(f.frame.tabCount(), 2);
        f.item()->trigger();
        for (int i = 0; i < f.frame.tabCount(); ++i)
            QCOMPARE(f.frame.tab(i).editor().layoutKind(), LayoutKind::Airy);
        f.frame.addTab();
        QCOMPARE(f.frame.tab(2).editor().layoutKind(), LayoutKind::Airy);
        QVERIFY(f.item()->isChecked());
    }

    // The positions shown are the ones the clicks, the keys and the file's forced nodes use.
    void hitsAndKeysFollowTheLayoutShown()
    {
        Map f;
        f.item()->trigger();
        const MapLayout &l = f.mapWindow().layout();
        for (qint32 i = 0; i < f.doc.Noeuds.size(); ++i)
            QCOMPARE(QPoint(f.doc.Noeuds[i].X, f.doc.Noeuds[i].Y), l.positions[std::size_t(i)]);
        // A click in the middle of a caption's box selects its node.
        for (qint32 n : { 1, 4, 7, 12 }) {
            f.frame.editor().nodeCommands().select(0);
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, f.middleOfCaption(n));
            QCOMPARE(f.doc.NoeudCourant, n);
        }
        // An arrow key leaves the selection on a node of the airy map and keeps its places.
        f.frame.editor().nodeCommands().select(0);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Right);
        QVERIFY(f.doc.NoeudCourant > 0);
        QCOMPARE(f.mapWindow().layout().kind, LayoutKind::Airy);
        for (qint32 i = 0; i < f.doc.Noeuds.size(); ++i)
            QCOMPARE(QPoint(f.doc.Noeuds[i].X, f.doc.Noeuds[i].Y),
                f.mapWindow().layout().positions[std::size_t(i)]);
    }

    // A long caption drawn on three lines shows its whole text in a tooltip; a short one none.
    void wrappedCaptionTooltip()
    {
        Map f;
        f.item()->trigger();
        const qint32 longNode = qint32(f.doc.Noeuds.size()) - 1;
        const MapCaption *c = f.mapWindow().layout().caption(longNode);
        QVERIFY(c && c->lines.size() > 1);
        QHelpEvent help(QEvent::ToolTip, f.middleOfCaption(longNode),
            f.mapWindow().mapToGlobal(f.middleOfCaption(longNode)));
        QApplication::sendEvent(&f.mapWindow(), &help);
        QCOMPARE(QToolTip::text(), f.doc.Noeuds[longNode].Legende);
        QHelpEvent shortTip(
            QEvent::ToolTip, f.middleOfCaption(3), f.mapWindow().mapToGlobal(f.middleOfCaption(3)));
        QApplication::sendEvent(&f.mapWindow(), &shortTip);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Overlaps in the classic layout are told once a map, in a line at the bottom, no box.
    void noticeOncePerMap()
    {
        Map f;
        LayoutNotice *notice = f.mapWindow().layoutNotice();
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->label()->text(), LayoutNotice::text());
        QVERIFY(notice->label()->text().contains(QStringLiteral("« Disposition aérée » (Ctrl+L")));
        QVERIFY(notice->geometry().bottom() <= f.mapWindow().height());
        QVERIFY(notice->geometry().top() > f.mapWindow().height() / 2);
        QVERIFY(f.mapWindow().hasFocus() || !notice->hasFocus());
        QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        f.mapWindow().Redessiner();
        QVERIFY(!notice->isVisible());

        // Another map is told again; choosing the airy layout puts the notice away.
        f.frame.editor().fileCommands().startNewMap();
        f.doc.Noeuds = ::outlineMap(QString::fromUtf8(Trip));
        f.mapWindow().Redessiner();
        QVERIFY(notice->isVisible());
        f.item()->trigger();
        QVERIFY(!notice->isVisible());
        // The airy layout itself shows nothing to tell.
        f.mapWindow().Redessiner();
        QVERIFY(!notice->isVisible());
    }

    void noNoticeWithoutOverlaps()
    {
        Map f("R\n  A\n  B\n  C");
        QVERIFY(!f.mapWindow().layoutNotice()->isVisible());
        QVERIFY(!CaptionOverlap::firstOverlap(
            f.mapWindow().layout(), f.doc.Noeuds, f.mapWindow().surface()));
    }
};

QTEST_MAIN(tst_layoutChoice)
#include "tst_layoutChoice.moc"
