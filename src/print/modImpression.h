// Printing the map: the page frame, the title block, the tree scaled to the page and its
// slanted captions.
#pragma once

#include "display/MapLayout.h"
#include "display/Surface.h"
#include "model/Noeud.h"
#include "print/PageSetup.h"
#include "print/PrintPage.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace modImpression {

// What one print command needs: the map, the size of the map window's drawing area the
// layout positions refer to, and the author prompt (empty text when cancelled), asked once
// per copy while its title block is drawn.
// `setup` says how the map is put on paper; each copy takes as many sheets as it asks for.
struct PrintJob {
    const NoeudList &nodes;
    QSizeF mapArea;
    std::function<QString()> askAuthor;
    PageSetup setup {};
    // The classic page stretches the map window's area over the page. The airy one lays the
    // map out as the window does (captions measured in `font` at `dpi`) and shows all of it,
    // its proportions kept, clear of the title block.
    LayoutKind layout = LayoutKind::Classic;
    QFont font = QFont();
    qreal dpi = 96;
    // Where the classic page places the nodes: a layout of this map, as the window reads its
    // own. The nodes it did not place, and all of them without one, stand where their records
    // say (where the last layout stored them).
    const MapLayout *positions = nullptr;
};

// The layout position of each of the job's nodes, from the drawing area's centre.
std::vector<QPoint> nodePositions(const PrintJob &job);

// The print command once the dialog is closed: `copies` copies, each on its own page; a copy
// whose drawing fails stops there and the next one goes on. Never reports anything.
void Imprimer(PrintPage &page, int copies, const PrintJob &job);

// One copy: frame, title block, tree, end of document. False when it stopped on a failure.
bool ImprimerExemplaire(PrintPage &page, const PrintJob &job);

// The title block in the bottom-right corner, measured in the page's current font.
void ImprimerCartouche(Surface &page, const PrintJob &job);

// The subtree of `index` with its branches at level `level` (the root's are at 1); the root's
// bubble comes last. False when the map window's area is empty and cannot be scaled.
bool ImprimerArbre(Surface &page, const PrintJob &job, qint32 index, int level);

// The whole map in the airy layout, fitted to the page above or beside the title block.
void printAiryMap(Surface &page, const PrintJob &job);

// The page offsets (from the page's centre) of a node at a layout position, wherever the tree
// is drawn.
using PageOffsets = std::function<std::pair<double, double>(QPoint position)>;
// ImprimerArbre with the offsets given: the tree placed otherwise than over the window's area.
// `positions` holds one layout position per node.
void drawTreeAt(Surface &page, const NoeudList &nodes, const std::vector<QPoint> &positions,
    qint32 index, int level, const PageOffsets &offset);

// The title block's rectangle on the page, in the page's current font.
QRectF titleBlockRect(Surface &page);

// Where the whole map goes on the page: a node of layout position (X, Y) stands at
// origin + scale * (X, Y) in page pixels; `drawn` is what the drawing covers then.
struct WholeMapPlacement {
    double scale = 1;
    QPointF origin;
    QRectF drawn;
};
// The largest scale at which the tree's drawing (branches, captions in their printed size,
// the root's bubble) fits in `target`, centred there; the scale that comes closest when even
// the captions alone do not fit.
WholeMapPlacement fitWholeMap(Surface &page, const NoeudList &nodes,
    const std::vector<QPoint> &positions, const QRectF &target);

// One copy of the whole map, on one sheet or across several: each sheet with its frame, the
// title block on the last one, and a mark of its place when there are several.
bool printWholeMap(PrintPage &page, const PrintJob &job);

// The overlap of neighbouring sheets when the map spans several, in page pixels.
double sheetOverlap(const Surface &page);

// The sheets of a copy side by side as one large page: the step from one sheet to the next,
// the large page's size, and the space for the map inside a margin, above the title block that
// the last sheet has in its bottom-right corner.
struct SheetGrid {
    int columns = 1;
    int rows = 1;
    double stepX = 0;
    double stepY = 0;
    QSizeF size;
    QRectF mapSpace;
    int sheets() const { return columns * rows; }
};
SheetGrid sheetGrid(Surface &page, int columns, int rows);
// Prints the grid's sheets of a copy already begun: each with its frame, the title block on the
// last one, what `draw` puts there given the sheet's corner on the large page, and a mark of
// its place when there are several; then ends the copy.
bool printSheets(PrintPage &page, const PrintJob &job, const SheetGrid &grid,
    const std::function<void(Surface &s, QPointF corner)> &draw);

// A sheet's white ground and frame, the drawing state as the tree expects it.
void beginSheet(Surface &s);
// Sheet `n` (from 0) of `sheets` in rows of `columns`: its place, in its top-left corner.
void markSheet(Surface &s, int n, int sheets, int columns);

// One copy of the whole map in the airy layout across the page set-up's sheets: laid out for
// the sheets side by side, fitted above the title block of the last one.
bool printAiryTiles(PrintPage &page, const PrintJob &job);

// Node `index` as an ellipse holding its caption and URL, centred on the page offsets (px, py).
void ImprimerBulle(Surface &page, const NoeudList &nodes, double px, double py, qint32 index);

// Writes `text` rotated by `angle` degrees with the middle of its top edge on (x, y), in a font
// of `size` points; the page's current font is left as it was.
void EcrireInclineImprimante(
    Surface &page, qint32 x, qint32 y, qint32 angle, const QString &text, quint8 size);
// Width in page pixels of `text` written horizontally in a font of `size` points.
float LargeurTexteInclineImprimante(Surface &page, const QString &text, quint8 size);

// The font of a caption of `size` points: its character height in the page's pixels.
FontDesc printerFont(const Surface &page, quint8 size, qint32 angle);

}
