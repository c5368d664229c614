// Qt's message boxes, input box, file and print dialogs, menus and desktop services.
#include "ui/QtToolkit.h"

#include "ui/HelpDisplay.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

// Answers the program's requests for messages, questions, file names, printing, menus and desktop
// services with Qt's own dialogs and calls. The modal ones build a dialog on the stack with the
// owner as parent, run it until the user is done and turn Qt's result into the program's own
// answer. A notice is the exception: it is shown and left to itself while the caller goes on.
// Opening and saving share one file dialog routine, which remembers the name chosen last, so a
// choice made in one is the starting point of the other.
QtToolkit::QtToolkit(QWidget *owner)
    : m_owner(owner)
{
}

QtToolkit::~QtToolkit() = default;

// Runs a modal box and turns the button pressed into a MsgAnswer. `buttons` decides which buttons
// exist, what Escape stands for and what an unexpected result falls back to.
MsgAnswer QtToolkit::messageBox(
    const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(escapedWindowTitle(title));
    // Texts hold captions, file names and settings: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        // The captions can only be set after setStandardButtons(), since button() gives null for a
        // button the box does not have yet.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    } else if (buttons == MsgButtons::YesNo) {
        // A question about replacing something: Enter and Escape both keep it.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Qt would otherwise pick the default button itself, and Enter could then mean Yes.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    default:
        // Cancel has no case above, so it arrives here and ends as MsgAnswer::Cancel. Any other
        // result takes the mildest answer of its set: No for YesNo, Ok for a box with the single
        // button.
        if (buttons == MsgButtons::YesNo)
            return MsgAnswer::No;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

void QtToolkit::notice(const QString &text, const QString &title, MsgIcon icon)
{
    // The box is made on the heap because it outlives this call, which returns while it is still
    // on screen. WA_DeleteOnClose frees it when the user closes it, so no pointer to it is kept.
    auto *box = new QMessageBox(m_owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(escapedWindowTitle(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // Unlike messageBox(), a notice given MsgIcon::None shows the information icon.
    box->setIcon(icon == MsgIcon::Error ? QMessageBox::Critical
            : icon == MsgIcon::Warning  ? QMessageBox::Warning
                                        : QMessageBox::Information);
    box->show();
}

MsgAnswer QtToolkit::choiceBox(
    const QString &text, const QString &title, MsgIcon icon, const QStringList &labels)
{
    // Exactly three labels are needed, standing for Yes, No and Cancel in that order. With another
    // number they are ignored and the standard question is asked, so labels[0] to labels[2] below
    // are always in range.
    if (labels.size() != 3)
        return messageBox(text, title, icon, MsgButtons::YesNoCancel);
    QMessageBox box(m_owner);
    box.setWindowTitle(escapedWindowTitle(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(icon == MsgIcon::Error     ? QMessageBox::Critical
            : icon == MsgIcon::Warning     ? QMessageBox::Warning
            : icon == MsgIcon::Information ? QMessageBox::Information
                                           : QMessageBox::NoIcon);
    QPushButton *yes = box.addButton(labels[0], QMessageBox::AcceptRole);
    QPushButton *non = box.addButton(labels[1], QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(labels[2], QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and the window's close button count as the third choice, which the end of the method
    // returns as Cancel.
    box.setEscapeButton(later);
    box.exec();
    // With buttons added by hand the value of exec() does not name one of them, so the answer is
    // found by comparing pointers.
    if (box.clickedButton() == yes)
        return MsgAnswer::Yes;
    if (box.clickedButton() == non)
        return MsgAnswer::No;
    return MsgAnswer::Cancel;
}

QString QtToolkit::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        m_owner, escapedWindowTitle(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives a null string, so a caller that tests only isEmpty() cannot tell it from a
    // field the user emptied.
    return ok ? text : QString();
}

// Cuts the text at its bars and takes the parts in pairs, description then pattern.
// "Texte|*.txt;*.csv" gives "Texte (*.txt *.csv)", while "Cartes (*.rfx)|*.rfx" gives "Cartes
// (*.rfx)" unchanged.
QStringList QtToolkit::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The bound i + 1 drops a last description that has no pattern after it, and an empty filter
    // gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description already shows its pattern in brackets; Qt reads the pattern from
        // there, so only add it when the description has none.
        filters << (parts[i].contains(QLatin1Char('('))
                ? parts[i]
                : parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters;
}

// Serves both openFileName() and saveFileName(). Cancelling gives nullopt, which is distinct from
// any name, and leaves m_lastFile as it was.
std::optional<QString> QtToolkit::fileName(bool save, const QString &title, const QString &filter)
{
    QFileDialog dialog(m_owner, escapedWindowTitle(title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog does not insist that the file exists either.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The frame adds the extension and asks before replacing a file, through this toolkit, so
    // the dialog's own question (in Qt's language, before the extension) is not asked.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(nameFilters(filter));
    if (!m_lastFile.isEmpty())
        dialog.selectFile(m_lastFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    m_lastFile = dialog.selectedFiles().constFirst();
    return m_lastFile;
}

std::optional<QString> QtToolkit::openFileName(const QString &title, const QString &filter)
{
    return fileName(false, title, filter);
}

std::optional<QString> QtToolkit::saveFileName(const QString &title, const QString &filter)
{
    return fileName(true, title, filter);
}

// The dialog puts the user's settings into the caller's printer; the result only says whether they
// were accepted. Nothing is printed here.
bool QtToolkit::printDialog(const QString &title, QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(escapedWindowTitle(title));
    return dialog.exec() == QDialog::Accepted;
}

void QtToolkit::printPreview(const QString &title, QPrinter &printer,
    const std::function<void(QPrinter &)> &paint, const std::function<bool()> &pageSetup)
{
    QPrintPreviewDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(title);
    // `paint` and `pageSetup` are captured by reference. Both belong to the caller and last until
    // this method returns, and the dialog with its connections is gone by then. Showing the
    // preview without waiting for it would break that.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&paint](QPrinter *p) { paint(*p); });
    // Our own page set-up beside the preview's tools: the pages are drawn again after it.
    auto *toolBar = dialog.findChild<QToolBar *>();
    auto *preview = dialog.findChild<QPrintPreviewWidget *>();
    // The tool bar and the preview are looked up among the dialog's children, so either may be
    // null. The extra item is then left out and the preview opens without it, as it does when no
    // page set-up was given.
    if (pageSetup && toolBar && preview) {
        toolBar->addSeparator();
        QAction *a = toolBar->addAction(QStringLiteral("Mise en page..."));
        a->setObjectName(QStringLiteral("miseEnPage"));
        QObject::connect(a, &QAction::triggered, preview, [&pageSetup, preview] {
            // The pages are redrawn only on a true answer, which makes Qt emit paintRequested
            // again and so calls `paint` once more.
            if (pageSetup())
                preview->updatePreview();
        });
    }
    dialog.exec();
}

void QtToolkit::showHelp(HelpCommand command, int context)
{
    HelpDisplay::show(m_owner, this, command, context);
}

int QtToolkit::runModal(QDialog &dialog)
{
    return dialog.exec();
}

// Returns the chosen action, or null when the menu is dismissed.
QAction *QtToolkit::popupMenu(QMenu &menu, const QPoint &globalPos)
{
    // exec() triggers the chosen action before it returns.
    return menu.exec(globalPos);
}

bool QtToolkit::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// The program is started detached and goes on running after this one ends. True means that it was
// started, and says nothing of how it fares afterwards.
bool QtToolkit::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}
