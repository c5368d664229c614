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

// Asks for the scale and background of a picture and hands them back, without drawing or writing
// anything. The constructor first finds the scales whose picture stays within the limit and bounds
// the spin box with them, so a scale that is too large cannot be entered. From then on a change of
// scale runs showSize(), which works out the size in pixels from the canvas. choice() reads the
// controls as they stand, so the dialog must still exist when it is called.
frmExportImage::frmExportImage(QSize canvas, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("frmExportImage"));
    setWindowTitle(QStringLiteral("Exporter l'image"));

    // The scales on offer are those whose picture fits: at worst the dialog opens lower than
    // its usual smallest scale rather than on one that would be refused.
    const int fitting
        = std::max(1, MapPicture::largestScaleThatFits(canvas, MaxCanvasSide, MaxScale));
    // Capping each value by `largest` keeps the range from running backwards. If only 10 % fits
    // and MinScale is above that, both ends of the range become 10 and the dialog opens on 10.
    const int largest = std::min(MaxScale, fitting);
    const int smallest = std::min(MinScale, largest);
    const int initial = std::min(100, largest);

    auto *column = new QVBoxLayout(this);
    lblLimite = new QLabel(this);
    lblLimite->setObjectName(QStringLiteral("lblLimite"));
    lblLimite->setWordWrap(true);
    // The explanation appears only when 100 % is not on offer, and quotes the size the picture
    // would have had there.
    if (initial < 100) {
        const QSize fullSize = MapPicture::scaledSize(canvas, 100);
        lblLimite->setText(QStringLiteral("À 100 %, l'image aurait %1 × %2 pixels, plus que les "
                                          "%3 permis de chaque côté : l'échelle proposée est la "
                                          "plus grande qui tienne.")
                               .arg(fullSize.width())
                               .arg(fullSize.height())
                               .arg(MaxCanvasSide));
    } else {
        lblLimite->hide();
    }
    column->addWidget(lblLimite);

    auto *fields = new QFormLayout;
    spnEchelle = new QSpinBox(this);
    spnEchelle->setObjectName(QStringLiteral("spnEchelle"));
    // The range comes before the value: a new spin box stops at 99 and would cut an initial 100
    // down.
    spnEchelle->setRange(smallest, largest);
    spnEchelle->setSingleStep(25);
    spnEchelle->setSuffix(QStringLiteral(" %"));
    spnEchelle->setValue(initial);
    fields->addRow(QStringLiteral("É&chelle :"), spnEchelle);
    lblTaille = new QLabel(this);
    lblTaille->setObjectName(QStringLiteral("lblTaille"));
    fields->addRow(QStringLiteral("Taille :"), lblTaille);
    optCouleur = new QRadioButton(QStringLiteral("&Couleur de la carte"), this);
    optCouleur->setObjectName(QStringLiteral("optCouleur"));
    optTransparent = new QRadioButton(QStringLiteral("&Transparent"), this);
    optTransparent->setObjectName(QStringLiteral("optTransparent"));
    optCouleur->setChecked(true);
    auto *backgrounds = new QButtonGroup(this);
    backgrounds->addButton(optCouleur);
    backgrounds->addButton(optTransparent);
    auto *backgroundRow = new QVBoxLayout;
    backgroundRow->addWidget(optCouleur);
    backgroundRow->addWidget(optTransparent);
    fields->addRow(QStringLiteral("Fond :"), backgroundRow);
    column->addLayout(fields);

    column->addLayout(okCancelRow(this, cmdOk, cmdAnnuler));

    connect(spnEchelle, &QSpinBox::valueChanged, this, &frmExportImage::showSize);
    // The value was set before the signal was connected, so the first size has to be written by a
    // direct call.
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
    // The transparent button alone decides the flag; false means the map's own colour.
    return { spnEchelle->value(), optTransparent->isChecked() };
}
