// PNG files of opaque pictures, compressed on several threads.
#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of an opaque picture (QImage::Format_RGB32): 8-bit RGB, its resolution kept.
// The rows are cut into bands that are filtered and compressed side by side, then written
// as one stream; the bands depend on the picture alone, so the file has the same bytes
// whatever the number of threads. Null for another format.
QByteArray encodeOpaquePng(const QImage &image, int threads);
