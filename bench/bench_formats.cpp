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
    for (int size : { 10000, 100000 }) {
        NoeudList noeuds = balancedMap(size);
        // Sets a URL on nodes 0, 3, 6 and so on, 3,334 of them in the 10,000-node map, so that
        // links are part of what is written and read.
        for (int i = 0; i < size; i += 3)
            noeuds[i].URL = QStringLiteral("http://exemple.fr/%1.htm").arg(i);
        for (const auto &[format, name] : formats) {
            QByteArray bytes;
            ReadResult reading;
            const double write = bestOfNs(
                5, [&] { bytes = ExchangeFormats::write(format, noeuds, 1024, 768).bytes; });
            // Parses the bytes left by the last timed write, so the write has to be measured
            // first.
            const double readNs = bestOfNs(
                5, [&] { reading = ExchangeFormats::read(format, bytes, 1024, 768, QString()); });
            // Only the number of nodes is compared, not their contents. A mismatch ends the whole
            // benchmark with exit code 1, before this format's figures are printed.
            if (reading.nodes.size() != noeuds.size()) {
                std::fprintf(stderr, "%s: read back %lld nodes instead of %d\n", name,
                    qlonglong(reading.nodes.size()), size);
                return 1;
            }
            const double mo = double(bytes.size()) / 1e6;
            std::printf("%-8d %-6s %-16s %12.2f %12.1f %10.2f\n", size, name, "write", write / 1e6,
                write / size, mo);
            std::printf("%-8d %-6s %-16s %12.2f %12.1f %10.2f\n", size, name, "read", readNs / 1e6,
                readNs / size, mo);
        }
    }
    // One item of 4 MB of '[', of "[a](", of '<' and of '&'.
    for (const char *motif : { "[", "[a](", "<", "&" }) {
        // Dividing by the motif's length keeps the four lines the same size: "[" is repeated
        // 4,000,000 times and "[a](" 1,000,000 times, both giving 4,000,000 bytes after the "- ".
        const QByteArray line = "- " + QByteArray(motif).repeated(4000000 / int(qstrlen(motif)));
        const QByteArray bytes = "# R\n" + line + "\n";
        const double ns = bestOfNs(
            3, [&] { (void)ExchangeFormats::read(Format::Markdown, bytes, 1024, 768, QString()); });
        // The time is for the whole line, so the ns/node column gets a dash, printed as a string
        // of the same width to stay aligned with the rows above.
        std::printf("%-8s %-6s %-16s %12.2f %12s %10.2f\n", "1", "md",
            (QByteArray("line of ") + motif).constData(), ns / 1e6, "-", bytes.size() / 1e6);
    }
    return 0;
}
