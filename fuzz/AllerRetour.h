// The check shared by the fuzz targets of the other editors' formats: any bytes must read
// without a crash, give a sound tree when accepted, and that tree must go out through our writer
// and come back the same, node for node.
#pragma once

#include "VerifierArbre.h"
#include "files/ExchangeFormats.h"
#include "files/MarkupText.h"

#include <QByteArray>

#include <cstdint>

namespace {

// A caption that begins with "<html" goes into a .mm file as rich text, whose blanks are read
// back as HTML shows them.
QString commeRelue(ExchangeFormats::Format format, const QString &legende)
{
    if (format == ExchangeFormats::Format::FreeMind
        && legende.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
        return MarkupText::htmlSpaces(legende);
    return legende;
}

void verifierAllerRetour(ExchangeFormats::Format format, const uint8_t *data, size_t size)
{
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(size));
    const float W = 787;
    const float H = 600;
    const ReadResult lu = ExchangeFormats::read(format, octets, W, H, QStringLiteral("Racine"));
    if (!lu.ok()) {
        verifier(lu.nodes.isEmpty() && lu.warnings.isEmpty());
        return;
    }
    verifierArbre(lu.nodes);
    verifier(!lu.nodes[0].PosForcee);
    for (const Noeud &n : lu.nodes) {
        // Captions and URLs fit on one line of a map file.
        verifier(!n.Legende.contains(u'\n') && !n.Legende.contains(u'\r'));
        verifier(!n.URL.contains(u'\n') && !n.URL.contains(u'\r'));
        verifier(n.PosForcee || (n.X == 0 && n.Y == 0));
    }
    const modES::WriteResult ecrit = ExchangeFormats::write(format, lu.nodes, W, H);
    verifier(!ecrit.error);
    const ReadResult relu
        = ExchangeFormats::read(format, ecrit.bytes, W, H, QStringLiteral("Racine"));
    verifier(relu.ok());
    verifier(relu.warnings.isEmpty());
    verifier(relu.nodes.size() == lu.nodes.size());
    bool fidele = true;
    for (qsizetype i = 0; i < lu.nodes.size(); ++i) {
        const Noeud &a = lu.nodes[i];
        const Noeud &b = relu.nodes[i];
        verifier(a.Fils == b.Fils && a.URL == b.URL && a.PosForcee == b.PosForcee);
        verifier(commeRelue(format, a.Legende) == b.Legende);
        fidele = fidele && a.Legende == b.Legende;
        if (a.PosForcee)
            verifier(a.X == b.X && a.Y == b.Y);
        // What the file held beyond the node comes back unchanged: the same attributes, the
        // same pieces in the same places, the same note.
        verifier(bool(a.extras) == bool(b.extras) || !fidele);
        if (a.extras && b.extras && fidele) {
            verifier(a.extras->attributes.size() == b.extras->attributes.size());
            for (qsizetype k = 0; k < a.extras->attributes.size(); ++k)
                // An ID met twice is given anew on writing.
                verifier(a.extras->attributes[k].name == b.extras->attributes[k].name
                    && (a.extras->attributes[k].value == b.extras->attributes[k].value
                        || a.extras->attributes[k].name == QLatin1String("ID")));
            verifier(a.extras->pieces.size() == b.extras->pieces.size());
            for (qsizetype k = 0; k < a.extras->pieces.size(); ++k)
                verifier(a.extras->pieces[k].xml == b.extras->pieces[k].xml
                    && a.extras->pieces[k].before == b.extras->pieces[k].before);
            verifier(a.extras->note == b.extras->note);
        }
    }
    // What we write we read back the same: writing again gives the same bytes.
    if (fidele)
        verifier(ExchangeFormats::write(format, relu.nodes, W, H).bytes == ecrit.bytes);
}

}
