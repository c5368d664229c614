// The other editors' formats, chosen by a file's extension: FreeMind / Freeplane, OPML, Markdown.
#pragma once

#include "files/ReadResult.h"
#include "files/modES.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace ExchangeFormats {

enum class Format { FreeMind, Opml, Markdown };

// The format of a path by its extension (.mm, .opml, .md or .markdown, any case), if it has one.
std::optional<Format> formatOf(const QString &path);
// The extension the export writes, without its dot.
QString extension(Format format);

// Reads a file of that format; forced positions (in .mm files) scaled to W × H. A file whose
// root has no caption of its own (an OPML body of several outlines, Markdown starting with a
// list) gets `defaultRootCaption`.
ReadResult read(
    Format format, const QByteArray &bytes, float W, float H, const QString &defaultRootCaption);
// The file's bytes, or the message that refuses it.
modES::WriteResult write(Format format, const NoeudList &nodes, float W, float H);

}
