// The recent files in the file menu, and quitting.
#include "ui/frmMDI.h"

#include "model/RecentFiles.h"
#include "ui/Autosave.h"
#include "ui/MapTab.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiSubWindow>

void frmMDI::MajDerniersFichiers()
{
    const QStringList captions = RecentFiles::MajDerniersFichiers(m_settings);
    for (int i = 1; i <= RecentFiles::EntryCount; ++i)
        mnuFichierLast[size_t(i)]->setText(captions[i - 1]);
}

void frmMDI::mnuFichierQuitter_Click()
{
    if (!askToSaveAll(QStringLiteral("Fermeture de Ramifex")))
        return;
    m_quitConfirmed = true;
    // The map windows, then any dialog still open, then the frame: closing the last main
    // window ends the program.
    m_closingAll = true;
    for (auto &t : m_tabs)
        if (QMdiSubWindow *sub = t->subWindow())
            sub->close();
    m_closingAll = false;
    for (QDialog *d : findChildren<QDialog *>())
        if (d->isVisible())
            d->close();
    close();
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    if (!m_quitConfirmed && !askToSaveAll(QStringLiteral("Fermeture de Ramifex"))) {
        event->ignore();
        return;
    }
    m_quitConfirmed = false;
    // A normal quit leaves no recovery copy behind.
    for (auto &t : m_tabs)
        t->autosave().removeCopy();
    QMainWindow::closeEvent(event);
}
