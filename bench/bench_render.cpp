// The map window's drawing, plain QPainter text against the cached image surface, into a
// 1920 x 1080 image: full redraws, the edits a user makes, and opening a map file.
//
//   bench_render                        every configuration, each in its own process, as tables
//   bench_render one SHAPE N RENDERER   full redraws (SHAPE balanced|deep, RENDERER plain|cached)
//   bench_render edits N RENDERER       the edits on a balanced map of N nodes
//   bench_render open N RENDERER        read a balanced map of N nodes from a file, lay it out,
//                                       draw it once
//
// BENCH_LAYOUT=airy lays the maps out the airy way (the default is classic).
// BENCH_THREADS=n gives the cached surface n threads (the default is the machine's, up to 8);
// BENCH_RUNS=n sets the number of runs of each measurement.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "display/PainterSurface.h"
#include "display/cache/CacheSchedule.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "files/modES.h"
#include "model/Document.h"
#include "model/modOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
const QSize Window(1920, 1080);

Document outlineMap(const QString &shape, int count)
{
    Document doc;
    // Deep maps: one chain, every node the only child of the one before.
    doc.Noeuds = shape == QLatin1String("balanced") ? balancedMap(count)
                                                    : chainMap(count, QStringLiteral("Noeud "));
    doc.NoeudCourant = count / 3;
    return doc;
}

// The plain QPainter surface or the map window's cached one.
std::unique_ptr<ImageSurface> rendered(const QString &name)
{
    if (name == QLatin1String("plain"))
        return std::make_unique<ImageSurface>(Window, 96, MapBackground, QGuiApplication::font());
    const int threads = qEnvironmentVariableIsSet("BENCH_THREADS")
        ? qEnvironmentVariableIntValue("BENCH_THREADS")
        : RenderPool::defaultThreads();
    return std::make_unique<CachedImageSurface>(
        Window, 96, MapBackground, QGuiApplication::font(), threads);
}

std::size_t cacheBytes(ImageSurface &surface)
{
    const auto *cached = dynamic_cast<CachedImageSurface *>(&surface);
    return cached ? cached->cacheBytes() : 0;
}

// What the window does for each change: lay out, draw, and read the image to show it.
void redessiner(Document &doc, ImageSurface &surface)
{
    static const LayoutKind layout
        = layoutFromSetting(qEnvironmentVariable("BENCH_LAYOUT", QStringLiteral("classic")));
    DrawOptions options { true };
    options.layout = layout;
    // The window's cached surface measures its widths ahead, as the window has it do.
    if (auto *cached = dynamic_cast<CachedImageSurface *>(&surface))
        CacheSchedule::Redessiner(doc, *cached, options);
    else
        modMap::Redessiner(doc, surface, options);
    (void)surface.image();
}

double peakMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

int runs(int count, int small, int medium, int large)
{
    if (qEnvironmentVariableIsSet("BENCH_RUNS"))
        return std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS"));
    return count >= 100000 ? large : (count >= 10000 ? medium : small);
}

// Prints: first-drawing ms, median ms, runs, cache MiB, peak MiB.
int runOne(const QString &shape, int count, const QString &renderer)
{
    Document doc = outlineMap(shape, count);
    const auto owned = rendered(renderer);
    ImageSurface &surface = *owned;
    const double first = ms([&] { redessiner(doc, surface); });
    const int n = runs(count, 9, 5, 3);
    std::vector<double> t;
    for (int i = 0; i < n; ++i)
        t.push_back(ms([&] { redessiner(doc, surface); }));
    std::printf("%.2f %.2f %d %.1f %.1f\n", first, median(t), n,
        double(cacheBytes(surface)) / 1048576.0, peakMiB());
    return 0;
}

// Prints one line per edit (name, median ms from the change to the drawn image), then the
// peak memory. The map is drawn twice first, as a window shows it before any edit.
int edits(int count, const QString &renderer)
{
    Document doc = outlineMap(QStringLiteral("balanced"), count);
    doc.NoeudCourant = 0;
    const auto owned = rendered(renderer);
    ImageSurface &surface = *owned;
    redessiner(doc, surface);
    redessiner(doc, surface);
    const int n = runs(count, 7, 5, 3);
    const auto measure = [&](const char *name, const std::function<void(int)> &edit) {
        std::vector<double> t;
        for (int i = 0; i < n; ++i)
            t.push_back(ms([&] {
                edit(i);
                redessiner(doc, surface);
            }));
        std::printf("%s %.2f\n", name, median(t));
        std::fflush(stdout);
    };
    const auto insert = [&](qint32 parent, int i) {
        modOperations::InsererFils(doc.Noeuds, parent);
        // Captioned as the properties dialog leaves it.
        doc.Noeuds.last().Legende = QStringLiteral("Nouveau %1").arg(i);
        doc.NoeudCourant = qint32(doc.Noeuds.size() - 1);
    };
    // Every branch of the map gets a new angle.
    measure("insert-root", [&](int i) { insert(0, i); });
    // A sixth of the map turns.
    measure("insert-child", [&](int i) { insert(1, i); });
    // Under the deepest leaf: nothing else moves.
    const qint32 leaf = qint32(count - 1);
    measure("insert-leaf", [&](int i) { insert(leaf, i); });
    // The root's bubble changes size: every first-level branch starts elsewhere.
    measure("rename-root",
        [&](int i) { doc.Noeuds[0].Legende = QStringLiteral("Racine renommée %1").arg(i); });
    // A child of the root dragged step by step and dropped: its subtree moves with it.
    measure("drag-child", [&](int i) {
        Noeud &noeud = doc.Noeuds[2];
        noeud.PosForcee = true;
        noeud.X += 7 + i;
        noeud.Y -= 3 + i;
    });
    std::printf("peak %.1f\n", peakMiB());
    return 0;
}

