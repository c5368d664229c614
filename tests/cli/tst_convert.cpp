// The real `ramifex` executable run from the shell's side: conversions to every kind of output
// on small real files, checked on their content, the help and version texts, and each failure
// with its exit status and message. The program runs with no display named at all.
#include "ConvertRun.h"
#include "TestFiles.h"
#include "VersionTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ProjectOutline = "Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n";

const QColor Background(255, 255, 224);

// A caption about 16,000 pixels wide in the first level's font.
QString longCaption()
{
    QStringList phrases;
    for (int i = 0; i < 20; ++i)
        phrases << QStringLiteral("Chapitre premier de ce tutoriel qui est très long");
    return phrases.join(u' ');
}

// A map of the extent of a real tutorial (over 16,384 pixels each way at 100 %): four long
// chapters of three sections each; one section holds what XML must escape, and a control
// character it cannot hold at all.
QByteArray extendedMap()
{
    QByteArray map = "RFX v1.1\r\n 16 \r\nTutoriel,\r\n";
    for (int c = 0; c < 4; ++c) {
        map += "    " + longCaption().toLatin1() + ' ' + QByteArray::number(c) + ",\r\n";
        for (int s = 0; s < 3; ++s) {
            map += "        Section " + QByteArray::number(c) + '.' + QByteArray::number(s);
            if (c == 2 && s == 1)
                map += " & <b> \"cit\xE9\"\x01";
            map += ",\r\n";
        }
    }
    return map;
}

// The smallest rectangle holding every pixel that is not the background.
QRect ink(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Background)
                r |= QRect(x, y, 1, 1);
    return r;
}

}

class tst_convert : public QObject {
    Q_OBJECT

    // A fresh folder for every test function and data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void versionAndHelp()
    {
        const Run v = ramifex({ QStringLiteral("--version") });
        QCOMPARE(v.status, 0);
        QCOMPARE(
            v.out, (QStringLiteral("Ramifex ") + Version::text() + QLatin1Char('\n')).toUtf8());

        const Run h = ramifex({ QStringLiteral("--help") });
        QCOMPARE(h.status, 0);
        const QString help = QString::fromUtf8(h.out);
        for (const char *word :
            { "--convert", "--size", "--author", "--copies", "--version", ".rfx", ".txt", ".png",
                ".svg", ".pdf", "Anonyme", "Par défaut 1024x768", "--scale POURCENT",
                "--transparent", "de 25 à 400", "--page", "tiles=CxR", "--layout", "classic|airy" })
            QVERIFY2(help.contains(QString::fromUtf8(word)), word);
    }

