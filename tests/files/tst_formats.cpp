// Maps in and out of other editors' formats (.mm, .opml, .md): round trips through our writers
// and readers, real files from Freeplane, foreign OPML and Markdown, and files that are refused.
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/ExchangeFormats.h"
#include "files/FreeMindFile.h"
#include "files/TreeBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

using ExchangeFormats::Format;

Q_DECLARE_METATYPE(ExchangeFormats::Format)

namespace {

// A map written as an indented outline (see MapBuilder), where " => " gives a node its URL and
// " @ x,y" forces its position.
NoeudList carteComplete(const QString &plan)
{
    NoeudList noeuds = outlineMap(plan);
    for (Noeud &n : noeuds) {
        const qsizetype arobase = n.Legende.lastIndexOf(QLatin1String(" @ "));
        if (arobase >= 0) {
            const QStringList xy = n.Legende.mid(arobase + 3).split(u',');
            n.X = xy[0].toInt();
            n.Y = xy[1].toInt();
            n.PosForcee = true;
            n.Legende.truncate(arobase);
        }
        const qsizetype fleche = n.Legende.indexOf(QLatin1String(" => "));
        if (fleche >= 0) {
            n.URL = n.Legende.mid(fleche + 4);
            n.Legende.truncate(fleche);
        }
    }
    return noeuds;
}

// The tree as one line per node, depth-first: depth, caption, URL, and the position of a
// forced node.
QStringList forme(const NoeudList &noeuds, bool positions = true)
{
    QStringList out;
    QVector<std::pair<qint32, int>> pile { { 0, 0 } };
    while (!pile.isEmpty()) {
        const auto [i, profondeur] = pile.takeLast();
        const Noeud &n = noeuds[i];
        QString ligne = QStringLiteral("%1:%2").arg(profondeur).arg(n.Legende);
        if (!n.URL.isEmpty())
            ligne += QLatin1String(" => ") + n.URL;
        if (positions && n.PosForcee)
            ligne += QStringLiteral(" @ %1,%2").arg(n.X).arg(n.Y);
        out << ligne;
        for (int k = n.NbFils - 1; k >= 0; --k)
            pile.append({ n.Fils[k], profondeur + 1 });
    }
    return out;
}

// Every node but the root listed once, by a parent of lower index, counts matching lists.
bool arbreSain(const NoeudList &noeuds)
{
    QVector<int> parents(noeuds.size(), 0);
    for (qsizetype i = 0; i < noeuds.size(); ++i) {
        if (noeuds[i].NbFils != noeuds[i].Fils.size())
            return false;
        for (qint32 f : noeuds[i].Fils) {
            if (f <= i || f >= noeuds.size())
                return false;
            ++parents[f];
        }
    }
    for (qsizetype i = 1; i < noeuds.size(); ++i)
        if (parents[i] != 1)
            return false;
    return !noeuds.isEmpty() && parents[0] == 0;
}

QString plusieursFils(int n)
{
    QString plan = QStringLiteral("Racine");
    for (int i = 1; i <= n; ++i)
        plan += QStringLiteral("\n  F%1").arg(i);
    return plan;
}

const float W = 800;
const float H = 600;

}

