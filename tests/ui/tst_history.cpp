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
struct Map : FrameFixture {
    // Nodes are numbered in outline order: R is 0, A 1, A1 2, A2 3, B 4 and C 5, and the tests use
    // these numbers directly. The map is written straight into doc, not through a command, so each
    // test starts with an empty history.
    Map()
    {
        doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n    A1\n    A2\n  B\n  C"));
        pin(1, 100, 0);
        pin(5, 0, 150);
        doc.NoeudCourant = 2;
        mapWindow().Redessiner();
    }
    // What Save would write now.
    QByteArray bytes()
    {
        // The size is an input of the writer along with the nodes, so it is read from the editor
        // at each call. The selected node is not passed, so tests that care about the selection
        // compare NoeudCourant separately.
        const QSizeF t = frame.editor().drawingAreaSize();
        return modES::Enregistrer(doc.Noeuds, float(t.width()), float(t.height())).bytes;
    }
    // Sends the keys as a user would, so a step is reached through the action's shortcut and not
    // by a direct call. Qt delivers shortcuts in the active window, hence the activation and the
    // wait before typing. QVERIFY leaves with a plain return, so this helper must stay void, and a
    // failure ends the helper but not the calling test.
    void shortcut(const QKeySequence &touches)
    {
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        mapWindow().setFocus();
        QTest::keySequence(&mapWindow(), touches);
    }
    void undo() { shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void redo() { shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y)); }
    // A disabled action reads as an empty string, so a single comparison checks both the state and
    // the wording. The raw text would not do: with no step it is still "&Annuler".
    QString undoText() const
    {
        return frame.undoAction->isEnabled() ? frame.undoAction->text() : QString();
    }
    QString redoText() const
    {
        return frame.redoAction->isEnabled() ? frame.redoAction->text() : QString();
    }
};

}

