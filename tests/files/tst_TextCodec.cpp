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
QString all1252()
{
    QByteArray bytes;
    // The bytes run from 0x00 to 0xFF in order, so after decoding one byte to one character the
    // index of a character is its byte value. The tests rely on this when they subscript the
    // result with a byte.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return decode(bytes, Encoding::Windows1252);
}
}

// Each slot with a matching `_data` slot runs once per row of its table, and the others run once.
// They work on real files in a QTemporaryDir, which is deleted when the slot returns, so no slot
// depends on what another one wrote. QCOMPARE and QVERIFY return from the slot on the first
// failure, so later lines may rely on earlier checks.
class tst_TextCodec : public QObject {
    Q_OBJECT

private slots:
    void windows1252Table()
    {
        const QString text = all1252();
        // The size comes first because the subscripts below need 256 characters. A decoder that
        // dropped or merged a byte would stop the test here instead of shifting every index after
        // it.
        QCOMPARE(text.size(), 256);
        QCOMPARE(text[0x80], QChar(0x20AC));
        QCOMPARE(text[0x9F], QChar(0x0178));
        QCOMPARE(text[0x8C], QChar(0x0152));
        QCOMPARE(text[0xE9], QChar(0x00E9));
        // The five unassigned bytes keep their C1 code point.
        for (int b : { 0x81, 0x8D, 0x8F, 0x90, 0x9D })
            QCOMPARE(text[b], QChar(b));
        // Every byte goes back to itself.
        QByteArray expected;
        for (int b = 0; b < 256; ++b)
            expected.append(char(b));
        // This holds for the five unassigned bytes too: 0x81 decodes to U+0081, and that code
        // point has to encode to 0x81 again.
        QCOMPARE(encode(text, Encoding::Windows1252), expected);
        // C1 characters other than the five have no byte.
        QVERIFY(!fitsWindows1252(QChar(0x0080)));
        // Byte 0x9F stands for U+0178, as checked above, so U+009F itself has no byte left. U+009D
        // is one of the five unassigned positions and keeps its own byte.
        QVERIFY(!fitsWindows1252(QChar(0x009F)));
        QVERIFY(fitsWindows1252(QChar(0x009D)));
    }