class tst_formats : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("plan");
        const QList<std::pair<const char *, QString>> cartes {
            { "root alone", QStringLiteral("Projet") },
            { "tree with URLs",
                QStringLiteral("Projet => http://exemple.fr/p?a=1&b=2\n  Budget\n    Salaires\n"
                               "    Achats => plan.htm\n  Planning => mailto:a@b.fr") },
            { "characters of markup",
                QStringLiteral("<R&D> \"x\" 'y'\n  a,b;c\n  *gras* _souligné_ `code` [lien]\n"
                               "  # dièse #\n  - tiret\n  + plus\n  1. un\n  2) deux\n  ***\n"
                               "  \\ barre \\\n  ===\n  <b>html</b> &amp; &#32;\n"
                               "  lien => http://x/a_(b)<c> d\n  ![image](x)\n"
                               "  <HTML> n'est pas du HTML\n    <html>") },
            { "accents, symbols and beyond",
                QStringLiteral(
                    "Écrire à l'œil\n  € ¤ \u00a0insécable\n  日本語 😀\n  \u0081\u009d") },
            // Written as it is, not taken for a byte-order mark.
            { "zero-width no-break spaces",
                QStringLiteral("\uFEFF\n  a\uFEFFb\n  \uFEFFc &#xfeff;") },
            { "blanks and empty captions",
                QStringLiteral("Racine\n  \n     espaces devant et derrière   \n  a\tb\n"
                               "  \t tab\n     \n       vide plus bas") },
            { "empty root with a URL", QStringLiteral(" => http://r\n  fils") },
            { "255 children", plusieursFils(255) },
        };
        for (const auto &[nom, plan] : cartes) {
            QTest::addRow("mm, %s", nom) << Format::FreeMind << plan;
            QTest::addRow("opml, %s", nom) << Format::Opml << plan;
            QTest::addRow("md, %s", nom) << Format::Markdown << plan;
        }
        // Positions of our own go through .mm files only.
        QTest::addRow("mm, forced positions")
            << Format::FreeMind
            << QStringLiteral("Racine\n  A @ 200,-150\n    B @ -400,300\n  C\n    D @ 0,0");
    }
    void roundTrip()
    {
        QFETCH(Format, format);
        QFETCH(QString, plan);
        NoeudList noeuds = carteComplete(plan);
        // A caption made only of spaces reads as empty in the outline builder: set them here.
        for (Noeud &n : noeuds)
            if (n.Legende == QLatin1String("   "))
                n.Legende = QStringLiteral("   ");
        const modES::WriteResult ecrit = ExchangeFormats::write(format, noeuds, W, H);
        QVERIFY(!ecrit.error);
        // Through a real file, as the editor and --convert do.
        QTemporaryDir dir;
        const QString chemin
            = dir.filePath(QStringLiteral("carte.") + ExchangeFormats::extension(format));
        writeBytes(chemin, ecrit.bytes);
        const ReadResult lu
            = ExchangeFormats::read(format, fileBytes(chemin), W, H, QStringLiteral("défaut"));
        QVERIFY2(lu.ok(), qPrintable(lu.error ? lu.error->text : QString()));
        QVERIFY(lu.warnings.isEmpty());
        QVERIFY(arbreSain(lu.nodes));
        QCOMPARE(
            forme(lu.nodes, format == Format::FreeMind), forme(noeuds, format == Format::FreeMind));
        // Written again, the file is the same.
        QCOMPARE(ExchangeFormats::write(format, lu.nodes, W, H).bytes, ecrit.bytes);
    }

    void writtenBytes_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("mm") << Format::FreeMind
                            << QByteArray("<map version=\"1.0.1\">\n"
                                          "<node TEXT=\"Projet &#xe9;t&#xe9;\">\n"
                                          "<node TEXT=\"Budget\" RAMIFEX_X=\"250\" "
                                          "RAMIFEX_Y=\"-250\"/>\n"
                                          "<node TEXT=\"Planning\" LINK=\"plan.htm\"/>\n"
                                          "</node>\n</map>\n");
        QTest::newRow("opml") << Format::Opml
                              << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<opml version=\"2.0\">\n<head>\n"
                                            "<title>Projet \xc3\xa9t\xc3\xa9</title>\n</head>\n"
                                            "<body>\n<outline text=\"Projet \xc3\xa9t\xc3\xa9\">\n"
                                            "<outline text=\"Budget\"/>\n"
                                            "<outline text=\"Planning\" type=\"link\" "
                                            "url=\"plan.htm\"/>\n</outline>\n</body>\n</opml>\n");
        QTest::newRow("md") << Format::Markdown
                            << QByteArray("# Projet \xc3\xa9t\xc3\xa9\n\n- Budget\n"
                                          "- [Planning](plan.htm)\n");
    }
    void writtenBytes()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, octets);
        NoeudList noeuds = carteComplete(
            QStringLiteral("Projet été\n  Budget @ 200,-150\n  Planning => plan.htm"));
        QCOMPARE(ExchangeFormats::write(format, noeuds, W, H).bytes, octets);
    }

    void realFreeplaneMaps_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("noeuds");
        QTest::addColumn<QStringList>("debut");
        QTest::addColumn<QString>("ignore");
        QTest::newRow("Word export template (FreeMind 0.9 format)")
            << QStringLiteral("freeplane-wordml.mm") << 24
            << QStringList { QStringLiteral("0:Example of map exportable to Word"),
                   QStringLiteral("1:Chapter 1"), QStringLiteral("2:Chapter 1.1"),
                   QStringLiteral("3:Chapter 1.1.1"), QStringLiteral("4:Chapter 1.1.1.1"),
                   QStringLiteral("5:Text wich is"), QStringLiteral("5:deeper than the"),
                   QStringLiteral("5:header-maxlevel attribute"),
                   QStringLiteral("5:is exported with \"Normal\" style.") }
            << QStringLiteral("5 notes, 10 attributs et 3 autres éléments (styles, polices, bords, "
                              "nuages...)");
        QTest::newRow("Freeplane 1.5 applications map, HTML captions")
            << QStringLiteral("freeplane-applications.mm") << 41
            << QStringList { QStringLiteral("0:Getting Things Done With Freeplane") }
            << QStringLiteral("icônes");
    }
    void realFreeplaneMaps()
    {
        QFETCH(QString, fichier);
        QFETCH(int, noeuds);
        QFETCH(QStringList, debut);
        QFETCH(QString, ignore);
        const ReadResult lu = ExchangeFormats::read(Format::FreeMind,
            fileBytes(QStringLiteral(TEST_DATA_DIR "/") + fichier), W, H, QString());
        QVERIFY(lu.ok());
        QVERIFY(arbreSain(lu.nodes));
        QCOMPARE(lu.nodes.size(), noeuds);
        QCOMPARE(forme(lu.nodes).mid(0, debut.size()), debut);
        for (const Noeud &n : lu.nodes) {
            QVERIFY(!n.Legende.contains(u'<'));
            QVERIFY(!n.Legende.contains(u'\n'));
            QVERIFY(!n.PosForcee);
        }
        // Nothing is left out any more; what a map file cannot hold is said once, on saving.
        QVERIFY(lu.warnings.isEmpty());
        const auto perdu = FreeMindFile::lostInMapFile(lu.nodes);
        QVERIFY(perdu);
        QVERIFY2(perdu->text.contains(ignore), qPrintable(perdu->text));
        QCOMPARE(perdu->icon, MsgIcon::Information);
    }

    // Freeplane's own documentation maps, where the package is installed (or in
    // $FREEPLANE_DOC_DIR): each node element of the file becomes a node of a sound tree.
    void installedFreeplaneMaps()
    {
        const QString dossier = qEnvironmentVariable("FREEPLANE_DOC_DIR");
        const QDir doc(dossier.isEmpty() ? QStringLiteral("/usr/share/freeplane/doc") : dossier);
        const QStringList cartes = doc.entryList({ QStringLiteral("*.mm") }, QDir::Files);
        if (cartes.isEmpty())
            QSKIP("Freeplane's documentation maps are not installed here");
        static const QRegularExpression element(QStringLiteral("<node[ >/]"));
        for (const QString &nom : cartes) {
            const QByteArray octets = fileBytes(doc.filePath(nom));
            const ReadResult lu = ExchangeFormats::read(Format::FreeMind, octets, W, H, {});
            QVERIFY2(lu.ok(), qPrintable(nom));
            QCOMPARE(lu.nodes.size(), QString::fromUtf8(octets).count(element));
            QVERIFY(arbreSain(lu.nodes));
        }
    }

    void foreignFiles_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QStringList>("arbre");
        QTest::addColumn<QString>("avertissement");
        QTest::newRow("mm: rich-text nodes, LOCALIZED_TEXT, a second top node under a new root")
            << Format::FreeMind
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<map version=\"freeplane 1.7.0\"><node LOCALIZED_TEXT=\"new_mindmap\">"
                          "<node><richcontent TYPE=\"NODE\"><html><head><style>p {}</style>"
                          "</head><body><p>Deux</p><p>li<b>gn</b>es &amp; \xe9</p></body></html>"
                          "</richcontent><node TEXT=\"l&#xe0;&#xa;bas\" LINK=\"#ID_1\"/></node>"
                          "<cloud/></node><node TEXT=\"orphelin\"/></map>")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:new_mindmap"),
                   QStringLiteral("2:Deux lignes & é"), QStringLiteral("3:là bas => #ID_1"),
                   QStringLiteral("1:orphelin") }
            << QString();
        QTest::newRow("mm: positions of our own on the root are not kept")
            << Format::FreeMind
            << QByteArray("<map><node TEXT=\"R\" RAMIFEX_X=\"10\" RAMIFEX_Y=\"10\">"
                          "<node TEXT=\"a\" RAMIFEX_X=\"1e3\" RAMIFEX_Y=\"-500.5\"/>"
                          "<node TEXT=\"b\" RAMIFEX_X=\"5\"/></node></map>")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a @ 800,-300"),
                   QStringLiteral("1:b") }
            << QString();
        QTest::newRow("opml: several outlines under the head's title")
            << Format::Opml
            << QByteArray("<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Mes "
                          "  flux</title><dateCreated>x</dateCreated></head><body>"
                          "<outline title=\"Actualités\" xmlUrl=\"http://a/rss\"/>"
                          "<outline text=\"Blogs\"><outline text=\"Un\" htmlUrl=\"http://u\"/>"
                          "<outline text=\"Deux\" url=\"http://d\" htmlUrl=\"http://h\"/>"
                          "</outline></body></opml>")
            << QStringList { QStringLiteral("0:Mes flux"),
                   QStringLiteral("1:Actualités => http://a/rss"), QStringLiteral("1:Blogs"),
                   QStringLiteral("2:Un => http://u"), QStringLiteral("2:Deux => http://d") }
            << QString();
        QTest::newRow("opml: no title, no outline")
            << Format::Opml << QByteArray("<opml><body/></opml>")
            << QStringList { QStringLiteral("0:défaut") } << QString();
        QTest::newRow("md: headings, lists, continuation, links, a paragraph left out")
            << Format::Markdown
            << QByteArray("# Courses\n\nUn paragraphe.\n\n## Fruits\n* pommes\n"
                          "* [poires](http://p \"titre\") *mûres*\n   1. conf\\*rence\n"
                          "## Légumes #\n- carottes\n  suite\n\t- en tab\n- voir <https://l.fr>\n")
            << QStringList { QStringLiteral("0:Courses"), QStringLiteral("1:Fruits"),
                   QStringLiteral("2:pommes"), QStringLiteral("2:poires mûres => http://p"),
                   QStringLiteral("3:conf*rence"), QStringLiteral("1:Légumes"),
                   QStringLiteral("2:carottes suite"), QStringLiteral("3:en tab"),
                   QStringLiteral("2:voir https://l.fr => https://l.fr") }
            << QStringLiteral("une autre ligne");
        QTest::newRow("md: UTF-16 behind its mark, as Notepad writes it")
            << Format::Markdown
            << (QByteArray("\xff\xfe")
                   + QByteArray(reinterpret_cast<const char *>(u"# Été\r\n- à\r\n"), 24))
            << QStringList { QStringLiteral("0:Été"), QStringLiteral("1:à") } << QString();
        QTest::newRow("md: list first, underlined headings, code fences left out")
            << Format::Markdown
            << QByteArray("- a\n  - b\n\nTitre\n=====\n\nSous-titre\n---\n+ c\n```sh\n# pas un "
                          "titre\n- pas une liste\n```\n### Plus bas\n1) d\n***\n")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:a"),
                   QStringLiteral("2:b"), QStringLiteral("1:Titre"), QStringLiteral("2:Sous-titre"),
                   QStringLiteral("3:c"), QStringLiteral("3:Plus bas"), QStringLiteral("4:d") }
            << QStringLiteral("4 autres lignes");
        QTest::newRow("md: several top headings under a root named after the file")
            << Format::Markdown << QByteArray("# A\n- a\n# B\n### B1\n## B2\n")
            << QStringList { QStringLiteral("0:défaut"), QStringLiteral("1:A"),
                   QStringLiteral("2:a"), QStringLiteral("1:B"), QStringLiteral("2:B1"),
                   QStringLiteral("2:B2") }
            << QString();
        QTest::newRow("md: a code fence under a nested item is left out")
            << Format::Markdown
            << QByteArray("# R\n- a\n  - b\n    ```\n    pas une suite\n    ```\n  - c\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("2:b"),
                   QStringLiteral("2:c") }
            << QStringLiteral("3 autres lignes");
        QTest::newRow("md: indented code left out, at the margin and under an item")
            << Format::Markdown
            << QByteArray("# R\n\nTexte.\n\n    - code\n    # pas un titre\n\n- a\n\n"
                          "        - code sous a\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("4 autres lignes");
        QTest::newRow("md: an indented line under a paragraph goes on with it")
            << Format::Markdown << QByteArray("# R\nTexte\n    - suite\n- a\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a") }
            << QStringLiteral("2 autres lignes");
        QTest::newRow("md: a quotation and its text are no part of the item above")
            << Format::Markdown << QByteArray("# R\n- a\n> cité\nsuite\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("2 autres lignes");
        QTest::newRow("md: a rule ends the items it stands outside")
            << Format::Markdown << QByteArray("# R\n  - a\n---\n    - code\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a") }
            << QStringLiteral("une autre ligne");
        QTest::newRow("md: code in an item ends with the item")
            << Format::Markdown << QByteArray("# R\n- a\n  ```\n  code\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"), QStringLiteral("1:b") }
            << QStringLiteral("2 autres lignes");
        QTest::newRow("md: a paragraph of two lines underlined")
            << Format::Markdown << QByteArray("# R\n- a\n\nDeux\nlignes\n---\n- b\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:a"),
                   QStringLiteral("1:Deux lignes"), QStringLiteral("2:b") }
            << QString();
        QTest::newRow("md: under a paragraph, only a list from 1 begins")
            << Format::Markdown << QByteArray("# R\nEn 2024\n2) deux\n1. un\n")
            << QStringList { QStringLiteral("0:R"), QStringLiteral("1:un") }
            << QStringLiteral("2 autres lignes");
        QTest::newRow("md: an item's lines read as one text")
            << Format::Markdown
            << QByteArray("# R\n- a `code\n  span` *em\n  phase* fin\\\n  ligne\n- b\n  2. suite\n"
                          "  *\n")
            << QStringList { QStringLiteral("0:R"),
                   QStringLiteral("1:a code span em phase fin ligne"),
                   QStringLiteral("1:b 2. suite *") }
            << QString();
        QTest::newRow("md: front matter is not the root")
            << Format::Markdown << QByteArray("---\nweight: 2\ntitle: x\n---\n# Titre\n- a\n")
            << QStringList { QStringLiteral("0:Titre"), QStringLiteral("1:a") } << QString();
        QTest::newRow("md: inline markup shows as a renderer shows it")
            << Format::Markdown
            << QByteArray("# **Gras** et `co*de*`\n- <b>html</b> _em_ snake_case 2*3\n"
                          "- ![image](i.png) [lien *x*](http://l) <span class=\"a\">s</span>\n")
            << QStringList { QStringLiteral("0:Gras et co*de*"),
                   QStringLiteral("1:html em snake_case 2*3"),
                   QStringLiteral("1:image lien x s => http://l") }
            << QString();
        QTest::newRow("md: references for line ends, escapes in addresses decoded once")
            << Format::Markdown
            << QByteArray("# R&#xa;S\n- deux&#10;lignes\n- [lien](<a\\&#32;b>) [x](c\\&#32;)\n")
            << QStringList { QStringLiteral("0:R S"), QStringLiteral("1:deux lignes"),
                   QStringLiteral("1:lien x => a&#32;b") }
            << QString();
    }
    void foreignFiles()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, octets);
        QFETCH(QStringList, arbre);
        QFETCH(QString, avertissement);
        const ReadResult lu = ExchangeFormats::read(format, octets, W, H, QStringLiteral("défaut"));
        QVERIFY2(lu.ok(), qPrintable(lu.error ? lu.error->text : QString()));
        QVERIFY(arbreSain(lu.nodes));
        QCOMPARE(forme(lu.nodes), arbre);
        if (avertissement.isEmpty()) {
            QVERIFY(lu.warnings.isEmpty());
        } else {
            QCOMPARE(lu.warnings.size(), 1);
            QVERIFY2(lu.warnings[0].text.contains(avertissement), qPrintable(lu.warnings[0].text));
        }
    }

    // A list item's text as a CommonMark renderer shows it, and the address of its first link
    // (not one inside an image): emphasis paired by the flanking rules and the rule of three,
    // code spans, autolinks and inline HTML before links and emphasis, a link's emphasis paired
    // inside it.
    void markdownInline_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("legende");
        QTest::addColumn<QString>("url");
        auto ligne
            = [](const char *nom, const char *texte, const char *legende, const char *url = "") {
                  QTest::newRow(nom) << QString::fromUtf8(texte) << QString::fromUtf8(legende)
                                     << QString::fromUtf8(url);
              };
        ligne("strong inside emphasis", "*foo**bar**baz*", "foobarbaz");
        ligne("rule of three: no pair across an inner run", "*foo**bar*", "foo**bar");
        ligne("rule of three: both multiples of three", "foo***bar***baz", "foobarbaz");
        ligne("rule of three: long runs", "foo******bar*********baz", "foobar***baz");
        ligne("emphasis then strong closed together", "*foo**bar***", "foobar");
        ligne("an opener longer than its closer", "**foo*", "*foo");
        ligne("a closer longer than its opener", "*foo**", "foo*");
        ligne("three opening, two closing", "***foo**", "*foo");
        ligne("punctuation inside", "*(*foo*)*", "(foo)");
        ligne("underscores inside words", "_foo_bar_baz_", "foo_bar_baz");
        ligne("underscore after a dash and before punctuation", "foo-_(bar)_", "foo-(bar)");
        ligne("no closer after a blank", "*foo bar *", "*foo bar *");
        ligne("currency signs are punctuation", "*$*alpha. *£*bravo.", "*$*alpha. *£*bravo.");
        ligne("quotes inside strong", "**foo \"*bar*\" foo**", "foo \"bar\" foo");
        ligne("escaped runs stay", "\\*a\\* \\_b_", "*a* _b_");
        ligne("a code span before emphasis", "*a `*`*", "a *");
        ligne("emphasis does not reach into a link", "*[foo*](/u)", "*foo*", "/u");
        ligne("nor out of one", "[foo *bar](/u)*", "foo *bar*", "/u");
        ligne("a link inside emphasis", "*[foo](/u)*", "foo", "/u");
        ligne("a code span in a link's text", "[a `code` b](/u)", "a code b", "/u");
        ligne("a code span before a link's end", "[foo`](/uri)`", "[foo](/uri)");
        ligne("brackets in a link's text", "[link [foo [bar]]](/uri)", "link [foo [bar]]", "/uri");
        ligne("no link inside a link", "[foo [bar](/uri)](/uri2)", "[foo bar](/uri2)", "/uri");
        ligne("an image shows its text, its links lead nowhere",
            "![[[foo](uri1)](uri2)](uri3) [x](/l)", "[foo](uri2) x", "/l");
        ligne("an autolink before a link", "[foo<http://e.org/?q=](uri)>",
            "[foohttp://e.org/?q=](uri)", "http://e.org/?q=](uri)");
        ligne("an e-mail address", "écrire à <a.b@c-d.fr>", "écrire à a.b@c-d.fr",
            "mailto:a.b@c-d.fr");
        ligne("not an address", "<a@-b> <1a:b> <ab:c d>", "<a@-b> <1a:b> <ab:c d>");
        ligne("a tag's attribute before emphasis", "*<img src=\"foo\" title=\"*\"/>", "*");
        ligne("HTML comment, closing tag, CDATA", "a<!-- b -->c</b >d<![CDATA[x]]>e", "acde");
        ligne("not tags", "a <b c=d=e> <3 </b x>", "a <b c=d=e> <3 </b x>");
        ligne("an unclosed code span stays", "``a` b", "``a` b");
    }
    void markdownInline()
    {
        QFETCH(QString, texte);
        QFETCH(QString, legende);
        QFETCH(QString, url);
        const ReadResult lu = ExchangeFormats::read(Format::Markdown,
            QByteArray("# R\n- ") + texte.toUtf8() + '\n', W, H, QStringLiteral("défaut"));
        QVERIFY(lu.ok());
        QCOMPARE(lu.nodes.size(), 2);
        QCOMPARE(lu.nodes[1].Legende, legende);
        QCOMPARE(lu.nodes[1].URL, url);
    }

    void refused_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("message");
        QByteArray profondMm = "<map>";
        QByteArray profondOpml = "<opml><body>";
        QByteArray profondMd = "# R\n";
        for (int i = 0; i < TreeBuilder::MaxDepth + 10; ++i) {
            profondMm += "<node TEXT=\"n\">";
            profondOpml += "<outline text=\"n\">";
            profondMd += QByteArray(2 * i, ' ') + "- n\n";
        }
        QByteArray fils256Mm = "<map><node TEXT=\"Père\">";
        QByteArray fils256Opml = "<opml><body><outline text=\"Père\">";
        QByteArray fils256Md = "# Père\n";
        for (int i = 0; i < 256; ++i) {
            fils256Mm += "<node TEXT=\"f\"/>\n";
            fils256Opml += "<outline text=\"f\"/>\n";
            fils256Md += "- f\n";
        }
        fils256Mm += "</node></map>";
        fils256Opml += "</outline></body></opml>";
        const QByteArray rires = "<!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                 "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";

        QTest::newRow("mm: not XML") << Format::FreeMind << QByteArray("RFX v1.1\r\n 0 \r\nR,\r\n")
                                     << QStringLiteral("XML est incorrect à la ligne 1");
        QTest::newRow("mm: empty")
            << Format::FreeMind << QByteArray() << QStringLiteral("XML est incorrect");
        QTest::newRow("mm: cut short")
            << Format::FreeMind << QByteArray("<map>\n<node TEXT=\"a\">\n<node TEXT=\"b\"")
            << QStringLiteral("XML est incorrect à la ligne 3");
        QTest::newRow("mm: another document")
            << Format::FreeMind << QByteArray("<opml><body/></opml>")
            << QStringLiteral("élément « map »");
        QTest::newRow("mm: no node") << Format::FreeMind << QByteArray("<map version=\"1\"/>")
                                     << QStringLiteral("aucun noeud");
        QTest::newRow("mm: entities of a DTD")
            << Format::FreeMind << rires + "<map><node TEXT=\"&b;\"/></map>"
            << QStringLiteral("(DTD)");
        QTest::newRow("mm: an undeclared entity")
            << Format::FreeMind << QByteArray("<map><node TEXT=\"&x;\"/></map>")
            << QStringLiteral("XML est incorrect");
        QTest::newRow("mm: 256th child") << Format::FreeMind << fils256Mm
                                         << QStringLiteral("la ligne 256 donnerait un 256e fils "
                                                           "au noeud « Père »");
        QTest::newRow("mm: too deep")
            << Format::FreeMind << profondMm << QStringLiteral("plus de 2000 niveaux");
        QTest::newRow("opml: not XML") << Format::Opml << QByteArray("# Titre\n- a\n")
                                       << QStringLiteral("n'est pas un plan OPML lisible");
        QTest::newRow("opml: another document")
            << Format::Opml << QByteArray("<map><node TEXT=\"a\"/></map>")
            << QStringLiteral("élément « opml »");
        QTest::newRow("opml: entities of a DTD")
            << Format::Opml << rires + "<opml><body><outline text=\"&b;\"/></body></opml>"
            << QStringLiteral("(DTD)");
        QTest::newRow("opml: 256th child")
            << Format::Opml << fils256Opml << QStringLiteral("256e fils au noeud « Père »");
        QTest::newRow("opml: too deep")
            << Format::Opml << profondOpml << QStringLiteral("plus de 2000 niveaux");
        QTest::newRow("md: empty")
            << Format::Markdown << QByteArray("\n\n") << QStringLiteral("rien à importer");
        QTest::newRow("md: a NUL character") << Format::Markdown << QByteArray("# R\n- a\0b\n", 10)
                                             << QStringLiteral("caractères nuls");
        QTest::newRow("md: text only")
            << Format::Markdown << QByteArray("Un paragraphe\nsur deux lignes.\n")
            << QStringLiteral("ni titre ni liste que Ramifex");
        QTest::newRow("md: 256th child") << Format::Markdown << fils256Md
                                         << QStringLiteral("la ligne 257 donnerait un 256e fils "
                                                           "au noeud « Père »");
        QTest::newRow("md: too deep")
            << Format::Markdown << profondMd << QStringLiteral("plus de 2000 niveaux");
        // 16 × 255 × 255 items, every node within its 255 children: more nodes than allowed.
        QByteArray foule = "# R\n";
        for (int i = 0; i < 16; ++i) {
            foule += "- a\n";
            for (int j = 0; j < 255; ++j) {
                foule += "  - b\n";
                foule += QByteArray("    - c\n").repeated(255);
            }
        }
        QTest::newRow("md: too many nodes")
            << Format::Markdown << foule << QStringLiteral("plus de 1000000 noeuds");
    }
    void refused()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, octets);
        QFETCH(QString, message);
        const ReadResult lu = ExchangeFormats::read(format, octets, W, H, QString());
        QVERIFY(!lu.ok());
        QVERIFY2(lu.error->text.contains(message), qPrintable(lu.error->text));
        QVERIFY(lu.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
        QCOMPARE(lu.error->title, QStringLiteral("Erreur à l'importation..."));
        QCOMPARE(lu.error->icon, MsgIcon::Error);
        QVERIFY(lu.nodes.isEmpty());
        QVERIFY(lu.warnings.isEmpty());
    }

    // The encodings an XML file may declare, read the same by both XML readers: a file is taken
    // as its declaration says, read back the same once written, or refused with where it fails.
    void declaredEncodings_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QByteArray>("octets");
        // "0:caption" for the node read, else what the refusal says after the file's kind.
        QTest::addColumn<QString>("resultat");
        auto utf16 = [](const QString &texte) {
            return QByteArray("\xff\xfe")
                + QByteArray(reinterpret_cast<const char *>(texte.utf16()), texte.size() * 2);
        };
        // Builds with ICU decode every encoding ICU has; without it, UTF-7 is one Ramifex does
        // not read, and says so.
        const bool utf7 = QStringDecoder("UTF-7").isValid();
        const QString utf7Inconnu
            = QStringLiteral(" lisible : il est écrit dans l'encodage « utf-7 »");
        const QChar seul(0xD83D);
        for (const Format format : { Format::FreeMind, Format::Opml }) {
            const bool mm = format == Format::FreeMind;
            const char *f = mm ? "mm" : "opml";
            // The node's caption stands on line 2, after `colonne` characters.
            const QByteArray avant = mm ? "<map><node TEXT=\"" : "<opml><body><outline text=\"";
            const QByteArray apres = mm ? "\"/></map>" : "\"/></body></opml>";
            const int colonne = int(avant.size());
            auto fichier = [&](const char *encodage, const QByteArray &legende) {
                QByteArray out = "<?xml version=\"1.0\"";
                if (encodage)
                    out += QByteArray(" encoding=\"") + encodage + '"';
                return out + "?>\n" + avant + legende + apres;
            };
            auto incorrect = [](int ligne, int colonne) {
                return QStringLiteral(" lisible : le XML est incorrect à la ligne %1, colonne %2.")
                    .arg(ligne)
                    .arg(colonne);
            };
            QTest::addRow("%s: UTF-8", f)
                << format << fichier("UTF-8", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac")
                << QStringLiteral("0:été €");
            QTest::addRow("%s: US-ASCII with references", f)
                << format << fichier("us-ascii", "&#xe9;t&#233;") << QStringLiteral("0:été");
            QTest::addRow("%s: ISO-8859-1", f)
                << format << fichier("ISO-8859-1", "\xe9t\xe9") << QStringLiteral("0:été");
            QTest::addRow("%s: windows-1252", f)
                << format << fichier("windows-1252", "\x80 \x9c\xe9") << QStringLiteral("0:€ œé");
            QTest::addRow("%s: ISO-8859-15, through the system's decoders", f)
                << format << fichier("ISO-8859-15", "\xa4") << QStringLiteral("0:€");
            QTest::addRow("%s: UTF-16 behind its mark", f)
                << format
                << utf16(QString::fromUtf8(fichier("UTF-16", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80")))
                << QStringLiteral("0:été 😀");
            QTest::addRow("%s: UTF-7", f) << format << fichier("UTF-7", "+AOk-t+AOk-")
                                          << (utf7 ? QStringLiteral("0:été") : utf7Inconnu);
            // Half of a surrogate pair, which a decoder gives and XML does not hold: a map
            // read with it would not read back as it was.
            QTest::addRow("%s: UTF-7 giving half a surrogate pair", f)
                << format << fichier("UTF-7", "a+2D0-b\x01")
                << (utf7 ? incorrect(2, colonne + 2) : utf7Inconnu);
            QTest::addRow("%s: UTF-16 holding half a surrogate pair", f)
                << format
                << utf16(QString::fromLatin1(fichier("UTF-16", "a#b")).replace(u'#', seul))
                << incorrect(2, colonne + 2);
            QTest::addRow("%s: UTF-7 with control bytes", f)
                << format << fichier("UTF-7", "a+AAE-b") << incorrect(2, colonne + 2);
            QTest::addRow("%s: an encoding Ramifex does not read", f)
                << format << fichier("x-inconnu", "a")
                << QStringLiteral(" lisible : il est écrit dans l'encodage « x-inconnu », que "
                                  "Ramifex ne lit pas.");
            QTest::addRow("%s: no declaration, a Latin-1 byte", f)
                << format << fichier(nullptr, "\xe9t\xe9")
                << QStringLiteral(" lisible : à la ligne 2, l'octet %1 (0xE9) n'est pas du texte "
                                  "UTF-8 : le fichier est mal encodé")
                       .arg(colonne + 1);
        }
    }
    void declaredEncodings()
    {
        QFETCH(Format, format);
        QFETCH(QByteArray, octets);
        QFETCH(QString, resultat);
        const ReadResult lu = ExchangeFormats::read(format, octets, W, H, QStringLiteral("défaut"));
        if (!resultat.startsWith(QLatin1String("0:"))) {
            QVERIFY(!lu.ok());
            const QString attendu = QStringLiteral("Erreur : le fichier n'est pas ")
                + (format == Format::FreeMind ? QStringLiteral("une carte FreeMind / Freeplane")
                                              : QStringLiteral("un plan OPML"))
                + resultat;
            QVERIFY2(lu.error->text.startsWith(attendu), qPrintable(lu.error->text));
            QVERIFY(lu.error->text.endsWith(QStringLiteral("Le fichier n'a pas été importé.")));
            return;
        }
        QVERIFY2(lu.ok(), qPrintable(lu.error ? lu.error->text : QString()));
        QCOMPARE(forme(lu.nodes), QStringList { resultat });
        // Written out (in UTF-8 or ASCII) and read back, the map is the same.
        const modES::WriteResult ecrit = ExchangeFormats::write(format, lu.nodes, W, H);
        const ReadResult relu = ExchangeFormats::read(format, ecrit.bytes, W, H, QString());
        QVERIFY(relu.ok());
        QCOMPARE(forme(relu.nodes), forme(lu.nodes));
    }

    // Deep maps go out and come back without a recursion anywhere: the deepest the readers take.
    // A caption with commas imported from another editor keeps them in memory; the map file
    // writes them as "‚" and reads them back as commas, and writes a URL's as %2C.
    void commasThroughMapFiles()
    {
        const ReadResult lu = ExchangeFormats::read(Format::FreeMind,
            "<map><node TEXT=\"Budget, TVA comprise\"><node TEXT=\"a\" LINK=\"http://x/?a=1,2\"/>"
            "<node TEXT=\"b\"/></node></map>",
            W, H, QString());
        QVERIFY(lu.ok());
        QVERIFY(lu.warnings.isEmpty());
        QCOMPARE(lu.nodes[0].Legende, QStringLiteral("Budget, TVA comprise"));
        QCOMPARE(lu.nodes[1].URL, QStringLiteral("http://x/?a=1,2"));
        const QByteArray fichier = modES::Enregistrer(lu.nodes, W, H).bytes;
        QVERIFY2(fichier.contains("\r\nBudget\x82 TVA comprise,\r\n    a,http://x/?a=1%2C2\r\n"),
            fichier.constData());
        const ReadResult relu = modES::Ouvrir(fichier, W, H);
        QVERIFY(relu.ok());
        QCOMPARE(relu.nodes[0].Legende, QStringLiteral("Budget, TVA comprise"));
        QCOMPARE(relu.nodes[1].URL, QStringLiteral("http://x/?a=1%2C2"));
        QCOMPARE(modES::Enregistrer(relu.nodes, W, H).bytes, fichier);
        const QByteArray mm = ExchangeFormats::write(Format::FreeMind, relu.nodes, W, H).bytes;
        QVERIFY2(mm.contains("TEXT=\"Budget, TVA comprise\""), mm.constData());
    }

    // Our own position attributes are never kept, wherever they stand: a root that held one
    // before its caption reads as a plain node, and reads back the same once written.
    void positionsOutOfOrderAreNotKept()
    {
        const QByteArray mm("<map><node RAMIFEX_Y=\"5\" TEXT=\"R\"><node RAMIFEX_X=\"1\" "
                            "RAMIFEX_Y=\"2\" TEXT=\"a\"/></node></map>");
        const ReadResult lu = ExchangeFormats::read(Format::FreeMind, mm, W, H, QString());
        QVERIFY(lu.ok());
        QVERIFY(!lu.nodes[0].extras || lu.nodes[0].extras->attributes.isEmpty());
        QVERIFY(!lu.nodes[1].extras);
        QVERIFY(lu.nodes[1].PosForcee);
    }

    // An empty node is an item a CommonMark reader keeps: not a bare "-", which under an item
    // underlines it as a heading (a line of '-' alone), but a space written as a reference.
    void emptyMarkdownItem()
    {
        NoeudList noeuds = outlineMap(QStringLiteral("R\n  a\n    b"));
        noeuds[1].Legende.clear();
        const QByteArray octets = ExchangeFormats::write(Format::Markdown, noeuds, W, H).bytes;
        QCOMPARE(octets, QByteArray("# R\n\n- &#32;\n  - b\n"));
        for (const QByteArray &ligne : octets.split('\n'))
            QVERIFY(!QRegularExpression(QStringLiteral("^ {0,3}(-+|=+) *$"))
                         .match(QString::fromUtf8(ligne))
                         .hasMatch()
                || ligne.isEmpty());
        const ReadResult lu = ExchangeFormats::read(Format::Markdown, octets, W, H, QString());
        QVERIFY(lu.ok());
        QCOMPARE(forme(lu.nodes), forme(noeuds));

        // A caption of one space is no empty item or heading: it comes back as it was.
        noeuds[0].Legende = QStringLiteral(" ");
        noeuds[1].Legende = QStringLiteral(" ");
        const ReadResult espace = ExchangeFormats::read(Format::Markdown,
            ExchangeFormats::write(Format::Markdown, noeuds, W, H).bytes, W, H, QString());
        QVERIFY(espace.ok());
        QCOMPARE(espace.nodes[0].Legende, QStringLiteral(" "));
        QCOMPARE(espace.nodes[1].Legende, QStringLiteral(" "));
    }

    // A map one level deeper than the readers take is refused by every writer, with one message.
    void tooDeepToWrite_data() { deepestMap_data(); }
    void tooDeepToWrite()
    {
        QFETCH(Format, format);
        const modES::WriteResult r
            = ExchangeFormats::write(format, chainMap(TreeBuilder::MaxDepth + 2), W, H);
        QVERIFY(r.bytes.isEmpty());
        QVERIFY(r.error);
        QCOMPARE(r.error->text,
            QStringLiteral("Erreur : la carte a 2001 niveaux sous la racine ; un fichier de ce "
                           "format en garde au plus 2000 pour être importé à nouveau. Le fichier "
                           "n'a pas été écrit."));
    }

    void deepestMap_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("mm") << Format::FreeMind;
        QTest::newRow("opml") << Format::Opml;
        QTest::newRow("md") << Format::Markdown;
    }
    void deepestMap()
    {
        QFETCH(Format, format);
        const NoeudList noeuds = chainMap(TreeBuilder::MaxDepth + 1);
        const ReadResult lu = ExchangeFormats::read(
            format, ExchangeFormats::write(format, noeuds, W, H).bytes, W, H, QString());
        QVERIFY(lu.ok());
        QCOMPARE(forme(lu.nodes), forme(noeuds));
    }
};

QTEST_GUILESS_MAIN(tst_formats)
#include "tst_formats.moc"
