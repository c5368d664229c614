// The node properties dialog: caption, URL and forced position of one node. A form: it is
// given the node's fields and gives them back edited, and never writes the map.
#pragma once

#include "model/NodeFields.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Toolkit;

class frmProperties : public QDialog {
    Q_OBJECT

public:
    // Asks through `toolkit`; shown over `parent`.
    frmProperties(Toolkit &toolkit, QWidget *parent);
    ~frmProperties() override;

    // Fills the dialog from a node's `fields` and shows it modally over the frame, the note
    // too when `withNote`; returns once it has closed: the fields as confirmed with "&Ok", or
    // nothing.
    std::optional<NodeFields> EditerNoeud(const NodeFields &fields, bool withNote);
    // Whether "&Annuler" closed the dialog (the close box closes it without the button).
    bool cancelPressed() const { return m_cancelPressed; }
    // Enables the position fields and their labels; disabling also empties the fields.
    void EtatControlesXY(bool Etat);

    void chkPosForcee_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();
    void cmdAide_Click();

    QLabel *Label1 = nullptr;
    QLineEdit *txtLegende = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtURL = nullptr;
    QCheckBox *chkPosForcee = nullptr;
    QLabel *lblx = nullptr;
    QLineEdit *txtX = nullptr;
    QLabel *lbly = nullptr;
    QLineEdit *txtY = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAnnuler = nullptr;
    QPushButton *cmdAide = nullptr;
    // The node's note, shown and edited only on a map that came from another editor's file (or
    // a node that has one): the dialog of other maps stays as it always was.
    QLabel *lblNote = nullptr;
    QPlainTextEdit *txtNote = nullptr;

protected:
    // Escape closes nothing: no button of the dialog is its cancel button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A position field read in the user's locale and rounded to the nearest whole number,
    // halves to even; empty when it is no number in the 32-bit range.
    static std::optional<qint32> readPosition(const QString &text);
    int pixels(int twips, qreal dpi) const;
    // The dialog's layout with or without the note.
    void showNote(bool shown);

    Toolkit &m_toolkit;
    // The fields the dialog opened on, and those confirmed with "&Ok".
    NodeFields m_fields;
    std::optional<NodeFields> m_result;
    bool m_cancelPressed = false;
};
