// The program's icon, drawn from its SVG with Qt Svg so that no image plugin is needed.
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon programIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        QSvgRenderer svg(QStringLiteral(":/ramifex/ramifex.svg"));
        if (!svg.isValid())
            return i;
        for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
            QPixmap p(side, side);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            svg.render(&painter);
            painter.end();
            i.addPixmap(p);
        }
        return i;
    }();
    return icon;
}
