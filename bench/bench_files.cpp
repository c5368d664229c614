// Writing and reading map files of 10,000 and 100,000 nodes, in memory and through the disk:
// time per node.
#include "BenchTiming.h"
#include "files/TextFile.h"
#include "files/modES.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// A balanced map with captions, URLs and a forced node in ten; French accents keep it in
// Windows-1252.
NoeudList sampleMap(int size)
{
    NoeudList noeuds(1);
    noeuds[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < size; ++i) {
        Noeud n;
        n.Legende = QStringLiteral("Idée n° %1").arg(i);
        n.URL = (i % 3 == 0) ? QStringLiteral("http://exemple.fr/%1.htm").arg(i) : QString();
        if (i % 10 == 0) {
            n.PosForcee = true;
            // Spreads the forced positions over both signs without randomness, so that each run
            // gets the same map: X stays in -1000..999 and Y in -700..699. Node 10 lands at 370 -
            // 1000 = -630 and 530 - 700 = -170.
            n.X = (i * 37) % 2000 - 1000;
            n.Y = (i * 53) % 1400 - 700;
        }
        noeuds.append(n);
        // Six children per node: 1 to 6 go under node 0, 7 to 12 under node 1. The parent's index
        // is always below i, so it already exists. Take the reference after the append, which may
        // reallocate the list and leave an earlier one dangling.
        Noeud &parent = noeuds[(i - 1) / 6];
        parent.Fils.append(i);
        ++parent.NbFils;
    }
    return noeuds;
}

}

int main()
{
    QTemporaryDir dir;
    std::printf("%-8s %-30s %12s %12s\n", "nodes", "step", "total ms", "ns/node");
    for (int size : { 10000, 100000 }) {
        const NoeudList noeuds = sampleMap(size);
        QByteArray bytes;
        ReadResult readResult;
        const QString path = dir.filePath(QStringLiteral("bench.rfx"));
        TextFile::FileContent content;
        struct Step {
            const char *name;
            std::function<void()> work;
        };
        // The order matters: the lambdas share their captures by reference, so the first step
        // fills the bytes that the next two use, and the last reads the file that the third saved.
        const Step steps[] = {
            { "write to bytes", [&] { bytes = modES::Enregistrer(noeuds, 1024, 768).bytes; } },
            { "read from bytes", [&] { readResult = modES::Ouvrir(bytes, 1024, 768); } },
            { "save to disk (synced)", [&] { (void)TextFile::writeFileAtomically(path, bytes); } },
            { "load from disk and read",
                [&] {
                    content = TextFile::readFileChecked(path);
                    readResult = modES::Ouvrir(content.bytes, 1024, 768);
                } },
        };
        for (const Step &e : steps) {
            const double ns = bestOfNs(5, e.work);
            std::printf("%-8d %-30s %12.2f %12.1f\n", size, e.name, ns / 1e6, ns / size);
        }
        // Each read overwrites readResult, so the count compared here comes from the load from
        // disk.
        if (readResult.nodes.size() != noeuds.size()) {
            std::fprintf(stderr, "read back %lld nodes instead of %d\n",
                qlonglong(readResult.nodes.size()), size);
            return 1;
        }
        std::printf("%-8d %-30s %12.2f MB\n", size, "file size", double(bytes.size()) / 1e6);
    }
    return 0;
}
