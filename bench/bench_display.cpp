// Cost of the layout and of a full redraw into a 1920 x 1080 map image, per node, for
// balanced maps (six children a node) and deep chains of 1,000 to 100,000 nodes.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

// Each map is built once, laid out, then redrawn, and all six rows share one surface, so only the
// map differs between them. Layout and redraw are timed apart.
int main(int argc, char *argv[])
{
    // The platform must be set before QGuiApplication is made, which loads its plugin; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    CachedImageSurface surface(QSize(1920, 1080), 96, MapBackground, QGuiApplication::font());
    std::printf("%-9s %8s %14s %14s %16s %16s\n", "map", "nodes", "layout (ms)", "redraw (ms)",
        "layout/node (us)", "redraw/node (us)");
    const struct {
        const char *name;
        NoeudList (*make)(int);
    } kinds[] = {
        { "balanced", [](int n) { return balancedMap(n); } },
        { "chain", [](int n) { return chainMap(n, QStringLiteral("Noeud ")); } },
    };
    for (const auto &kind : kinds) {
        for (const int count : { 1000, 10000, 100000 }) {
            Document doc;
            doc.Noeuds = kind.make(count);
            doc.NoeudCourant = count - 1;
            // The largest maps get two runs instead of five to keep the wait short.
            const int times = count >= 100000 ? 2 : 5;
            // Times are held in seconds and scaled when printed: 0.05 s for 10,000 nodes shows as
            // 50.00 ms and 5.000 us a node.
            const double setupTime
                = 1e-9 * bestOfNs(times, [&] { modMap::CalculerPositions(doc.Noeuds, surface); });
            const double drawing
                = 1e-9 * bestOfNs(times, [&] { modMap::Redessiner(doc, surface, DrawOptions {}); });
            std::printf("%-9s %8d %14.2f %14.2f %16.3f %16.3f\n", kind.name, count, setupTime * 1e3,
                drawing * 1e3, setupTime * 1e6 / count, drawing * 1e6 / count);
            // Shows each row at once, even through a pipe, before the next slow one starts.
            std::fflush(stdout);
        }
    }
    return EXIT_SUCCESS;
}
