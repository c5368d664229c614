// The real program run as a command line, for the tests of its conversions: its exit status
// and what it wrote, with no display and the platform left for it to choose.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <sys/resource.h>

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// The program run with `before` called in the child just before it starts (limits, user).
// RAMIFEX_EXE is the program built beside the test.
inline Run ramifexIn(const QStringList &arguments, const std::function<void()> &before)
{
    QProcess p;
    if (before)
        p.setChildProcessModifier(before);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program must pick its offscreen platform by itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RAMIFEX_EXE), arguments);
    if (!p.waitForFinished(120000))
        p.kill();
    Run r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// `fileLimit` > 0 runs the program as on a disk that holds no more than that many bytes
// per file: writes past it fail (EFBIG, the signal that would end the process ignored).
inline Run ramifex(const QStringList &arguments, rlim_t fileLimit = 0)
{
    if (fileLimit == 0)
        return ramifexIn(arguments, {});
    return ramifexIn(arguments, [fileLimit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { fileLimit, fileLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

// A map with a forced node, a URL and an accented caption, in Windows-1252 as the writer
// writes it.
inline const QByteArray ProjectMap = "RFX v1.1\r\n 3 \r\nProjet,\r\n    Budget,,250,-250\r\n"
                                     "    Planning,plan.htm\r\n        \xC9tape,\r\n";
