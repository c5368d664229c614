// The "Mise en page" dialog: how the map is put on paper.
#pragma once

#include "print/PageSetup.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmPageSetup : public QDialog {
    Q_OBJECT

public:
    // Opens on `setup`.
    frmPageSetup(const PageSetup &setup, QWidget *parent);
    ~frmPageSetup() override;

    // What the dialog collected; it writes nothing itself.
    PageSetup choice() const;

    QRadioButton *optFenetre = nullptr;
    QRadioButton *optEntiere = nullptr;
    QRadioButton *optPages = nullptr;
    QSpinBox *spnColonnes = nullptr;
    QSpinBox *spnRangees = nullptr;
    QLabel *lblPages = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnuler = nullptr;

private:
    void update();
};
