/*
 * Inspects the visible direct children of a dialog and returns one French message per layout
 * fault. Each control is first checked alone, for staying inside the dialog and for a caption that
 * fits its rectangle. Pairs are then tested for overlap, using the part of each control that shows
 * something. Last, the focus chain is walked and compared with the order in which the controls
 * read on screen. Sizes come from each widget's current geometry and font, so the dialog must be
 * laid out before the call.
 */
#include "DialogLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

QString controlName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString withoutAmpersand(QString text)
{
    // The mnemonic marker takes no room on screen: "&Ok" is measured as "Ok".
    return text.remove(QLatin1Char('&'));
}

// The part of a control that shows something: a plain label shows its caption only, from its
// left edge; a picture, a wrapped text or any other control shows its whole rectangle.
QRect partVisible(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (!l->wordWrap() && !l->text().isEmpty() && (l->alignment() & Qt::AlignLeft)) {
            // A caption of 40 px in a label 100 px wide, with no margin or frame, occupies 40 px,
            // so a field placed over the empty 60 px is not an overlap.
            const int width = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin()
                + 2 * l->frameWidth();
            return QRect(l->geometry().topLeft(), QSize(std::min(width, l->width()), l->height()));
        }
    }
    return w->geometry();
}

// Whether the control's caption shows whole in its rectangle.
QString clippedCaption(const QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        const int textWidth = fm.horizontalAdvance(withoutAmpersand(b->text()));
        // A caption exactly as wide as the button is already a fault here, whereas a check box or
        // a label may be filled to the last pixel.
        if (textWidth >= b->width() || fm.height() > b->height())
            return QStringLiteral("%1 : légende %2 px dans %3 × %4")
                .arg(controlName(w))
                .arg(textWidth)
                .arg(b->width())
                .arg(b->height());
    } else if (const auto *c = qobject_cast<const QCheckBox *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(c);
        // The indicator and its gap come out of the same width as the text, so they are added
        // before comparing.
        const int box = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, c)
            + c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, c);
        const int textWidth = box + fm.horizontalAdvance(withoutAmpersand(c->text()));
        if (textWidth > c->width() || fm.height() > c->height())
            return QStringLiteral("%1 : légende %2 px dans %3")
                .arg(controlName(w))
                .arg(textWidth)
                .arg(c->width());
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty())
            return {};
        if (l->wordWrap()) {
            // Every line shows; the last line's descenders may touch the edge.
            const int textHeight = l->heightForWidth(l->width());
            // With a text height of 45 and a descent of 4, a label 41 px high passes and one of 40
            // fails.
            if (textHeight - fm.descent() > l->height())
                return QStringLiteral("%1 : texte de %2 px de haut dans %3")
                    .arg(controlName(w))
                    .arg(textHeight)
                    .arg(l->height());
        } else {
            const int textWidth = fm.horizontalAdvance(l->text());
            if (textWidth > l->width() || fm.ascent() > l->height())
                return QStringLiteral("%1 : légende %2 px dans %3 × %4")
                    .arg(controlName(w))
                    .arg(textWidth)
                    .arg(l->width())
                    .arg(l->height());
        }
    } else if (qobject_cast<const QLineEdit *>(w)) {
        // Only the height is checked: a line edit scrolls a text longer than itself.
        if (fm.height() > w->height())
            return QStringLiteral("%1 : %2 px de haut pour une ligne de %3")
                .arg(controlName(w))
                .arg(w->height())
                .arg(fm.height());
    }
    return {};
}

}

QStringList dialogLayoutFaults(const QWidget &dialog)
{
    QStringList faults;
    QList<QWidget *> controls;
    for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            controls << w;

    for (const QWidget *w : std::as_const(controls)) {
        if (!dialog.rect().contains(w->geometry()))
            faults << QStringLiteral("%1 dépasse de la boîte").arg(controlName(w));
        if (const QString clipped = clippedCaption(w); !clipped.isEmpty())
            faults << clipped;
    }

    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            // Rectangles must share a pixel to intersect; controls placed side by side do not.
            if (partVisible(a).intersects(partVisible(b)))
                faults << QStringLiteral("%1 et %2 se chevauchent")
                              .arg(controlName(a), controlName(b));
        }

    // The controls that take the focus with Tab, in reading order: by rows, then left to right.
    QList<QWidget *> expected;
    for (QWidget *w : std::as_const(controls))
        if (w->focusPolicy() & Qt::TabFocus)
            expected << w;
    std::stable_sort(expected.begin(), expected.end(), [](const QWidget *a, const QWidget *b) {
        // Controls whose vertical extents overlap count as one row and are ordered by x. With y =
        // 10 and a height of 20 the bottom is 29, so a control at y = 30 belongs to the next row.
        if (a->geometry().bottom() < b->y())
            return true;
        if (b->geometry().bottom() < a->y())
            return false;
        return a->x() < b->x();
    });
    if (!expected.isEmpty()) {
        QStringList seen;
        QStringList wanted;
        QWidget *w = expected.first();
        for (int k = 0; k < expected.size(); ++k) {
            wanted << controlName(expected[k]);
            seen << controlName(w);
            // The focus chain is a ring that also holds labels and other widgets Tab skips, so the
            // walk passes over whatever is not in `expected`. It ends because the ring leads back
            // to the first control. A chain a, c, b against a reading order a, b, c gives
            // differing lists and one fault.
            do
                w = w->nextInFocusChain();
            while (!expected.contains(w) && w != expected.first());
        }
        if (seen != wanted)
            faults << QStringLiteral("ordre de tabulation %1 au lieu de %2")
                          .arg(seen.join(QLatin1Char(',')), wanted.join(QLatin1Char(',')));
    }
    return faults;
}
