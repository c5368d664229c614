// Text outlines: one caption per line, leading tabs for the depth; export and import.
#pragma once

#include "files/ReadResult.h"
#include "files/TextCodec.h"
#include "model/Message.h"
#include "model/Noeud.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <optional>

namespace modES {

// Appends the line of node `i` with `n` leading tabs (none when n <= 0), then the lines of its
// children's subtrees in child-list order, each level one tab deeper. At n >= 0, an empty
// caption or one that begins with a tab is written after one space, so that it reads back as
// it was.
void ExporterNoeud(const NoeudList &nodes, qint32 i, qint32 n, QStringList &lines);

// The outline of the map: the root's caption, then every other node reachable from the root,
// depth-first, with depth - 1 tabs. Captions only.
QStringList outlineLines(const NoeudList &nodes);

// The outline as file bytes: encoded, every line ended by CR LF.
QByteArray ExporterTexte(const NoeudList &nodes);

// Writes the outline into `path`, replacing the file only once the whole text is written.
// Nothing on success, else the message to show; an outline too large to be read back is
// refused before anything is written.
std::optional<Message> ExporterTexte(const NoeudList &nodes, const QString &path);

// The number of tabs at the start of the line.
qint32 NiveauTabulations(const QString &line);

// Reads, from the pending line on, every line that belongs to the subtree of node `p` at level
// `lp` (-1 for the root) and appends their nodes. `ligneCourante` is the look-ahead: the line
// read but not yet turned into a node; on return it holds the line left for a reader further
// up, if any. Level jumps add a message and attach the line all the same. A line that would be
// a 256th child stops the reading with the error returned.
// `lineNumbers`, when given, receives the line number of each level jump.
std::optional<Message> ImporterFils(NoeudList &nodes, TextCodec::LineReader &reader,
    std::optional<QString> &ligneCourante, qint32 p, qint32 lp, QVector<Message> &messages,
    QVector<qint64> *lineNumbers = nullptr);

// Builds a tree from an outline's bytes (decoded, any line ends): the first line is the root.
ReadResult ImporterTexte(const QByteArray &content);
// The same from a file, refusing what cannot be read as a text file.
ReadResult ImporterTexte(const QString &path);

}
