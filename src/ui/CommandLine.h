// The program's command line: open a map in the editor, convert without a display, help, version.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The drawing area a conversion reads and writes forced positions against when --size is not
// given: the map window's area on a common 1024 x 768 screen.
inline constexpr int DefaultAreaWidth = 1024;
inline constexpr int DefaultAreaHeight = 768;

// The kinds of file a conversion reads or writes, told by the name's extension.
enum class FileKind { Unknown, Map, Outline, Png, Svg, Pdf, FreeMind, Opml, Markdown };
FileKind fileKind(const QString &path);

struct CommandLine {
    enum class Mode { Editor, Convert, Help, Version, Error };
    Mode mode = Mode::Editor;

    // Editor: the map to open, empty for none.
    QString file;

    // Convert.
    QString input;
    QString output;
    QSize size { DefaultAreaWidth, DefaultAreaHeight };
    bool sizeGiven = false;
    QString author = QStringLiteral("Anonyme");
    int copies = 1;

    // Error: what is wrong, in French, and the argument at fault.
    QString error;
    QString faultyArgument;
};

// Reads the arguments, the program's name left out. Only the form of the arguments is checked
// here (options, counts, numbers, extensions), never the files.
CommandLine parseCommandLine(const QStringList &arguments);

// What --help prints.
QString helpText();

// The largest side accepted for --size and for a computed canvas.
inline constexpr int MaxCanvasSide = 16384;
