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

const QByteArray PlanProjet = "Projet\r\nBudget\r\n\tSalaires\r\n\tAchats\r\nPlanning\r\n";

const QColor Fond(255, 255, 224);

// A caption about 16,000 pixels wide in the first level's font.
QString longueLegende()
{
    QStringList phrases;
    for (int i = 0; i < 20; ++i)
        phrases << QStringLiteral("Chapitre premier de ce tutoriel qui est très long");
    return phrases.join(u' ');
}

// A map of the extent of a real tutorial (over 16,384 pixels each way at 100 %): four long
// chapters of three sections each; one section holds what XML must escape, and a control
// character it cannot hold at all.
QByteArray carteEtendue()
{
    QByteArray carte = "RFX v1.1\r\n 16 \r\nTutoriel,\r\n";
    for (int c = 0; c < 4; ++c) {
        carte += "    " + longueLegende().toLatin1() + ' ' + QByteArray::number(c) + ",\r\n";
        for (int s = 0; s < 3; ++s) {
            carte += "        Section " + QByteArray::number(c) + '.' + QByteArray::number(s);
            if (c == 2 && s == 1)
                carte += " & <b> \"cit\xE9\"\x01";
            carte += ",\r\n";
        }
    }
    return carte;
}

// The smallest rectangle holding every pixel that is not the background.
QRect encre(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Fond)
                r |= QRect(x, y, 1, 1);
    return r;
}

}

class tst_convert : public QObject {
    Q_OBJECT

