// The help menu: help pages, contextual-help mode, product page and about box.
#include "ui/frmMDI.h"

#include "ui/DataFiles.h"
#include "ui/HelpDisplay.h"
#include "ui/frmAbout.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

void frmMDI::mnuAideIndex_Click()
{
    m_toolkit.showHelp(HelpCommand::Contents);
}

void frmMDI::mnuAideContextuelle_Click()
{
    // The menu item and toolbar button 9 share this switch; while it is on, the other toolbar
    // buttons show their help topics instead of running.
    if (m_contextHelp) {
        m_contextHelp = false;
        unsetCursor();
        return;
    }
    m_contextHelp = true;
    // Loaded each time the mode comes on; the standard help pointer stands in for a missing icon.
    setCursor(HelpDisplay::helpCursor(
        dataFolder(QStringLiteral("img")) + QStringLiteral("/aidecontextuelle.ico")));
}

void frmMDI::mnuAideNetProduit_Click()
{
    // Handed to the desktop's URL handler, never to a shell; only web addresses are opened.
    const QString address = frmAbout::productAddress(m_settings);
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.isValid()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!web || !m_toolkit.openUrl(url))
        m_toolkit.messageBox(
            QStringLiteral("La page du produit n'a pas pu être ouverte : ") + address,
            QString::fromLatin1(Version::Title), MsgIcon::Warning);
}

void frmMDI::mnuAideAPropos_Click()
{
    frmAbout about(m_toolkit, frmAbout::productAddress(m_settings), this);
    m_toolkit.runModal(about);
}
