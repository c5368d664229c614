// Editing through the real window with real keys and mouse (offscreen): captions typed in
// place, the clipboard, branches reordered and moved by a Ctrl-drag, with the map files they
// give and the refusals.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/modES.h"
#include "ui/CaptionEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>
#include <QWheelEvent>

namespace {

// Both titles end where the file name and the mark go: an unsaved, modified map gives the name and
// version, a space and "*", while a saved one gives the same start followed by "[path] ". The
// trailing space in Title is therefore part of what is compared.
const QString Title = QStringLiteral("Ramifex v0.5.2 ");
const QString ModifiedTitle = QStringLiteral("Ramifex v0.5.2 *");

// The frame, active, on a map with fixed places: R, A pinned at (100, 0) with a1 pinned at
// (200, 0), B pinned at (-100, 0) and C pinned at (0, 150); B has the URL "b.htm".
struct Edition : FrameFixture {
    // With pinned set to false the frame keeps the map it starts with, whose root is "SANS TITRE",
    // and nothing is placed.
    explicit Edition(bool pinned = true)
    {
        // Keys are sent to QApplication::focusWidget(), which is null while no window of the
        // application is active, so the frame must be active before a script runs.
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            qWarning("the frame is not active");
        if (pinned) {
            // The nodes are stored in outline order, so R is 0, A 1, a1 2, B 3 and C 4. The pins
            // below and the tests that read Noeuds[3] or expect node 3 to be current rely on this
            // order.
            doc.Noeuds = ::outlineMap(QStringLiteral("R\n  A\n    a1\n  B\n  C"));
            pin(1, 100, 0);
            pin(2, 200, 0);
            pin(3, -100, 0);
            pin(4, 0, 150);
            doc.Noeuds[3].URL = QStringLiteral("b.htm");
            // The places and the URL were written straight into the document, without a command,
            // so the map has to be redrawn by hand before anything is clicked.
            mapWindow().Redessiner();
        }
        // The map window must have the focus, or the first key of a script would go to some other
        // widget.
        mapWindow().setFocus();
    }
    // The window pixel of a map point, through the view, whatever the zoom.
    QPoint pixel(qint32 x, qint32 y)
    {
        // Map coordinates start at the window's centre. In a window of 800 by 600 with an identity
        // view, the point (100, 0) is first (500, 300), then toWindow() applies the zoom. The view
        // is read at each call, so a pixel computed before a zoom is stale after it.
        return mapWindow()
            .toWindow(QPointF(mapWindow().width() / 2 + x, mapWindow().height() / 2 + y))
            .toPoint();
    }
    // Ctrl+wheel over the window's centre, as a user zooms.
    void zoomBy(int notches)
    {
        const QPointF ou = mapWindow().rect().center();
        // Qt counts one notch of an ordinary wheel as an angle delta of 120, so three notches are
        // sent as one event with a delta of 360. Zero notches still send an event, with a delta of
        // 0, and undoRedo() expects the view to stay as it was.
        QWheelEvent e(ou, mapWindow().mapToGlobal(ou), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mapWindow(), &e);
    }
    // The map file's bytes, without saving.
    QByteArray bytes()
    {
        // The writer is given the size of the drawing area as well as the nodes, so two results
        // are comparable only if that size has not changed between them. Unlike file(), this
        // leaves the document's name, title and modified state alone.
        const QSizeF t = frame.editor().drawingAreaSize();
        return modES::Enregistrer(doc.Noeuds, float(t.width()), float(t.height())).bytes;
    }
    // This reads the node's stored place at the moment of the call, so after a move or a paste it
    // must be called again rather than kept.
    QPoint pixelOf(const QString &legende) { return pixel(noeud(legende).X, noeud(legende).Y); }
    // Returns a reference into doc.Noeuds, not a copy, because some tests subtract
    // doc.Noeuds.data() from its address to get the node's index. That works only for a caption
    // that exists, as the fallback lies outside the list. With duplicates the first match wins:
    // once the root is pasted into a1, "R" still means the root.
    const Noeud &noeud(const QString &legende)
    {
        for (const Noeud &n : doc.Noeuds)
            if (n.Legende == legende)
                return n;
        static const Noeud none;
        return none;
    }
    // Keys go where the platform sends them: to the widget that has the focus.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        // While a caption is being typed the focus is in its field, otherwise it is on the map.
        // The same key thus has two meanings in a script: Enter ends an edit in the first case and
        // adds a node in the second.
        QWidget *w = QApplication::focusWidget();
        // A failed QVERIFY returns from this helper alone. The test is marked as failed, but its
        // following lines still run.
        QVERIFY(w);
        QTest::keyClick(w, key, mods);
    }
    void type(const QString &text)
    {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClicks(w, text);
    }
    // Clicks go to the map window whatever has the focus, which is how a script clicks elsewhere
    // while a caption is being typed.
    void click(const QPoint &ou, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(&mapWindow(), Qt::LeftButton, mods, ou);
    }
    CaptionEditor &editor() { return mapWindow().captionEditor(); }
    // Really saves the map, over the same "carte.rfx" at each call. The document then has that
    // name and counts as unmodified, so title and Modifie must be checked before calling this. A
    // failed save gives a marker text that no map file would equal.
    QByteArray file()
    {
        const QString p = path(QStringLiteral("carte.rfx"));
        if (!frame.editor().fileCommands().Enregistrer(p))
            return "<not saved>";
        return fileBytes(p);
    }
    // The texts of the messages shown since the toolkit's requests were last cleared, to be
    // compared as a whole list, so an extra message fails a test as much as a missing one.
    QStringList messages() const
    {
        QStringList out;
        for (const ToolkitRequest &r : toolkit.requestsOf(QStringLiteral("message")))
            out << r.text;
        return out;
    }

