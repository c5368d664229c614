// The map window's mouse and keys, with real events on the real window (offscreen):
// selection, dragging to a forced place, the node pop-up menu, double-click, Delete, Insert
// and the arrows.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "VersionTexts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {
const QString Title = frameCaption();
const QString ModifiedTitle = frameCaption(QStringLiteral("*"));

// The frame on a small map: the root, A pinned at (100, 0), B unforced, C pinned at (0, 150).
struct Map : FrameFixture {
    Map()
    {
        doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n  B\n  C"));
        pin(1, 100, 0);
        doc.Noeuds[2].X = -100; // where it stays if no layout moves it
        pin(3, 0, 150);
        mapWindow().Redessiner();
    }
    // Paints a mark in a corner of the window's image; a redraw clears it.
    void mark()
    {
        Surface &s = mapWindow().surface();
        const QColor stroke = s.foreColor();
        const QColor background = s.fillColor();
        const FillStyle style = s.fillStyle();
        const int width = s.drawWidth();
        s.setForeColor(Qt::black);
        s.setFillColor(Qt::black);
        s.setFillStyle(FillStyle::Solid);
        s.setDrawWidth(1);
        s.box(0, 0, 3, 3);
        s.setForeColor(stroke);
        s.setFillColor(background);
        s.setFillStyle(style);
        s.setDrawWidth(width);
    }
    bool redrawn() { return mapWindow().image().pixelColor(1, 1) == QColor(255, 255, 224); }
    QPoint position(qint32 i) const { return QPoint(doc.Noeuds[i].X, doc.Noeuds[i].Y); }
};
}

namespace {
// The frame on a map with two long captions, one level, one slanted, far from their nodes.
struct Captions : Map {
    Captions()
    {
        doc.Noeuds = ::outlineMap(
            QStringLiteral("R\n  Une légende assez longue\n  Branche oblique et longue"));
        pin(1, 380, 0);
        pin(2, -300, 260);
        mapWindow().Redessiner();
    }
    // A fully inked pixel of child i's caption that lies well away from its branch line, from its
    // node and from the root: what a user points at when aiming at the words. Found in the drawn
    // image.
    QPoint ink(qint32 i)
    {
        const QImage image = mapWindow().image();
        const QColor colour(64, 128, 32); // the branches from the root and their captions
        const QPointF a(pixelAt(0, 0));
        const QPointF b(pixelOfNode(i));
        const QPointF ab = b - a;
        const double length = std::hypot(ab.x(), ab.y());
        const qint32 r = mapWindow().selectionRadius();
        QVector<QPoint> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != colour)
                    continue;
                const QPointF p = QPointF(x, y) - a;
                const double along = (p.x() * ab.x() + p.y() * ab.y()) / length;
                const double gap = std::abs(p.x() * ab.y() - p.y() * ab.x()) / length;
                const double auNoeud = std::hypot(x - b.x(), y - b.y());
                // The caption sits around three fifths of the way out; the root's bubble
                // outline near the start has the same colour.
                if (along > 0.3 * length && along < length && gap > 5 && gap < 30
                    && auNoeud > r + 4)
                    found << QPoint(x, y);
            }
        if (found.isEmpty())
            return QPoint(-1, -1);
        return found.at(found.size() / 2);
    }
    QPoint toMap(const QPoint &p) const
    {
        return p - QPoint(frame.mapWindow()->width() / 2, frame.mapWindow()->height() / 2);
    }
};
}

