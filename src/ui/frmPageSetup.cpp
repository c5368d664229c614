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

// Lets the user choose how the map goes on paper: like the window, whole, or tiled over columns
// and rows of sheets. The constructor fills the controls from the given set-up, falling back to
// the window option for a mode that is neither whole nor tiled, and connects the signals only
// afterwards. From then on a change of option or count runs update(), which decides what is
// enabled and what the page count says, while choice() reads the controls back into a new set-up.
frmPageSetup::frmPageSetup(const PageSetup &setup, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Mise en page"));
    auto *column = new QVBoxLayout(this);
    const auto option = [&](const QString &text, const char *name) {
        auto *b = new QRadioButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        return b;
    };
    optFenetre = option(QStringLiteral("Comme la &fenêtre"), "optFenetre");
    optEntiere = option(QStringLiteral("La carte &entière"), "optEntiere");
    optPages = option(QStringLiteral("Sur &plusieurs pages"), "optPages");
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : { optFenetre, optEntiere, optPages })
        group->addButton(b);

    auto *sheetsRow = new QHBoxLayout;
    sheetsRow->addSpacing(24);
    // A count outside 1 to MaxSheets is brought to the nearer end, so a stored 0 opens as 1.
    const auto spinBox = [&](int value, const char *name) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, MaxSheets);
        s->setValue(std::clamp(value, 1, MaxSheets));
        return s;
    };
    spnColonnes = spinBox(setup.columns, "spnColonnes");
    spnRangees = spinBox(setup.rows, "spnRangees");
    // The buddy ties the label's mnemonic to the spin box, which has no text of its own to carry
    // one.
    auto *lblColonnes = new QLabel(QStringLiteral("&colonnes ×"), this);
    lblColonnes->setBuddy(spnColonnes);
    auto *lblRangees = new QLabel(QStringLiteral("&rangées"), this);
    lblRangees->setBuddy(spnRangees);
    sheetsRow->addWidget(spnColonnes);
    sheetsRow->addWidget(lblColonnes);
    sheetsRow->addWidget(spnRangees);
    sheetsRow->addWidget(lblRangees);
    sheetsRow->addStretch();
    column->addLayout(sheetsRow);
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    column->addWidget(lblPages);
    auto *note = new QLabel(
        QStringLiteral("L'orientation (portrait ou paysage) se choisit dans l'impression."), this);
    note->setWordWrap(true);
    column->addWidget(note);

    // update() dereferences cmdOk, so this row has to be made before the first call below.
    column->addLayout(okCancelRow(this, cmdOk, cmdAnnuler));

    (setup.mode == PageMode::Whole          ? optEntiere
            : setup.mode == PageMode::Tiles ? optPages
                                            : optFenetre)
        ->setChecked(true);
    for (QRadioButton *b : { optFenetre, optEntiere, optPages })
        connect(b, &QRadioButton::toggled, this, &frmPageSetup::update);
    connect(spnColonnes, &QSpinBox::valueChanged, this, &frmPageSetup::update);
    connect(spnRangees, &QSpinBox::valueChanged, this, &frmPageSetup::update);
    // The option and the counts were set before the signals were connected, so nothing has run
    // update() yet. Without this call a 1 × 1 tiling would open with OK enabled and no message.
    update();
}

frmPageSetup::~frmPageSetup() = default;

// Hides QWidget::update(): inside this class the name recomputes the controls' state and asks for
// no repaint. With 2 columns and 3 rows it announces 6 sheets; with 1 and 1 it disables OK, but
// only while the tiled option is checked.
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
    // Given back in every mode: the disabled spin boxes keep their values, so the counts are not
    // lost when another option is chosen.
    s.columns = spnColonnes->value();
    s.rows = spnRangees->value();
    return s;
}
