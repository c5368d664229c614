// Map files: field cutting, numbers, the writer and the reader.
#include "files/modES.h"

#include "files/ReadLimits.h"
#include "files/TextCodec.h"
#include "files/TextFile.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace modES {

namespace {

    const QString LoadTitle = QStringLiteral("Erreur au chargement...");
    const QString SaveTitle = QStringLiteral("Erreur à l'enregistrement...");

    QString withoutLeadingSpaces(const QString &text)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i] == u' ')
            ++i;
        return text.mid(i);
    }

    QString withoutTrailingSpaces(const QString &text)
    {
        qsizetype n = text.size();
        while (n > 0 && text[n - 1] == u' ')
            --n;
        return text.left(n);
    }

    struct Commas {
        qsizetype first = -1, second = -1, third = -1;
    };

    Commas commas(const QString &line)
    {
        Commas v;
        v.first = line.indexOf(u',');
        if (v.first >= 0)
            v.second = line.indexOf(u',', v.first + 1);
        if (v.second >= 0)
            v.third = line.indexOf(u',', v.second + 1);
        return v;
    }

    double perMille(qint32 position, qint32 origin, float size)
    {
        // In 64 bits, so that no pair of positions can overflow the difference.
        const qint64 offset = qint64(position) - qint64(origin);
        return size > 0 ? double(offset) / double(size) * 1000.0 : 0.0;
    }

    // The fields of a node line, everything after the indentation. A comma would end its
    // field: a caption's is written as "‚" (U+201A, which the reader turns back), a URL's as
    // %2C, which means the same in an address.
    QString fields(const Noeud &node, const Noeud &root, float W, float H)
    {
        QString line = captionForFile(node.Legende) + u',' + urlForFile(node.URL);
        if (node.PosForcee) {
            line += u',' + writeNumber(perMille(node.X, root.X, W)) + u','
                + writeNumber(perMille(node.Y, root.Y, H));
        }
        return line;
    }

    Message loadError(const QString &text)
    {
        return Message { text, LoadTitle, MsgIcon::Error };
    }

}

QString captionForFile(QString caption)
{
    return caption.replace(u',', CaptionComma);
}

QString urlForFile(QString url)
{
    return url.replace(QStringLiteral(","), QStringLiteral("%2C"));
}

QString captionFromFile(QString caption)
{
    return caption.replace(CaptionComma, u',');
}

QString ExtraireLegende(const QString &line)
{
    const qsizetype comma = line.indexOf(u',');
    return withoutLeadingSpaces(comma < 0 ? line : line.left(comma));
}

QString ExtraireURL(const QString &line)
{
    const Commas v = commas(line);
    if (v.first < 0 || v.first == line.size() - 1)
        return {};
    const qsizetype end = v.second < 0 ? line.size() : v.second;
    return withoutTrailingSpaces(line.mid(v.first + 1, end - v.first - 1));
}

QString ExtraireX(const QString &line)
{
    const Commas v = commas(line);
    if (v.third < 0)
        return QStringLiteral("-1");
    return withoutTrailingSpaces(line.mid(v.second + 1, v.third - v.second - 1));
}

QString ExtraireY(const QString &line)
{
    const Commas v = commas(line);
    if (v.third < 0)
        return QStringLiteral("-1");
    return withoutTrailingSpaces(line.mid(v.third + 1));
}

qint32 NiveauEspaces(const QString &line)
{
    qint32 spaces = 0;
    while (spaces < line.size() && line[spaces] == u' ')
        ++spaces;
    // Divided by 4, halves to even: 2 spaces give 0, 6 give 2, 10 give 2.
    const qint32 quotient = spaces / 4;
    const qint32 remainder = spaces % 4;
    if (remainder < 2)
        return quotient;
    if (remainder > 2)
        return quotient + 1;
    return quotient % 2 == 0 ? quotient : quotient + 1;
}

