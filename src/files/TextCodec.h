// The text of map files and outlines: Windows-1252 when every character fits, UTF-8 otherwise,
// and line reading that accepts CR LF, LF or CR.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace TextCodec {

enum class Encoding { Windows1252, Utf8 };

// Whether the character has a byte of its own in Windows-1252 (the five bytes the code page
// leaves unassigned stand for U+0081, U+008D, U+008F, U+0090 and U+009D).
bool fitsWindows1252(QChar c);

// Chooses the encoding of a file from the texts that go into it, one at a time, so that a
// writer need not hold the whole file as one text. Windows-1252 is kept only when every
// character fits and the bytes cannot be mistaken for UTF-8 on reading (text such as "Ã©"
// gives bytes that are valid UTF-8; such a file is written in UTF-8 instead).
class EncodingChooser {
public:
    void add(const QString &text);
    Encoding encoding() const;

private:
    bool m_fits = true;
    bool m_validUtf8 = true;
    bool m_multiByte = false;
};

// The bytes of `text` in the given encoding, without any byte-order mark.
QByteArray encode(const QString &text, Encoding encoding);
// A whole file's bytes: the encoding chosen as above, with a byte-order mark added only when
// the text itself begins with U+FEFF, so that the reader's skipping of a mark keeps it.
QByteArray encodeText(const QString &text);

// The encoding of a file's bytes: UTF-8 when they are valid UTF-8 holding at least one
// multi-byte sequence, or valid UTF-8 behind a UTF-8 byte-order mark; Windows-1252 otherwise.
// `bomLength` receives the length of the mark to skip: 3, or 0 when there is none to skip.
Encoding detectEncoding(QByteArrayView bytes, qsizetype *bomLength = nullptr);
// Decodes bytes known to be in `encoding` (invalid UTF-8 becomes U+FFFD).
QString decode(QByteArrayView bytes, Encoding encoding);
// A whole file's text: encoding detected as above, a leading byte-order mark skipped.
QString decodeText(const QByteArray &bytes);

// Splits text into lines at CR LF, LF or CR. A line end at the very end does not start another
// line, so "a\r\nb\r\n" and "a\r\nb" both give two lines and the empty text gives none.
QStringList splitLines(const QString &text);

// Reads a file's bytes line by line, decoding each line on its own: the encoding is detected
// once for the whole file and a byte-order mark is skipped. A file that begins with a UTF-16
// mark (little or big endian, as Windows Notepad writes) is read as UTF-16. Lines end as for
// splitLines.
class LineReader {
public:
    explicit LineReader(const QByteArray &bytes);

    // True when the text holds a NUL character: no text file does, and readers refuse it
    // rather than import it (a binary file, or UTF-16 without its mark).
    bool holdsNul() const { return m_bytes.contains('\0'); }

    // True when no line is left.
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The next line without its line end; the empty text at the end.
    QString readLine();
    // The number of lines read so far (the line just read is line lineNumber()).
    qint64 lineNumber() const { return m_lineNumber; }
    Encoding encoding() const { return m_encoding; }

private:
    // The file's bytes, or their UTF-8 form for a UTF-16 file.
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qint64 m_lineNumber = 0;
    Encoding m_encoding = Encoding::Windows1252;
};

}
