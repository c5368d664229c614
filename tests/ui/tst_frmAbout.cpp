// The about box through the real frame's menu: its texts and layout, its OK button and keys,
// and the system information button with and without a tool on PATH.
#include "DialogLayout.h"
#include "FrameFixture.h"
#include "VersionTexts.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// PATH for the time of one test.
struct TemporaryPath {
    // Initialised before the constructor body runs, so it holds PATH as it was before the
    // replacement.
    QByteArray old = qgetenv("PATH");
    explicit TemporaryPath(const QByteArray &pathVariable) { qputenv("PATH", pathVariable); }
    // Runs on every way out of the test, including the early return of a failed check, so later
    // rows get the original PATH back.
    ~TemporaryPath() { qputenv("PATH", old); }
};

// Writes a small script that can be found as a program. A failed check returns from this helper
// only, but the running row is still marked as failed.
void executable(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // Without the execute permission a search of PATH would not take the file for a program.
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}

// texts() opens the box through the frame's menu, while the other tests build it directly on a
// scripted toolkit, which records requests instead of showing them. Every row creates its own box,
// so a control displaced or a program refused in one row has no effect on the next.
class tst_frmAbout : public QObject {
    Q_OBJECT

private slots:
    void texts_data()
    {
        // The value stored as the site setting; an empty one means the setting is not written and
        // the default site must appear. The address column is the full text expected in the
        // description, with page and query added to the site.
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("address");
        QTest::newRow("default") << QString()
                                 << "https://ramifex.example.org/redirect.html?ramifexv04fr";
        QTest::newRow("setting") << "https://cartes.example.net/"
                                 << "https://cartes.example.net/redirect.html?ramifexv04fr";
    }
    void texts()
    {
        QFETCH(QString, site);
        QFETCH(QString, address);
        FrameFixture f;
        if (!site.isEmpty())
            f.settings.setValue(QStringLiteral("Options/SiteProduit"), site);
        // A failed check inside the callback leaves only the callback, so this flag, set on its
        // last line, shows that it ran to the end.
        bool seen = false;
        // The answer must be in place before the menu is triggered, because the trigger opens the
        // box and the callback is what closes it.
        f.toolkit.answerModal([&](QDialog &dialog) {
            auto *about = qobject_cast<frmAbout *>(&dialog);
            QVERIFY(about);
            QCOMPARE(about->windowTitle(), QStringLiteral("À propos de Ramifex"));
            QCOMPARE(about->lblTitle->text(), QStringLiteral("Ramifex"));
            QCOMPARE(about->lblVersion->text(), QStringLiteral("Version ") + Version::text());
            QCOMPARE(about->lblDescription->text(),
                QStringLiteral("Logiciel de création de Mindmap. Téléchargeable sur ") + address);
            QVERIFY(about->lblDisclaimer->text().contains(QStringLiteral("droits")));
            QCOMPARE(about->cmdOK->text(), QStringLiteral("OK"));
            QVERIFY(about->cmdOK->isDefault());
            QCOMPARE(about->cmdSysInfo->text(), QStringLiteral("&Infos système..."));
            QTest::mouseClick(about->cmdOK, Qt::LeftButton);
            QVERIFY(!about->isVisible());
            QCOMPARE(about->result(), int(QDialog::Accepted));
            seen = true;
        });
        f.frame.mnuAideAPropos->trigger();
        QVERIFY(seen);
        // Exactly one request: opening the box raises no message beside it.
        QCOMPARE(f.toolkit.kinds(), QStringList({ "modal" }));
        QCOMPARE(f.toolkit.requests[0].title, QStringLiteral("À propos de Ramifex"));
        QVERIFY(f.toolkit.allAnswered());
    }

