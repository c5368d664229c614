// The map window's find bar: showing and hiding it, the count it shows; the search itself is
// the editor's view state.
#include "ui/frmMap.h"

#include "editor/Editor.h"
#include "ui/FindBar.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

// Typed text goes through search() and next or previous through findStep(); both hand the text to
// the view state, then let matchSelected() refresh the count and start the show timer. The bar's
// field keeps its text while hidden, so a step can resume a closed search.
bool frmMap::findOpen() const
{
    // isHidden() reports the bar's own state, so an open bar counts as open even while its window
    // is not shown.
    return !m_findBar->isHidden();
}

void frmMap::placeFindBar()
{
    // Above the horizontal scroll bar, clear of the vertical one.
    const int e = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int bottomInset = m_horizontalBar->isHidden() ? 0 : e;
    const int rightInset = m_verticalBar->isHidden() ? 0 : e;
    const int h = m_findBar->sizeHint().height();
    // With a height of 600, a 16 pixel scroll bar and h = 30, the top is 554; a tiny window stops
    // at 0.
    m_findBar->setGeometry(
        0, std::max(0, height() - bottomInset - h), std::max(0, width() - rightInset), h);
}

void frmMap::openFind()
{
    // Read before show(), which would make it true.
    const bool wasOpen = findOpen();
    m_editor.viewState().openSearch();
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
    // Closing a closed bar must not move the focus.
    if (!findOpen())
        return;
    m_findBar->hide();
    placeNotice();
    setFocus();
    m_editor.viewState().closeSearch();
}

void frmMap::updateCount()
{
    const ViewState &state = m_editor.viewState();
    if (state.searchText().isEmpty()) {
        m_findBar->setCount(QString());
        return;
    }
    const ViewState::SearchCount count = state.searchCount();
    // Positions count from 0: position 2 of 7 reads "3 sur 7"; a negative one shows the total
    // alone.
    if (count.found == 0)
        m_findBar->setCount(QStringLiteral("Aucun résultat"));
    else if (count.position >= 0)
        m_findBar->setCount(QStringLiteral("%1 sur %2").arg(count.position + 1).arg(count.found));
    else
        m_findBar->setCount(count.found == 1 ? QStringLiteral("1 résultat")
                                             : QStringLiteral("%1 résultats").arg(count.found));
}

void frmMap::matchSelected()
{
    updateCount();
    // A running timer is not restarted, so fast typing cannot keep postponing it.
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

void frmMap::search(const QString &text)
{
    m_editor.viewState().search(text);
    matchSelected();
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
    // Unlike openFind(), this leaves the focus where it is.
    if (!findOpen()) {
        placeFindBar();
        m_findBar->show();
        placeNotice();
    }
    m_editor.viewState().searchStep(forward, m_findBar->edit()->text());
    matchSelected();
}
