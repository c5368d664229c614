// Dialogs and desktop services, behind one interface so that tests can answer them.
#pragma once

#include "model/Message.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QPrinter;
class QUrl;
class QWidget;

// A title for a window, shown as it is written: Qt reads "[*]" in a title as the place of the
// unsaved mark and hides it, so a file name holding it is escaped.
inline QString escapedWindowTitle(const QString &rawTitle)
{
    QString t = rawTitle;
    return t.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// The help commands: 3 shows the contents, 1 the topic of a context number.
enum class HelpCommand { Topic = 1, Contents = 3 };

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Modal; returns the button pressed (Escape and the close box give Cancel, No for a Yes/No
    // question, or Ok for an OK-only box).
    virtual MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon,
        MsgButtons buttons = MsgButtons::Ok)
        = 0;
    MsgAnswer show(const Message &m) { return messageBox(m.text, m.title, m.icon); }
    // Modal; a three-way question whose buttons say what they do: `labels` are the texts (with
    // their & marks) of the buttons answering Yes, No and Cancel. Escape and the close box give
    // Cancel. Without texts of its own, a toolkit asks the plain Yes/No/Cancel question.
    virtual MsgAnswer choiceBox(
        const QString &text, const QString &title, MsgIcon icon, const QStringList &labels)
    {
        (void)labels;
        return messageBox(text, title, icon, MsgButtons::YesNoCancel);
    }

    // Not modal: a box that tells something and waits for nothing, for what happens in the
    // background while the user goes on working. A toolkit without one shows a message box.
    virtual void notice(const QString &text, const QString &title, MsgIcon icon)
    {
        messageBox(text, title, icon);
    }

    // Modal; the text entered, or the empty text on Cancel.
    virtual QString inputBox(
        const QString &prompt, const QString &title, const QString &defaultText)
        = 0;

    // File dialogs; `filter` is "description|pattern|description|pattern...", the first pair
    // selected. One dialog serves all of them and opens on the name chosen last. An empty
    // optional means the user cancelled.
    virtual std::optional<QString> openFileName(const QString &title, const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &title, const QString &filter) = 0;

    // The print dialog on `printer`: false when cancelled or when it could not be shown.
    virtual bool printDialog(const QString &title, QPrinter &printer) = 0;

    // The print preview on `printer`, modal: `paint` draws the pages on the printer it is given,
    // for the preview and again for printing from it. Returns when the preview is closed. With
    // `pageSetup`, the preview offers "Mise en page..." too: true from it draws the pages again.
    virtual void printPreview(const QString &title, QPrinter &printer,
        const std::function<void(QPrinter &)> &paint, const std::function<bool()> &pageSetup = {})
        = 0;

    // Shows the help pages: the contents, or the topic of a context number.
    virtual void showHelp(HelpCommand command, int context = 0) = 0;

    // Runs a dialog modally and returns its result code.
    virtual int runModal(QDialog &dialog) = 0;

    // Shows a pop-up menu at a global position; returns when the chosen action's handler has
    // run (the action is returned) or when the menu was dismissed (null).
    virtual QAction *popupMenu(QMenu &menu, const QPoint &globalPos) = 0;

    // Opens an address with the desktop's handler; never through a shell.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program detached, with arguments passed as they are.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};
