#include "DialogLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

QString nom(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString sansEsperluette(QString texte)
{
    return texte.remove(QLatin1Char('&'));
}

// The part of a control that shows something: a plain label shows its caption only, from its
// left edge; a picture, a wrapped text or any other control shows its whole rectangle.
QRect partVisible(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (!l->wordWrap() && !l->text().isEmpty() && (l->alignment() & Qt::AlignLeft)) {
            const int largeur = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin()
                + 2 * l->frameWidth();
            return QRect(
                l->geometry().topLeft(), QSize(std::min(largeur, l->width()), l->height()));
        }
    }
    return w->geometry();
}

// Whether the control's caption shows whole in its rectangle.
QString legendeCoupee(const QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        const int texte = fm.horizontalAdvance(sansEsperluette(b->text()));
        if (texte >= b->width() || fm.height() > b->height())
            return QStringLiteral("%1 : légende %2 px dans %3 × %4")
                .arg(nom(w))
                .arg(texte)
                .arg(b->width())
                .arg(b->height());
    } else if (const auto *c = qobject_cast<const QCheckBox *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(c);
        const int case_ = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, c)
            + c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, c);
        const int texte = case_ + fm.horizontalAdvance(sansEsperluette(c->text()));
        if (texte > c->width() || fm.height() > c->height())
            return QStringLiteral("%1 : légende %2 px dans %3")
                .arg(nom(w))
                .arg(texte)
                .arg(c->width());
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty())
            return {};
        if (l->wordWrap()) {
            // Every line shows; the last line's descenders may touch the edge.
            const int hauteur = l->heightForWidth(l->width());
            if (hauteur - fm.descent() > l->height())
                return QStringLiteral("%1 : texte de %2 px de haut dans %3")
                    .arg(nom(w))
                    .arg(hauteur)
                    .arg(l->height());
        } else {
            const int texte = fm.horizontalAdvance(l->text());
            if (texte > l->width() || fm.ascent() > l->height())
                return QStringLiteral("%1 : légende %2 px dans %3 × %4")
                    .arg(nom(w))
                    .arg(texte)
                    .arg(l->width())
                    .arg(l->height());
        }
    } else if (qobject_cast<const QLineEdit *>(w)) {
        if (fm.height() > w->height())
            return QStringLiteral("%1 : %2 px de haut pour une ligne de %3")
                .arg(nom(w))
                .arg(w->height())
                .arg(fm.height());
    }
    return {};
}

}

QStringList defautsDeMiseEnPage(const QWidget &dialog)
{
    QStringList defauts;
    QList<QWidget *> controles;
    for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            controles << w;

    for (const QWidget *w : std::as_const(controles)) {
        if (!dialog.rect().contains(w->geometry()))
            defauts << QStringLiteral("%1 dépasse de la boîte").arg(nom(w));
        if (const QString coupe = legendeCoupee(w); !coupe.isEmpty())
            defauts << coupe;
    }

    for (int i = 0; i < controles.size(); ++i)
        for (int j = i + 1; j < controles.size(); ++j) {
            const QWidget *a = controles[i];
            const QWidget *b = controles[j];
            if (partVisible(a).intersects(partVisible(b)))
                defauts << QStringLiteral("%1 et %2 se chevauchent").arg(nom(a), nom(b));
        }

    // The controls that take the focus with Tab, in reading order: by rows, then left to right.
    QList<QWidget *> attendu;
    for (QWidget *w : std::as_const(controles))
        if (w->focusPolicy() & Qt::TabFocus)
            attendu << w;
    std::stable_sort(attendu.begin(), attendu.end(), [](const QWidget *a, const QWidget *b) {
        if (a->geometry().bottom() < b->y())
            return true;
        if (b->geometry().bottom() < a->y())
            return false;
        return a->x() < b->x();
    });
    if (!attendu.isEmpty()) {
        QStringList vu;
        QStringList voulu;
        QWidget *w = attendu.first();
        for (int k = 0; k < attendu.size(); ++k) {
            voulu << nom(attendu[k]);
            vu << nom(w);
            do
                w = w->nextInFocusChain();
            while (!attendu.contains(w) && w != attendu.first());
        }
        if (vu != voulu)
            defauts << QStringLiteral("ordre de tabulation %1 au lieu de %2")
                           .arg(vu.join(QLatin1Char(',')), voulu.join(QLatin1Char(',')));
    }
    return defauts;
}
