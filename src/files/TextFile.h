// Whole-file reading that refuses what is not a plain file of sensible size, and writing that
// never leaves a half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace TextFile {

// File names as the system gives them, in any bytes: valid UTF-8 is decoded, and each byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), which
// encodeName turns back into that byte. A name that is not UTF-8 thus opens and saves under
// its own bytes (QFile::decodeName would turn such bytes into U+FFFD for good).
QString decodeName(const QByteArray &bytes);
QByteArray encodeName(const QString &name);

// Files larger than this are refused before they are read.
inline constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

// What tells one version of a file from another: the file itself (device and inode) and its
// size and modification time. Invalid (size -1) for a file that is not there.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool valid() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file a path leads to (links followed).
FileStamp stampOf(const QString &path);

struct FileContent {
    QByteArray bytes;
    // The file as it was read.
    FileStamp stamp;
    // Why the file could not be read, as a sentence for the user; empty on success.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file. Refused, without reading, when it is missing, is not a regular file
// (a folder, a pipe, a device) or is larger than MaxFileSize; a pipe is never waited on.
FileContent readFileChecked(const QString &path);

// Writes `bytes` to a temporary file beside `path`, syncs it to the disk and puts it in the place
// of the old file only once it is complete (then syncs the folder), so that a failure or a crash
// leaves any old file intact byte for byte. Every save and export goes through here. The new
// file keeps the old one's permission bits, owner and group (as far as the process may set
// them). Returns the empty text on success, else a sentence for the user naming the file and
// the cause ("disque plein", "accès refusé"...).
// A link is followed, to its target even when that target does not exist yet; a loop of links
// is refused. A file with other hard links, or whose owner and group the process could not give
// to a new file, is overwritten in place once the new content is safely on disk beside it, so
// that the links hold and the owner stays. Stale temporary files of earlier saves of the same
// target (older than a minute, held by no process) are removed.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

// What the user saves and exports: writeFileAtomically, but an existing file that the user may
// not write is refused ("accès refusé") and left as it is, whatever its folder allows. Root, who
// may write anything, is refused a file that has no write permission bit at all, as a user
// expects of a read-only file.
QString saveFile(const QString &path, const QByteArray &bytes);

// The content of a save made as it is written: `produce` hands its bytes to the sink piece by
// piece, so that a large file never has to be held in memory whole. The sink says false once a
// piece could not be written; `produce` then stops and says false too.
using Sink = std::function<bool(const char *data, qint64 size)>;
using Producer = std::function<bool(const Sink &write)>;
// saveFile for such a content: nothing replaces the old file until the whole of it is on the
// disk, and a save that fails leaves no temporary file behind.
QString saveFileStreamed(const QString &path, const Producer &produce);

}
