// The frame's file commands through its real menus, shortcuts and toolbar, offscreen, with the
// scripted toolkit answering and real files in a temporary folder; the menu tree and pictures.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "VersionTexts.h"
#include "ui/QtToolkit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Drives the frame's commands as a user would and checks four things after each: the dialogs asked
// for, the files on disk, the document's fields and the captions shown. A typical test builds a
// fixture, fills the map with modifiedMap, queues the toolkit's answers in the order the dialogs
// will open, triggers the command, then compares. Because the scripted toolkit answers at once,
// the checks can follow the trigger directly. The last test uses the real toolkit instead and
// works its modal windows from a timer.
const QString Prompt = QStringLiteral("Voulez-vous enregistrer le fichier actuel ? ");
// Open takes every map format, all of them offered first.
const QString MapFilter = QStringLiteral(
    "Toutes les cartes (*.rfx *.mm *.opml *.md *.txt)|*.rfx;*.mm;*.opml;*.md;*.txt|"
    "Fichiers Ramifex (*.rfx)|*.rfx|Cartes FreeMind / Freeplane (*.mm)|*.mm|"
    "Plans OPML (*.opml)|*.opml|Textes Markdown (*.md *.markdown)|*.md;*.markdown|"
    "Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
// Save as also offers other editors' maps, which it writes back in their own format.
const QString SaveFilter
    = QStringLiteral("Fichiers Ramifex (*.rfx)|*.rfx|Cartes FreeMind / Freeplane (*.mm)|*.mm|"
                     "Tous les fichiers (*.*)|*.*");
// Both the text export and the text import must offer exactly this filter.
const QString TextFilter
    = QStringLiteral("Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*");
// A map file holding R with the children A and B.
const QByteArray RabFile("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n    B,\r\n");

// Lists the captions in the order the nodes are stored. It says nothing about who is whose child,
// so tests that depend on the shape also look at NbFils or Fils.
QStringList captions(const Document &doc)
{
    QStringList out;
    for (const Noeud &n : doc.Noeuds)
        out << n.Legende;
    return out;
}

// An edited map with unsaved changes: R, A under it, B under A.
void modifiedMap(FrameFixture &f)
{
    // The captions are those of RabFile but the shape differs: here the root has one child and A
    // has one, there the root has two and A none. Tests tell the two maps apart by NbFils.
    f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A\n    B"));
    // The nodes were replaced without going through an editor command, so the change and the
    // redraw have to be announced by hand.
    f.frame.editor().markModified();
    f.frame.editor().requestRedraw();
}

// Clicks the widget itself rather than triggering the action, so the button's own wiring is
// tested. The index is that of toolbarButton: 1 is New, 2 Open, 3 Save. A failed QVERIFY leaves
// only this helper, and the calling test goes on.
void clickButton(FrameFixture &f, int index)
{
    QWidget *button = f.frame.Toolbar1->widgetForAction(f.frame.toolbarButton(index));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sends Ctrl plus the key to the map window. The frame is made active and the map window focused
// first, because Qt matches a window's shortcuts against the active window.
void shortcut(FrameFixture &f, Qt::Key key)
{
    f.frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.frame));
    f.mapWindow().setFocus();
    QTest::keyClick(&f.mapWindow(), key, Qt::ControlModifier);
}

// Checks the question about unsaved changes as New asks it. quit() compares the same text and
// buttons itself, since its title is a different one.
void checkPrompt(const ToolkitRequest &r)
{
    QCOMPARE(r.kind, QStringLiteral("message"));
    QCOMPARE(r.text, Prompt);
    QCOMPARE(r.title, QStringLiteral("Nouveau fichier"));
    QCOMPARE(r.icon, MsgIcon::None);
    QCOMPARE(r.buttons, MsgButtons::YesNoCancel);
}

// Deletes the windows that were closed (the map window is deleted on close).
void deleteClosed()
{
    // Deferred deletions wait for a return to the event loop, which a test method does not make by
    // itself. Without this the closed map window would still exist and checks for a null
    // mapWindow() would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Flattens a menu into one line: entries joined by " | ", "-" for a separator, a tab before a
// shortcut, and " > " before a submenu's entries, which are added by recursion. Nothing marks the
// end of a submenu: the entry after it simply follows, as "Document PDF... | - | &Mise en page"
// does in the Fichier row.
QString describe(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QStringLiteral(" > ") + describe(a->menu());
        else
            out << a->text()
                    + (a->shortcut().isEmpty() ? QString()
                                               : QLatin1Char('\t') + a->shortcut().toString());
    }
    return out.join(QStringLiteral(" | "));
}

}

