// The node properties dialog, built in code from twips at the screen's resolution.
#include "ui/frmProperties.h"

#include "editor/Toolkit.h"
#include "ui/CaptionLength.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <limits>

// Edits one node's caption, address, forced position and, when asked, its note. The constructor
// builds the controls once and EditerNoeud can then be called repeatedly: it loads a copy of the
// fields, lays the dialog out with or without the note and runs it modally. cmdOK_Click checks the
// positions and puts the edited copy in m_result before accepting; any other way out yields no
// value. The caller's fields are never written to, so applying the result is left to the caller.
frmProperties::frmProperties(Toolkit &toolkit, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_toolkit(toolkit)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Propriétés du noeud"));

    const qreal dpiX = logicalDpiX();
    const qreal dpiY = logicalDpiY();
    // Positions and sizes are in twips, 1440 to the inch, converted with the resolution of their
    // own axis.
    auto place = [&](QWidget *w, const char *name, int left, int top, int width, int height) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(
            pixels(left, dpiX), pixels(top, dpiY), pixels(width, dpiX), pixels(height, dpiY));
    };
    auto label = [&](const QString &text) { return new QLabel(text, this); };
    auto field = [&]() {
        auto *e = new QLineEdit(this);
        // No length limit on any field.
        e->setMaxLength(std::numeric_limits<int>::max());
        return e;
    };

    Label1 = label(QStringLiteral("Légende"));
    place(Label1, "Label1", 120, 120, 1215, 255);
    txtLegende = field();
    limitCaptionLength(txtLegende);
    place(txtLegende, "txtLegende", 960, 120, 3375, 285);
    Label2 = label(QStringLiteral("URL :"));
    place(Label2, "Label2", 120, 480, 735, 255);
    txtURL = field();
    place(txtURL, "txtURL", 960, 480, 3375, 285);
    chkPosForcee = new QCheckBox(QStringLiteral("&Position forcée"), this);
    place(chkPosForcee, "chkPosForcee", 120, 840, 1815, 255);
    lblx = label(QStringLiteral("X"));
    place(lblx, "lblx", 120, 1200, 855, 255);
    txtX = field();
    place(txtX, "txtX", 360, 1200, 855, 285);
    lbly = label(QStringLiteral("Y"));
    place(lbly, "lbly", 1440, 1200, 375, 255);
    txtY = field();
    place(txtY, "txtY", 1680, 1200, 975, 285);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    place(cmdOk, "cmdOk", 240, 1680, 1335, 375);
    cmdAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    place(cmdAnnuler, "cmdAnnuler", 1680, 1680, 1335, 375);
    cmdAide = new QPushButton(QStringLiteral("&Aide"), this);
    place(cmdAide, "cmdAide", 3120, 1680, 1335, 375);

    // Label1 and lblx reach under the fields beside them; the fields, made later, lie on top
    // and take the clicks.

    showNote(false);

    // Enter in one of the line edits presses this button. In the note, Enter starts a new line
    // instead.
    cmdOk->setDefault(true);
    // The chain follows the layout from top to bottom. showNote() later inserts the note between
    // txtY and cmdOk, so those two must stay neighbours here.
    setTabOrder(txtLegende, txtURL);
    setTabOrder(txtURL, chkPosForcee);
    setTabOrder(chkPosForcee, txtX);
    setTabOrder(txtX, txtY);
    setTabOrder(txtY, cmdOk);
    setTabOrder(cmdOk, cmdAnnuler);
    setTabOrder(cmdAnnuler, cmdAide);

    // clicked is sent for the user's action but not for setChecked(), which is why EditerNoeud
    // sets the state of X and Y itself after loading the box.
    connect(chkPosForcee, &QCheckBox::clicked, this, &frmProperties::chkPosForcee_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmProperties::cmdAnnuler_Click);
    connect(cmdAide, &QPushButton::clicked, this, &frmProperties::cmdAide_Click);
}

frmProperties::~frmProperties() = default;

// Rounds to the nearest pixel: 120 twips are 8 pixels at 96 dpi, and 285 twips are 23.75, so 24,
// at 120 dpi.
int frmProperties::pixels(int twips, qreal dpi) const
{
    return int(std::lrint(twips * dpi / 1440.0));
}

// Lays out the lower part of the dialog for both cases, so it can be called again whenever the
// note comes or goes. At 96 dpi the buttons move from 112 to 176 pixels down and the dialog grows
// from 144 to 208 pixels high. Once made, the note's controls are kept and merely hidden.
void frmProperties::showNote(bool shown)
{
    const qreal dpiX = logicalDpiX();
    const qreal dpiY = logicalDpiY();
    // Made the first time a note is shown, so that the dialog of other maps holds only its own
    // controls.
    if (shown && !txtNote) {
        lblNote = new QLabel(QStringLiteral("Note"), this);
        lblNote->setObjectName(QStringLiteral("lblNote"));
        lblNote->setGeometry(
            pixels(120, dpiX), pixels(1680, dpiY), pixels(735, dpiX), pixels(255, dpiY));
        txtNote = new QPlainTextEdit(this);
        txtNote->setObjectName(QStringLiteral("txtNote"));
        txtNote->setGeometry(
            pixels(960, dpiX), pixels(1680, dpiY), pixels(3375, dpiX), pixels(855, dpiY));
        // Tab moves on to the buttons instead of being typed into the note.
        txtNote->setTabChangesFocus(true);
        setTabOrder(txtY, txtNote);
        setTabOrder(txtNote, cmdOk);
    }
    if (txtNote) {
        lblNote->setVisible(shown);
        txtNote->setVisible(shown);
    }
    // The note takes 960 twips above the buttons.
    const int shift = shown ? 960 : 0;
    // The same places as in the constructor, at 240, 1680 and 3120 twips; a change to one must be
    // made in the other.
    int buttonLeft = 240;
    for (QPushButton *b : { cmdOk, cmdAnnuler, cmdAide }) {
        b->setGeometry(pixels(buttonLeft, dpiX), pixels(1680 + shift, dpiY), pixels(1335, dpiX),
            pixels(375, dpiY));
        buttonLeft += 1440;
    }
    // The dialog's area holds every control whole.
    setFixedSize(pixels(4680, dpiX), pixels(2160 + shift, dpiY));
}

