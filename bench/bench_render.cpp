// Full redraws (layout and drawing) into a 1920 x 1080 map image, plain QPainter text against
// cached caption sprites, on balanced and deep maps; then edits on a 10,000-node map.
//
//   bench_render                      every configuration, each in its own process, as a table
//   bench_render one SHAPE N RENDERER one configuration (SHAPE balanced|deep, RENDERER
//   plain|cached) bench_render edits RENDERER       edits on the balanced 10,000-node map
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "model/Document.h"
#include "model/modOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
const QSize Fenetre(1920, 1080);

Document carte(const QString &forme, int count)
{
    Document doc;
    // Deep maps: one chain, every node the only child of the one before.
    doc.Noeuds = forme == QLatin1String("balanced") ? carteEquilibree(count)
                                                    : chaine(count, QStringLiteral("Noeud "));
    doc.NoeudCourant = count / 3;
    return doc;
}

void redessiner(Document &doc, ImageSurface &surface)
{
    modMap::Redessiner(doc, surface, DrawOptions { true });
}

double ms(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double peakMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The plain QPainter surface or the map window's cached one.
std::unique_ptr<ImageSurface> rendu(const QString &nom)
{
    if (nom == QLatin1String("plain"))
        return std::make_unique<ImageSurface>(Fenetre, 96, MapBackground, QGuiApplication::font());
    return std::make_unique<CachedImageSurface>(Fenetre, 96, MapBackground, QGuiApplication::font());
}

std::size_t cacheBytes(ImageSurface &surface)
{
    const auto *cached = dynamic_cast<CachedImageSurface *>(&surface);
    return cached ? cached->cacheBytes() : 0;
}

// Prints: first-drawing ms, median ms, runs, cache MiB, peak MiB.
int une(const QString &forme, int count, const QString &renderer)
{
    Document doc = carte(forme, count);
    const auto owned = rendu(renderer);
    ImageSurface &surface = *owned;
    const double premier = ms([&] { redessiner(doc, surface); });
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS")
        ? qEnvironmentVariableIntValue("BENCH_RUNS")
        : (count >= 100000 ? 3 : (count >= 10000 ? 5 : 9));
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(ms([&] { redessiner(doc, surface); }));
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        for (double v : t)
            std::fprintf(stderr, "%.1f ", v);
    std::printf("%.2f %.2f %d %.1f %.1f\n", premier, mediane(t), runs,
        double(cacheBytes(surface)) / 1048576.0, peakMiB());
    return 0;
}

// Prints one line per edit: name, median ms of the redraw that follows it.
int edits(const QString &renderer)
{
    Document doc = carte(QStringLiteral("balanced"), 10000);
    const auto owned = rendu(renderer);
    ImageSurface &surface = *owned;
    redessiner(doc, surface);
    redessiner(doc, surface);
    const int runs = 7;
    const auto mesurer = [&](const char *nom, const std::function<void(int)> &edit) {
        std::vector<double> t;
        for (int i = 0; i < runs; ++i) {
            edit(i);
            t.push_back(ms([&] { redessiner(doc, surface); }));
        }
        std::printf("%s %.2f\n", nom, mediane(t));
    };
    // A new child under a leaf of the sixth level (the map stays seven levels high, so the
    // caption sizes stay), captioned as the dialog would leave it.
    mesurer("insert", [&](int i) {
        const qint32 parent = 5000 + 100 * i;
        modOperations::InsererFils(doc.Noeuds, parent);
        doc.Noeuds.last().Legende = QStringLiteral("Nouveau %1").arg(i);
    });
    // A caption on the third level: its branch length and its whole subtree move.
    mesurer(
        "rename", [&](int i) { doc.Noeuds[50 + i].Legende = QStringLiteral("Renommé %1").arg(i); });
    // A child of the root dragged step by step: a sixth of the map moves.
    mesurer("drag", [&](int i) {
        Noeud &n = doc.Noeuds[2];
        n.PosForcee = true;
        n.X += 7 + i;
        n.Y -= 3 + i;
    });
    std::printf("peak %.1f\n", peakMiB());
    return 0;
}

QString executer(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("one"))
        return une(args[1], args[2].toInt(), args[3]);
    if (args.size() == 2 && args[0] == QLatin1String("edits"))
        return edits(args[1]);

    std::printf("Full redraw into %dx%d; ms: first drawing, then median of the later ones\n",
        Fenetre.width(), Fenetre.height());
    std::printf("%-9s %7s | %9s %9s %8s | %9s %9s %8s %8s | %7s\n", "map", "nodes", "plain 1st",
        "plain", "peak MiB", "cached 1st", "cached", "cache MiB", "peak MiB", "ratio");
    for (const char *forme : { "balanced", "deep" }) {
        for (int n : { 1000, 2000, 10000, 100000 }) {
            const QStringList p
                = executer({ "one", forme, QString::number(n), "plain" }).split(' ');
            const QStringList c
                = executer({ "one", forme, QString::number(n), "cached" }).split(' ');
            if (p.size() < 5 || c.size() < 5) {
                std::printf("%s %d: failed\n", forme, n);
                continue;
            }
            std::printf("%-9s %7d | %9.1f %9.2f %8.0f | %9.1f %9.2f %8.1f %8.0f | %6.1fx\n", forme,
                n, p[0].toDouble(), p[1].toDouble(), p[4].toDouble(), c[0].toDouble(),
                c[1].toDouble(), c[3].toDouble(), c[4].toDouble(),
                p[1].toDouble() / c[1].toDouble());
            std::fflush(stdout);
        }
    }
    std::printf(
        "\nEdits on the balanced 10,000-node map, ms for the redraw after each (median of 7)\n");
    const QString ep = executer({ "edits", "plain" });
    const QString ec = executer({ "edits", "cached" });
    std::printf("plain:\n%s\ncached:\n%s\n", qPrintable(ep), qPrintable(ec));
    return 0;
}
