// The readers on files built to make them slow: Markdown items going on over many lines, Markdown
// items whose inline text makes naive pairing of brackets and emphasis quadratic, .mm and OPML
// elements with very many attributes (refused by the pre-scan past 1,000), and captions far
// longer than a caption may be (cut), each at four sizes to show the growth.
#include "BenchTiming.h"
#include "files/ExchangeFormats.h"

#include <cstdio>

namespace {

QByteArray continuations(int lines)
{
    QByteArray o = "# R\n- item\n";
    for (int i = 0; i < lines; ++i)
        o += "  suite " + QByteArray::number(i) + "\n";
    return o;
}

// One item: images left open, then links, each of which must make the brackets around it text.
QByteArray imagesThenLinks(int n)
{
    return "# R\n- " + QByteArray("![").repeated(n / 2) + QByteArray("[a](b)").repeated(n / 6)
        + "\n";
}

// One item: emphasis runs of every length modulo 3 that never pair, then one that does.
QByteArray emphasesWithoutPair(int n)
{
    return "# R\n- " + QByteArray("a**b***c*").repeated(n / 9) + " *d*\n";
}

QByteArray attributesMm(int n)
{
    QByteArray o = "<map version=\"1.0.1\">\n<node TEXT=\"R\"";
    for (int i = 0; i < n; ++i)
        o += " a" + QByteArray::number(i) + "=\"v\"";
    return o + "/>\n</map>\n";
}

QByteArray attributesOpml(int n)
{
    QByteArray o
        = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head/><body>\n<outline text=\"R\"";
    for (int i = 0; i < n; ++i)
        o += " a" + QByteArray::number(i) + "=\"v\"";
    return o + "/>\n</body></opml>\n";
}

// Elements of 999 attributes each, within the limit: the reader's own cost per attribute.
QByteArray attributesAllowed(int n)
{
    QByteArray o = "<map version=\"1.0.1\">\n<node TEXT=\"R\">\n";
    for (int e = 0; e < n / 999; ++e) {
        o += "<node TEXT=\"n\"";
        for (int i = 0; i < 998; ++i)
            o += " a" + QByteArray::number(i) + "=\"v\"";
        o += "/>\n";
    }
    return o + "</node>\n</map>\n";
}

QByteArray longCaption(int bytes)
{
    return "<map version=\"1.0.1\">\n<node TEXT=\"" + QByteArray(bytes, 'x') + "\"/>\n</map>\n";
}

}

int main()
{
    using ExchangeFormats::Format;
    struct Cas {
        const char *name;
        Format format;
        QByteArray (*file)(int);
    };
    const Cas cas[] = {
        { "md continuation lines", Format::Markdown, continuations },
        { "md open images, then links", Format::Markdown, imagesThenLinks },
        { "md unpaired emphasis", Format::Markdown, emphasesWithoutPair },
        { "mm attributes, one node", Format::FreeMind, attributesMm },
        { "opml attributes, one outline", Format::Opml, attributesOpml },
        { "mm 999 attributes a node", Format::FreeMind, attributesAllowed },
        { "mm caption bytes (cut)", Format::FreeMind, longCaption },
    };
    std::printf("%-30s %10s %10s %12s %10s  %s\n", "case", "size", "MB", "ms", "ns/unit", "result");
    for (const Cas &c : cas) {
        for (int size : { 25000, 50000, 100000, 200000 }) {
            const int n = c.file == longCaption ? size * 5 : size;
            const QByteArray bytes = c.file(n);
            ReadResult read;
            const double ns = bestOfNs(
                3, [&] { read = ExchangeFormats::read(c.format, bytes, 1024, 768, QString()); });
            std::printf("%-30s %10d %10.2f %12.2f %10.1f  %s\n", c.name, n, bytes.size() / 1e6,
                ns / 1e6, ns / n,
                read.ok() ? (read.warnings.isEmpty() ? "read" : "read, warned") : "refused");
        }
    }
    return 0;
}
