// Undo and redo through the real window: the Edit menu's texts and states, the keys, each
// kind of step taken back to the very bytes the map file had, the unsaved mark following the
// saved step, fresh histories, and the memory bound.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "VersionTexts.h"
#include "files/modES.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace {

// The frame on "R / A (A1, A2) / B / C", A pinned at (100, 0), C at (0, 150), A1 selected.
struct Carte : FrameFixture {
    Carte()
    {
        doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n    A1\n    A2\n  B\n  C"));
        pin(1, 100, 0);
        pin(5, 0, 150);
        doc.NoeudCourant = 2;
        mapWindow().Redessiner();
    }
    // What Save would write now.
    QByteArray octets()
    {
        const QSizeF t = frame.editor().drawingAreaSize();
        return modES::Enregistrer(doc.Noeuds, float(t.width()), float(t.height())).bytes;
    }
    void raccourci(const QKeySequence &touches)
    {
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        mapWindow().setFocus();
        QTest::keySequence(&mapWindow(), touches);
    }
    void annuler() { raccourci(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void retablir() { raccourci(QKeySequence(Qt::CTRL | Qt::Key_Y)); }
    QString texteAnnuler() const
    {
        return frame.undoAction->isEnabled() ? frame.undoAction->text() : QString();
    }
    QString texteRetablir() const
    {
        return frame.redoAction->isEnabled() ? frame.redoAction->text() : QString();
    }
};

}

class tst_history : public QObject {
    Q_OBJECT

private slots:
    void menuAndKeys()
    {
        Carte f;
        QCOMPARE(f.frame.undoAction->text(), QStringLiteral("&Annuler"));
        QCOMPARE(f.frame.redoAction->text(), QStringLiteral("&Rétablir"));
        QVERIFY(!f.frame.undoAction->isEnabled());
        QVERIFY(!f.frame.redoAction->isEnabled());
        QCOMPARE(f.frame.undoAction->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_Z) }));
        QCOMPARE(f.frame.redoAction->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_Y),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) }));
        // Nothing to take back: the keys change nothing and ask nothing.
        const QByteArray avant = f.octets();
        f.annuler();
        f.retablir();
        QCOMPARE(f.octets(), avant);
        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(f.frame.windowTitle(), frameCaption());
    }

    void ctrlZAfterDelete()
    {
        Carte f;
        f.doc.NoeudCourant = 1;
        const QByteArray avant = f.octets();
        const NoeudList noeuds = f.doc.Noeuds;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.texteAnnuler(), QStringLiteral("&Annuler la suppression"));
        QCOMPARE(f.texteRetablir(), QString());
        const int dessins = f.mapWindow().drawCount();
        f.annuler();
        QCOMPARE(f.mapWindow().drawCount(), dessins + 1); // the map is drawn once per step
        QCOMPARE(f.doc.Noeuds.size(), 6);
        QCOMPARE(f.octets(), avant);
        for (qsizetype i = 0; i < noeuds.size(); ++i) {
            QCOMPARE(f.doc.Noeuds[i].Legende, noeuds[i].Legende);
            QCOMPARE(f.doc.Noeuds[i].Fils.mid(0, noeuds[i].NbFils),
                noeuds[i].Fils.mid(0, noeuds[i].NbFils));
            QCOMPARE(f.doc.Noeuds[i].PosForcee, noeuds[i].PosForcee);
        }
        QCOMPARE(f.doc.NoeudCourant, 1);
        QCOMPARE(f.texteAnnuler(), QString());
        QCOMPARE(f.texteRetablir(), QStringLiteral("&Rétablir la suppression"));
        // Both redo keys.
        f.retablir();
        QCOMPARE(f.doc.Noeuds.size(), 3);
        f.annuler();
        f.raccourci(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.frame.windowTitle(), frameCaption(QStringLiteral("*")));
    }

    // Each kind of change is one step named in the menu; undo gives back the bytes the map file
    // had before it, redo the bytes after it.
    void eachStep_data()
    {
        QTest::addColumn<QString>("geste");
        QTest::addColumn<QString>("annuler"); // empty: no step
        QTest::newRow("Delete key") << "delete"
                                    << "&Annuler la suppression";
        QTest::newRow("node menu Supprimer") << "menu delete"
                                             << "&Annuler la suppression";
        QTest::newRow("Shift-drag") << "drag"
                                    << "&Annuler le déplacement";
        QTest::newRow("Shift-press, no move") << "press"
                                              << "";
        QTest::newRow("pop-up Forcer") << "pin"
                                       << "&Annuler le forçage de la position";
        QTest::newRow("pop-up Déforcer") << "unpin"
                                         << "&Annuler le déforçage de la position";
        QTest::newRow("pop-up dismissed") << "dismiss"
                                          << "";
        QTest::newRow("Déforcer toutes") << "unforce all"
                                         << "&Annuler le déforçage de toutes les positions";
        QTest::newRow("insert, Ok") << "insert ok"
                                    << "&Annuler l'insertion";
        QTest::newRow("insert, Annuler") << "insert cancel"
                                         << "";
        QTest::newRow("double-click, Ok") << "edit ok"
                                          << "&Annuler la modification du noeud";
        QTest::newRow("double-click, Annuler") << "edit cancel"
                                               << "";
        QTest::newRow("import") << "import"
                                << "&Annuler l'importation";
    }
    void eachStep()
    {
        QFETCH(QString, geste);
        QFETCH(QString, annuler);
        Carte f;
        const QByteArray avant = f.octets();
        QWidget *w = &f.mapWindow();
        auto dialogue = [&](const char *bouton) {
            f.toolkit.answerModal([&f, bouton](QDialog &d) {
                auto *legende = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"));
                legende->selectAll();
                QTest::keyClicks(legende, QStringLiteral("Nouveau"));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QString::fromLatin1(bouton)), Qt::LeftButton);
                Q_UNUSED(f);
            });
        };
        if (geste.endsWith(QLatin1String("delete"))) {
            if (geste == QLatin1String("delete")) {
                QTest::keyClick(w, Qt::Key_Delete);
            } else {
                f.toolkit.answerPopup(QStringLiteral("Supprimer un fils..."));
                QTest::mouseClick(w, Qt::RightButton, {}, f.pixelOfNode(1));
            }
        } else if (geste == QLatin1String("drag") || geste == QLatin1String("press")) {
            QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, f.pixelOfNode(4));
            if (geste == QLatin1String("drag")) {
                QTest::mouseMove(w, f.pixelAt(-80, 40));
                QCOMPARE(f.texteAnnuler(), QStringLiteral("&Annuler le déplacement"));
                QTest::mouseMove(w, f.pixelAt(-90, 50));
            }
            QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(-90, 50));
        } else if (geste == QLatin1String("pin") || geste == QLatin1String("unpin")
            || geste == QLatin1String("dismiss")) {
            f.toolkit.answerPopup(geste == QLatin1String("dismiss") ? QString()
                    : geste == QLatin1String("pin") ? QStringLiteral("Forcer la position")
                                                    : QStringLiteral("Déforcer la position"));
            QTest::mouseClick(
                w, Qt::RightButton, {}, f.pixelOfNode(geste == QLatin1String("unpin") ? 5 : 4));
        } else if (geste == QLatin1String("unforce all")) {
            f.frame.mnuNoeudDeforcer->trigger();
        } else if (geste.startsWith(QLatin1String("insert"))) {
            dialogue(geste.endsWith(QLatin1String("ok")) ? "cmdOk" : "cmdAnnuler");
            f.frame.mnuNoeudInsererFils->trigger();
        } else if (geste.startsWith(QLatin1String("edit"))) {
            dialogue(geste.endsWith(QLatin1String("ok")) ? "cmdOk" : "cmdAnnuler");
            QTest::mouseDClick(w, Qt::LeftButton, {}, f.pixelOfNode(3));
        } else {
            const QString plan = f.path(QStringLiteral("plan.txt"));
            writeBytes(plan, "Projet\r\nBudget\r\n\tSalaires\r\nPlanning\r\n");
            f.toolkit.answerFile(plan);
            f.frame.mnuFichierImporterTxt->trigger();
        }
        QVERIFY(f.toolkit.allAnswered());
        const QByteArray apres = f.octets();
        QCOMPARE(f.texteAnnuler(), annuler);
        if (annuler.isEmpty())
            return;
        QVERIFY(apres != avant);
        f.annuler();
        QCOMPARE(f.octets(), avant);
        QCOMPARE(f.texteRetablir(),
            QString(annuler).replace(QStringLiteral("&Annuler"), QStringLiteral("&Rétablir")));
        f.retablir();
        QCOMPARE(f.octets(), apres);
        QCOMPARE(f.texteAnnuler(), annuler);
    }

    // The "*" and the save-before prompt follow the saved step.
    void unsavedMarkFollowsSavedStep()
    {
        Carte f;
        const QString chemin = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(chemin));
        const QString propre = frameCaption(QLatin1Char('[') + chemin + QStringLiteral("] "));
        const QString modifie = propre + QLatin1Char('*');
        QCOMPARE(f.frame.windowTitle(), propre);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.frame.windowTitle(), modifie);
        f.annuler();
        QCOMPARE(f.frame.windowTitle(), propre);
        f.retablir();
        QCOMPARE(f.frame.windowTitle(), modifie);
        f.annuler();
        // Back at the saved step, New asks nothing.
        f.toolkit.clear();
        f.frame.mnuFichierNouveau->trigger();
        QVERIFY(f.toolkit.requests.isEmpty());
        // New starts a fresh history.
        QCOMPARE(f.texteAnnuler(), QString());
        QCOMPARE(f.texteRetablir(), QString());

        // Saved after a step, the step before it is unsaved again.
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(chemin));
        QCOMPARE(f.texteAnnuler(), QString());
        f.doc.NoeudCourant = 4;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        f.doc.NoeudCourant = 1;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(chemin));
        f.annuler();
        QCOMPARE(f.frame.windowTitle(), modifie);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        f.frame.mnuFichierNouveau->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "message" }));
        f.retablir();
        QCOMPARE(f.frame.windowTitle(), propre);
        QCOMPARE(f.octets(), fileBytes(chemin));
    }

    void undoAfterImport()
    {
        Carte f;
        const QString chemin = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(chemin));
        const QString titre = f.frame.windowTitle();
        const QString plan = f.path(QStringLiteral("plan.txt"));
        writeBytes(plan, "Projet\r\nBudget\r\n\tSalaires\r\n");
        f.toolkit.answerFile(plan);
        f.frame.mnuFichierImporterTxt->trigger();
        QCOMPARE(f.doc.Noeuds.size(), 3);
        f.annuler();
        QCOMPARE(f.octets(), fileBytes(chemin));
        QCOMPARE(f.doc.NomFichier, chemin);
        QCOMPARE(f.doc.NoeudCourant, 2);
        QCOMPARE(f.frame.windowTitle(), titre);
        f.retablir();
        QCOMPARE(f.doc.Noeuds[0].Legende, QStringLiteral("Projet"));
        QCOMPARE(f.doc.NomFichier, chemin);
    }

    // The oldest steps go when the history outgrows its bound; those kept still undo exactly.
    void memoryBound()
    {
        Carte f;
        Editor &e = f.frame.editor();
        const QString chemin = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(e.fileCommands().Enregistrer(chemin));
        e.setHistoryBudget(6000);
        QList<QByteArray> etats { f.octets() };
        for (int i = 0; i < 40; ++i) {
            f.doc.NoeudCourant = 0;
            f.toolkit.answerModal([i](QDialog &d) {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")),
                    QStringLiteral("Fils numero %1 avec une legende assez longue").arg(i));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            e.nodeCommands().insertChild();
            etats << f.octets();
            QVERIFY(e.historyBytes() <= e.historyBudget());
        }
        const int gardes = e.history().count();
        QVERIFY(gardes > 1 && gardes < 40);
        for (int k = 1; k <= gardes; ++k) {
            QVERIFY(e.canUndo());
            e.undo();
            QCOMPARE(f.octets(), etats[etats.size() - 1 - k]);
        }
        QVERIFY(!e.canUndo());
        // The saved step was dropped: the earliest state kept is not the saved one.
        const QString propre = frameCaption(QLatin1Char('[') + chemin + QStringLiteral("] "));
        QCOMPARE(f.frame.windowTitle(), propre + QLatin1Char('*'));
        // A saved step that is kept while older ones go stays the saved one.
        while (e.canRedo())
            e.redo();
        QVERIFY(e.fileCommands().Enregistrer(chemin));
        const int encore = gardes / 2;
        for (int i = 0; i < encore; ++i) {
            f.doc.NoeudCourant = 0;
            f.toolkit.answerModal([](QDialog &d) {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")),
                    QStringLiteral("Encore un fils avec une legende assez longue"));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            e.nodeCommands().insertChild();
        }
        for (int i = 0; i < encore; ++i)
            e.undo();
        QCOMPARE(f.frame.windowTitle(), propre);
        QCOMPARE(f.octets(), fileBytes(chemin));
    }
};

QTEST_MAIN(tst_history)
#include "tst_history.moc"
