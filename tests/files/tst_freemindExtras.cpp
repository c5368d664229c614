// What a .mm holds beyond nodes, captions and links: kept with its nodes on reading and written
// back as it was read, compared as parsed XML trees; notes, IDs, encodings, CDATA, two roots.
#include "RecordingSurface.h"
#include "TestFiles.h"
#include "XmlTree.h"
#include "display/modMap.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/OpmlFile.h"

#include <QDir>
#include <QTest>

namespace {

const float W = 800;
const float H = 600;

NoeudList lire(const QByteArray &octets)
{
    ReadResult lu = FreeMindFile::read(octets, W, H, QStringLiteral("carte"));
    if (!lu.ok())
        qWarning("%s", qPrintable(lu.error->text));
    return lu.nodes;
}

QByteArray ecrire(const NoeudList &noeuds)
{
    return FreeMindFile::write(noeuds, W, H).bytes;
}

QStringList cartesDeTest()
{
    const QDir data(QStringLiteral(TEST_DATA_DIR));
    QStringList out;
    for (const QString &nom : data.entryList({ QStringLiteral("*.mm") }, QDir::Files))
        out << data.filePath(nom);
    return out;
}

}

class tst_freemindExtras : public QObject {
    Q_OBJECT

private slots:
    // Every sample map comes back as the same tree, and a second pass gives the same bytes.
    void realMapsComeBackWhole_data()
    {
        QTest::addColumn<QString>("chemin");
        for (const QString &c : cartesDeTest())
            QTest::newRow(qPrintable(QFileInfo(c).fileName())) << c;
    }
    void realMapsComeBackWhole()
    {
        QFETCH(QString, chemin);
        const QByteArray octets = fileBytes(chemin);
        const NoeudList noeuds = lire(octets);
        QVERIFY(!noeuds.isEmpty());
        const QByteArray ecrit = ecrire(noeuds);
        QCOMPARE(xmlLines(parseXml(ecrit)), xmlLines(parseXml(octets)));
        QCOMPARE(ecrire(lire(ecrit)), ecrit);
    }

