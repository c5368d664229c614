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
QByteArray mapFreeplane(int count, int noteEvery)
{
    QByteArray out = "<map version=\"freeplane 1.9.13\">\n<!--To view this file, download free "
                     "mind mapping software Freeplane from https://www.freeplane.org -->\n";
    // Children of node i are 6i+1 .. 6i+6: a pre-order walk with an explicit stack.
    std::vector<std::pair<int, bool>> stack { { 0, false } };
    while (!stack.empty()) {
        const auto [i, fin] = stack.back();
        stack.pop_back();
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
        stack.push_back({ i, true });
        for (int k = 6; k >= 1; --k)
            if (6 * i + k < count)
                stack.push_back({ 6 * i + k, false });
    }
    return out + "</map>\n";
}

}

int main(int argc, char **argv)
{
    std::printf("%-10s %-10s %12s %12s %10s\n", "nodes", "notes", "open ms", "save ms", "MB");
    for (const auto &[size, notes] : { std::pair { 1500, 13 }, std::pair { 100000, 10 } }) {
        const QByteArray bytes = mapFreeplane(size, notes);
        if (argc > 1) {
            QFile f(QDir(QString::fromLocal8Bit(argv[1]))
                        .filePath(QStringLiteral("carte-%1.mm").arg(size)));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        ReadResult read;
        const double ouvrir = bestOfNs(5, [&] { read = FreeMindFile::read(bytes, 1024, 768); });
        if (read.nodes.size() != size) {
            std::fprintf(
                stderr, "read %lld nodes instead of %d\n", qlonglong(read.nodes.size()), size);
            return 1;
        }
        QByteArray written;
        const double enregistrer
            = bestOfNs(5, [&] { written = FreeMindFile::write(read.nodes, 1024, 768).bytes; });
        std::printf("%-10d 1 in %-5d %12.2f %12.2f %10.2f\n", size, notes, ouvrir / 1e6,
            enregistrer / 1e6, bytes.size() / 1e6);
    }
    return 0;
}
