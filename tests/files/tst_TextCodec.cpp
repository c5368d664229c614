// Text encoding of map files and outlines, line splitting, checked reads and atomic writes.
#include "files/TextCodec.h"
#include "files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QDateTime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TextCodec;

namespace {
// Every character Windows-1252 can carry, in byte order 0x00 to 0xFF.
QString tout1252()
{
    QByteArray octets;
    for (int b = 0; b < 256; ++b)
        octets.append(char(b));
    return decode(octets, Encoding::Windows1252);
}
}

class tst_TextCodec : public QObject {
    Q_OBJECT

private slots:
    void windows1252Table()
    {
        const QString texte = tout1252();
        QCOMPARE(texte.size(), 256);
        QCOMPARE(texte[0x80], QChar(0x20AC));
        QCOMPARE(texte[0x9F], QChar(0x0178));
        QCOMPARE(texte[0x8C], QChar(0x0152));
        QCOMPARE(texte[0xE9], QChar(0x00E9));
        // The five unassigned bytes keep their C1 code point.
        for (int b : { 0x81, 0x8D, 0x8F, 0x90, 0x9D })
            QCOMPARE(texte[b], QChar(b));
        // Every byte goes back to itself.
        QByteArray attendu;
        for (int b = 0; b < 256; ++b)
            attendu.append(char(b));
        QCOMPARE(encode(texte, Encoding::Windows1252), attendu);
        // C1 characters other than the five have no byte.
        QVERIFY(!fitsWindows1252(QChar(0x0080)));
        QVERIFY(!fitsWindows1252(QChar(0x009F)));
        QVERIFY(fitsWindows1252(QChar(0x009D)));
    }

