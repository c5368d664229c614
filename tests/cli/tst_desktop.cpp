// The desktop integration files agree with each other: the menu entry starts ramifex on the
// file it is given for the type the MIME description declares for *.rfx, and the icon is a
// valid SVG picture.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// RAMIFEX_DESKTOP_DIR is a string literal set by the build, joined to the slash at compile time.
QString source(const QString &name)
{
    return QStringLiteral(RAMIFEX_DESKTOP_DIR "/") + name;
}
}

// Ties the files together through the type name: it is read from the MIME description, looked for
// in the menu entry, then asked of Qt's MIME database once the description is compiled.
class tst_desktop : public QObject {
    Q_OBJECT

private slots:
    void entryMatchesFileType()
    {
        QFile mime(source(QStringLiteral("ramifex-mime.xml")));
        QVERIFY(mime.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&mime);
        QString type;
        QStringList globs;
        while (!xml.atEnd()) {
            // The reader gives one token at a time; end tags, text and comments are passed over.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("mime-type"))
                type = xml.attributes().value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("glob"))
                globs << xml.attributes().value(QLatin1String("pattern")).toString();
        }
        // The loop also ends on malformed XML, because atEnd() is true after an error; only this
        // check tells the two apart.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(globs, QStringList { QStringLiteral("*.rfx") });

        QFile desktop(source(QStringLiteral("ramifex.desktop")));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QMap<QString, QString> entry;
        const QStringList lines = QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
        for (const QString &line : lines) {
            // Lines without an equals sign give -1 and are skipped, as the group header is. The
            // split is at the first sign: "Exec=ramifex %f" gives the key Exec and the value
            // "ramifex %f".
            const qsizetype equal = line.indexOf(QLatin1Char('='));
            if (equal > 0)
                entry.insert(line.left(equal), line.mid(equal + 1));
        }
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Ramifex"));
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("ramifex %f"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("ramifex"));
        QVERIFY(entry.value(QStringLiteral("Comment")).contains(QStringLiteral("mindmaps")));
        // MimeType is a list separated by semicolons, so the type must equal a whole item and not
        // just part of one.
        QVERIFY(entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(type));
    }

    // The type as a desktop finds it: the description compiled by the shared-mime-info tool
    // into a data folder of its own, read by Qt's MIME database, by name and by content.
    void typeFoundByFileManagers()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        // A missing tool fails the test instead of skipping it, so the check cannot drop out
        // unnoticed.
        if (tool.isEmpty())
            QFAIL("update-mime-database is needed to compile the file type: install "
                  "shared-mime-info");
        QTemporaryDir data;
        // The tool is given the mime folder and reads the descriptions in its packages subfolder,
        // so this layout is required.
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("mime/packages")));
        QVERIFY(QFile::copy(source(QStringLiteral("ramifex-mime.xml")),
            data.filePath(QStringLiteral("mime/packages/ramifex.xml"))));
        QProcess compilation;
        compilation.start(tool, { data.filePath(QStringLiteral("mime")) });
        QVERIFY(compilation.waitForFinished());
        QCOMPARE(compilation.exitCode(), 0);
        // The name has no extension, so only the content can identify this file. It is closed
        // before the lookup so that its bytes are on disk.
        QFile map(data.filePath(QStringLiteral("carte")));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write("RFX v1.1\r\n 0 \r\nR,\r\n");
        map.close();

        // Only our folder, so the machine's own database cannot answer for it.
        qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
        // This folder is never created, which keeps the user's own types out. Both variables are
        // set before the database is first used, and they stay set for the rest of the process.
        qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("vide")).toLocal8Bit());
        const QMimeDatabase base;
        // This path does not exist and need not: matching by extension looks at the name alone.
        QCOMPARE(base.mimeTypeForFile(
                         QStringLiteral("/nulle/part/projet.rfx"), QMimeDatabase::MatchExtension)
                     .name(),
            QStringLiteral("application/x-ramifex"));
        QCOMPARE(base.mimeTypeForFile(map.fileName(), QMimeDatabase::MatchContent).name(),
            QStringLiteral("application/x-ramifex"));
    }

    void iconDraws()
    {
        QSvgRenderer icon(source(QStringLiteral("ramifex.svg")));
        QVERIFY(icon.isValid());
        QImage image(64, 64, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. Starting from full transparency, an opaque or
        // partly opaque centre can only come from the icon.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.render(&painter);
        painter.end();
        QVERIFY(image.pixelColor(32, 32).alpha() > 0);
    }
};

QTEST_MAIN(tst_desktop)
#include "tst_desktop.moc"
