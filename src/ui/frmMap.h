// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/PainterSurface.h"

#include <QWidget>

#include <memory>

class CaptionEditor;
class frmMDI;

class frmMap : public QWidget {
    Q_OBJECT

public:
    explicit frmMap(frmMDI &mdi);
    ~frmMap() override;

    // Runs once when the window is created: maximise, a new map, drawn.
    void Form_Load();
    // Clears the image, lays the map out and draws it, then shows the image.
    void Redessiner();

    ImageSurface &surface() { return *m_surface; }
    const QImage &image() const { return m_surface->image(); }

    // The node being dragged, or -1.
    qint32 NoeudGlisse = -1;

    // Mouse buttons and the Shift bit set of the handlers below.
    enum Bouton : int { BoutonGauche = 1, BoutonDroit = 2, BoutonMilieu = 4 };
    enum Touche : int { ToucheShift = 1, ToucheCtrl = 2, ToucheAlt = 4 };
    // Key codes of Form_KeyDown.
    enum CodeTouche : int {
        VkGauche = 37,
        VkHaut = 38,
        VkDroite = 39,
        VkBas = 40,
        VkInser = 45,
        VkSuppr = 46,
    };

    // The window's input, in pixels from the drawing area's top-left corner. The Qt events
    // below translate into these.
    void Form_MouseDown(int Button, int Shift, float x, float y, const QPoint &globalPos);
    void Form_MouseMove(int Button, int Shift, float x, float y);
    void Form_MouseUp(int Button, int Shift, float x, float y);
    void Form_Click();
    void Form_DblClick();
    void Form_KeyDown(int KeyCode, int Shift);

    // The hit radius of a press: the width of "OOOO" in the window's own font.
    qint32 rayonSelection();

    // The field where captions are typed in place, made on first use.
    CaptionEditor &editeurLegende();
    // Where node `index`'s caption stands in the window, after the last layout: the root's in
    // its bubble, the others on their branch.
    QPoint placeLegende(qint32 index) const;
    // During a Ctrl-drag: the node under the mouse it would be moved under, or -1; and
    // whether it would be accepted there.
    static constexpr int AnneauCible = 14; // radius of the ring on the target
    qint32 cibleRattachement() const { return m_rattache >= 0 ? m_cible : -1; }
    bool cibleAcceptee() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab adds a child instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

private:
    // The map point under a window position, rounded down, as a press reads it.
    QPoint pointCarte(float x, float y) const;
    // Makes the image the window's size, as the drawing area must be before any layout.
    void ajusterImage();

    frmMDI &m_mdi;
    std::unique_ptr<ImageSurface> m_surface;
    // A press inside the window not yet released: its release is a click.
    bool m_appuye = false;
    CaptionEditor *m_editeur = nullptr;
    // The node of a Ctrl-drag and the node under the mouse, or -1; whether the mouse has gone
    // far enough for it to be a drag, and where it is.
    qint32 m_rattache = -1;
    qint32 m_cible = -1;
    bool m_rattacheBouge = false;
    QPoint m_departRattache;
    QPoint m_souris;
};