// A slot with a _data twin runs once for each row of that table, and each run builds its own
// fixture, so no row sees the document or the requests of another. Queued answers must match the
// dialogs exactly: a missing one fails in the toolkit, and a spare one is caught where
// allAnswered() is checked.
class tst_commands : public QObject {
    Q_OBJECT

private slots:
    // The one table of the menus: the bar, then each menu by its title, then the pop-up.
    void menuTree_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("items");
        // The empty name makes menuTree compare the bar itself instead of one of its menus.
        QTest::newRow("bar") << QString()
                             << QStringLiteral("&Fichier | &Edition | &Noeud | &Affichage | &?");
        // The entries "&1 -" to "&5 -" are the recent files while none is stored, so this row also
        // relies on the fixture starting with an empty list.
        QTest::newRow("Fichier")
            << "&Fichier"
            << QStringLiteral(
                   "&Nouveau\tCtrl+N | Nouvel &onglet\tCtrl+T | &Ouvrir...\tCtrl+O | "
                   "Ouvrir dans un nouvel onglet...\tCtrl+Shift+O | &Enregistrer\tCtrl+S | "
                   "Enregistrer &sous... | "
                   "- | "
                   "Im&porter > &Fichier texte... | Carte FreeMind / Freeplane (*.mm)... | "
                   "Plan OPML (*.opml)... | Texte Markdown (*.md)... | "
                   "&Exporter > &Fichier Texte... | Carte FreeMind / Freeplane (*.mm)... | "
                   "Plan OPML (*.opml)... | Texte Markdown (*.md)... | Image PNG... | "
                   "Image SVG... | Document PDF... | - | "
                   "&Mise en page | &Imprimer | Aperçu avant im&pression... | Mise en pa&ge... | - "
                   "| "
                   "&1 - | &2 - | &3 "
                   "- | &4 - | &5 - | - | "
                   "&Fermer l'onglet\tCtrl+W | &Quitter\tCtrl+X");
        QTest::newRow("Edition")
            << "&Edition"
            << QStringLiteral(
                   "&Annuler\tCtrl+Z | &Rétablir\tCtrl+Y | - | &Renommer\tF2 | - | "
                   "&Copier\tCtrl+C | Co&uper\tShift+Del | C&oller\tCtrl+V | - | "
                   "&Monter le noeud\tAlt+Up | &Descendre le noeud\tAlt+Down | - | "
                   "&Aller à > Au &parent\tCtrl+Up | Au premier &fils\tCtrl+Down | "
                   "Au frère p&récédent\tCtrl+Left | Au frère &suivant\tCtrl+Right | - | "
                   "&Rechercher...\tCtrl+F | Rechercher le &suivant\tF3 | "
                   "Rechercher le &précédent\tShift+F3");
        QTest::newRow("Noeud") << "&Noeud"
                               << QStringLiteral("&Insérer un fils\tCtrl+I | &Supprimer le noeud | "
                                                 "&Afficher les noeuds à position forcée | "
                                                 "&Déforcer toutes les positions forcées");
        QTest::newRow("Affichage")
            << "&Affichage"
            << QStringLiteral("Zoom &avant\tCtrl++ | Zoom a&rrière\tCtrl+- | "
                              "&Ajuster à la fenêtre\tCtrl+0 | &Taille réelle\tCtrl+1 | "
                              "&Centrer sur la sélection\tCtrl+. | - | "
                              "Disposition &aérée\tCtrl+L | - | "
                              "&Plier / déplier la branche | Afficher jusqu'au &niveau > &1 | &2 | "
                              "&3 | &4 | &5 | &6 | &7 | &8 | &9 | &Tout déplier | - | "
                              "Afficher la &carte");
        QTest::newRow("?")
            << "&?"
            << QStringLiteral(
                   "&Index\tF1 | Aide contextuelle | - | &Téléchargement du produit | - | "
                   "&A propos de...");
        // This menu is not on the bar, and its name here is the title of the QMenu, which menuTree
        // compares as well.
        QTest::newRow("pop-up") << "frmMapPopMenu"
                                << QStringLiteral(
                                       "&Insérer un fils... | &Supprimer un fils... | - | - | "
                                       "&Renommer | &Copier | Co&uper | C&oller | - | "
                                       "&Plier / déplier la branche");
    }
    void menuTree()
    {
        QFETCH(QString, menu);
        QFETCH(QString, items);
        FrameFixture f;
        if (menu.isEmpty()) {
            QStringList bar;
            for (QAction *a : f.frame.menuBar()->actions())
                bar << a->text();
            QCOMPARE(bar.join(QStringLiteral(" | ")), items);
        } else {
            // The pop-up is the starting value because the loop over the bar cannot find it. A
            // misspelt title in the table also leaves m on the pop-up, and the comparison of
            // titles then reports it.
            QMenu *m = f.frame.mnuPopFrmMap;
            for (QAction *a : f.frame.menuBar()->actions())
                if (a->text() == menu)
                    m = a->menu();
            QCOMPARE(m->title(), menu);
            QCOMPARE(describe(m), items);
        }
        // Enabled and checked states do not appear in the text describe() builds, so they are
        // checked apart, on a frame that has just been built.
        QVERIFY(!f.frame.mnuFichierMEP->isEnabled());
        QVERIFY(f.frame.mnuNoeudsAffNPosForcee->isCheckable());
        QVERIFY(f.frame.mnuNoeudsAffNPosForcee->isChecked());
    }

    void toolbar()
    {
        FrameFixture f;
        // Entry 0 is a filler, so that an index here is the number given to toolbarButton. Entries
        // 5 and 8 stand for separators, whereas 9 is a real button that has no tooltip.
        const QStringList bubbles { {}, "Nouveau mindmap", "Ouvrir un mindmap",
            "Enregistrer un mindmap", "Imprimer le mindmap", {}, "Insérer un noeud",
            "Supprimer un noeud", {}, {} };
        QVector<QImage> images;
        for (int i = 1; i <= 9; ++i) {
            QAction *a = f.frame.toolbarButton(i);
            QCOMPARE(a->isSeparator(), i == 5 || i == 8);
            if (a->isSeparator())
                continue;
            QCOMPARE(a->toolTip(), bubbles[i]);
            // Each button shows its own 16 x 16 picture from img/ beside the executable.
            const QImage image = a->icon().pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            // QImage compares by content, so two buttons showing the same picture fail here, with
            // the index of the second as the message.
            QVERIFY2(!images.contains(image), qPrintable(QString::number(i)));
            // Counts the pixels that are more than half opaque. A picture that failed to load
            // would be blank, so more than 30 of the 256 must be visible.
            int opaques = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaques += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY(opaques > 30);
            images << image;
        }
        // Nine positions less the two separators.
        QCOMPARE(images.size(), 7);
    }

    void newMap_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<QString>(
            "saveAs"); // the save dialog's answer: empty for none, "-" cancelled
        QTest::addColumn<bool>("replaced");
        // With no changes the command must go straight through, without a question or a file
        // dialog, so both answers are left empty.
        QTest::newRow("unchanged: no question")
            << false << true << QVector<MsgAnswer> {} << QString() << true;
        QTest::newRow("Cancel") << true << false << QVector<MsgAnswer> { MsgAnswer::Cancel }
                                << QString() << false;
        // The rows mix the toolbar button and the menu entry, so both ways into the command are
        // covered without doubling the table.
        QTest::newRow("No") << true << true << QVector<MsgAnswer> { MsgAnswer::No } << QString()
                            << true;
        QTest::newRow("Yes, dialog cancelled")
            << true << false << QVector<MsgAnswer> { MsgAnswer::Yes } << QStringLiteral("-")
            << false;
        QTest::newRow("Yes, saved") << true << true << QVector<MsgAnswer> { MsgAnswer::Yes }
                                    << QStringLiteral("neuf.rfx") << true;
        // A save that fails must not let the map go.
        QTest::newRow("Yes, save failed") << true << false << QVector<MsgAnswer> { MsgAnswer::Yes }
                                          << QStringLiteral("fichier/x.rfx") << false;
    }
    // Checks New in each state of the map. The answers decide whether it is replaced, and a map
    // that is kept must keep its nodes, its name, its flag and its starred title.
    void newMap()
    {
        QFETCH(bool, modified);
        QFETCH(bool, toolbar);
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(QString, saveAs);
        QFETCH(bool, replaced);
        FrameFixture f;
        // A plain file with this name makes "fichier/x.rfx" impossible to write, since a file
        // cannot contain another. The row "Yes, save failed" depends on it.
        writeBytes(f.path(QStringLiteral("fichier")), "a file, not a folder");
        modifiedMap(f);
        // The map already has a name: Yes still asks for one.
        f.doc.NomFichier = f.path(QStringLiteral("ancien.rfx"));
        // modifiedMap marked the map as changed; the row's value replaces that. MajTitre then
        // brings the title into line with the name and the flag set here by hand.
        f.doc.Modifie = modified;
        f.frame.MajTitre();
        // The question comes before the save dialog, so its answer has to be queued first: "Yes,
        // saved" queues Yes, then the path of neuf.rfx.
        for (MsgAnswer a : answers)
            f.toolkit.answerMessage(a);
        if (saveAs == QLatin1String("-"))
            f.toolkit.answerFile(std::nullopt);
        else if (!saveAs.isEmpty())
            f.toolkit.answerFile(f.path(saveAs));

        if (toolbar)
            clickButton(f, 1);
        else
            f.frame.mnuFichierNouveau->trigger();

        QVERIFY(f.toolkit.allAnswered());
        // value(0) gives a default request when none was recorded, so a missing question shows as
        // a failed comparison and not as an access out of range.
        if (modified)
            checkPrompt(f.toolkit.requests.value(0));
        else
            QVERIFY(f.toolkit.requests.isEmpty());
        // The save dialog is the second request, after the question, hence index 1.
        if (!saveAs.isEmpty()) {
            const ToolkitRequest dialogue = f.toolkit.requests.value(1);
            QCOMPARE(dialogue.kind, QStringLiteral("save"));
            QCOMPARE(dialogue.title, QStringLiteral("Enregistrement du mindmap..."));
            QCOMPARE(dialogue.extra, SaveFilter);
        }
        // The number on the second line of the file counts the nodes besides the root: R, A and B
        // give 2. Each level below the root is indented by four more spaces.
        if (saveAs == QLatin1String("neuf.rfx"))
            QCOMPARE(fileBytes(f.path(saveAs)),
                QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        B,\r\n"));
        // The old name must not be written to in any row, not even when the user says Yes.
        QVERIFY(!QFile::exists(f.path(QStringLiteral("ancien.rfx"))));
        if (replaced) {
            // A new map is not empty: it holds a single node with this default caption.
            QCOMPARE(captions(f.doc), QStringList({ "SANS TITRE" }));
            QVERIFY(f.doc.NomFichier.isEmpty());
            QVERIFY(!f.doc.Modifie);
            QCOMPARE(f.frame.windowTitle(), frameCaption());
        } else {
            QCOMPARE(captions(f.doc), QStringList({ "R", "A", "B" }));
            QCOMPARE(f.doc.NomFichier, f.path(QStringLiteral("ancien.rfx")));
            QVERIFY(f.doc.Modifie);
            QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
        }
    }

    // Follows one map through three saves: the first has no name and needs the dialog, the second
    // writes to the known name, and the third asks again and is cancelled.
    void saveNeverSavedGoesThroughSaveAs()
    {
        FrameFixture f;
        modifiedMap(f);
        const QString path = f.path(QStringLiteral("carte.rfx"));
        f.toolkit.answerFile(path);
        shortcut(f, Qt::Key_S);
        // One request in all: choosing a name that does not exist yet leads to no question about
        // replacing.
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save" }));
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("Enregistrement du mindmap..."));
        QCOMPARE(fileBytes(path), QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        B,\r\n"));
        QCOMPARE(f.doc.NomFichier, path);
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), frameCaption("[" + path + "] "));
        // The saved path enters the recent files at once. The array is read from index 1, in step
        // with the "&1" of the label.
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 ") + path);

        // Now that it has a name, Save writes there without a dialog.
        f.toolkit.clear();
        // A new caption makes the second file differ from the first, so the comparison below
        // proves that Save wrote again.
        f.doc.Noeuds[2].Legende = QStringLiteral("C");
        f.frame.editor().markModified();
        clickButton(f, 3);
        // A dialog would have been logged even without an answer, so an empty list shows that none
        // was asked for.
        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        C,\r\n"));
        QVERIFY(!f.doc.Modifie);

        // Save as always asks; cancelled, it changes nothing.
        f.toolkit.answerFile(std::nullopt);
        f.frame.mnuFichierEnregistrerSous->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save" }));
        QCOMPARE(f.doc.NomFichier, path);
    }

    void open_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("opened");
        QTest::newRow("unchanged") << false << QVector<MsgAnswer> {} << true << true;
        QTest::newRow("dialog cancelled") << false << QVector<MsgAnswer> {} << false << false;
        // Cancel at the question ends the command before any file dialog, so the value of chosen
        // has no effect in this row.
        QTest::newRow("changes, Cancel")
            << true << QVector<MsgAnswer> { MsgAnswer::Cancel } << false << false;
        QTest::newRow("changes, No")
            << true << QVector<MsgAnswer> { MsgAnswer::No } << true << true;
    }
    // Opens RabFile over a map with the same three captions. The name, the flag and the number of
    // children show which of the two is in the document afterwards.
    void open()
    {
        QFETCH(bool, modified);
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(bool, chosen);
        QFETCH(bool, opened);
        FrameFixture f;
        const QString path = f.path(QStringLiteral("rab.rfx"));
        writeBytes(path, RabFile);
        modifiedMap(f);
        f.doc.Modifie = modified;
        for (MsgAnswer a : answers)
            f.toolkit.answerMessage(a);
        // The file dialog appears when there is no question, or when the question is answered with
        // anything but Cancel. Queuing a path in the Cancel row would leave it unused and fail
        // allAnswered().
        const bool dialogue = answers.isEmpty() || answers.first() != MsgAnswer::Cancel;
        if (dialogue)
            f.toolkit.answerFile(chosen ? std::optional<QString>(path) : std::nullopt);
        clickButton(f, 2);
        QVERIFY(f.toolkit.allAnswered());
        if (dialogue) {
            // Picked by kind because its position varies: it is the first request when the map is
            // unchanged and the second after the question.
            const ToolkitRequest r = f.toolkit.requestsOf(QStringLiteral("open")).value(0);
            QCOMPARE(r.title, QStringLiteral("Ouverture d'un mindmap..."));
            QCOMPARE(r.extra, MapFilter);
        }
        // This holds for both maps, as they share their captions; it shows that no node was lost
        // or added, not which map is loaded.
        QCOMPARE(captions(f.doc), QStringList({ "R", "A", "B" }));
        QCOMPARE(f.doc.NomFichier, opened ? path : QString());
        QCOMPARE(f.doc.Modifie, opened ? false : modified);
        if (opened) {
            // In the file A and B both hang from R, so the root has two children; the map before
            // it had one.
            QCOMPARE(f.doc.Noeuds[0].NbFils, quint8(2));
            QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 ") + path);
        } else {
            // Still the chain R, A, B: A keeps its child B, whereas in the file A has none.
            QCOMPARE(f.doc.Noeuds[1].NbFils, quint8(1));
        }
    }

    void exportImportCancelled_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("dialogTitle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("export") << true << QStringLiteral("Exportation du mindmap...")
                                << QStringLiteral("L'exportation a echoué !")
                                << QStringLiteral("Erreur à l'exportation...");
        QTest::newRow("import") << false << QStringLiteral("Importation du mindmap...")
                                << QStringLiteral("L'importation a echoué !")
                                << QStringLiteral("Erreur à l'importation...");
    }
    // A cancelled file dialog is reported as a failed export or import. Only the file answer is
    // queued, so the warning must be an OK-only box, the one kind of message the toolkit closes by
    // itself.
    void exportImportCancelled()
    {
        QFETCH(bool, exporting);
        QFETCH(QString, dialogTitle);
        QFETCH(QString, text);
        QFETCH(QString, title);
        FrameFixture f;
        modifiedMap(f);
        f.toolkit.answerFile(std::nullopt);
        (exporting ? f.frame.mnuFichierExporterTxt : f.frame.mnuFichierImporterTxt)->trigger();
        // The import's file dialog is recorded as "save" too, since the command asks through
        // saveFileName. Moving it to openFileName would change the kind expected here and in the
        // other import tests.
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "message" }));
        QCOMPARE(f.toolkit.requests[0].title, dialogTitle);
        QCOMPARE(f.toolkit.requests[0].extra, TextFilter);
        QCOMPARE(f.toolkit.requests[1].text, text);
        QCOMPARE(f.toolkit.requests[1].title, title);
        QCOMPARE(f.toolkit.requests[1].icon, MsgIcon::Warning);
        QCOMPARE(captions(f.doc), QStringList({ "R", "A", "B" }));
        QVERIFY(f.doc.Modifie);
    }

    void exportWritesOutline()
    {
        FrameFixture f;
        modifiedMap(f);
        f.doc.NomFichier = f.path(QStringLiteral("carte.rfx"));
        f.frame.MajTitre();
        const QString titleBefore = f.frame.windowTitle();
        const QString path = f.path(QStringLiteral("plan.txt"));
        f.toolkit.answerFile(path);
        f.frame.mnuFichierExporterTxt->trigger();
        // The outline gives the root and its children the same margin; tabs start one level lower.
        // So R and A stand at the margin and B, a grandchild, gets one tab.
        QCOMPARE(fileBytes(path), QByteArray("R\r\nA\r\n\tB\r\n"));
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "message" }));
        QCOMPARE(f.toolkit.requests[1].text, QStringLiteral("Le fichier a été exporté !"));
        QCOMPARE(f.toolkit.requests[1].title, QStringLiteral("Exportation réussie !"));
        QCOMPARE(f.toolkit.requests[1].icon, MsgIcon::Information);
        // The export is no save: name, flag, title and recent files stay.
        QCOMPARE(f.doc.NomFichier, f.path(QStringLiteral("carte.rfx")));
        QVERIFY(f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), titleBefore);
        // The first slot still shows its empty mark, so the exported path did not enter the recent
        // files.
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 -"));

        // A file that cannot be written gives an error and no confirmation.
        f.toolkit.clear();
        // plan.txt now exists as a file, so a path below it cannot be created. This makes the
        // write fail without relying on access rights.
        f.toolkit.answerFile(path + QStringLiteral("/sous.txt"));
        f.frame.mnuFichierExporterTxt->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save", "message" }));
        QCOMPARE(f.toolkit.requests[1].icon, MsgIcon::Error);
        QCOMPARE(f.toolkit.requests[1].title, QStringLiteral("Erreur à l'exportation..."));
        // The failed attempt must leave the earlier export as it was.
        QCOMPARE(fileBytes(path), QByteArray("R\r\nA\r\n\tB\r\n"));
    }

    void importReplacesMapAndKeepsTheFile_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("with unsaved changes") << true;
        QTest::newRow("unchanged") << false;
    }
    // Imports a text outline over a named map. The tree is replaced and the selection returns to
    // the root, while the name, the flag and the title stay those of the map opened before.
    void importReplacesMapAndKeepsTheFile()
    {
        QFETCH(bool, modified);
        FrameFixture f;
        const QString rfxMap = f.path(QStringLiteral("rab.rfx"));
        writeBytes(rfxMap, RabFile);
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(rfxMap));
        // The selection is moved off the root so that finding 0 after the import means something.
        f.doc.NoeudCourant = 2;
        if (modified)
            f.frame.editor().markModified();
        const QString titleBefore = f.frame.windowTitle();
        const QString plan = f.path(QStringLiteral("plan.txt"));
        writeBytes(plan, "Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n");

        f.toolkit.answerFile(plan);
        f.frame.mnuFichierImporterTxt->trigger();
        // No question about the changes: only the file dialog.
        QCOMPARE(f.toolkit.kinds(), QStringList({ "save" }));
        QCOMPARE(
            captions(f.doc), QStringList({ "Projet", "Budget", "Salaires", "Achats", "Planning" }));
        // The first line is the root, and lines without a tab are its children. In file order
        // Projet is 0, Budget 1, Salaires 2, Achats 3 and Planning 4, so Budget's children are 2
        // and 3.
        QCOMPARE(f.doc.Noeuds[1].Fils, QVector<qint32>({ 2, 3 }));
        QCOMPARE(f.doc.NoeudCourant, 0);
        QCOMPARE(f.doc.NomFichier, rfxMap);
        // The import neither sets nor clears the flag: each row finds the value it started with.
        QCOMPARE(f.doc.Modifie, modified);
        QCOMPARE(f.frame.windowTitle(), titleBefore);

        // Save writes the imported tree into the map file that was open.
        f.toolkit.clear();
        // Save has to write in the unchanged row as well, where the flag is still false although
        // the tree is no longer the one in the file.
        shortcut(f, Qt::Key_S);
        QVERIFY(f.toolkit.requests.isEmpty());
        // Five nodes, so the count on the second line is 4.
        QCOMPARE(fileBytes(rfxMap),
            QByteArray("RFX v1.1\r\n 4 \r\nProjet,\r\n    Budget,\r\n        Salaires,\r\n"
                       "        Achats,\r\n    Planning,\r\n"));
    }

    void importMessages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("titles"); // the messages shown, in order
        QTest::addColumn<QStringList>("map");
        // A has two tabs right after the root, and C has three right after B, which has none. Each
        // jump gives a message of its own, yet all four lines become nodes.
        QTest::newRow("level jumps, in order")
            << QByteArray("R\r\n\t\tA\r\nB\r\n\t\t\tC\r\n")
            << QStringList { "Erreur au chargement...", "Erreur au chargement..." }
            << QStringList { "R", "A", "B", "C" };
        // An empty file gives one error, and the map that was there stays.
        QTest::newRow("empty file") << QByteArray() << QStringList { "Erreur à l'importation..." }
                                    << QStringList { "R", "A", "B" };
    }
    // Only the file answer is queued, so each message must be an OK-only box. Comparing the list
    // of titles checks both their number and their order.
    void importMessages()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, map);
        FrameFixture f;
        modifiedMap(f);
        const QString plan = f.path(QStringLiteral("plan.txt"));
        writeBytes(plan, content);
        f.toolkit.answerFile(plan);
        f.frame.mnuFichierImporterTxt->trigger();
        QStringList vus;
        for (const ToolkitRequest &r : f.toolkit.requestsOf(QStringLiteral("message")))
            vus << r.title;
        QCOMPARE(vus, titles);
        QCOMPARE(captions(f.doc), map);
        // The flag was already set by modifiedMap, and neither a partial import nor a failed one
        // may clear it.
        QVERIFY(f.doc.Modifie);
    }

    void recentFiles_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>(
            "stored"); // file name in the store; the file exists unless "gone"
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<bool>("opened");
        // No test file is called "gone". The map has changes, yet no question is expected: the
        // command must find that the file is missing before it asks anything.
        QTest::newRow("file gone: nothing at all")
            << 1 << QStringLiteral("gone") << true << QVector<MsgAnswer> {} << false;
        QTest::newRow("empty slot: nothing at all")
            << 3 << QString() << true << QVector<MsgAnswer> {} << false;
        QTest::newRow("changes, Cancel") << 2 << QStringLiteral("rab.rfx") << true
                                         << QVector<MsgAnswer> { MsgAnswer::Cancel } << false;
        // The file is opened from the second slot, and the test then expects it in the first, so
        // this row also covers the reordering.
        QTest::newRow("changes, No") << 2 << QStringLiteral("rab.rfx") << true
                                     << QVector<MsgAnswer> { MsgAnswer::No } << true;
        QTest::newRow("unchanged")
            << 1 << QStringLiteral("rab.rfx") << false << QVector<MsgAnswer> {} << true;
    }
    // Triggers one recent entry. The document must either hold the stored file or be just as
    // before, flag included.
    void recentFiles()
    {
        QFETCH(int, entry);
        QFETCH(QString, stored);
        QFETCH(bool, modified);
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(bool, opened);
        FrameFixture f;
        writeBytes(f.path(QStringLiteral("rab.rfx")), RabFile);
        // The caption shows another path: the entry opens what the store holds.
        f.settings.setValue(
            QStringLiteral("Options/File%1").arg(entry), f.path(QStringLiteral("autre.rfx")));
        // Must run between the two writes to the store: it puts autre.rfx into the caption, and
        // the second write then changes the store alone. Refreshed once more, caption and store
        // would agree and the test would no longer tell them apart.
        f.frame.MajDerniersFichiers();
        f.settings.setValue(QStringLiteral("Options/File%1").arg(entry),
            stored.isEmpty() ? QString() : f.path(stored));
        modifiedMap(f);
        f.doc.Modifie = modified;
        for (MsgAnswer a : answers)
            f.toolkit.answerMessage(a);

        f.frame.mnuFichierLast[size_t(entry)]->trigger();

        QVERIFY(f.toolkit.allAnswered());
        // allAnswered() does not notice notices or OK-only boxes, which need no answer. Comparing
        // the counts does, so "nothing at all" really means no message of any sort.
        QCOMPARE(f.toolkit.requests.size(), answers.size());
        if (opened) {
            QCOMPARE(captions(f.doc), QStringList({ "R", "A", "B" }));
            QCOMPARE(f.doc.Noeuds[0].NbFils, quint8(2));
            QCOMPARE(f.doc.NomFichier, f.path(stored));
            QVERIFY(!f.doc.Modifie);
            QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 ") + f.path(stored));
        } else {
            // A still has its child B, so the chain built by modifiedMap was not replaced by the
            // file.
            QCOMPARE(f.doc.Noeuds[1].NbFils, quint8(1));
            QVERIFY(f.doc.NomFichier.isEmpty());
            QCOMPARE(f.doc.Modifie, modified);
        }
    }

    // "&Quitter" and the window's close box (or Alt+F4) ask the same question about unsaved
    // changes; Cancel, or a save that does not happen, keeps the program open.
    void quit_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<bool>("closed");
        // The six cases are repeated for both ways of quitting, which gives twelve rows, named for
        // instance "Ctrl+X, Cancel" and "close box, Cancel".
        for (const bool closeBox : { false, true }) {
            const char *how = closeBox ? "close box" : "Ctrl+X";
            QTest::addRow("%s, unchanged", how)
                << closeBox << false << QVector<MsgAnswer> {} << QString() << true;
            QTest::addRow("%s, Cancel", how)
                << closeBox << true << QVector<MsgAnswer> { MsgAnswer::Cancel } << QString()
                << false;
            QTest::addRow("%s, No", how)
                << closeBox << true << QVector<MsgAnswer> { MsgAnswer::No } << QString() << true;
            QTest::addRow("%s, Yes, dialog cancelled", how)
                << closeBox << true << QVector<MsgAnswer> { MsgAnswer::Yes } << QStringLiteral("-")
                << false;
            // The folder "absent" is not created, so the file cannot be written there and the
            // program has to stay open with its changes.
            QTest::addRow("%s, Yes, save failed", how)
                << closeBox << true << QVector<MsgAnswer> { MsgAnswer::Yes }
                << QStringLiteral("absent/fin.rfx") << false;
            QTest::addRow("%s, Yes, saved", how)
                << closeBox << true << QVector<MsgAnswer> { MsgAnswer::Yes }
                << QStringLiteral("fin.rfx") << true;
        }
    }
    // Quits with the chosen gesture, then checks the question, whether the frame is still visible
    // and, where a save was accepted, the file.
    void quit()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, modified);
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(QString, saveAs);
        QFETCH(bool, closed);
        FrameFixture f;
        modifiedMap(f);
        f.doc.Modifie = modified;
        // As in newMap, the reply to the question goes in ahead of the file dialog's answer.
        for (MsgAnswer a : answers)
            f.toolkit.answerMessage(a);
        if (saveAs == QLatin1String("-"))
            f.toolkit.answerFile(std::nullopt);
        else if (!saveAs.isEmpty())
            f.toolkit.answerFile(f.path(saveAs));
        // close() returns whether the window accepted the event, so it can be compared directly.
        // The shortcut returns nothing, and its effect shows only in the checks on the windows
        // further down.
        if (closeBox)
            QCOMPARE(f.frame.close(), closed);
        else
            shortcut(f, Qt::Key_X);
        // Has to come before the check on mapWindow(), which is null only once the closed window
        // has really been deleted.
        deleteClosed();
        QVERIFY(f.toolkit.allAnswered());
        // Only the first message is compared, because others may follow it, for example when the
        // save fails.
        const auto questions = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(questions.isEmpty(), !modified);
        if (modified) {
            QCOMPARE(questions[0].text, Prompt);
            QCOMPARE(questions[0].buttons, MsgButtons::YesNoCancel);
            // The question is about quitting, not about a new file.
            QCOMPARE(questions[0].title, QStringLiteral("Fermeture de Ramifex"));
        }
        QCOMPARE(f.frame.isVisible(), !closed);
        if (!closeBox)
            QCOMPARE(f.frame.mapWindow() == nullptr, closed);
        // When the program stays open the changes must still count as unsaved, or a second attempt
        // to quit would not ask.
        if (!closed)
            QCOMPARE(f.doc.Modifie, modified);
        if (saveAs == QLatin1String("fin.rfx"))
            QCOMPARE(fileBytes(f.path(saveAs)),
                QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        B,\r\n"));
    }

    void closedMapWindowComesBack_data()
    {
        // The number picks the branch of the switch below: 0 New, 1 Open, 2 the first recent file,
        // 3 Import.
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("map");
        QTest::newRow("New") << 0 << QStringList { "SANS TITRE" };
        QTest::newRow("Open") << 1 << QStringList { "R", "A", "B" };
        QTest::newRow("recent file") << 2 << QStringList { "R", "A", "B" };
        QTest::newRow("Import") << 3 << QStringList { "Projet", "Budget" };
    }
    // Closes the only map window, then runs a command that needs one. The frame must create a
    // single new window and show the resulting map in it.
    void closedMapWindowComesBack()
    {
        QFETCH(int, command);
        QFETCH(QStringList, map);
        FrameFixture f;
        const QString rfx = f.path(QStringLiteral("rab.rfx"));
        writeBytes(rfx, RabFile);
        const QString plan = f.path(QStringLiteral("plan.txt"));
        writeBytes(plan, "Projet\r\nBudget\r\n");
        // The menu is not refreshed after this: an entry opens the path held by the store when it
        // is triggered, as recentFiles checks.
        f.settings.setValue(QStringLiteral("Options/File1"), rfx);
        // The parent widget is the sub-window that frames the map in the MDI area, so this closes
        // it as its own close box would, and the frame stays.
        f.mapWindow().parentWidget()->close();
        deleteClosed();
        QVERIFY(!f.frame.mapWindow());
        QVERIFY(f.frame.isVisible());

        switch (command) {
        case 0:
            f.frame.mnuFichierNouveau->trigger();
            break;
        case 1:
            f.toolkit.answerFile(rfx);
            f.frame.mnuFichierOuvrir->trigger();
            break;
        case 2:
            f.frame.mnuFichierLast[1]->trigger();
            break;
        case 3:
            f.toolkit.answerFile(plan);
            f.frame.mnuFichierImporterTxt->trigger();
            break;
        }
        QVERIFY(f.toolkit.allAnswered());
        // The frame's pointer is tested first, because the next line uses the window itself and
        // needs it to exist.
        QVERIFY(f.frame.mapWindow());
        QVERIFY(f.mapWindow().isVisible());
        // Exactly one: the closed window must not linger in the area beside the new one.
        QCOMPARE(f.frame.mapArea()->subWindowList().size(), 1);
        QCOMPARE(captions(f.doc), map);
        QCOMPARE(f.doc.NoeudCourant, 0);
    }

    // Save as and Export add their extension to a name typed without one, and ask before
    // replacing a file; No shows the dialog again.
    void replaceAsked_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QVector<MsgAnswer>>("answers");
        QTest::addColumn<bool>("replaced");
        // Four cases for each of the two commands, eight rows in all, with "rfx" or "txt" as the
        // extension to be added.
        for (const bool exp : { false, true }) {
            const char *how = exp ? "Export" : "Save as";
            const QString ext = exp ? "txt" : "rfx";
            QTest::addRow("%s, new name without extension", how)
                << exp << "neuf"
                << "neuf." + ext << QVector<MsgAnswer> {} << true;
            // "neuf.bak" already has an extension, so nothing is added to it, even though it is
            // not the usual one.
            QTest::addRow("%s, other extension kept", how)
                << exp << "neuf.bak"
                << "neuf.bak" << QVector<MsgAnswer> {} << true;
            QTest::addRow("%s, existing, Yes", how)
                << exp << "ancien"
                << "ancien." + ext << QVector<MsgAnswer> { MsgAnswer::Yes } << true;
            // After No the file dialog opens again. Cancelling that second dialog is what ends the
            // command, so the old file must survive.
            QTest::addRow("%s, existing, No then cancel", how)
                << exp << "ancien." + ext << "ancien." + ext << QVector<MsgAnswer> { MsgAnswer::No }
                << false;
        }
    }
    // Gives a typed name to Save as or Export and checks the name really used, the question when
    // that file exists, and the content found there at the end.
    void replaceAsked()
    {
        QFETCH(bool, exporting);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QVector<MsgAnswer>, answers);
        QFETCH(bool, replaced);
        FrameFixture f;
        modifiedMap(f);
        const QByteArray old = "ancien\r\n";
        // Both files are created in every row, so "ancien" meets an existing file whichever
        // extension is added, while "neuf" meets none.
        writeBytes(f.path("ancien.rfx"), old);
        writeBytes(f.path("ancien.txt"), old);
        f.toolkit.answerFile(f.path(typed));
        // The queue follows the dialogs. For No it holds the path, then No, then an empty path
        // that cancels the dialog shown again.
        for (MsgAnswer a : answers) {
            f.toolkit.answerMessage(a);
            if (a == MsgAnswer::No)
                f.toolkit.answerFile(std::nullopt);
        }
        (exporting ? f.frame.mnuFichierExporterTxt : f.frame.mnuFichierEnregistrerSous)->trigger();
        QVERIFY(f.toolkit.allAnswered());
        const auto questions = f.toolkit.requestsOf(QStringLiteral("message"));
        if (!answers.isEmpty()) {
            // The question names the file with its extension: typing "ancien" in an export asks
            // about "ancien.txt".
            QCOMPARE(questions[0].text,
                QStringLiteral("Le fichier « %1 » existe déjà.\r\nVoulez-vous le remplacer ?")
                    .arg(written));
            QCOMPARE(questions[0].buttons, MsgButtons::YesNo);
            QCOMPARE(questions[0].icon, MsgIcon::Warning);
        }
        // Three outcomes: the old bytes when replacing was refused, the tabbed outline for an
        // export, and the map format for Save as.
        const QByteArray expected = !replaced ? old
            : exporting                       ? QByteArray("R\r\nA\r\n\tB\r\n")
                        : QByteArray("RFX v1.1\r\n 2 \r\nR,\r\n    A,\r\n        B,\r\n");
        QCOMPARE(fileBytes(f.path(written)), expected);
        // A refusal costs a second file dialog, so two are recorded instead of one.
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("save")).size(), replaced ? 1 : 2);
        // Only Save as names the map. After a refusal the name is still empty, as the fixture's
        // map never had one.
        if (!exporting)
            QCOMPARE(f.doc.NomFichier, replaced ? f.path(written) : QString());
    }

    // The real file dialog: it opens on the name chosen last in any of the four questions.
    void exportProposesTheFileLastOpened()
    {
        // The order of these declarations matters, as they are destroyed in reverse: the frame
        // goes before the document, toolkit and settings it was given, and the folder goes last,
        // after the settings file inside it is no longer used.
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Document doc;
        QtToolkit toolkit;
        frmMDI frame(doc, toolkit, settings);
        // Done after both exist, since the frame needs the toolkit in its constructor and the
        // toolkit then needs the frame as owner.
        toolkit.setOwner(&frame);
        frame.resize(800, 600);
        frame.show();
        frame.MDIForm_Load();
        const QString rfx = dir.filePath(QStringLiteral("rab.rfx"));
        writeBytes(rfx, RabFile);

        // Each step works the modal window that is up, then closes it.
        QList<std::function<void(QWidget *)>> steps;
        QString propose;
        steps << [&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            QVERIFY(d);
            // Typed in, as a user would.
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(rfx);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog *>(d)->accept();
        };
        steps << [&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Exportation du mindmap..."));
            // Kept for a comparison at the end of the test, because the dialog no longer exists by
            // then.
            propose = d->selectedFiles().value(0);
            static_cast<QDialog *>(d)->accept();
        };
        // The name proposed is the map's own: replacing it is asked first, and Enter, as held
        // down by a hurried user, answers No.
        steps << [&](QWidget *w) {
            auto *b = qobject_cast<QMessageBox *>(w);
            QVERIFY(b);
            QCOMPARE(b->text(),
                QStringLiteral(
                    "Le fichier « rab.rfx » existe déjà.\r\nVoulez-vous le remplacer ?"));
            QCOMPARE(b->windowTitle(), QStringLiteral("Exportation du mindmap..."));
            QCOMPARE(b->textFormat(), Qt::PlainText);
            // Return presses the default button. The next step expects the file dialog again, so
            // this works only while No is the default.
            QTest::keyClick(b, Qt::Key_Return);
        };
        // No goes back to the dialog, still on the same name; cancelling it ends the export.
        steps << [&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            QVERIFY(d);
            QCOMPARE(d->selectedFiles().value(0), rfx);
            static_cast<QDialog *>(d)->reject();
        };
        steps << [&](QWidget *w) {
            auto *b = qobject_cast<QMessageBox *>(w);
            QVERIFY(b);
            QCOMPARE(b->text(), QStringLiteral("L'exportation a echoué !"));
            b->accept();
        };
        // trigger() does not return while a modal window is up, so the test cannot act on it from
        // the next line. The timer still fires, because the window's own event loop runs it.
        QTimer watch;
        int unexpected = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            // No window is up yet, or it is still being built: the step stays in the list and is
            // tried at the next tick.
            if (!w || !w->isVisible())
                return;
            // A window beyond the planned ones is counted and then closed below, so the test ends
            // with a failed comparison instead of hanging.
            if (steps.isEmpty())
                ++unexpected;
            else
                steps.takeFirst()(w);
            // A step that failed must not leave the program waiting on its window.
            if (w->isVisible())
                w->close();
        });
        watch.start(20);

        // Returns once the first step has typed the path and accepted the dialog, so the name can
        // be checked on the next line.
        frame.mnuFichierOuvrir->trigger();
        QCOMPARE(doc.NomFichier, rfx);
        // Uses up the other four steps: the file dialog, the question, the dialog again and the
        // message about the failed export.
        frame.mnuFichierExporterTxt->trigger();
        watch.stop();
        // A step left over means that an expected window never opened.
        QVERIFY(steps.isEmpty());
        QCOMPARE(unexpected, 0);
        QCOMPARE(propose, rfx);
        // The proposed name was the map's own file, so this shows that refusing to replace it left
        // the map intact.
        QCOMPARE(fileBytes(rfx), RabFile);
    }
};

// The test class is declared in a source file, so the code moc generates for it has to be included
// here, after the class.
QTEST_MAIN(tst_commands)
#include "tst_commands.moc"