    // A fresh folder for every test function and data row.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString chemin(const QString &name) const { return m_dir->filePath(name); }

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
        const QString aide = QString::fromUtf8(h.out);
        for (const char *mot :
            { "--convert", "--size", "--author", "--copies", "--version", ".rfx", ".txt", ".png",
                ".svg", ".pdf", "Anonyme", "Par défaut 1024x768", "--scale POURCENT",
                "--transparent", "de 25 à 400", "--page", "tiles=CxR", "--layout", "classic|airy" })
            QVERIFY2(aide.contains(QString::fromUtf8(mot)), mot);
    }

    // Map and outline outputs, byte for byte.
    void textOutputs_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("extEntree");
        QTest::addColumn<QString>("extSortie");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("attendu");

        QTest::newRow("map normalised") << CarteProjet << "rfx"
                                        << "rfx" << QStringList() << CarteProjet;
        QTest::newRow("forced position read and written at --size")
            << QByteArray("RFX v1\r\n\r\nR,\r\n    A,u,127.064803049555,-50\r\n") << "rfx"
            << "rfx" << QStringList { "--size", "787x600" }
            << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A,u,127.064803049555,-50\r\n");
        QTest::newRow("map exported")
            << CarteProjet << "rfx"
            << "txt" << QStringList()
            << QByteArray("Projet\r\nBudget\r\nPlanning\r\n\t\xC9tape\r\n");
        QTest::newRow("outline to map")
            << PlanProjet << "txt"
            << "rfx" << QStringList()
            << QByteArray("RFX v1.1\r\n 4 \r\nProjet,\r\n    Budget,\r\n        Salaires,\r\n"
                          "        Achats,\r\n    Planning,\r\n");
        QTest::newRow("outline to outline") << PlanProjet << "txt"
                                            << "txt" << QStringList() << PlanProjet;
    }
    void textOutputs()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, extEntree);
        QFETCH(QString, extSortie);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, attendu);
        const QString in = chemin(QStringLiteral("entree.") + extEntree);
        const QString out = chemin(QStringLiteral("sortie.") + extSortie);
        writeBytes(in, entree);
        const Run r = ramifex(QStringList { "--convert", in, out } + options);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), attendu);
    }

    void outlineThroughMapComesBack()
    {
        const QString plan = chemin(QStringLiteral("plan.txt"));
        const QString carte = chemin(QStringLiteral("carte.rfx"));
        const QString retour = chemin(QStringLiteral("retour.txt"));
        writeBytes(plan, PlanProjet);
        QCOMPARE(ramifex({ "--convert", plan, carte }).status, 0);
        QCOMPARE(ramifex({ "--convert", carte, retour }).status, 0);
        QCOMPARE(fileBytes(retour), PlanProjet);
    }

    // The level message of the reader goes to standard error; the conversion still succeeds.
    void levelJumpReported()
    {
        const QString in = chemin(QStringLiteral("saut.rfx"));
        const QString out = chemin(QStringLiteral("saut.txt"));
        writeBytes(in, "RFX v1.1\r\n 2 \r\nR,\r\n        A,\r\n            B,\r\n");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(QStringLiteral("Erreur lors du chargement de l'arbre.. ")), 1);
        QVERIFY(r.err.contains(QStringLiteral("Je tente cependant de continuer...")));
        QCOMPARE(fileBytes(out), QByteArray("R\r\nA\r\n\tB\r\n"));
    }

    void pngAtGivenSize()
    {
        const QString in = chemin(QStringLiteral("carte.rfx"));
        const QString out = chemin(QStringLiteral("carte.png"));
        writeBytes(in, CarteProjet);
        const Run r = ramifex({ "--convert", in, out, "--size=640x480" });
        QCOMPARE(r.status, 0);
        const QImage image(out);
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.pixelColor(0, 0), Fond);
        QCOMPARE(image.pixelColor(639, 479), Fond);
        // The root sits at the centre of the drawing area.
        QVERIFY(encre(image).contains(QPoint(320, 240)));
    }

    // Without --size the canvas is the map's extent and a margin: the whole map shows, with
    // only background around it.
    void pngFittedToMap()
    {
        const QString in = chemin(QStringLiteral("carte.rfx"));
        const QString out = chemin(QStringLiteral("carte.png"));
        writeBytes(in, CarteProjet);
        QCOMPARE(ramifex({ "--convert", in, out }).status, 0);
        const QImage image(out);
        QVERIFY(!image.isNull());
        const QRect dessin = encre(image);
        QVERIFY(!dessin.isNull());
        const int gauche = dessin.left();
        const int haut = dessin.top();
        const int droite = image.width() - 1 - dessin.right();
        const int bas = image.height() - 1 - dessin.bottom();
        for (const int marge : { gauche, haut, droite, bas }) {
            QVERIFY2(
                marge >= 10 && marge <= 40, qPrintable(QStringLiteral("margin %1").arg(marge)));
        }
    }

    void svgHoldsCaptionsAsText()
    {
        const QString in = chemin(QStringLiteral("carte.rfx"));
        const QString out = chemin(QStringLiteral("carte.svg"));
        writeBytes(in, CarteProjet);
        QCOMPARE(ramifex({ "--convert", in, out, "--size", "800x600" }).status, 0);
        QXmlStreamReader xml(fileBytes(out));
        QStringList textes;
        QString vue;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                vue = xml.attributes().value(QLatin1String("viewBox")).toString();
            else if (xml.name() == QLatin1String("text")) {
                // A family a viewer can find, not the platform's alias for its default.
                const QString famille
                    = xml.attributes().value(QLatin1String("font-family")).toString();
                QVERIFY2(!famille.isEmpty() && famille != QLatin1String("Sans Serif"),
                    qPrintable(famille));
                textes << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(vue, QStringLiteral("0 0 800 600"));
        for (const char *legende : { "Projet", "Budget", "Planning", "Étape" })
            QVERIFY2(textes.contains(QString::fromUtf8(legende)),
                qPrintable(textes.join(QLatin1Char('|'))));
    }

    // The picture's scale and background, as the program writes them.
    void pngScaleAndBackground()
    {
        const QString in = chemin(QStringLiteral("carte.rfx"));
        writeBytes(in, CarteProjet);
        const QString pleine = chemin(QStringLiteral("pleine.png"));
        const QString moitie = chemin(QStringLiteral("moitie.png"));
        const QString claire = chemin(QStringLiteral("claire.png"));
        QCOMPARE(ramifex({ "--convert", in, pleine }).status, 0);
        QCOMPARE(ramifex({ "--convert", in, moitie, "--scale", "50" }).status, 0);
        QCOMPARE(ramifex({ "--convert", in, claire, "--scale=200%", "--transparent" }).status, 0);
        const QImage a(pleine);
        const QImage b(moitie);
        const QImage c(claire);
        QVERIFY(!a.hasAlphaChannel());
        QVERIFY(std::abs(b.width() * 2 - a.width()) <= 1);
        QVERIFY(std::abs(b.height() * 2 - a.height()) <= 1);
        QVERIFY(std::abs(c.width() - a.width() * 2) <= 1);
        QVERIFY(c.hasAlphaChannel());
        QCOMPARE(qAlpha(c.pixel(0, 0)), 0);
        QCOMPARE(b.pixelColor(0, 0), Fond);
    }

    // A picture over the limit is refused with the scale that would fit.
    void pngTooLargeSaysWhichScaleFits()
    {
        const QString in = chemin(QStringLiteral("etendue.rfx"));
        writeBytes(in, carteEtendue());
        const Run r = ramifex({ "--convert", in, chemin(QStringLiteral("e.png")) });
        QCOMPARE(r.status, 1);
        static const QRegularExpression conseil(
            QStringLiteral("d'au plus ([0-9]+) % avec --scale"));
        const QRegularExpressionMatch m = conseil.match(r.err);
        QVERIFY2(m.hasMatch(), qPrintable(r.err));
        // Checked against the drawing's size at 100 %, without making an image that large.
        const QString svg = chemin(QStringLiteral("e.svg"));
        QCOMPARE(ramifex({ "--convert", in, svg }).status, 0);
        static const QRegularExpression vue(QStringLiteral("viewBox=\"0 0 ([0-9]+) ([0-9]+)\""));
        const QRegularExpressionMatch v = vue.match(QString::fromUtf8(fileBytes(svg)));
        QVERIFY(v.hasMatch());
        const int cote = std::max(v.captured(1).toInt(), v.captured(2).toInt());
        const int echelle = m.captured(1).toInt();
        QVERIFY2(std::nearbyint(cote * echelle / 100.0) <= 16384
                && std::nearbyint(cote * (echelle + 1) / 100.0) > 16384,
            qPrintable(QStringLiteral("%1 at %2 %").arg(cote).arg(echelle)));
    }

    // A drawing is never refused for its size: a map far wider than the largest image is
    // written whole, every caption as text, what XML cannot hold escaped or left out.
    void svgOfAnySize()
    {
        const QString in = chemin(QStringLiteral("etendue.rfx"));
        const QString out = chemin(QStringLiteral("etendue.svg"));
        writeBytes(in, carteEtendue());
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QXmlStreamReader xml(fileBytes(out));
        QStringList textes;
        QStringList vue;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                vue = xml.attributes().value(QLatin1String("viewBox")).toString().split(u' ');
            else if (xml.name() == QLatin1String("text"))
                textes << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(vue.size(), 4);
        QVERIFY2(vue[2].toInt() > 16384 && vue[3].toInt() > 16384, qPrintable(vue.join(u' ')));
        QCOMPARE(textes.size(), 1 + 4 + 4 * 3);
        QVERIFY(textes.contains(QStringLiteral("Tutoriel")));
        QVERIFY(textes.contains(QStringLiteral("Section 2.1 & <b> \"cité\"")));
        QVERIFY(textes.contains(longueLegende() + QStringLiteral(" 3")));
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
        const QString in = chemin(QStringLiteral("carte.rfx"));
        const QString out = chemin(QStringLiteral("carte.pdf"));
        writeBytes(in, CarteProjet);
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
        QTest::addColumn<QString>("sortie");
        QTest::newRow("png") << "carte.png";
        QTest::newRow("svg") << "carte.svg";
        QTest::newRow("pdf") << "carte.pdf";
    }
    void layoutOption()
    {
        QFETCH(QString, sortie);
        const QString in = chemin(QStringLiteral("carte.rfx"));
        writeBytes(in, CarteProjet);
        const auto dessin = [&](const QStringList &options) {
            const QString out = chemin(sortie);
            QFile::remove(out);
            const Run r = ramifex(QStringList { "--convert", in, out } + options);
            if (r.status != 0)
                return QByteArray();
            QByteArray d = fileBytes(out);
            // A PDF carries its date of making: only its drawing is compared.
            if (sortie.endsWith(QLatin1String(".pdf"))) {
                static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
                d = QString::fromLatin1(d).remove(date).toLatin1();
            }
            return d;
        };
        const QByteArray defaut = dessin({});
        QVERIFY(!defaut.isEmpty());
        QCOMPARE(dessin({ "--layout", "classic" }), defaut);
        const QByteArray aeree = dessin({ "--layout", "airy" });
        QVERIFY(!aeree.isEmpty());
        QVERIFY(aeree != defaut);
        QCOMPARE(dessin({ "--layout=airy" }), aeree);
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
        writeBytes(chemin(QStringLiteral("in.rfx")), CarteProjet);
        for (QString &a : arguments)
            if (a.startsWith(QLatin1Char('@')))
                a = chemin(a.mid(1));
        const Run r = ramifex(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        const QStringList fichiers = QDir(m_dir->path()).entryList(QDir::Files);
        QCOMPARE(fichiers, QStringList { QStringLiteral("in.rfx") });
    }

    // Qt's own options go to Qt, whatever else the command line holds.
    void qtOptionsPassThrough()
    {
        const QString in = chemin(QStringLiteral("in.rfx"));
        const QString out = chemin(QStringLiteral("out.rfx"));
        writeBytes(in, CarteProjet);
        const Run r = ramifex({ "-platform", "offscreen", "--convert", in, out });
        QCOMPARE(r.status, 0);
        QCOMPARE(fileBytes(out), CarteProjet);
    }

    // Files that cannot be read or written: status 1, the message says which file and why,
    // and an existing output is left as it was.
    // A write that fails part way, before or after the first 16 KiB, is reported and leaves
    // the old file as it was, for each kind of output.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<int>("noeuds");
        QTest::addColumn<int>("limite");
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
        QFETCH(QString, sortie);
        QFETCH(int, noeuds);
        QFETCH(int, limite);
        QFETCH(QStringList, options);
        QByteArray plan = "Racine\r\n";
        for (int i = 0; i < noeuds; ++i)
            plan += (i % 10 ? "\tNoeud " : "Branche ") + QByteArray::number(i) + "\r\n";
        const QString entree = chemin("entree.txt");
        writeBytes(entree, plan);
        const QString cible = chemin(sortie);
        const QByteArray ancien = "ancien contenu\r\n";
        writeBytes(cible, ancien);

        // Without the limit the output is the size the row is about.
        const QString libre = chemin("libre." + QFileInfo(sortie).suffix());
        QCOMPARE(ramifex(QStringList { "--convert", entree, libre } + options).status, 0);
        const qint64 taille = QFileInfo(libre).size();
        QVERIFY2(taille > limite && (limite > 16384 || taille < 16384),
            qPrintable(QString::number(taille)));

        const Run r = ramifex(QStringList { "--convert", entree, cible } + options, rlim_t(limite));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("« %1 »").arg(cible)), qPrintable(r.err));
        QVERIFY2(r.err.contains("disque plein"), qPrintable(r.err));
        QVERIFY2(r.err.contains("Le fichier existant n'a pas été modifié."), qPrintable(r.err));
        QCOMPARE(fileBytes(cible), ancien);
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
        const QString entree = chemin("plan.txt");
        writeBytes(entree, plan);
        const Run r = ramifex({ "--convert", entree, chemin("c.rfx") });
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
        const QByteArray dossier = QFile::encodeName(m_dir->path());
        const QByteArray entree = dossier + "/caf\xE9.txt";
        const QByteArray sortie = dossier + "/r\xE9sum\xE9.rfx";
        {
            const int fd = ::open(entree.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, PlanProjet.constData(), size_t(PlanProjet.size())),
                ssize_t(PlanProjet.size()));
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
                QString::fromLatin1(entree.toHex()), QString::fromLatin1(sortie.toHex()) });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        struct stat info { };
        QCOMPARE(::stat(sortie.constData(), &info), 0);
        QVERIFY(info.st_size > 0);

        // A missing one is named with its byte escaped.
        const QByteArray absent = dossier + "/absent\xFF.txt";
        p.start(QStringLiteral("/bin/bash"),
            { QStringLiteral("-c"), script, QStringLiteral(RAMIFEX_EXE),
                QString::fromLatin1(absent.toHex()), QString::fromLatin1(sortie.toHex()) });
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("absent\\xFF.txt")), qPrintable(err));
        // QTemporaryDir cannot remove names that are not UTF-8.
        ::unlink(entree.constData());
        ::unlink(sortie.constData());
    }

    void fileErrors_data()
    {
        QTest::addColumn<QByteArray>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("missing input")
            << QByteArray() << "out.rfx" << QStringList { "absent.rfx", "introuvable" };
        QTest::newRow("bad format line")
            << QByteArray("rfx v1.1\r\n 0 \r\nR,\r\n") << "out.txt"
            << QStringList { "Erreur : le fichier spécifié n'est pas au bon format !" };
        QTest::newRow("output under a regular file")
            << CarteProjet << "fichier/out.png"
            << QStringList { "fichier/out.png", "impossible d'enregistrer" };
        QTest::newRow("output in a missing folder")
            << CarteProjet << "dossier/out.rfx"
            << QStringList { "dossier/out.rfx", "impossible d'enregistrer" };
        QTest::newRow("image larger than any canvas")
            << QByteArray("RFX v1.1\r\n 1 \r\nR,\r\n    A,,1000000,0\r\n") << "grande.png"
            << QStringList { "grande.png", "--size" };
        QTest::newRow("output is a folder")
            << CarteProjet << "rep.pdf" << QStringList { "rep.pdf", "dossier" };
        QTest::newRow("input is a folder")
            << QByteArray("@dir") << "out.rfx" << QStringList { "rep.rfx", "fichier ordinaire" };
    }
    void fileErrors()
    {
        QFETCH(QByteArray, entree);
        QFETCH(QString, sortie);
        QFETCH(QStringList, messages);
        QString in = chemin(QStringLiteral("absent.rfx"));
        if (entree == "@dir") {
            in = chemin(QStringLiteral("rep.rfx"));
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("rep.rfx")));
        } else if (!entree.isEmpty()) {
            in = chemin(QStringLiteral("in.rfx"));
            writeBytes(in, entree);
        }
        writeBytes(chemin(QStringLiteral("fichier")), "un fichier");
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("rep.pdf")));
        const QString out = chemin(sortie);
        // An earlier output stays whole when the conversion fails.
        const bool existante
            = !sortie.contains(QLatin1Char('/')) && !sortie.startsWith(QLatin1String("rep"));
        if (existante)
            writeBytes(out, "ancien");
        const Run r = ramifex({ "--convert", in, out });
        QCOMPARE(r.status, 1);
        for (const QString &m : messages)
            QVERIFY2(r.err.contains(m), qPrintable(r.err));
        if (existante)
            QCOMPARE(fileBytes(out), QByteArray("ancien"));
    }

    // The file-size limit's signal, left as the shell sets it, does not end the program: the
    // save says why it failed and leaves the old file and no temporary file behind.
    void fileSizeSignalGivesTheMessage()
    {
        QByteArray plan = "Racine\r\n";
        for (int i = 0; i < 2000; ++i)
            plan += (i % 10 ? "\tNoeud " : "Branche ") + QByteArray::number(i) + "\r\n";
        const QString entree = chemin("entree.txt");
        writeBytes(entree, plan);
        const QString cible = chemin("carte.rfx");
        writeBytes(cible, "ancien contenu\r\n");
        const Run r = ramifexIn({ "--convert", entree, cible }, [] {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit limite { 4096, 4096 };
            ::setrlimit(RLIMIT_FSIZE, &limite);
        });
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("disque plein ou taille de fichier permise dépassée"),
            qPrintable(r.err));
        QCOMPARE(fileBytes(cible), QByteArray("ancien contenu\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // An output the user may not write is refused whatever its folder allows, and stays byte
    // for byte: a read-only file, and a file of another owner in the user's own folder (as
    // root, the program runs as user 4321 on a file of user 1234).
    void targetsTheUserMayNotWrite_data()
    {
        QTest::addColumn<bool>("autreProprietaire");
        QTest::newRow("read-only file") << false;
        QTest::newRow("file of another owner") << true;
    }
    void targetsTheUserMayNotWrite()
    {
        QFETCH(bool, autreProprietaire);
        if (autreProprietaire && ::geteuid() != 0)
            QSKIP("giving a file to user 1234 and running as user 4321 needs root");
        // Open to the other user on the way down; the folder of the files is that user's.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        const QString dossier = chemin("utilisateur");
        QVERIFY(QDir().mkdir(dossier));
        const QString entree = dossier + "/plan.txt";
        const QString cible = dossier + "/carte.rfx";
        writeBytes(entree, PlanProjet);
        const QByteArray ancien = "RFX v1.1\r\n 0 \r\nAncienne,\r\n";
        writeBytes(cible, ancien);
        const QByteArray c = QFile::encodeName(cible);
        struct stat avant { };
        if (autreProprietaire) {
            QCOMPARE(::chown(QFile::encodeName(dossier).constData(), 4321, 4321), 0);
            QCOMPARE(::chown(c.constData(), 1234, 1234), 0);
            QCOMPARE(::chmod(c.constData(), 0644), 0);
        } else {
            QCOMPARE(::chmod(c.constData(), 0444), 0);
        }
        QCOMPARE(::stat(c.constData(), &avant), 0);
        const Run r = ramifexIn({ "--convert", entree, cible }, [autreProprietaire] {
            if (autreProprietaire
                && (::setgroups(0, nullptr) != 0 || ::setgid(4321) != 0 || ::setuid(4321) != 0))
                ::_exit(99);
        });
        QCOMPARE(r.status, 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("« %1 » : accès refusé.").arg(cible)), qPrintable(r.err));
        QVERIFY2(r.err.contains("Le fichier existant n'a pas été modifié."), qPrintable(r.err));
        QCOMPARE(fileBytes(cible), ancien);
        struct stat apres { };
        QCOMPARE(::stat(c.constData(), &apres), 0);
        QCOMPARE(apres.st_ino, avant.st_ino);
        QCOMPARE(apres.st_uid, avant.st_uid);
        QCOMPARE(apres.st_mode, avant.st_mode);
        QCOMPARE(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // The same conversion to a file the user owns and may write goes through.
        if (!autreProprietaire) {
            QCOMPARE(::chmod(c.constData(), 0644), 0);
            QCOMPARE(ramifex({ "--convert", entree, cible }).status, 0);
            QVERIFY(fileBytes(cible).contains("Budget"));
        }
    }

    // On the command line each of the first 20 level jumps is one line naming its line, and
    // the others one line more with their count and lines, as the window gathers them.
    void levelJumpsOneLineEach()
    {
        QByteArray plan = "R\r\n";
        for (int k = 1; k <= 65; ++k)
            plan += QByteArray(2 * k - 1, '\t') + "N\r\n";
        const QString in = chemin("plan.txt");
        writeBytes(in, plan);
        const Run r = ramifex({ "--convert", in, chemin("sortie.rfx") });
        QCOMPARE(r.status, 0);
        const QStringList lignes = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lignes.size(), 21);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(lignes[i],
                QStringLiteral("ramifex: %1: ligne %2 : Erreur lors du chargement de l'arbre.. Je "
                               "tente cependant de continuer...")
                    .arg(in)
                    .arg(i + 2));
        QCOMPARE(lignes[20],
            QStringLiteral("ramifex: %1: Erreur lors du chargement de l'arbre : 45 autres sauts de "
                           "niveau, aux lignes 22-66. Je tente cependant de continuer...")
                .arg(in));
    }
};

QTEST_GUILESS_MAIN(tst_convert)
#include "TestFiles.h"
#include "tst_convert.moc"
