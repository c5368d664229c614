// Help pages: where they are, which page a command shows, and the contextual-help pointer.
#include "ui/HelpDisplay.h"

#include "ui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>

namespace HelpDisplay {

QStringList defaultFolders()
{
    return { QCoreApplication::applicationDirPath() + QStringLiteral("/help"),
        QStringLiteral(RAMIFEX_DATA_DIR "/help") };
}

QString findFolder(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("index.html"))).isFile())
            return folder;
    }
    return {};
}

QString pageName(HelpCommand command, int context)
{
    if (command == HelpCommand::Contents)
        return QStringLiteral("index.html");
    return QString::number(context) + QStringLiteral(".html");
}

HelpWindow *show(
    QWidget *owner, Toolkit *toolkit, HelpCommand command, int context, const QStringList &folders)
{
    const QString title = QStringLiteral("Erreur à l'affichage de l'aide...");
    const QString folder = findFolder(folders);
    if (folder.isEmpty()) {
        QStringList nativePaths;
        for (const QString &f : folders)
            nativePaths << QDir::toNativeSeparators(f);
        toolkit->messageBox(
            QStringLiteral("L'aide de Ramifex est introuvable : aucune page d'aide dans ")
                + nativePaths.join(QStringLiteral(" ni dans ")) + QLatin1Char('.'),
            title, MsgIcon::Warning);
        return nullptr;
    }
    const QString page = pageName(command, context);
    if (!QFileInfo(QDir(folder).filePath(page)).isFile()) {
        toolkit->messageBox(QStringLiteral("La rubrique d'aide n° %1 est introuvable dans %2.")
                                .arg(context)
                                .arg(QDir::toNativeSeparators(folder)),
            title, MsgIcon::Warning);
        return nullptr;
    }

    // A modal dialog (the properties dialog's help button) blocks every window but its own
    // children: the help window then belongs to the dialog, so that it can be read and clicked.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = owner;
    // One help window per parent, kept between uses; without any, one for the program.
    static QPointer<HelpWindow> parentless;
    HelpWindow *window = parent
        ? parent->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly)
        : parentless.data();
    if (!window) {
        window = new HelpWindow(parent);
        if (!parent) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            parentless = window;
        }
    }
    // The frame's help window stays out of the way while the dialog has its own.
    if (owner && parent != owner) {
        if (auto *other = owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly))
            other->hide();
    }
    window->showPage(folder, page);
    window->restorePlace();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QCursor helpCursor(const QString &iconPath)
{
    const QPixmap image(iconPath);
    if (image.isNull())
        return QCursor(Qt::WhatsThisCursor);
    return QCursor(image, 0, 0);
}

}
