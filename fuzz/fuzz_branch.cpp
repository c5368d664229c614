// libFuzzer target for a branch read from the clipboard, in our own type: any bytes must read
// without a crash, give a sound tree when accepted, come back the same through the writer, and
// paste into a map and revert to the very same map.
#include "TreeChecks.h"
#include "files/BranchClipboard.h"
#include "model/BranchOps.h"

#include <QByteArray>

#include <cstdint>

namespace {

bool sameNodes(const NoeudList &a, const NoeudList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Noeud &x = a[i];
        const Noeud &y = b[i];
        if (x.Legende != y.Legende || x.URL != y.URL || x.PosForcee != y.PosForcee
            || x.NbFils != y.NbFils || x.Fils != y.Fils
            || (x.PosForcee && (x.X != y.X || x.Y != y.Y)))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const BranchClipboard::Reading reading = BranchClipboard::fromRamifex(bytes);
    if (!reading.ok()) {
        check(reading.branch.isEmpty());
        return 0;
    }
    checkTree(reading.branch);
    const BranchClipboard::Reading reread
        = BranchClipboard::fromRamifex(BranchClipboard::toRamifex(reading.branch));
    check(reread.ok() && sameNodes(reread.branch, reading.branch));

    // Pasted under the last node of a small map, then reverted.
    Document doc;
    doc.Noeuds = NoeudList(3);
    doc.Noeuds[0].Fils = { 1 };
    doc.Noeuds[0].NbFils = 1;
    doc.Noeuds[1].Fils = { 2 };
    doc.Noeuds[1].NbFils = 1;
    const Document before = doc;
    const auto r = BranchOps::insertBranch(doc, 2, reading.branch);
    check(r.change.has_value());
    checkTree(doc.Noeuds);
    check(sameNodes(BranchOps::extractBranch(doc.Noeuds, doc.NoeudCourant), reading.branch));
    BranchOps::revert(doc, *r.change);
    check(sameNodes(doc.Noeuds, before.Noeuds) && doc.NoeudCourant == before.NoeudCourant);
    return 0;
}
