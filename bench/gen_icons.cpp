// Draws the seven 16 x 16 toolbar pictures into img/: gen_icons <folder>.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Namespace-scope constant, so it is built before main() runs; the outlines of the sheet and the
// printer share it.
const QColor Contour(40, 40, 40);

void page(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10.5, 1.5);
    sheet.lineTo(13.5, 4.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(Contour, 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // Left open: the fill closes the triangle by itself, while the pen draws just the two fold
    // lines. The slanted edge already comes from the sheet.
    QPainterPath corner;
    corner.moveTo(10.5, 1.5);
    corner.lineTo(10.5, 4.5);
    corner.lineTo(13.5, 4.5);
    p.setBrush(QColor(210, 210, 210));
    p.drawPath(corner);
}

void drawNew(QPainter &p)
{
    page(p);
    // A small map on the blank page: a root and three branches.
    p.setPen(QPen(QColor(200, 60, 40), 1));
    // The three branches start at the root's centre, so the root is painted after them to cover
    // where they meet.
    p.drawLine(QPointF(8, 9), QPointF(5, 6));
    p.drawLine(QPointF(8, 9), QPointF(11.5, 7));
    p.drawLine(QPointF(8, 9), QPointF(7, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 200));
    p.drawEllipse(QPointF(8, 9), 2, 1.6);
}

void drawOpen(QPainter &p)
{
    p.setPen(QPen(QColor(120, 85, 10), 1));
    p.setBrush(QColor(230, 180, 60));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.drawRect(QRectF(1.5, 3.5, 5, 1));
    // Drawn last, since the flap must overlap the back of the folder.
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setBrush(QColor(250, 215, 100));
    p.drawPath(flap);
}

void drawSave(QPainter &p)
{
    p.setPen(QPen(QColor(20, 40, 90), 1));
    p.setBrush(QColor(60, 100, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 6));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(5, 3.5), QPointF(11, 3.5));
    p.drawLine(QPointF(5, 5.5), QPointF(11, 5.5));
    p.setPen(QPen(QColor(20, 40, 90), 1));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setBrush(QColor(20, 40, 90));
    // The pen adds half a pixel all round, so this 1 x 3 rectangle fills 2 x 4 pixels.
    p.drawRect(QRectF(9.5, 10.5, 1, 3));
}

void drawPrint(QPainter &p)
{
    p.setPen(QPen(Contour, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 6));
    // The body overlaps the upper sheet's bottom edge, and the lower sheet is then painted over
    // the body; this order makes paper seem to go in and come out.
    p.setBrush(QColor(170, 170, 175));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawRect(QRectF(11.5, 8, 1.5, 1.5));
}

// A node with a branch, the mark of the node commands.
void drawNode(QPainter &p)
{
    p.setPen(QPen(QColor(200, 60, 40), 1.5));
    p.drawLine(QPointF(5, 11), QPointF(11, 5));
    p.setPen(QPen(QColor(30, 60, 130), 1));
    p.setBrush(QColor(120, 160, 230));
    p.drawEllipse(QPointF(5, 11), 4, 3);
}

// `sign` runs at once, with a white round-capped pen set, and draws in picture coordinates around
// the disc's centre (11.5, 4.5). With its outline the disc spans x 7 to 16 and y 0 to 9, so it
// touches the picture's top and right edges; a larger one would be cut off.
void badge(QPainter &p, const QColor &colour, const std::function<void(QPainter &)> &sign)
{
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(11.5, 4.5), 4, 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    sign(p);
}

void drawInsert(QPainter &p)
{
    drawNode(p);
    badge(p, QColor(40, 160, 60), [](QPainter &q) {
        q.drawLine(QPointF(11.5, 2.5), QPointF(11.5, 6.5));
        q.drawLine(QPointF(9.5, 4.5), QPointF(13.5, 4.5));
    });
}

void drawDelete(QPainter &p)
{
    drawNode(p);
    badge(p, QColor(210, 40, 40), [](QPainter &q) {
        q.drawLine(QPointF(10, 3), QPointF(13, 6));
        q.drawLine(QPointF(13, 3), QPointF(10, 6));
    });
}

void drawHelp(QPainter &p)
{
    // The arrow pointer with a question mark: the contextual-help mode.
    QPainterPath arrow;
    arrow.moveTo(1.5, 1.5);
    arrow.lineTo(1.5, 12.5);
    arrow.lineTo(4.5, 9.5);
    arrow.lineTo(6.5, 14);
    arrow.lineTo(8, 13.3);
    arrow.lineTo(6, 9);
    arrow.lineTo(9.5, 9);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setPen(QPen(QColor(30, 70, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Without this the arrow's white brush would also fill the open curve of the question mark.
    p.setBrush(Qt::NoBrush);
    QPainterPath question;
    question.moveTo(10, 3.5);
    question.cubicTo(10, 1, 14.5, 1, 14.5, 3.5);
    question.cubicTo(14.5, 5.5, 12.3, 5.5, 12.3, 7.5);
    p.drawPath(question);
    // The round cap turns a single point into a dot as wide as the pen, 1.6.
    p.drawPoint(QPointF(12.3, 10));
}

}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has taken its own options, such as -platform, out of argc and
    // argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_icons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char *, void (*)(QPainter &)> images[] = {
        { "nouveau.png", drawNew },
        { "ouvrir.png", drawOpen },
        { "enregistrer.png", drawSave },
        { "imprimer.png", drawPrint },
        { "inserer.png", drawInsert },
        { "supprimer.png", drawDelete },
        { "aide.png", drawHelp },
    };
    for (const auto &[name, drawing] : images) {
        QImage image(16, 16, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it must be cleared before painting.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawing(p);
        // Painting must be finished before the image is saved.
        p.end();
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        // The first failure ends the run with 1; pictures already written stay in the folder.
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
