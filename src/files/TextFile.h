// Whole-file reading that refuses what is not a plain file of sensible size, and writing that
// never leaves a half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace TextFile {

// Files larger than this are refused before they are read.
inline constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

struct FileContent {
    QByteArray bytes;
    // Why the file could not be read, as a sentence for the user; empty on success.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads the whole file. Refused, without reading, when it is missing, is not a regular file
// (a folder, a pipe, a device) or is larger than MaxFileSize; a pipe is never waited on.
FileContent readFileChecked(const QString &path);

// Writes `bytes` to a temporary file beside `path` and puts it in the place of the old file only
// once it is complete, so that a failure leaves any old file intact. Returns the empty text on
// success, else why it failed as a sentence for the user.
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

}
