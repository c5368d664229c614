// The find bar through the real window and real keys: opening it, searching as the user
// types with and without accents, next and previous wrapping round, the count, the marks,
// a match inside a folded branch, Escape.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "ui/FindBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

// Types the text key by key, accented letters included (keyClicks knows ASCII only).
void type(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        const char16_t top = c.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Click, w, top < 0x100 ? Qt::Key(top) : Qt::Key_unknown,
            QString(c), Qt::NoModifier);
    }
}

// Walk order: Carte, Pomme, Poire, Kiwi, Pêche, Éte indien, Noix.
struct Map : FrameFixture {
    Map()
    {
        doc.Noeuds = ::outlineMap(QStringLiteral("Carte\n"
                                                 "  Pomme\n"
                                                 "    Poire\n"
                                                 "  Kiwi\n"
                                                 "    Pêche\n"
                                                 "  Éte indien\n"
                                                 "    Noix"));
        doc.Noeuds[3].URL = QStringLiteral("tutti:frutti");
        doc.NoeudCourant = 0;
        mapWindow().Redessiner();
        mapWindow().setFocus();
    }
    FindBar *bar() { return mapWindow().findBar(); }
    QLineEdit *text() { return bar()->edit(); }
    QString count() { return bar()->countLabel()->text(); }
    QString selection()
    {
        return doc.isNode(doc.NoeudCourant) ? doc.Noeuds[doc.NoeudCourant].Legende : QString();
    }
    void ouvrir() { QTest::keyClick(&mapWindow(), Qt::Key_F, Qt::ControlModifier); }
    // Pixels of the find marks' orange in the map's image.
    int orange()
    {
        const QImage &image = mapWindow().image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 235 && c.green() > 120 && c.green() < 160 && c.blue() < 40;
            }
        return n;
    }
};

}

