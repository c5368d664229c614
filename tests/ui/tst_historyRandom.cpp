// Seeded random sessions on the real frame: a few hundred commands of every undoable kind
// (captions typed in place, the clipboard and branch moves among them), with the map file's
// bytes recorded after each. Undoing everything must give back the first bytes and every state
// on the way; redoing everything the last; and undo, redo and new commands mixed (a new
// command drops what could be redone) must always land on the recorded state. A command that
// leaves no step must leave the bytes as they were.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/modES.h"
#include "model/BranchOps.h"
#include "ui/CaptionEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

namespace {

struct Session : FrameFixture {
    QRandomGenerator random;
    QList<QByteArray> states; // the bytes after each step, [0] before any
    int position = 0; // the history's index, in step with `states`
    int files = 0;

    explicit Session(quint32 seed, const NoeudList &start)
        : random(seed)
    {
        doc.Noeuds = start;
        for (Noeud &n : doc.Noeuds)
            if (under(4) == 0) {
                n.PosForcee = true;
                n.X = under(600) - 300;
                n.Y = under(400) - 200;
            }
        mapWindow().Redessiner();
        states << bytes();
    }
    int under(int n) { return int(random.bounded(n)); }
    Editor &editor() { return frame.editor(); }
    QByteArray bytes()
    {
        const QSizeF t = editor().drawingAreaSize();
        return modES::Enregistrer(doc.Noeuds, float(t.width()), float(t.height())).bytes;
    }
    QString text()
    {
        static const char *words[]
            = { "Idée", "Plan", "Budget", "Été", "x", "Réunion", "2026", "" };
        return QString::fromUtf8(words[under(8)]) + QString::number(under(100));
    }
    // The properties dialog, answered as a user would: maybe a new caption, address or place.
    void answerDialog(bool ok)
    {
        const bool legende = under(2);
        const QString l = text();
        const QString u = under(3) == 0 ? QStringLiteral("http://") + text() : QString();
        const int force = under(3); // 0: as it is, 1: toggle, 2: a new place if forced
        const QString x = QString::number(under(800) - 400);
        const QString y = QString::number(under(600) - 300);
        toolkit.answerModal([=](QDialog &d) {
            if (legende)
                d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->setText(l);
            if (!u.isEmpty())
                d.findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText(u);
            auto *chk = d.findChild<QCheckBox *>(QStringLiteral("chkPosForcee"));
            if (force == 1)
                QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(4, chk->height() / 2));
            if (chk->isChecked() && force != 0) {
                d.findChild<QLineEdit *>(QStringLiteral("txtX"))->setText(x);
                d.findChild<QLineEdit *>(QStringLiteral("txtY"))->setText(y);
            }
            QTest::mouseClick(d.findChild<QPushButton *>(
                                  ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdAnnuler")),
                Qt::LeftButton);
        });
    }
    QString plan()
    {
        QByteArray fileText = "Racine " + QByteArray::number(under(100)) + "\r\n";
        int level = 0;
        for (int i = 0, n = 1 + under(12); i < n; ++i) {
            level = std::max(0, level + under(3) - 1);
            level = std::min(level, 3);
            fileText += QByteArray(level, '\t') + "Ligne " + QByteArray::number(i) + "\r\n";
        }
        const QString outlinePath = path(QStringLiteral("plan%1.txt").arg(++files));
        writeBytes(outlinePath, fileText);
        return outlinePath;
    }

