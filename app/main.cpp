// Start-up: the application, the document, the toolkit and the frame with its map window.
#include "model/Document.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The settings store is named after the executable, as the recent-files list expects.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QCoreApplication::applicationName(), QCoreApplication::applicationName());

    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    toolkit.setOwner(&frame);
    frame.showMaximized();
    frame.MDIForm_Load();
    return app.exec();
}
