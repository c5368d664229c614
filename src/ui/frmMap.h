// The map window: shows the map's persistent image and turns mouse and keys into edits.
#pragma once

#include "display/CaptionWidthMemo.h"
#include "display/DrawnFrame.h"
#include "display/LayoutInputs.h"
#include "display/MapView.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"

#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class CaptionEditor;
class Editor;
class FindBar;
class LayoutNotice;
class QPainter;
class QTimer;
class QScrollBar;
enum class EditEnd;

class frmMap : public QWidget {
    Q_OBJECT

public:
    explicit frmMap(Editor &editor);
    ~frmMap() override;

    // Runs once when the window is created: maximise, a new map, drawn.
    void Form_Load();
    // Clears the image, lays the map out and draws it, then shows the image.
    void Redessiner();

    // The frame's tabs: a map sent behind the current one lets its drawing caches (sprites,
    // widths) go once it has been out of sight for `IdleRelease` milliseconds. Its image stays,
    // so that it shows again at once; the caches come back with its next drawing.
    static constexpr int IdleRelease = 60 * 1000;
    void sentBehind();
    void broughtToFront();
    void releaseCaches();
    bool cachesReleased() const { return m_released; }
    QTimer *idleTimer() const { return m_idleTimer; }

    // How many times the map has been drawn since the window was made.
    int drawCount() const { return m_drawCount; }
    // The window pixels the last drawing of the map drew again: the whole image, or only
    // what a change touched.
    const QRegion &lastDrawn() const { return m_lastDrawn; }

    CachedImageSurface &surface() { return *m_surface; }
    // Node `index`'s parent as the last drawing walked the map: -1 for the root, -2 when it
    // was not drawn.
    qint32 parentOf(qint32 index) const { return m_drawn.parentOf(index); }
    // The layout of the last drawing: what the window shows and the hit tests use.
    const MapLayout &layout() const { return m_layout; }
    // The picture of the map as the window shows it, refined first when a zoom still shows
    // the last one scaled.
    const QImage &image() const;

    // The node being dragged, or -1.
    qint32 NoeudGlisse = -1;

    // Mouse buttons and the Shift bit set of the handlers below.
    enum MouseButtonBits : int { LeftButtonBit = 1, RightButtonBit = 2, MiddleButtonBit = 4 };
    enum ShiftBits : int { ShiftBit = 1, CtrlBit = 2, AltBit = 4 };
    // Key codes of Form_KeyDown.
    enum KeyCodes : int {
        VkHome = 36,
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
    // The window shows a new picture (the map drawn, zoomed or scrolled).
    void viewUpdated();
    // A right-press on a node, after it was selected: the frame shows the node pop-up menu.
    void nodeMenuRequested(const QPoint &globalPos);

public:
    // --- The view (frmMap_View.cpp): zoom and panning over the drawing ---
    const MapView &view() const { return m_view; }
    // The drawing-area point under a window pixel, as the rules see it.
    QPointF toDrawingArea(const QPointF &windowPoint) const;
    QPointF toWindow(const QPointF &areaPoint) const;
    // The view's commands; each shows the result.
    void zoomIn();
    void zoomOut();
    void fitToWindow();
    // After a change of what shows (a level, unfolding everything, a fold that changed the
    // map's extent by more than half): fits the map when it no longer fits the window, or
    // fills less than a quarter of it below 100 %.
    void fitIfLost();
    // Folds or unfolds the selected branch; the view fits the map when the fold changed its
    // extent by more than half and it is lost (fitIfLost).
    void toggleFold();
    void actualSize();
    // Zooms by `factor` keeping the drawing under the window point `anchor` in place.
    void zoomAround(double factor, const QPointF &anchor);
    // A zoom shows the last picture scaled at once, and the refined one a moment later, when
    // drawing the whole picture last took at least this many milliseconds.
    static constexpr double SlowDrawingMs = 12;
    void setScaledZoomFrom(double ms) { m_slowDrawingMs = ms; }
    // Whether a zoom's refined picture is still on its way.
    bool refining() const { return !m_scaled.isNull(); }
    // Moves what is shown by whole window pixels; the pixels still in view are kept.
    void panView(const QPoint &offset);
    // Scrolls just enough to show node `index` (its position) clear of the window's edges.
    void ensureNodeVisible(qint32 index);
    // Puts node `index` in the middle of the window, unless it is well inside it already and
    // `always` is false; when its caption would be drawn less than MinCaptionPixels high, the
    // view first goes back to 100 %.
    void centreOnNode(qint32 index, bool always = false);
    static constexpr double MinCaptionPixels = 7;
    // Back to 100 % centred, for a map just opened or made; draws nothing.
    void resetView() { m_view.reset(); }
    QScrollBar *horizontalScrollBar() const { return m_horizontalBar; }
    QScrollBar *verticalScrollBar() const { return m_verticalBar; }
    // The extent of the drawing at 100 %, in drawing-area pixels: captions and bubble too.
    QRectF drawingExtent();
    // What the view fits, in drawing-area pixels: the drawing and all that the scroll bars
    // reach, so that a fitted map shows no bar.
    QRectF fitExtent();

