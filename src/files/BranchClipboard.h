// A branch on the clipboard: as a text outline for other programs, and in a type of our own
// that keeps URLs and forced positions.
#pragma once

#include "model/Message.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

namespace BranchClipboard {

// Our own type: a header line, then one line per node, parent first, its depth in leading
// tabs, then the caption and the URL, and for a forced node its X and Y in pixels, separated
// by tabs; backslash, tab, CR and LF inside a text are escaped. A node with extras (what another
// editor's file gave it) ends its line with a field "x:" and their bytes in base 64.
inline constexpr const char *MimeType = "application/x-ramifex";

// The branch (its root at index 0, as BranchOps::extractBranch gives it) as text editors and
// other outliners read an outline: its root at column 0, each level one tab deeper, the
// captions as they are (commas included), LF after each line.
QString toText(const NoeudList &branch);
QByteArray toRamifex(const NoeudList &branch);
// Both types at once, ready for the clipboard.
QMimeData *toMimeData(const NoeudList &branch);

struct Reading {
    NoeudList branch;
    // A flat list (every line at the same depth) is that many siblings: the first is `branch`,
    // these are the captions of the others, in order.
    QStringList siblings;
    std::optional<Message> error;
    bool ok() const { return !error.has_value(); }
};

// A text typed anywhere, line by line, each line a caption (commas included), its depth in
// leading tabs; blank lines are skipped. Lines all at one depth are a list of siblings;
// otherwise the first line is the branch's root and the others hang under it as the outline
// import reads them (a line one tab deeper than the one above is its child, a line back at
// the first one's depth a child of the root).
Reading fromText(const QString &text);
Reading fromRamifex(const QByteArray &bytes);
// Our own type when it is there and sound, else the text; an error when neither gives a branch.
Reading fromMimeData(const QMimeData *data);

}
