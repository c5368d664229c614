// The scripted toolkit.
#include "ScriptedToolkit.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QUrl>

// Plays the user in tests: the answer methods queue typed replies, and the dialog methods log a
// request and consume the reply at the head of the queue. take joins the two halves: it appends to
// requests, then checks that the head holds the type the caller wants, so answers must be queued
// in the order the dialogs will open, whatever their kinds. A mismatch fails the test and leaves
// the queue as it was, and the caller goes on as if the dialog had been dismissed. Help, notices,
// addresses and programs are logged without touching the queue.
void ScriptedToolkit::answerMessage(MsgAnswer answer)
{
    m_answers.enqueue(answer);
}
void ScriptedToolkit::answerInput(const QString &text)
{
    m_answers.enqueue(Input { text });
}
void ScriptedToolkit::answerFile(std::optional<QString> path)
{
    m_answers.enqueue(File { std::move(path) });
}
void ScriptedToolkit::answerPrint(bool accepted, std::function<void(QPrinter &)> setup)
{
    m_answers.enqueue(Print { accepted, std::move(setup) });
}
void ScriptedToolkit::answerPreview(PreviewWork work)
{
    m_answers.enqueue(Preview { std::move(work) });
}
void ScriptedToolkit::answerModal(std::function<void(QDialog &)> work)
{
    m_answers.enqueue(Modal { std::move(work) });
}
void ScriptedToolkit::answerPopup(const QString &actionText)
{
    m_answers.enqueue(Popup { actionText });
}

QStringList ScriptedToolkit::kinds() const
{
    QStringList out;
    for (const ToolkitRequest &r : requests)
        out << r.kind;
    return out;
}

QVector<ToolkitRequest> ScriptedToolkit::requestsOf(const QString &kind) const
{
    QVector<ToolkitRequest> out;
    for (const ToolkitRequest &r : requests)
        if (r.kind == kind)
            out << r;
    return out;
}