class tst_find : public QObject {
    Q_OBJECT

private slots:
    void ctrlFOpensTheBar()
    {
        Map f;
        QVERIFY(!f.bar()->isVisible());
        const QImage before = f.mapWindow().image();
        f.ouvrir();
        QVERIFY(f.bar()->isVisible());
        QVERIFY(f.text()->hasFocus());
        // At the bottom of the map window, over the map: the drawing area keeps its size.
        QCOMPARE(f.bar()->geometry().bottom(), f.mapWindow().height() - 1);
        QCOMPARE(f.bar()->width(), f.mapWindow().width());
        QCOMPARE(f.mapWindow().image().size(), f.mapWindow().size());
        QCOMPARE(f.mapWindow().image(), before);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("expectedSelection");
        QTest::addColumn<QString>("count");
        QTest::newRow("accents in the map, none typed") << "peche"
                                                        << "Pêche"
                                                        << "1 sur 1";
        QTest::newRow("accents typed, none in the map") << "poîre"
                                                        << "Poire"
                                                        << "1 sur 1";
        QTest::newRow("capitals and accents") << "ÉTE"
                                              << "Éte indien"
                                              << "1 sur 1";
        QTest::newRow("several: the first from the selection") << "po"
                                                               << "Pomme"
                                                               << "1 sur 2";
        QTest::newRow("a URL") << "frutti"
                               << "Kiwi"
                               << "1 sur 1";
        QTest::newRow("nothing") << "zèbre"
                                 << "Carte"
                                 << "Aucun résultat";
    }
    void searchAsYouType()
    {
        QFETCH(QString, tape);
        QFETCH(QString, expectedSelection);
        QFETCH(QString, count);
        Map f;
        f.ouvrir();
        type(f.text(), tape);
        QCOMPARE(f.selection(), expectedSelection);
        QCOMPARE(f.count(), count);
        // Searching is no edit.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // "e": Carte, Pomme, Poire, Pêche, Éte indien (Kiwi and Noix hold none).
    void nextAndPrevious_data()
    {
        QTest::addColumn<QString>("touches");
        QTest::addColumn<QStringList>("expectedSelections");
        QTest::newRow("Enter wraps round")
            << "Enter Enter Enter Enter Enter"
            << QStringList { "Pomme", "Poire", "Pêche", "Éte indien", "Carte" };
        QTest::newRow("Shift+Enter wraps round")
            << "S-Enter S-Enter S-Enter" << QStringList { "Éte indien", "Pêche", "Poire" };
        QTest::newRow("F3 and Shift+F3")
            << "F3 F3 S-F3 S-F3 S-F3"
            << QStringList { "Pomme", "Poire", "Pomme", "Carte", "Éte indien" };
    }
    void nextAndPrevious()
    {
        QFETCH(QString, touches);
        QFETCH(QStringList, expectedSelections);
        const QStringList order { "Carte", "Pomme", "Poire", "Pêche", "Éte indien" };
        Map f;
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("e"));
        QCOMPARE(f.selection(), QStringLiteral("Carte"));
        QCOMPARE(f.count(), QStringLiteral("1 sur 5"));
        const QStringList list = touches.split(QLatin1Char(' '));
        for (int i = 0; i < list.size(); ++i) {
            const bool shift = list[i].startsWith(QLatin1String("S-"));
            const Qt::Key key = list[i].endsWith(QLatin1String("F3")) ? Qt::Key_F3 : Qt::Key_Return;
            QTest::keyClick(f.text(), key, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(f.selection(), expectedSelections[i]);
            QCOMPARE(f.count(),
                QStringLiteral("%1 sur 5").arg(order.indexOf(expectedSelections[i]) + 1));
        }
        QVERIFY(f.text()->hasFocus());
    }

    // F3 works from the map too; after a click elsewhere it goes on from the new selection.
    void nextFromTheMap()
    {
        Map f;
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("o"));
        QCOMPARE(f.selection(), QStringLiteral("Pomme"));
        f.doc.NoeudCourant = 3; // Kiwi, no match
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3);
        QCOMPARE(f.selection(), QStringLiteral("Noix"));
        QCOMPARE(f.count(), QStringLiteral("3 sur 3"));
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.selection(), QStringLiteral("Poire"));
    }

    void escapeCloses_data()
    {
        QTest::addColumn<bool>("fromMap");
        QTest::newRow("in the bar") << false;
        QTest::newRow("in the map") << true;
    }
    void escapeCloses()
    {
        QFETCH(bool, fromMap);
        Map f;
        const int before = f.orange();
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("po"));
        QCoreApplication::processEvents();
        // Both matches are marked while the bar is open.
        QVERIFY(f.orange() > before + 50);
        if (fromMap) {
            f.mapWindow().setFocus();
            QTest::keyClick(&f.mapWindow(), Qt::Key_Escape);
        } else {
            QTest::keyClick(f.text(), Qt::Key_Escape);
        }
        QVERIFY(!f.bar()->isVisible());
        QVERIFY(f.mapWindow().hasFocus());
        QCOMPARE(f.orange(), before);
        // The match found stays selected, and the keys go to the map again.
        QCOMPARE(f.selection(), QStringLiteral("Pomme"));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(f.doc.Noeuds[1].folded);
        // Ctrl+F brings the text back, selected, with its marks.
        f.ouvrir();
        QCoreApplication::processEvents();
        QCOMPARE(f.text()->selectedText(), QStringLiteral("po"));
        QVERIFY(f.orange() > before);
    }

    // The selection and the count follow each letter at once; the map is drawn once the
    // letters already typed are handled, not once a letter.
    void typingDrawsOnce()
    {
        Map f;
        f.ouvrir();
        const int before = f.mapWindow().drawCount();
        QTest::keyClicks(f.text(), QStringLiteral("kiw"));
        QCOMPARE(f.selection(), QStringLiteral("Kiwi"));
        QCOMPARE(f.count(), QStringLiteral("1 sur 1"));
        QCOMPARE(f.mapWindow().drawCount(), before);
        QCoreApplication::processEvents();
        QCOMPARE(f.mapWindow().drawCount(), before + 1);
        const QImage drawn = f.mapWindow().image();
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), drawn);
    }

    // Keys the text does not use stay in the bar: Insert typed there opens no dialog.
    void barKeepsItsKeys()
    {
        Map f;
        f.ouvrir();
        QTest::keyClick(f.text(), Qt::Key_Insert);
        QTest::keyClick(f.text(), Qt::Key_Down);
        QCOMPARE(f.selection(), QStringLiteral("Carte"));
        QTest::keyClicks(f.text(), QStringLiteral("k i"));
        QCOMPARE(f.text()->text(), QStringLiteral("k i"));
        QCOMPARE(f.doc.Noeuds.size(), 7);
        QVERIFY(!f.doc.Noeuds[0].folded);
        QCOMPARE(f.selection(), QStringLiteral("Kiwi"));
        QCOMPARE(f.count(), QStringLiteral("Aucun résultat"));
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // A match inside a folded branch: its path opens, it is selected and marked.
    void matchInsideAFold()
    {
        Map f;
        f.doc.NoeudCourant = 5; // Éte indien
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(f.doc.Noeuds[0].folded && f.doc.Noeuds[5].folded);
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("noix"));
        QCOMPARE(f.selection(), QStringLiteral("Noix"));
        QVERIFY(!f.doc.Noeuds[0].folded);
        QVERIFY(!f.doc.Noeuds[5].folded);
        QCOMPARE(f.count(), QStringLiteral("1 sur 1"));
        QVERIFY(!f.doc.Modifie);
    }

    // Zoomed in far enough that the matches lie outside the window, each one found is
    // scrolled into view, its find mark drawn at the view's scale; closing the bar keeps the
    // view where the search left it.
    void foundNodesScrollIntoView_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("expectedSelection");
        QTest::newRow("left") << "kiwi"
                              << "Kiwi";
        QTest::newRow("in a folded branch") << "noix"
                                            << "Noix";
    }
    void foundNodesScrollIntoView()
    {
        QFETCH(QString, tape);
        QFETCH(QString, expectedSelection);
        Map f;
        f.doc.NoeudCourant = 5;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        f.doc.NoeudCourant = 0;
        for (int i = 0; i < 8; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        const double z = f.mapWindow().view().zoom();
        const auto screenPoint = [&](qint32 i) {
            return f.mapWindow().toWindow(QPointF(f.mapWindow().width() / 2.0 + f.doc.Noeuds[i].X,
                f.mapWindow().height() / 2.0 + f.doc.Noeuds[i].Y));
        };
        const auto inside = [&](const QPointF &p) {
            return p.x() >= 0 && p.y() >= 0 && p.x() < f.mapWindow().width()
                && p.y() < f.mapWindow().height();
        };
        f.ouvrir();
        type(f.text(), tape);
        QCoreApplication::processEvents();
        QCOMPARE(f.selection(), expectedSelection);
        const qint32 n = f.doc.NoeudCourant;
        const QPointF ou = screenPoint(n);
        QVERIFY(inside(ou));
        QCOMPARE(f.mapWindow().view().zoom(), z);
        // The ring, 10 pixels out at 100 %, lies round the node's point at the view's scale:
        // looked for on the side of the root, which the scrolling keeps in the window.
        const QPointF toRoot = screenPoint(0) - ou;
        const double d = std::hypot(toRoot.x(), toRoot.y());
        const QPoint ring = (ou + toRoot * (10 * z / d)).toPoint();
        const QColor c = f.mapWindow().image().pixelColor(ring);
        QVERIFY2(c.red() > 235 && c.green() > 120 && c.green() < 160 && c.blue() < 40,
            qPrintable(c.name()));
        QTest::keyClick(f.text(), Qt::Key_Escape);
        QCOMPARE(screenPoint(n), ou);
        QVERIFY(f.mapWindow().image().pixelColor(ring) != c);
    }

    // The count follows edits made while the bar is open.
    void countFollowsEdits()
    {
        Map f;
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("p"));
        QCOMPARE(f.count(), QStringLiteral("1 sur 3"));
        f.doc.NoeudCourant = 4; // Pêche
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 6);
        QCOMPARE(f.count(), QStringLiteral("2 résultats"));
    }

    // With no text yet, F3 opens the bar; with the map window closed it does nothing.
    void nextWithoutText()
    {
        Map f;
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3);
        QVERIFY(f.bar()->isVisible());
        QCOMPARE(f.selection(), QStringLiteral("Carte"));
        f.frame.mapWindow()->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.frame.mapWindow());
        f.frame.mnuEditionRechercher->trigger();
        f.frame.mnuEditionRechercherSuivant->trigger();
        f.frame.mnuAffichagePlier->trigger();
        QVERIFY(!f.frame.mapWindow());
    }

    // A map window made again, after the user closed the one searching, starts with its bar
    // closed and empty: no marks and no count of the old search, Ctrl+F opens it empty.
    void windowMadeAgainStartsUnsearched()
    {
        Map f;
        const int before = f.orange();
        f.ouvrir();
        QTest::keyClicks(f.text(), QStringLiteral("po"));
        QCoreApplication::processEvents();
        QVERIFY(f.orange() > before + 50);
        f.frame.mapWindow()->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.frame.mapWindow());
        f.frame.mnuFichierNouveau->trigger();
        QVERIFY(f.frame.mapWindow());
        f.doc.Noeuds = ::outlineMap(QStringLiteral("Carte\n  Pomme\n    Poire\n  Kiwi"));
        f.doc.NoeudCourant = 0;
        f.mapWindow().Redessiner();
        QVERIFY(!f.bar()->isVisible());
        QCOMPARE(f.orange(), before);
        f.ouvrir();
        QCOMPARE(f.text()->text(), QString());
        f.doc.NoeudCourant = 1;
        f.mapWindow().Redessiner();
        QCOMPARE(f.count(), QString());
        QCOMPARE(f.orange(), before);
    }
};

QTEST_MAIN(tst_find)
#include "tst_find.moc"
