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

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    CachedImageSurface surface(QSize(1920, 1080), 96, MapBackground, QGuiApplication::font());
    std::printf("%-9s %8s %14s %14s %16s %16s\n", "map", "nodes", "layout (ms)", "redraw (ms)",
        "layout/node (us)", "redraw/node (us)");
    const struct {
        const char *nom;
        NoeudList (*fabrique)(int);
    } sortes[] = {
        { "balanced", [](int n) { return balancedMap(n); } },
        { "chain", [](int n) { return chainMap(n, QStringLiteral("Noeud ")); } },
    };
    for (const auto &sorte : sortes) {
        for (const int nombre : { 1000, 10000, 100000 }) {
            Document doc;
            doc.Noeuds = sorte.fabrique(nombre);
            doc.NoeudCourant = nombre - 1;
            const int fois = nombre >= 100000 ? 2 : 5;
            const double mise
                = 1e-9 * bestOfNs(fois, [&] { modMap::CalculerPositions(doc.Noeuds, surface); });
            const double dessin
                = 1e-9 * bestOfNs(fois, [&] { modMap::Redessiner(doc, surface, DrawOptions {}); });
            std::printf("%-9s %8d %14.2f %14.2f %16.3f %16.3f\n", sorte.nom, nombre, mise * 1e3,
                dessin * 1e3, mise * 1e6 / nombre, dessin * 1e6 / nombre);
            std::fflush(stdout);
        }
    }
    return EXIT_SUCCESS;
}