// Prints: ms to read, lay out and draw the first time, of which reading, then peak MiB.
int ouvrir(int count, const QString &renderer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("carte.rfx"));
    {
        const modES::WriteResult e
            = modES::Enregistrer(balancedMap(count), float(Window.width()), float(Window.height()));
        QFile f(path);
        if (e.error || !f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
            return 1;
    }
    const auto owned = rendered(renderer);
    ImageSurface &surface = *owned;
    Document doc;
    double read = 0;
    const double total = ms([&] {
        read = ms([&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            ReadResult l
                = modES::Ouvrir(f.readAll(), float(Window.width()), float(Window.height()));
            doc.Noeuds = std::move(l.nodes);
            doc.NoeudCourant = 0;
        });
        redessiner(doc, surface);
    });
    if (doc.Noeuds.size() != count)
        return 1;
    std::printf("%.1f %.1f %.1f\n", total, read, peakMiB());
    return 0;
}

QStringList run(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
}

void tableRedraws()
{
    std::printf("Full redraw into %dx%d; ms: first drawing, then median of the later ones\n",
        Window.width(), Window.height());
    std::printf("%-9s %7s | %9s %9s %8s | %9s %9s %8s %8s | %7s\n", "map", "nodes", "plain 1st",
        "plain", "peak MiB", "cached 1st", "cached", "cache MiB", "peak MiB", "ratio");
    for (const char *shape : { "balanced", "deep" }) {
        for (int n : { 1000, 2000, 10000, 100000 }) {
            const QStringList p
                = run({ "one", shape, QString::number(n), "plain" }).value(0).split(' ');
            const QStringList c
                = run({ "one", shape, QString::number(n), "cached" }).value(0).split(' ');
            if (p.size() < 5 || c.size() < 5) {
                std::printf("%s %d: failed\n", shape, n);
                continue;
            }
            std::printf("%-9s %7d | %9.1f %9.2f %8.0f | %9.1f %9.2f %8.1f %8.0f | %6.1fx\n", shape,
                n, p[0].toDouble(), p[1].toDouble(), p[4].toDouble(), c[0].toDouble(),
                c[1].toDouble(), c[3].toDouble(), c[4].toDouble(),
                p[1].toDouble() / c[1].toDouble());
            std::fflush(stdout);
        }
    }
}

void tableEdits()
{
    std::printf("\nEdits on balanced maps, ms from the change to the drawn image (median)\n");
    std::printf("%-13s %7s | %9s %9s | %7s\n", "edit", "nodes", "plain", "cached", "ratio");
    for (int n : { 2000, 10000, 100000 }) {
        const QStringList p = run({ "edits", QString::number(n), "plain" });
        const QStringList c = run({ "edits", QString::number(n), "cached" });
        for (int i = 0; i < std::min(p.size(), c.size()); ++i) {
            const QStringList a = p[i].split(' ');
            const QStringList b = c[i].split(' ');
            if (a.size() < 2 || b.size() < 2)
                continue;
            const char *unit = a[0] == QLatin1String("peak") ? "peak MiB" : "";
            std::printf("%-13s %7d | %9.1f %9.1f | %6.1fx %s\n", qPrintable(a[0]), n,
                a[1].toDouble(), b[1].toDouble(), a[1].toDouble() / b[1].toDouble(), unit);
        }
        std::fflush(stdout);
    }
}

void tableOpen()
{
    std::printf("\nOpen a balanced map: read the file, lay out, first drawing (ms; peak MiB)\n");
    std::printf("%7s | %9s %8s %8s | %9s %8s %8s | %7s\n", "nodes", "plain", "read", "peak",
        "cached", "read", "peak", "ratio");
    for (int n : { 20000, 100000, 200000 }) {
        const QStringList p = run({ "open", QString::number(n), "plain" }).value(0).split(' ');
        const QStringList c = run({ "open", QString::number(n), "cached" }).value(0).split(' ');
        if (p.size() < 3 || c.size() < 3) {
            std::printf("%7d: failed\n", n);
            continue;
        }
        std::printf("%7d | %9.0f %8.0f %8.0f | %9.0f %8.0f %8.0f | %6.1fx\n", n, p[0].toDouble(),
            p[1].toDouble(), p[2].toDouble(), c[0].toDouble(), c[1].toDouble(), c[2].toDouble(),
            p[0].toDouble() / c[0].toDouble());
        std::fflush(stdout);
    }
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args[0] == QLatin1String("one"))
        return runOne(args[1], args[2].toInt(), args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("edits"))
        return edits(args[1].toInt(), args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("open"))
        return ouvrir(args[1].toInt(), args[2]);
    if (args.size() == 1 && args[0] == QLatin1String("edits"))
        tableEdits();
    else if (args.size() == 1 && args[0] == QLatin1String("open"))
        tableOpen();
    else if (args.isEmpty()) {
        tableRedraws();
        tableEdits();
        tableOpen();
    } else {
        std::fprintf(stderr,
            "usage: bench_render [one SHAPE N RENDERER | edits [N RENDERER] | "
            "open [N RENDERER]]\n");
        return 2;
    }
    return 0;
}
