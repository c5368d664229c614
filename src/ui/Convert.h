// The batch conversion of `ramifex --convert`: a map or an outline in, a map, an outline, an
// image, an SVG drawing or a printed PDF out.
#pragma once

#include "model/Document.h"
#include "model/Message.h"
#include "ui/CommandLine.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Exit statuses of the program.
enum ExitStatus { ExitOk = 0, ExitFileError = 1, ExitUsage = 2 };

// The resolution images and SVG drawings are measured and drawn at, whatever the machine:
// the same map always gives the same picture.
inline constexpr int ConversionDpi = 96;
// The room left around the map on a canvas fitted to it.
inline constexpr int ConversionMargin = 20;

// Reads `ligne.input`, writes `ligne.output` (only once it is whole) and returns the exit
// status. Every message the editor would show in a box, warnings met while reading included,
// goes to `signaler` in order; a failure's message names the file and the reason.
int Convertir(const CommandLine &ligne, const std::function<void(const Message &)> &signaler);
// Writes the map of `doc` into `ligne.output`, in the kind its extension chooses, as a
// conversion with those options would: the editor's exports give the same files. `doc` is laid
// out on `ligne.size` for a PDF. Failures go to `signaler`.
int ExporterConversion(
    Document &doc, const CommandLine &ligne, const std::function<void(const Message &)> &signaler);
