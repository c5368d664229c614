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
void taper(QWidget *w, const QString &texte)
{
    for (QChar c : texte) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        const char16_t haut = c.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Click, w, haut < 0x100 ? Qt::Key(haut) : Qt::Key_unknown,
            QString(c), Qt::NoModifier);
    }
}

// Walk order: Carte, Pomme, Poire, Kiwi, Pêche, Éte indien, Noix.
struct Carte : FrameFixture {
    Carte()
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
    FindBar *barre() { return mapWindow().findBar(); }
    QLineEdit *texte() { return barre()->edit(); }
    QString compte() { return barre()->countLabel()->text(); }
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
        Carte f;
        QVERIFY(!f.barre()->isVisible());
        const QImage avant = f.mapWindow().image();
        f.ouvrir();
        QVERIFY(f.barre()->isVisible());
        QVERIFY(f.texte()->hasFocus());
        // At the bottom of the map window, over the map: the drawing area keeps its size.
        QCOMPARE(f.barre()->geometry().bottom(), f.mapWindow().height() - 1);
        QCOMPARE(f.barre()->width(), f.mapWindow().width());
        QCOMPARE(f.mapWindow().image().size(), f.mapWindow().size());
        QCOMPARE(f.mapWindow().image(), avant);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("trouve");
        QTest::addColumn<QString>("compte");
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
        QFETCH(QString, trouve);
        QFETCH(QString, compte);
        Carte f;
        f.ouvrir();
        taper(f.texte(), tape);
        QCOMPARE(f.selection(), trouve);
        QCOMPARE(f.compte(), compte);
        // Searching is no edit.
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // "e": Carte, Pomme, Poire, Pêche, Éte indien (Kiwi and Noix hold none).
    void nextAndPrevious_data()
    {
        QTest::addColumn<QString>("touches");
        QTest::addColumn<QStringList>("trouves");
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
        QFETCH(QStringList, trouves);
        const QStringList ordre { "Carte", "Pomme", "Poire", "Pêche", "Éte indien" };
        Carte f;
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("e"));
        QCOMPARE(f.selection(), QStringLiteral("Carte"));
        QCOMPARE(f.compte(), QStringLiteral("1 sur 5"));
        const QStringList liste = touches.split(QLatin1Char(' '));
        for (int i = 0; i < liste.size(); ++i) {
            const bool shift = liste[i].startsWith(QLatin1String("S-"));
            const Qt::Key touche
                = liste[i].endsWith(QLatin1String("F3")) ? Qt::Key_F3 : Qt::Key_Return;
            QTest::keyClick(f.texte(), touche, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(f.selection(), trouves[i]);
            QCOMPARE(f.compte(), QStringLiteral("%1 sur 5").arg(ordre.indexOf(trouves[i]) + 1));
        }
        QVERIFY(f.texte()->hasFocus());
    }

