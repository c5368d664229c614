// The check shared by the fuzz targets of the other editors' formats: any bytes must read
// without a crash, give a sound tree when accepted, and that tree must go out through our writer
// and come back the same, node for node.
#pragma once

#include "TreeChecks.h"
#include "files/ExchangeFormats.h"
#include "files/MarkupText.h"

#include <QByteArray>

#include <cstdint>

namespace {

// A caption that begins with "<html" goes into a .mm file as rich text, whose blanks are read
// back as HTML shows them.
QString asReadBack(ExchangeFormats::Format format, const QString &caption)
{
    if (format == ExchangeFormats::Format::FreeMind
        && caption.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
        return MarkupText::htmlSpaces(caption);
    return caption;
}

void checkRoundTrip(ExchangeFormats::Format format, const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const float W = 787;
    const float H = 600;
    const ReadResult reading = ExchangeFormats::read(format, bytes, W, H, QStringLiteral("Racine"));
    if (!reading.ok()) {
        check(reading.nodes.isEmpty() && reading.warnings.isEmpty());
        return;
    }
    checkTree(reading.nodes);
    check(!reading.nodes[0].PosForcee);
    for (const Noeud &n : reading.nodes) {
        // Captions and URLs fit on one line of a map file.
        check(!n.Legende.contains(u'\n') && !n.Legende.contains(u'\r'));
        check(!n.URL.contains(u'\n') && !n.URL.contains(u'\r'));
        check(n.PosForcee || (n.X == 0 && n.Y == 0));
    }
    const modES::WriteResult written = ExchangeFormats::write(format, reading.nodes, W, H);
    check(!written.error);
    const ReadResult reread
        = ExchangeFormats::read(format, written.bytes, W, H, QStringLiteral("Racine"));
    check(reread.ok());
    check(reread.warnings.isEmpty());
    check(reread.nodes.size() == reading.nodes.size());
    bool faithful = true;
    for (qsizetype i = 0; i < reading.nodes.size(); ++i) {
        const Noeud &a = reading.nodes[i];
        const Noeud &b = reread.nodes[i];
        check(a.Fils == b.Fils && a.URL == b.URL && a.PosForcee == b.PosForcee);
        check(asReadBack(format, a.Legende) == b.Legende);
        faithful = faithful && a.Legende == b.Legende;
        if (a.PosForcee)
            check(a.X == b.X && a.Y == b.Y);
        // What the file held beyond the node comes back unchanged: the same attributes, the
        // same pieces in the same places, the same note.
        check(bool(a.extras) == bool(b.extras) || !faithful);
        if (a.extras && b.extras && faithful) {
            check(a.extras->attributes.size() == b.extras->attributes.size());
            for (qsizetype k = 0; k < a.extras->attributes.size(); ++k)
                // An ID met twice is given anew on writing.
                check(a.extras->attributes[k].name == b.extras->attributes[k].name
                    && (a.extras->attributes[k].value == b.extras->attributes[k].value
                        || a.extras->attributes[k].name == QLatin1String("ID")));
            check(a.extras->pieces.size() == b.extras->pieces.size());
            for (qsizetype k = 0; k < a.extras->pieces.size(); ++k)
                check(a.extras->pieces[k].xml == b.extras->pieces[k].xml
                    && a.extras->pieces[k].before == b.extras->pieces[k].before);
            check(a.extras->note == b.extras->note);
        }
    }
    // What we write we read back the same: writing again gives the same bytes.
    if (faithful)
        check(ExchangeFormats::write(format, reread.nodes, W, H).bytes == written.bytes);
}

}
