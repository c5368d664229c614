// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/MapView.h"
#include "display/PainterSurface.h"

#include <QRegion>
#include <QWidget>

#include <memory>

class QScrollBar;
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
        VkDebut = 36,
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

    // --- The view (frmMap_Vue.cpp): zoom and panning over the drawing ---
    const MapView &vue() const { return m_vue; }
    // The drawing-area point under a window pixel, as the rules see it.
    QPointF versZoneDessin(const QPointF &fenetre) const;
    QPointF versFenetre(const QPointF &zone) const;
    // The view's commands; each shows the result.
    void zoomAvant();
    void zoomArriere();
    void ajusterFenetre();
    void tailleReelle();
    // Zooms by `facteur` keeping the drawing under the window point `fixe` in place.
    void zoomerAutour(double facteur, const QPointF &fixe);
    // Moves what is shown by whole window pixels; the pixels still in view are kept.
    void deplacerVue(const QPoint &decalage);
    // Scrolls just enough to show node `index` (its position) clear of the window's edges.
    void ensureNodeVisible(qint32 index);
    // Back to 100 % centred, for a map just opened or made; draws nothing.
    void vueParDefaut() { m_vue.reinitialiser(); }
    QScrollBar *barreHorizontale() const { return m_barreH; }
    QScrollBar *barreVerticale() const { return m_barreV; }
    // The extent of the drawing at 100 %, in drawing-area pixels: captions and bubble too.
    QRectF etendueDessin();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The node a press at (x, y) in the drawing area finds: within the hit radius of the
    // rounded-down map point (px, py), else the node whose caption lies there; -1 for none.
    qint32 noeudSous(float x, float y, qint32 px, qint32 py);
    // Selects the root and redraws: Home, or an arrow key with no node selected.
    void selectionnerRacine();
    // Makes the image the window's size, as the drawing area must be before any layout.
    void ajusterImage();

    // The view (frmMap_Vue.cpp).
    void creerBarres();
    void placerBarres();
    // Shows a change of the view alone: the layout stays, the drawing is made again.
    void montrerVue();
    // Draws the map through the view; the strips `bandes` (window pixels) alone when given,
    // leaving what their drawing spills around them for the caller to put back.
    void dessinerVue(const QRegion &bandes = QRegion());
    // Moves the view so that node `index` shows; true when it moved. Draws nothing.
    bool suivre(qint32 index);
    void majBarres();
    void barreBougee();
    FontDesc policePropre() const;

    MapView m_vue;
    QScrollBar *m_barreH = nullptr;
    QScrollBar *m_barreV = nullptr;
    // The scroll bars' values as last set, so that a move of one is a pan by the difference.
    QPoint m_valeursBarres;
    bool m_majBarres = false;
    // A middle-button drag moving the view: where the mouse was last.
    bool m_glisseVue = false;
    QPoint m_dernierePosition;

    frmMDI &m_mdi;
    std::unique_ptr<ImageSurface> m_surface;
    // A press inside the window not yet released: its release is a click.
    bool m_appuye = false;
};