    void chosenEncoding_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("ascii") << QStringLiteral("Projet,plan.htm")
                               << QByteArray("Projet,plan.htm");
        QTest::newRow("french") << QStringLiteral("Été € œ") << QByteArray("\xC9t\xE9 \x80 \x9C");
        QTest::newRow("greek") << QStringLiteral("Ωμέγα") << QStringLiteral("Ωμέγα").toUtf8();
        QTest::newRow("emoji") << QStringLiteral("a😀") << QByteArray("a\xF0\x9F\x98\x80");
        // Fits Windows-1252, but those bytes would read back as UTF-8 "é".
        QTest::newRow("looks like utf-8") << QStringLiteral("Ã©") << QByteArray("\xC3\x83\xC2\xA9");
        QTest::newRow("U+0080") << QString(QChar(0x80)) << QByteArray("\xC2\x80");
        // A leading U+FEFF must not be taken for a mark and dropped.
        QTest::newRow("leading FEFF")
            << QString(QChar(0xFEFF)) + u'x' << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx");
    }
    void chosenEncoding()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, octets);
        QCOMPARE(encodeText(texte), octets);
        QCOMPARE(decodeText(octets), texte);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::newRow("all of windows-1252") << tout1252();
        QTest::newRow("windows-1252 and cjk") << tout1252() + QStringLiteral("思维导图");
        QTest::newRow("mixed") << QStringLiteral("Ωμέγα 思维 😀 € \u0081\u0090 ï»¿");
        QTest::newRow("mark then ascii") << QStringLiteral("ï»¿abc");
        QTest::newRow("empty") << QString();
    }
    void roundTrip()
    {
        QFETCH(QString, texte);
        QCOMPARE(decodeText(encodeText(texte)), texte);
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("texte");
        QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBFRFX") << QStringLiteral("RFX");
        QTest::newRow("bom then utf-8")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QStringLiteral("é");
        // Invalid UTF-8 anywhere makes the whole file Windows-1252, a leading mark included.
        QTest::newRow("bom then latin") << QByteArray("\xEF\xBB\xBF\xE9") << QStringLiteral("ï»¿é");
        QTest::newRow("utf-8 then stray byte")
            << QByteArray("\xC3\xA9\xE9") << QStringLiteral("Ã©é");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QStringLiteral("À¯");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("ô\u0090€€");
        QTest::newRow("truncated") << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚");
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
    }
    void detection()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, texte);
        QCOMPARE(decodeText(octets), texte);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList { "a", "b" };
        QTest::newRow("lf, no final end") << QByteArray("a\nb") << QStringList { "a", "b" };
        QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList { "a", "b" };
        QTest::newRow("mixed") << QByteArray("a\r\r\nb\n\rc")
                               << QStringList { "a", "", "b", "", "c" };
        QTest::newRow("blank lines")
            << QByteArray("\r\n\r\nx\r\n\r\n") << QStringList { "", "", "x", "" };
        QTest::newRow("lf cr is two ends") << QByteArray("a\n\r") << QStringList { "a", "" };
        QTest::newRow("empty") << QByteArray() << QStringList {};
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList {};
        QTest::newRow("bom, utf-8")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xE2\x82\xAC") << QStringList { "é", "€" };
        QTest::newRow("U+FEFF starting a later line") << QByteArray(
            "\xC3\xA9\n\xEF\xBB\xBFx") << QStringList { "é", QString(QChar(0xFEFF)) + u'x' };
        QTest::newRow("latin") << QByteArray("\xE9\r\n\x80") << QStringList { "é", "€" };
    }
    void lines()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QStringList, lignes);
        QCOMPARE(splitLines(decodeText(octets)), lignes);
        LineReader lecteur(octets);
        QStringList lues;
        while (!lecteur.atEnd())
            lues << lecteur.readLine();
        QCOMPARE(lues, lignes);
        QCOMPARE(lecteur.lineNumber(), qint64(lignes.size()));
        QCOMPARE(lecteur.readLine(), QString());
    }

    void readRefusals()
    {
        QTemporaryDir dir;
        const QString absent = dir.filePath("absent.rfx");
        QVERIFY(TextFile::readFileChecked(absent).error.contains("introuvable"));
        QVERIFY(TextFile::readFileChecked(QString()).error.contains("introuvable"));
        QVERIFY(
            TextFile::readFileChecked(dir.path()).error.contains("n'est pas un fichier ordinaire"));

        // A pipe with no writer: refused at once, never waited on.
        const QString tube = dir.filePath("tube");
        QCOMPARE(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
        QVERIFY(TextFile::readFileChecked(tube).error.contains("n'est pas un fichier ordinaire"));
        QVERIFY(TextFile::readFileChecked("/dev/zero")
                    .error.contains("n'est pas un fichier ordinaire"));

        // A sparse file just over the limit costs no disk.
        const QString gros = dir.filePath("gros.rfx");
        QFile f(gros);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TextFile::MaxFileSize + 1));
        f.close();
        const TextFile::FileContent refus = TextFile::readFileChecked(gros);
        QVERIFY(!refus.ok());
        QCOMPARE(refus.error,
            QStringLiteral("Erreur : le fichier « %1 » est trop volumineux (plus de 256 Mo) !")
                .arg(gros));
        QVERIFY(f.resize(TextFile::MaxFileSize));
        QVERIFY(TextFile::readFileChecked(gros).ok());
    }

    void readsEverything()
    {
        QTemporaryDir dir;
        QByteArray octets;
        for (int i = 0; i < 200000; ++i)
            octets.append(char(i * 7));
        const QString chemin = dir.filePath("f.bin");
        QVERIFY(TextFile::writeFileAtomically(chemin, octets).isEmpty());
        const TextFile::FileContent lu = TextFile::readFileChecked(chemin);
        QVERIFY(lu.ok());
        QCOMPARE(lu.bytes, octets);
        // Files whose size says 0 are read to their end.
        const TextFile::FileContent proc = TextFile::readFileChecked("/proc/self/status");
        QVERIFY(proc.ok());
        QVERIFY(proc.bytes.contains("Name:"));
    }

    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("raison");
        QTest::newRow("a folder") << "dossier"
                                  << "ce nom est celui d'un dossier";
        QTest::newRow("under a file")
            << "ancien.rfx/x.rfx"
            << "le dossier n'existe pas ou n'est pas accessible en écriture";
        QTest::newRow("missing folder")
            << "rien/x.rfx"
            << "le dossier n'existe pas ou n'est pas accessible en écriture";
        QTest::newRow("empty name") << ""
                                    << "aucun nom de fichier n'a été donné";
    }
    void failedWritesKeepTheOldFile()
    {
        QFETCH(QString, cible);
        QFETCH(QString, raison);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("dossier"));
        const QString ancien = dir.filePath("ancien.rfx");
        QVERIFY(TextFile::writeFileAtomically(ancien, "ancien contenu\r\n").isEmpty());
        const QString chemin = cible.isEmpty() ? QString() : dir.filePath(cible);
        const QString erreur = TextFile::writeFileAtomically(chemin, "nouveau");
        QVERIFY(erreur.startsWith(
            QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : ").arg(chemin)));
        QVERIFY2(erreur.contains(raison), qPrintable(erreur));
        QCOMPARE(TextFile::readFileChecked(ancien).bytes, QByteArray("ancien contenu\r\n"));
        QVERIFY(QFileInfo(dir.filePath("dossier")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "ancien.rfx" });
    }

    void failedWriteUnderProc()
    {
        const QString erreur = TextFile::writeFileAtomically("/proc/self/ramifex.rfx", "x");
        QVERIFY(erreur.contains("le dossier n'existe pas ou n'est pas accessible en écriture"));
        QVERIFY(!erreur.contains("Le fichier existant"));
    }

    // A replaced file keeps its permission bits, and its owner and group when the process may
    // give them; a new file gets the usual mode for the umask.
    void replacementKeepsModeAndOwner_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("read-only for all") << 0444;
        QTest::newRow("private") << 0600;
        QTest::newRow("group writable") << 0664;
    }
    void replacementKeepsModeAndOwner()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.rfx");
        const QByteArray nom = QFile::encodeName(chemin);
        QVERIFY(TextFile::writeFileAtomically(chemin, "ancien").isEmpty());
        const mode_t masque = ::umask(0);
        ::umask(masque);
        struct stat avant { };
        QCOMPARE(::stat(nom.constData(), &avant), 0);
        QCOMPARE(int(avant.st_mode & 0777), int(0666 & ~masque));
        QCOMPARE(::chmod(nom.constData(), mode_t(mode)), 0);
        // Only root may give the file to someone else; elsewhere the owner stays the same.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(nom.constData(), 1234, 5678), 0);
        QVERIFY(TextFile::writeFileAtomically(chemin, "nouveau").isEmpty());
        struct stat apres { };
        QCOMPARE(::stat(nom.constData(), &apres), 0);
        QCOMPARE(int(apres.st_mode & 07777), mode);
        QCOMPARE(apres.st_uid, root ? uid_t(1234) : avant.st_uid);
        if (root)
            QCOMPARE(apres.st_gid, gid_t(5678));
        QCOMPARE(TextFile::readFileChecked(chemin).bytes, QByteArray("nouveau"));
    }

    // Any bytes of a file name come back from decodeName and encodeName; valid UTF-8 reads
    // as its text.
    void fileNamesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("texte");
        QTest::newRow("UTF-8") << QByteArray("/tmp/été 💡.rfx") << QStringLiteral("/tmp/été 💡.rfx");
        QTest::newRow("Latin-1 byte") << QByteArray(
            "caf\xE9.rfx") << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".rfx");
        QTest::newRow("overlong, surrogate, cut")
            << QByteArray("\xC0\xAF\xED\xA0\x80\xE2\x82") << QString();
        QTest::newRow("every byte") << [] {
            QByteArray b;
            for (int i = 1; i < 256; ++i)
                b += char(i);
            return b;
        }() << QString();
    }
    void fileNamesKeepTheirBytes()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, texte);
        const QString nom = TextFile::decodeName(octets);
        if (!texte.isEmpty())
            QCOMPARE(nom, texte);
        QCOMPARE(TextFile::encodeName(nom), octets);
    }

    void overwrite()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.rfx");
        QVERIFY(TextFile::writeFileAtomically(chemin, "long ancien contenu").isEmpty());
        QVERIFY(TextFile::writeFileAtomically(chemin, "court").isEmpty());
        QCOMPARE(TextFile::readFileChecked(chemin).bytes, QByteArray("court"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.rfx" });
    }

    // A save goes through a link to the file it names, even one not there yet; a loop of
    // links is refused; a file with a second name stays one file.
    void linksFollowed_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("relative link in a chain") << "chain";
        QTest::newRow("loop") << "loop";
        QTest::newRow("hard link") << "hard";
    }
    void linksFollowed()
    {
        QFETCH(QString, cas);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("vraie"));
        const QString cible = dir.filePath("vraie/carte.rfx");
        const QString lien = dir.filePath("lien.rfx");
        const QByteArray l = QFile::encodeName(lien), c = QFile::encodeName(cible);
        if (cas != "dangling")
            QVERIFY(TextFile::writeFileAtomically(cible, "ancien").isEmpty());
        if (cas == "link" || cas == "dangling")
            QCOMPARE(::symlink(c.constData(), l.constData()), 0);
        else if (cas == "chain") {
            QCOMPARE(
                ::symlink("vraie/carte.rfx", QFile::encodeName(dir.filePath("b")).constData()), 0);
            QCOMPARE(::symlink("b", l.constData()), 0);
        } else if (cas == "loop") {
            QCOMPARE(::symlink("boucle", l.constData()), 0);
            QCOMPARE(
                ::symlink("lien.rfx", QFile::encodeName(dir.filePath("boucle")).constData()), 0);
        } else
            QCOMPARE(::link(c.constData(), l.constData()), 0);
        const QString erreur = TextFile::saveFile(lien, "nouveau");
        if (cas == "loop") {
            QVERIFY2(erreur.contains("boucle"), qPrintable(erreur));
            QVERIFY(QFileInfo(lien).isSymLink());
            QCOMPARE(TextFile::readFileChecked(cible).bytes, QByteArray("ancien"));
            return;
        }
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(TextFile::readFileChecked(cible).bytes, QByteArray("nouveau"));
        QCOMPARE(TextFile::readFileChecked(lien).bytes, QByteArray("nouveau"));
        struct stat a {
        }, b {};
        QCOMPARE(::stat(l.constData(), &a), 0);
        QCOMPARE(::stat(c.constData(), &b), 0);
        QCOMPARE(a.st_ino, b.st_ino);
        if (cas == "hard")
            QCOMPARE(int(a.st_nlink), 2);
        else
            QVERIFY(QFileInfo(lien).isSymLink());
        // Nothing is left beside either name.
        QCOMPARE(QDir(dir.filePath("vraie")).entryList(QDir::Files | QDir::Hidden),
            QStringList { "carte.rfx" });
    }

    // A file with two names overwritten in place becomes exactly the new content, shorter or
    // longer than the old.
    void hardLinkedSizes()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.rfx"), b = dir.filePath("b.rfx");
        QVERIFY(TextFile::writeFileAtomically(a, QByteArray(100000, 'x')).isEmpty());
        QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
        QVERIFY(TextFile::saveFile(b, "court").isEmpty());
        QCOMPARE(TextFile::readFileChecked(a).bytes, QByteArray("court"));
        QVERIFY(TextFile::saveFile(a, QByteArray(300000, 'y')).isEmpty());
        QCOMPARE(TextFile::readFileChecked(b).bytes, QByteArray(300000, 'y'));
    }

    // A save refuses an existing file that may not be written (for root too, when no write
    // bit is set at all) and leaves it as it was; the folder's permission does not count.
    void readOnlyTargetRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("444") << 0444 << true;
        QTest::newRow("400") << 0400 << true;
        QTest::newRow("000") << 0000 << true;
        QTest::newRow("644") << 0644 << false;
        QTest::newRow("600") << 0600 << false;
    }
    void readOnlyTargetRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, refuse);
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.rfx");
        QVERIFY(TextFile::writeFileAtomically(chemin, "ancien").isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), mode_t(mode)), 0);
        const QString erreur = TextFile::saveFile(chemin, "nouveau");
        QCOMPARE(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner), true);
        if (refuse) {
            QCOMPARE(erreur,
                QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : accès "
                               "refusé.\r\nLe fichier existant n'a pas été modifié.")
                    .arg(chemin));
            QCOMPARE(TextFile::readFileChecked(chemin).bytes, QByteArray("ancien"));
        } else {
            QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
            QCOMPARE(TextFile::readFileChecked(chemin).bytes, QByteArray("nouveau"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "a.rfx" });
    }

    // Temporary files that killed saves of the same target left behind go at the next save;
    // a recent one, one held by a save in progress and those of other files stay.
    void staleTemporariesRemoved()
    {
        QTemporaryDir dir;
        const QString cible = dir.filePath("carte.rfx");
        auto laisser = [&](const QString &nom, int ageSecondes) {
            const QString chemin = dir.filePath(nom);
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("moitie");
            f.close();
            const QDateTime quand = QDateTime::currentDateTime().addSecs(-ageSecondes);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(quand, QFileDevice::FileModificationTime));
        };
        laisser(".carte.rfx.1abc2.tmp", 600);
        laisser(".carte.rfx.zz9.tmp", 120);
        laisser(".carte.rfx.recent.tmp", 5);
        laisser(".autre.rfx.1abc2.tmp", 600);
        laisser(".carte.rfx.PAS-CELUI.tmp", 600);
        laisser(".carte.rfx.tenu.tmp", 600);
        // A save in progress holds its temporary file locked.
        const int tenu
            = ::open(QFile::encodeName(dir.filePath(".carte.rfx.tenu.tmp")).constData(), O_RDONLY);
        QVERIFY(tenu >= 0);
        QCOMPARE(::flock(tenu, LOCK_EX), 0);
        QVERIFY(TextFile::saveFile(cible, "carte").isEmpty());
        ::close(tenu);
        QStringList restes = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        restes.sort();
        QCOMPARE(restes,
            QStringList({ ".autre.rfx.1abc2.tmp", ".carte.rfx.PAS-CELUI.tmp",
                ".carte.rfx.recent.tmp", ".carte.rfx.tenu.tmp", "carte.rfx" }));
    }

    // The stamp tells a file rewritten in place or replaced from the one that was read.
    void stamps()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.rfx");
        QVERIFY(!TextFile::stampOf(chemin).valid());
        QVERIFY(TextFile::writeFileAtomically(chemin, "un").isEmpty());
        const TextFile::FileContent lu = TextFile::readFileChecked(chemin);
        QVERIFY(lu.stamp.valid());
        QCOMPARE(TextFile::stampOf(chemin), lu.stamp);
        QVERIFY(TextFile::writeFileAtomically(chemin, "deux").isEmpty());
        QVERIFY(TextFile::stampOf(chemin) != lu.stamp);
    }
};

QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_TextCodec.moc"
