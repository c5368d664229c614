// The help window.
#include "ui/HelpWindow.h"

#include "editor/Toolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Where the help window was last closed, for the next one: within one run of the program,
// every help window opens there (a dialog's own help window included).
QByteArray &lastPlace()
{
    static QByteArray place;
    return place;
}
}

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_contents = new QPushButton(QStringLiteral("&Sommaire"), this);
    m_back = new QPushButton(QStringLiteral("&Précédent"), this);
    m_forward = new QPushButton(QStringLiteral("S&uivant"), this);
    auto *closeButton = new QPushButton(QStringLiteral("&Fermer"), this);
    m_contents->setObjectName(QStringLiteral("sommaire"));
    m_back->setObjectName(QStringLiteral("precedent"));
    m_forward->setObjectName(QStringLiteral("suivant"));
    closeButton->setObjectName(QStringLiteral("fermer"));
    m_browser = new QTextBrowser(this);
    // Links to web pages go to the desktop's browser; links between help pages stay here.
    m_browser->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);

    connect(m_contents, &QPushButton::clicked, this,
        [this] { showPage(m_folder, QStringLiteral("index.html")); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    setWindowTitle(QStringLiteral("Aide de Ramifex"));
    resize(640, 560);
}

void HelpWindow::showPage(const QString &folder, const QString &page)
{
    m_folder = folder;
    m_browser->setSearchPaths({ folder });
    m_browser->setSource(QUrl::fromLocalFile(QDir(folder).filePath(page)));
    updateTitle();
}

QString HelpWindow::currentPage() const
{
    return QFileInfo(m_browser->source().path()).fileName();
}

void HelpWindow::updateTitle()
{
    const QString title = m_browser->documentTitle();
    // The page's title is text from a file: shown as it is written.
    setWindowTitle(title.isEmpty()
            ? QStringLiteral("Aide de Ramifex")
            : escapedWindowTitle(QStringLiteral("Aide de Ramifex - ") + title));
}

void HelpWindow::restorePlace()
{
    if (!isVisible() && !lastPlace().isEmpty())
        restoreGeometry(lastPlace());
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // A reader expects Escape to put the help away, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        lastPlace() = saveGeometry();
    QWidget::hideEvent(event);
}