// Each test builds its own Map, so no history or document passes from one test to the next. Qt
// Test runs the private slots, and calls eachStep_data() first to get the rows for eachStep().
class tst_history : public QObject {
    Q_OBJECT

private slots:
    void menuAndKeys()
    {
        Map f;
        QCOMPARE(f.frame.undoAction->text(), QStringLiteral("&Annuler"));
        QCOMPARE(f.frame.redoAction->text(), QStringLiteral("&Rétablir"));
        QVERIFY(!f.frame.undoAction->isEnabled());
        QVERIFY(!f.frame.redoAction->isEnabled());
        QCOMPARE(f.frame.undoAction->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_Z) }));
        // The whole list is compared, so a missing, extra or reordered shortcut fails. The
        // parentheses around the braces keep the macro from taking the inner commas as argument
        // separators.
        QCOMPARE(f.frame.redoAction->shortcuts(),
            QList<QKeySequence>({ QKeySequence(Qt::CTRL | Qt::Key_Y),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) }));
        // Nothing to take back: the keys change nothing and ask nothing.
        const QByteArray before = f.bytes();
        f.undo();
        f.redo();
        QCOMPARE(f.bytes(), before);
        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(f.frame.windowTitle(), frameCaption());
    }

    void ctrlZAfterDelete()
    {
        Map f;
        // Selects A, so that the deletion takes a whole branch: A, A1 and A2 go and 6 nodes become
        // 3.
        f.doc.NoeudCourant = 1;
        const QByteArray before = f.bytes();
        // A copy kept from before the deletion, to compare the nodes in memory as well as the
        // bytes they are written to.
        const NoeudList noeuds = f.doc.Noeuds;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.undoText(), QStringLiteral("&Annuler la suppression"));
        QCOMPARE(f.redoText(), QString());
        const int drawings = f.mapWindow().drawCount();
        f.undo();
        QCOMPARE(f.mapWindow().drawCount(), drawings + 1); // the map is drawn once per step
        QCOMPARE(f.doc.Noeuds.size(), 6);
        QCOMPARE(f.bytes(), before);
        for (qsizetype i = 0; i < noeuds.size(); ++i) {
            QCOMPARE(f.doc.Noeuds[i].Legende, noeuds[i].Legende);
            // Just the first NbFils entries of Fils are compared, since NbFils says how many are
            // in use; what lies beyond them may differ without the map being different.
            QCOMPARE(f.doc.Noeuds[i].Fils.mid(0, noeuds[i].NbFils),
                noeuds[i].Fils.mid(0, noeuds[i].NbFils));
            QCOMPARE(f.doc.Noeuds[i].PosForcee, noeuds[i].PosForcee);
        }
        // The selection comes back with the nodes, although the map's bytes say nothing about it.
        QCOMPARE(f.doc.NoeudCourant, 1);
        QCOMPARE(f.undoText(), QString());
        QCOMPARE(f.redoText(), QStringLiteral("&Rétablir la suppression"));
        // Both redo keys.
        f.redo();
        QCOMPARE(f.doc.Noeuds.size(), 3);
        f.undo();
        // The undo just before gives this second shortcut the same step to redo, so it must reach
        // the same 3 nodes as Ctrl+Y did.
        f.shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.frame.windowTitle(), frameCaption(QStringLiteral("*")));
    }

    // Each kind of change is one step named in the menu; undo gives back the bytes the map file
    // had before it, redo the bytes after it.
    void eachStep_data()
    {
        // The gesture is the key eachStep() branches on, so a new row needs a matching branch
        // there. A name that matches none falls into the last one and runs the import.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("undo"); // empty: no step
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
        QFETCH(QString, gesture);
        QFETCH(QString, undo);
        Map f;
        const QByteArray before = f.bytes();
        QWidget *w = &f.mapWindow();
        // Sets up the answer before the gesture that opens the dialog. The caption is selected
        // first so that the typing replaces it, and it is typed before cmdAnnuler too: cancelling
        // must leave no step even after the text was changed.
        auto dialogue = [&](const char *button) {
            f.toolkit.answerModal([&f, button](QDialog &d) {
                auto *legende = d.findChild<QLineEdit *>(QStringLiteral("txtLegende"));
                legende->selectAll();
                QTest::keyClicks(legende, QStringLiteral("Nouveau"));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
                Q_UNUSED(f);
            });
        };
        // Matches both "delete" and "menu delete". The key removes the selected A1, while the menu
        // is opened on node 1, A.
        if (gesture.endsWith(QLatin1String("delete"))) {
            if (gesture == QLatin1String("delete")) {
                QTest::keyClick(w, Qt::Key_Delete);
            } else {
                f.toolkit.answerPopup(QStringLiteral("Supprimer un fils..."));
                QTest::mouseClick(w, Qt::RightButton, {}, f.pixelOfNode(1));
            }
        } else if (gesture == QLatin1String("drag") || gesture == QLatin1String("press")) {
            QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, f.pixelOfNode(4));
            if (gesture == QLatin1String("drag")) {
                QTest::mouseMove(w, f.pixelAt(-80, 40));
                // The step is there from the first move, before the button is released. The second
                // move must join it: one undo further down has to give back the bytes from before
                // the whole drag.
                QCOMPARE(f.undoText(), QStringLiteral("&Annuler le déplacement"));
                QTest::mouseMove(w, f.pixelAt(-90, 50));
            }
            // In the "press" row the button is released away from where it was pressed, but no
            // move was sent between the two, and no step is expected.
            QTest::mouseRelease(w, Qt::LeftButton, Qt::ShiftModifier, f.pixelAt(-90, 50));
        } else if (gesture == QLatin1String("pin") || gesture == QLatin1String("unpin")
            || gesture == QLatin1String("dismiss")) {
            // An empty choice stands for the pop-up closed without picking an entry.
            f.toolkit.answerPopup(gesture == QLatin1String("dismiss") ? QString()
                    : gesture == QLatin1String("pin") ? QStringLiteral("Forcer la position")
                                                      : QStringLiteral("Déforcer la position"));
            // Unpinning needs a node that is pinned, so it uses C (5). The other two gestures use
            // B (4), which is free, so that forcing its position does change the map.
            QTest::mouseClick(
                w, Qt::RightButton, {}, f.pixelOfNode(gesture == QLatin1String("unpin") ? 5 : 4));
        } else if (gesture == QLatin1String("unforce all")) {
            f.frame.mnuNoeudDeforcer->trigger();
        } else if (gesture.startsWith(QLatin1String("insert"))) {
            dialogue(gesture.endsWith(QLatin1String("ok")) ? "cmdOk" : "cmdAnnuler");
            f.frame.mnuNoeudInsererFils->trigger();
        } else if (gesture.startsWith(QLatin1String("edit"))) {
            dialogue(gesture.endsWith(QLatin1String("ok")) ? "cmdOk" : "cmdAnnuler");
            QTest::mouseDClick(w, Qt::LeftButton, {}, f.pixelOfNode(3));
        } else {
            const QString plan = f.path(QStringLiteral("plan.txt"));
            writeBytes(plan, "Projet\r\nBudget\r\n\tSalaires\r\nPlanning\r\n");
            f.toolkit.answerFile(plan);
            f.frame.mnuFichierImporterTxt->trigger();
        }
        // An answer left over means the dialog or pop-up did not open. Without this check the rows
        // that expect no step could pass because nothing happened.
        QVERIFY(f.toolkit.allAnswered());
        const QByteArray after = f.bytes();
        QCOMPARE(f.undoText(), undo);
        if (undo.isEmpty())
            return;
        // A step that left the bytes alone would make the undo and redo comparisons below pass
        // without proving anything.
        QVERIFY(after != before);
        f.undo();
        QCOMPARE(f.bytes(), before);
        // The expected redo text is derived from the undo text: "&Annuler la suppression" gives
        // "&Rétablir la suppression". QString(undo) makes a copy because replace() changes its
        // string in place and the original is compared again after the redo.
        QCOMPARE(f.redoText(),
            QString(undo).replace(QStringLiteral("&Annuler"), QStringLiteral("&Rétablir")));
        f.redo();
        QCOMPARE(f.bytes(), after);
        QCOMPARE(f.undoText(), undo);
    }

    // The "*" and the save-before prompt follow the saved step.
    void unsavedMarkFollowsSavedStep()
    {
        Map f;
        const QString path = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
        const QString clean = frameCaption(QLatin1Char('[') + path + QStringLiteral("] "));
        const QString modifie = clean + QLatin1Char('*');
        QCOMPARE(f.frame.windowTitle(), clean);
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QCOMPARE(f.frame.windowTitle(), modifie);
        f.undo();
        QCOMPARE(f.frame.windowTitle(), clean);
        f.redo();
        QCOMPARE(f.frame.windowTitle(), modifie);
        f.undo();
        // Back at the saved step, New asks nothing.
        f.toolkit.clear();
        f.frame.mnuFichierNouveau->trigger();
        QVERIFY(f.toolkit.requests.isEmpty());
        // New starts a fresh history.
        QCOMPARE(f.undoText(), QString());
        QCOMPARE(f.redoText(), QString());

        // Saved after a step, the step before it is unsaved again.
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
        QCOMPARE(f.undoText(), QString());
        // Two steps, B's deletion then A's, with the save after the second. The saved state is now
        // the later one, so undoing must bring the "*" back, where in the first half it removed
        // it.
        f.doc.NoeudCourant = 4;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        f.doc.NoeudCourant = 1;
        QTest::keyClick(&f.mapWindow(), Qt::Key_Delete);
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
        f.undo();
        QCOMPARE(f.frame.windowTitle(), modifie);
        // Cancel makes New give up, which keeps the document and its history; the redo below
        // depends on that.
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        f.frame.mnuFichierNouveau->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "message" }));
        f.redo();
        QCOMPARE(f.frame.windowTitle(), clean);
        QCOMPARE(f.bytes(), fileBytes(path));
    }

    void undoAfterImport()
    {
        Map f;
        const QString path = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
        const QString title = f.frame.windowTitle();
        const QString plan = f.path(QStringLiteral("plan.txt"));
        writeBytes(plan, "Projet\r\nBudget\r\n\tSalaires\r\n");
        f.toolkit.answerFile(plan);
        f.frame.mnuFichierImporterTxt->trigger();
        // Three lines in the plan give three nodes in place of the six.
        QCOMPARE(f.doc.Noeuds.size(), 3);
        f.undo();
        QCOMPARE(f.bytes(), fileBytes(path));
        QCOMPARE(f.doc.NomFichier, path);
        QCOMPARE(f.doc.NoeudCourant, 2);
        QCOMPARE(f.frame.windowTitle(), title);
        f.redo();
        QCOMPARE(f.doc.Noeuds[0].Legende, QStringLiteral("Projet"));
        // An import replaces the nodes but keeps the map's file name, after a redo as well.
        QCOMPARE(f.doc.NomFichier, path);
    }

    // The oldest steps go when the history outgrows its bound; those kept still undo exactly.
    void memoryBound()
    {
        Map f;
        Editor &e = f.frame.editor();
        const QString path = f.path(QStringLiteral("carte.rfx"));
        QVERIFY(e.fileCommands().Enregistrer(path));
        // Small enough that the 40 insertions below cannot all be kept; the check on kept confirms
        // it.
        e.setHistoryBudget(6000);
        // states[k] holds the bytes after k insertions, and states[0] those of the saved file.
        QList<QByteArray> states { f.bytes() };
        for (int i = 0; i < 40; ++i) {
            // Set again on each pass so that each new child goes under the root, whatever the
            // previous insertion left selected.
            f.doc.NoeudCourant = 0;
            f.toolkit.answerModal([i](QDialog &d) {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")),
                    QStringLiteral("Fils numero %1 avec une legende assez longue").arg(i));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            e.nodeCommands().insertChild();
            states << f.bytes();
            // Checked after each insertion, so the bound must hold all along and not just at the
            // end.
            QVERIFY(e.historyBytes() <= e.historyBudget());
        }
        const int kept = e.history().count();
        // Some steps must have been dropped and at least two kept, or the rest would test nothing;
        // it also makes kept / 2 at least 1 further down.
        QVERIFY(kept > 1 && kept < 40);
        for (int k = 1; k <= kept; ++k) {
            QVERIFY(e.canUndo());
            e.undo();
            // After 40 insertions states has 41 entries. The first undo must give states[39], the
            // second states[38]; if 10 steps were kept, the last gives states[30].
            QCOMPARE(f.bytes(), states[states.size() - 1 - k]);
        }
        QVERIFY(!e.canUndo());
        // The saved step was dropped: the earliest state kept is not the saved one.
        const QString clean = frameCaption(QLatin1Char('[') + path + QStringLiteral("] "));
        QCOMPARE(f.frame.windowTitle(), clean + QLatin1Char('*'));
        // A saved step that is kept while older ones go stays the saved one.
        while (e.canRedo())
            e.redo();
        QVERIFY(e.fileCommands().Enregistrer(path));
        // Half of what fitted before, so that the new steps can push out older ones while the
        // saved step stays within reach. With 10 kept, 5 are added, and 5 undos land exactly on
        // the saved step.
        const int again = kept / 2;
        for (int i = 0; i < again; ++i) {
            f.doc.NoeudCourant = 0;
            f.toolkit.answerModal([](QDialog &d) {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")),
                    QStringLiteral("Encore un fils avec une legende assez longue"));
                QTest::mouseClick(
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            e.nodeCommands().insertChild();
        }
        for (int i = 0; i < again; ++i)
            e.undo();
        QCOMPARE(f.frame.windowTitle(), clean);
        QCOMPARE(f.bytes(), fileBytes(path));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end of that same file.
QTEST_MAIN(tst_history)
#include "tst_history.moc"
