// libFuzzer target for the map file reader: any bytes must read without a crash, give a sound
// tree when accepted, and that tree must survive a write and a second read unchanged.
#include "TreeChecks.h"
#include "files/modES.h"

#include <QByteArray>

#include <cstdint>

namespace {

bool sameTree(const NoeudList &a, const NoeudList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Noeud &x = a[i];
        const Noeud &y = b[i];
        if (x.Legende != y.Legende || x.URL != y.URL || x.PosForcee != y.PosForcee
            || x.Fils != y.Fils)
            return false;
        if (x.PosForcee && (x.X != y.X || x.Y != y.Y))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A drawing area whose per-mille values are exact in 15 digits, and an odd one.
    for (float W : { 800.f, 787.f }) {
        const ReadResult reading = modES::Ouvrir(bytes, W, 600);
        if (!reading.ok())
            continue;
        checkTree(reading.nodes);
        check(!reading.nodes[0].PosForcee);
        const modES::WriteResult written = modES::Enregistrer(reading.nodes, W, 600);
        check(!written.error);
        const ReadResult reread = modES::Ouvrir(written.bytes, W, 600);
        check(reread.ok());
        check(reread.warnings.isEmpty());
        check(sameTree(reading.nodes, reread.nodes));
        // What we write we read back the same: writing again gives the same bytes.
        check(modES::Enregistrer(reread.nodes, W, 600).bytes == written.bytes);
    }
    return 0;
}
