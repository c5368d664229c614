// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/PainterSurface.h"

#include <QWidget>

#include <memory>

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frmMDI &m_mdi;
    std::unique_ptr<ImageSurface> m_surface;
};