    // One command of a random kind, through the menus, the map window and the dialog.
    void command()
    {
        const qint32 n = qint32(doc.Noeuds.size());
        const qint32 i = qint32(under(n));
        const qint32 other = n > 1 ? 1 + qint32(under(n - 1)) : -1;
        const qint32 j = qint32(under(n));
        switch (under(27)) {
        case 0:
        case 1:
        case 2:
        case 3:
            doc.NoeudCourant = i;
            if (doc.Noeuds[i].NbFils >= MaxFils)
                return;
            answerDialog(under(4) != 0);
            frame.mnuNoeudInsererFils->trigger();
            break;
        case 4:
        case 5:
        case 6:
            if (other < 0)
                return;
            doc.NoeudCourant = other;
            frame.mnuNoeudSupprimer->trigger();
            break;
        case 7:
        case 8:
        case 9:
            doc.NoeudCourant = i;
            answerDialog(under(4) != 0);
            editor().nodeCommands().editSelected();
            break;
        case 10:
        case 11:
        case 12: {
            // A Shift-drag: the window's own move and release procedures.
            mapWindow().NoeudGlisse = i;
            for (int k = 0, m = under(3); k <= m; ++k)
                mapWindow().Form_MouseMove(0, frmMap::ShiftBit, float(under(mapWindow().width())),
                    float(under(mapWindow().height())));
            mapWindow().Form_MouseUp(frmMap::LeftButtonBit, frmMap::ShiftBit, 0, 0);
            break;
        }
        case 13:
        case 14:
        case 15:
            doc.NoeudCourant = i;
            frame.mnuPopFrmMapForcerPos->trigger();
            break;
        case 16:
            frame.mnuNoeudDeforcer->trigger();
            break;
        case 17:
            toolkit.answerFile(plan());
            frame.mnuFichierImporterTxt->trigger();
            break;
        case 18: {
            // A caption typed in place over the map: F2, the text, Enter.
            doc.NoeudCourant = i;
            QTest::keyClick(&mapWindow(), Qt::Key_F2);
            typeInPlace(under(5) != 0);
            break;
        }
        case 19:
        case 20:
            // Tab (a child) or Enter (a sibling), a caption, then Enter or Escape.
            doc.NoeudCourant = i;
            if (doc.Noeuds[i].NbFils >= MaxFils
                || (i > 0
                    && doc.Noeuds[BranchOps::parentOf(doc.Noeuds, i).first].NbFils >= MaxFils))
                return;
            QTest::keyClick(&mapWindow(), under(2) ? Qt::Key_Tab : Qt::Key_Return);
            typeInPlace(under(4) != 0);
            break;
        case 21:
            // A copy pasted elsewhere, while the map stays of a size the test runs through.
            if (n > 1500 || doc.Noeuds[j].NbFils >= MaxFils)
                return;
            doc.NoeudCourant = i;
            frame.copyAction->trigger();
            doc.NoeudCourant = j;
            frame.pasteAction->trigger();
            break;
        case 22:
            if (other < 0)
                return;
            doc.NoeudCourant = other;
            frame.cutAction->trigger();
            break;
        case 23:
            doc.NoeudCourant = i;
            (under(2) ? frame.moveUpAction : frame.moveDownAction)->trigger();
            break;
        case 24:
            // A Ctrl-drag's drop; one into the branch itself is refused with a message.
            if (other < 0)
                return;
            if (BranchOps::inBranch(doc.Noeuds, other, j)
                || (doc.Noeuds[j].NbFils >= MaxFils
                    && BranchOps::parentOf(doc.Noeuds, other).first != j))
                toolkit.answerMessage(MsgAnswer::Ok);
            editor().nodeCommands().reparentNode(other, j);
            break;
        default:
            // A refused command: no step, nothing changed.
            doc.NoeudCourant = 0;
            toolkit.answerMessage(MsgAnswer::Ok);
            frame.mnuNoeudSupprimer->trigger();
            break;
        }
        QVERIFY2(toolkit.allAnswered(), "a dialog that should have opened did not");
        toolkit.clear();
        const int index = editor().history().index();
        if (index == position + 1) {
            states.resize(index);
            states << bytes();
            position = index;
        } else {
            QCOMPARE(index, position);
            QCOMPARE(bytes(), states[position]);
        }
    }
    // The field over the map, given a caption and ended with Enter, or with Escape.
    void typeInPlace(bool keep)
    {
        CaptionEditor &field = mapWindow().captionEditor();
        QVERIFY(field.isVisible());
        // Qt Test types ASCII only.
        static const char *words[] = { "Plan", "Budget", "x", "Ete", "" };
        QTest::keyClicks(
            &field, QString::fromLatin1(words[under(5)]) + QString::number(under(100)));
        QTest::keyClick(&field, keep ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!field.isVisible());
    }
    void undo()
    {
        if (!editor().canUndo())
            return;
        frame.undoAction->trigger();
        --position;
        QCOMPARE(editor().history().index(), position);
        QCOMPARE(bytes(), states[position]);
    }
    void redo()
    {
        if (!editor().canRedo())
            return;
        frame.redoAction->trigger();
        ++position;
        QCOMPARE(editor().history().index(), position);
        QCOMPARE(bytes(), states[position]);
    }
};

}

class tst_historyRandom : public QObject {
    Q_OBJECT

private slots:
    void randomSession_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<NoeudList>("start");
        QTest::newRow("root alone") << 1u << outlineMap(QStringLiteral("SANS TITRE"));
        QTest::newRow("small outline")
            << 2u
            << outlineMap(QStringLiteral("Projet\n  Budget\n    Salaires\n    Achats\n  Planning"));
        QTest::newRow("balanced, 60") << 3u << balancedMap(60, 4);
        QTest::newRow("chain, 25") << 4u << chainMap(25);
        QTest::newRow("wide root") << 5u << balancedMap(40, 39);
    }
    void randomSession()
    {
        QFETCH(quint32, seed);
        QFETCH(NoeudList, start);
        Session s(seed, start);
        for (int k = 0; k < 300; ++k) {
            s.command();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at command %1").arg(k)));
        }
        QVERIFY(s.position > 100);
        // Everything undone, state by state, back to the first bytes; then all redone.
        while (s.editor().canUndo() && !QTest::currentTestFailed())
            s.undo();
        QCOMPARE(s.position, 0);
        QCOMPARE(s.bytes(), s.states.first());
        while (s.editor().canRedo() && !QTest::currentTestFailed())
            s.redo();
        QCOMPARE(s.position, int(s.states.size()) - 1);
        QCOMPARE(s.bytes(), s.states.last());
        // Undo, redo and new commands mixed.
        for (int k = 0; k < 300 && !QTest::currentTestFailed(); ++k) {
            switch (s.under(4)) {
            case 0:
                s.undo();
                break;
            case 1:
                s.redo();
                break;
            default:
                s.command();
                break;
            }
        }
        while (s.editor().canUndo() && !QTest::currentTestFailed())
            s.undo();
        QCOMPARE(s.bytes(), s.states.first());
    }
};

QTEST_MAIN(tst_historyRandom)
#include "tst_historyRandom.moc"
