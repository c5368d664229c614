// The spacious layout: no caption box meets another or the root's ellipse on generated, read
// and typed maps, captions wrapped and sized by level, compactness, stability under an
// insertion, forced and folded nodes, and measures taken on the surface.
#include "CaptionOverlap.h"
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "TestFiles.h"
#include "display/AiryLayout.h"
#include "display/modEcriture.h"
#include "files/FreeMindFile.h"

#include <QFile>
#include <QTest>

#include <cmath>

namespace {

// A file that cannot be opened gives an empty map, which noCaptionCoversAnother() turns into a
// failure. The size passed to the reader is the one the surfaces below are given.
NoeudList fromFile(const QString &name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return FreeMindFile::read(f.readAll(), 1920, 1010).nodes;
}

// A trip plan as a user types it: 7 branches of 3 to 8 leaves, captions of 2 to 120
// characters.
NoeudList typedMap()
{
    const QStringList texts = {
        QStringLiteral("Go"),
        QStringLiteral("Temples"),
        QStringLiteral("Onsen"),
        QStringLiteral("Karaoké"),
        QStringLiteral("Mont Fuji"),
        QStringLiteral("Assurance voyage"),
        QStringLiteral("Permis international"),
        QStringLiteral("Réserver les billets de train pour Kyoto"),
        QStringLiteral("Changer des euros en yens avant le départ, à la banque du quartier"),
        QStringLiteral("JR Pass"),
        QStringLiteral("Ryokan à Hakone avec vue sur le lac"),
        QStringLiteral("Adaptateur"),
        QStringLiteral("Demander à Keiko les adresses des meilleurs restaurants de ramen à "
                       "Tokyo, et aussi ceux d'Osaka si elle les connaît encore"),
        QStringLiteral("Vaccins"),
        QStringLiteral("Sac à dos"),
        QStringLiteral("Carte SIM"),
        QStringLiteral("Photos"),
        QStringLiteral("Vérifier la validité du passeport, il faut au moins six mois après "
                       "la date du retour prévue, sinon refaire la demande en mairie"),
        QStringLiteral("Nara"),
        QStringLiteral("Parapluie"),
    };
    const QStringList branches = { QStringLiteral("Transport"), QStringLiteral("Logement"),
        QStringLiteral("Visites"), QStringLiteral("Papiers et formalités"),
        QStringLiteral("Budget"), QStringLiteral("Bagages"), QStringLiteral("À faire avant") };
    // The list starts with one default node, the root at index 0.
    NoeudList noeuds(1);
    noeuds[0].Legende = QStringLiteral("Voyage au Japon");
    int t = 0;
    for (int b = 0; b < branches.size(); ++b) {
        addChild(noeuds, 0, branches[b]);
        // addChild() has just put the branch at the end of the list. Its index is kept, not a
        // reference, since adding leaves may move the list's storage.
        const qint32 branchIndex = qint32(noeuds.size() - 1);
        // For b from 0 to 6 this gives 3, 8, 7, 6, 5, 4 and 3 leaves, 36 in all, so the map has 44
        // nodes. The 20 texts are used once in full and then the first 16 again.
        const int leaves = 3 + (b * 5) % 6;
        for (int f = 0; f < leaves; ++f)
            addChild(noeuds, branchIndex, texts[(t++) % texts.size()]);
    }
    return noeuds;
}

// A balanced map with two branches the user dragged away from the rest, one of them with a
// grandchild forced back near the root.
NoeudList forcedMap()
{
    // Forced coordinates are relative to the root, which the layout puts at (0, 0), so node 20 at
    // (40, 30) is close beside it.
    NoeudList noeuds = balancedMap(200);
    noeuds[2].PosForcee = true;
    noeuds[2].X = 2600;
    noeuds[2].Y = -300;
    noeuds[5].PosForcee = true;
    noeuds[5].X = -2400;
    noeuds[5].Y = 1500;
    noeuds[20].PosForcee = true;
    noeuds[20].X = 40;
    noeuds[20].Y = 30;
    return noeuds;
}

// Whether the node is forced or lies below a forced node: the user put those where they are.
std::vector<bool> userPlaced(const NoeudList &noeuds)
{
    std::vector<bool> placed(std::size_t(noeuds.size()), false);
    // One pass in index order is enough as long as every child has a higher index than its parent:
    // a mark set on a child is then passed on when the loop gets to it.
    for (qint32 i = 0; i < noeuds.size(); ++i) {
        // The root's own flag is ignored; otherwise the whole map would count as placed by the
        // user and drop out of the checks.
        if (noeuds[i].PosForcee && i != 0)
            placed[std::size_t(i)] = true;
        if (placed[std::size_t(i)])
            for (int k = 0; k < noeuds[i].NbFils; ++k)
                placed[std::size_t(noeuds[i].Fils[k])] = true;
    }
    return placed;
}

// The box as a drawing with whole-pixel anchors covers it, on an area whose centre falls on
// half pixels.
CaptionQuad roundedBox(const AiryCaption &caption)
{
    // Only the anchor moves, by at most half a pixel each way, and the slant and size stay.
    // nearbyint() takes halves to the even number in the default rounding mode: an anchor at x =
    // 10 becomes 970.5, then 970, and comes back as 9.5, while 11 comes back as 11.5. Two captions
    // can thus draw nearer or apart by a pixel, which the exact boxes would not show.
    AiryCaption c = caption;
    const QPointF centre(960.5, 505.5);
    const QPointF a = c.anchor + centre;
    c.anchor = QPointF(std::nearbyint(a.x()), std::nearbyint(a.y())) - centre;
    return Airy::captionCorners(c);
}

// Takes corners 0 and 2 as opposite ones, so their mean is the centre whatever the slant.
QPointF middle(const CaptionQuad &b)
{
    return (b[0] + b[2]) / 2;
}

}

