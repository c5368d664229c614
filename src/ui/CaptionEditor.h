// The text field over the map where a caption is typed in place.
#pragma once

#include <QLineEdit>

// How an edit in place ends: the text kept (Enter, a click elsewhere), the caption restored
// (Escape), or the text kept and a child added to be edited next (Tab).
enum class FinEdition { Garder, Restaurer, AjouterFils };

class CaptionEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CaptionEditor(QWidget *map);

    // Shows the field centred on `centre` (a point of the map window), horizontal whatever
    // the caption's slant, holding `texte` all selected, and gives it the keyboard focus.
    void ouvrir(const QString &texte, const QPoint &centre);
    // Hides the field and gives the focus back to the map.
    void fermer();

signals:
    void termine(FinEdition fin);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Wide enough for the text, centred where it was opened, inside the map window.
    void ajuster();

    QPoint m_centre;
    bool m_fermeture = false;
};
