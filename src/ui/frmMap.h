// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/PainterSurface.h"

#include <QWidget>

#include <memory>

class Editor;

class frmMap : public QWidget {
    Q_OBJECT

public:
    explicit frmMap(Editor &editor);
    ~frmMap() override;

    // Runs once when the window is created: maximise, a new map, drawn.
    void Form_Load();
    // Clears the image, lays the map out and draws it, then shows the image.
    void Redessiner();

    // How many times the map has been drawn since the window was made.
    int drawCount() const { return m_drawCount; }

    ImageSurface &surface() { return *m_surface; }
    const QImage &image() const { return m_surface->image(); }

    // The node being dragged, or -1.
    qint32 NoeudGlisse = -1;

    // Mouse buttons and the Shift bit set of the handlers below.
    enum MouseButtonBits : int { LeftButtonBit = 1, RightButtonBit = 2, MiddleButtonBit = 4 };
    enum ShiftBits : int { ShiftBit = 1, CtrlBit = 2, AltBit = 4 };
    // Key codes of Form_KeyDown.
    enum KeyCodes : int {
        VkLeft = 37,
        VkUp = 38,
        VkRight = 39,
        VkDown = 40,
        VkInsert = 45,
        VkDelete = 46,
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
    qint32 selectionRadius();

signals:
    // A right-press on a node, after it was selected: the frame shows the node pop-up menu.
    void nodeMenuRequested(const QPoint &globalPos);
    // The Delete and Insert keys.
    void deleteRequested();
    void insertRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Makes the image the window's size, as the drawing area must be before any layout.
    void fitImage();
    void resizeSurface(const QSize &size);

    Editor &m_editor;
    std::unique_ptr<ImageSurface> m_surface;
    // A press inside the window not yet released: its release is a click.
    bool m_pressed = false;
    int m_drawCount = 0;
};
