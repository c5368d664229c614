// The spacious layout: its cost against the rules' layout, how much room it takes and how
// many captions cover another, on generated maps of 1,000 to 100,000 nodes.
// With "--png <file> <nodes>" it draws a balanced map's layout (branches and boxes) to look at;
// with "--layout classic|airy <nodes> [runs]" it lays a balanced map out once (or that many
// times), for timing whole runs of the two in alternation (farm-bench --vs) or profiling; with
// "--stability" it reports how many captions stay within 12 px when a leaf is added under each
// child of the root, or under the first and the last deepest leaf, of balanced maps of 100 and
// 1,000 nodes; with "--stability-sweep" the same, and a leaf taken away, under each child of
// the root of balanced maps of many sizes and branchings, summed up; with "--dump [file.mm ...]"
// it prints every position and caption placement of many maps (and of the files named), to the
// last bit, so that two builds can be compared when only the layout's speed was meant to change.
#include "BenchTiming.h"
#include "CaptionOverlap.h"
#include "MapBuilder.h"
#include "display/AiryLayout.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "files/FreeMindFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

void drawPng(const NoeudList &map, const AiryLayout &l, const QString &file)
{
    const QRectF e = l.extent.adjusted(-20, -20, 20, 20);
    const double scale = std::min(1.0, 4000.0 / std::max(e.width(), e.height()));
    QImage img(int(e.width() * scale), int(e.height() * scale), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(-e.topLeft());
    p.setPen(QPen(Qt::gray, 1));
    for (qint32 i = 0; i < map.size(); ++i)
        for (int k = 0; k < map[i].NbFils; ++k) {
            const auto &c = l.nodes[std::size_t(map[i].Fils[k])];
            if (c.shown)
                p.drawLine(l.nodes[std::size_t(i)].position, c.position);
        }
    p.setPen(QPen(Qt::blue, 1));
    for (const AiryNode &n : l.nodes)
        if (n.hasCaption)
            p.drawPolygon(n.box.data(), 4);
    p.setPen(QPen(Qt::red, 1));
    p.drawEllipse(QPointF(0, 0), l.rootRx, l.rootRy);
    img.save(file);
}

QPointF middle(const CaptionQuad &b)
{
    return (b[0] + b[2]) / 2;
}

// The share of the other captions that stay within 12 px of where they were between `before`
// and `after`, node i of `before` being node `to(i)` of `after` (or no node when negative).
template <typename To>
double staying(const NoeudList &before, const NoeudList &after, Surface &surface, To to)
{
    const AiryLayout a = Airy::layOut(before, surface);
    const AiryLayout b = Airy::layOut(after, surface);
    int same = 0;
    int all = 0;
    for (std::size_t i = 1; i < a.nodes.size(); ++i) {
        const qint32 j = to(qint32(i));
        if (!a.nodes[i].hasCaption || j < 0)
            continue;
        ++all;
        const QPointF d = middle(a.nodes[i].box) - middle(b.nodes[std::size_t(j)].box);
        same += std::hypot(d.x(), d.y()) <= 12;
    }
    return all ? 100.0 * same / all : 100.0;
}

// When one leaf is added under `parent`.
double staying(const NoeudList &map, qint32 parent, Surface &surface)
{
    NoeudList after = map;
    addChild(after, parent, QStringLiteral("Nouveau noeud"));
    return staying(map, after, surface, [](qint32 i) { return i; });
}

// When the leaf `leaf` is taken away.
double stayingWithout(const NoeudList &map, qint32 leaf, Surface &surface)
{
    return staying(map, withoutLeaf(map, leaf), surface, [leaf](qint32 i) {
        return i == leaf ? -1 : i > leaf ? i - 1 : i;
    });
}

// The last leaf of the subtree of `n` no more than `levels` below it.
qint32 lastLeaf(const NoeudList &map, qint32 n, int levels)
{
    while (levels-- > 0 && map[n].NbFils > 0)
        n = map[n].Fils[map[n].NbFils - 1];
    return n;
}

struct Tally {
    int good = 0;
    int all = 0;
    double sum = 0;
    double worst = 100;
    void add(double s)
    {
        good += s >= 95;
        ++all;
        sum += s;
        worst = std::min(worst, s);
    }
    void print(const char *what) const
    {
        std::printf("  %-26s %4d of %4d keep 95 %%, mean %5.1f %%, worst %5.1f %%\n", what, good,
            all, all ? sum / all : 100.0, worst);
    }
};

// Every node's position and caption placement, in hexadecimal floating point so that a
// difference in the last bit shows.
void dump(const char *name, const NoeudList &map, Surface &surface, bool folding)
{
    const AiryLayout l = Airy::layOut(map, surface, folding);
    std::printf("map %s %zu rx %a ry %a extent %a %a %a %a\n", name, l.nodes.size(), l.rootRx,
        l.rootRy, l.extent.left(), l.extent.top(), l.extent.width(), l.extent.height());
    for (std::size_t i = 0; i < l.nodes.size(); ++i) {
        const AiryNode &n = l.nodes[i];
        if (!n.shown) {
            std::printf("%zu hidden\n", i);
            continue;
        }
        const AiryCaption &c = n.caption;
        std::printf("%zu %a %a %d %a %a %a %d %lld %a %a", i, n.position.x(), n.position.y(),
            int(n.hasCaption), c.anchor.x(), c.anchor.y(), double(c.alpha), int(c.size),
            static_cast<long long>(c.lines.size()), c.lineSpacing, c.width);
        for (const QPointF &q : n.box)
            std::printf(" %a %a", q.x(), q.y());
        std::printf("\n");
    }
}

void dumpAll(const QStringList &files, Surface &surface)
{
    for (const int count : { 40, 100, 300, 1000, 5000, 20000 })
        for (const int branching : { 2, 3, 4, 6, 10, 20 }) {
            const QByteArray name
                = QStringLiteral("balanced-%1-%2").arg(count).arg(branching).toUtf8();
            dump(name.constData(), balancedMap(count, branching), surface, false);
        }
    dump("chain", chainMap(600, QStringLiteral("Étape ")), surface, false);
    dump("two", outlineMap(QStringLiteral("R\n  A\n  B\n    b")), surface, false);
    // Long captions, wrapped, of many lengths.
    NoeudList longCaptions = balancedMap(400, 5);
    for (qint32 i = 1; i < longCaptions.size(); i += 3)
        longCaptions[i].Legende = QStringLiteral("Une légende assez longue pour être coupée ")
                                      .repeated(1 + i % 4)
                                      .left(10 + (i * 7) % 130);
    dump("long", longCaptions, surface, false);
    NoeudList forces = balancedMap(200);
    forces[2].PosForcee = true;
    forces[2].X = 2600;
    forces[2].Y = -300;
    forces[5].PosForcee = true;
    forces[5].X = -2400;
    forces[5].Y = 1500;
    forces[20].PosForcee = true;
    forces[20].X = 40;
    forces[20].Y = 30;
    dump("forced", forces, surface, false);
    // Big enough for the subtrees to be placed side by side: forced nodes deep down, and
    // forced children of the root.
    NoeudList deepMaps = balancedMap(5000);
    for (const qint32 i : { 20, 300, 1500 }) {
        deepMaps[i].PosForcee = true;
        deepMaps[i].X = -900 + i;
        deepMaps[i].Y = 700 - i / 2;
    }
    dump("forced deep", deepMaps, surface, false);
    deepMaps[3].PosForcee = true;
    deepMaps[3].X = 1800;
    deepMaps[3].Y = 900;
    dump("forced child", deepMaps, surface, false);
    NoeudList folded = balancedMap(1000);
    folded[1].folded = true;
    folded[9].folded = true;
    dump("folded", folded, surface, true);
    NoeudList empty = balancedMap(60);
    for (int i = 10; i < 60; i += 3)
        empty[i].Legende.clear();
    dump("empty", empty, surface, false);
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        dump(qPrintable(file), FreeMindFile::read(f.readAll(), 1920, 1010).nodes, surface, false);
    }
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CachedImageSurface surface(QSize(1920, 1080), 96, MapBackground, QGuiApplication::font());

    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("--png")) {
        const int branching = args.size() >= 5 ? args[4].toInt() : 6;
        const NoeudList map = balancedMap(args[3].toInt(), branching);
        drawPng(map, Airy::layOut(map, surface), args[2]);
        return EXIT_SUCCESS;
    }
    if (args.size() >= 4 && args[1] == QStringLiteral("--layout")) {
        NoeudList map = balancedMap(args[3].toInt());
        // A number of runs after the size, for profiling a warm layout.
        const int times = args.size() >= 5 ? std::max(1, args[4].toInt()) : 1;
        for (int i = 0; i < times; ++i) {
            if (args[2] == QStringLiteral("airy")) {
                if (Airy::layOut(map, surface).nodes.size() != std::size_t(map.size()))
                    return EXIT_FAILURE;
            } else {
                modMap::CalculerPositions(map, surface);
            }
        }
        return EXIT_SUCCESS;
    }
    if (args.size() >= 2 && args[1] == QStringLiteral("--dump")) {
        dumpAll(args.mid(2), surface);
        // A drawing area of another shape: the ellipse round the root follows it.
        CachedImageSurface square(QSize(900, 1000), 96, MapBackground, QGuiApplication::font());
        dumpAll(args.mid(2), square);
        return EXIT_SUCCESS;
    }
    if (args.size() >= 2 && args[1] == QStringLiteral("--stability")) {
        for (const int count : { 100, 1000 }) {
            const NoeudList map = balancedMap(count);
            std::printf("balanced %d, under each child of the root:", count);
            for (int k = 0; k < map[0].NbFils; ++k)
                std::printf(" %.1f", staying(map, map[0].Fils[k], surface));
            // The deepest leaves: the last nodes of a balanced map.
            std::printf(" %%; under the last leaf: %.1f %%\n", staying(map, count - 1, surface));
        }
        return EXIT_SUCCESS;
    }
    if (args.size() >= 2 && args[1] == QStringLiteral("--stability-sweep")) {
        // Beyond the few maps above: many sizes and shapes; under each child of the root a
        // leaf added, its last leaf taken away, and a leaf added under its last leaf up to
        // five levels down; how many of those keep 95 % of the captions within 12 px. With
        // "-v" each one that does not is listed.
        const bool verbose = args.size() >= 3 && args[2] == QStringLiteral("-v");
        Tally total[3];
        for (const int branching : { 2, 4, 6, 10, 20 }) {
            Tally t[3];
            for (int count = 40; count <= 1200; count = count * 5 / 4) {
                const NoeudList map = balancedMap(count, branching);
                for (int k = 0; k < map[0].NbFils; ++k) {
                    const qint32 c = map[0].Fils[k];
                    const qint32 leaf = lastLeaf(map, c, 1000);
                    const double s[3] = { staying(map, c, surface),
                        leaf != c ? stayingWithout(map, leaf, surface) : 100.0,
                        staying(map, lastLeaf(map, c, 5), surface) };
                    for (int w = 0; w < 3; ++w) {
                        t[w].add(s[w]);
                        total[w].add(s[w]);
                        if (verbose && s[w] < 95)
                            std::printf("    %d nodes, child %d, %s: %.1f %%\n", count, k,
                                w == 0       ? "added"
                                    : w == 1 ? "removed"
                                             : "added deep",
                                s[w]);
                    }
                }
            }
            std::printf("branching %2d:\n", branching);
            t[0].print("a leaf under the child");
            t[1].print("its last leaf removed");
            t[2].print("a leaf under its last leaf");
            std::fflush(stdout);
        }
        std::printf("all:\n");
        total[0].print("a leaf under the child");
        total[1].print("its last leaf removed");
        total[2].print("a leaf under its last leaf");
        return EXIT_SUCCESS;
    }
    std::printf("%-9s %8s %12s %12s %10s %12s %10s\n", "map", "nodes", "classic ms", "airy ms",
        "ratio", "fits at %", "covering");
    const struct {
        const char *label;
        int branching;
    } kinds[] = { { "balanced", 6 }, { "wide", 20 }, { "deep", 2 } };
    for (const auto &kind : kinds) {
        for (const int count : { 1000, 10000, 20000, 100000 }) {
            NoeudList map = balancedMap(count, kind.branching);
            const int times = count >= 100000 ? 3 : 7;
            const double classic
                = 1e-6 * bestOfNs(times, [&] { modMap::CalculerPositions(map, surface); });
            AiryLayout l;
            const double airy = 1e-6 * bestOfNs(times, [&] { l = Airy::layOut(map, surface); });
            const QRectF e = l.extent;
            const double zoom = std::min(
                960 / std::max(-e.left(), e.right()), 505 / std::max(-e.top(), e.bottom()));
            std::vector<CaptionQuad> boxes;
            std::vector<bool> counted;
            for (const AiryNode &n : l.nodes)
                if (n.hasCaption) {
                    boxes.push_back(n.box);
                    counted.push_back(true);
                }
            const std::vector<bool> covers = coveringAnother(boxes, counted);
            const long above = std::count(covers.begin(), covers.end(), true);
            std::printf("%-9s %8d %12.2f %12.2f %10.2f %12.2f %10ld\n", kind.label, count, classic,
                airy, airy / classic, zoom * 100, above);
            std::fflush(stdout);
        }
    }
    return EXIT_SUCCESS;
}
