// The program's command line: open a map in the editor, convert without a display, help, version.
#pragma once

#include "export/Convert.h"

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Mode { Editor, Convert, Help, Version, Error };
    Mode mode = Mode::Editor;

    // Editor: the maps to open, each in a tab of its own; `file` is the first, empty for none.
    QString file;
    QStringList files;

    // Convert.
    ConvertRequest convert;

    // Error: what is wrong, in French, and the argument at fault.
    QString error;
    QString faultyArgument;
};

// Reads the arguments, the program's name left out. Only the form of the arguments is checked
// here (options, counts, numbers, extensions), never the files.
CommandLine parseCommandLine(const QStringList &arguments);

// What --help prints.
QString helpText();
