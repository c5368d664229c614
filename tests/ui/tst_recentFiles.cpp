// The recent-files list: the shuffle of the five slots, the menu captions of the real frame,
// the existence test, and a settings store that cannot be written.
#include "FrameFixture.h"
#include "model/RecentFiles.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Checks the recent-files list on two levels: RecentFiles called directly on an INI store in a
// temporary folder, and a real frame whose save and open commands update both the store and the
// menu. Two helpers read the state back as five-element lists, one from the stored keys and one
// from the menu captions, so a comparison covers the order and the empty slots as well as the path
// just added. Slots count from 1 in both, with the newest path in slot 1. The existence test
// stands apart and needs only files on disk.
QStringList storedPaths(const QSettings &store)
{
    QStringList s;
    for (int i = 1; i <= RecentFiles::EntryCount; ++i)
        s << RecentFiles::readEntry(store, i);
    return s;
}

// Gives the raw action text, mnemonic marks included: the "&" before the digit is part of the
// result, and one that belongs to a path shows up doubled.
QStringList recentCaptions(const frmMDI &frame)
{
    QStringList s;
    for (int i = 1; i <= 5; ++i)
        s << frame.mnuFichierLast[size_t(i)]->text();
    return s;
}

}

class tst_recentFiles : public QObject {
    Q_OBJECT

private slots:
    void shuffle_data()
    {
        QTest::addColumn<QStringList>("before"); // the five slots as stored
        QTest::addColumn<QStringList>("additions");
        QTest::addColumn<QStringList>("after");
        const QStringList abcde { "A", "B", "C", "D", "E" };
        // Traced: A gives A; B gives B, A; C gives C, B, A. Slots not yet used read back as empty
        // strings.
        QTest::newRow("first run, A then B then C")
            << QStringList {} << QStringList { "A", "B", "C" }
            << QStringList { "C", "B", "A", "", "" };
        QTest::newRow("new path, E falls off")
            << abcde << QStringList { "F" } << QStringList { "F", "A", "B", "C", "D" };
        // Only the slots above the path's old place move down: C leaves slot 3, A and B go to 2
        // and 3, while D and E stay put.
        QTest::newRow("middle") << abcde << QStringList { "C" }
                                << QStringList { "C", "A", "B", "D", "E" };
        QTest::newRow("last") << abcde << QStringList { "E" }
                              << QStringList { "E", "A", "B", "C", "D" };
        QTest::newRow("first") << abcde << QStringList { "A" } << abcde;
        QTest::newRow("letter case counts")
            << QStringList { "C:\\x.rfx" } << QStringList { "C:\\X.RFX" }
            << QStringList { "C:\\X.RFX", "C:\\x.rfx", "", "", "" };
        // B leaves slot 3 for slot 1 and A moves to 2, so the empty slot now comes after the paths
        // instead of between them.
        QTest::newRow("free slot in the middle") << QStringList { "A", "",
            "B" } << QStringList { "B" } << QStringList { "B", "A", "", "", "" };
        QTest::newRow("same path twice in a row, one stays") << QStringList { "A", "A", "B", "C",
            "D" } << QStringList { "A" } << QStringList { "A", "A", "B", "C", "D" };
        // Slot 5 keeps its D after C and D have moved up, so the expected list holds D twice.
        QTest::newRow("same path apart, both go") << QStringList { "A", "B", "A", "C",
            "D" } << QStringList { "A" } << QStringList { "A", "B", "C", "D", "D" };
    }
    void shuffle()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, additions);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
        // A short "before" leaves the later keys absent, not empty; the first-run row starts with
        // no key at all.
        for (int i = 0; i < before.size(); ++i)
            store.setValue(QStringLiteral("Options/File%1").arg(i + 1), before[i]);
        for (const QString &p : additions)
            RecentFiles::AjouterDernierFichier(store, p);
        QCOMPARE(storedPaths(store), after);
        // All five keys are written, empty ones included, and reach the disk.
        QSettings reread(dir.filePath("s.ini"), QSettings::IniFormat);
        reread.beginGroup("Options");
        QCOMPARE(reread.childKeys(), QStringList({ "File1", "File2", "File3", "File4", "File5" }));
    }

    void menuCaptions()
    {
        FrameFixture f;
        QCOMPARE(recentCaptions(f.frame), QStringList({ "&1 -", "&2 -", "&3 -", "&4 -", "&5 -" }));
        const QString a = f.path("a.rfx");
        // The ampersand in this name shows that only the caption doubles it, as a menu would
        // otherwise take it for a mnemonic; the store keeps the path as it is.
        const QString b = f.path("b & c.rfx");
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(a));
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(b));
        QCOMPARE(recentCaptions(f.frame),
            QStringList({ "&1 " + f.path("b && c.rfx"), "&2 " + a, "&3 -", "&4 -", "&5 -" }));
        // Saving again under the same name moves nothing.
        QVERIFY(f.frame.editor().fileCommands().Enregistrer(b));
        QCOMPARE(storedPaths(f.settings), QStringList({ b, a, "", "", "" }));
        // Opening moves the path to the head.
        QVERIFY(f.frame.editor().fileCommands().Ouvrir(a));
        QCOMPARE(storedPaths(f.settings), QStringList({ a, b, "", "", "" }));
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), "&1 " + a);
        QVERIFY(f.toolkit.requests.isEmpty());

        // A new frame on the same store shows the list from the start.
        Document doc;
        ScriptedToolkit toolkit;
        // This frame has its own document and toolkit and shares only the settings, so its
        // captions can come only from the store.
        frmMDI other(doc, toolkit, f.settings);
        other.MDIForm_Load();
        QCOMPARE(recentCaptions(other), recentCaptions(f.frame));
    }

    void unwritableStoreStopsNothing()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("fichier"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The store's file would lie under a regular file: it can never be written.
        QSettings store(dir.filePath("fichier/s.ini"), QSettings::IniFormat);
        Document doc;
        ScriptedToolkit toolkit;
        frmMDI frame(doc, toolkit, store);
        frame.show();
        frame.MDIForm_Load();
        const QString path = dir.filePath("carte.rfx");
        QVERIFY(frame.editor().fileCommands().Enregistrer(path));
        QVERIFY(QFile::exists(path));
        QCOMPARE(doc.NomFichier, path);
        // Proves that the store really failed; without this the checks around it could pass on a
        // store that works.
        QCOMPARE(store.status(), QSettings::AccessError);
        QVERIFY(frame.editor().fileCommands().Ouvrir(path));
        // The list still holds for this session.
        QCOMPARE(frame.mnuFichierLast[1]->text(), "&1 " + path);
        QVERIFY(toolkit.requests.isEmpty());
    }

    void fichierExiste()
    {
        QTemporaryDir dir;
        const QString present = dir.filePath("p.rfx");
        QFile f(present);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(RecentFiles::FichierExiste(present));
        QVERIFY(!RecentFiles::FichierExiste(dir.filePath("absent.rfx")));
        // A null path, like the folder below, must give false: only an existing regular file
        // counts, and an empty one is enough.
        QVERIFY(!RecentFiles::FichierExiste(QString()));
        QVERIFY(!RecentFiles::FichierExiste(dir.path()));
        const QString tube = dir.filePath("tube");
        QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
        QVERIFY(!RecentFiles::FichierExiste(tube)); // would block if opened
        // Here a regular file stands where a folder should be, so the lookup itself fails, and
        // that too must read as absent.
        QVERIFY(!RecentFiles::FichierExiste(present + "/x"));
    }
};

QTEST_MAIN(tst_recentFiles)
#include "tst_recentFiles.moc"
