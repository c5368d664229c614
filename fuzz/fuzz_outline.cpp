// libFuzzer target for the text outline import: any bytes must import without a crash, give a
// sound tree when accepted, and that tree must go out and come back with its shape and captions.
#include "TreeChecks.h"
#include "files/modESTexte.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Nothing read from an outline is forced or placed.
void checkUnplaced(const NoeudList &nodes)
{
    for (const Noeud &n : nodes)
        check(!n.PosForcee && n.X == 0 && n.Y == 0);
}

// Depth and caption of every node, depth-first. `faithful` turns false for a caption that the
// outline cannot carry back: one that begins with a space (the import drops leading spaces, so
// no imported tree has one). Empty captions and leading tabs must come back.
QStringList shape(const NoeudList &nodes, bool &faithful)
{
    QStringList out;
    QVector<std::pair<qint32, int>> stack { { 0, 0 } };
    while (!stack.isEmpty()) {
        const auto [i, depth] = stack.takeLast();
        const Noeud &n = nodes[i];
        if (i > 0 && n.Legende.startsWith(QLatin1Char(' ')))
            faithful = false;
        out << QString::number(depth) + QLatin1Char(':') + n.Legende;
        for (int k = n.NbFils - 1; k >= 0; --k)
            stack.append({ n.Fils[k], depth + 1 });
    }
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadResult reading = modES::ImporterTexte(bytes);
    if (!reading.ok()) {
        check(reading.nodes.isEmpty() && reading.warnings.isEmpty());
        return 0;
    }
    checkTree(reading.nodes);
    checkUnplaced(reading.nodes);
    bool faithful = true;
    const QStringList before = shape(reading.nodes, faithful);
    const QByteArray exported = modES::ExporterTexte(reading.nodes);
    const ReadResult reread = modES::ImporterTexte(exported);
    check(reread.ok());
    checkTree(reread.nodes);
    if (faithful) {
        bool ignored = true;
        check(reread.warnings.isEmpty());
        check(shape(reread.nodes, ignored) == before);
        // What we write we read back the same: exporting again gives the same bytes.
        check(modES::ExporterTexte(reread.nodes) == exported);
    }
    return 0;
}
