// The notice's widgets: a line of text and a close button, never the keyboard's.
#include "ui/LayoutNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

LayoutNotice::LayoutNotice(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutNotice"));
    // It lies over the bottom of the map's image: it paints its own background.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_label = new QLabel(text(), this);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
}

QString LayoutNotice::text()
{
    return QStringLiteral("Des légendes se chevauchent : la « Disposition aérée » (Ctrl+L, menu "
                          "Affichage) les sépare.");
}
