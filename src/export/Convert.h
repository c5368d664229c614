// The batch conversion of `ramifex --convert`: a map or an outline in, a map, an outline, an
// image, an SVG drawing or a printed PDF out.
#pragma once

#include "display/MapLayout.h"
#include "model/Document.h"
#include "model/Message.h"
#include "print/PageSetup.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

// The drawing area a conversion reads and writes forced positions against when no size is
// given: the map window's area on a common 1024 x 768 screen.
inline constexpr int DefaultAreaWidth = 1024;
inline constexpr int DefaultAreaHeight = 768;

// The largest side accepted for the drawing area and for an image.
inline constexpr int MaxCanvasSide = 16384;
// The scales an image may be drawn at, in percent.
inline constexpr int MinScale = 25;
inline constexpr int MaxScale = 400;

// The kinds of file a conversion reads or writes, told by the name's extension.
enum class FileKind { Unknown, Map, Outline, Png, Svg, Pdf, FreeMind, Opml, Markdown };
FileKind fileKind(const QString &path);

// What to convert, and how, as the command line gives it.
struct ConvertRequest {
    QString input;
    QString output;
    QSize size { DefaultAreaWidth, DefaultAreaHeight };
    // Without a size, images and drawings are fitted to the map.
    bool sizeGiven = false;
    // Images only: the scale in percent of the map's own size, and a transparent background
    // instead of the map's colour.
    int scale = 100;
    bool transparent = false;
    // The printed page (.pdf): how the map is put on paper, and the sheet's orientation.
    PageSetup page {};
    bool landscape = false;
    QString author = QStringLiteral("Anonyme");
    int copies = 1;
    // How pictures and printed pages lay the map out; files of the map itself never depend
    // on it.
    LayoutKind layout = LayoutKind::Classic;
};

// Exit statuses of the program.
enum ExitStatus { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

// The resolution images and SVG drawings are measured and drawn at, whatever the machine:
// the same map always gives the same picture.
inline constexpr int ConversionDpi = 96;
// The room left around the map on a canvas fitted to it.
inline constexpr int ConversionMargin = 20;

// Reads `request.input`, writes `request.output` (only once it is whole) and returns the exit
// status. Every message the editor would show in a box, warnings met while reading included,
// goes to `report` in order; a failure's message names the file and the reason.
int convertFile(const ConvertRequest &request, const std::function<void(const Message &)> &report);
// Writes the map of `doc` into `request.output`, in the kind its extension chooses, as a
// conversion with those options would: the editor's exports give the same files. `doc` is laid
// out on `request.size` for a PDF. Failures go to `report`.
int exportMap(Document &doc, const ConvertRequest &request,
    const std::function<void(const Message &)> &report);