std::optional<NodeFields> frmProperties::EditerNoeud(const NodeFields &fields, bool withNote)
{
    m_fields = fields;
    // Clears what an earlier run left, since the same dialog may be shown again.
    m_result.reset();
    // Set again only by the Annuler button. Closing the window from its title bar also returns no
    // value but leaves this false, so the two can be told apart.
    m_cancelPressed = false;
    txtLegende->setText(fields.Legende);
    txtURL->setText(fields.URL);
    chkPosForcee->setChecked(fields.PosForcee);
    // Without a forced position this also empties X and Y, so no numbers from an earlier node
    // remain. The node's own X and Y stay in m_fields.
    EtatControlesXY(fields.PosForcee);
    if (fields.PosForcee) {
        // Plain decimal integers, whatever the locale's group separator.
        txtX->setText(QString::number(fields.X));
        txtY->setText(QString::number(fields.Y));
    }
    showNote(withNote);
    if (txtNote)
        txtNote->setPlainText(fields.note);
    txtLegende->setFocus();
    if (m_toolkit.runModal(*this) != QDialog::Accepted)
        return std::nullopt;
    return m_result;
}

// Unchecking the box discards what was typed in X and Y. Checking it again gives two empty fields,
// which OK refuses until they are filled.
void frmProperties::EtatControlesXY(bool Etat)
{
    for (QWidget *w : std::initializer_list<QWidget *> { txtX, txtY, lblx, lbly })
        w->setEnabled(Etat);
    if (!Etat) {
        txtX->clear();
        txtY->clear();
    }
}

void frmProperties::chkPosForcee_Click()
{
    EtatControlesXY(chkPosForcee->isChecked());
}

// Reads a number in the default locale's notation and rounds it to an integer; a half goes to the
// even neighbour in the usual rounding mode, so 2.5 gives 2 and 3.5 gives 4. Empty text, other
// text, infinities and NaN give no value.
std::optional<qint32> frmProperties::readPosition(const QString &text)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double rounded = std::nearbyint(v);
    // Tested after rounding and before the cast, because converting a double outside the qint32
    // range is undefined. 2147483647.4 still passes as 2147483647. A double holds both limits
    // exactly.
    if (rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(rounded);
}

void frmProperties::cmdOK_Click()
{
    // Both positions are checked before anything is given back, so a bad field leaves the
    // node as it was and the dialog open for a correction.
    std::optional<qint32> x, y;
    if (chkPosForcee->isChecked()) {
        // X is read first, and the loop stops at the first bad field, so a single message appears
        // and the focus goes to the field it concerns.
        for (auto [field, value] : { std::pair { txtX, &x }, std::pair { txtY, &y } }) {
            *value = readPosition(field->text());
            if (!*value) {
                m_toolkit.messageBox(
                    QStringLiteral("La position doit être un nombre entier compris entre %1 et %2.")
                        .arg(std::numeric_limits<qint32>::min())
                        .arg(std::numeric_limits<qint32>::max()),
                    NodeFieldsOps::errorTitle(), MsgIcon::Error);
                field->setFocus();
                field->selectAll();
                return;
            }
        }
    }

    // Starts from the loaded copy, so whatever is not overwritten below keeps its value.
    NodeFields f = m_fields;
    f.Legende = txtLegende->text();
    f.URL = txtURL->text();
    // A note the dialog did not show stays as it was.
    if (txtNote && !txtNote->isHidden())
        f.note = txtNote->toPlainText();
    // x and y are filled only when the box is checked. Unchecked, the node loses its forced flag
    // but keeps the X and Y it came with.
    f.PosForcee = x && y;
    if (f.PosForcee) {
        f.X = *x;
        f.Y = *y;
    }
    // Stored before accept(), which ends the modal run: EditerNoeud then returns this value.
    m_result = f;
    accept();
}

void frmProperties::cmdAnnuler_Click()
{
    // What becomes of a node given up is the editor's to say.
    m_cancelPressed = true;
    reject();
}

void frmProperties::cmdAide_Click()
{
    m_toolkit.showHelp(HelpCommand::Topic, 1);
}

// Escape is swallowed here, because QDialog would answer it with reject() and the edits would be
// lost. Other keys go on to QDialog, which needs Enter for the default button.
void frmProperties::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
