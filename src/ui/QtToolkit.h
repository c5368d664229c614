// The toolkit with Qt's real dialogs.
#pragma once

#include "editor/Toolkit.h"

#include <QPointer>

// Puts Qt's dialogs behind the Toolkit interface, so that code holding a Toolkit reference can ask
// its questions without knowing what shows them. The owner widget is the parent of what is shown,
// and the two file name methods meet in one private routine with one remembered file.
class HelpWindow;

class QtToolkit : public Toolkit {
public:
    explicit QtToolkit(QWidget *owner = nullptr);
    ~QtToolkit() override;

    // The frame needs a toolkit in its constructor, so it can only become the owner after both
    // exist.
    void setOwner(QWidget *owner) { m_owner = owner; }

    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon,
        MsgButtons buttons = MsgButtons::Ok) override;
    void notice(const QString &text, const QString &title, MsgIcon icon) override;
    MsgAnswer choiceBox(const QString &text, const QString &title, MsgIcon icon,
        const QStringList &labels) override;
    QString inputBox(
        const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> openFileName(const QString &title, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &title, const QString &filter) override;
    bool printDialog(const QString &title, QPrinter &printer) override;
    void printPreview(const QString &title, QPrinter &printer,
        const std::function<void(QPrinter &)> &paint,
        const std::function<bool()> &pageSetup = {}) override;
    void showHelp(HelpCommand command, int context = 0) override;
    int runModal(QDialog &dialog) override;
    QAction *popupMenu(QMenu &menu, const QPoint &globalPos) override;
    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;

    // "Fichiers Ramifex (*.rfx)|*.rfx|Tous..." as Qt's name filters.
    static QStringList nameFilters(const QString &filter);

private:
    std::optional<QString> fileName(bool save, const QString &title, const QString &filter);

    // Becomes null by itself when the widget is destroyed; a dialog opened after that has no
    // parent.
    QPointer<QWidget> m_owner;
    // The one file dialog keeps the name chosen last between uses.
    QString m_lastFile;
};
