// libFuzzer target for the text outline import: any bytes must import without a crash, give a
// sound tree when accepted, and that tree must go out and come back with its shape and captions.
#include "VerifierArbre.h"
#include "files/modESTexte.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Nothing read from an outline is forced or placed.
void verifierSansPosition(const NoeudList &noeuds)
{
    for (const Noeud &n : noeuds)
        verifier(!n.PosForcee && n.X == 0 && n.Y == 0);
}

// Depth and caption of every node, depth-first. `fidele` turns false for a caption that the
// outline cannot carry back: one that begins with a space (the import drops leading spaces, so
// no imported tree has one). Empty captions and leading tabs must come back.
QStringList forme(const NoeudList &noeuds, bool &fidele)
{
    QStringList out;
    QVector<std::pair<qint32, int>> pile { { 0, 0 } };
    while (!pile.isEmpty()) {
        const auto [i, profondeur] = pile.takeLast();
        const Noeud &n = noeuds[i];
        if (i > 0 && n.Legende.startsWith(QLatin1Char(' ')))
            fidele = false;
        out << QString::number(profondeur) + QLatin1Char(':') + n.Legende;
        for (int k = n.NbFils - 1; k >= 0; --k)
            pile.append({ n.Fils[k], profondeur + 1 });
    }
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadResult lu = modES::ImporterTexte(octets);
    if (!lu.ok()) {
        verifier(lu.nodes.isEmpty() && lu.warnings.isEmpty());
        return 0;
    }
    verifierArbre(lu.nodes);
    verifierSansPosition(lu.nodes);
    bool fidele = true;
    const QStringList avant = forme(lu.nodes, fidele);
    const QByteArray exporte = modES::ExporterTexte(lu.nodes);
    const ReadResult relu = modES::ImporterTexte(exporte);
    verifier(relu.ok());
    verifierArbre(relu.nodes);
    if (fidele) {
        bool ignore = true;
        verifier(relu.warnings.isEmpty());
        verifier(forme(relu.nodes, ignore) == avant);
        // What we write we read back the same: exporting again gives the same bytes.
        verifier(modES::ExporterTexte(relu.nodes) == exporte);
    }
    return 0;
}
