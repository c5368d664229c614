// Reading and writing small files in tests, and reading printed PDFs with poppler's tools.
#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes, or "<absent>" when it cannot be read.
QByteArray fileBytes(const QString &path);
// Writes the bytes, failing the current test when that is impossible.
void writeBytes(const QString &path, const QByteArray &bytes);

// Whether pdfinfo and pdftotext (poppler-utils) are on PATH.
bool popplerAvailable();
// The page count of a PDF, or -1.
int pdfPageCount(const QString &pdf);
// The text of one page (from 1), or the empty text.
QString pdfPageText(const QString &pdf, int page);
