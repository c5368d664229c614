// A branch on the clipboard: as a text outline for other programs, and in a type of our own
// that keeps URLs and forced positions.
#pragma once

#include "model/Message.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace BranchClipboard {

// Our own type: a header line, then one line per node, parent first, its depth in leading
// tabs, then the caption and the URL, and for a forced node its X and Y in pixels, separated
// by tabs; backslash, tab, CR and LF inside a text are escaped.
inline constexpr const char *MimeType = "application/x-ramifex";

// The branch (its root at index 0, as BranchOps::extractBranch gives it) as the outline the
// text export writes, one line per node, LF after each.
QString toText(const NoeudList &branch);
QByteArray toRamifex(const NoeudList &branch);
// Both types at once, ready for the clipboard.
QMimeData *toMimeData(const NoeudList &branch);

struct Reading {
    NoeudList branch;
    std::optional<Message> error;
    bool ok() const { return !error.has_value(); }
};

// An outline typed anywhere, read as the outline import reads a file: the first line is the
// branch's root; tabs the whole text is indented by are taken off first.
Reading fromText(const QString &text);
Reading fromRamifex(const QByteArray &bytes);
// Our own type when it is there and sound, else the text; an error when neither gives a branch.
Reading fromMimeData(const QMimeData *data);

}
