// The editor's commands with no frame and no window: the properties dialog's answers written
// by the editor, file commands answered by the scripted toolkit, and the find bar's search.
#include "EditorFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "model/NodeExtras.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class tst_editorCommands : public QObject {
    Q_OBJECT

private slots:
    // The find bar's search is the editor's view state: it selects the match (unfolding the
    // way to it), counts, marks only while open, and centres the match later only when it is
    // still the selection. Walk order: R, Pomme, Poire, Kiwi, Pêche.
    void searchSelectsMatches_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("found");
        QTest::newRow("typed: the selection kept while it matches") << "Poire"
                                                                    << "type"
                                                                    << "po"
                                                                    << "Poire" << 1 << 2;
        QTest::newRow("typed: the first match after the selection") << "Kiwi"
                                                                    << "type"
                                                                    << "pe"
                                                                    << "Pêche" << 0 << 1;
        QTest::newRow("typed: after the last, round to the first") << "Pêche"
                                                                   << "type"
                                                                   << "po"
                                                                   << "Pomme" << 0 << 2;
        QTest::newRow("next") << "Pomme"
                              << "next"
                              << "po"
                              << "Poire" << 1 << 2;
        QTest::newRow("next wraps round") << "Poire"
                                          << "next"
                                          << "po"
                                          << "Pomme" << 0 << 2;
        QTest::newRow("previous wraps round") << "Pomme"
                                              << "previous"
                                              << "po"
                                              << "Poire" << 1 << 2;
        QTest::newRow("inside a fold: unfolded") << "R"
                                                 << "type"
                                                 << "PECHE"
                                                 << "Pêche" << 0 << 1;
        QTest::newRow("nothing found: the selection stays") << "Kiwi"
                                                            << "type"
                                                            << "zz"
                                                            << "Kiwi" << -1 << 0;
    }
    void searchSelectsMatches()
    {
        QFETCH(QString, from);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(int, position);
        QFETCH(int, found);
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  Pomme\n    Poire\n  Kiwi\n    Pêche"));
        f.doc.Noeuds[3].folded = true;
        for (qint32 i = 0; i < f.doc.Noeuds.size(); ++i)
            if (f.doc.Noeuds[i].Legende == from)
                f.doc.NoeudCourant = i;
        ViewState &view = f.editor.viewState();
        QVERIFY(!view.searchOpen());
        if (how == QLatin1String("type")) {
            view.openSearch();
            view.search(text);
        } else {
            view.searchStep(how == QLatin1String("next"), text);
        }
        QVERIFY(view.searchOpen());
        QCOMPARE(f.doc.Noeuds[f.doc.NoeudCourant].Legende, selected);
        QCOMPARE(view.searchCount().position, position);
        QCOMPARE(view.searchCount().found, found);
        QVERIFY(view.searchMarks());
        QCOMPARE(
            int(std::count(view.searchMarks()->begin(), view.searchMarks()->end(), true)), found);
        // The match is brought into view later, centred; nothing is centred when none was
        // found, the map drawn again either way.
        QSignalSpy centred(&f.editor, &EditSession::centreRequested);
        QSignalSpy redrawn(&f.editor, &EditSession::redrawRequested);
        view.showMatch();
        QCOMPARE(centred.size(), position >= 0 ? 1 : 0);
        if (position >= 0)
            QCOMPARE(centred.first().first().value<qint32>(), f.doc.NoeudCourant);
        QCOMPARE(redrawn.size(), 1);
        // The way to a match is unfolded.
        if (selected == QLatin1String("Pêche"))
            QVERIFY(!f.doc.Noeuds[3].folded);
        // Closed, nothing is marked and the map is drawn again without the marks.
        view.closeSearch();
        QVERIFY(!view.searchOpen());
        QVERIFY(!view.searchMarks());
        QCOMPARE(redrawn.size(), 2);
    }

    // A selection moved between the search and the moment its match is shown: the match is
    // not brought back, the map is only drawn again.
    void matchShownOnlyWhileSelected()
    {
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  Pomme\n  Kiwi"));
        f.doc.NoeudCourant = 0;
        ViewState &view = f.editor.viewState();
        view.openSearch();
        view.search(QStringLiteral("kiwi"));
        QCOMPARE(f.doc.NoeudCourant, 2);
        f.editor.nodeCommands().select(1);
        QSignalSpy centred(&f.editor, &EditSession::centreRequested);
        QSignalSpy redrawn(&f.editor, &EditSession::redrawRequested);
        view.showMatch();
        QCOMPARE(centred.size(), 0);
        QCOMPARE(redrawn.size(), 1);
        QCOMPARE(f.doc.NoeudCourant, 1);
    }

    // Insert opens the dialog on the new child, empty; what it gives back is the editor's to
    // write: "&Ok" keeps the child as typed, "&Annuler" takes it away again with no step, the
    // close box leaves it as it was inserted, a change to save like any other.
    void insertAnswered_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("undo");
        QTest::newRow("Ok") << "ok"
                            << "R[A[Nouveau*],B]"
                            << "l'insertion";
        QTest::newRow("Annuler") << "cancel"
                                 << "R[A,B]"
                                 << "";
        QTest::newRow("close box") << "closed"
                                   << "R[A[],B]"
                                   << "l'insertion";
    }
    void insertAnswered()
    {
        QFETCH(QString, answer);
        QFETCH(QString, tree);
        QFETCH(QString, undo);
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n  B"));
        f.doc.Noeuds[1].folded = true;
        f.doc.NoeudCourant = 1;
        NodeFields typed;
        typed.Legende = QStringLiteral("Nouveau");
        typed.PosForcee = true;
        typed.X = -40;
        typed.Y = 25;
        if (answer == QLatin1String("ok"))
            f.answerOk(typed);
        else if (answer == QLatin1String("cancel"))
            f.answerCancel();
        else
            f.answerClosed();
        f.editor.nodeCommands().insertChild();
        QVERIFY(f.propertiesAnswers.isEmpty());
        QCOMPARE(f.propertiesShown, QVector<NodeFields> { NodeFields {} });
        QCOMPARE(f.propertiesWithNote, QVector<bool> { false });
        QCOMPARE(treeText(f.doc.Noeuds), tree);
        QCOMPARE(f.editor.undoText(), undo);
        QCOMPARE(f.doc.Modifie, answer != QLatin1String("cancel"));
        QVERIFY(f.toolkit.requests.isEmpty());
        if (answer == QLatin1String("ok")) {
            const Noeud &n = f.doc.Noeuds[3];
            QCOMPARE(QPoint(n.X, n.Y), QPoint(-40, 25));
            // The folded parent opened to show its new child.
            QVERIFY(!f.doc.Noeuds[1].folded);
        }
        // Whatever was kept is taken back as one step, and given again.
        if (undo.isEmpty())
            return;
        f.editor.undo();
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[A,B]"));
        f.editor.redo();
        QCOMPARE(treeText(f.doc.Noeuds), tree);
    }

    // The dialog on a node shows its fields and its note on a map from another editor's file;
    // "&Ok" writes what it gives back as one step, a note left as it was keeping the file's
    // own form of it.
    void propertiesWritten()
    {
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n  B"));
        Noeud &b = f.doc.Noeuds[2];
        b.URL = QStringLiteral("b.htm");
        b.extras = NodeExtrasOps::withNote(NodeExtrasRef(), QStringLiteral("une note"));
        const NodeExtrasRef extras = b.extras;
        NodeFields edited = NodeFieldsOps::fieldsOf(f.doc.Noeuds[2]);
        QCOMPARE(edited.note, QStringLiteral("une note"));
        edited.Legende = QStringLiteral("Bis");
        f.answerOk(edited);
        f.editor.nodeCommands().editProperties(2);
        QCOMPARE(f.propertiesWithNote, QVector<bool> { true });
        QCOMPARE(f.propertiesShown.value(0).URL, QStringLiteral("b.htm"));
        QCOMPARE(f.doc.Noeuds[2].Legende, QStringLiteral("Bis"));
        QVERIFY(f.doc.Noeuds[2].extras == extras);
        QVERIFY(f.doc.Modifie);
        QCOMPARE(f.editor.undoText(), QStringLiteral("la modification du noeud"));

        // A note typed anew becomes the node's plain note.
        edited.note = QStringLiteral("autre");
        f.answerOk(edited);
        f.editor.nodeCommands().editProperties(2);
        QCOMPARE(f.doc.Noeuds[2].extras->note, QStringLiteral("autre"));
        f.editor.undo();
        QVERIFY(f.doc.Noeuds[2].extras == extras);

        // Confirmed untouched: the map counts as edited, with no step to take back.
        f.editor.undo();
        f.doc.Modifie = false;
        f.answerOk(NodeFieldsOps::fieldsOf(f.doc.Noeuds[1]));
        f.editor.nodeCommands().editProperties(1);
        QVERIFY(f.doc.Modifie);
        QVERIFY(!f.editor.canUndo());
    }

    // "&Annuler" on a node already in the map, unnamed and never placed, takes it away with its
    // branch as a deletion: undo brings it back, and the steps made before it still find
    // their nodes. The unsaved flag stays as it was.
    void cancelRemovesAnUnnamedNodeAsAStep()
    {
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n    A1\n  B"));
        f.doc.Noeuds[1].Legende.clear();
        NodeFields renamed = NodeFieldsOps::fieldsOf(f.doc.Noeuds[3]);
        renamed.Legende = QStringLiteral("Bis");
        f.answerOk(renamed);
        f.editor.nodeCommands().editProperties(3);
        f.doc.Modifie = false;

        f.answerCancel();
        f.editor.nodeCommands().editProperties(1);
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[Bis]"));
        QVERIFY(!f.doc.Modifie);
        QVERIFY(f.toolkit.requests.isEmpty());

        f.editor.undo();
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[[A1],Bis]"));
        f.editor.undo();
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[[A1],B]"));
        f.editor.redo();
        f.editor.redo();
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[Bis]"));

        // The root is never given up: its own refusal, and nothing changes.
        f.doc.Noeuds[0].Legende.clear();
        f.answerCancel();
        f.editor.nodeCommands().editProperties(0);
        QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
        QCOMPARE(f.toolkit.requests[0].text,
            QStringLiteral("impossible de supprimer le premier noeud !"));
        QCOMPARE(f.doc.Noeuds.size(), 2);
    }

    void invalidIndex_data()
    {
        QTest::addColumn<qint32>("index");
        QTest::newRow("none") << -1;
        QTest::newRow("past the end") << 3;
    }
    void invalidIndex()
    {
        QFETCH(qint32, index);
        EditorFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n  B"));
        f.editor.nodeCommands().editProperties(index);
        QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
        const ToolkitRequest &r = f.toolkit.requests[0];
        QCOMPARE(r.text, QStringLiteral("Indice non valide"));
        QCOMPARE(r.title, QStringLiteral("Erreur lors de l'édition du noeud..."));
        QCOMPARE(r.icon, MsgIcon::Error);
        QCOMPARE(r.buttons, MsgButtons::Ok);
    }

    void levelMessagesInOrder()
    {
        EditorFixture f;
        const QString path = f.path("sauts.rfx");
        writeBytes(path, "RFX v1.1\r\n 3 \r\nR,\r\n        A,\r\n    B,\r\n                C,\r\n");
        QVERIFY(f.editor.fileCommands().Ouvrir(path));
        QCOMPARE(f.toolkit.kinds(), QStringList({ "message", "message" }));
        for (const ToolkitRequest &r : f.toolkit.requests) {
            QCOMPARE(r.text,
                QStringLiteral("Erreur lors du chargement de l'arbre.. \r\nJe tente cependant de "
                               "continuer..."));
            QCOMPARE(r.title, QStringLiteral("Erreur au chargement..."));
            QCOMPARE(r.icon, MsgIcon::Information);
        }
        QCOMPARE(f.doc.Noeuds.size(), 4);
        QCOMPARE(f.doc.Noeuds[2].Fils.value(0), 3);
    }

    void overwriteKeepsNothingOfTheOldFile()
    {
        EditorFixture f;
        const QString path = f.path("m.rfx");
        writeBytes(path, QByteArray(10000, 'x'));
        QVERIFY(f.editor.fileCommands().Enregistrer(path));
        QCOMPARE(fileBytes(path), QByteArray("RFX v1.1\r\n 0 \r\nSANS TITRE,\r\n"));
    }
};

QTEST_MAIN(tst_editorCommands)
#include "tst_editorCommands.moc"
