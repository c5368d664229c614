// The file menu's commands, carried out by the editor, and quitting.
#include "ui/frmMDI.h"

#include "model/RecentFiles.h"
#include "ui/Autosave.h"
#include "ui/frmMap.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>

void frmMDI::mnuFichierNouveau_Click()
{
    m_editor.newMap();
}

void frmMDI::mnuFichierOuvrir_Click()
{
    m_editor.openAsked();
}

void frmMDI::mnuFichierEnregistrer_Click()
{
    m_editor.save();
}

void frmMDI::mnuFichierEnregistrerSous_Click()
{
    m_editor.saveAs();
}

void frmMDI::mnuFichierExporterTxt_Click()
{
    m_editor.exportText();
}

void frmMDI::mnuFichierImporterTxt_Click()
{
    m_editor.importText();
}

void frmMDI::mnuFichierLast_Click(int index)
{
    m_editor.openRecent(index);
}

void frmMDI::MajDerniersFichiers()
{
    const QStringList legendes = RecentFiles::MajDerniersFichiers(m_settings);
    for (int i = 1; i <= RecentFiles::EntryCount; ++i)
        mnuFichierLast[size_t(i)]->setText(legendes[i - 1]);
}

void frmMDI::mnuFichierQuitter_Click()
{
    if (!m_editor.askToSave(QStringLiteral("Fermeture de Ramifex")))
        return;
    m_quitConfirmed = true;
    // The map window, then any dialog still open, then the frame: closing the last main
    // window ends the program.
    if (frmMap *c = mapWindow())
        if (QWidget *sub = c->parentWidget())
            sub->close();
    for (QDialog *d : findChildren<QDialog *>())
        if (d->isVisible())
            d->close();
    close();
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    if (!m_quitConfirmed && !m_editor.askToSave(QStringLiteral("Fermeture de Ramifex"))) {
        event->ignore();
        return;
    }
    m_quitConfirmed = false;
    // A normal quit leaves no recovery copy behind.
    m_autosave->removeCopy();
    QMainWindow::closeEvent(event);
}
