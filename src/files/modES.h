// Map files: the writer, the reader and the field functions shared with the outline import.
#pragma once

#include "files/ReadResult.h"
#include "model/Message.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace modES {

// The first line of every map file we write; a file is read when its first line begins with
// the first six characters, "RFX v1".
inline constexpr const char *FormatLine = "RFX v1.1";

// Map files and outlines cut their fields at commas and have no escape. In memory a caption
// holds real commas; those two formats write a caption's comma as this look-alike (Windows-1252
// has it too) and read it back as a comma, and write a URL's as %2C.
inline constexpr QChar CaptionComma { 0x201A };
QString captionForFile(QString caption);
QString urlForFile(QString url);
QString captionFromFile(QString caption);

// Field 1 of a node line (the text before the first comma, or the whole line), leading spaces
// removed.
QString ExtraireLegende(const QString &line);
// Field 2 (after the first comma, up to the next or the end), trailing spaces removed; empty
// when the line has no comma.
QString ExtraireURL(const QString &line);
// Field 3 (between the second and the third comma), trailing spaces removed; "-1" when the line
// has fewer than three commas.
QString ExtraireX(const QString &line);
// Field 4 (everything after the third comma, further commas included), trailing spaces removed;
// "-1" when the line has fewer than three commas.
QString ExtraireY(const QString &line);
// The indentation level: the leading spaces (a tab or anything else ends them) divided by 4,
// rounded to the nearest, halves to even.
qint32 NiveauEspaces(const QString &line);

// A number read from a field: spaces and tabs are ignored wherever they stand; then an optional
// sign, digits, an optional point and digits, an optional exponent (E or D, signed integer).
// Reading stops at the first character that cannot continue the number; a field that does not
// begin with a number reads 0. Overflow gives an infinity, which callers clamp.
double readNumber(const QString &field);
// A per-mille value as written in map files: at most 15 significant digits, no exponent, no
// trailing zeros, a point as separator whatever the locale ("250", "-250", "127.064803049555").
QString writeNumber(double value);

// One node's line: the indentation, caption and URL, and for a forced node its position
// relative to the root in per-mille of the drawing area's width W and height H.
QString EcrireNoeud(const Noeud &node, const Noeud &root, qint64 indentation, float W, float H);

struct WriteResult {
    QByteArray bytes;
    std::optional<Message> error;
};

// The bytes of a map file for `nodes`, forced positions taken relative to a drawing area of
// W × H pixels (callers pass the last non-zero size). Refused, with a message, when the file
// would be too large to be read again.
WriteResult Enregistrer(const NoeudList &nodes, float W, float H);

// Reads a map file's bytes into a fresh node array; forced positions are scaled to a drawing
// area of W × H pixels. Never recursive, so no depth of nesting can overflow the stack.
ReadResult Ouvrir(const QByteArray &bytes, float W, float H);

// The messages of reading, as the user sees them.
Message formatError();
Message levelJumpWarning();
// A file holding NUL characters is refused with this message under the given title.
Message nulError(const QString &title);

}
