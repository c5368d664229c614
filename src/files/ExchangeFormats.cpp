// Dispatch over the formats of other editors.
#include "files/ExchangeFormats.h"

#include "files/FreeMindFile.h"
#include "files/MarkdownFile.h"
#include "files/OpmlFile.h"
#include "files/TreeBuilder.h"

#include <QFileInfo>

namespace ExchangeFormats {

std::optional<Format> formatOf(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("mm"))
        return Format::FreeMind;
    if (ext == QLatin1String("opml"))
        return Format::Opml;
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown"))
        return Format::Markdown;
    return std::nullopt;
}

QString extension(Format format)
{
    switch (format) {
    case Format::FreeMind:
        return QStringLiteral("mm");
    case Format::Opml:
        return QStringLiteral("opml");
    case Format::Markdown:
        break;
    }
    return QStringLiteral("md");
}

ReadResult read(
    Format format, const QByteArray &octets, float W, float H, const QString &racineParDefaut)
{
    switch (format) {
    case Format::FreeMind:
        return FreeMindFile::read(octets, W, H, racineParDefaut);
    case Format::Opml:
        return OpmlFile::read(octets, racineParDefaut);
    case Format::Markdown:
        break;
    }
    return MarkdownFile::read(octets, racineParDefaut);
}

std::optional<Message> keepCommasForMapFile(NoeudList &noeuds)
{
    qint64 n = 0;
    for (Noeud &noeud : noeuds) {
        if (!noeud.Legende.contains(u',') && !noeud.URL.contains(u','))
            continue;
        ++n;
        noeud.Legende.replace(u',', QChar(0x201A));
        noeud.URL.replace(QStringLiteral(","), QStringLiteral("%2C"));
    }
    if (n == 0)
        return std::nullopt;
    return Message { QStringLiteral(
                         "%1 noeud%2 du fichier contenai%3 des virgules, qu'un fichier Ramifex ne "
                         "peut pas garder : dans les légendes elles sont remplacées par « ‚ », "
                         "dans les URL par « %4 ».")
                         .arg(n)
                         .arg(n > 1 ? QStringLiteral("s") : QString())
                         .arg(n > 1 ? QStringLiteral("ent") : QStringLiteral("t"))
                         .arg(QStringLiteral("%2C")),
        TreeBuilder::importTitle(), MsgIcon::Information };
}

modES::WriteResult write(Format format, const NoeudList &noeuds, float W, float H)
{
    switch (format) {
    case Format::FreeMind:
        return FreeMindFile::write(noeuds, W, H);
    case Format::Opml:
        return OpmlFile::write(noeuds);
    case Format::Markdown:
        break;
    }
    return MarkdownFile::write(noeuds);
}

}