    // Small maps, each after one edit in memory: what the written tree must be.
    void editsWrittenBack_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("attendu");
        const QByteArray carte
            = "<map version=\"freeplane 1.9.13\">\n<!--To view this file-->\n"
              "<node TEXT=\"R\" ID=\"ID_1\" FOLDED=\"false\"><font BOLD=\"true\"/>"
              "<node TEXT=\"a\" ID=\"ID_2\" POSITION=\"right\"><icon BUILTIN=\"yes\"/>"
              "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p>"
              "</body></html></richcontent></node>"
              "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
              "</p></body></html></richcontent><arrowlink DESTINATION=\"ID_2\"/>"
              "</node><hook NAME=\"AutomaticEdgeColor\"/></node>"
              "<attribute_registry/></map>";
        QTest::newRow("untouched") << carte << QString() << carte;
        QTest::newRow("a caption renamed") << carte << QStringLiteral("rename 1 b")
                                           << QByteArray(carte).replace("TEXT=\"a\"", "TEXT=\"b\"");
        QTest::newRow("a rich caption renamed: plain TEXT, the rich text goes")
            << carte << QStringLiteral("rename 2 Simple")
            << QByteArray(carte).replace(
                   "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Riche"
                   "</p></body></html></richcontent>",
                   "<node TEXT=\"Simple\" ID=\"ID_3\">");
        QTest::newRow("a link set, then one removed")
            << QByteArray(
                   "<map><node TEXT=\"R\" X=\"1\"><node TEXT=\"a\" LINK=\"http://a\" Y=\"2\"/>"
                   "</node></map>")
            << QStringLiteral("url 0 http://r;url 1 ")
            << QByteArray("<map><node TEXT=\"R\" X=\"1\" LINK=\"http://r\"><node TEXT=\"a\" "
                          "Y=\"2\"/></node></map>");
        QTest::newRow("a note edited: Freeplane's plain form")
            << carte << QStringLiteral("note 1 Deux\nlignes")
            << QByteArray(carte).replace(
                   "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p></body></html>"
                   "</richcontent>",
                   "<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\"><text>Deux\nlignes"
                   "</text></richcontent>");
        QTest::newRow("a note given to a node without any")
            << carte << QStringLiteral("note 0 Neuve")
            << QByteArray(carte).replace("<font BOLD=\"true\"/>",
                   "<font BOLD=\"true\"/><richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">"
                   "<text>Neuve</text></richcontent>");
        QTest::newRow("a note emptied")
            << carte << QStringLiteral("note 1 ")
            << QByteArray(carte).replace("<richcontent TYPE=\"NOTE\"><html><body><p>Une "
                                         "<b>note</b></p></body></html></richcontent>",
                   "");
        QTest::newRow("a branch copied: the copy's IDs are new")
            << carte << QStringLiteral("copy 1 0")
            << QByteArray(carte).replace("<hook NAME=\"AutomaticEdgeColor\"/></node>",
                   "<hook NAME=\"AutomaticEdgeColor\"/><node TEXT=\"a\" ID=\"ID_R1\" "
                   "POSITION=\"right\"><icon BUILTIN=\"yes\"/><richcontent TYPE=\"NOTE\"><html>"
                   "<body><p>Une <b>note</b></p></body></html></richcontent></node></node>");
    }
    void editsWrittenBack()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, edition);
        QFETCH(QByteArray, attendu);
        NoeudList noeuds = lire(octets);
        QVERIFY(!noeuds.isEmpty());
        for (const QString &pas : edition.split(u';', Qt::SkipEmptyParts)) {
            const QString quoi = pas.section(u' ', 0, 0);
            const qint32 i = pas.section(u' ', 1, 1).toInt();
            const QString valeur = pas.section(u' ', 2);
            if (quoi == QLatin1String("rename")) {
                noeuds[i].Legende = valeur;
            } else if (quoi == QLatin1String("url")) {
                noeuds[i].URL = valeur;
            } else if (quoi == QLatin1String("note")) {
                noeuds[i].extras = NodeExtrasOps::withNote(noeuds[i].extras, valeur);
            } else if (quoi == QLatin1String("copy")) {
                // A leaf copied under another node, as a paste appends it.
                Noeud copie = noeuds[i];
                const qint32 parent = valeur.toInt();
                noeuds.append(copie);
                noeuds[parent].Fils.append(qint32(noeuds.size() - 1));
                ++noeuds[parent].NbFils;
            }
        }
        const QByteArray ecrit = ecrire(noeuds);
        QCOMPARE(xmlLines(parseXml(ecrit)), xmlLines(parseXml(attendu)));
    }

    // An untouched rich note is written back byte for byte, even in a file of another encoding.
    void untouchedNoteByteForByte()
    {
        const QByteArray note = "<richcontent TYPE=\"NOTE\">\r\n<html>\n  <head>\n\n  </head>\n  "
                                "<body>\n    <p>\n      \xc3\xa9t\xc3\xa9 &amp; <i>hiver</i>\n"
                                "    </p>\n  </body>\n</html>\n</richcontent>";
        const QByteArray octets = "<map version=\"0.9.0\"><node TEXT=\"R\"><node TEXT=\"a\">" + note
            + "</node></node></map>";
        NoeudList noeuds = lire(octets);
        QCOMPARE(noeuds.size(), 2);
        QVERIFY(noeuds[1].extras);
        QCOMPARE(noeuds[1].extras->note, QStringLiteral("été & hiver"));
        noeuds[1].Legende = QStringLiteral("renommé");
        QVERIFY2(ecrire(noeuds).contains(note), ecrire(noeuds).constData());
    }

    // What the readers say of files they cannot take, and what they make of odd ones.
    void messagesAndOddFiles_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("resultat");
        QTest::newRow("a stray Latin-1 byte: its line and byte, and the word encoding")
            << QByteArray("<map>\n<node TEXT=\"R\">\n\n\n\n\n\n\n<node TEXT=\"\xe9t\xe9\"/>\n"
                          "</node></map>")
            << QStringLiteral("à la ligne 9, l'octet 13 (0xE9) n'est pas du texte UTF-8 : le "
                              "fichier est mal encodé");
        QTest::newRow("Latin-1 as declared") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><map><node "
            "TEXT=\"\xe9t\xe9\"/></map>") << QStringLiteral("0:été");
        QTest::newRow("an encoding Ramifex does not read")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-inconnu\"?><map/>")
            << QStringLiteral("« x-inconnu »");
        QTest::newRow("rich text in CDATA: its plain text")
            << QByteArray("<map><node><richcontent TYPE=\"NODE\"><![CDATA[<html><body><p>Un "
                          "<b>mot</b></p></body></html>]]></richcontent></node></map>")
            << QStringLiteral("0:Un mot");
        QTest::newRow("a plain caption in Freeplane's text form") << QByteArray(
            "<map><node><richcontent TYPE=\"NODE\" CONTENT-TYPE=\"plain/auto\">"
            "<text>a &lt; b</text></richcontent></node></map>") << QStringLiteral("0:a < b");
        QTest::newRow("two roots: under a root named after the file") << QByteArray(
            "<map><node TEXT=\"A\"><node TEXT=\"a\"/></node><node TEXT=\"B\"/>"
            "<node TEXT=\"C\"/></map>") << QStringLiteral("0:carte|1:A|2:a|1:B|1:C");
    }
    void messagesAndOddFiles()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, resultat);
        const ReadResult lu = FreeMindFile::read(octets, W, H, QStringLiteral("carte"));
        if (!resultat.startsWith(u'0')) {
            QVERIFY(!lu.ok());
            QVERIFY2(lu.error->text.contains(resultat), qPrintable(lu.error->text));
            QVERIFY(lu.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
            return;
        }
        QVERIFY2(lu.ok(), qPrintable(lu.error ? lu.error->text : QString()));
        QStringList forme;
        QVector<std::pair<qint32, int>> pile { { 0, 0 } };
        while (!pile.isEmpty()) {
            const auto [i, p] = pile.takeLast();
            forme << QStringLiteral("%1:%2").arg(p).arg(lu.nodes[i].Legende);
            for (int k = lu.nodes[i].NbFils - 1; k >= 0; --k)
                pile.append({ lu.nodes[i].Fils[k], p + 1 });
        }
        QCOMPARE(forme.join(u'|'), resultat);
        // Written back, two roots stay two branches of the new root.
        const ReadResult relu = FreeMindFile::read(ecrire(lu.nodes), W, H, QString());
        QVERIFY(relu.ok());
        QCOMPARE(relu.nodes.size(), lu.nodes.size());
    }

    // A feed list keeps its feeds: a feed's address is its URL, and its other attributes go back
    // out as they came in, so that feed readers still subscribe to the list written.
    void opmlFeedsKept_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("attendu");
        const QByteArray flux = "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                                "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                                "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" "
                                "language=\"fr\"/><outline text=\"Autre\"/></body></opml>";
        const QByteArray ecrit
            = "<opml version=\"2.0\"><head><title>Flux</title></head><body><outline "
              "text=\"Flux\"><outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
              "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/><outline "
              "text=\"Autre\"/></outline></body></opml>";
        QTest::newRow("a feed's address is its URL, written back with the rest")
            << flux << QStringLiteral("http://b/feed") << QString() << ecrit;
        QTest::newRow("renamed, and another feed address")
            << flux << QStringLiteral("http://b/feed") << QStringLiteral("Carnet|http://c/rss")
            << QByteArray(ecrit)
                   .replace("text=\"Blog\"", "text=\"Carnet\"")
                   .replace("http://b/feed", "http://c/rss");
        QTest::newRow("an empty htmlUrl gives way to the feed's address")
            << QByteArray("<opml><body><outline text=\"a\" htmlUrl=\"\" "
                          "xmlUrl=\"http://a/rss\"/></body></opml>")
            << QStringLiteral("http://a/rss") << QString()
            << QByteArray("<opml version=\"2.0\"><head><title>a</title></head><body><outline "
                          "text=\"a\" htmlUrl=\"\" xmlUrl=\"http://a/rss\"/></body></opml>");
    }
    void opmlFeedsKept()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QString, url);
        QFETCH(QString, edition);
        QFETCH(QByteArray, attendu);
        ReadResult lu = OpmlFile::read(octets, QStringLiteral("défaut"));
        QVERIFY(lu.ok());
        Noeud &feuille = lu.nodes[lu.nodes.size() > 2 ? 1 : 0];
        QCOMPARE(feuille.URL, url);
        if (!edition.isEmpty()) {
            feuille.Legende = edition.section(u'|', 0, 0);
            feuille.URL = edition.section(u'|', 1);
        }
        const QByteArray ecrit = OpmlFile::write(lu.nodes).bytes;
        QCOMPARE(xmlLines(parseXml(ecrit)), xmlLines(parseXml(attendu)));
    }

    // What the file written cannot hold is counted, whichever editor's file it came from: a
    // .mm's notes and the rest outside a .mm, an OPML outline's other attributes outside an
    // OPML file; the sentence says which format keeps what.
    void lostExtrasCounted_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("garde");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("fin");
        const QString mm = QStringLiteral("5 notes, 10 attributs et 3 autres éléments (styles, "
                                          "polices, bords, nuages...)");
        const QString opml = QStringLiteral("3 attributs OPML (type, htmlUrl, language)");
        const QString finMm
            = QStringLiteral("Enregistrez la carte au format .mm pour tout garder.");
        const QString finOpml
            = QStringLiteral("Exportez la carte au format OPML pour tout garder.");
        // -1: a map file, 0: a .mm, 1: an OPML file.
        QTest::newRow("feed list in a map file") << "opml" << -1 << opml << finOpml;
        QTest::newRow("feed list in a .mm") << "opml" << 0 << opml << finOpml;
        QTest::newRow("feed list in an OPML file") << "opml" << 1 << QString() << QString();
        QTest::newRow("more than three names")
            << "noms" << -1 << QStringLiteral("4 attributs OPML (type, a1, a2...)") << finOpml;
        QTest::newRow(".mm in an OPML file") << "mm" << 1 << mm << finMm;
        QTest::newRow(".mm in a .mm") << "mm" << 0 << QString() << QString();
        QTest::newRow("both in a map file")
            << "mixte" << -1
            << QStringLiteral("5 notes, 10 attributs, 3 autres éléments (styles, polices, bords, "
                              "nuages...) et 3 attributs OPML (type, htmlUrl, language)")
            << QStringLiteral("Le format .mm garde ce qui vient d'une carte FreeMind / "
                              "Freeplane, l'OPML ce qui vient d'un plan OPML.");
        QTest::newRow("both in a .mm") << "mixte" << 0 << opml << finOpml;
        QTest::newRow("both in an OPML file") << "mixte" << 1 << mm << finMm;
    }
    void lostExtrasCounted()
    {
        QFETCH(QString, source);
        QFETCH(int, garde);
        QFETCH(QString, compte);
        QFETCH(QString, fin);
        const QByteArray flux = source == "noms"
            ? QByteArray("<opml><body><outline text=\"a\" type=\"rss\" xmlUrl=\"http://a/\" "
                         "a1=\"1\" a2=\"2\" a3=\"3\"/></body></opml>")
            : QByteArray("<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                         "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                         "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/>"
                         "<outline text=\"Site\" type=\"link\" url=\"http://s/\"/>"
                         "<outline text=\"Autre\"/></body></opml>");
        NoeudList noeuds;
        if (source != "opml" && source != "noms")
            noeuds = lire(fileBytes(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm")));
        if (source != "mm") {
            const ReadResult lu = OpmlFile::read(flux, QStringLiteral("défaut"));
            QVERIFY(lu.ok());
            if (noeuds.isEmpty()) {
                noeuds = lu.nodes;
            } else {
                // The feed list's leaves pasted under the .mm's root.
                for (qint32 k = 1; k < lu.nodes.size(); ++k) {
                    Noeud n = lu.nodes[k];
                    n.Fils.clear();
                    n.NbFils = 0;
                    noeuds[0].Fils.append(qint32(noeuds.size()));
                    ++noeuds[0].NbFils;
                    noeuds.append(n);
                }
            }
        }
        const std::optional<NodeExtras::Origin> quoi = garde < 0
            ? std::nullopt
            : std::optional(garde == 0 ? NodeExtras::Origin::FreeMind : NodeExtras::Origin::Opml);
        const auto perdu = FreeMindFile::lostInMapFile(noeuds, QStringLiteral("Le fichier"), quoi);
        QCOMPARE(perdu.has_value(), !compte.isEmpty());
        if (!perdu)
            return;
        QCOMPARE(perdu->text,
            QStringLiteral("Le fichier ne garde que les noeuds, leurs textes et leurs liens ; ce "
                           "que la carte contient d'autre n'y est pas écrit : %1. %2")
                .arg(compte, fin));
    }

    // One limit for every reader: 2,000 levels below the root, with the same message, whatever
    // the format and however its root is given, a root of our own over two top nodes (two
    // top headings) included.
    void twoThousandLevels_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("niveaux");
        QTest::addColumn<bool>("deuxRacines");
        QTest::addColumn<bool>("lu");
        for (int f = 0; f < 3; ++f)
            for (int n : { 2000, 2001 })
                for (bool deux : { false, true }) {
                    const char *noms[] = { "mm", "opml", "md" };
                    QTest::addRow("%s, %d levels%s", noms[f], n, deux ? ", two top nodes" : "")
                        << f << n << deux << (n == 2000);
                }
    }
    void twoThousandLevels()
    {
        QFETCH(int, format);
        QFETCH(int, niveaux);
        QFETCH(bool, deuxRacines);
        QFETCH(bool, lu);
        // Under a root of our own, the first top node is a level down.
        const int sous = deuxRacines ? niveaux - 1 : niveaux;
        QByteArray octets;
        if (format == 0) {
            octets = "<map><node TEXT=\"R\">" + QByteArray("<node TEXT=\"n\">").repeated(sous)
                + QByteArray("</node>").repeated(sous + 1)
                + (deuxRacines ? "<node TEXT=\"B\"/>" : "") + "</map>";
        } else if (format == 1) {
            octets = "<opml><body><outline text=\"R\">"
                + QByteArray("<outline text=\"n\">").repeated(sous)
                + QByteArray("</outline>").repeated(sous + 1)
                + (deuxRacines ? "<outline text=\"B\"/>" : "") + "</body></opml>";
        } else {
            octets = "# R\n";
            for (int i = 0; i < sous; ++i)
                octets += QByteArray(2 * i, ' ') + "- n\n";
            if (deuxRacines)
                octets += "# B\n";
        }
        const auto f = format == 0 ? ExchangeFormats::Format::FreeMind
            : format == 1          ? ExchangeFormats::Format::Opml
                                   : ExchangeFormats::Format::Markdown;
        const ReadResult r = ExchangeFormats::read(f, octets, W, H, QString());
        QCOMPARE(r.ok(), lu);
        if (lu)
            QCOMPARE(r.nodes.size(), deuxRacines ? niveaux + 2 : niveaux + 1);
        else
            QVERIFY2(r.error->text.contains(QStringLiteral("plus de 2000 niveaux")),
                qPrintable(r.error->text));
    }

    // A node with a note has a small mark by it in the map window; nothing else draws it.
    void noteMark()
    {
        Document doc;
        doc.Noeuds = lire("<map><node TEXT=\"R\"><node TEXT=\"a\"><richcontent TYPE=\"NOTE\">"
                          "<html><body><p>n</p></body></html></richcontent></node>"
                          "<node TEXT=\"b\"/></node></map>");
        QVERIFY(doc.Noeuds[1].extras && doc.Noeuds[1].extras->hasNote());
        QStringList boites[2];
        for (const bool fenetre : { false, true }) {
            RecordingSurface surface;
            DrawOptions options;
            options.noteMarks = fenetre;
            modMap::Redessiner(doc, surface, options);
            boites[fenetre] = surface.calls(QStringLiteral("box"));
        }
        // One box more, by node a (not by b), and the rest of the drawing as it was.
        QCOMPARE(boites[1].size(), boites[0].size() + 1);
        const QString attendu = QStringLiteral("box %1,%2")
                                    .arg(400 + doc.Noeuds[1].X + 6)
                                    .arg(300 + doc.Noeuds[1].Y - 16);
        QCOMPARE(boites[1].filter(attendu).size(), 1);
    }

    // A map without extras costs nothing more and is written as before.
    void plainMapsStayPlain()
    {
        const QByteArray octets = "<map version=\"1.0.1\">\n<node TEXT=\"R\">\n<node TEXT=\"a\" "
                                  "LINK=\"http://a\" RAMIFEX_X=\"100\" RAMIFEX_Y=\"-50\"/>\n"
                                  "</node>\n</map>\n";
        const NoeudList noeuds = lire(octets);
        QCOMPARE(noeuds.size(), 2);
        QVERIFY(!noeuds[0].extras);
        QVERIFY(!noeuds[1].extras);
        QCOMPARE(ecrire(noeuds), octets);
        QVERIFY(!FreeMindFile::lostInMapFile(noeuds));
    }
};

QTEST_GUILESS_MAIN(tst_freemindExtras)
#include "tst_freemindExtras.moc"