    // --- Editing on the map (frmMap_Editing.cpp) ---
    // The field where captions are typed in place, made on first use.
    CaptionEditor &captionEditor();
    // Whether a caption is being typed in place.
    bool editing() const;
    // F2: the selected node's caption in the field.
    void startRename();
    // Tab (a last child) or Enter (a sibling right after, a child for the root): a new node
    // named in the field.
    void addInPlace(bool sibling);
    // Ends the edit in place; false when the text is refused and the edit stays open.
    bool endEdit(EditEnd end);
    // Where node `index`'s caption stands in the window, through the view, after the last
    // layout: the root's in its bubble, the others on their branch.
    QPoint captionPlace(qint32 index) const;
    // During a Ctrl-drag: the node under the mouse the branch would go under, or -1; and
    // whether it would be accepted there.
    static constexpr int TargetRing = 14; // radius of the ring on the target, window pixels
    qint32 reparentTarget() const { return m_reparented >= 0 ? m_target : -1; }
    bool reparentAccepted() const;

    // --- The find bar ---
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
    // The notice that captions cover one another, or nullptr.
    LayoutNotice *layoutNotice() const { return m_notice; }

protected:
    // A node's note is its tooltip, after the whole text of a caption drawn shortened.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Tab adds a child instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

private:
    // The whole caption of the node whose caption is drawn wrapped or shortened under the
    // window point `windowPoint`, or an empty text.
    QString captionTip(const QPointF &windowPoint);
    // The node a press at (x, y) in the drawing area finds: within the hit radius of the
    // rounded-down map point (px, py), else the node whose caption lies there; -1 for none.
    qint32 nodeAt(float x, float y, qint32 px, qint32 py);

public:
    // The note shown as the tooltip at a point of the widget: the plain text of the note of the
    // node there, or empty.
    QString noteAt(const QPointF &position);

private:
    // Selects the root and redraws: Home, or an arrow key with no node selected.
    void selectRoot();
    // Makes the image the window's size, as the drawing area must be before any layout.
    void fitImage();
    // Lays the map out on the window's surface, with the widths it keeps, into m_layout and
    // the records; keeps the layout it has when nothing the layout reads has changed.
    void layOut();
    // Redessiner with the map already laid out as m_layout.
    void redraw();
    // A tab behind the current one, its window restored small by the frame.
    bool behindOthers() const;
    void resizeSurface(const QSize &size);
    // The edit keys (Tab, Enter, F2, Alt+arrows, the clipboard's); true when `event` was one.
    bool editKey(QKeyEvent *event);
    // Closes the field without touching the map: another map has taken the place of the one
    // whose caption it held.
    void abandonEdit();
    // Keeps the field over its caption after a redraw or a move of the view.
    void followEdit();
    // Has the window pixels of `region` painted from the picture, but for those that other
    // widgets cover.
    void showPixels(const QRegion &region);
    // The Ctrl-drag's marks over the image.
    void paintReparent(QPainter &painter);
    // The selected node's caption in a rounded box of the selection colour, over the image and
    // never in it, so that no printout or export shows it.
    void paintSelection(QPainter &painter);

public:
    // The window rectangle the selection's highlight covers; empty when none is drawn.
    QRectF selectionHighlight();

private:
    // The view (frmMap_View.cpp).
    void createScrollBars();
    void placeScrollBars();
    // Shows a change of the view alone: the layout stays, the drawing is made again.
    void showView();
    // A zoom on a map slow to draw: the last picture scaled to the view at once, the refined
    // one drawn once the events waiting are handled (a zoom step arriving first replaces it).
    void showScaled(const MapView &before);
    // Draws the refined picture of a zoom now, if one is on its way.
    void refine();
    void dropScaled();
    // Draws the map through the view (at 100 % centred, straight on the image); the strips
    // `strips` (window pixels) alone when given, leaving what their drawing spills around them
    // for the caller to put back. Only the nodes whose drawing can reach what is drawn are
    // drawn.
    void drawView(const QRegion &strips = QRegion());
    // Where node `index` stands in the drawing area (pixels from its top left corner); nothing
    // when `index` names no node.
    std::optional<QPointF> areaPointOf(qint32 index) const;
    // Moves the view so that node `index` shows; true when it moved. Draws nothing.
    bool follow(qint32 index);
    void updateScrollBars();
    // What the scroll bars reach, from the shown nodes' positions (drawing-area pixels from
    // the area's centre).
    QRectF scrollExtent();
    void scrollBarMoved();
    FontDesc ownFontDesc() const;
    // How the window draws: its folds, and the find bar's marks while it is open.
    DrawOptions drawOptions() const;
    // Nodes a fold hides, one flag each; empty when nothing is folded.
    std::vector<bool> hiddenNodes() const;

