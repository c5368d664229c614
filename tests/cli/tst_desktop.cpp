// The desktop integration files agree with each other: the menu entry starts ramifex on the
// file it is given for the type the MIME description declares for *.rfx, and the icon is a
// valid SVG picture.
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {
QString source(const QString &name)
{
    return QStringLiteral(RAMIFEX_DESKTOP_DIR "/") + name;
}
}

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
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("mime-type"))
                type = xml.attributes().value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("glob"))
                globs << xml.attributes().value(QLatin1String("pattern")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(globs, QStringList { QStringLiteral("*.rfx") });

        QFile desktop(source(QStringLiteral("ramifex.desktop")));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QMap<QString, QString> entry;
        const QStringList lignes = QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lignes.value(0), QStringLiteral("[Desktop Entry]"));
        for (const QString &ligne : lignes) {
            const qsizetype egal = ligne.indexOf(QLatin1Char('='));
            if (egal > 0)
                entry.insert(ligne.left(egal), ligne.mid(egal + 1));
        }
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Ramifex"));
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("ramifex %f"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("ramifex"));
        QVERIFY(entry.value(QStringLiteral("Comment")).contains(QStringLiteral("mindmaps")));
        QVERIFY(entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(type));
    }

    void iconDraws()
    {
        QSvgRenderer icon(source(QStringLiteral("ramifex.svg")));
        QVERIFY(icon.isValid());
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.render(&painter);
        painter.end();
        QVERIFY(image.pixelColor(32, 32).alpha() > 0);
    }
};

QTEST_MAIN(tst_desktop)
#include "tst_desktop.moc"
