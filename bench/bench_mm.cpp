// Opening and saving Freeplane maps whose nodes carry what Ramifex keeps without showing: IDs,
// dates, icons, notes, styles. A map like Freeplane's tutorial (about 1,500 nodes, a note on
// one node in 13) and a 100,000-node map with a note on every tenth node; best of five, in ms.
// With a folder as argument, the two maps are also written there, for timing other readers on
// the very same bytes.
#include "BenchTiming.h"
#include "files/FreeMindFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// A balanced map of `count` nodes, six children a node, written as Freeplane writes its maps.
QByteArray carteFreeplane(int count, int noteEvery)
{
    QByteArray out = "<map version=\"freeplane 1.9.13\">\n<!--To view this file, download free "
                     "mind mapping software Freeplane from https://www.freeplane.org -->\n";
    // Children of node i are 6i+1 .. 6i+6: a pre-order walk with an explicit stack.
    std::vector<std::pair<int, bool>> pile { { 0, false } };
    while (!pile.empty()) {
        const auto [i, fin] = pile.back();
        pile.pop_back();
        if (fin) {
            out += "</node>\n";
            continue;
        }
        out += "<node TEXT=\"Noeud " + QByteArray::number(i) + " du plan\" ID=\"ID_"
            + QByteArray::number(100000000 + i) + "\" CREATED=\"1617233714272\" MODIFIED=\""
            + QByteArray::number(1617233714272LL + i) + "\"";
        if (i > 0 && i <= 6)
            out += " POSITION=\"right\"";
        out += ">\n";
        if (i == 0)
            out += "<hook NAME=\"MapStyle\">\n<properties fit_to_viewport=\"false\"/>\n"
                   "<map_styles>\n<stylenode LOCALIZED_TEXT=\"styles.root_node\"/>\n"
                   "</map_styles>\n</hook>\n<hook NAME=\"AutomaticEdgeColor\" COUNTER=\"4\"/>\n";
        if (i % 7 == 3)
            out += "<icon BUILTIN=\"idea\"/>\n<font BOLD=\"true\"/>\n";
        if (noteEvery > 0 && i % noteEvery == noteEvery - 1)
            out += "<richcontent TYPE=\"NOTE\">\n<html>\n  <head>\n\n  </head>\n  <body>\n    "
                   "<p>\n      Une note sur le noeud, avec <b>du gras</b> et une seconde "
                   "phrase.\n    </p>\n  </body>\n</html>\n</richcontent>\n";
        pile.push_back({ i, true });
        for (int k = 6; k >= 1; --k)
            if (6 * i + k < count)
                pile.push_back({ 6 * i + k, false });
    }
    return out + "</map>\n";
}

}

int main(int argc, char **argv)
{
    std::printf("%-10s %-10s %12s %12s %10s\n", "nodes", "notes", "open ms", "save ms", "MB");
    for (const auto &[taille, notes] : { std::pair { 1500, 13 }, std::pair { 100000, 10 } }) {
        const QByteArray octets = carteFreeplane(taille, notes);
        if (argc > 1) {
            QFile f(QDir(QString::fromLocal8Bit(argv[1]))
                        .filePath(QStringLiteral("carte-%1.mm").arg(taille)));
            if (f.open(QIODevice::WriteOnly))
                f.write(octets);
        }
        ReadResult lu;
        const double ouvrir = bestOfNs(5, [&] { lu = FreeMindFile::read(octets, 1024, 768); });
        if (lu.nodes.size() != taille) {
            std::fprintf(
                stderr, "read %lld nodes instead of %d\n", qlonglong(lu.nodes.size()), taille);
            return 1;
        }
        QByteArray ecrit;
        const double enregistrer
            = bestOfNs(5, [&] { ecrit = FreeMindFile::write(lu.nodes, 1024, 768).bytes; });
        std::printf("%-10d 1 in %-5d %12.2f %12.2f %10.2f\n", taille, notes, ouvrir / 1e6,
            enregistrer / 1e6, octets.size() / 1e6);
    }
    return 0;
}
