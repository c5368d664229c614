// A toolkit for tests: records every request and answers from a queue prepared by the test.
// A dialog the test did not prepare an answer for fails the test, naming its title.
#pragma once

#include "editor/Toolkit.h"

#include <QQueue>
#include <QVector>

#include <functional>
#include <variant>

struct ToolkitRequest {
    QString kind; // "message", "input", "open", "save", "print", "preview", "help", "modal",
                  // "popup", "url", "program"
    QString text; // message or prompt text; program or address
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString extra; // filter, default text, help context, arguments
};

class ScriptedToolkit : public Toolkit {
public:
    // Answers, consumed in order by the requests of the same kind.
    void answerMessage(MsgAnswer answer);
    void answerInput(const QString &text);
    void answerFile(std::optional<QString> path);
    // `setup` may set the copies or the output file before the print dialog "closes".
    void answerPrint(bool accepted, std::function<void(QPrinter &)> setup = {});
    // Stands for the print preview: `work` gets the printer and the page painter, and may draw
    // the preview's pages or print as the preview's print button would.
    using PreviewWork
        = std::function<void(QPrinter &, const std::function<void(QPrinter &)> &paint)>;
    void answerPreview(PreviewWork work);
    // Works the real dialog's widgets while it is shown; it must close the dialog.
    void answerModal(std::function<void(QDialog &)> work);
    // The text of the action to choose, without '&'; empty to dismiss the menu.
    void answerPopup(const QString &actionText);

    bool openUrlResult = true;
    bool startProgramResult = true;

    QVector<ToolkitRequest> requests;
    QStringList kinds() const;
    QVector<ToolkitRequest> requestsOf(const QString &kind) const;
    // True when every prepared answer was used.
    bool allAnswered() const { return m_answers.isEmpty(); }
    void clear()
    {
        requests.clear();
        m_answers.clear();
    }

    // Recorded as a "message" with Yes/No/Cancel buttons, the labels in `extra` joined by '|'.
    MsgAnswer choiceBox(const QString &text, const QString &title, MsgIcon icon,
        const QStringList &labels) override;
    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon,
        MsgButtons buttons = MsgButtons::Ok) override;
    // Recorded as "notice"; it needs no answer.
    void notice(const QString &text, const QString &title, MsgIcon icon) override;
    QString inputBox(
        const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &title, const QString &filter) override;
    bool printDialog(const QString &title, QPrinter &printer) override;
    void printPreview(const QString &title, QPrinter &printer,
        const std::function<void(QPrinter &)> &paint,
        const std::function<bool()> &pageSetup = {}) override;
    // The preview's "Mise en page..." while a preview is shown (empty when it has none): a
    // preview's work may press it.
    std::function<bool()> previewPageSetup;
    void showHelp(HelpCommand command, int context = 0) override;
    int runModal(QDialog &dialog) override;
    QAction *popupMenu(QMenu &menu, const QPoint &globalPos) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;

private:
    struct Print {
        bool accepted;
        std::function<void(QPrinter &)> setup;
    };
    struct Preview {
        PreviewWork work;
    };
    struct Modal {
        std::function<void(QDialog &)> work;
    };
    struct Popup {
        QString text;
    };
    struct File {
        std::optional<QString> path;
    };
    struct Input {
        QString text;
    };
    using Answer = std::variant<MsgAnswer, Input, File, Print, Preview, Modal, Popup>;

    template <typename T> std::optional<T> take(const ToolkitRequest &request);

    QQueue<Answer> m_answers;
};
