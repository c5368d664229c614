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
    QRandomGenerator hasard;
    QList<QByteArray> etats; // the bytes after each step, [0] before any
    int position = 0; // the history's index, in step with `etats`
    int fichiers = 0;

    explicit Session(quint32 graine, const NoeudList &depart)
        : hasard(graine)
    {
        doc.Noeuds = depart;
        for (Noeud &n : doc.Noeuds)
            if (sous(4) == 0) {
                n.PosForcee = true;
                n.X = sous(600) - 300;
                n.Y = sous(400) - 200;
            }
        mapWindow().Redessiner();
        etats << octets();
    }
    int sous(int n) { return int(hasard.bounded(n)); }
    Editor &editeur() { return frame.editor(); }
    QByteArray octets()
    {
        const QSizeF t = editeur().drawingAreaSize();
        return modES::Enregistrer(doc.Noeuds, float(t.width()), float(t.height())).bytes;
    }
    QString texte()
    {
        static const char *mots[] = { "Idée", "Plan", "Budget", "Été", "x", "Réunion", "2026", "" };
        return QString::fromUtf8(mots[sous(8)]) + QString::number(sous(100));
    }
    // The properties dialog, answered as a user would: maybe a new caption, address or place.
    void repondreDialogue(bool ok)
    {
        const bool legende = sous(2);
        const QString l = texte();
        const QString u = sous(3) == 0 ? QStringLiteral("http://") + texte() : QString();
        const int forcer = sous(3); // 0: as it is, 1: toggle, 2: a new place if forced
        const QString x = QString::number(sous(800) - 400);
        const QString y = QString::number(sous(600) - 300);
        toolkit.answerModal([=](QDialog &d) {
            if (legende)
                d.findChild<QLineEdit *>(QStringLiteral("txtLegende"))->setText(l);
            if (!u.isEmpty())
                d.findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText(u);
            auto *chk = d.findChild<QCheckBox *>(QStringLiteral("chkPosForcee"));
            if (forcer == 1)
                QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(4, chk->height() / 2));
            if (chk->isChecked() && forcer != 0) {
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
        QByteArray texteFichier = "Racine " + QByteArray::number(sous(100)) + "\r\n";
        int niveau = 0;
        for (int i = 0, n = 1 + sous(12); i < n; ++i) {
            niveau = std::max(0, niveau + sous(3) - 1);
            niveau = std::min(niveau, 3);
            texteFichier += QByteArray(niveau, '\t') + "Ligne " + QByteArray::number(i) + "\r\n";
        }
        const QString chemin = path(QStringLiteral("plan%1.txt").arg(++fichiers));
        writeBytes(chemin, texteFichier);
        return chemin;
    }

    // One command of a random kind, through the menus, the map window and the dialog.
    void commande()
    {
        const qint32 n = qint32(doc.Noeuds.size());
        const qint32 i = qint32(sous(n));
        const qint32 autre = n > 1 ? 1 + qint32(sous(n - 1)) : -1;
        const qint32 j = qint32(sous(n));
        switch (sous(27)) {
        case 0:
        case 1:
        case 2:
        case 3:
            doc.NoeudCourant = i;
            if (doc.Noeuds[i].NbFils >= MaxFils)
                return;
            repondreDialogue(sous(4) != 0);
            frame.mnuNoeudInsererFils->trigger();
            break;
        case 4:
        case 5:
        case 6:
            if (autre < 0)
                return;
            doc.NoeudCourant = autre;
            frame.mnuNoeudSupprimer->trigger();
            break;
        case 7:
        case 8:
        case 9:
            doc.NoeudCourant = i;
            repondreDialogue(sous(4) != 0);
            editeur().nodeCommands().editSelected();
            break;
        case 10:
        case 11:
        case 12: {
            // A Shift-drag: the window's own move and release procedures.
            mapWindow().NoeudGlisse = i;
            for (int k = 0, m = sous(3); k <= m; ++k)
                mapWindow().Form_MouseMove(0, frmMap::ShiftBit, float(sous(mapWindow().width())),
                    float(sous(mapWindow().height())));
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
            taperEnPlace(sous(5) != 0);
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
            QTest::keyClick(&mapWindow(), sous(2) ? Qt::Key_Tab : Qt::Key_Return);
            taperEnPlace(sous(4) != 0);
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
            if (autre < 0)
                return;
            doc.NoeudCourant = autre;
            frame.cutAction->trigger();
            break;
        case 23:
            doc.NoeudCourant = i;
            (sous(2) ? frame.moveUpAction : frame.moveDownAction)->trigger();
            break;
        case 24:
            // A Ctrl-drag's drop; one into the branch itself is refused with a message.
            if (autre < 0)
                return;
            if (BranchOps::inBranch(doc.Noeuds, autre, j)
                || (doc.Noeuds[j].NbFils >= MaxFils
                    && BranchOps::parentOf(doc.Noeuds, autre).first != j))
                toolkit.answerMessage(MsgAnswer::Ok);
            editeur().nodeCommands().reparentNode(autre, j);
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
        const int index = editeur().history().index();
        if (index == position + 1) {
            etats.resize(index);
            etats << octets();
            position = index;
        } else {
            QCOMPARE(index, position);
            QCOMPARE(octets(), etats[position]);
        }
    }
    // The field over the map, given a caption and ended with Enter, or with Escape.
    void taperEnPlace(bool garder)
    {
        CaptionEditor &champ = mapWindow().captionEditor();
        QVERIFY(champ.isVisible());
        // Qt Test types ASCII only.
        static const char *mots[] = { "Plan", "Budget", "x", "Ete", "" };
        QTest::keyClicks(&champ, QString::fromLatin1(mots[sous(5)]) + QString::number(sous(100)));
        QTest::keyClick(&champ, garder ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!champ.isVisible());
    }
    void annuler()
    {
        if (!editeur().canUndo())
            return;
        frame.undoAction->trigger();
        --position;
        QCOMPARE(editeur().history().index(), position);
        QCOMPARE(octets(), etats[position]);
    }
    void retablir()
    {
        if (!editeur().canRedo())
            return;
        frame.redoAction->trigger();
        ++position;
        QCOMPARE(editeur().history().index(), position);
        QCOMPARE(octets(), etats[position]);
    }
};

}

class tst_historyRandom : public QObject {
    Q_OBJECT

private slots:
    void randomSession_data()
    {
        QTest::addColumn<quint32>("graine");
        QTest::addColumn<NoeudList>("depart");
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
        QFETCH(quint32, graine);
        QFETCH(NoeudList, depart);
        Session s(graine, depart);
        for (int k = 0; k < 300; ++k) {
            s.commande();
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at command %1").arg(k)));
        }
        QVERIFY(s.position > 100);
        // Everything undone, state by state, back to the first bytes; then all redone.
        while (s.editeur().canUndo() && !QTest::currentTestFailed())
            s.annuler();
        QCOMPARE(s.position, 0);
        QCOMPARE(s.octets(), s.etats.first());
        while (s.editeur().canRedo() && !QTest::currentTestFailed())
            s.retablir();
        QCOMPARE(s.position, int(s.etats.size()) - 1);
        QCOMPARE(s.octets(), s.etats.last());
        // Undo, redo and new commands mixed.
        for (int k = 0; k < 300 && !QTest::currentTestFailed(); ++k) {
            switch (s.sous(4)) {
            case 0:
                s.annuler();
                break;
            case 1:
                s.retablir();
                break;
            default:
                s.commande();
                break;
            }
        }
        while (s.editeur().canUndo() && !QTest::currentTestFailed())
            s.annuler();
        QCOMPARE(s.octets(), s.etats.first());
    }
};

QTEST_MAIN(tst_historyRandom)
#include "tst_historyRandom.moc"
