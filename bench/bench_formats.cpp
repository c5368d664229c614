// Writing and reading maps of 10,000 and 100,000 nodes as .mm, OPML and Markdown, and reading
// hostile Markdown lines that would be quadratic with naive look-ahead: time per node or per
// megabyte.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "files/ExchangeFormats.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

int main()
{
    using ExchangeFormats::Format;
    const std::pair<Format, const char *> formats[]
        = { { Format::FreeMind, "mm" }, { Format::Opml, "opml" }, { Format::Markdown, "md" } };
    std::printf(
        "%-8s %-6s %-16s %12s %12s %10s\n", "nodes", "format", "step", "total ms", "ns/node", "MB");
    for (int taille : { 10000, 100000 }) {
        NoeudList noeuds = balancedMap(taille);
        for (int i = 0; i < taille; i += 3)
            noeuds[i].URL = QStringLiteral("http://exemple.fr/%1.htm").arg(i);
        for (const auto &[format, nom] : formats) {
            QByteArray octets;
            ReadResult lu;
            const double ecrire = bestOfNs(
                5, [&] { octets = ExchangeFormats::write(format, noeuds, 1024, 768).bytes; });
            const double lire = bestOfNs(
                5, [&] { lu = ExchangeFormats::read(format, octets, 1024, 768, QString()); });
            if (lu.nodes.size() != noeuds.size()) {
                std::fprintf(stderr, "%s: read back %lld nodes instead of %d\n", nom,
                    qlonglong(lu.nodes.size()), taille);
                return 1;
            }
            const double mo = double(octets.size()) / 1e6;
            std::printf("%-8d %-6s %-16s %12.2f %12.1f %10.2f\n", taille, nom, "write",
                ecrire / 1e6, ecrire / taille, mo);
            std::printf("%-8d %-6s %-16s %12.2f %12.1f %10.2f\n", taille, nom, "read", lire / 1e6,
                lire / taille, mo);
        }
    }
    // One item of 4 MB of '[', of "[a](", of '<' and of '&'.
    for (const char *motif : { "[", "[a](", "<", "&" }) {
        const QByteArray ligne = "- " + QByteArray(motif).repeated(4000000 / int(qstrlen(motif)));
        const QByteArray octets = "# R\n" + ligne + "\n";
        const double ns = bestOfNs(3,
            [&] { (void)ExchangeFormats::read(Format::Markdown, octets, 1024, 768, QString()); });
        std::printf("%-8s %-6s %-16s %12.2f %12s %10.2f\n", "1", "md",
            (QByteArray("line of ") + motif).constData(), ns / 1e6, "-", octets.size() / 1e6);
    }
    return 0;
}
