// Start-up: the command line, then either a conversion with no window or the editor.
#include "CommandLine.h"
#include "export/Convert.h"
#include "files/TextFile.h"
#include "model/Document.h"
#include "ui/Autosave.h"
#include "ui/OpenAtStartup.h"
#include "ui/ProgramIcon.h"
#include "ui/QtToolkit.h"
#include "ui/QtTranslations.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>

namespace {

void writeText(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Control characters (escape sequences in a caption could move the cursor or retitle the
// terminal) and the bytes of a file name that is not UTF-8 are written as \xHH.
QString forTerminal(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
        const bool rawByte = u >= 0xDC80 && u <= 0xDCFF;
        if (control || rawByte)
            t += QStringLiteral("\\x")
                + QString::number(rawByte ? u - 0xDC00 : u, 16).toUpper().rightJustified(2, u'0');
        else
            t += c;
    }
    return t;
}

// One message on standard error: the message box's text, its CR LF pairs as line ends.
void printMessage(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    writeText(stderr, QStringLiteral("ramifex: %1\n").arg(forTerminal(t)));
}

// The arguments as the system gives them: a file name in any bytes stays those bytes.
QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << TextFile::decodeName(QByteArray(argv[i]));
    return arguments;
}

// A conversion's standard error holds the program's messages only: Qt's notes about the
// session it runs in (no runtime folder, no display...) are left out, its errors kept.
void qtMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeText(stderr, text + QLatin1Char('\n'));
}

int usageError(const CommandLine &c)
{
    printMessage(c.error);
    writeText(stderr, QStringLiteral("Essayez « ramifex --help » pour plus d'informations.\n"));
    return ExitUsage;
}

bool isQtOption(const QString &argument)
{
    static const QStringList options { "-platform", "-platformpluginpath", "-platformtheme",
        "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-reverse", "-session",
        "-display", "-geometry", "-title", "-style", "-stylesheet", "-widgetcount", "-nograb",
        "-dograb", "-sync", "-name", "-fontengine" };
    return options.contains(argument.section(QLatin1Char('='), 0, 0));
}

// Help, version, usage errors and conversions need no window; -1 means "start the editor".
// `app` is the application already made, or null.
int runWithoutWindow(const CommandLine &c, int &argc, char **argv, QGuiApplication *app)
{
    switch (c.mode) {
    case CommandLine::Mode::Help:
        writeText(stdout, helpText());
        return ExitOk;
    case CommandLine::Mode::Version:
        writeText(
            stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(Version::Title), Version::text()));
        return ExitOk;
    case CommandLine::Mode::Error:
        return usageError(c);
    case CommandLine::Mode::Convert: {
        // Nothing is shown, so no display is needed: the offscreen platform still gives
        // fonts and painting.
        const auto report = [](const Message &m) { printMessage(m.text); };
        qInstallMessageHandler(qtMessages);
        if (app)
            return convertFile(c.convert, report);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication offscreen(argc, argv);
        return convertFile(c.convert, report);
    }
    case CommandLine::Mode::Editor:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Past the file-size limit (ulimit -f) a write then fails with EFBIG and the save says so,
    // instead of the process dying without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    CommandLine commandLine = parseCommandLine(rawArguments(argc, argv));
    // Qt's own options (-platform, -style...) are for the editor: the application takes them
    // out of the list, and what is left is read again.
    const bool mayBeQtOption
        = commandLine.mode == CommandLine::Mode::Error && isQtOption(commandLine.faultyArgument);
    if (commandLine.mode != CommandLine::Mode::Editor && !mayBeQtOption)
        return runWithoutWindow(commandLine, argc, argv, nullptr);

    QApplication app(argc, argv);
    // The standard dialogs speak French whatever the system's language, like the program.
    loadQtTranslations(app);
    QApplication::setWindowIcon(programIcon());
    // QApplication has taken its own options out of argv.
    commandLine = parseCommandLine(rawArguments(argc, argv));
    if (commandLine.mode != CommandLine::Mode::Editor) {
        const int status = runWithoutWindow(commandLine, argc, argv, &app);
        if (status >= 0)
            return status;
    }

    // The settings store is named after the executable, as the recent-files list expects.
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
        QCoreApplication::applicationName(), QCoreApplication::applicationName());

    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    toolkit.setOwner(&frame);
    frame.showMaximized();
    frame.MDIForm_Load();
    // Each map recovered from a copy left by a crash comes back in a tab of its own; the maps
    // named on the command line open in tabs beside them.
    frame.offerRecovery();
    openAtStartup(frame, commandLine.files);
    return app.exec();
}
