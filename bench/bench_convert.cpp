// Pictures of a big map from the command line: `ramifex --convert` of a balanced map to PNG and
// SVG, timed as whole processes, with their peak memory, and the steps of each inside one.
//
//   bench_convert [N]                 N nodes (default 100,000): each command run BENCH_RUNS
//                                     times (default 5), median and spread of wall seconds,
//                                     median peak MiB
//   bench_convert steps png|svg [N]   in this process: ms to read the map, to measure and draw
//                                     it, to encode and write the file
//
// BENCH_PROGRAM=path times another ramifex (a build from before a change, say); BENCH_PIN=0,1
// keeps the commands on those processors (taskset's list).
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "display/cache/RenderPool.h"
#include "display/modMap.h"
#include "export/Convert.h"
#include "export/MapPicture.h"
#include "export/PngEncoder.h"
#include "files/modES.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char **environ;

namespace {

bool writeMap(const QString &path, int count)
{
    const modES::WriteResult e
        = modES::Enregistrer(balancedMap(count), float(DefaultAreaWidth), float(DefaultAreaHeight));
    QFile f(path);
    return !e.error && f.open(QIODevice::WriteOnly) && f.write(e.bytes) == e.bytes.size();
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// One whole process, from its start until it is reaped; its own peak resident memory.
Run runProgram(const QStringList &args)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &o : bytes)
        argv.push_back(o.data());
    argv.push_back(nullptr);
    Run r;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return r;
    int status = 0;
    rusage u {};
    wait4(pid, &status, 0, &u);
    r.seconds = double(t.nsecsElapsed()) / 1e9;
    r.peakMiB = double(u.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

QString program()
{
    if (qEnvironmentVariableIsSet("BENCH_PROGRAM"))
        return qEnvironmentVariable("BENCH_PROGRAM");
    return QStringLiteral(RAMIFEX_PROGRAM);
}

int commands(int count)
{
    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("carte.rfx"));
    if (!writeMap(map, count)) {
        std::fprintf(stderr, "cannot write the map\n");
        return 1;
    }
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS")
        ? std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS"))
        : 5;
    QStringList before;
    if (qEnvironmentVariableIsSet("BENCH_PIN"))
        before << QStringLiteral("/usr/bin/taskset") << QStringLiteral("-c")
               << qEnvironmentVariable("BENCH_PIN");
    before << program() << QStringLiteral("--convert") << map;
    std::printf("ramifex --convert of a balanced map of %d nodes, %d runs each%s%s\n", count, runs,
        qEnvironmentVariableIsSet("BENCH_PIN") ? ", on processors " : "",
        qPrintable(qEnvironmentVariable("BENCH_PIN")));
    std::printf("%-6s %9s %9s %9s %9s %9s\n", "output", "median s", "min s", "max s", "peak MiB",
        "file MiB");
    // The two outputs in turn, so that a change in the machine's load touches both alike.
    std::vector<Run> png, svg;
    const QString outputPng = folder.filePath(QStringLiteral("carte.png"));
    const QString outputSvg = folder.filePath(QStringLiteral("carte.svg"));
    for (int i = 0; i <= runs; ++i) {
        const Run a = runProgram(QStringList(before) << outputPng);
        const Run b = runProgram(QStringList(before) << outputSvg);
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "a conversion failed (%d, %d)\n", a.status, b.status);
            return 1;
        }
        // The first pair warms the caches of the file system and the fonts.
        if (i > 0) {
            png.push_back(a);
            svg.push_back(b);
        }
    }
    const auto line = [](const char *name, const std::vector<Run> &v, const QString &file) {
        std::vector<double> s, m;
        for (const Run &r : v) {
            s.push_back(r.seconds);
            m.push_back(r.peakMiB);
        }
        std::printf("%-6s %9.2f %9.2f %9.2f %9.1f %9.1f\n", name, median(s),
            *std::min_element(s.begin(), s.end()), *std::max_element(s.begin(), s.end()), median(m),
            double(QFileInfo(file).size()) / 1048576.0);
    };
    line("png", png, outputPng);
    line("svg", svg, outputSvg);
    return 0;
}

// The conversion's steps in this process, as convertFile takes them.
int steps(const QString &kind, int count)
{
    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("carte.rfx"));
    if (!writeMap(map, count))
        return 1;
    QFont font = QGuiApplication::font();
    font.setFamily(QFontInfo(font).family());
    QGuiApplication::setFont(font);
    ConvertRequest line;
    line.input = map;
    line.output = folder.filePath(QStringLiteral("carte.") + kind);
    Document doc;
    const double readMs = ms([&] {
        QFile f(map);
        f.open(QIODevice::ReadOnly);
        ReadResult reading
            = modES::Ouvrir(f.readAll(), float(line.size.width()), float(line.size.height()));
        doc.Noeuds = std::move(reading.nodes);
    });
    std::printf("read %.1f ms\n", readMs);
    if (kind == QLatin1String("png")) {
        std::unique_ptr<PictureDrawing> drawing;
        std::printf("lay out %.1f ms\n", ms([&] {
            drawing = std::make_unique<PictureDrawing>(
                doc, line.size, ConversionDpi, QGuiApplication::font());
        }));
        MapPlacement p;
        std::printf("place %.1f ms\n", ms([&] { p = drawing->place(true, ConversionMargin); }));
        QImage image;
        const double rendered = ms([&] { image = drawing->render(p); });
        std::printf("render %.1f ms (%d x %d)\n", rendered, image.width(), image.height());
        // As the conversion compresses it, and as Qt's own writer would, for comparison.
        QByteArray data;
        const double bands
            = ms([&] { data = encodeOpaquePng(image, RenderPool::defaultThreads()); });
        std::printf("encode %.1f ms (%.2f MiB)\n", bands, double(data.size()) / 1048576.0);
        QByteArray qt;
        const double qtOnly = ms([&] {
            QBuffer b(&qt);
            b.open(QIODevice::WriteOnly);
            image.save(&b, "PNG");
        });
        std::printf(
            "encode, one thread, Qt %.1f ms (%.2f MiB)\n", qtOnly, double(qt.size()) / 1048576.0);
        std::printf("done with the drawing %.1f ms\n", ms([&] { drawing.reset(); }));
    }
    std::printf(
        "whole export %.1f ms\n", ms([&] { exportMap(doc, line, [](const Message &) {}); }));
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    std::printf("peak %.1f MiB\n", double(u.ru_maxrss) / 1024.0);
    return 0;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("steps"))
        return steps(args[2], args.size() > 3 ? args[3].toInt() : 100000);
    return commands(args.size() > 1 ? args[1].toInt() : 100000);
}