    // Enter and Escape both press OK.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void keys()
    {
        QFETCH(int, key);
        ScriptedToolkit toolkit;
        frmAbout about(
            toolkit, QStringLiteral("https://ramifex.example.org/redirect.html?ramifexv04fr"));
        bool ok = false;
        // Watches the button itself, since the result alone would not show that the key went
        // through OK.
        QObject::connect(about.cmdOK, &QPushButton::clicked, &about, [&] { ok = true; });
        about.show();
        // Waits until the window is really on screen before sending it a key.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, Qt::Key(key));
        QVERIFY(ok);
        QVERIFY(!about.isVisible());
        // QDialog by default answers Escape with Rejected; Accepted shows that the key was taken
        // as OK.
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // The box as built passes the layout checks; each row then breaks one control on purpose
    // and the checks must name the fault.
    void layout_data()
    {
        // Object name of the control to change; empty leaves the box as built.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("change"); // added to the control's edges: left, top, right, bottom
        // Start of the message the checks must give, or empty when they must find nothing. Only
        // the beginning is compared, so the measurements or wording that may follow are free.
        QTest::addColumn<QString>("fault");
        QTest::newRow("as built") << QString() << QRect() << QString();
        QTest::newRow("version over the description")
            << "lblVersion" << QRect(0, 20, 0, 20) << "lblVersion et lblDescription se chevauchent";
        QTest::newRow("info button past the bottom")
            << "cmdSysInfo" << QRect(0, 40, 0, 40) << "cmdSysInfo dépasse de la boîte";
        QTest::newRow("OK too narrow") << "cmdOK" << QRect(0, 0, -70, 0) << "cmdOK : légende";
        QTest::newRow("description cut short")
            << "lblDescription" << QRect(0, 0, 0, -60) << "lblDescription : texte de";
        QTest::newRow("OK over the info button")
            << "cmdOK" << QRect(0, 25, 0, 25) << "cmdOK et cmdSysInfo se chevauchent";
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, change);
        QFETCH(QString, fault);
        ScriptedToolkit toolkit;
        frmAbout about(toolkit, QStringLiteral("x"));
        about.show();
        // Equal limits mean the user cannot resize the box.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        if (!name.isEmpty()) {
            // Looked up by object name, so renaming a control in the box breaks its row here.
            auto *w = about.findChild<QWidget *>(name);
            QVERIFY(w);
            w->setGeometry(w->geometry().adjusted(
                change.left(), change.top(), change.right(), change.bottom()));
        }
        // Must come after the change, as the checks are to judge the altered geometry.
        const QStringList faults = dialogLayoutFaults(about);
        if (fault.isEmpty())
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        else
            QVERIFY2(std::any_of(faults.begin(), faults.end(),
                         [&](const QString &d) { return d.startsWith(fault); }),
                qPrintable(faults.join(QLatin1Char('\n'))));
        // The etched separator: grey above, white two pixels wide below.
        auto *grey = about.findChild<QWidget *>(QStringLiteral("Line1_1"));
        auto *white = about.findChild<QWidget *>(QStringLiteral("Line1_0"));
        // No row touches these two lines, so they are checked in the broken layouts as well.
        QVERIFY(grey && white);
        QCOMPARE(grey->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
        QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(white->height(), 2);
        QVERIFY(white->y() > grey->y());
    }

    void systemInformation_data()
    {
        QTest::addColumn<QStringList>("tools"); // programs put on PATH
        // What the scripted toolkit answers when asked to start a program; it has no effect in
        // rows where no program is tried.
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("tried"); // the program asked to start, or empty
        QTest::addColumn<bool>("message");
        QTest::newRow("nothing on PATH") << QStringList() << true << QString() << true;
        QTest::newRow("one tool") << QStringList { "kinfocenter" } << true << "kinfocenter"
                                  << false;
        // Both tools are present and the second one named here is expected, so the preference
        // comes from the box's own order, not from this list.
        QTest::newRow("first of the list wins")
            << QStringList { "gnome-system-monitor", "hardinfo" } << true << "hardinfo" << false;
        // The tool is found but refuses to start, so a program request is followed by the message.
        QTest::newRow("tool will not start")
            << QStringList { "kinfocenter" } << false << "kinfocenter" << true;
        // A program the box does not know is not tried, even when it is on PATH; the outcome is
        // that of an empty PATH.
        QTest::newRow("unknown program")
            << QStringList { "sysinfo-inconnu" } << true << QString() << true;
    }
    void systemInformation()
    {
        QFETCH(QStringList, tools);
        QFETCH(bool, starts);
        QFETCH(QString, tried);
        QFETCH(bool, message);
        // Declared before the PATH guard and so destroyed after it: PATH is restored before the
        // folder disappears.
        QTemporaryDir bin;
        for (const QString &tool : tools)
            executable(bin.filePath(tool));
        // Only the temporary folder is searched; with no tool, PATH is empty.
        TemporaryPath pathVariable(tools.isEmpty() ? QByteArray() : bin.path().toLocal8Bit());

        ScriptedToolkit toolkit;
        toolkit.startProgramResult = starts;
        frmAbout about(toolkit, QStringLiteral("x"));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);

        // Builds the requests in the order they must occur. For "tool will not start" that is
        // program, then message; for "one tool", program alone.
        QStringList expected;
        if (!tried.isEmpty())
            expected << QStringLiteral("program");
        if (message)
            expected << QStringLiteral("message");
        QCOMPARE(toolkit.kinds(), expected);
        if (!tried.isEmpty()) {
            // The box must ask for the full path it found, not the bare name.
            QCOMPARE(toolkit.requests[0].text, bin.filePath(tried));
            QVERIFY(toolkit.requests[0].extra.isEmpty());
        }
        if (message) {
            // The message is the last request whether or not a program was tried first, so index 0
            // would be wrong when a tool fails to start.
            const ToolkitRequest &m = toolkit.requests.constLast();
            QCOMPARE(m.text,
                QStringLiteral("Les informations système ne sont pas disponibles actuellement"));
            QCOMPARE(m.title, QStringLiteral("Ramifex"));
            QCOMPARE(m.icon, MsgIcon::None);
            QCOMPARE(m.buttons, MsgButtons::Ok);
        }
        // The box stays open either way.
        QVERIFY(about.isVisible());
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