class tst_frmMap : public QObject {
    Q_OBJECT

private slots:
    void pressSelects_data()
    {
        QTest::addColumn<int>("noeud"); // -1: empty space
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("node, left") << 1 << Qt::LeftButton;
        QTest::newRow("node, middle") << 3 << Qt::MiddleButton;
        QTest::newRow("empty space, left") << -1 << Qt::LeftButton;
        // No menu opens on empty space: the scripted toolkit would fail on it.
        QTest::newRow("empty space, right") << -1 << Qt::RightButton;
    }
    void pressSelects()
    {
        QFETCH(int, noeud);
        QFETCH(Qt::MouseButton, button);
        Map f;
        const QPoint ou = noeud >= 0 ? f.pixelOfNode(noeud) : f.pixelAt(-200, -200);
        f.mark();
        QTest::mousePress(&f.mapWindow(), button, {}, ou);
        QCOMPARE(f.doc.NoeudCourant, noeud);
        QVERIFY(!f.redrawn()); // the press draws nothing
        QTest::mouseRelease(&f.mapWindow(), button, {}, ou);
        QVERIFY(f.redrawn()); // the click does
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // A press on a caption far from any node picks that caption's node, for every use of a
    // press; a node within the radius still wins, and beside the caption nothing is found.
    void captionHits_data()
    {
        QTest::addColumn<int>("noeud");
        QTest::addColumn<QString>("gesture");
        for (int i : { 1, 2 }) {
            const QByteArray n = QByteArray::number(i);
            QTest::newRow("click " + n) << i << "click";
            QTest::newRow("double-click " + n) << i << "double-click";
            QTest::newRow("shift-drag " + n) << i << "shift-drag";
            QTest::newRow("pop-up " + n) << i << "pop-up";
            QTest::newRow("node within the radius " + n) << i << "node";
            QTest::newRow("beside the caption " + n) << i << "beside";
        }
    }
    void captionHits()
    {
        QFETCH(int, noeud);
        QFETCH(QString, gesture);
        Captions f;
        const QPoint ou = f.ink(noeud);
        QVERIFY(ou.x() >= 0);
        const QString legende = f.doc.Noeuds[noeud].Legende;
        if (gesture == QLatin1String("click")) {
            f.doc.NoeudCourant = 0;
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
            QCOMPARE(f.doc.NoeudCourant, noeud);
        } else if (gesture == QLatin1String("double-click")) {
            QString seen;
            f.toolkit.answerModal([&](QDialog &d) {
                seen = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->text();
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdAnnuler")), Qt::LeftButton);
            });
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
            QTest::mouseDClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
            QCOMPARE(seen, legende);
        } else if (gesture == QLatin1String("shift-drag")) {
            const QPoint to = ou + QPoint(-30, 45);
            QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, ou);
            QCOMPARE(f.mapWindow().NoeudGlisse, noeud);
            QTest::mouseMove(&f.mapWindow(), to);
            QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, to);
            QCOMPARE(f.position(noeud), f.toMap(to));
        } else if (gesture == QLatin1String("pop-up")) {
            f.toolkit.answerPopup(QString());
            QTest::mousePress(&f.mapWindow(), Qt::RightButton, {}, ou);
            QCOMPARE(f.toolkit.kinds(), QStringList { "popup" });
            QCOMPARE(f.doc.NoeudCourant, noeud);
            QTest::mouseRelease(&f.mapWindow(), Qt::RightButton, {}, ou);
        } else if (gesture == QLatin1String("node")) {
            // The other child pinned just beside the pressed point: the rules' radius decides.
            const qint32 other = 3 - noeud;
            const QPoint p = f.toMap(ou + QPoint(3, -2));
            f.pin(other, p.x(), p.y());
            f.mapWindow().Redessiner();
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
            QCOMPARE(f.doc.NoeudCourant, other);
        } else {
            // Straight across the branch from the caption, as far again: empty space.
            const QPoint foot = f.pixelOfNode(noeud) - f.pixelAt(0, 0);
            const double l = std::hypot(foot.x(), foot.y());
            const QPointF normal(-foot.y() / l, foot.x() / l);
            const QPointF p0 = QPointF(ou - f.pixelAt(0, 0));
            const double cote = p0.x() * normal.x() + p0.y() * normal.y();
            const QPoint far = ou - (2 * cote * normal).toPoint();
            QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, far);
            QCOMPARE(f.doc.NoeudCourant, -1);
        }
        QVERIFY(f.toolkit.allAnswered());
    }

    void shiftDragPins()
    {
        Map f;
        const QPoint start = f.pixelOfNode(2);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, start);
        QCOMPARE(f.mapWindow().NoeudGlisse, 2);
        f.mark();
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(-60, 40));
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(-50, 60));
        QCOMPARE(f.position(2), QPoint(-50, 60));
        QVERIFY(f.doc.Noeuds[2].PosForcee);
        QVERIFY(f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), Title); // nothing is redrawn or retitled while moving
        QVERIFY(!f.redrawn());
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(-50, 60));
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);
        QCOMPARE(f.doc.NoeudCourant, 2);
        QVERIFY(f.redrawn());
        QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
        // The layout keeps it where it was dropped; a plain press starts no drag.
        f.mapWindow().Redessiner();
        QCOMPARE(f.position(2), QPoint(-50, 60));
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, {}, f.pixelOfNode(1));
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(30, 30));
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, {}, f.pixelAt(30, 30));
        QCOMPARE(f.position(1), QPoint(100, 0));
    }

    void shiftPressWithoutMove()
    {
        Map f;
        const QPoint before = f.position(2);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, f.pixelOfNode(2));
        f.mark();
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, f.pixelOfNode(2));
        QCOMPARE(f.position(2), before);
        QVERIFY(!f.doc.Noeuds[2].PosForcee);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.redrawn());
        // A Shift-press on empty space starts no drag.
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(-200, -200));
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(10, 10));
        QVERIFY(!f.doc.Modifie);
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(10, 10));
    }

    // With an odd width and height, a press half a pixel left of the centre line and half a
    // pixel below a row is rounded down, a drag to it to the nearest, halves to even.
    void pressAndDragRounding()
    {
        Map f;
        for (int dw = 0; dw < 2 && f.mapWindow().width() % 2 == 0; ++dw)
            f.frame.resize(f.frame.width() + 1, f.frame.height());
        for (int dh = 0; dh < 2 && f.mapWindow().height() % 2 == 0; ++dh)
            f.frame.resize(f.frame.width(), f.frame.height() + 1);
        QCoreApplication::processEvents();
        QVERIFY(f.mapWindow().width() % 2 == 1 && f.mapWindow().height() % 2 == 1);
        const qint32 r = f.mapWindow().selectionRadius();
        QVERIFY(r > 10);
        // Map point (-0.5, 200.5): the press reads (-1, 200), exactly r - 1 from the node.
        f.pin(1, -r, 200);
        const QPoint ou((f.mapWindow().width() - 1) / 2, (f.mapWindow().height() - 1) / 2 + 201);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, ou);
        QCOMPARE(f.doc.NoeudCourant, 1);
        QTest::mouseMove(&f.mapWindow(), ou);
        QCOMPARE(f.position(1), QPoint(0, 200));
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ShiftModifier, ou);
        // At a distance of exactly r the node is missed.
        f.pin(1, r - 1, 200);
        QTest::mouseClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QCOMPARE(f.doc.NoeudCourant, -1);
    }

    void rightPressMenu_data()
    {
        QTest::addColumn<int>("noeud");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("choice");
        QTest::newRow("forced, dismissed") << 1 << "Déforcer la position"
                                           << "";
        QTest::newRow("unforced, dismissed") << 2 << "Forcer la position"
                                             << "";
        QTest::newRow("forced, freed") << 1 << "Déforcer la position"
                                       << "Déforcer la position";
        QTest::newRow("unforced, pinned") << 2 << "Forcer la position"
                                          << "Forcer la position";
        QTest::newRow("deleted") << 3 << "Déforcer la position"
                                 << "Supprimer un fils...";
    }
    void rightPressMenu()
    {
        QFETCH(int, noeud);
        QFETCH(QString, legende);
        QFETCH(QString, choice);
        Map f;
        const bool forced = f.doc.Noeuds[noeud].PosForcee;
        const QPoint place = f.position(noeud);
        const QPoint ou = f.pixelOfNode(noeud);
        f.toolkit.answerPopup(choice);
        QTest::mousePress(&f.mapWindow(), Qt::RightButton, {}, ou);
        QCOMPARE(f.toolkit.kinds(), QStringList { "popup" });
        QCOMPARE(f.frame.mnuPopFrmMapForcerPos->text(), legende);
        QCOMPARE(f.doc.NoeudCourant, noeud);
        // Only a command chosen from the menu that changes the map marks it modified.
        QCOMPARE(f.frame.windowTitle(), choice.isEmpty() ? Title : ModifiedTitle);
        QCOMPARE(f.doc.Modifie, !choice.isEmpty());
        QTest::mouseRelease(&f.mapWindow(), Qt::RightButton, {}, ou);
        if (choice.startsWith(QStringLiteral("Supprimer"))) {
            QCOMPARE(f.doc.Noeuds.size(), 3);
            QCOMPARE(f.doc.Noeuds[0].NbFils, quint8(2));
            return;
        }
        QCOMPARE(f.doc.Noeuds[noeud].PosForcee, choice.isEmpty() ? forced : !forced);
        // Pinned from the menu, a node keeps the place the last layout gave it.
        if (!choice.isEmpty() && !forced)
            QCOMPARE(f.position(noeud), place);
    }

    // A right-click then Escape on a saved map leaves it saved: the next Open asks nothing.
    void popupDismissedOnSavedMap()
    {
        Map f;
        const QString p = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(p));
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(p));
        const QString title = f.frame.windowTitle();
        QVERIFY(!title.contains(u'*'));
        f.toolkit.clear();
        f.toolkit.answerPopup(QString());
        QTest::mouseClick(&f.mapWindow(), Qt::RightButton, {}, f.pixelOfNode(1));
        QCOMPARE(f.toolkit.kinds(), QStringList { "popup" });
        QCOMPARE(f.frame.windowTitle(), title);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(!f.frame.editor().canUndo());
        f.toolkit.clear();
        f.toolkit.answerFile(std::nullopt);
        f.frame.mnuFichierOuvrir->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { "open" });
    }

    // A Shift-right-press drags and opens the menu; a removal from the menu ends the drag.
    void shiftRightPress()
    {
        Map f;
        f.toolkit.answerPopup(QString());
        QTest::mousePress(&f.mapWindow(), Qt::RightButton, Qt::ShiftModifier, f.pixelOfNode(3));
        QCOMPARE(f.mapWindow().NoeudGlisse, 3);
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(-40, -70));
        QCOMPARE(f.position(3), QPoint(-40, -70));
        QTest::mouseRelease(&f.mapWindow(), Qt::RightButton, {}, f.pixelAt(-40, -70));
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);

        // Removing A renumbers B into its place: the drag ends instead of moving B.
        f.toolkit.answerPopup(QStringLiteral("Supprimer un fils..."));
        QTest::mousePress(&f.mapWindow(), Qt::RightButton, Qt::ShiftModifier, f.pixelOfNode(1));
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.mapWindow().NoeudGlisse, -1);
        const QPoint b = f.position(1);
        QTest::mouseMove(&f.mapWindow(), f.pixelAt(20, 20));
        QCOMPARE(f.position(1), b);
        QVERIFY(!f.doc.Noeuds[1].PosForcee);
        QTest::mouseRelease(&f.mapWindow(), Qt::RightButton, {}, f.pixelAt(20, 20));
        QVERIFY(f.toolkit.allAnswered());
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("noeud");
        QTest::newRow("on a node") << 1;
        QTest::newRow("on empty space") << -1;
    }
    void doubleClick()
    {
        QFETCH(int, noeud);
        Map f;
        QString seen;
        if (noeud >= 0)
            f.toolkit.answerModal([&](QDialog &d) {
                seen = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->text();
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdAnnuler")), Qt::LeftButton);
            });
        const QPoint ou = noeud >= 0 ? f.pixelOfNode(noeud) : f.pixelAt(-200, -200);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, {}, ou);
        f.mark();
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QTest::mouseDClick(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QVERIFY(f.redrawn());
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, {}, ou);
        QVERIFY(f.toolkit.allAnswered());
        if (noeud >= 0) {
            QCOMPARE(seen, QStringLiteral("A"));
            QCOMPARE(f.toolkit.kinds(), QStringList { "modal" });
        } else {
            QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
            QCOMPARE(f.toolkit.requests[0].text, QStringLiteral("Indice non valide"));
        }
        // Confirmed, cancelled or refused, the document counts as modified.
        QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
        QCOMPARE(f.doc.Noeuds.size(), 4);
    }

    // One gesture that changes the map draws it once, however many steps ask for a redraw.
    void drawsOncePerChange_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("click") << "click";
        QTest::newRow("Shift-drag release") << "drag";
        QTest::newRow("double-click, Ok") << "dblclick ok";
        QTest::newRow("double-click, Annuler") << "dblclick cancel";
        QTest::newRow("Delete key") << "delete";
        QTest::newRow("pop-up, Supprimer") << "popup delete";
        QTest::newRow("pop-up, Forcer") << "popup pin";
    }
    void drawsOncePerChange()
    {
        QFETCH(QString, gesture);
        Map f;
        const QPoint ou = f.pixelOfNode(2);
        QWidget *w = &f.mapWindow();
        if (gesture == QLatin1String("drag")) {
            QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, ou);
            QTest::mouseMove(w, f.pixelAt(-50, 60));
        } else if (gesture != QLatin1String("click")
            && !gesture.startsWith(QLatin1String("popup"))) {
            QTest::mouseClick(w, Qt::LeftButton, {}, ou);
        }
        if (gesture.startsWith(QLatin1String("dblclick")))
            f.toolkit.answerModal([&](QDialog &d) {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), "x");
                const char *button = gesture.endsWith(QLatin1String("ok")) ? "cmdOk" : "cmdAnnuler";
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
            });
        const int before = f.mapWindow().drawCount();
        const QString titleBefore = f.frame.windowTitle();
        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(w, Qt::LeftButton, {}, ou);
        } else if (gesture == QLatin1String("drag")) {
            QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(-50, 60));
            QCOMPARE(f.position(2), QPoint(-50, 60));
        } else if (gesture.startsWith(QLatin1String("dblclick"))) {
            // The second press of a double-click comes before the double-click itself.
            QTest::mousePress(w, Qt::LeftButton, {}, ou);
            QCOMPARE(f.mapWindow().drawCount(), before);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(ou), w->mapToGlobal(QPointF(ou)),
                Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(w, &dbl);
            QVERIFY(f.toolkit.allAnswered());
            QCOMPARE(f.doc.Noeuds[2].Legende,
                gesture.endsWith(QLatin1String("ok")) ? QStringLiteral("x") : QStringLiteral("B"));
        } else if (gesture == QLatin1String("delete")) {
            QTest::keyClick(w, Qt::Key_Delete);
            QCOMPARE(f.doc.Noeuds.size(), 3);
        } else {
            f.toolkit.answerPopup(gesture.endsWith(QLatin1String("delete"))
                    ? QStringLiteral("Supprimer un fils...")
                    : QStringLiteral("Forcer la position"));
            QTest::mousePress(w, Qt::RightButton, {}, ou);
            QVERIFY(f.toolkit.allAnswered());
            QTest::mouseRelease(w, Qt::RightButton, {}, ou);
        }
        QCOMPARE(f.mapWindow().drawCount(), before + 1);
        QVERIFY(f.redrawn());
        // A change shows the unsaved mark; a plain click leaves the title as it was.
        QCOMPARE(
            f.frame.windowTitle(), gesture == QLatin1String("click") ? titleBefore : ModifiedTitle);
    }

    void deleteKey_data()
    {
        QTest::addColumn<qint32>("selection");
        QTest::addColumn<int>("rest");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("root") << 0 << 4 << "impossible de supprimer le premier noeud !";
        QTest::newRow("child") << 3 << 3 << "";
        QTest::newRow("nothing") << -1 << 4 << "Tentative de suppression d'un noeud inexistant";
    }
    void deleteKey()
    {
        QFETCH(qint32, selection);
        QFETCH(int, rest);
        QFETCH(QString, refusal);
        Map f;
        f.doc.NoeudCourant = selection;
        f.mark();
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), rest);
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty()) {
            QCOMPARE(messages[0].text, refusal);
            QCOMPARE(messages[0].icon, MsgIcon::Warning);
        }
        QVERIFY(f.redrawn());
        QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
        QCOMPARE(f.doc.NoeudCourant, selection);
    }

    // Insert, the pop-up item and Ctrl+I all insert a child and open the dialog on it.
    void insertChild_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Insert, Annuler") << "key" << false;
        QTest::newRow("Insert, Ok") << "key" << true;
        QTest::newRow("pop-up, Ok") << "popup" << true;
        QTest::newRow("Ctrl+I, Annuler") << "menu" << false;
    }
    void insertChild()
    {
        QFETCH(QString, comment);
        QFETCH(bool, ok);
        Map f;
        f.doc.NoeudCourant = 1;
        f.mapWindow().setFocus();
        QString seen = QStringLiteral("?");
        if (comment == QLatin1String("popup"))
            f.toolkit.answerPopup(QStringLiteral("Insérer un fils..."));
        f.toolkit.answerModal([&](QDialog &d) {
            auto *legende = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"));
            seen = legende->text();
            if (ok)
                QTest::keyClicks(legende, "Nouveau");
            QTest::mouseClick(d.findChild<QPushButton *>(
                                  ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdAnnuler")),
                Qt::LeftButton);
        });
        if (comment == QLatin1String("key")) {
            QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
        } else if (comment == QLatin1String("popup")) {
            QTest::mouseClick(&f.mapWindow(), Qt::RightButton, {}, f.pixelOfNode(1));
        } else {
            QTest::keyClick(&f.mapWindow(), Qt::Key_I, Qt::ControlModifier);
        }
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(seen, QString());
        QCOMPARE(f.doc.NoeudCourant, 1);
        if (ok) {
            QCOMPARE(f.doc.Noeuds.size(), 5);
            QCOMPARE(f.doc.Noeuds[1].Fils, QVector<qint32> { 4 });
            QCOMPARE(f.doc.Noeuds[4].Legende, QStringLiteral("Nouveau"));
            QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
        } else {
            QCOMPARE(f.doc.Noeuds.size(), 4);
            QCOMPARE(f.doc.Noeuds[1].NbFils, quint8(0));
            QCOMPARE(f.frame.windowTitle(), Title);
        }
    }

    void insertRefused_data()
    {
        QTest::addColumn<qint32>("selection");
        QTest::newRow("nothing selected") << -1;
        QTest::newRow("past the end") << 4;
    }
    void insertRefused()
    {
        QFETCH(qint32, selection);
        Map f;
        f.doc.NoeudCourant = selection;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Insert);
        QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
        QCOMPARE(f.toolkit.requests[0].icon, MsgIcon::Warning);
        QCOMPARE(f.doc.Noeuds.size(), 4);
        QVERIFY(!f.doc.Modifie);
    }

    void arrows_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<qint32>("expected"); // -1: nothing moves, nothing is drawn
        QTest::newRow("right") << 0 << Qt::Key_Right << 1;
        QTest::newRow("down") << 0 << Qt::Key_Down << 3;
        QTest::newRow("left from A") << 1 << Qt::Key_Left << 0;
        QTest::newRow("nothing right of A") << 1 << Qt::Key_Right << -1;
        // With no valid selection an arrow starts again from the root; Home always does.
        QTest::newRow("nothing selected") << -1 << Qt::Key_Up << 0;
        QTest::newRow("past the end") << 4 << Qt::Key_Left << 0;
        QTest::newRow("home") << 3 << Qt::Key_Home << 0;
    }
    void arrows()
    {
        QFETCH(qint32, start);
        QFETCH(Qt::Key, key);
        QFETCH(qint32, expected);
        Map f;
        f.doc.Noeuds[2].Legende = QStringLiteral("B");
        f.pin(2, -300, -300); // out of the way of the others
        f.doc.NoeudCourant = start;
        f.mark();
        QTest::keyClick(&f.mapWindow(), key);
        QCOMPARE(f.doc.NoeudCourant, expected >= 0 ? expected : start);
        QCOMPARE(f.redrawn(), expected >= 0);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    void unforceAll()
    {
        Map f;
        f.frame.mnuNoeudDeforcer->trigger();
        for (const Noeud &n : f.doc.Noeuds)
            QVERIFY(!n.PosForcee);
        QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
    }
};

QTEST_MAIN(tst_frmMap)
#include "tst_frmMap.moc"
