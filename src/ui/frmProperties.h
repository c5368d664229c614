// The node properties dialog: caption, URL and forced position of one node.
#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Document;
class Toolkit;

class frmProperties : public QDialog {
    Q_OBJECT

public:
    // Edits a node of `doc`, asking through `toolkit`; shown over `parent`.
    frmProperties(Document &doc, Toolkit &toolkit, QWidget *parent);
    ~frmProperties() override;

    // Fills the dialog from node `index` and shows it modally over the frame; returns once it
    // has closed: true when the node was written ("&Ok"). An index that names no node is
    // refused with "Indice non valide".
    bool EditerNoeud(qint32 index);
    // Enables the position fields and their labels; disabling also empties the fields.
    void EtatControlesXY(bool Etat);

    void chkPosForcee_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();
    void cmdAide_Click();

    // The node being edited.
    qint32 NoeudEdite = -1;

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

    Document &m_doc;
    Toolkit &m_toolkit;
};
