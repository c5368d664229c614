// Opening as a user measures it: the real program launched on a map file, from the launch to
// the first frame that shows the map as it settles, with the process's peak memory. The maps
// are balanced ones of the sizes asked for (1 node first, the launch the others are compared
// with).
//
// Runs on an X display with a window manager, so that the window opens maximised as it does
// for a user:
//   Xvfb :7 -screen 0 1920x1080x24 &  DISPLAY=:7 openbox &
//   DISPLAY=:7 bench_open build/app/ramifex 20000 100000 200000 1000000
// BENCH_CORES=0,1 launches the program under `taskset -c 0,1`.
//
// The screen's middle is grabbed over and over while the program starts; once it has not
// changed for a while, the first grab equal to that last picture is the first frame.
#include "MapBuilder.h"
#include "files/modES.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Launch {
    double firstFrameMs = -1;
    double peakMiB = -1;
};

// VmHWM of a running process, in MiB.
double peakMemory(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:"))
            continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        return parts.size() >= 2 ? parts[1].toDouble() / 1024.0 : -1;
    }
    return -1;
}

// The CPU time a process has used, in clock ticks.
long long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command's name, which may hold spaces, in brackets.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

Launch launch(const QString &program, const QString &file)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect all = screen->geometry();
    // The middle of the screen: the map's root and its nearest branches, clear of the menus,
    // the title and the status bar.
    const QRect middle(all.center() - QPoint(300, 200), QSize(600, 400));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments { file };
    QString run = program;
    const QString cores = qEnvironmentVariable("BENCH_CORES");
    if (!cores.isEmpty()) {
        arguments = QStringList { QStringLiteral("-c"), cores, program, file };
        run = QStringLiteral("taskset");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Settings, recent files and recovery copies of a home of its own: each launch starts as
    // the first one, with no question about a map left unsaved by the launch before.
    const QTemporaryDir home;
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable :
        { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        env.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    process.setProcessEnvironment(env);
    const QImage before
        = screen->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height()).toImage();
    struct Grab {
        double ms;
        QImage image;
    };
    std::vector<Grab> grabs;
    QElapsedTimer clock;
    clock.start();
    process.start(run, arguments);
    if (!process.waitForStarted(10000))
        return {};
    double changedAt = 0;
    Launch result;
    // Settled: the picture unchanged for a second, and the program idle for half of one.
    constexpr double Settled = 1000;
    long long ticks = -1;
    double ticksAt = 0;
    double idleSince = -1;
    while (clock.elapsed() < 120000) {
        const double t = double(clock.nsecsElapsed()) / 1e6;
        if (t - ticksAt >= 100) {
            const long long now = cpuTicks(process.processId());
            if (now != ticks)
                idleSince = -1;
            else if (idleSince < 0)
                idleSince = ticksAt;
            ticks = now;
            ticksAt = t;
        }
        QImage image
            = screen->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height())
                  .toImage();
        if (grabs.empty() ? image != before : image != grabs.back().image) {
            changedAt = t;
            grabs.push_back({ t, std::move(image) });
        }
        if (!grabs.empty() && t - changedAt > Settled && idleSince >= 0 && t - idleSince > 500)
            break;
        QThread::msleep(2);
    }
    result.peakMiB = peakMemory(process.processId());
    if (!grabs.empty()) {
        const QImage &last = grabs.back().image;
        for (const Grab &g : grabs) {
            if (g.image == last) {
                result.firstFrameMs = g.ms;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return result;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(
            stderr, "usage: DISPLAY=:N bench_open <ramifex binary> [nodes...] (on an X display)\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    if (sizes.empty())
        sizes = { 20000, 100000, 200000, 1000000 };
    sizes.insert(sizes.begin(), 1);
    // BENCH_MAPS=folder keeps the maps written there, to open them again by hand or under a
    // profiler.
    const QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("BENCH_MAPS");
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    std::printf("From launch to the first frame of the map, median of 3 (and peak memory)\n");
    std::printf(
        "%9s %12s %10s %12s %12s\n", "nodes", "first (ms)", "x 1 node", "peak (MiB)", "KiB a node");
    double only = -1;
    double base = -1;
    for (const int count : sizes) {
        const QString path = dir.filePath(QStringLiteral("carte%1.rfx").arg(count));
        {
            const NoeudList noeuds
                = count <= 1 ? outlineMap(QStringLiteral("Racine")) : balancedMap(count);
            const modES::WriteResult e = modES::Enregistrer(noeuds, 1920, 1080);
            QFile f(path);
            if (e.error || !f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        std::vector<double> time;
        std::vector<double> memory;
        for (int times = 0; times < 3; ++times) {
            const Launch l = launch(program, path);
            if (l.firstFrameMs >= 0)
                time.push_back(l.firstFrameMs);
            if (l.peakMiB >= 0)
                memory.push_back(l.peakMiB);
        }
        const double t = median(time);
        const double m = median(memory);
        if (count <= 1) {
            only = t;
            base = m;
        }
        const double parNoeud = count > 1 && base >= 0 ? (m - base) * 1024.0 / count : 0;
        std::printf(
            "%9d %12.0f %10.2f %12.1f %12.2f\n", count, t, only > 0 ? t / only : 0, m, parNoeud);
        std::fflush(stdout);
    }
    return 0;
}
