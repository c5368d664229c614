// The picture dialog, laid out by Qt's layouts: its texts decide its size.
#include "ui/frmExportImage.h"

#include "export/Convert.h"
#include "ui/DialogButtons.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

frmExportImage::frmExportImage(QSize canvas, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("frmExportImage"));
    setWindowTitle(QStringLiteral("Exporter l'image"));

    // The scales on offer are those whose picture fits: at worst the dialog opens lower than
    // its usual smallest scale rather than on one that would be refused.
    const int tient
        = std::max(1, MapPicture::largestScaleThatFits(canvas, MaxCanvasSide, MaxScale));
    const int plusGrande = std::min(MaxScale, tient);
    const int plusPetite = std::min(MinScale, plusGrande);
    const int depart = std::min(100, plusGrande);

    auto *colonne = new QVBoxLayout(this);
    lblLimite = new QLabel(this);
    lblLimite->setObjectName(QStringLiteral("lblLimite"));
    lblLimite->setWordWrap(true);
    if (depart < 100) {
        const QSize pleine = MapPicture::scaledSize(canvas, 100);
        lblLimite->setText(QStringLiteral("À 100 %, l'image aurait %1 × %2 pixels, plus que les "
                                          "%3 permis de chaque côté : l'échelle proposée est la "
                                          "plus grande qui tienne.")
                               .arg(pleine.width())
                               .arg(pleine.height())
                               .arg(MaxCanvasSide));
    } else {
        lblLimite->hide();
    }
    colonne->addWidget(lblLimite);

    auto *champs = new QFormLayout;
    spnEchelle = new QSpinBox(this);
    spnEchelle->setObjectName(QStringLiteral("spnEchelle"));
    spnEchelle->setRange(plusPetite, plusGrande);
    spnEchelle->setSingleStep(25);
    spnEchelle->setSuffix(QStringLiteral(" %"));
    spnEchelle->setValue(depart);
    champs->addRow(QStringLiteral("É&chelle :"), spnEchelle);
    lblTaille = new QLabel(this);
    lblTaille->setObjectName(QStringLiteral("lblTaille"));
    champs->addRow(QStringLiteral("Taille :"), lblTaille);
    optCouleur = new QRadioButton(QStringLiteral("&Couleur de la carte"), this);
    optCouleur->setObjectName(QStringLiteral("optCouleur"));
    optTransparent = new QRadioButton(QStringLiteral("&Transparent"), this);
    optTransparent->setObjectName(QStringLiteral("optTransparent"));
    optCouleur->setChecked(true);
    auto *fonds = new QButtonGroup(this);
    fonds->addButton(optCouleur);
    fonds->addButton(optTransparent);
    auto *fond = new QVBoxLayout;
    fond->addWidget(optCouleur);
    fond->addWidget(optTransparent);
    champs->addRow(QStringLiteral("Fond :"), fond);
    colonne->addLayout(champs);

    colonne->addLayout(okCancelRow(this, cmdOk, cmdAnnuler));

    connect(spnEchelle, &QSpinBox::valueChanged, this, &frmExportImage::showSize);
    showSize();
    spnEchelle->setFocus();
}

frmExportImage::~frmExportImage() = default;

void frmExportImage::showSize()
{
    const QSize s = MapPicture::scaledSize(m_canvas, spnEchelle->value());
    lblTaille->setText(QStringLiteral("%1 × %2 pixels").arg(s.width()).arg(s.height()));
}

PictureChoice frmExportImage::choice() const
{
    return { spnEchelle->value(), optTransparent->isChecked() };
}
