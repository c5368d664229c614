// The help window.
#include "ui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_contents = new QPushButton(QStringLiteral("&Sommaire"), this);
    m_back = new QPushButton(QStringLiteral("&Précédent"), this);
    m_forward = new QPushButton(QStringLiteral("S&uivant"), this);
    auto *fermer = new QPushButton(QStringLiteral("&Fermer"), this);
    m_contents->setObjectName(QStringLiteral("sommaire"));
    m_back->setObjectName(QStringLiteral("precedent"));
    m_forward->setObjectName(QStringLiteral("suivant"));
    fermer->setObjectName(QStringLiteral("fermer"));
    m_browser = new QTextBrowser(this);
    // Links to web pages go to the desktop's browser; links between help pages stay here.
    m_browser->setOpenExternalLinks(true);

    auto *boutons = new QHBoxLayout;
    boutons->addWidget(m_contents);
    boutons->addWidget(m_back);
    boutons->addWidget(m_forward);
    boutons->addStretch();
    boutons->addWidget(fermer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boutons);
    layout->addWidget(m_browser);

    connect(m_contents, &QPushButton::clicked, this,
        [this] { showPage(m_folder, QStringLiteral("index.html")); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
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
    const QString titre = m_browser->documentTitle();
    setWindowTitle(titre.isEmpty() ? QStringLiteral("Aide de Ramifex")
                                   : QStringLiteral("Aide de Ramifex - ") + titre);
}