template <typename T> std::optional<T> ScriptedToolkit::take(const ToolkitRequest &request)
{
    // Logged before the check, so a request that fails the test still shows up in requests and
    // kinds().
    requests << request;
    // Only the head is examined. With an Input queued ahead of a File, a file request fails and
    // both answers stay queued, so allAnswered() is false too.
    if (m_answers.isEmpty() || !std::holds_alternative<T>(m_answers.head())) {
        const QByteArray why = "unexpected " + request.kind.toUtf8() + " \""
            + request.title.toUtf8() + "\": " + request.text.toUtf8();
        // qFail records the failure but does not leave the function, hence the empty optional for
        // the caller to fall back on.
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    return std::get<T>(m_answers.dequeue());
}

MsgAnswer ScriptedToolkit::messageBox(
    const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    // An OK-only box needs no prepared answer: it can only be closed.
    if (buttons == MsgButtons::Ok
        && (m_answers.isEmpty() || !std::holds_alternative<MsgAnswer>(m_answers.head()))) {
        // An answer of another type at the head stays there for its own dialog. A MsgAnswer at the
        // head is consumed below instead, even by an OK-only box.
        requests << ToolkitRequest { QStringLiteral("message"), text, title, icon, buttons, {} };
        return MsgAnswer::Ok;
    }
    const auto a = take<MsgAnswer>({ QStringLiteral("message"), text, title, icon, buttons, {} });
    return a.value_or(MsgAnswer::Cancel);
}

void ScriptedToolkit::notice(const QString &text, const QString &title, MsgIcon icon)
{
    requests << ToolkitRequest { QStringLiteral("notice"), text, title, icon, MsgButtons::Ok, {} };
}

MsgAnswer ScriptedToolkit::choiceBox(
    const QString &text, const QString &title, MsgIcon icon, const QStringList &labels)
{
    const auto a = take<MsgAnswer>({ QStringLiteral("message"), text, title, icon,
        MsgButtons::YesNoCancel, labels.join(QLatin1Char('|')) });
    return a.value_or(MsgAnswer::Cancel);
}

QString ScriptedToolkit::inputBox(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    const auto a = take<Input>(
        { QStringLiteral("input"), prompt, title, MsgIcon::None, MsgButtons::Ok, defaultText });
    return a ? a->text : QString();
}

std::optional<QString> ScriptedToolkit::openFileName(const QString &title, const QString &filter)
{
    const auto a
        = take<File>({ QStringLiteral("open"), {}, title, MsgIcon::None, MsgButtons::Ok, filter });
    // A queued empty path means the user cancelled. It returns the same value as a missing answer,
    // but only the missing one fails the test.
    return a ? a->path : std::nullopt;
}

std::optional<QString> ScriptedToolkit::saveFileName(const QString &title, const QString &filter)
{
    const auto a
        = take<File>({ QStringLiteral("save"), {}, title, MsgIcon::None, MsgButtons::Ok, filter });
    return a ? a->path : std::nullopt;
}

bool ScriptedToolkit::printDialog(const QString &title, QPrinter &printer)
{
    const auto a
        = take<Print>({ QStringLiteral("print"), {}, title, MsgIcon::None, MsgButtons::Ok, {} });
    if (!a)
        return false;
    // The setup runs even when the answer is a refusal, so a test can change the printer and still
    // cancel.
    if (a->setup)
        a->setup(printer);
    return a->accepted;
}

void ScriptedToolkit::printPreview(const QString &title, QPrinter &printer,
    const std::function<void(QPrinter &)> &paint, const std::function<bool()> &pageSetup)
{
    const auto a = take<Preview>(
        { QStringLiteral("preview"), {}, title, MsgIcon::None, MsgButtons::Ok, {} });
    // Set only while the work runs, so that the work can call it; cleared afterwards because the
    // function belongs to this one preview.
    previewPageSetup = pageSetup;
    if (a && a->work)
        a->work(printer, paint);
    previewPageSetup = {};
}

void ScriptedToolkit::showHelp(HelpCommand command, int context)
{
    requests << ToolkitRequest { QStringLiteral("help"), QString::number(int(command)), {},
        MsgIcon::None, MsgButtons::Ok, QString::number(context) };
}

int ScriptedToolkit::runModal(QDialog &dialog)
{
    const auto a = take<Modal>(
        { QStringLiteral("modal"), {}, dialog.windowTitle(), MsgIcon::None, MsgButtons::Ok, {} });
    if (!a)
        return QDialog::Rejected;
    // show() instead of exec() starts no nested event loop, so the work runs inside this call,
    // once the pending events have been handled.
    dialog.show();
    QCoreApplication::processEvents();
    a->work(dialog);
    if (dialog.isVisible()) {
        QTest::qFail("the scripted dialog was left open", __FILE__, __LINE__);
        dialog.hide();
    }
    return dialog.result();
}

QAction *ScriptedToolkit::popupMenu(QMenu &menu, const QPoint &)
{
    const auto a = take<Popup>(
        { QStringLiteral("popup"), {}, menu.title(), MsgIcon::None, MsgButtons::Ok, {} });
    if (!a || a->text.isEmpty())
        return nullptr;
    for (QAction *action : menu.actions()) {
        // The mnemonic mark is dropped before comparing: "Co&uper" is found as "Couper". Submenus
        // are not searched, only the menu's own actions.
        if (QString(action->text()).remove(QLatin1Char('&')) == a->text) {
            action->trigger();
            return action;
        }
    }
    QTest::qFail(("no menu item " + a->text.toUtf8()).constData(), __FILE__, __LINE__);
    return nullptr;
}

bool ScriptedToolkit::openUrl(const QUrl &url)
{
    requests << ToolkitRequest { QStringLiteral("url"), url.toString(), {}, MsgIcon::None,
        MsgButtons::Ok, {} };
    return openUrlResult;
}

bool ScriptedToolkit::startProgram(const QString &program, const QStringList &arguments)
{
    requests << ToolkitRequest { QStringLiteral("program"), program, {}, MsgIcon::None,
        MsgButtons::Ok, arguments.join(QLatin1Char(' ')) };
    return startProgramResult;
}
