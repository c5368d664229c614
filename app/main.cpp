// Start-up: the command line, then either a conversion with no window or the editor.
#include "model/Document.h"
#include "ui/CommandLine.h"
#include "ui/Convert.h"
#include "ui/OpenAtStartup.h"
#include "ui/ProgramIcon.h"
#include "ui/QtToolkit.h"
#include "ui/QtTranslations.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <cstdio>

namespace {

void ecrire(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// One message on standard error: the message box's text, its CR LF pairs as line ends.
void signaler(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ecrire(stderr, QStringLiteral("ramifex: %1\n").arg(t));
}

// A conversion's standard error holds the program's messages only: Qt's notes about the
// session it runs in (no runtime folder, no display...) are left out, its errors kept.
void messagesQt(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        ecrire(stderr, text + QLatin1Char('\n'));
}

int erreurUtilisation(const CommandLine &c)
{
    signaler(c.error);
    ecrire(stderr, QStringLiteral("Essayez « ramifex --help » pour plus d'informations.\n"));
    return ExitUsage;
}

bool optionQt(const QString &argument)
{
    static const QStringList options { "-platform", "-platformpluginpath", "-platformtheme",
        "-plugin", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-reverse", "-session",
        "-display", "-geometry", "-title", "-style", "-stylesheet", "-widgetcount", "-nograb",
        "-dograb", "-sync", "-name", "-fontengine" };
    return options.contains(argument.section(QLatin1Char('='), 0, 0));
}

// Help, version, usage errors and conversions need no window; -1 means "start the editor".
// `app` is the application already made, or null.
int sansFenetre(const CommandLine &c, int &argc, char **argv, QGuiApplication *app)
{
    switch (c.mode) {
    case CommandLine::Mode::Help:
        ecrire(stdout, helpText());
        return ExitOk;
    case CommandLine::Mode::Version:
        ecrire(
            stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(Version::Titre), Version::text()));
        return ExitOk;
    case CommandLine::Mode::Error:
        return erreurUtilisation(c);
    case CommandLine::Mode::Convert: {
        // Nothing is shown, so no display is needed: the offscreen platform still gives
        // fonts and painting.
        const auto report = [](const Message &m) { signaler(m.text); };
        qInstallMessageHandler(messagesQt);
        if (app)
            return Convertir(c, report);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication offscreen(argc, argv);
        return Convertir(c, report);
    }
    case CommandLine::Mode::Editor:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine ligne = parseCommandLine(arguments);
    // Qt's own options (-platform, -style...) are for the editor: the application takes them
    // out of the list, and what is left is read again.
    const bool peutEtreQt
        = ligne.mode == CommandLine::Mode::Error && optionQt(ligne.faultyArgument);
    if (ligne.mode != CommandLine::Mode::Editor && !peutEtreQt)
        return sansFenetre(ligne, argc, argv, nullptr);

    QApplication app(argc, argv);
    // The standard dialogs speak French whatever the system's language, like the program.
    chargerTraductionsQt(app);
    QApplication::setWindowIcon(iconeProgramme());
    ligne = parseCommandLine(QCoreApplication::arguments().mid(1));
    if (ligne.mode != CommandLine::Mode::Editor) {
        const int status = sansFenetre(ligne, argc, argv, &app);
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
    if (!ligne.file.isEmpty())
        ouvrirAuDemarrage(frame, ligne.file);
    return app.exec();
}
