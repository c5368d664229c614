// Text outline export and import, without recursion so that no depth overflows the call stack.
#include "files/modESTexte.h"

#include "files/ReadLimits.h"
#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "files/modES.h"
#include "model/TreeWalk.h"

namespace modES {

namespace {

    const QString ImportTitle = QStringLiteral("Erreur à l'importation...");
    const QString ExportTitle = QStringLiteral("Erreur à l'exportation...");

    // Below the root, an empty line would end a level and a caption's leading tab would read as
    // one more level: such a caption is written after one space, which the import drops with
    // the other leading spaces. Every other caption is written as it is.
    bool needsSpace(const QString &caption)
    {
        return caption.isEmpty() || caption.startsWith(QLatin1Char('\t'));
    }

    // Characters of the outline, line ends included, counted without building it.
    qint64 outlineLength(const NoeudList &nodes)
    {
        qint64 total = 0;
        walkTree(nodes, 0, 0, [&](const TreeStep &step) {
            const QString &caption = nodes[step.node].Legende;
            total += std::max<qint64>(step.level - 1, 0) + caption.size() + 2
                + (step.level > 0 && needsSpace(caption) ? 1 : 0);
        });
        return total;
    }

}

void ExporterNoeud(const NoeudList &nodes, qint32 i, qint32 n, QStringList &lines)
{
    walkTree(nodes, i, n, [&](const TreeStep &step) {
        const QString caption = captionForFile(nodes[step.node].Legende);
        lines << QString(std::max(step.level, 0), QLatin1Char('\t'))
                + (step.level >= 0 && needsSpace(caption) ? QLatin1Char(' ') + caption : caption);
    });
}

QStringList outlineLines(const NoeudList &nodes)
{
    QStringList lines;
    if (!nodes.isEmpty())
        ExporterNoeud(nodes, 0, -1, lines);
    return lines;
}

QByteArray ExporterTexte(const NoeudList &nodes)
{
    const QStringList lines = outlineLines(nodes);
    TextCodec::EncodingChooser chooser;
    for (const QString &line : lines)
        chooser.add(line);
    TextCodec::Encoding encoding = chooser.encoding();
    // "þÿ" or "ÿþ" first would be, in Windows-1252, the bytes of a UTF-16 mark: the file is
    // then written in UTF-8, which the reader tells apart.
    if (encoding == TextCodec::Encoding::Windows1252 && !lines.isEmpty()
        && (lines[0].startsWith(QStringLiteral("\u00FE\u00FF"))
            || lines[0].startsWith(QStringLiteral("\u00FF\u00FE"))))
        encoding = TextCodec::Encoding::Utf8;
    QByteArray bytes;
    // A caption that begins with U+FEFF keeps it: the reader skips a leading mark.
    if (!lines.isEmpty() && lines[0].startsWith(QChar(0xFEFF))
        && encoding == TextCodec::Encoding::Utf8)
        bytes.append("\xef\xbb\xbf");
    for (const QString &line : lines) {
        bytes.append(TextCodec::encode(line, encoding));
        bytes.append("\r\n");
    }
    return bytes;
}

std::optional<Message> ExporterTexte(const NoeudList &nodes, const QString &path)
{
    const Message tooLarge {
        QStringLiteral("Erreur : le texte exporté dépasserait 256 Mo et ne pourrait pas être "
                       "importé à nouveau. Le fichier n'a pas été écrit."),
        ExportTitle, MsgIcon::Error
    };
    // A very deep map is mostly tabs: refuse it before building anything.
    if (outlineLength(nodes) > TextFile::MaxFileSize)
        return tooLarge;
    const QByteArray bytes = ExporterTexte(nodes);
    if (bytes.size() > TextFile::MaxFileSize)
        return tooLarge;
    const QString error = TextFile::saveFile(path, bytes);
    if (!error.isEmpty())
        return Message { error, ExportTitle, MsgIcon::Error };
    return std::nullopt;
}

qint32 NiveauTabulations(const QString &line)
{
    qint32 n = 0;
    while (n < line.size() && line[n] == QLatin1Char('\t'))
        ++n;
    return n;
}

std::optional<Message> ImporterFils(NoeudList &nodes, TextCodec::LineReader &reader,
    std::optional<QString> &ligneCourante, qint32 p, qint32 lp, QVector<Message> &messages,
    QVector<qint64> *lineNumbers)
{
    // One entry per reader still reading, innermost last: its node and that node's level.
    QVector<std::pair<qint32, qint32>> readers { { p, lp } };
    for (;;) {
        if (!ligneCourante) {
            if (reader.atEnd())
                return std::nullopt;
            ligneCourante = reader.readLine();
        }
        const QString &line = *ligneCourante;
        const qint32 level = NiveauTabulations(line);
        const auto [parent, parentLevel] = readers.last();
        if (level <= parentLevel) {
            // The line belongs further up and this reader ends. A blank line is used up by
            // the reader it ends, so the next reader up goes on with the line after it.
            if (line.isEmpty())
                ligneCourante.reset();
            readers.removeLast();
            if (readers.isEmpty())
                return std::nullopt;
            continue;
        }
        if (level > parentLevel + 1) {
            messages << levelJumpWarning();
            if (lineNumbers)
                lineNumbers->append(reader.lineNumber());
        }
        if (nodes[parent].NbFils >= MaxFils)
            return Message {
                QStringLiteral(
                    "Erreur : la ligne %1 donnerait un 256e fils au noeud « %2 » ; un noeud "
                    "a au plus 255 fils. Le fichier n'a pas été importé.")
                    .arg(reader.lineNumber())
                    .arg(nodes[parent].Legende),
                ImportTitle, MsgIcon::Error
            };
        Noeud n;
        n.Legende = captionFromFile(ExtraireLegende(line.mid(level)));
        n.URL = ExtraireURL(line);
        const qint32 q = qint32(nodes.size());
        nodes.append(std::move(n));
        Noeud &parentNode = nodes[parent];
        parentNode.Fils.resize(parentNode.NbFils);
        parentNode.Fils.append(q);
        ++parentNode.NbFils;
        ligneCourante.reset();
        readers.append({ q, level });
    }
}

// The reader itself; ImporterTexte holds it to the limits of every reader.
ReadResult importWithoutLimits(const QByteArray &content);

ReadResult ImporterTexte(const QByteArray &content)
{
    return ReadLimits::within(content, ReadLimits::Shape::Lines, ImportTitle,
        [&] { return importWithoutLimits(content); });
}

ReadResult importWithoutLimits(const QByteArray &content)
{
    ReadResult r;
    TextCodec::LineReader reader(content);
    if (reader.holdsNul()) {
        r.error = nulError(ImportTitle);
        return r;
    }
    if (reader.atEnd()) {
        r.error
            = Message { QStringLiteral("Erreur : le fichier spécifié ne contient aucune ligne !"),
                  ImportTitle, MsgIcon::Error };
        return r;
    }
    NoeudList nodes(1);
    const QString rootLine = reader.readLine();
    nodes[0].Legende = captionFromFile(ExtraireLegende(rootLine));
    nodes[0].URL = ExtraireURL(rootLine);
    std::optional<QString> ligneCourante;
    while (ligneCourante || !reader.atEnd()) {
        if (auto error
            = ImporterFils(nodes, reader, ligneCourante, 0, -1, r.warnings, &r.warningLines)) {
            // The import is abandoned as a whole: the level messages of a tree that will not
            // be shown go with it.
            r.warnings.clear();
            r.warningLines.clear();
            r.error = std::move(error);
            return r;
        }
    }
    r.nodes = std::move(nodes);
    return r;
}

ReadResult ImporterTexte(const QString &path)
{
    const TextFile::FileContent content = TextFile::readFileChecked(path);
    if (!content.ok()) {
        ReadResult r;
        r.error = Message { content.error, ImportTitle, MsgIcon::Error };
        return r;
    }
    return ImporterTexte(content.bytes);
}

}
