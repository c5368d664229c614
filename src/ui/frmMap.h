// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/PainterSurface.h"
#include "model/Search.h"

#include <QWidget>

#include <memory>

class FindBar;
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

    // Brings node `index` into view. The window shows the whole drawing area, so this only
    // redraws; a view that scrolls moves it into sight here.
    void ensureNodeVisible(qint32 index);

    // --- Find bar ---
    // Opens the bar (or takes the keyboard to it) with its text selected.
    void openFind();
    // Closes the bar, drops the marks and gives the keyboard back to the map.
    void closeFind();
    bool findOpen() const;
    // The next and the previous match from the selected node, in walk order, wrapping round.
    // With no text yet, they open the bar.
    void findNext();
    void findPrevious();
    FindBar *findBar() const { return m_findBar; }
    // --- end of find bar ---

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
    void ajusterImage();
    // Lays out and draws with the window's folds and, while the bar is open, its marks as
    // last searched.
    void dessiner();
    void rechercher(const QString &texte);
    // Selects match `position` of the last search (none when -1), shows its path and, once
    // pending events are handled, brings it into view.
    void allerA(int position);
    void montrerTrouve();
    void majCompte();
    void placerBarre();

    frmMDI &m_mdi;
    std::unique_ptr<ImageSurface> m_surface;
    // A press inside the window not yet released: its release is a click.
    bool m_appuye = false;
    FindBar *m_findBar = nullptr;
    NodeSearch m_recherche;
    // A redraw asked for by the find bar and not yet done, and the node to bring into view.
    bool m_dessinPrevu = false;
    qint32 m_aMontrer = -1;
};
