// The map window's find bar: opening and closing it, the count, and going to the matches.
#include "ui/frmMap.h"

#include "editor/Editor.h"
#include "ui/FindBar.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

bool frmMap::findOpen() const
{
    return !m_findBar->isHidden();
}

void frmMap::placeFindBar()
{
    // Above the horizontal scroll bar, clear of the vertical one.
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int bottomInset = m_horizontalBar->isHidden() ? 0 : e;
    const int rightInset = m_verticalBar->isHidden() ? 0 : e;
    const int h = m_findBar->sizeHint().height();
    m_findBar->setGeometry(
        0, std::max(0, height() - bottomInset - h), std::max(0, width() - rightInset), h);
}

void frmMap::openFind()
{
    const bool wasOpen = findOpen();
    if (!wasOpen)
        m_search.prepare(m_editor.document().Noeuds);
    placeFindBar();
    m_findBar->show();
    m_findBar->raise();
    placeNotice();
    m_findBar->edit()->setFocus();
    m_findBar->edit()->selectAll();
    // The marks come back with the bar, for the map as it is now.
    if (!wasOpen && !m_findBar->edit()->text().isEmpty())
        m_editor.requestRedraw();
}

void frmMap::closeFind()
{
    if (!findOpen())
        return;
    m_findBar->hide();
    placeNotice();
    setFocus();
    m_editor.requestRedraw();
}

void frmMap::updateCount()
{
    const auto &found = m_search.matches();
    if (m_search.text().isEmpty()) {
        m_findBar->setCount(QString());
        return;
    }
    if (found.empty()) {
        m_findBar->setCount(QStringLiteral("Aucun résultat"));
        return;
    }
    const int position = m_search.indexOf(m_editor.document().NoeudCourant);
    const int count = int(found.size());
    if (position >= 0)
        m_findBar->setCount(QStringLiteral("%1 sur %2").arg(position + 1).arg(count));
    else
        m_findBar->setCount(
            count == 1 ? QStringLiteral("1 résultat") : QStringLiteral("%1 résultats").arg(count));
}

void frmMap::goToMatch(int position)
{
    qint32 n = -1;
    if (position >= 0) {
        n = m_search.matches()[std::size_t(position)];
        m_editor.selectUnfolded(n);
    }
    updateCount();
    m_toShow = n;
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

void frmMap::showFound()
{
    const qint32 n = std::exchange(m_toShow, -1);
    // The map may have lost that node since: only a node still selected is shown.
    if (n >= 0 && n == m_editor.document().NoeudCourant)
        m_editor.showNode(n, true);
    else
        m_editor.requestRedraw();
}

void frmMap::search(const QString &text)
{
    m_search.run(m_editor.document().Noeuds, text);
    // Typing on keeps the node found while it still matches.
    goToMatch(m_search.atOrAfter(m_editor.document().NoeudCourant));
}

void frmMap::findNext()
{
    findStep(true);
}

void frmMap::findPrevious()
{
    findStep(false);
}

void frmMap::findStep(bool forward)
{
    if (m_findBar->edit()->text().isEmpty()) {
        openFind();
        return;
    }
    if (!findOpen()) {
        placeFindBar();
        m_findBar->show();
        placeNotice();
    }
    m_search.run(m_editor.document().Noeuds, m_findBar->edit()->text());
    const qint32 selection = m_editor.document().NoeudCourant;
    goToMatch(forward ? m_search.after(selection) : m_search.before(selection));
}
