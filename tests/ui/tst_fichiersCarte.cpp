// Saving and opening map files through the real frame: what reaches the disk, what the user is
// told, and that no failure changes the file on disk or the map in the editor.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "MapState.h"
#include "TestFiles.h"
#include "VersionTexts.h"
#include "files/modES.h"

#include <QAction>
#include <QFile>
#include <QTest>

// Drives saving, opening and text import on a real frame, then compares three things: the bytes on
// disk, the fields of the document and the requests the toolkit recorded instead of showing boxes.
// Each test function builds its own FrameFixture, so no map, recent list or recorded request
// passes from one test or data row to the next. The failure tests first put the editor in a
// distinctive state, snapshot it with mapState, provoke one error and require an equal snapshot
// afterwards. Functions ending in _data supply the rows that Qt Test feeds, one run per row, to
// the function of the same name.
class tst_fichiersCarte : public QObject {
    Q_OBJECT

private slots:
    void saveAndOpen()
    {
        FrameFixture f;
        f.doc.Noeuds = outlineMap(QStringLiteral("Projet\n  Budget\n  Planning"));
        Noeud &budget = f.doc.Noeuds[1];
        budget.PosForcee = true;
        const float W = f.mapWindow().surface().width();
        const float H = f.mapWindow().surface().height();
        // The cast drops the fraction, so the position is a whole number of pixels: a width of
        // 1023 gives 255, not 255.75. The expected bytes below start from that truncated value,
        // and reopening must give back exactly the same integer.
        budget.X = qint32(W / 4);
        budget.Y = -qint32(H / 4);
        f.doc.Noeuds[2].URL = QStringLiteral("plan.htm");
        // Sets the modified flag first, so that finding it cleared after the save proves that
        // Enregistrer did it.
        f.frame.editor().markModified();
        const QString path = f.path("projet.rfx");

        QVERIFY(f.frame.editor().fileCommands().Enregistrer(path));
        // A forced position is stored in thousandths of the drawing surface, X by width and Y by
        // height, so 255 in a width of 1023 is written as about 249.27. The node without a forced
        // position gets no coordinates at all, and the 2 in the header goes with a map of three
        // nodes, root included.
        const QByteArray expected = "RFX v1.1\r\n 2 \r\nProjet,\r\n    Budget,,"
            + modES::writeNumber(double(qint32(W / 4)) / double(W) * 1000).toLatin1() + ","
            + modES::writeNumber(double(-qint32(H / 4)) / double(H) * 1000).toLatin1()
            + "\r\n    Planning,plan.htm\r\n";
        QCOMPARE(fileBytes(path), expected);
        QCOMPARE(f.doc.NomFichier, path);
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), frameCaption("[" + path + "] "));
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), "&1 " + path);

        // Open it again over a different map.
        NouveauMindmap(f.doc);
        // No node is selected before the read, so the later check for 0 shows that Ouvrir itself
        // selects the root.
        f.doc.NoeudCourant = -1;
        f.frame.MajTitre();
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
        QCOMPARE(f.doc.Noeuds.size(), 3);
        QCOMPARE(f.doc.Noeuds[0].Legende, QStringLiteral("Projet"));
        QVERIFY(f.doc.Noeuds[1].PosForcee);
        QCOMPARE(f.doc.Noeuds[1].X, qint32(W / 4));
        QCOMPARE(f.doc.Noeuds[1].Y, -qint32(H / 4));
        QCOMPARE(f.doc.Noeuds[2].URL, QStringLiteral("plan.htm"));
        QCOMPARE(f.doc.NoeudCourant, 0);
        QCOMPARE(f.doc.NomFichier, path);
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(f.frame.windowTitle(), frameCaption("[" + path + "] "));
        // Covers the save as well as the read: neither may have asked or told the user anything.
        QVERIFY(f.toolkit.requests.isEmpty());
    }

    // Positions are scaled by the surface size, so saving still needs a usable size once the map
    // window is gone. The node sits at X equal to the full width, which must come out as 1000
    // thousandths.
    void closedMapWindowUsesTheLastSize()
    {
        FrameFixture f;
        // Taken while the window still exists, to be compared with what the editor reports after
        // the deletion.
        const QSizeF size = f.frame.editor().drawingAreaSize();
        QVERIFY(size.width() > 0 && size.height() > 0);
        f.doc.Noeuds = outlineMap(QStringLiteral("R\n  A"));
        f.doc.Noeuds[1].PosForcee = true;
        f.doc.Noeuds[1].X = qint32(size.width());
        delete f.frame.mapWindow();
        QVERIFY(!f.frame.mapWindow());
        QCOMPARE(f.frame.editor().drawingAreaSize(), size);
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(f.path("r.rfx")));
        QVERIFY(fileBytes(f.path("r.rfx")).endsWith("    A,,1000,0\r\n"));
    }

    void failedReadLeavesEverything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no file written
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "absent.rfx" << QByteArray("<none>")
                                 << "Erreur : le fichier « %1 » est introuvable !";
        // An empty name makes the test open the fixture's own directory.
        QTest::newRow("folder")
            << "" << QByteArray("<none>")
            << "Erreur : « %1 » n'est pas un fichier ordinaire (dossier, tube ou périphérique) !";
        // Differs from a valid header only by the capital V, so the signature is compared with
        // regard to case.
        QTest::newRow("wrong format") << "m.rfx" << QByteArray("RFX V1.1\r\n 0 \r\nR,\r\n")
                                      << "Erreur : le fichier spécifié n'est pas au bon format !";
        QTest::newRow("empty") << "m.rfx" << QByteArray()
                               << "Erreur : le fichier spécifié n'est pas au bon format !";
        QTest::newRow("ends before the root") << "m.rfx" << QByteArray("RFX v1.1\r\n 0 \r\n")
                                              << "Erreur : le fichier spécifié est incomplet : il "
                                                 "s'arrête avant la ligne de la racine !";
        QByteArray too = "RFX v1.1\r\n 0 \r\nR,\r\n";
        for (int i = 0; i < 256; ++i)
            too += "    x,\r\n";
        QTest::newRow("256th child")
            << "m.rfx" << too
            << "Erreur : la ligne 259 donnerait un 256e fils au noeud « R » ; un noeud a au plus "
               "255 fils. Le fichier n'a pas été chargé.";
    }
    void failedReadLeavesEverything()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // The save gives the map a file name and a recent entry; the changes after it make the map
        // differ from that file. A read that resets any of this before failing would show in the
        // snapshot.
        FrameFixture f;
        // A named, modified map with a selection, and a recent list.
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(f.path("avant.rfx")));
        f.doc.Noeuds = outlineMap(QStringLiteral("Avant\n  Fils"));
        f.doc.NoeudCourant = 1;
        f.frame.editor().markModified();
        const MapState before = mapState(f);

        const QString path = name.isEmpty() ? f.dir.path() : f.path(name);
        if (bytes != "<none>")
            writeBytes(path, bytes);
        QVERIFY(!f.frame.editor().fileCommands().Ouvrir(path));
        // Exactly one message is required before constFirst is called, since a failed QCOMPARE
        // leaves the function and the list is then never read while empty.
        QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
        const ToolkitRequest &r = f.toolkit.requests.constFirst();
        // Only some texts carry the path; calling arg on a string without a marker would make Qt
        // print a warning.
        QCOMPARE(r.text, message.contains("%1") ? message.arg(path) : message);
        QCOMPARE(r.title, QStringLiteral("Erreur au chargement..."));
        QCOMPARE(r.icon, MsgIcon::Error);
        QVERIFY(mapState(f) == before);
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "dossier"
                                  << "ce nom est celui d'un dossier";
        // The parent here is the file saved at the start of the test, so it exists but cannot hold
        // another file.
        QTest::newRow("under a regular file")
            << "ancien.rfx/nouveau.rfx"
            << "le dossier n'existe pas ou n'est pas accessible en écriture";
        // An absolute target is used as it stands. The directory exists, but the kernel refuses
        // new files there even to root, which a test based on permissions could not ensure.
        QTest::newRow("under /proc")
            << "/proc/self/nouveau.rfx"
            << "le dossier n'existe pas ou n'est pas accessible en écriture";
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        FrameFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir("dossier"));
        const QString old = f.path("ancien.rfx");
        f.doc.Noeuds = outlineMap(QStringLiteral("Ancien\n  A"));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(old));
        // Reference bytes of the first map; the editor then gets a different one, so a partial
        // overwrite could not go unnoticed.
        const QByteArray oldBytes = fileBytes(old);
        f.doc.Noeuds = outlineMap(QStringLiteral("Nouveau\n  B\n  C"));
        f.frame.editor().markModified();
        const MapState before = mapState(f);

        const QString path = target.startsWith('/') ? target : f.path(target);
        QVERIFY(!f.frame.editor().fileCommands().Enregistrer(path));
        QCOMPARE(f.toolkit.kinds(), QStringList { "message" });
        const ToolkitRequest &r = f.toolkit.requests.constFirst();
        QCOMPARE(r.title, QStringLiteral("Erreur à l'enregistrement..."));
        QCOMPARE(r.icon, MsgIcon::Error);
        QVERIFY2(r.text.contains(path) && r.text.contains(reason), qPrintable(r.text));
        QCOMPARE(fileBytes(old), oldBytes);
        QVERIFY(mapState(f) == before);
        // No half-written file may stay beside the old one. The filter leaves out the subdirectory
        // made above.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files),
            QStringList({ "ancien.rfx", "settings.ini" }));
    }

    // The first 20 level-jump messages of one read are shown one by one; the others are told
    // in one message with their count and lines, so that no file opens thousands of boxes.
    void levelJumpsGathered_data()
    {
        QTest::addColumn<bool>("importing");
        QTest::addColumn<int>("jumps");
        QTest::addColumn<QString>("resume");
        QTest::newRow("open, 5") << false << 5 << QString();
        QTest::newRow("open, 20") << false << 20 << QString();
        QStringList lines;
        for (int k = 20; k < 65; ++k)
            lines << QString::number(5 + 2 * k);
        QTest::newRow("open, 65") << false << 65
                                  << "45 autres sauts de niveau, aux lignes " + lines.join(", ");
        QTest::newRow("import, 21") << true << 21 << "1 autres sauts de niveau, aux lignes 22";
        QTest::newRow("import, 65") << true << 65 << "45 autres sauts de niveau, aux lignes 22-66";
        // Past 100 runs the list says how many lines it leaves out, and ends with one period.
        QStringList cent;
        for (int k = 20; k < 120; ++k)
            cent << QString::number(5 + 2 * k);
        QTest::newRow("open, 125")
            << false << 125
            << "105 autres sauts de niveau, aux lignes " + cent.join(", ") + " et 5 autres";
    }
    void levelJumpsGathered()
    {
        QFETCH(bool, importing);
        QFETCH(int, jumps);
        QFETCH(QString, resume);
        FrameFixture f;
        QByteArray bytes;
        if (importing) {
            // Every line after the root jumps a level: lines 2 to jumps + 1.
            bytes = "R\r\n";
            // Gives 1, 3, 5... tabs. One tab right under the root already counts as a jump, and
            // two more tabs on each line keep every following line a jump too.
            for (int k = 1; k <= jumps; ++k)
                bytes += QByteArray(2 * k - 1, '\t') + "N\r\n";
        } else {
            // A line at level 1, then one at level 3: the jumps are lines 5, 7, 9...
            bytes = "RFX v1.1\r\n 0 \r\nR,\r\n";
            // Returning to level 1 each time makes every B a fresh jump. The longest row adds 125
            // A lines, which stays below the limit of 255 children.
            for (int k = 0; k < jumps; ++k)
                bytes += "    A,\r\n            B,\r\n";
        }
        const QString path = f.path(importing ? "plan.txt" : "sauts.rfx");
        writeBytes(path, bytes);
        if (importing) {
            // The answer has to be in place before the trigger, because the import asks for its
            // file while the action runs.
            f.toolkit.answerFile(path);
            f.frame.mnuFichierImporterTxt->trigger();
        } else {
            QVERIFY(f.frame.editor().fileCommands().Ouvrir(path));
        }
        // Keeps only the messages, so the file request made by the import does not disturb the
        // count.
        const auto messages = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(messages.size(), std::min(jumps, 20) + (resume.isEmpty() ? 0 : 1));
        for (int i = 0; i < std::min(jumps, 20); ++i)
            QCOMPARE(messages[i].text, modES::levelJumpWarning().text);
        if (!resume.isEmpty()) {
            QCOMPARE(messages.last().text,
                "Erreur lors du chargement de l'arbre : " + resume
                    + ".\r\nJe tente cependant de continuer...");
            QCOMPARE(messages.last().title, QStringLiteral("Erreur au chargement..."));
            QCOMPARE(messages.last().icon, MsgIcon::Information);
        }
        // A jump is reported but its node is kept: 65 jumps give 131 nodes when opened and 66 when
        // imported.
        QCOMPARE(f.doc.Noeuds.size(), importing ? jumps + 1 : 2 * jumps + 1);
    }
};

QTEST_MAIN(tst_fichiersCarte)
#include "tst_fichiersCarte.moc"