    // Map and outline outputs, byte for byte.
    void textOutputs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("inputExt");
        QTest::addColumn<QString>("outputExt");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("map normalised") << ProjectMap << "rfx"
                                        << "rfx" << QStringList() << ProjectMap;
        QTest::newRow("forced position read and written at --size")
            << QByteArray("RFX v1\r\n\r\nR,\r\n    A,u,127.064803049555,-50\r\n") << "rfx"
            << "rfx" << QStringList { "--size", "787x600" }
            << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A,u,127.064803049555,-50\r\n");
        QTest::newRow("map exported")
            << ProjectMap << "rfx"
            << "txt" << QStringList()
            << QByteArray("Projet\r\nBudget\r\nPlanning\r\n\t\xC9tape\r\n");
        QTest::newRow("outline to map")
            << ProjectOutline << "txt"
            << "rfx" << QStringList()
            << QByteArray("RFX v1.1\r\n 4 \r\nProjet,\r\n    Budget,\r\n        Salaires,\r\n"
                          "        Achats,\r\n    Planning,\r\n");
        QTest::newRow("outline to outline") << ProjectOutline << "txt"
                                            << "txt" << QStringList() << ProjectOutline;
    }
    void textOutputs()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, inputExt);
        QFETCH(QString, outputExt);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        const QString in = path(QStringLiteral("entree.") + inputExt);
        const QString out = path(QStringLiteral("sortie.") + outputExt);
        writeBytes(in, input);
        const Run r = ramifex(QStringList { "--convert", in, out } + options);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), expected);
    }

    void outlineThroughMapComesBack()
    {
        const QString plan = path(QStringLiteral("plan.txt"));
        const QString map = path(QStringLiteral("carte.rfx"));
        const QString back = path(QStringLiteral("retour.txt"));
        writeBytes(plan, ProjectOutline);
        QCOMPARE(ramifex({ "--convert", plan, map }).status, 0);
        QCOMPARE(ramifex({ "--convert", map, back }).status, 0);
        QCOMPARE(fileBytes(back), ProjectOutline);
    }

    // The level message of the reader goes to standard error; the conversion still succeeds.
    void levelJumpReported()
    {
        const QString in = path(QStringLiteral("saut.rfx"));
        const QString out = path(QStringLiteral("saut.txt"));
        writeBytes(in, "RFX v1.1\r\n 2 \r\nR,\r\n        A,\r\n            B,\r\n");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(QStringLiteral("Erreur lors du chargement de l'arbre.. ")), 1);
        QVERIFY(r.err.contains(QStringLiteral("Je tente cependant de continuer...")));
        QCOMPARE(fileBytes(out), QByteArray("R\r\nA\r\n\tB\r\n"));
    }

    void pngAtGivenSize()
    {
        const QString in = path(QStringLiteral("carte.rfx"));
        const QString out = path(QStringLiteral("carte.png"));
        writeBytes(in, ProjectMap);
        const Run r = ramifex({ "--convert", in, out, "--size=640x480" });
        QCOMPARE(r.status, 0);
        const QImage image(out);
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.pixelColor(0, 0), Background);
        QCOMPARE(image.pixelColor(639, 479), Background);
        // The root sits at the centre of the drawing area.
        QVERIFY(ink(image).contains(QPoint(320, 240)));
    }

    // Without --size the canvas is the map's extent and a margin: the whole map shows, with
    // only background around it.
    void pngFittedToMap()
    {
        const QString in = path(QStringLiteral("carte.rfx"));
        const QString out = path(QStringLiteral("carte.png"));
        writeBytes(in, ProjectMap);
        QCOMPARE(ramifex({ "--convert", in, out }).status, 0);
        const QImage image(out);
        QVERIFY(!image.isNull());
        const QRect drawing = ink(image);
        QVERIFY(!drawing.isNull());
        const int left = drawing.left();
        const int top = drawing.top();
        const int right = image.width() - 1 - drawing.right();
        const int bottom = image.height() - 1 - drawing.bottom();
        for (const int margin : { left, top, right, bottom }) {
            QVERIFY2(
                margin >= 10 && margin <= 40, qPrintable(QStringLiteral("margin %1").arg(margin)));
        }
    }

    void svgHoldsCaptionsAsText()
    {
        const QString in = path(QStringLiteral("carte.rfx"));
        const QString out = path(QStringLiteral("carte.svg"));
        writeBytes(in, ProjectMap);
        QCOMPARE(ramifex({ "--convert", in, out, "--size", "800x600" }).status, 0);
        QXmlStreamReader xml(fileBytes(out));
        QStringList texts;
        QString view;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                view = xml.attributes().value(QLatin1String("viewBox")).toString();
            else if (xml.name() == QLatin1String("text")) {
                // A family a viewer can find, not the platform's alias for its default.
                const QString family
                    = xml.attributes().value(QLatin1String("font-family")).toString();
                QVERIFY2(
                    !family.isEmpty() && family != QLatin1String("Sans Serif"), qPrintable(family));
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(view, QStringLiteral("0 0 800 600"));
        for (const char *legende : { "Projet", "Budget", "Planning", "Étape" })
            QVERIFY2(texts.contains(QString::fromUtf8(legende)),
                qPrintable(texts.join(QLatin1Char('|'))));
    }

    // The picture's scale and background, as the program writes them.
    void pngScaleAndBackground()
    {
        const QString in = path(QStringLiteral("carte.rfx"));
        writeBytes(in, ProjectMap);
        const QString full = path(QStringLiteral("pleine.png"));
        const QString half = path(QStringLiteral("moitie.png"));
        const QString clear = path(QStringLiteral("claire.png"));
        QCOMPARE(ramifex({ "--convert", in, full }).status, 0);
        QCOMPARE(ramifex({ "--convert", in, half, "--scale", "50" }).status, 0);
        QCOMPARE(ramifex({ "--convert", in, clear, "--scale=200%", "--transparent" }).status, 0);
        const QImage a(full);
        const QImage b(half);
        const QImage c(clear);
        QVERIFY(!a.hasAlphaChannel());
        QVERIFY(std::abs(b.width() * 2 - a.width()) <= 1);
        QVERIFY(std::abs(b.height() * 2 - a.height()) <= 1);
        QVERIFY(std::abs(c.width() - a.width() * 2) <= 1);
        QVERIFY(c.hasAlphaChannel());
        QCOMPARE(qAlpha(c.pixel(0, 0)), 0);
        QCOMPARE(b.pixelColor(0, 0), Background);
    }

    // A picture over the limit is refused with the scale that would fit.
    void pngTooLargeSaysWhichScaleFits()
    {
        const QString in = path(QStringLiteral("etendue.rfx"));
        writeBytes(in, extendedMap());
        const Run r = ramifex({ "--convert", in, path(QStringLiteral("e.png")) });
        QCOMPARE(r.status, 1);
        static const QRegularExpression hint(QStringLiteral("d'au plus ([0-9]+) % avec --scale"));
        const QRegularExpressionMatch m = hint.match(r.err);
        QVERIFY2(m.hasMatch(), qPrintable(r.err));
        // Checked against the drawing's size at 100 %, without making an image that large.
        const QString svg = path(QStringLiteral("e.svg"));
        QCOMPARE(ramifex({ "--convert", in, svg }).status, 0);
        static const QRegularExpression view(QStringLiteral("viewBox=\"0 0 ([0-9]+) ([0-9]+)\""));
        const QRegularExpressionMatch v = view.match(QString::fromUtf8(fileBytes(svg)));
        QVERIFY(v.hasMatch());
        const int cote = std::max(v.captured(1).toInt(), v.captured(2).toInt());
        const int scale = m.captured(1).toInt();
        QVERIFY2(std::nearbyint(cote * scale / 100.0) <= 16384
                && std::nearbyint(cote * (scale + 1) / 100.0) > 16384,
            qPrintable(QStringLiteral("%1 at %2 %").arg(cote).arg(scale)));
    }

    // A drawing is never refused for its size: a map far wider than the largest image is
    // written whole, every caption as text, what XML cannot hold escaped or left out.
    void svgOfAnySize()
    {
        const QString in = path(QStringLiteral("etendue.rfx"));
        const QString out = path(QStringLiteral("etendue.svg"));
        writeBytes(in, extendedMap());
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QXmlStreamReader xml(fileBytes(out));
        QStringList texts;
        QStringList view;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                view = xml.attributes().value(QLatin1String("viewBox")).toString().split(u' ');
            else if (xml.name() == QLatin1String("text"))
                texts << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(view.size(), 4);
        QVERIFY2(view[2].toInt() > 16384 && view[3].toInt() > 16384, qPrintable(view.join(u' ')));
        QCOMPARE(texts.size(), 1 + 4 + 4 * 3);
        QVERIFY(texts.contains(QStringLiteral("Tutoriel")));
        QVERIFY(texts.contains(QStringLiteral("Section 2.1 & <b> \"cité\"")));
        QVERIFY(texts.contains(longCaption() + QStringLiteral(" 3")));
    }

    void pdfOnePagePerCopy_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pages");
        QTest::newRow("default") << QStringList() << 1;
        QTest::newRow("three copies") << QStringList { "--copies", "3", "--author", "Marie" } << 3;
        QTest::newRow("whole map") << QStringList { "--page", "whole" } << 1;
        QTest::newRow("two copies on 3 x 2 sheets")
            << QStringList { "--page=tiles=3x2", "--copies", "2" } << 12;
    }
    void pdfOnePagePerCopy()
    {
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        const QString in = path(QStringLiteral("carte.rfx"));
        const QString out = path(QStringLiteral("carte.pdf"));
        writeBytes(in, ProjectMap);
        const Run r = ramifex(QStringList { "--convert", in, out } + options);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        const QByteArray pdf = fileBytes(out);
        QVERIFY(pdf.startsWith("%PDF-"));
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        QCOMPARE(int(QString::fromLatin1(pdf).count(page)), pages);
    }

    // --layout: classic is the default and draws as before; airy draws another picture of the
    // same map, and "--layout airy" reads the same as "--layout=airy".
    void layoutOption_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("png") << "carte.png";
        QTest::newRow("svg") << "carte.svg";
        QTest::newRow("pdf") << "carte.pdf";
    }
    void layoutOption()
    {
        QFETCH(QString, output);
        const QString in = path(QStringLiteral("carte.rfx"));
        writeBytes(in, ProjectMap);
        const auto drawing = [&](const QStringList &options) {
            const QString out = path(output);
            QFile::remove(out);
            const Run r = ramifex(QStringList { "--convert", in, out } + options);
            if (r.status != 0)
                return QByteArray();
            QByteArray d = fileBytes(out);
            // A PDF carries its date of making: only its drawing is compared.
            if (output.endsWith(QLatin1String(".pdf"))) {
                static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
                d = QString::fromLatin1(d).remove(date).toLatin1();
            }
            return d;
        };
        const QByteArray defaultDrawing = drawing({});
        QVERIFY(!defaultDrawing.isEmpty());
        QCOMPARE(drawing({ "--layout", "classic" }), defaultDrawing);
        const QByteArray airy = drawing({ "--layout", "airy" });
        QVERIFY(!airy.isEmpty());
        QVERIFY(airy != defaultDrawing);
        QCOMPARE(drawing({ "--layout=airy" }), airy);
    }

    // Usage errors: status 2, a message naming what is wrong, nothing written.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option")
            << QStringList { "--frobnicate" } << "Option inconnue : --frobnicate";
        QTest::newRow("unknown short option")
            << QStringList { "-x", "@in.rfx" } << "Option inconnue : -x";
        QTest::newRow("unknown output extension") << QStringList { "--convert", "@in.rfx",
            "@out.docx" } << "Extension de sortie inconnue";
        QTest::newRow("unknown input extension")
            << QStringList { "--convert", "@in.doc", "@out.rfx" } << "Extension d'entrée inconnue";
        QTest::newRow("missing output")
            << QStringList { "--convert", "@in.rfx" } << "--convert attend";
        QTest::newRow("bad size") << QStringList { "--convert", "@in.rfx", "@out.png", "--size",
            "0x10" } << "Taille incorrecte « 0x10 »";
        QTest::newRow("bad copies") << QStringList { "--convert", "@in.rfx", "@out.pdf", "--copies",
            "deux" } << "Nombre d'exemplaires incorrect « deux »";
        QTest::newRow("scale too small") << QStringList { "--convert", "@in.rfx", "@out.png",
            "--scale", "10" } << "Échelle incorrecte « 10 »";
        QTest::newRow("scale not a number") << QStringList { "--convert", "@in.rfx", "@out.png",
            "--scale=moitié" } << "Échelle incorrecte « moitié »";
        QTest::newRow("transparent with a value") << QStringList { "--convert", "@in.rfx",
            "@out.png", "--transparent=oui" } << "--transparent ne prend pas de valeur";
        QTest::newRow("scale without convert")
            << QStringList { "--scale", "50" } << "ne servent qu'avec --convert";
        QTest::newRow("bad page") << QStringList { "--convert", "@in.rfx", "@out.pdf", "--page",
            "tiles=5x5" } << "Mise en page incorrecte « tiles=5x5 »";
        QTest::newRow("option without value")
            << QStringList { "--convert", "@in.rfx", "@out.pdf", "--author" } << "--author attend";
        QTest::newRow("bad layout") << QStringList { "--convert", "@in.rfx", "@out.png", "--layout",
            "aeree" } << "Disposition inconnue « aeree »";
        QTest::newRow("layout of a map file") << QStringList { "--convert", "@in.rfx", "@out.txt",
            "--layout=airy" } << "--layout ne sert qu'aux sorties .png, .svg et .pdf";
        QTest::newRow("layout without convert")
            << QStringList { "--layout", "airy" } << "--layout ne sert qu'avec --convert";
        QTest::newRow("convert with a value") << QStringList { "--convert=oui", "@in.rfx",
            "@out.png" } << "--convert ne prend pas de valeur";
        QTest::newRow("unknown option with a value, named without it")
            << QStringList { "--frobnicate=1" } << "Option inconnue : --frobnicate\n";
        QTest::newRow("size without its value") << QStringList { "--convert", "@in.rfx", "@out.png",
            "--size" } << "--size attend une taille";
        QTest::newRow("the first mistake is the one told") << QStringList { "--convert", "@in.rfx",
            "@out.png", "--scale", "10", "--size", "0x10" } << "Échelle incorrecte";
        QTest::newRow("after --, a name that looks like an option is a file")
            << QStringList { "--convert", "--", "@in.rfx", "-x.doc" }
            << "Extension de sortie inconnue : -x.doc";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        writeBytes(path(QStringLiteral("in.rfx")), ProjectMap);
        for (QString &a : arguments)
            if (a.startsWith(QLatin1Char('@')))
                a = path(a.mid(1));
        const Run r = ramifex(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
        QCOMPARE(files, QStringList { QStringLiteral("in.rfx") });
    }

    // Qt's own options go to Qt, whatever else the command line holds.
    void qtOptionsPassThrough()
    {
        const QString in = path(QStringLiteral("in.rfx"));
        const QString out = path(QStringLiteral("out.rfx"));
        writeBytes(in, ProjectMap);
        const Run r = ramifex({ "-platform", "offscreen", "--convert", in, out });
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), ProjectMap);
    }

    // Files that cannot be read or written: status 1, the message says which file and why,
    // and an existing output is left as it was.
    // A write that fails part way, before or after the first 16 KiB, is reported and leaves
    // the old file as it was, for each kind of output.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("noeuds");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("small map") << "carte.rfx" << 300 << 2048 << QStringList {};
        QTest::newRow("large map") << "carte.rfx" << 2000 << 20000 << QStringList {};
        QTest::newRow("small outline") << "plan.txt" << 300 << 2048 << QStringList {};
        QTest::newRow("large outline") << "plan.txt" << 2000 << 20000 << QStringList {};
        QTest::newRow("small image") << "carte.png" << 10 << 2048 << QStringList {};
        QTest::newRow("large image")
            << "carte.png" << 400 << 40000 << QStringList { "--size", "3000x3000" };
        // Drawings are written while they are drawn, a piece at a time.
        QTest::newRow("small drawing") << "carte.svg" << 10 << 2048 << QStringList {};
        QTest::newRow("large drawing") << "carte.svg" << 2000 << 300000 << QStringList {};
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, output);
        QFETCH(int, noeuds);
        QFETCH(int, limit);
        QFETCH(QStringList, options);
        QByteArray plan = "Racine\r\n";
        for (int i = 0; i < noeuds; ++i)
            plan += (i % 10 ? "\tNoeud " : "Branche ") + QByteArray::number(i) + "\r\n";
        const QString input = path("entree.txt");
        writeBytes(input, plan);
        const QString target = path(output);
        const QByteArray old = "ancien contenu\r\n";
        writeBytes(target, old);

        // Without the limit the output is the size the row is about.
        const QString free = path("libre." + QFileInfo(output).suffix());
        QCOMPARE(ramifex(QStringList { "--convert", input, free } + options).status, 0);
        const qint64 size = QFileInfo(free).size();
        QVERIFY2(
            size > limit && (limit > 16384 || size < 16384), qPrintable(QString::number(size)));

        const Run r = ramifex(QStringList { "--convert", input, target } + options, rlim_t(limit));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("« %1 »").arg(target)), qPrintable(r.err));
        QVERIFY2(r.err.contains("disque plein"), qPrintable(r.err));
        QVERIFY2(r.err.contains("Le fichier existant n'a pas été modifié."), qPrintable(r.err));
        QCOMPARE(fileBytes(target), old);
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);
    }

    // What a caption or a file name holds reaches the terminal escaped: no escape sequence of
    // a file can move the cursor or retitle the window.
    void controlCharactersEscaped()
    {
        QByteArray plan = "R\x1B]0;pirate\x07\x1B[2J\r\n";
        for (int i = 0; i < 256; ++i)
            plan += "A\r\n";
        const QString input = path("plan.txt");
        writeBytes(input, plan);
        const Run r = ramifex({ "--convert", input, path("c.rfx") });
        QCOMPARE(r.status, 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("« R\\x1B]0;pirate\\x07\\x1B[2J »")), qPrintable(r.err));
        for (const QChar c : r.err)
            QVERIFY(c >= QChar(0x20) || c == QLatin1Char('\n'));
    }

    // A file name that is not UTF-8 is opened and written under its own bytes, and shown
    // with those bytes escaped.
    void rawFileNames()
    {
        const QByteArray folder = QFile::encodeName(m_dir->path());
        const QByteArray input = folder + "/caf\xE9.txt";
        const QByteArray output = folder + "/r\xE9sum\xE9.rfx";
        {
            const int fd = ::open(input.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, ProjectOutline.constData(), size_t(ProjectOutline.size())),
                ssize_t(ProjectOutline.size()));
            ::close(fd);
        }
        // QProcess would re-encode the names: they go through the shell as hexadecimal and
        // come out as raw bytes.
        QProcess p;
        const QString script
            = QStringLiteral("x() { printf \"$(printf '%s' \"$1\" | sed 's/../\\\\x&/g')\"; }; "
                             "exec \"$0\" --convert \"$(x \"$1\")\" \"$(x \"$2\")\"");
        p.start(QStringLiteral("/bin/bash"),
            { QStringLiteral("-c"), script, QStringLiteral(RAMIFEX_EXE),
                QString::fromLatin1(input.toHex()), QString::fromLatin1(output.toHex()) });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        struct stat info { };
        QCOMPARE(::stat(output.constData(), &info), 0);
        QVERIFY(info.st_size > 0);

        // A missing one is named with its byte escaped.
        const QByteArray absent = folder + "/absent\xFF.txt";
        p.start(QStringLiteral("/bin/bash"),
            { QStringLiteral("-c"), script, QStringLiteral(RAMIFEX_EXE),
                QString::fromLatin1(absent.toHex()), QString::fromLatin1(output.toHex()) });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("absent\\xFF.txt")), qPrintable(err));
        // QTemporaryDir cannot remove names that are not UTF-8.
        ::unlink(input.constData());
        ::unlink(output.constData());
    }

    void fileErrors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("missing input")
            << QByteArray() << "out.rfx" << QStringList { "absent.rfx", "introuvable" };
        QTest::newRow("bad format line")
            << QByteArray("rfx v1.1\r\n 0 \r\nR,\r\n") << "out.txt"
            << QStringList { "Erreur : le fichier spécifié n'est pas au bon format !" };
        QTest::newRow("output under a regular file")
            << ProjectMap << "fichier/out.png"
            << QStringList { "fichier/out.png", "impossible d'enregistrer" };
        QTest::newRow("output in a missing folder")
            << ProjectMap << "dossier/out.rfx"
            << QStringList { "dossier/out.rfx", "impossible d'enregistrer" };
        QTest::newRow("image larger than any canvas")
            << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A,,1000000,0\r\n") << "grande.png"
            << QStringList { "grande.png", "--size" };
        QTest::newRow("output is a folder")
            << ProjectMap << "rep.pdf" << QStringList { "rep.pdf", "dossier" };
        QTest::newRow("input is a folder")
            << QByteArray("@dir") << "out.rfx" << QStringList { "rep.rfx", "fichier ordinaire" };
    }
    void fileErrors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, output);
        QFETCH(QStringList, messages);
        QString in = path(QStringLiteral("absent.rfx"));
        if (input == "@dir") {
            in = path(QStringLiteral("rep.rfx"));
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("rep.rfx")));
        } else if (!input.isEmpty()) {
            in = path(QStringLiteral("in.rfx"));
            writeBytes(in, input);
        }
        writeBytes(path(QStringLiteral("fichier")), "un fichier");
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("rep.pdf")));
        const QString out = path(output);
        // An earlier output stays whole when the conversion fails.
        const bool existing
            = !output.contains(QLatin1Char('/')) && !output.startsWith(QLatin1String("rep"));
        if (existing)
            writeBytes(out, "ancien");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 1);
        for (const QString &m : messages)
            QVERIFY2(r.err.contains(m), qPrintable(r.err));
        if (existing)
            QCOMPARE(fileBytes(out), QByteArray("ancien"));
    }

    // The file-size limit's signal, left as the shell sets it, does not end the program: the
    // save says why it failed and leaves the old file and no temporary file behind.
    void fileSizeSignalGivesTheMessage()
    {
        QByteArray plan = "Racine\r\n";
        for (int i = 0; i < 2000; ++i)
            plan += (i % 10 ? "\tNoeud " : "Branche ") + QByteArray::number(i) + "\r\n";
        const QString input = path("entree.txt");
        writeBytes(input, plan);
        const QString target = path("carte.rfx");
        writeBytes(target, "ancien contenu\r\n");
        const Run r = ramifexIn({ "--convert", input, target }, [] {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit { 4096, 4096 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("disque plein ou taille de fichier permise dépassée"),
            qPrintable(r.err));
        QCOMPARE(fileBytes(target), QByteArray("ancien contenu\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // An output the user may not write is refused whatever its folder allows, and stays byte
    // for byte: a read-only file, and a file of another owner in the user's own folder (as
    // root, the program runs as user 4321 on a file of user 1234).
    void targetsTheUserMayNotWrite_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::newRow("read-only file") << false;
        QTest::newRow("file of another owner") << true;
    }
    void targetsTheUserMayNotWrite()
    {
        QFETCH(bool, otherOwner);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("giving a file to user 1234 and running as user 4321 needs root");
        // Open to the other user on the way down; the folder of the files is that user's.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        const QString folder = path("utilisateur");
        QVERIFY(QDir().mkdir(folder));
        const QString input = folder + "/plan.txt";
        const QString target = folder + "/carte.rfx";
        writeBytes(input, ProjectOutline);
        const QByteArray old = "RFX v1.1\r\n 0 \r\nAncienne,\r\n";
        writeBytes(target, old);
        const QByteArray c = QFile::encodeName(target);
        struct stat before { };
        if (otherOwner) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4321, 4321), 0);
            QCOMPARE(::chown(c.constData(), 1234, 1234), 0);
            QCOMPARE(::chmod(c.constData(), 0644), 0);
        } else {
            QCOMPARE(::chmod(c.constData(), 0444), 0);
        }
        QCOMPARE(::stat(c.constData(), &before), 0);
        const Run r = ramifexIn({ "--convert", input, target }, [otherOwner] {
            if (otherOwner
                && (::setgroups(0, nullptr) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0))
                ::_exit(99);
        });
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("« %1 » : accès refusé.").arg(target)),
            qPrintable(r.err));
        QVERIFY2(r.err.contains("Le fichier existant n'a pas été modifié."), qPrintable(r.err));
        QCOMPARE(fileBytes(target), old);
        struct stat after { };
        QCOMPARE(::stat(c.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // The same conversion to a file the user owns and may write goes through.
        if (!otherOwner) {
            QCOMPARE(::chmod(c.constData(), 0644), 0);
            QCOMPARE(ramifex({ "--convert", input, target }).status, 0);
            QVERIFY(fileBytes(target).contains("Budget"));
        }
    }

    // On the command line each of the first 20 level jumps is one line naming its line, and
    // the others one line more with their count and lines, as the window gathers them.
    void levelJumpsOneLineEach()
    {
        QByteArray plan = "R\r\n";
        for (int k = 1; k <= 65; ++k)
            plan += QByteArray(2 * k - 1, '\t') + "N\r\n";
        const QString in = path("plan.txt");
        writeBytes(in, plan);
        const Run r = ramifex({ "--convert", in, path("sortie.rfx") });
        QCOMPARE(r.status, 0);
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 21);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(lines[i],
                QStringLiteral("ramifex: %1: ligne %2 : Erreur lors du chargement de l'arbre.. Je "
                               "tente cependant de continuer...")
                    .arg(in)
                    .arg(i + 2));
        QCOMPARE(lines[20],
            QStringLiteral("ramifex: %1: Erreur lors du chargement de l'arbre : 45 autres sauts de "
                           "niveau, aux lignes 22-66. Je tente cependant de continuer...")
                .arg(in));
    }
};

QTEST_GUILESS_MAIN(tst_convert)
#include "TestFiles.h"
#include "tst_convert.moc"
