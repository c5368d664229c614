#include "ui/MapScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

MapScrollBar::MapScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setAutoFillBackground(true);
}

QRect MapScrollBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void MapScrollBar::sliderChange(SliderChange change)
{
    // Bars that fade in and out when moved keep the whole of their own behaviour.
    const bool partial = change == SliderValueChange
        && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)
        && !m_drawnHandle.isNull() && value() != minimum() && value() != maximum()
        && m_drawnValue != minimum() && m_drawnValue != maximum();
    if (!partial) {
        QScrollBar::sliderChange(change);
        return;
    }
    // From the last drawn place to the new one and the groove between, across the whole bar
    // and a few pixels further along it: styles draw the handle's edges past its rectangle.
    constexpr int Edge = 4;
    const QRect span = m_drawnHandle.united(handleRect());
    if (orientation() == Qt::Vertical)
        update(QRect(0, span.top() - Edge, width(), span.height() + 2 * Edge));
    else
        update(QRect(span.left() - Edge, 0, span.width() + 2 * Edge, height()));
}

void MapScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_drawnHandle = handleRect();
    m_drawnValue = value();
}
