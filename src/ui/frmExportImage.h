// The "Exporter l'image" dialog: the scale and background of a PNG picture of the map.
#pragma once

#include "export/MapPicture.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmExportImage : public QDialog {
    Q_OBJECT

public:
    // `canvas` is the picture's size at 100 %. When it is over the limit the dialog opens on
    // the largest scale that fits, says so, and offers no scale that would not fit.
    frmExportImage(QSize canvas, QWidget *parent);
    ~frmExportImage() override;

    // What the dialog collected; it writes nothing itself.
    PictureChoice choice() const;

    QLabel *lblLimite = nullptr;
    QSpinBox *spnEchelle = nullptr;
    QLabel *lblTaille = nullptr;
    QRadioButton *optCouleur = nullptr;
    QRadioButton *optTransparent = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnuler = nullptr;

private:
    void showSize();

    QSize m_canvas;
};