// Apart from wrapping(), each test lays out a map on a recording surface of 1920 by 1010 and
// examines the result. The layout's nodes have the same indices as the map's, and positions are
// relative to the root with y growing downwards. The tests share no state, so they can run alone
// or in any order.
class tst_airyLayout : public QObject {
    Q_OBJECT

private slots:
    void noCaptionCoversAnother_data()
    {
        QTest::addColumn<NoeudList>("map");
        QTest::addColumn<bool>("folding");
        // Each size comes in three shapes, since few children make long branches and many make
        // crowded families.
        for (const int n : { 100, 1000, 5000 }) {
            QTest::addRow("balanced %d", n) << balancedMap(n) << false;
            QTest::addRow("wide %d", n) << balancedMap(n, 20) << false;
            QTest::addRow("deep %d", n) << balancedMap(n, 2) << false;
        }
        QTest::newRow("chain 2000") << chainMap(2000, QStringLiteral("Étape ")) << false;
        QTest::newRow("root alone") << outlineMap(QStringLiteral("Seule")) << false;
        QTest::newRow("one child") << outlineMap(QStringLiteral("R\n  A")) << false;
        QTest::newRow("two children") << outlineMap(QStringLiteral("R\n  A\n  B\n    b")) << false;
        QTest::newRow("freeplane applications")
            << fromFile(QStringLiteral("freeplane-applications.mm")) << false;
        QTest::newRow("freeplane wordml")
            << fromFile(QStringLiteral("freeplane-wordml.mm")) << false;
        QTest::newRow("typed") << typedMap() << false;
        QTest::newRow("forced") << forcedMap() << false;
        // The only row that asks for folds to be honoured; in the others every node must be shown.
        NoeudList folded = balancedMap(1000);
        folded[1].folded = true;
        folded[9].folded = true;
        QTest::newRow("folded") << folded << true;
        NoeudList empty = balancedMap(60);
        // Clears 17 captions, those of nodes 10, 13 and so on up to 58. These nodes keep their
        // place but must have no caption box.
        for (int i = 10; i < 60; i += 3)
            empty[i].Legende.clear();
        QTest::newRow("empty captions") << empty << false;
    }
    void noCaptionCoversAnother()
    {
        QFETCH(NoeudList, map);
        QFETCH(bool, folding);
        // Without this, a data file that could not be read would pass with nothing checked.
        QVERIFY(!map.isEmpty());
        RecordingSurface surface(1920, 1010);
        const AiryLayout layout = Airy::layOut(map, surface, folding);
        // Every font made for measuring must be released, and the surface must have its first font
        // selected again.
        QCOMPARE(surface.liveFonts(), 0);
        QCOMPARE(surface.currentFont(), FontHandle(0));
        QCOMPARE(qsizetype(layout.nodes.size()), map.size());
        QCOMPARE(layout.nodes[0].position, QPointF(0, 0));

        const std::vector<bool> placedByUser = userPlaced(map);
        // Four lists filled together, one entry for each caption. Nodes that are hidden or have no
        // caption are skipped, so position k is not a node index and owner gives the node back for
        // the messages.
        std::vector<CaptionQuad> boxes;
        std::vector<CaptionQuad> rounded;
        std::vector<bool> counted;
        std::vector<qint32> owner;
        for (qint32 i = 1; i < map.size(); ++i) {
            const AiryNode &n = layout.nodes[std::size_t(i)];
            // True for a direct child of a folded node. The parent is searched for because nodes
            // list their children; only the first NbFils entries of Fils are read.
            const bool hidden = folding && [&] {
                for (qint32 p = 0; p < map.size(); ++p)
                    if (map[p].folded && map[p].Fils.mid(0, map[p].NbFils).contains(i))
                        return true;
                return false;
            }();
            if (!n.shown) {
                // Only what a fold hides is left out.
                QVERIFY2(folding, qPrintable(QStringLiteral("node %1 not shown").arg(i)));
                continue;
            }
            QVERIFY(!hidden);
            QCOMPARE(n.hasCaption, !map[i].Legende.isEmpty());
            if (!n.hasCaption)
                continue;
            const AiryCaption &c = n.caption;
            // Within this range the text reads from left to right and is never upside down.
            QVERIFY(c.alpha >= -90 && c.alpha <= 90);
            QVERIFY(c.lines.size() >= 1 && c.lines.size() <= 3);
            // The box stored with the node must be the one its caption gives, since the overlap
            // checks below rely on it.
            QCOMPARE(n.box, Airy::captionCorners(c));
            // Written along its branch: slanted as the branch is, and beside it.
            qint32 parent = -1;
            for (qint32 p = 0; p < map.size() && parent < 0; ++p)
                if (map[p].Fils.mid(0, map[p].NbFils).contains(i))
                    parent = p;
            const QPointF from = layout.nodes[std::size_t(parent)].position;
            const QPointF d = n.position - from;
            // The minus sign turns a downward y into the usual counterclockwise angle: a branch
            // going 100 right and 100 up has d = (100, -100) and gives 45 degrees.
            const double branch = std::atan2(-d.y(), d.x()) * 180 / 3.14159265358979;
            // Angles half a turn apart count as the same slant, because the caption of a branch
            // going left is turned round to stay readable: 170 against -10 gives 180, then 0. The
            // second step handles values just under 180: 179.98 against 0.01 leaves 179.97, which
            // becomes 0.03.
            double diff = std::fmod(std::abs(branch - c.alpha), 180.0);
            diff = std::min(diff, 180 - diff);
            QVERIFY2(diff <= 0.06,
                qPrintable(
                    QStringLiteral("node %1: %2 against %3").arg(i).arg(c.alpha).arg(branch)));
            const QPointF m = middle(n.box);
            // Projects the middle of the box on the branch, as a fraction of its length: 0 at the
            // parent, 1 at the node. With the parent at the origin, d = (200, 0) and a middle at
            // (120, -8), it is 24000 / 40000 = 0.6.
            const double along = QPointF::dotProduct(m - from, d) / QPointF::dotProduct(d, d);
            // A forced node is exempt: its caption need not lie between it and its parent.
            if (!map[i].PosForcee)
                QVERIFY2(along > 0 && along < 1, qPrintable(QString::number(i)));
            boxes.push_back(n.box);
            rounded.push_back(roundedBox(c));
            // False for what the user placed. Such a caption may lie on the root, so the ellipse
            // check below leaves it out.
            counted.push_back(!placedByUser[std::size_t(i)]);
            owner.push_back(i);
        }
        // The captions must stay apart both at their exact places and where whole-pixel anchors
        // put them.
        for (const auto *set : { &boxes, &rounded }) {
            const std::vector<bool> covers = coveringAnother(*set, counted);
            for (std::size_t k = 0; k < set->size(); ++k) {
                QVERIFY2(!covers[k],
                    qPrintable(QStringLiteral("caption of node %1 covers another").arg(owner[k])));
                if (counted[k])
                    QVERIFY2(
                        !boxMeetsEllipse((*set)[k], QPointF(0, 0), layout.rootRx, layout.rootRy),
                        qPrintable(QStringLiteral("caption of node %1 on the root").arg(owner[k])));
            }
        }
        // The extent has to hold each caption entirely; the small margin absorbs rounding for
        // corners that lie on its edge.
        for (const CaptionQuad &b : boxes)
            for (const QPointF &q : b)
                QVERIFY(layout.extent.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(q));
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("short") << QStringLiteral("Temples") << QStringList { "Temples" };
        // Exactly 30 characters, which still fit on one line.
        QTest::newRow("thirty") << QStringLiteral("Réserver le ryokan de Hakone !")
                                << QStringList { "Réserver le ryokan de Hakone !" };
        // 40 characters, split into 20 and 19. Filling the first line up to 30 would put "de
        // train" on it and leave only "pour Kyoto", so the lines are evened out and not just
        // filled.
        QTest::newRow("two lines") << QStringLiteral("Réserver les billets de train pour Kyoto")
                                   << QStringList { "Réserver les billets", "de train pour Kyoto" };
        // 66 characters: two lines of 30 and the space between them hold 61 at most, so a third
        // line is needed, and the three have 20, 21 and 23.
        QTest::newRow("three lines")
            << QStringLiteral("Changer des euros en yens avant le départ, à la banque du quartier")
            << QStringList { "Changer des euros en", "yens avant le départ,",
                   "à la banque du quartier" };
        // Three lines are the limit. What does not fit is dropped, and the last line ends in a
        // single ellipsis character.
        QTest::newRow("ellipsis") << QStringLiteral(
            "Vérifier la validité du passeport, il faut au moins six mois après "
            "la date du retour prévue, sinon refaire la demande en mairie")
                                  << QStringList { "Vérifier la validité du",
                                         "passeport, il faut au moins",
                                         "six mois après la date du…" };
        // The carriage return and line feed together become one space.
        QTest::newRow("line breaks")
            << QStringLiteral("Liste\r\nde courses") << QStringList { "Liste de courses" };
        // The address has 48 characters and no space, so it is cut inside, after its 30th. The
        // rest shares the next line with the word that follows.
        QTest::newRow("long word")
            << QStringLiteral("https://example.org/un/chemin/beaucoup/trop/long voir")
            << QStringList { "https://example.org/un/chemin/", "beaucoup/trop/long voir" };
        // An empty text still gives one line, itself empty, and not an empty list.
        QTest::newRow("empty") << QString() << QStringList { QString() };
    }
    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(Airy::wrapCaption(text), lines);
    }

    // A long caption is drawn on its wrapped lines, the box as high as they are.
    void longCaptionsAreWrapped()
    {
        NoeudList noeuds = typedMap();
        RecordingSurface surface(1920, 1010);
        const AiryLayout layout = Airy::layOut(noeuds, surface);
        int wrapped = 0;
        for (qint32 i = 1; i < noeuds.size(); ++i) {
            const AiryCaption &c = layout.nodes[std::size_t(i)].caption;
            QCOMPARE(c.lines, Airy::wrapCaption(noeuds[i].Legende));
            // The height's sign is dropped, so that it can serve as a length.
            const double h = std::abs(modEcriture::fontHeight(15, c.size));
            QCOMPARE(c.lineSpacing, h);
            double widest = 0;
            // The surface's default measure is taken to be half the font's height for each
            // character, and the widest line sets the caption's width. A leaf at level 3 has a
            // height of 16, so "Réserver les billets", 20 characters, makes its caption 160 wide.
            for (const QString &l : c.lines)
                widest = std::max(widest, h / 2 * l.size());
            QCOMPARE(c.width, widest);
            wrapped += c.lines.size() > 1;
        }
        // Five of the texts are longer than 30 characters, at positions 7, 8, 10, 12 and 17. The
        // leaves use the whole list and then its first 16 entries, which gives 5 + 4 = 9; the
        // branch names and the other texts stay on one line.
        QCOMPARE(wrapped, 9);
    }

    // Sizes come from the level: making the tree taller elsewhere changes none of them.
    void sizesByLevelAlone()
    {
        NoeudList noeuds = balancedMap(100);
        RecordingSurface surface(1920, 1010);
        const AiryLayout layoutBefore = Airy::layOut(noeuds, surface);
        // The last node of the map. Each addition goes under the one before, so the tree grows by
        // eight levels in one place only.
        qint32 end = 99;
        for (int k = 0; k < 8; ++k) {
            addChild(noeuds, end, QStringLiteral("Profond %1").arg(k));
            end = qint32(noeuds.size() - 1);
        }
        const AiryLayout layoutAfter = Airy::layOut(noeuds, surface);
        // Indexed by level minus one, with the root as level 1. The leading 0 fills the root's
        // place and is never read, since the loop starts at level 2; from level 5 down the size
        // stays at 8.
        const quint8 expected[] = { 0, 14, 12, 10, 8, 8, 8, 8, 8, 8, 8, 8 };
        for (qint32 i = 1; i < 100; ++i)
            QCOMPARE(layoutAfter.nodes[std::size_t(i)].caption.size,
                layoutBefore.nodes[std::size_t(i)].caption.size);
        for (int level = 2; level <= 12; ++level)
            QCOMPARE(Airy::captionSize(level), expected[level - 1]);
        QCOMPARE(layoutAfter.nodes[1].caption.size, quint8(14));
        QCOMPARE(layoutAfter.nodes[7].caption.size, quint8(12));
        QCOMPARE(layoutAfter.nodes.back().caption.size, quint8(8));
    }

    // A balanced map of 1,000 nodes fits a maximised window's drawing area at 20 %, the root
    // in the middle.
    void compact()
    {
        RecordingSurface surface(1920, 1010);
        const AiryLayout layout = Airy::layOut(balancedMap(1000), surface);
        const QRectF e = layout.extent;
        // The root is at the centre of the area, so each side has half of it, 960 by 505, and the
        // side reaching farthest from the root decides. An extent from -2400 to 3000 across allows
        // 960 / 3000 = 0.32 at most.
        const double zoom
            = std::min(960 / std::max(-e.left(), e.right()), 505 / std::max(-e.top(), e.bottom()));
        qInfo("extent %.0f x %.0f, fits at %.1f %%", e.width(), e.height(), zoom * 100);
        QVERIFY(zoom >= 0.2);
    }

    // Adding or removing one leaf moves the others only a little: 95 % of the other captions
    // stay within 12 px, whether the leaf goes under a child of the root or deep down, or a
    // child of the root loses its last leaf; on small maps too, where one step of the room a
    // child holds is a large part of the whole.
    void oneMoreLeafMovesLittle_data()
    {
        QTest::addColumn<NoeudList>("map");
        // The node the leaf is added under, or the leaf taken away.
        QTest::addColumn<qint32>("node");
        QTest::addColumn<bool>("removing");
        const struct {
            const char *name;
            NoeudList map;
        } maps[] = { { "balanced 100", balancedMap(100) }, { "balanced 1000", balancedMap(1000) },
            { "typed", typedMap() } };
        for (const auto &m : maps) {
            for (int k = 0; k < m.map[0].NbFils; ++k)
                QTest::addRow("%s, under root child %d", m.name, k)
                    << m.map << m.map[0].Fils[k] << false;
            // The deepest leaves down to five levels below the root's children.
            std::vector<qint32> level(std::size_t(m.map.size()), 0);
            // Levels count the root as 1. The loop fills in children from their parent's level, so
            // it too needs parents to come before their children in the list.
            level[0] = 1;
            qint32 first = -1;
            qint32 last = -1;
            for (qint32 i = 0; i < m.map.size(); ++i)
                for (int k = 0; k < m.map[i].NbFils; ++k)
                    level[std::size_t(m.map[i].Fils[k])] = level[std::size_t(i)] + 1;
            // Leaves beyond level 6 are left out, so the deepest one is chosen among those at
            // level 6 or above it.
            qint32 deepest = 0;
            for (qint32 i = 0; i < m.map.size(); ++i)
                if (m.map[i].NbFils == 0 && level[std::size_t(i)] <= 6)
                    deepest = std::max(deepest, level[std::size_t(i)]);
            // The first and last of these leaves in index order give two different places to grow
            // from; they are the same node if there is only one.
            for (qint32 i = 0; i < m.map.size(); ++i)
                if (m.map[i].NbFils == 0 && level[std::size_t(i)] == deepest) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            QTest::addRow("%s, under the first deepest leaf", m.name) << m.map << first << false;
            QTest::addRow("%s, under the last deepest leaf", m.name) << m.map << last << false;
        }
        // Small maps of two and four children round the root, once the weak cases.
        const struct {
            const char *name;
            NoeudList map;
            bool adding;
            bool removing;
        } more[] = { { "balanced 40 by 2", balancedMap(40, 2), true, false },
            { "balanced 120 by 2", balancedMap(120, 2), true, false },
            { "balanced 77 by 4", balancedMap(77, 4), true, true },
            { "balanced 96 by 4", balancedMap(96, 4), true, true },
            { "balanced 363 by 4", balancedMap(363, 4), true, true },
            { "balanced 1000", balancedMap(1000), false, true } };
        for (const auto &m : more) {
            // Each child of the root gets its own row for adding, for removing or for both, as the
            // flags of the map say.
            for (int k = 0; k < m.map[0].NbFils; ++k) {
                const qint32 child = m.map[0].Fils[k];
                if (m.adding)
                    QTest::addRow("%s, under root child %d", m.name, k) << m.map << child << false;
                // Its last leaf, down the last children.
                qint32 leaf = child;
                while (m.map[leaf].NbFils > 0)
                    leaf = m.map[leaf].Fils[m.map[leaf].NbFils - 1];
                // A child of the root with no children of its own is its own last leaf. It gets no
                // row, since removing it would take a whole branch away.
                if (m.removing && leaf != child)
                    QTest::addRow("%s, root child %d without its last leaf", m.name, k)
                        << m.map << leaf << true;
            }
        }
    }
    void oneMoreLeafMovesLittle()
    {
        QFETCH(NoeudList, map);
        QFETCH(qint32, node);
        QFETCH(bool, removing);
        RecordingSurface surface(1920, 1010);
        // Laid out before the map is changed; the same surface serves for both layouts.
        const AiryLayout before = Airy::layOut(map, surface);
        if (removing)
            map = withoutLeaf(map, node);
        else
            addChild(map, node, QStringLiteral("Nouveau nœud"));
        const AiryLayout after = Airy::layOut(map, surface);
        int stayed = 0;
        int all = 0;
        // Runs over the nodes of the first layout, so an added leaf is not counted. The root and a
        // removed leaf are skipped as well.
        for (std::size_t i = 1; i < before.nodes.size(); ++i) {
            if (!before.nodes[i].hasCaption || (removing && qint32(i) == node))
                continue;
            ++all;
            // Taken away, a leaf's followers come one index down.
            const std::size_t j = removing && qint32(i) > node ? i - 1 : i;
            // The distance is between the centres of the boxes, so a caption that turns about its
            // centre without shifting counts as staying.
            const QPointF d = middle(before.nodes[i].box) - middle(after.nodes[j].box);
            stayed += std::hypot(d.x(), d.y()) <= 12;
        }
        qInfo("%.1f %% stay", 100.0 * stayed / all);
        // On the typed map, an added leaf leaves 43 captions to compare: 0.95 x 43 is 40.85, so at
        // least 41 must stay and only two may move farther than 12 px.
        QVERIFY2(
            stayed >= 0.95 * all, qPrintable(QStringLiteral("%1 of %2 stay").arg(stayed).arg(all)));
    }

    // Forced nodes stay where the user put them, their children around them; the map itself
    // is not changed.
    void forcedNodesStay()
    {
        const NoeudList map = forcedMap();
        const NoeudList copy = map;
        RecordingSurface surface(1920, 1010);
        const AiryLayout layout = Airy::layOut(map, surface);
        QCOMPARE(map.size(), copy.size());
        for (qint32 i = 0; i < map.size(); ++i) {
            QCOMPARE(map[i].X, copy[i].X);
            QCOMPARE(map[i].Y, copy[i].Y);
        }
        // The nodes that forcedMap() places.
        for (const qint32 f : { 2, 5, 20 }) {
            const QPointF at = layout.nodes[std::size_t(f)].position;
            QCOMPARE(at, QPointF(map[f].X, map[f].Y));
            for (int k = 0; k < map[f].NbFils; ++k) {
                const QPointF d = layout.nodes[std::size_t(map[f].Fils[k])].position - at;
                // The children must have followed: node 2 is more than 2600 from the root, so
                // children left in their usual place round the root would be much farther from it
                // than 400.
                QVERIFY(std::hypot(d.x(), d.y()) < 400);
            }
        }
    }

    // With folds honoured a folded node is a leaf: nothing below it is laid out, and its
    // siblings take the room its branch had.
    void foldedNodeIsALeaf()
    {
        // Indices follow the lines of the outline: R is 0, A 1, a1 2, a2 3, B 4 and b1 5.
        NoeudList map = outlineMap(QStringLiteral("R\n  A\n    a1\n    a2\n  B\n    b1"));
        map[1].folded = true;
        RecordingSurface surface(1920, 1010);
        const AiryLayout folded = Airy::layOut(map, surface, true);
        const AiryLayout whole = Airy::layOut(map, surface, false);
        QVERIFY(folded.nodes[1].shown);
        QVERIFY(!folded.nodes[2].shown);
        QVERIFY(!folded.nodes[3].shown);
        QVERIFY(folded.nodes[5].shown);
        // Node 1 is still marked as folded here: without the folding argument the mark has no
        // effect.
        for (const AiryNode &n : whole.nodes)
            QVERIFY(n.shown);
        // A itself stays in this map and only its children are gone, so B is now node 2.
        NoeudList withoutA = outlineMap(QStringLiteral("R\n  A\n  B\n    b1"));
        const AiryLayout leaf = Airy::layOut(withoutA, surface);
        // B must be exactly where it would be if A had never had children.
        QCOMPARE(folded.nodes[4].position, leaf.nodes[2].position);
    }

    // Widths and heights are the surface's, in each level's caption font; the surface keeps
    // its own font and no font is left behind.
    void measuresThroughTheSurface()
    {
        const NoeudList map = outlineMap(QStringLiteral("Racine\n  Alpha\n    Beta"));
        RecordingSurface surface(1920, 1010);
        // The width depends on the font's height, so a caption measured in the wrong level's font
        // would show up as a wrong number below.
        surface.measureWidth = [](const QString &text, const FontDesc &font) {
            return float(text.size() * std::abs(font.height));
        };
        const AiryLayout layout = Airy::layOut(map, surface);
        // "Alpha" has 5 characters in the level 2 font, 19 high, and "Beta" 4 in the level 3 font,
        // 16 high.
        QCOMPARE(layout.nodes[1].caption.width, 5.0 * 19);
        QCOMPARE(layout.nodes[2].caption.width, 4.0 * 16);
        QCOMPARE(layout.nodes[1].caption.lineSpacing, 19.0);
        // The root's bubble: "Racine" is 6 x 0, "OO" 2 x 0 in the surface's own font here.
        QCOMPARE(layout.rootRx, 0.0);
        QCOMPARE(surface.liveFonts(), 0);
        QCOMPARE(surface.currentFont(), FontHandle(0));
        // Measuring must not draw anything on the surface.
        QVERIFY(surface.log.isEmpty());
    }

    // Far deeper than a recursive walk could go.
    // Placing the subtrees of the root's children side by side gives, to the last bit, what
    // placing every family one after another gives.
    void sideBySideAsOneAfterAnother_data()
    {
        QTest::addColumn<NoeudList>("map");
        QTest::addColumn<bool>("folding");
        QTest::newRow("balanced 5000") << balancedMap(5000) << false;
        QTest::newRow("wide 5000") << balancedMap(5000, 20) << false;
        QTest::newRow("deep 5000") << balancedMap(5000, 2) << false;
        NoeudList longCaptions = balancedMap(2000, 5);
        // Gives every third node a caption of at most 139 characters. Node 1 takes the first 17
        // characters of the sentence repeated twice, "Une légende assez"; others run over several
        // lines or get cut.
        for (qint32 i = 1; i < longCaptions.size(); i += 3)
            longCaptions[i].Legende = QStringLiteral("Une légende assez longue pour être coupée ")
                                          .repeated(1 + i % 4)
                                          .left(10 + (i * 7) % 130);
        QTest::newRow("long captions") << longCaptions << false;
        NoeudList forcedDeep = balancedMap(3000);
        // The coordinates vary with the index, so that the three do not land on one spot: node 300
        // goes to (-600, 550).
        for (const qint32 i : { 20, 300, 1500 }) {
            forcedDeep[i].PosForcee = true;
            forcedDeep[i].X = -900 + i;
            forcedDeep[i].Y = 700 - i / 2;
        }
        QTest::newRow("forced deep down") << forcedDeep << false;
        // A forced child of the root, its own family fanning out round it.
        NoeudList forcedChild = forcedDeep;
        // Added to the three nodes already forced deeper down, so both cases meet in one map.
        forcedChild[3].PosForcee = true;
        forcedChild[3].X = 1800;
        forcedChild[3].Y = 900;
        QTest::newRow("forced child of the root") << forcedChild << false;
        NoeudList foldedNodes = balancedMap(3000);
        foldedNodes[1].folded = true;
        foldedNodes[40].folded = true;
        QTest::newRow("folded") << foldedNodes << true;
    }
    void sideBySideAsOneAfterAnother()
    {
        QFETCH(NoeudList, map);
        QFETCH(bool, folding);
        RecordingSurface surface(1920, 1010);
        const AiryLayout side = Airy::layOut(map, surface, folding);
        // The last argument asks for the families to be placed one after another; the call above
        // leaves it at its default, which places the subtrees side by side.
        const AiryLayout one = Airy::layOut(map, surface, folding, false);
        QCOMPARE(side.nodes.size(), one.nodes.size());
        // Exactly, not within QCOMPARE's tolerance for floating point.
        const auto same
            = [](const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); };
        for (std::size_t i = 0; i < side.nodes.size(); ++i) {
            const AiryNode &a = side.nodes[i];
            const AiryNode &b = one.nodes[i];
            // The node's index, used as the message when one of the checks below fails.
            const QByteArray where = QByteArray::number(qulonglong(i));
            QVERIFY2(a.shown == b.shown && a.hasCaption == b.hasCaption, where);
            QVERIFY2(same(a.position, b.position), where);
            QVERIFY2(same(a.caption.anchor, b.caption.anchor), where);
            QVERIFY2(a.caption.alpha == b.caption.alpha && a.caption.size == b.caption.size
                    && a.caption.lines == b.caption.lines
                    && a.caption.lineSpacing == b.caption.lineSpacing
                    && a.caption.width == b.caption.width,
                where);
            for (std::size_t k = 0; k < 4; ++k)
                QVERIFY2(same(a.box[k], b.box[k]), where);
        }
        // Two opposite corners fix the rectangle, so the extents are equal to the last bit too.
        QVERIFY(same(side.extent.topLeft(), one.extent.topLeft()));
        QVERIFY(same(side.extent.bottomRight(), one.extent.bottomRight()));
    }

    void deepChain()
    {
        // One branch of 30,000 nodes: a walk that called itself once per level could run out of
        // stack here.
        const NoeudList map = chainMap(30000);
        RecordingSurface surface(1920, 1010);
        const AiryLayout layout = Airy::layOut(map, surface);
        QVERIFY(layout.nodes.back().shown);
        // The chain must really spread out, by more than one pixel per node on average, and not
        // pile up.
        QVERIFY(layout.extent.width() > 30000);
    }
};

// The recording surface takes the place of a screen, so a core application object is enough.
QTEST_GUILESS_MAIN(tst_airyLayout)
#include "tst_airyLayout.moc"