    // The find bar: the text typed, and the next or previous match, the bar shown.
    void search(const QString &text);
    void findStep(bool forward);
    // After a search selected its match (or none): the count, and the match shown once the
    // events already waiting are handled (ViewState::showMatch).
    void matchSelected();
    void updateCount();
    void placeFindBar();
    // Tells, once a map, that the classic layout shows captions over one another in the
    // window; the notice sits above the find bar.
    void noticeOverlaps();
    void placeNotice();

    MapView m_view;
    // What the image shows, node by node, and the nodes the drawing under way draws.
    DrawnFrame m_drawn;
    // Caption widths node by node: the ones that placed each child in the last layout, and
    // the ones its caption was drawn with. A cache, filled while drawing too.
    mutable CaptionWidthMemo m_widthMemo;
    // What m_layout was made from; a count of the layouts made, and the one the last drawing
    // compared with the picture.
    LayoutInputs m_inputs;
    quint64 m_layoutSerial = 0;
    quint64 m_drawnSerial = 0;
    std::vector<bool> m_drawnNodes;
    // The captions a drawing through the view can show, among those nodes.
    std::vector<bool> m_shownCaptions;
    std::vector<DrawStep> m_drawOrder;
    // The surface's count of drawings when the window's own last ended: anything drawn on
    // the picture since, by anyone else, has it drawn whole again.
    quint64 m_strokes = 0;
    QRegion m_lastDrawn;
    // The last picture scaled to the view while its refined drawing waits, or null; how long
    // the last drawing of the whole picture took.
    QImage m_scaled;
    QTimer *m_refineTimer = nullptr;
    double m_wholeMs = 0;
    double m_slowDrawingMs = SlowDrawingMs;
    QScrollBar *m_horizontalBar = nullptr;
    QScrollBar *m_verticalBar = nullptr;
    // The scroll bars' values as last set, so that a move of one is a pan by the difference.
    QPoint m_barValues;
    bool m_updatingBars = false;
    // A middle-button drag moving the view: where the mouse was last.
    bool m_panning = false;
    QPoint m_lastPanPosition;

    Editor &m_editor;
    std::unique_ptr<CachedImageSurface> m_surface;
    MapLayout m_layout;
    // A press inside the window not yet released: its release is a click.
    bool m_pressed = false;
    int m_drawCount = 0;
    // Set while sizes given behind the current tab were left alone.
    bool m_keptBehind = false;
    QTimer *m_idleTimer = nullptr;
    bool m_released = false;
    // The edit in place: its field and node.
    CaptionEditor *m_captionEditor = nullptr;
    qint32 m_editedNode = -1;
    bool m_endingEdit = false;
    // The node of a Ctrl-drag and the node under the mouse, or -1; whether the mouse has gone
    // far enough for it to be a drag, and where it is, in window pixels.
    qint32 m_reparented = -1;
    qint32 m_target = -1;
    bool m_reparentMoved = false;
    QPoint m_reparentStart;
    QPoint m_mouse;

    FindBar *m_findBar = nullptr;
    LayoutNotice *m_notice = nullptr;
    // The notice was given for this map, or need not be.
    bool m_overlapsTold = false;
    // Runs the find bar's redraw once the events waiting are handled.
    QTimer *m_showTimer = nullptr;
};
