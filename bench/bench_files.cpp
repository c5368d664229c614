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
NoeudList sampleMap(int taille)
{
    NoeudList noeuds(1);
    noeuds[0].Legende = QStringLiteral("Racine");
    for (int i = 1; i < taille; ++i) {
        Noeud n;
        n.Legende = QStringLiteral("Idée n° %1").arg(i);
        n.URL = (i % 3 == 0) ? QStringLiteral("http://exemple.fr/%1.htm").arg(i) : QString();
        if (i % 10 == 0) {
            n.PosForcee = true;
            n.X = (i * 37) % 2000 - 1000;
            n.Y = (i * 53) % 1400 - 700;
        }
        noeuds.append(n);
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
    for (int taille : { 10000, 100000 }) {
        const NoeudList noeuds = sampleMap(taille);
        QByteArray octets;
        ReadResult lecture;
        const QString chemin = dir.filePath(QStringLiteral("bench.rfx"));
        TextFile::FileContent lu;
        struct Etape {
            const char *nom;
            std::function<void()> travail;
        };
        const Etape etapes[] = {
            { "write to bytes", [&] { octets = modES::Enregistrer(noeuds, 1024, 768).bytes; } },
            { "read from bytes", [&] { lecture = modES::Ouvrir(octets, 1024, 768); } },
            { "save to disk (synced)",
                [&] { (void)TextFile::writeFileAtomically(chemin, octets); } },
            { "load from disk and read",
                [&] {
                    lu = TextFile::readFileChecked(chemin);
                    lecture = modES::Ouvrir(lu.bytes, 1024, 768);
                } },
        };
        for (const Etape &e : etapes) {
            const double ns = bestOfNs(5, e.travail);
            std::printf("%-8d %-30s %12.2f %12.1f\n", taille, e.nom, ns / 1e6, ns / taille);
        }
        if (lecture.nodes.size() != noeuds.size()) {
            std::fprintf(stderr, "read back %lld nodes instead of %d\n",
                qlonglong(lecture.nodes.size()), taille);
            return 1;
        }
        std::printf("%-8d %-30s %12.2f MB\n", taille, "file size", double(octets.size()) / 1e6);
    }
    return 0;
}
