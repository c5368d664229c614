// Whole-file reading that refuses what is not a plain file of sensible size, and writing that
// never leaves a half-written file behind.
#pragma once

#include <QByteArray>
#include <QString>

namespace TextFile {

// File names as the system gives them, in any bytes: valid UTF-8 is decoded, and each byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80), which
// encodeName turns back into that byte. A name that is not UTF-8 thus opens and saves under
// its own bytes (QFile::decodeName would turn such bytes into U+FFFD for good).
QString decodeName(const QByteArray &bytes);
QByteArray encodeName(const QString &name);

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

// Writes `bytes` to a temporary file beside `path`, syncs it to the disk and puts it in the place
// of the old file only once it is complete (then syncs the folder), so that a failure or a crash
// leaves any old file intact byte for byte. Every save and export goes through here. The new
// file keeps the old one's permission bits, owner and group (as far as the process may set
// them). Returns the empty text on success, else a sentence for the user naming the file and
// the cause ("disque plein", "accès refusé"...).
QString writeFileAtomically(const QString &path, const QByteArray &bytes);

// The same save, written piece by piece as the content is made, so that a large file never
// has to be held in memory whole. Nothing replaces the old file until commit(); a file given
// up (an error, or destroyed before commit) leaves no temporary file behind.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // False once opening or a write has failed: error() says why, and nothing more is written.
    bool write(const char *data, qint64 size);
    // Puts the file in the place of the old one; the empty text on success, else error().
    QString commit();
    // The sentence for the user naming the file and the cause; empty while all went well.
    QString error() const { return m_error; }

private:
    void fail(const QString &raison);
    void abandon(int erreur);

    QString m_path;
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_temporary;
    QString m_error;
    int m_fd = -1;
    bool m_existed = false;
};

}