double readNumber(const QString &field)
{
    std::string ascii;
    ascii.reserve(size_t(field.size()));
    for (QChar c : field) {
        if (c != u' ' && c != u'\t')
            ascii.push_back(c.unicode() < 0x80 ? char(c.unicode()) : '\x7F');
    }
    size_t i = 0;
    const size_t n = ascii.size();
    auto isDigitAt = [&](size_t k) { return k < n && ascii[k] >= '0' && ascii[k] <= '9'; };

    bool negative = false;
    if (i < n && (ascii[i] == '+' || ascii[i] == '-'))
        negative = ascii[i++] == '-';
    const size_t integerStart = i;
    while (isDigitAt(i))
        ++i;
    std::string integerPart = ascii.substr(integerStart, i - integerStart);
    std::string fraction;
    if (i < n && ascii[i] == '.') {
        const size_t start = ++i;
        while (isDigitAt(i))
            ++i;
        fraction = ascii.substr(start, i - start);
    }
    if (integerPart.empty() && fraction.empty())
        return 0.0;

    // The exponent counts only when digits follow the letter ("1E" reads 1).
    long long exponent = 0;
    if (i < n && (ascii[i] == 'E' || ascii[i] == 'e' || ascii[i] == 'D' || ascii[i] == 'd')) {
        size_t k = i + 1;
        bool negativeExponent = false;
        if (k < n && (ascii[k] == '+' || ascii[k] == '-'))
            negativeExponent = ascii[k++] == '-';
        if (isDigitAt(k)) {
            while (isDigitAt(k)) {
                // Saturates far beyond any exponent a double can carry.
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (ascii[k] - '0');
                ++k;
            }
            if (negativeExponent)
                exponent = -exponent;
        }
    }

    const std::string normalized = (integerPart.empty() ? std::string("0") : integerPart) + '.'
        + (fraction.empty() ? std::string("0") : fraction) + 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error]
        = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: the order of magnitude of the first significant
        // digit decides between an infinity and zero.
        const size_t firstSignificant = integerPart.find_first_not_of('0');
        long long magnitude;
        if (firstSignificant != std::string::npos) {
            magnitude = (long long)(integerPart.size() - firstSignificant) - 1 + exponent;
        } else {
            const size_t firstInFraction = fraction.find_first_not_of('0');
            if (firstInFraction == std::string::npos)
                return 0.0;
            magnitude = exponent - (long long)firstInFraction - 1;
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

QString writeNumber(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    // Fifteen significant digits, rounded, as d.dddddddddddddde±x; then written out in full.
    char buffer[64];
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const int exponent = std::stoi(scientific.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent < 0) {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else {
        const size_t integerDigits = size_t(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
        }
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString EcrireNoeud(const Noeud &node, const Noeud &root, qint64 indentation, float W, float H)
{
    return QString(qsizetype(indentation), u' ') + fields(node, root, W, H);
}

WriteResult Enregistrer(const NoeudList &nodes, float W, float H)
{
    WriteResult result;
    static const NoeudList rootOnly(1);
    const NoeudList &map = nodes.isEmpty() ? rootOnly : nodes;

    // Depth-first pre-order: a node, then its children's subtrees in the order of its child
    // list; a node is written once even if a damaged child list names it twice.
    struct Line {
        qint32 index;
        qint64 depth;
    };
    QVector<Line> order;
    order.reserve(map.size());
    TextCodec::EncodingChooser chooser;
    qint64 totalIndentation = 0;
    walkTree(map, 0, 0, [&](const TreeStep &step) {
        order.append({ step.node, step.level });
        const Noeud &node = map[step.node];
        // The texts as written: a caption comma becomes "‚", whose byte can make the file
        // look like UTF-8 ("â‚¬" is the UTF-8 of "€").
        chooser.add(captionForFile(node.Legende));
        chooser.add(urlForFile(node.URL));
        totalIndentation += 4 * qint64(step.level);
    });

    const Message tooLarge {
        QStringLiteral("Erreur : la carte est trop volumineuse pour être enregistrée : le fichier "
                       "dépasserait 256 Mo et ne pourrait plus être ouvert !"),
        SaveTitle, MsgIcon::Error
    };
    // A very deep map is mostly indentation: refuse it before building anything.
    if (totalIndentation > TextFile::MaxFileSize) {
        result.error = tooLarge;
        return result;
    }

    const TextCodec::Encoding encoding = chooser.encoding();
    QByteArray &bytes = result.bytes;
    bytes.append(FormatLine);
    bytes.append("\r\n ");
    bytes.append(QByteArray::number(map.size() - 1));
    bytes.append(" \r\n");
    const Noeud &root = map[0];
    for (const Line &line : order) {
        bytes.append(
            TextCodec::encode(EcrireNoeud(map[line.index], root, 4 * line.depth, W, H), encoding));
        bytes.append("\r\n");
        if (bytes.size() > TextFile::MaxFileSize) {
            result.bytes.clear();
            result.error = tooLarge;
            return result;
        }
    }
    return result;
}

Message formatError()
{
    return loadError(QStringLiteral("Erreur : le fichier spécifié n'est pas au bon format !"));
}

Message nulError(const QString &title)
{
    return Message { QStringLiteral("Erreur : le fichier contient des caractères nuls ; ce "
                                    "n'est pas un fichier texte que Ramifex sait lire. Il n'a "
                                    "pas été chargé."),
        title, MsgIcon::Error };
}

Message levelJumpWarning()
{
    return Message {
        QStringLiteral(
            "Erreur lors du chargement de l'arbre.. \r\nJe tente cependant de continuer..."),
        LoadTitle, MsgIcon::Information
    };
}

namespace {

    // Reads every line after the root's into the tree, as children of the nearest preceding node
    // whose level is lower, with an explicit stack instead of one nested call per level.
    std::optional<Message> LireFils(TextCodec::LineReader &reader, NoeudList &nodes,
        QVector<Message> &warnings, QVector<qint64> &warningLines, float W, float H)
    {
        // The children's readers, innermost last: each holds its node and that node's level. A line
        // at a level no deeper than the innermost reader's ends that reader and goes to the one
        // below; an empty line ends the reader that reads it and is consumed.
        struct Reader {
            qint32 parent;
            qint32 level;
        };
        QVector<Reader> stack { { 0, 0 } };
        while (!reader.atEnd()) {
            const QString line = reader.readLine();
            if (line.isEmpty()) {
                if (stack.size() > 1)
                    stack.removeLast();
                continue;
            }
            qint32 level = NiveauEspaces(line);
            while (stack.size() > 1 && level <= stack.last().level)
                stack.removeLast();
            const Reader top = stack.last();
            if (level <= top.level) {
                // Only the root's reader is left and the line is at level 0: it has no parent of a
                // lower level, so it becomes a child of the root as if indented once.
                level = 1;
            } else if (level > top.level + 1) {
                warnings.append(levelJumpWarning());
                warningLines.append(reader.lineNumber());
            }

            Noeud &parent = nodes[top.parent];
            if (parent.NbFils == MaxFils) {
                return loadError(QStringLiteral(
                    "Erreur : la ligne %1 donnerait un 256e fils au noeud « %2 » ; un noeud a "
                    "au plus 255 fils. Le fichier n'a pas été chargé.")
                                     .arg(reader.lineNumber())
                                     .arg(parent.Legende));
            }
            const qint32 q = qint32(nodes.size());
            parent.Fils.append(q);
            ++parent.NbFils;

            Noeud node;
            node.Legende = captionFromFile(ExtraireLegende(line));
            node.URL = ExtraireURL(line);
            if (commas(line).third >= 0) {
                node.X = roundToInt32(readNumber(ExtraireX(line)) * double(W) / 1000.0);
                node.Y = roundToInt32(readNumber(ExtraireY(line)) * double(H) / 1000.0);
                node.PosForcee = true;
            }
            nodes.append(std::move(node));
            stack.append({ q, level });
        }
        return std::nullopt;
    }

}

// The reader itself; Ouvrir holds it to the limits of every reader.
ReadResult openWithoutLimits(const QByteArray &bytes, float W, float H);

ReadResult Ouvrir(const QByteArray &bytes, float W, float H)
{
    return ReadLimits::within(
        bytes, ReadLimits::Shape::Lines, LoadTitle, [&] { return openWithoutLimits(bytes, W, H); });
}

ReadResult openWithoutLimits(const QByteArray &bytes, float W, float H)
{
    ReadResult result;
    TextCodec::LineReader reader(bytes);
    const Message incomplete = loadError(QStringLiteral(
        "Erreur : le fichier spécifié est incomplet : il s'arrête avant la ligne de la racine !"));

    if (reader.holdsNul()) {
        result.error = nulError(LoadTitle);
        return result;
    }
    // The format line is read as one item: leading spaces skipped, up to the first comma; what
    // follows a comma stands for the count line.
    if (reader.atEnd()) {
        result.error = formatError();
        return result;
    }
    const QString firstLine = reader.readLine();
    const QString item = withoutLeadingSpaces(firstLine);
    const qsizetype comma = item.indexOf(u',');
    if (!(comma < 0 ? item : item.left(comma)).startsWith(QLatin1String("RFX v1"))) {
        result.error = formatError();
        return result;
    }
    // The count line plays no part in reading.
    if (comma < 0) {
        if (reader.atEnd()) {
            result.error = incomplete;
            return result;
        }
        reader.readLine();
    }
    if (reader.atEnd()) {
        result.error = incomplete;
        return result;
    }

    NoeudList &nodes = result.nodes;
    // A node a line: the list is made once at about its size rather than grown line after
    // line, which copies it each time and leaves up to half of it unused. Blank lines make no
    // node, so a file of them reserves nothing.
    qsizetype lines = 0;
    bool lineStart = true;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            lineStart = true;
        } else if (lineStart) {
            ++lines;
            lineStart = false;
        }
    }
    nodes.reserve(lines);
    const QString rootLine = reader.readLine();
    nodes.resize(1);
    nodes[0].Legende = captionFromFile(ExtraireLegende(rootLine));
    nodes[0].URL = ExtraireURL(rootLine);

    result.error = LireFils(reader, nodes, result.warnings, result.warningLines, W, H);
    return result;
}

}
