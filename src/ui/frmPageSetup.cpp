// The page set-up dialog, laid out by Qt's layouts.
#include "ui/frmPageSetup.h"

#include "ui/DialogButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

frmPageSetup::frmPageSetup(const PageSetup &setup, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Mise en page"));
    auto *colonne = new QVBoxLayout(this);
    const auto option = [&](const QString &texte, const char *nom) {
        auto *b = new QRadioButton(texte, this);
        b->setObjectName(QString::fromLatin1(nom));
        colonne->addWidget(b);
        return b;
    };
    optFenetre = option(QStringLiteral("Comme la &fenêtre"), "optFenetre");
    optEntiere = option(QStringLiteral("La carte &entière"), "optEntiere");
    optPages = option(QStringLiteral("Sur &plusieurs pages"), "optPages");
    auto *groupe = new QButtonGroup(this);
    for (QRadioButton *b : { optFenetre, optEntiere, optPages })
        groupe->addButton(b);

    auto *feuilles = new QHBoxLayout;
    feuilles->addSpacing(24);
    const auto nombre = [&](int valeur, const char *nom) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nom));
        s->setRange(1, MaxSheets);
        s->setValue(std::clamp(valeur, 1, MaxSheets));
        return s;
    };
    spnColonnes = nombre(setup.columns, "spnColonnes");
    spnRangees = nombre(setup.rows, "spnRangees");
    auto *lblColonnes = new QLabel(QStringLiteral("&colonnes ×"), this);
    lblColonnes->setBuddy(spnColonnes);
    auto *lblRangees = new QLabel(QStringLiteral("&rangées"), this);
    lblRangees->setBuddy(spnRangees);
    feuilles->addWidget(spnColonnes);
    feuilles->addWidget(lblColonnes);
    feuilles->addWidget(spnRangees);
    feuilles->addWidget(lblRangees);
    feuilles->addStretch();
    colonne->addLayout(feuilles);
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    colonne->addWidget(lblPages);
    auto *note = new QLabel(
        QStringLiteral("L'orientation (portrait ou paysage) se choisit dans l'impression."), this);
    note->setWordWrap(true);
    colonne->addWidget(note);

    colonne->addLayout(okCancelRow(this, cmdOk, cmdAnnuler));

    (setup.mode == PageMode::Whole          ? optEntiere
            : setup.mode == PageMode::Tiles ? optPages
                                            : optFenetre)
        ->setChecked(true);
    for (QRadioButton *b : { optFenetre, optEntiere, optPages })
        connect(b, &QRadioButton::toggled, this, &frmPageSetup::update);
    connect(spnColonnes, &QSpinBox::valueChanged, this, &frmPageSetup::update);
    connect(spnRangees, &QSpinBox::valueChanged, this, &frmPageSetup::update);
    update();
}

frmPageSetup::~frmPageSetup() = default;

void frmPageSetup::update()
{
    const bool pages = optPages->isChecked();
    spnColonnes->setEnabled(pages);
    spnRangees->setEnabled(pages);
    const int n = spnColonnes->value() * spnRangees->value();
    // One sheet is no spreading: "La carte entière" does that.
    cmdOk->setEnabled(!pages || n >= 2);
    lblPages->setText(pages ? (n >= 2 ? QStringLiteral("%1 feuilles par exemplaire, le cartouche "
                                                       "sur la dernière")
                                            .arg(n)
                                      : QStringLiteral("Choisissez au moins deux feuilles."))
                            : QString());
}

PageSetup frmPageSetup::choice() const
{
    PageSetup s;
    s.mode = optPages->isChecked() ? PageMode::Tiles
        : optEntiere->isChecked()  ? PageMode::Whole
                                   : PageMode::Window;
    s.columns = spnColonnes->value();
    s.rows = spnRangees->value();
    return s;
}