    // A Ctrl-drag of node `from` onto node `onto`, by way of empty space.
    void reattach(const QString &from, const QString &onto)
    {
        // QTest::mouseMove() takes neither button nor modifiers, so Ctrl is given at the press and
        // at the release. The stop at (-250, 200), where no node is pinned, makes the pointer
        // leave the node before it reaches the target.
        QTest::mousePress(&mapWindow(), Qt::LeftButton, Qt::ControlModifier, pixelOf(from));
        QTest::mouseMove(&mapWindow(), pixel(-250, 200));
        QTest::mouseMove(&mapWindow(), pixelOf(onto));
        QTest::mouseRelease(&mapWindow(), Qt::LeftButton, Qt::ControlModifier, pixelOf(onto));
    }

    // Runs a short script: "F2", "Tab", "Enter", "Esc", "Alt+Up", "Alt+Down", "Ctrl+C",
    // "Ctrl+V", "Shift+Del", "Ctrl+Z", "Ctrl+Y", "@A" (a click on node A), "@-" (on empty
    // space), "A>C" (a Ctrl-drag of A onto C), "'text'" typed.
    void play(const QString &script)
    {
        // Steps are separated by spaces, so typed text writes "_" for a space:
        // "'Repas,_transports'" types "Repas, transports". The order of the tests matters: ">" is
        // looked for first, so typed text cannot contain one, and "@-" comes before the general
        // "@", which would look for a node called "-". An unknown step fails the test and drops
        // the rest of the script.
        for (const QString &step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step.contains(QLatin1Char('>')))
                reattach(step.section(QLatin1Char('>'), 0, 0), step.section(QLatin1Char('>'), 1));
            else if (step.startsWith(QLatin1Char('\'')))
                type(step.mid(1, step.size() - 2).replace(QLatin1Char('_'), QLatin1Char(' ')));
            else if (step == QLatin1String("@-"))
                click(pixel(-300, -300));
            else if (step.startsWith(QLatin1Char('@')))
                click(pixelOf(step.mid(1)));
            else if (step == QLatin1String("F2"))
                pressKey(Qt::Key_F2);
            else if (step == QLatin1String("Tab"))
                pressKey(Qt::Key_Tab);
            else if (step == QLatin1String("Enter"))
                pressKey(Qt::Key_Return);
            else if (step == QLatin1String("Esc"))
                pressKey(Qt::Key_Escape);
            else if (step == QLatin1String("Alt+Up"))
                pressKey(Qt::Key_Up, Qt::AltModifier);
            else if (step == QLatin1String("Alt+Down"))
                pressKey(Qt::Key_Down, Qt::AltModifier);
            else if (step == QLatin1String("Ctrl+C"))
                pressKey(Qt::Key_C, Qt::ControlModifier);
            else if (step == QLatin1String("Ctrl+V"))
                pressKey(Qt::Key_V, Qt::ControlModifier);
            else if (step == QLatin1String("Shift+Del"))
                pressKey(Qt::Key_Delete, Qt::ShiftModifier);
            else if (step == QLatin1String("Ctrl+Z"))
                pressKey(Qt::Key_Z, Qt::ControlModifier);
            else if (step == QLatin1String("Ctrl+Y"))
                pressKey(Qt::Key_Y, Qt::ControlModifier);
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
};

}

