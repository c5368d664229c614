// The text field over the map where a caption is typed in place.
#pragma once

#include <QLineEdit>

// How an edit in place ends: the text kept (Enter, a click elsewhere), the caption restored
// (Escape), or the text kept and a child added to be edited next (Tab).
enum class EditEnd { Keep, Restore, AddChild };

class CaptionEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CaptionEditor(QWidget *map);

    // Shows the field centred on `centre` (a point of the map window), horizontal whatever
    // the caption's slant and the zoom, holding `text` all selected, and gives it the focus.
    void start(const QString &text, const QPoint &centre);
    // Moves the field's centre, when the map was drawn again or the view moved.
    void moveCentre(const QPoint &centre);
    // Hides the field and gives the focus back to the map.
    void finish();

signals:
    void ended(EditEnd end);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Wide enough for the text, centred where it was opened, inside the map window.
    void fit();

    QPoint m_centre;
    bool m_closing = false;
};