    // Each row gives a text and the exact bytes expected for it. Windows-1252 is used when every
    // character fits and the bytes cannot be mistaken for UTF-8, otherwise the text goes out in
    // UTF-8. The same bytes must decode to the same text, since nothing in the file says which
    // encoding was taken.
    void chosenEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Projet,plan.htm")
                               << QByteArray("Projet,plan.htm");
        // É, é, € and œ are the single bytes C9, E9, 80 and 9C. C9 followed by the letter t is not
        // valid UTF-8, so the reader falls back to Windows-1252 and no longer form is needed. The
        // hex escape ends at the t because t is not a hex digit.
        QTest::newRow("french") << QStringLiteral("Été € œ") << QByteArray("\xC9t\xE9 \x80 \x9C");
        QTest::newRow("greek") << QStringLiteral("Ωμέγα") << QStringLiteral("Ωμέγα").toUtf8();
        QTest::newRow("emoji") << QStringLiteral("a😀") << QByteArray("a\xF0\x9F\x98\x80");
        // Fits Windows-1252, but those bytes would read back as UTF-8 "é".
        QTest::newRow("looks like utf-8") << QStringLiteral("Ã©") << QByteArray("\xC3\x83\xC2\xA9");
        // U+0080 has no byte in Windows-1252, where 0x80 is the euro sign, so this single
        // character forces UTF-8.
        QTest::newRow("U+0080") << QString(QChar(0x80)) << QByteArray("\xC2\x80");
        // A leading U+FEFF must not be taken for a mark and dropped.
        QTest::newRow("leading FEFF")
            << QString(QChar(0xFEFF)) + u'x' << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx");
    }
    void chosenEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodeText(text), bytes);
        QCOMPARE(decodeText(bytes), text);
    }

    // These texts are checked for coming back unchanged, whichever encoding is picked, so a row
    // here does not pin down the bytes.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("all of windows-1252") << all1252();
        QTest::newRow("windows-1252 and cjk") << all1252() + QStringLiteral("思维导图");
        QTest::newRow("mixed") << QStringLiteral("Ωμέγα 思维 😀 € \u0081\u0090 ï»¿");
        // In Windows-1252 these three characters are EF BB BF, the UTF-8 mark. Followed by plain
        // ASCII, such a file would read back as "abc" alone, so the encoder has to choose UTF-8
        // for a text that would otherwise fit.
        QTest::newRow("mark then ascii") << QStringLiteral("ï»¿abc");
        QTest::newRow("empty") << QString();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QCOMPARE(decodeText(encodeText(text)), text);
    }

    // Only reading is tested here, because several of these byte strings are not what the encoder
    // would write for the text. The invalid ones must fall back to Windows-1252 as a whole, never
    // in part and never with replacement characters.
    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bom skipped") << QByteArray("\xEF\xBB\xBFRFX") << QStringLiteral("RFX");
        QTest::newRow("bom then utf-8")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QStringLiteral("é");
        // Invalid UTF-8 anywhere makes the whole file Windows-1252, a leading mark included.
        QTest::newRow("bom then latin") << QByteArray("\xEF\xBB\xBF\xE9") << QStringLiteral("ï»¿é");
        // C3 A9 alone would be é, but the final E9 opens a sequence that never continues. The
        // first two bytes therefore read as Ã and © as well.
        QTest::newRow("utf-8 then stray byte")
            << QByteArray("\xC3\xA9\xE9") << QStringLiteral("Ã©é");
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QStringLiteral("À¯");
        // ED A0 80 has the shape of a three-byte sequence but would give U+D800, a surrogate,
        // which UTF-8 does not allow. The row after it does the same with U+110000, one past the
        // last code point.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("ô\u0090€€");
        // E2 82 are the first two of the three bytes of the euro sign. A sequence cut off by the
        // end of the data is as invalid as a wrong byte.
        QTest::newRow("truncated") << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚");
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes), text);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList { "a", "b" };
        QTest::newRow("lf, no final end") << QByteArray("a\nb") << QStringList { "a", "b" };
        QTest::newRow("cr") << QByteArray("a\rb\r") << QStringList { "a", "b" };
        // The ends here are CR, CRLF, LF and CR: "a" ends at the first CR, an empty line ends at
        // CRLF, "b" at LF, another empty line at CR, and "c" has no end. CR followed by LF counts
        // once, LF followed by CR twice.
        QTest::newRow("mixed") << QByteArray("a\r\r\nb\n\rc")
                               << QStringList { "a", "", "b", "", "c" };
        // A line end closes a line and does not open another one, so four ends give four lines and
        // no fifth empty one.
        QTest::newRow("blank lines")
            << QByteArray("\r\n\r\nx\r\n\r\n") << QStringList { "", "", "x", "" };
        QTest::newRow("lf cr is two ends") << QByteArray("a\n\r") << QStringList { "a", "" };
        QTest::newRow("empty") << QByteArray() << QStringList {};
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList {};
        QTest::newRow("bom, utf-8")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xE2\x82\xAC") << QStringList { "é", "€" };
        // The mark is dropped at the very start of the data and nowhere else. A reader that
        // decodes line by line must not strip it again from each line.
        QTest::newRow("U+FEFF starting a later line") << QByteArray(
            "\xC3\xA9\n\xEF\xBB\xBFx") << QStringList { "é", QString(QChar(0xFEFF)) + u'x' };
        QTest::newRow("latin") << QByteArray("\xE9\r\n\x80") << QStringList { "é", "€" };
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        // The same bytes go through both ways of getting lines, splitting the decoded text and
        // reading with LineReader, and both must agree with the one expected list.
        QCOMPARE(splitLines(decodeText(bytes)), lines);
        LineReader reader(bytes);
        QStringList readLines;
        while (!reader.atEnd())
            readLines << reader.readLine();
        QCOMPARE(readLines, lines);
        // After the loop the line number is the count of lines read, 0 for empty data. One more
        // read at the end gives an empty string rather than repeating the last line.
        QCOMPARE(reader.lineNumber(), qint64(lines.size()));
        QCOMPARE(reader.readLine(), QString());
    }

    void readRefusals()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("absent.rfx");
        QVERIFY(TextFile::readFileChecked(missing).error.contains("introuvable"));
        // An empty name gets the same answer as a missing file.
        QVERIFY(TextFile::readFileChecked(QString()).error.contains("introuvable"));
        QVERIFY(
            TextFile::readFileChecked(dir.path()).error.contains("n'est pas un fichier ordinaire"));

        // A pipe with no writer: refused at once, never waited on.
        const QString pipe = dir.filePath("tube");
        // Opening a pipe for reading normally blocks until some process opens it for writing. The
        // check of the file's kind has to avoid that wait, or this test would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(TextFile::readFileChecked(pipe).error.contains("n'est pas un fichier ordinaire"));
        // /dev/zero has no end, so a read up to end of file would never finish. It has to be
        // refused by its kind, since its size gives no hint.
        QVERIFY(TextFile::readFileChecked("/dev/zero")
                    .error.contains("n'est pas un fichier ordinaire"));

        // A sparse file just over the limit costs no disk.
        const QString large = dir.filePath("gros.rfx");
        QFile f(large);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(TextFile::MaxFileSize + 1));
        f.close();
        const TextFile::FileContent refusal = TextFile::readFileChecked(large);
        QVERIFY(!refusal.ok());
        QCOMPARE(refusal.error,
            QStringLiteral("Erreur : le fichier « %1 » est trop volumineux (plus de 256 Mo) !")
                .arg(large));
        // The file is closed, so QFile resizes it by name. A file of exactly MaxFileSize bytes is
        // accepted and one byte more is refused: the limit itself is allowed.
        QVERIFY(f.resize(TextFile::MaxFileSize));
        QVERIFY(TextFile::readFileChecked(large).ok());
    }

    void readsEverything()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        // The cast keeps the low eight bits of i * 7. As 7 and 256 have no common factor, every
        // byte value turns up, NUL, CR and LF included, so any text conversion on the way to disk
        // or back would show.
        for (int i = 0; i < 200000; ++i)
            bytes.append(char(i * 7));
        const QString path = dir.filePath("f.bin");
        QVERIFY(TextFile::writeFileAtomically(path, bytes).isEmpty());
        const TextFile::FileContent read = TextFile::readFileChecked(path);
        QVERIFY(read.ok());
        QCOMPARE(read.bytes, bytes);
        // Files whose size says 0 are read to their end.
        const TextFile::FileContent proc = TextFile::readFileChecked("/proc/self/status");
        QVERIFY(proc.ok());
        QVERIFY(proc.bytes.contains("Name:"));
    }

    // Each row gives a target relative to the test folder and a part of the message expected for
    // it. All of them must fail without touching the two things the slot puts there first, a file
    // and a folder.
    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "dossier"
                                  << "ce nom est celui d'un dossier";
        // ancien.rfx is a regular file, so it cannot serve as a folder in the path. The message is
        // the same as for a folder that is not there.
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
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("dossier"));
        const QString old = dir.filePath("ancien.rfx");
        QVERIFY(TextFile::writeFileAtomically(old, "ancien contenu\r\n").isEmpty());
        // An empty target stays empty here, because filePath with an empty name would give the
        // test folder itself and the case would become the "a folder" one.
        const QString path = target.isEmpty() ? QString() : dir.filePath(target);
        const QString message = TextFile::writeFileAtomically(path, "nouveau");
        QVERIFY(message.startsWith(
            QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : ").arg(path)));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // A failed save has to leave three things as they were: the bytes of the old file, the
        // folder whose name was asked for, and the list of files.
        QCOMPARE(TextFile::readFileChecked(old).bytes, QByteArray("ancien contenu\r\n"));
        QVERIFY(QFileInfo(dir.filePath("dossier")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "ancien.rfx" });
    }

    void failedWriteUnderProc()
    {
        // The kernel lets no file be created in /proc, not even by root, so this failure occurs
        // whoever runs the test. No file of that name existed, hence the message must not speak of
        // an existing one.
        const QString message = TextFile::writeFileAtomically("/proc/self/ramifex.rfx", "x");
        QVERIFY(message.contains("le dossier n'existe pas ou n'est pas accessible en écriture"));
        QVERIFY(!message.contains("Le fichier existant"));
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
        const QString path = dir.filePath("a.rfx");
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(TextFile::writeFileAtomically(path, "ancien").isEmpty());
        // umask can be read only by setting it, so it is set to 0 and put back at once. The mask
        // belongs to the whole process, and leaving 0 would change the mode of every file created
        // later.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat before { };
        QCOMPARE(::stat(name.constData(), &before), 0);
        // With a mask of 022, for instance, a new file gets 0666 & ~022 = 0644.
        QCOMPARE(int(before.st_mode & 0777), int(0666 & ~mask));
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        // Only root may give the file to someone else; elsewhere the owner stays the same.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(name.constData(), 1234, 5678), 0);
        // Even the 0444 row succeeds, because writeFileAtomically replaces a read-only file.
        // Refusing one is the work of saveFile, tested in readOnlyTargetRefused.
        QVERIFY(TextFile::writeFileAtomically(path, "nouveau").isEmpty());
        struct stat after { };
        QCOMPARE(::stat(name.constData(), &after), 0);
        // The wider mask 07777 also takes in the setuid, setgid and sticky bits, so none of them
        // may appear on the new file.
        QCOMPARE(int(after.st_mode & 07777), mode);
        QCOMPARE(after.st_uid, root ? uid_t(1234) : before.st_uid);
        if (root)
            QCOMPARE(after.st_gid, gid_t(5678));
        QCOMPARE(TextFile::readFileChecked(path).bytes, QByteArray("nouveau"));
    }

    // Any bytes of a file name come back from decodeName and encodeName; valid UTF-8 reads
    // as its text.
    void fileNamesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("/tmp/été 💡.rfx") << QStringLiteral("/tmp/été 💡.rfx");
        // E9 followed by a dot is not valid UTF-8, so the byte becomes 0xDC00 + 0xE9 = U+DCE9. A
        // lone low surrogate never comes from valid UTF-8, which lets encodeName tell it from real
        // text and give the byte back.
        QTest::newRow("Latin-1 byte") << QByteArray(
            "caf\xE9.rfx") << QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".rfx");
        // An empty text column means that the decoded form is not compared. Such a row checks just
        // that the bytes return.
        QTest::newRow("overlong, surrogate, cut")
            << QByteArray("\xC0\xAF\xED\xA0\x80\xE2\x82") << QString();
        QTest::newRow("every byte") << [] {
            QByteArray b;
            // The loop starts at 1 because a NUL byte ends a name for the system and cannot be
            // part of it.
            for (int i = 1; i < 256; ++i)
                b += char(i);
            return b;
        }() << QString();
    }
    void fileNamesKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString name = TextFile::decodeName(bytes);
        if (!text.isEmpty())
            QCOMPARE(name, text);
        QCOMPARE(TextFile::encodeName(name), bytes);
    }

    void overwrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.rfx");
        QVERIFY(TextFile::writeFileAtomically(path, "long ancien contenu").isEmpty());
        QVERIFY(TextFile::writeFileAtomically(path, "court").isEmpty());
        // The second content is shorter than the first, so a leftover tail of the old text would
        // show here.
        QCOMPARE(TextFile::readFileChecked(path).bytes, QByteArray("court"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.rfx" });
    }

    // A save goes through a link to the file it names, even one not there yet; a loop of
    // links is refused; a file with a second name stays one file.
    void linksFollowed_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("relative link in a chain") << "chain";
        QTest::newRow("loop") << "loop";
        QTest::newRow("hard link") << "hard";
    }
    void linksFollowed()
    {
        QFETCH(QString, scenario);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("vraie"));
        const QString target = dir.filePath("vraie/carte.rfx");
        const QString link = dir.filePath("lien.rfx");
        const QByteArray l = QFile::encodeName(link), c = QFile::encodeName(target);
        // In the dangling case the target is left out on purpose, and the save has to create it
        // through the link.
        if (scenario != "dangling")
            QVERIFY(TextFile::writeFileAtomically(target, "ancien").isEmpty());
        if (scenario == "link" || scenario == "dangling")
            QCOMPARE(::symlink(c.constData(), l.constData()), 0);
        else if (scenario == "chain") {
            // The chain is lien.rfx, then b, then vraie/carte.rfx. Both links are relative, and
            // each is resolved from the folder that holds the link, not from the current folder of
            // the process.
            QCOMPARE(
                ::symlink("vraie/carte.rfx", QFile::encodeName(dir.filePath("b")).constData()), 0);
            QCOMPARE(::symlink("b", l.constData()), 0);
        } else if (scenario == "loop") {
            // lien.rfx points to boucle and boucle points back to lien.rfx, so following them
            // never reaches a file.
            QCOMPARE(::symlink("boucle", l.constData()), 0);
            QCOMPARE(
                ::symlink("lien.rfx", QFile::encodeName(dir.filePath("boucle")).constData()), 0);
        } else
            QCOMPARE(::link(c.constData(), l.constData()), 0);
        const QString message = TextFile::saveFile(link, "nouveau");
        if (scenario == "loop") {
            QVERIFY2(message.contains("boucle"), qPrintable(message));
            QVERIFY(QFileInfo(link).isSymLink());
            QCOMPARE(TextFile::readFileChecked(target).bytes, QByteArray("ancien"));
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(TextFile::readFileChecked(target).bytes, QByteArray("nouveau"));
        QCOMPARE(TextFile::readFileChecked(link).bytes, QByteArray("nouveau"));
        struct stat a {
        }, b {};
        QCOMPARE(::stat(l.constData(), &a), 0);
        QCOMPARE(::stat(c.constData(), &b), 0);
        // stat follows links, so equal inode numbers mean that both names still lead to one file.
        // If the save had put a new file in place of the link, the numbers would differ.
        QCOMPARE(a.st_ino, b.st_ino);
        // The count stays 2 when the file is overwritten in place. Replacing it through one name
        // would leave the other name on the old content, with a count of 1 each.
        if (scenario == "hard")
            QCOMPARE(int(a.st_nlink), 2);
        else
            QVERIFY(QFileInfo(link).isSymLink());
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
        // Each save goes through one name and is read through the other. The content shrinks from
        // 100000 bytes to 5, then grows to 300000, so both truncation and extension are covered.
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
        QTest::addColumn<bool>("refused");
        QTest::newRow("444") << 0444 << true;
        QTest::newRow("400") << 0400 << true;
        QTest::newRow("000") << 0000 << true;
        QTest::newRow("644") << 0644 << false;
        QTest::newRow("600") << 0600 << false;
    }
    void readOnlyTargetRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.rfx");
        QVERIFY(TextFile::writeFileAtomically(path, "ancien").isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        const QString message = TextFile::saveFile(path, "nouveau");
        // The permissions are restored before any comparison, because the mode 000 file could not
        // be read back by an ordinary user otherwise.
        QCOMPARE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner), true);
        if (refused) {
            QCOMPARE(message,
                QStringLiteral("Erreur : impossible d'enregistrer le fichier « %1 » : accès "
                               "refusé.\r\nLe fichier existant n'a pas été modifié.")
                    .arg(path));
            QCOMPARE(TextFile::readFileChecked(path).bytes, QByteArray("ancien"));
        } else {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(TextFile::readFileChecked(path).bytes, QByteArray("nouveau"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "a.rfx" });
    }

    // Temporary files that killed saves of the same target left behind go at the next save;
    // a recent one, one held by a save in progress and those of other files stay.
    void staleTemporariesRemoved()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("carte.rfx");
        auto leave = [&](const QString &name, int ageSeconds) {
            const QString path = dir.filePath(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("moitie");
            f.close();
            const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
            // The file is opened again to set its time because setFileTime needs an open file.
            // Writing and closing come first, since a later write would move the modification time
            // back to now.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        };
        // The first two files are old enough and fit the name pattern, so they go. The others each
        // fail one condition: too recent at 5 seconds, another target's name, a middle part that
        // does not fit the pattern, or held by a lock.
        leave(".carte.rfx.1abc2.tmp", 600);
        leave(".carte.rfx.zz9.tmp", 120);
        leave(".carte.rfx.recent.tmp", 5);
        leave(".autre.rfx.1abc2.tmp", 600);
        leave(".carte.rfx.PAS-CELUI.tmp", 600);
        leave(".carte.rfx.tenu.tmp", 600);
        // A save in progress holds its temporary file locked.
        const int held
            = ::open(QFile::encodeName(dir.filePath(".carte.rfx.tenu.tmp")).constData(), O_RDONLY);
        QVERIFY(held >= 0);
        // An flock belongs to this opening of the file, so a second opening conflicts with it even
        // in the same process. That is how the test can play the other save, and the lock must
        // last until saveFile has returned.
        QCOMPARE(::flock(held, LOCK_EX), 0);
        QVERIFY(TextFile::saveFile(target, "carte").isEmpty());
        ::close(held);
        // Temporary names start with a dot, so QDir::Hidden is needed to list them. Sorting by
        // code point puts the capital P before the small r and t, the order of the expected list.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QCOMPARE(left,
            QStringList({ ".autre.rfx.1abc2.tmp", ".carte.rfx.PAS-CELUI.tmp",
                ".carte.rfx.recent.tmp", ".carte.rfx.tenu.tmp", "carte.rfx" }));
    }

    // The stamp tells a file rewritten in place or replaced from the one that was read.
    void stamps()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.rfx");
        // A missing file gives a stamp that is not valid, instead of an error.
        QVERIFY(!TextFile::stampOf(path).valid());
        QVERIFY(TextFile::writeFileAtomically(path, "un").isEmpty());
        const TextFile::FileContent read = TextFile::readFileChecked(path);
        QVERIFY(read.stamp.valid());
        // The stamp that comes with the content equals one taken later from the untouched file, so
        // a caller can keep it and compare when it saves.
        QCOMPARE(TextFile::stampOf(path), read.stamp);
        QVERIFY(TextFile::writeFileAtomically(path, "deux").isEmpty());
        QVERIFY(TextFile::stampOf(path) != read.stamp);
    }
};

// The guiless form creates a QCoreApplication and needs no display. The .moc file is included
// after it because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_TextCodec)
#include "tst_TextCodec.moc"
