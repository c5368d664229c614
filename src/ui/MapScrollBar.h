// The map window's scroll bars: over the map, redrawn only where a move changed them.
#pragma once

#include <QScrollBar>

// A pan moves the handle a few pixels at every step; drawing the whole bar again (as tall or
// as wide as the window) took longer than moving the picture. A change of value alone draws
// the span from the handle's last drawn place to its new one; any other change, or reaching
// an end (whose arrow then looks disabled), draws the whole bar. The bar fills its own
// background, so that the map under it never shows through and need not be drawn there.
class MapScrollBar : public QScrollBar {
public:
    explicit MapScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Where the handle is drawn for the bar's value now, in the bar's pixels.
    QRect handleRect() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The handle's place and the value as last drawn.
    QRect m_drawnHandle;
    int m_drawnValue = 0;
};