// Each test builds its own Edition, so no map, window or history passes from one to the next.
// Slots ending in _data fill the table of rows for the slot of the same name, which Qt Test then
// runs once per row.
class tst_edition : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before every test function and every data row. The clipboard belongs to
    // the application and outlives an Edition, so a row that expects it empty would otherwise find
    // the text of the row before.
    void init() { QGuiApplication::clipboard()->clear(); }

    // The six-node map typed from the keyboard alone, and the file it gives.
    void sixNodesByKeys()
    {
        Edition f(false);
        // Enter comes in pairs because the first ends the caption and the second adds the sibling.
        // Tab after 'Gamma' does both at once: it keeps the caption and opens a child, where G1 is
        // typed.
        f.play(QStringLiteral("Tab 'Alpha' Enter Enter 'Beta' Enter Enter 'Gamma' Tab 'G1' Enter "
                              "Enter 'G2' Enter"));
        QVERIFY(f.toolkit.requests.isEmpty());
        // The title is checked before file() is called, since saving would take the star away.
        QCOMPARE(f.frame.windowTitle(), ModifiedTitle);
        QVERIFY(!f.frame.editingInPlace());
        // Four spaces of indentation stand for one level below the root. None of the nodes was
        // placed by hand or given a URL, so a line ends right after its caption's comma.
        QCOMPARE(f.file(),
            QByteArray("RFX v1.1\r\n 5 \r\nSANS TITRE,\r\n    Alpha,\r\n    Beta,\r\n    Gamma,\r\n"
                       "        G1,\r\n        G2,\r\n"));
    }

    void inPlace_data()
    {
        QTest::addColumn<QString>("script");
        // In a tree, brackets hold the children and a star follows a node whose place is forced.
        // The four pinned nodes have it and keep it when renamed, while a node added by a script
        // has none.
        QTest::addColumn<QString>("tree"); // empty: the map and its file as they were
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("F2, Escape") << "@B F2 Esc"
                                    << "" << none;
        QTest::newRow("F2, typed, Escape") << "@B F2 'Budget' Esc"
                                           << "" << none;
        // Keeping a caption that has not changed must count as no edit: the map stays unmodified,
        // just as after Escape.
        QTest::newRow("F2, Enter unchanged") << "@B F2 Enter"
                                             << "" << none;
        QTest::newRow("F2, typed, Enter") << "@B F2 'Budget' Enter"
                                          << "R[A*[a1*],Budget*,C*]" << none;
        QTest::newRow("F2, typed, click elsewhere") << "@B F2 'Budget' @-"
                                                    << "R[A*[a1*],Budget*,C*]" << none;
        // The click does two things in order: it keeps "Budget" on B, then selects C, so the
        // second F2 renames C and not B.
        QTest::newRow("F2, typed, click on another node") << "@B F2 'Budget' @C F2 'Cible' Enter"
                                                          << "R[A*[a1*],Budget*,Cible*]" << none;
        QTest::newRow("comma taken") << "@B F2 'Repas,_transports' Enter"
                                     << "R[A*[a1*],Repas, transports*,C*]" << none;
        QTest::newRow("comma taken on a click elsewhere") << "@B F2 'a,b' @-"
                                                          << "R[A*[a1*],a,b*,C*]" << none;
        // Escape on a node that has just been added removes the node itself and not just its text,
        // and leaves the map unmodified. On an existing node, as in the rows above, it merely
        // restores the caption.
        QTest::newRow("Tab, Escape takes the new node away") << "@A Tab 'x' Esc"
                                                             << "" << none;
        QTest::newRow("Enter, Escape takes the new node away") << "@A Enter Esc"
                                                               << "" << none;
        // N comes after A's whole branch, not between A and a1, and before B.
        QTest::newRow("Enter adds right after") << "@A Enter 'N' Enter"
                                                << "R[A*[a1*],N,B*,C*]" << none;
        // The root can have no sibling, so Enter there falls back to adding a child, after the
        // existing ones.
        QTest::newRow("Enter on the root adds a child") << "@R Enter 'N' Enter"
                                                        << "R[A*[a1*],B*,C*,N]" << none;
        // The second Tab keeps "c1" and adds the next node under it, which is why c2 is nested in
        // c1 instead of standing beside it.
        QTest::newRow("Tab while typing: a child of the new node")
            << "@C Tab 'c1' Tab 'c2' Enter"
            << "R[A*[a1*],B*,C*[c1[c2]]]" << none;
        // Enter keeps a new node even with nothing typed, where Escape would remove it. The empty
        // brackets after C show one child with an empty caption.
        QTest::newRow("empty caption kept") << "@C Tab Enter"
                                            << "R[A*[a1*],B*,C*[]]" << none;
        // Renaming needs a selected node and is refused without one, whereas adding a node falls
        // back to the root, as the next two rows show.
        QTest::newRow("nothing selected: F2 says so")
            << "@- F2"
            << "" << QStringList { "Aucun noeud n'est sélectionné : impossible de renommer." };
        QTest::newRow("nothing selected: Tab acts on the root") << "@- Tab 'N' Enter"
                                                                << "R[A*[a1*],B*,C*,N]" << none;
        QTest::newRow("nothing selected: Enter acts on the root")
            << "@- Enter 'N' Tab 'n1' Enter"
            << "R[A*[a1*],B*,C*,N[n1]]" << none;
    }
    void inPlace()
    {
        QFETCH(QString, script);
        QFETCH(QString, tree);
        QFETCH(QStringList, messages);
        Edition f;
        const QString before = ::treeText(f.doc.Noeuds);
        // This save sets the starting point: the map is unmodified and named, so the checks below
        // can tell a script that changed nothing from one that did.
        const QByteArray fileBefore = f.file();
        // Forgets what was asked of the toolkit so far, so that the messages compared below come
        // from the script alone.
        f.toolkit.clear();
        // An answer has to be waiting before the message appears, so one is queued for each
        // message the row expects.
        for (int i = 0; i < messages.size(); ++i)
            f.toolkit.answerMessage(MsgAnswer::Ok);
        f.play(script);
        QCOMPARE(f.messages(), messages);
        QVERIFY(!f.frame.editingInPlace());
        QVERIFY(!f.editor().isVisible());
        // However the edit ended, the keyboard must be back on the map, or the next key would not
        // reach it.
        QCOMPARE(QApplication::focusWidget(), &f.mapWindow());
        if (tree.isEmpty()) {
            QCOMPARE(::treeText(f.doc.Noeuds), before);
            QVERIFY(!f.doc.Modifie);
            QCOMPARE(f.frame.windowTitle(), Title + QLatin1Char('[') + f.path("carte.rfx") + "] ");
            // This comes last because file() saves, which would by itself make the Modifie and
            // title checks above pass.
            QCOMPARE(f.file(), fileBefore);
        } else {
            QCOMPARE(::treeText(f.doc.Noeuds), tree);
            QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
        }
    }

    // The field stands over the caption, inside the window, horizontal and in a legible font,
    // holding the caption all selected.
    void fieldOverTheCaption()
    {
        Edition f;
        f.play(QStringLiteral("@B F2"));
        CaptionEditor &e = f.editor();
        QVERIFY(e.isVisible());
        QCOMPARE(e.text(), QStringLiteral("B"));
        // The whole caption is selected, so the first character typed replaces it. This is why
        // scripts can type 'Budget' after F2 without erasing "B".
        QCOMPARE(e.selectedText(), QStringLiteral("B"));
        QCOMPARE(QApplication::focusWidget(), &e);
        // B's caption sits three fifths of the way out from the root.
        QVERIFY(e.geometry().contains(f.pixel(-60, 0)));
        QVERIFY(f.mapWindow().rect().contains(e.geometry()));
        QVERIFY(e.font().pointSizeF() >= QApplication::font().pointSizeF());
        f.pressKey(Qt::Key_Escape);
        // A caption near the window's edge still gets its field whole inside the window.
        f.pin(4, f.mapWindow().width() / 2 - 2, 0);
        // C now stands two pixels short of the right edge: in a window 800 wide its x is 398,
        // which is pixel 798. The map is redrawn so that the click below finds C at its new place.
        f.mapWindow().Redessiner();
        f.play(QStringLiteral("@C Tab"));
        QVERIFY(f.mapWindow().rect().contains(f.editor().geometry()));
    }

    void popupRename()
    {
        Edition f;
        // The answer is queued before the click, because the menu is opened and answered while the
        // click is being handled.
        f.toolkit.answerPopup(QStringLiteral("Renommer"));
        QTest::mouseClick(&f.mapWindow(), Qt::RightButton, {}, f.pixelOf(QStringLiteral("C")));
        QVERIFY(f.frame.editingInPlace());
        // Typed without any F2: the menu entry alone must have opened the field with "C" selected,
        // otherwise the result would not be just "Cible".
        f.type(QStringLiteral("Cible"));
        f.pressKey(Qt::Key_Return);
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[A*[a1*],B*,Cible*]"));
    }

    // A command run while typing keeps the text first, as a click elsewhere does; the map file
    // writes a caption's comma as "‚".
    void commandEndsTheEdit_data()
    {
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("Ctrl+S") << false << "Budget" << QByteArray("    Budget,b.htm,");
        QTest::newRow("toolbar") << true << "Budget" << QByteArray("    Budget,b.htm,");
        // The literal is cut after \x82 because a hexadecimal escape takes every hex digit that
        // follows, and the "b" of the caption would be read as one. The byte 0x82 is "‚" in
        // Windows-1252, the comma after it is the field separator.
        QTest::newRow("Ctrl+S, comma") << false << "a,b"
                                       << QByteArray("    a\x82"
                                                     "b,b.htm,");
        QTest::newRow("toolbar, comma") << true << "a,b"
                                        << QByteArray("    a\x82"
                                                      "b,b.htm,");
    }
    void commandEndsTheEdit()
    {
        QFETCH(bool, toolbar);
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        Edition f;
        // The script stops without Enter, so the field is still open when the command is given.
        f.play(QStringLiteral("@B F2 '%1'").arg(text));
        const QString p = f.path(QStringLiteral("autre.rfx"));
        // With a file name already set, saving has no name to ask for and writes to this path.
        f.frame.document().NomFichier = p;
        // The toolbar's own widget is clicked instead of triggering its action, so that the
        // command arrives by mouse while the field has the focus. Ctrl+S in the other branch is
        // sent to the field itself.
        if (toolbar)
            QTest::mouseClick(
                f.frame.Toolbar1->widgetForAction(f.frame.toolbarButton(3)), Qt::LeftButton);
        else
            f.pressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.messages(), QStringList());
        QVERIFY(!f.frame.editingInPlace());
        QVERIFY2(fileBytes(p).contains(line), fileBytes(p).constData());
        // The replacement is made in the written bytes only: the node in memory keeps its real
        // comma.
        QCOMPARE(f.doc.Noeuds[3].Legende, text);
    }

    // A caption typed with commas keeps them everywhere but in the map file and the text
    // outline, which write "‚" for them (and read it back), with the bytes they always had.
    void commasEverywhere()
    {
        Edition f;
        const QString p = f.path(QStringLiteral("repas.rfx"));
        f.frame.document().NomFichier = p;
        f.play(QStringLiteral("@B F2 'Repas,_transports_locaux' Enter"));
        f.pressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.messages(), QStringList());
        // The search starts at the line break, so the four spaces are the whole indentation and B
        // is still a child of the root.
        QVERIFY2(fileBytes(p).contains("\r\n    Repas\x82 transports locaux,b.htm,"),
            fileBytes(p).constData());
        f.toolkit.answerFile(p);
        f.pressKey(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.doc.NomFichier, p);
        // Reading the file back turns "‚" into a comma again, so a save followed by an open gives
        // the caption as it was typed.
        QCOMPARE(f.doc.Noeuds[3].Legende, QStringLiteral("Repas, transports locaux"));
        QVERIFY(!f.doc.Modifie);

        const QString real = QStringLiteral("Repas, transports locaux");
        for (const auto &[action, ext] :
            { std::pair { f.frame.mnuFichierExporterMd, QStringLiteral("md") },
                std::pair { f.frame.mnuFichierExporterOpml, QStringLiteral("opml") },
                std::pair { f.frame.mnuFichierExporterMm, QStringLiteral("mm") },
                std::pair { f.frame.mnuFichierExporterTxt, QStringLiteral("txt") } }) {
            const QString output = f.path(QStringLiteral("repas.") + ext);
            // The file name is queued before the export is triggered, as the export asks for it
            // while it runs.
            f.toolkit.answerFile(output);
            action->trigger();
            const QString text = QString::fromUtf8(fileBytes(output));
            if (ext == QLatin1String("txt")) {
                // Compared as bytes and not through the decoded text, because a lone 0x82 is not
                // valid UTF-8. In this outline the root and its children all start at the margin,
                // and tabs begin with the grandchildren, as for a1.
                QCOMPARE(fileBytes(output),
                    QByteArray("R\r\nA\r\n\ta1\r\nRepas\x82 transports "
                               "locaux\r\nC\r\n"));
            } else {
                // Both checks are needed: the first finds the caption with its real comma, the
                // second makes sure that no "‚" slipped in anywhere else in the export.
                QVERIFY2(text.contains(real), qPrintable(ext + u' ' + text));
                QVERIFY2(!text.contains(QChar(0x201A)), qPrintable(ext));
            }
        }
        f.frame.editor().nodeCommands().select(3);
        f.pressKey(Qt::Key_C, Qt::ControlModifier);
        // The clipboard's outline is not the exported one: it keeps the real comma and ends its
        // line with a plain line feed.
        QCOMPARE(QGuiApplication::clipboard()->text(), real + u'\n');
        QVERIFY(!f.doc.Modifie);
    }

    void clipboard_data()
    {
        QTest::addColumn<QString>("pressed"); // typed elsewhere and put on the clipboard first
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("text"); // on the clipboard afterwards
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        // The text holds one line per node with one tab per level, counted from the copied node,
        // so A starts at the margin although it is a child of R.
        QTest::newRow("copy and paste elsewhere") << ""
                                                  << "@A Ctrl+C @C Ctrl+V"
                                                  << "R[A*[a1*],B*,C*[A*[a1*]]]"
                                                  << "A\n\ta1\n"
                                                  << none;
        // The branch pasted is the one that was copied, before a1 had children, so the copy under
        // a1 ends with a plain a1 and does not contain itself. The pasted R has no star, as the
        // root's place is not forced.
        QTest::newRow("copy the root into itself") << ""
                                                   << "@R Ctrl+C @a1 Ctrl+V"
                                                   << "R[A*[a1*[R[A*[a1*],B*,C*]]],B*,C*]"
                                                   << "R\n\tA\n\t\ta1\n\tB\n\tC\n"
                                                   << none;
        // Pasting does not empty the clipboard: the cut branch is still there as text afterwards.
        QTest::newRow("cut and paste is a move") << ""
                                                 << "@A Shift+Del @B Ctrl+V"
                                                 << "R[B*[A*[a1*]],C*]"
                                                 << "A\n\ta1\n"
                                                 << none;
        QTest::newRow("an outline typed elsewhere")
            << "Courses\n\tFruits\n\t\tPommes\n\tLégumes\n"
            << "@B Ctrl+V"
            << "R[A*[a1*],B*[Courses[Fruits[Pommes],Légumes]],C*]"
            << "Courses\n\tFruits\n\t\tPommes\n\tLégumes\n"
            << none;
        // With no tabs there is no single top node: the four lines become four children of B. The
        // comma in "Oeufs, bio" belongs to the caption and does not start a new node.
        QTest::newRow("a flat list typed elsewhere: siblings")
            << "Pain\nLait\nOeufs, bio\nBeurre\n"
            << "@B Ctrl+V"
            << "R[A*[a1*],B*[Pain,Lait,Oeufs, bio,Beurre],C*]"
            << "Pain\nLait\nOeufs, bio\nBeurre\n"
            << none;
        // One Ctrl+Z removes all three nodes. As this brings the map back to its starting state,
        // the map must also count as unmodified again.
        QTest::newRow("a flat list is one step") << "Pain\nLait\nBeurre"
                                                 << "@B Ctrl+V Ctrl+Z"
                                                 << "R[A*[a1*],B*,C*]"
                                                 << "Pain\nLait\nBeurre" << none;
        QTest::newRow("the root cannot be cut")
            << ""
            << "@R Shift+Del"
            << "R[A*[a1*],B*,C*]"
            << "" << QStringList { "impossible de couper le premier noeud !" };
        QTest::newRow("nothing to paste")
            << ""
            << "@B Ctrl+V"
            << "R[A*[a1*],B*,C*]"
            << "" << QStringList { "Le presse-papiers ne contient aucune branche à coller." };
        // The refusals are expected in the order of the keys. The refused copy and cut leave the
        // clipboard empty, yet the paste complains about the selection, so that is checked before
        // the contents.
        QTest::newRow("nothing selected")
            << ""
            << "@- Ctrl+C Shift+Del Ctrl+V"
            << "R[A*[a1*],B*,C*]"
            << ""
            << QStringList { "Aucun noeud n'est sélectionné : impossible de copier.",
                   "Aucun noeud n'est sélectionné : impossible de couper.",
                   "Aucun noeud n'est sélectionné : impossible de coller." };
    }
    void clipboard()
    {
        QFETCH(QString, pressed);
        QFETCH(QString, script);
        QFETCH(QString, tree);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        Edition f;
        // Rows with no text to place leave the clipboard empty, as init() made it.
        if (!pressed.isEmpty())
            QGuiApplication::clipboard()->setText(pressed);
        for (int i = 0; i < messages.size(); ++i)
            f.toolkit.answerMessage(MsgAnswer::Ok);
        f.play(script);
        QCOMPARE(f.messages(), messages);
        QCOMPARE(::treeText(f.doc.Noeuds), tree);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        // Pasted and moved branches keep their URLs and forced places.
        for (const Noeud &n : f.doc.Noeuds) {
            // Every a1 is checked, the original and any pasted copy, so a copy that lost its place
            // fails here.
            if (n.Legende == QLatin1String("a1"))
                QCOMPARE(QPoint(n.X, n.Y), QPoint(200, 0));
            if (n.Legende == QLatin1String("B"))
                QCOMPARE(n.URL, QStringLiteral("b.htm"));
        }
        // Nothing has been saved since the map was built, so Modifie tells whether the script
        // changed it. The starting tree stands for an unmodified map, including after a refused
        // command or an undone paste.
        QCOMPARE(f.doc.Modifie, tree != QLatin1String("R[A*[a1*],B*,C*]"));
    }

    // A paste into a text editor gives the outline; the map file after a paste of the text
    // alone has no URLs and nothing forced.
    void pasteTextOnly()
    {
        Edition f;
        f.play(QStringLiteral("@B Ctrl+C"));
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(text, QStringLiteral("B\n"));
        // Setting the text replaces everything the copy had put on the clipboard, and just the
        // outline is left, as if it came from another program.
        QGuiApplication::clipboard()->setText(text);
        f.play(QStringLiteral("@C Ctrl+V"));
        const QByteArray bytes = f.file();
        // Eight spaces put the new B under C, at the end of the file. Its line stops after the
        // caption, while the line of C, checked next, goes on with an empty URL field and its
        // forced place.
        QVERIFY(bytes.endsWith("\r\n        B,\r\n"));
        QVERIFY(bytes.contains("\r\n    C,,0,"));
    }

    void reorder_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("tree");
        QTest::newRow("up") << "@B Alt+Up"
                            << "R[B*,A*[a1*],C*]";
        // A node that is already first stays where it is, with no message and no wrap to the end.
        QTest::newRow("up twice: stays first") << "@B Alt+Up Alt+Up"
                                               << "R[B*,A*[a1*],C*]";
        QTest::newRow("down") << "@A Alt+Down"
                              << "R[B*,A*[a1*],C*]";
        // Two steps take A past B and then past C, with a1 following it, and the third has no
        // effect.
        QTest::newRow("down to the end") << "@A Alt+Down Alt+Down Alt+Down"
                                         << "R[B*,C*,A*[a1*]]";
        QTest::newRow("up and back down") << "@C Alt+Up Alt+Down"
                                          << "R[A*[a1*],B*,C*]";
        QTest::newRow("the root") << "@R Alt+Up Alt+Down"
                                  << "R[A*[a1*],B*,C*]";
        QTest::newRow("an only child") << "@a1 Alt+Up Alt+Down"
                                       << "R[A*[a1*],B*,C*]";
    }
    void reorder()
    {
        QFETCH(QString, script);
        QFETCH(QString, tree);
        Edition f;
        const QByteArray before = f.file();
        f.play(script);
        QCOMPARE(::treeText(f.doc.Noeuds), tree);
        // The caption is cut out of the script's first step: in "@a1 Alt+Up" the space is at 3, so
        // two characters from 1 give "a1". The selection must follow the node: after "@B Alt+Up"
        // the order is R, B, A, a1, C and the current node is 1, not 3.
        QCOMPARE(f.doc.NoeudCourant,
            qint32(&f.noeud(script.mid(1, script.indexOf(' ') - 1)) - f.doc.Noeuds.data()));
        // Reordered siblings keep their forced places; only the file's line order changes.
        QCOMPARE(f.noeud(QStringLiteral("B")).X, -100);
        // Rows that end with the starting order must give back the same bytes, and the others must
        // not.
        QCOMPARE(f.file() == before, tree == QLatin1String("R[A*[a1*],B*,C*]"));
    }

    void ctrlDrag_data()
    {
        QTest::addColumn<QString>("noeud");
        QTest::addColumn<QString>("target"); // "-": empty space
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("refusal");
        // The whole branch moves, a1 included, and becomes a child of C.
        QTest::newRow("under another node") << "A"
                                            << "C" << true << "R[B*,C*[A*[a1*]]]"
                                            << "";
        QTest::newRow("a leaf under a later node") << "a1"
                                                   << "B" << true << "R[A*,B*[a1*],C*]"
                                                   << "";
        QTest::newRow("under an earlier node") << "C"
                                               << "A" << true << "R[A*[a1*,C*],B*]"
                                               << "";
        // A branch dropped inside itself would be cut off from the root, so the target is shown as
        // refused and the drop gives a message.
        QTest::newRow("onto its own child")
            << "A"
            << "a1" << false << "R[A*[a1*],B*,C*]"
            << "Impossible de déplacer le noeud « A » dans sa propre branche.";
        QTest::newRow("back onto itself")
            << "A"
            << "A" << false << "R[A*[a1*],B*,C*]"
            << "Impossible de déplacer le noeud « A » dans sa propre branche.";
        // Letting go over empty space gives the drag up: nothing moves and, unlike a refused
        // target, no message appears.
        QTest::newRow("onto empty space") << "A"
                                          << "-" << false << "R[A*[a1*],B*,C*]"
                                          << "";
    }
    void ctrlDrag()
    {
        QFETCH(QString, noeud);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        QFETCH(QString, tree);
        QFETCH(QString, refusal);
        Edition f;
        if (!refusal.isEmpty())
            f.toolkit.answerMessage(MsgAnswer::Ok);
        // Both pixels are taken before the press, while the nodes are still in their starting
        // places.
        const QPoint start = f.pixelOf(noeud);
        const QPoint arrival
            = target == QLatin1String("-") ? f.pixel(-300, -300) : f.pixelOf(target);
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ControlModifier, start);
        QTest::mouseMove(&f.mapWindow(), f.pixel(-250, 200));
        // The drag is under way but over no node, which is written as -1.
        QCOMPARE(f.mapWindow().reparentTarget(), -1);
        QTest::mouseMove(&f.mapWindow(), arrival);
        const qint32 expected
            = target == QLatin1String("-") ? -1 : qint32(&f.noeud(target) - f.doc.Noeuds.data());
        QCOMPARE(f.mapWindow().reparentTarget(), expected);
        QCOMPARE(f.mapWindow().reparentAccepted(), accepted);
        // The ring on the target is drawn over the map, green or red; the map's own image has
        // none of it.
        const QPoint ring = arrival + QPoint(frmMap::TargetRing, 0);
        // Over empty space there is no target, so there is no ring to look for.
        if (expected >= 0) {
            // grab() paints the window as the user sees it, with the ring on top, whereas image()
            // is the map alone. The colour is compared exactly at TargetRing pixels to the right
            // of the node's centre.
            const QColor colour = f.mapWindow().grab().toImage().pixelColor(ring);
            QCOMPARE(colour, accepted ? QColor(0, 160, 0) : QColor(220, 0, 0));
            QVERIFY(f.mapWindow().image().pixelColor(ring) != colour);
        }
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ControlModifier, arrival);
        QCOMPARE(f.messages(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
        QCOMPARE(::treeText(f.doc.Noeuds), tree);
        // The release must clear the target whether the drop was accepted or not, otherwise the
        // ring would stay on the map.
        QCOMPARE(f.mapWindow().reparentTarget(), -1);
        // Forced places are kept wherever the branch goes.
        QCOMPARE(QPoint(f.noeud("a1").X, f.noeud("a1").Y), QPoint(200, 0));
        QCOMPARE(f.doc.Modifie, tree != QLatin1String("R[A*[a1*],B*,C*]"));
        // After an accepted move the dragged node is the current one, at its new index: A dropped
        // on C goes from 1 to 3, since the order becomes R, B, C, A, a1.
        if (f.doc.Modifie)
            QCOMPARE(f.doc.NoeudCourant, qint32(&f.noeud(noeud) - f.doc.Noeuds.data()));
    }

    // Each command is one step: undone with Ctrl+Z the map file has its bytes of before and
    // the title its saved state; redone with Ctrl+Y, its bytes of after. Zoomed in too, where
    // the clicks, the drags and the field go through the view.
    void undoRedo_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("step"); // what "&Annuler" names, newest first
        const QString insertion = QStringLiteral("l'insertion");
        const QString reattachStep = QStringLiteral("le déplacement de la branche");
        // The steps are listed newest first, in the order Ctrl+Z meets them: "cut and paste" has
        // "le collage" before "la coupe". Adding a node and typing its caption is a single
        // insertion, so two children typed in a row make two steps, not four.
        const struct {
            const char *name;
            const char *script;
            QStringList step;
        } lines[] = {
            { "rename", "@B F2 'Budget' Enter", { "le renommage" } },
            { "rename ended by a click", "@B F2 'Budget' @-", { "le renommage" } },
            { "a child typed", "@A Tab 'x' Enter", { insertion } },
            { "a sibling typed", "@A Enter 'N' Enter", { insertion } },
            { "an empty child kept", "@C Tab Enter", { insertion } },
            { "children typed in a row", "@C Tab 'c1' Tab 'c2' Enter", { insertion, insertion } },
            { "paste", "@A Ctrl+C @C Ctrl+V", { "le collage" } },
            { "the root pasted into a leaf", "@R Ctrl+C @a1 Ctrl+V", { "le collage" } },
            { "cut", "@A Shift+Del", { "la coupe" } },
            { "cut and paste", "@A Shift+Del @B Ctrl+V", { "le collage", "la coupe" } },
            { "up", "@B Alt+Up", { "la montée du noeud" } },
            { "down", "@A Alt+Down", { "la descente du noeud" } },
            { "Ctrl-drag under a later node", "A>C", { reattachStep } },
            { "Ctrl-drag of a leaf under a later node", "a1>B", { reattachStep } },
            { "Ctrl-drag under an earlier node", "C>A", { reattachStep } },
        };
        // The 15 scripts run at both zooms, which makes 30 rows. The suffix keeps their names
        // distinct.
        for (const int notches : { 0, 3 })
            for (const auto &l : lines)
                QTest::addRow("%s%s", l.name, notches ? ", zoomed in" : "")
                    << notches << QString::fromUtf8(l.script) << l.step;
    }
    void undoRedo()
    {
        QFETCH(int, notches);
        QFETCH(QString, script);
        QFETCH(QStringList, step);
        Edition f;
        f.zoomBy(notches);
        QCOMPARE(f.mapWindow().view().isIdentity(), notches == 0);
        const QString title = f.frame.windowTitle();
        // bytes() is used here and not file(), because a save would change the title and the state
        // that the undo must return to.
        const QByteArray before = f.bytes();
        QUndoStack &history = f.frame.editor().history();
        f.play(script);
        QVERIFY(f.toolkit.requests.isEmpty());
        // The index of a QUndoStack is the number of commands applied, so this catches a script
        // that took too many steps as well as too few.
        QCOMPARE(history.index(), int(step.size()));
        const QByteArray after = f.bytes();
        // Without this, a script that did nothing would pass the comparisons below.
        QVERIFY(after != before);
        for (const QString &p : std::as_const(step)) {
            QCOMPARE(f.frame.undoAction->text(), QStringLiteral("&Annuler ") + p);
            f.play(QStringLiteral("Ctrl+Z"));
        }
        QCOMPARE(f.bytes(), before);
        QCOMPARE(f.frame.windowTitle(), title);
        QVERIFY(!f.frame.undoAction->isEnabled());
        // Redo goes from the oldest step to the newest, so the list is read backwards: for "cut
        // and paste" step[1] is the cut and step[0] the paste. The index has to be signed, or the
        // test for i >= 0 would never end the loop.
        for (qsizetype i = step.size() - 1; i >= 0; --i) {
            QCOMPARE(f.frame.redoAction->text(), QStringLiteral("&Rétablir ") + step[i]);
            f.play(QStringLiteral("Ctrl+Y"));
        }
        QCOMPARE(f.bytes(), after);
        QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
        // Escape on a node just added leaves no step at all.
        f.play(QStringLiteral("@R Tab 'x' Esc"));
        QCOMPARE(history.index(), int(step.size()));
        // The removed node must not be waiting as something to redo either.
        QVERIFY(!history.canRedo());
        QCOMPARE(f.bytes(), after);
    }

    // Zoomed in, the field opens over the caption where the view shows it, and follows it
    // when the view zooms again while the caption is typed.
    void fieldFollowsTheView()
    {
        Edition f;
        f.zoomBy(2);
        // No Enter here: the field stays open with "Bu" in it while the view changes.
        f.play(QStringLiteral("@B F2 'Bu'"));
        CaptionEditor &e = f.editor();
        QVERIFY(e.isVisible());
        // B's caption sits three fifths of the way out from the root.
        QVERIFY(e.geometry().contains(f.pixel(-60, 0)));
        const QRect before = e.geometry();
        f.zoomBy(2);
        QVERIFY(e.isVisible());
        QVERIFY(e.geometry() != before);
        // pixel() is computed again through the new view, so this is the caption's new place and
        // not the one tested above.
        QVERIFY(e.geometry().contains(f.pixel(-60, 0)));
        // The four letters must be added to "Bu". If the zoom had selected the text again or
        // closed the field, the caption would not end up as "Budget".
        f.play(QStringLiteral("'dget' Enter"));
        QCOMPARE(::treeText(f.doc.Noeuds), QStringLiteral("R[A*[a1*],Budget*,C*]"));
    }

    // A new map taking the place of the one being typed on closes the field, and nothing
    // typed reaches the new map.
    void newMapDropsTheField()
    {
        Edition f;
        f.play(QStringLiteral("@A Tab 'x'"));
        QVERIFY(f.editor().isVisible());
        // Called directly and not by a key or a click, so nothing has ended the edit beforehand
        // and the new map itself has to close the field.
        f.frame.editor().fileCommands().startNewMap();
        QVERIFY(!f.editor().isVisible());
        QVERIFY(!f.frame.editingInPlace());
        QCOMPARE(QApplication::focusWidget(), &f.mapWindow());
        // Enter must now act on the new map: it adds a node and opens its field, "y" is typed
        // there, and Escape removes that node again. The root is all that remains, with no trace
        // of "x".
        f.play(QStringLiteral("Enter 'y' Esc"));
        QCOMPARE(::treeText(f.doc.Noeuds), QStringLiteral("SANS TITRE"));
        // Neither the dropped edit nor the cancelled one may leave a step to undo.
        QVERIFY(!f.frame.editor().canUndo());
    }

    // A Ctrl-click selects as a click does, and the root is never dragged.
    void ctrlClick()
    {
        Edition f;
        f.click(f.pixelOf(QStringLiteral("B")), Qt::ControlModifier);
        QCOMPARE(f.doc.NoeudCourant, 3);
        // The root is at the centre of the map, (0, 0), and has no parent to be moved from.
        QTest::mousePress(&f.mapWindow(), Qt::LeftButton, Qt::ControlModifier, f.pixel(0, 0));
        QTest::mouseMove(&f.mapWindow(), f.pixelOf(QStringLiteral("C")));
        QCOMPARE(f.mapWindow().reparentTarget(), -1);
        QTest::mouseRelease(&f.mapWindow(), Qt::LeftButton, Qt::ControlModifier, f.pixelOf("C"));
        // The root is left out of dragging altogether: no target appears during the move, and the
        // release over C brings no refusal message, unlike a branch dropped inside itself.
        QVERIFY(f.toolkit.requests.isEmpty());
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(treeText(f.doc.Noeuds), QStringLiteral("R[A*[a1*],B*,C*]"));
    }
};

// Defines main() with a QApplication, which widgets need. The .moc file is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_edition)
#include "tst_edition.moc"