    // F3 works from the map too; after a click elsewhere it goes on from the new selection.
    void nextFromTheMap()
    {
        Carte f;
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("o"));
        QCOMPARE(f.selection(), QStringLiteral("Pomme"));
        f.doc.NoeudCourant = 3; // Kiwi, no match
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3);
        QCOMPARE(f.selection(), QStringLiteral("Noix"));
        QCOMPARE(f.compte(), QStringLiteral("3 sur 3"));
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.selection(), QStringLiteral("Poire"));
    }

    void escapeCloses_data()
    {
        QTest::addColumn<bool>("depuisCarte");
        QTest::newRow("in the bar") << false;
        QTest::newRow("in the map") << true;
    }
    void escapeCloses()
    {
        QFETCH(bool, depuisCarte);
        Carte f;
        const int avant = f.orange();
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("po"));
        QCoreApplication::processEvents();
        // Both matches are marked while the bar is open.
        QVERIFY(f.orange() > avant + 50);
        if (depuisCarte) {
            f.mapWindow().setFocus();
            QTest::keyClick(&f.mapWindow(), Qt::Key_Escape);
        } else {
            QTest::keyClick(f.texte(), Qt::Key_Escape);
        }
        QVERIFY(!f.barre()->isVisible());
        QVERIFY(f.mapWindow().hasFocus());
        QCOMPARE(f.orange(), avant);
        // The match found stays selected, and the keys go to the map again.
        QCOMPARE(f.selection(), QStringLiteral("Pomme"));
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(f.doc.Noeuds[1].folded);
        // Ctrl+F brings the text back, selected, with its marks.
        f.ouvrir();
        QCoreApplication::processEvents();
        QCOMPARE(f.texte()->selectedText(), QStringLiteral("po"));
        QVERIFY(f.orange() > avant);
    }

    // The selection and the count follow each letter at once; the map is drawn once the
    // letters already typed are handled, not once a letter.
    void typingDrawsOnce()
    {
        Carte f;
        f.ouvrir();
        const int avant = f.mapWindow().drawCount();
        QTest::keyClicks(f.texte(), QStringLiteral("kiw"));
        QCOMPARE(f.selection(), QStringLiteral("Kiwi"));
        QCOMPARE(f.compte(), QStringLiteral("1 sur 1"));
        QCOMPARE(f.mapWindow().drawCount(), avant);
        QCoreApplication::processEvents();
        QCOMPARE(f.mapWindow().drawCount(), avant + 1);
        const QImage dessinee = f.mapWindow().image();
        f.mapWindow().Redessiner();
        QCOMPARE(f.mapWindow().image(), dessinee);
    }

    // Keys the text does not use stay in the bar: Insert typed there opens no dialog.
    void barKeepsItsKeys()
    {
        Carte f;
        f.ouvrir();
        QTest::keyClick(f.texte(), Qt::Key_Insert);
        QTest::keyClick(f.texte(), Qt::Key_Down);
        QCOMPARE(f.selection(), QStringLiteral("Carte"));
        QTest::keyClicks(f.texte(), QStringLiteral("k i"));
        QCOMPARE(f.texte()->text(), QStringLiteral("k i"));
        QCOMPARE(f.doc.Noeuds.size(), 7);
        QVERIFY(!f.doc.Noeuds[0].folded);
        QCOMPARE(f.selection(), QStringLiteral("Kiwi"));
        QCOMPARE(f.compte(), QStringLiteral("Aucun résultat"));
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // A match inside a folded branch: its path opens, it is selected and marked.
    void matchInsideAFold()
    {
        Carte f;
        f.doc.NoeudCourant = 5; // Éte indien
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        f.doc.NoeudCourant = 0;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        QVERIFY(f.doc.Noeuds[0].folded && f.doc.Noeuds[5].folded);
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("noix"));
        QCOMPARE(f.selection(), QStringLiteral("Noix"));
        QVERIFY(!f.doc.Noeuds[0].folded);
        QVERIFY(!f.doc.Noeuds[5].folded);
        QCOMPARE(f.compte(), QStringLiteral("1 sur 1"));
        QVERIFY(!f.doc.Modifie);
    }

    // Zoomed in far enough that the matches lie outside the window, each one found is
    // scrolled into view, its find mark drawn at the view's scale; closing the bar keeps the
    // view where the search left it.
    void foundNodesScrollIntoView_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("trouve");
        QTest::newRow("left") << "kiwi"
                              << "Kiwi";
        QTest::newRow("in a folded branch") << "noix"
                                            << "Noix";
    }
    void foundNodesScrollIntoView()
    {
        QFETCH(QString, tape);
        QFETCH(QString, trouve);
        Carte f;
        f.doc.NoeudCourant = 5;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Space);
        f.doc.NoeudCourant = 0;
        for (int i = 0; i < 8; ++i)
            f.frame.mnuAffichageZoomAvant->trigger();
        const double z = f.mapWindow().view().zoom();
        const auto ecran = [&](qint32 i) {
            return f.mapWindow().toWindow(QPointF(f.mapWindow().width() / 2.0 + f.doc.Noeuds[i].X,
                f.mapWindow().height() / 2.0 + f.doc.Noeuds[i].Y));
        };
        const auto dedans = [&](const QPointF &p) {
            return p.x() >= 0 && p.y() >= 0 && p.x() < f.mapWindow().width()
                && p.y() < f.mapWindow().height();
        };
        f.ouvrir();
        taper(f.texte(), tape);
        QCoreApplication::processEvents();
        QCOMPARE(f.selection(), trouve);
        const qint32 n = f.doc.NoeudCourant;
        const QPointF ou = ecran(n);
        QVERIFY(dedans(ou));
        QCOMPARE(f.mapWindow().view().zoom(), z);
        // The ring, 10 pixels out at 100 %, lies round the node's point at the view's scale:
        // looked for on the side of the root, which the scrolling keeps in the window.
        const QPointF versRacine = ecran(0) - ou;
        const double d = std::hypot(versRacine.x(), versRacine.y());
        const QPoint anneau = (ou + versRacine * (10 * z / d)).toPoint();
        const QColor c = f.mapWindow().image().pixelColor(anneau);
        QVERIFY2(c.red() > 235 && c.green() > 120 && c.green() < 160 && c.blue() < 40,
            qPrintable(c.name()));
        QTest::keyClick(f.texte(), Qt::Key_Escape);
        QCOMPARE(ecran(n), ou);
        QVERIFY(f.mapWindow().image().pixelColor(anneau) != c);
    }

    // The count follows edits made while the bar is open.
    void countFollowsEdits()
    {
        Carte f;
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("p"));
        QCOMPARE(f.compte(), QStringLiteral("1 sur 3"));
        f.doc.NoeudCourant = 4; // Pêche
        f.mapWindow().setFocus();
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 6);
        QCOMPARE(f.compte(), QStringLiteral("2 résultats"));
    }

    // With no text yet, F3 opens the bar; with the map window closed it does nothing.
    void nextWithoutText()
    {
        Carte f;
        QTest::keyClick(&f.mapWindow(), Qt::Key_F3);
        QVERIFY(f.barre()->isVisible());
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
        Carte f;
        const int avant = f.orange();
        f.ouvrir();
        QTest::keyClicks(f.texte(), QStringLiteral("po"));
        QCoreApplication::processEvents();
        QVERIFY(f.orange() > avant + 50);
        f.frame.mapWindow()->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.frame.mapWindow());
        f.frame.mnuFichierNouveau->trigger();
        QVERIFY(f.frame.mapWindow());
        f.doc.Noeuds = ::outlineMap(QStringLiteral("Carte\n  Pomme\n    Poire\n  Kiwi"));
        f.doc.NoeudCourant = 0;
        f.mapWindow().Redessiner();
        QVERIFY(!f.barre()->isVisible());
        QCOMPARE(f.orange(), avant);
        f.ouvrir();
        QCOMPARE(f.texte()->text(), QString());
        f.doc.NoeudCourant = 1;
        f.mapWindow().Redessiner();
        QCOMPARE(f.compte(), QString());
        QCOMPARE(f.orange(), avant);
    }
};

QTEST_MAIN(tst_find)
#include "tst_find.moc"
