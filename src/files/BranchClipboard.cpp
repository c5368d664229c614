// The clipboard's two forms of a branch, written and read without recursion.
#include "files/BranchClipboard.h"

#include "files/FreeMindFile.h"
#include "files/TextFile.h"
#include "files/modESTexte.h"
#include "model/TreeWalk.h"

#include <QMimeData>

namespace BranchClipboard {

namespace {

    // fromRamifex() compares the first line with this byte for byte, so a changed header makes the
    // branches copied by another build unreadable here.
    const QByteArray Header = QByteArrayLiteral("Ramifex branche 1");
    const QString ErrorTitle = QStringLiteral("Erreur...");

    Message error(const QString &text)
    {
        return Message { text, ErrorTitle, MsgIcon::Warning };
    }

    Message nothingToPaste()
    {
        return error(QStringLiteral("Le presse-papiers ne contient aucune branche à coller."));
    }

    QString escaped(const QString &s)
    {
        // A raw tab separates fields and a raw LF ends a node, so neither may be left in a text.
        // The backslash is doubled so that a typed backslash followed by "t" does not come back as
        // a tab.
        QString out;
        out.reserve(s.size());
        for (const QChar c : s) {
            switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    // The exact reverse of escaped(). A sequence it does not write gives nullopt, and the caller
    // then refuses the whole branch.
    std::optional<QString> unescaped(QStringView s)
    {
        QString out;
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] != QLatin1Char('\\')) {
                out += s[i];
                continue;
            }
            // Steps onto the character after the backslash; a backslash that ends the text has
            // none and is an error.
            if (++i >= s.size())
                return std::nullopt;
            switch (s[i].unicode()) {
            case '\\':
                out += QLatin1Char('\\');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            default:
                return std::nullopt;
            }
        }
        return out;
    }

    void appendChild(NoeudList &nodes, qint32 parent, Noeud n)
    {
        // The new node's index is the size before the append. The caller has already checked that
        // `parent` has fewer than MaxFils children.
        const qint32 q = qint32(nodes.size());
        nodes.append(std::move(n));
        // Taken after the append, which may move the list's storage and would leave an earlier
        // reference dangling. Fils and NbFils change together so that they agree.
        Noeud &p = nodes[parent];
        p.Fils.append(q);
        ++p.NbFils;
    }

}

QString toText(const NoeudList &branch)
{
    QString out;
    if (branch.isEmpty())
        return out;
    walkTree(branch, 0, 0, [&](const TreeStep &step) {
        const QString &caption = branch[step.node].Legende;
        out += QString(step.level, QLatin1Char('\t'));
        // A caption's own leading tab would read as one more level; the reader drops the space.
        if (caption.startsWith(QLatin1Char('\t')))
            out += QLatin1Char(' ');
        // The caption goes out unescaped, since this form is for other programs; URLs, positions
        // and extras are only in toRamifex().
        out += caption + QLatin1Char('\n');
    });
    return out;
}

QByteArray toRamifex(const NoeudList &branch)
{
    QByteArray out = Header + '\n';
    // A header alone, which fromRamifex() refuses as it wants at least one node.
    if (branch.isEmpty())
        return out;
    // Children are pushed last first so that they come off in list order.
    QVector<std::pair<qint32, qint32>> stack { { 0, 0 } };
    // Each node is written at most once, so a list whose links form a loop or share a child still
    // comes to an end.
    QVector<bool> written(branch.size(), false);
    while (!stack.isEmpty()) {
        const auto [i, depth] = stack.takeLast();
        if (i < 0 || i >= branch.size() || written[i])
            continue;
        written[i] = true;
        const Noeud &n = branch[i];
        // The depth in tabs, then two fields that are there even when empty. The reader tells the
        // kinds of line apart by their number of fields: 2, or 4 with a position, plus 1 with
        // extras.
        QString line = QString(depth, QLatin1Char('\t')) + escaped(n.Legende) + QLatin1Char('\t')
            + escaped(n.URL);
        if (n.PosForcee)
            line += QStringLiteral("\t%1\t%2").arg(n.X).arg(n.Y);
        // What another editor's file gave the node goes along, so that a branch pasted into
        // another map (or another Ramifex) keeps it.
        if (n.extras)
            line += QLatin1String("\tx:")
                + QString::fromLatin1(NodeExtrasOps::toBytes(*n.extras).toBase64());
        out += line.toUtf8() + '\n';
        // Takes the smaller of the two counts, so that a NbFils larger than the list does not read
        // past its end.
        const int count = std::min<int>(n.NbFils, int(n.Fils.size()));
        for (int k = count - 1; k >= 0; --k)
            stack.append({ n.Fils[k], depth + 1 });
    }
    return out;
}

QMimeData *toMimeData(const NoeudList &branch)
{
    // Has no parent: the caller owns it until it hands it to the clipboard, which takes it over.
    auto *data = new QMimeData;
    data->setText(toText(branch));
    data->setData(QString::fromLatin1(MimeType), toRamifex(branch));
    return data;
}

Reading fromText(const QString &text)
{
    Reading r;
    if (text.trimmed().isEmpty()) {
        r.error = nothingToPaste();
        return r;
    }
    // No more than a file the import would read: 256 MiB, at up to four bytes a character.
    if (text.size() > TextFile::MaxFileSize / 4) {
        r.error = error(QStringLiteral(
            "Le texte du presse-papiers dépasse 64 millions de caractères : rien n'a été collé."));
        return r;
    }
    struct Line {
        qint32 level;
        QString caption;
    };
    QVector<Line> lines;
    bool flat = true;
    // The pieces are views into `text`; only the captions kept are copied.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Lines may end in CR LF; the split took the LF and this takes the CR.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        qint32 level = 0;
        while (level < line.size() && line[level] == QLatin1Char('\t'))
            ++level;
        // Spaces after the tabs are not part of the depth. Dropping them also undoes the space
        // toText() puts before a caption that starts with a tab, and that tab then stays in the
        // caption.
        qsizetype start = level;
        while (start < line.size() && line[start] == QLatin1Char(' '))
            ++start;
        // No map holds a NUL character: it is dropped with the rest of the line kept.
        QString caption = line.mid(start).toString();
        caption.remove(QChar(0));
        if (!lines.isEmpty() && level != lines.first().level)
            flat = false;
        lines.append({ level, std::move(caption) });
    }
    if (lines.isEmpty()) {
        r.error = nothingToPaste();
        return r;
    }
    r.branch.resize(1);
    r.branch[0].Legende = lines.first().caption;
    // A single line is flat as well: a branch of one node without siblings.
    if (flat) {
        for (qsizetype k = 1; k < lines.size(); ++k)
            r.siblings.append(lines[k].caption);
        return r;
    }
    // The first line's depth is taken off every line; a line less indented sits at depth 0.
    // Each reader holds its node and that node's depth, innermost last; the root's is -1.
    const qint32 base = lines.first().level;
    // Lines at depths 0, 1, 3 and 2 show the rule: the third hangs under the second although it
    // skips a level; the fourth drops the third (2 <= 3), stops at the second (2 > 1) and becomes
    // its child.
    QVector<std::pair<qint32, qint32>> readers { { 0, -1 } };
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const qint32 level = std::max(lines[k].level - base, 0);
        // The root is never removed, so a line at depth 0 finds it as its parent.
        while (readers.size() > 1 && level <= readers.last().second)
            readers.removeLast();
        const qint32 parent = readers.last().first;
        if (r.branch[parent].NbFils >= MaxFils) {
            // The message quotes the parent's caption, so it is built before the branch is
            // cleared. Clearing leaves no half-read branch for the caller.
            r.error = error(QStringLiteral("Le noeud « %1 » de la branche aurait plus de 255 "
                                           "fils : rien n'a été collé.")
                                .arg(r.branch[parent].Legende));
            r.branch.clear();
            return r;
        }
        Noeud n;
        n.Legende = std::move(lines[k].caption);
        appendChild(r.branch, parent, std::move(n));
        readers.append({ qint32(r.branch.size() - 1), level });
    }
    return r;
}

Reading fromRamifex(const QByteArray &bytes)
{
    Reading r;
    const Message invalid
        = error(QStringLiteral("Le presse-papiers ne contient pas une branche lisible."));
    if (bytes.size() > TextFile::MaxFileSize) {
        r.error = invalid;
        return r;
    }
    QList<QByteArray> lines = bytes.split('\n');
    // The LF after the last node leaves one empty piece at the end of the split; an empty line
    // anywhere else is refused below for its number of fields.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || lines.first() != Header) {
        r.error = invalid;
        return r;
    }
    // Built apart and moved into the result only at the end, so every error returns an empty
    // branch.
    NoeudList nodes;
    // The last node read at each depth: the parents of the next lines.
    QVector<qint32> parents;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        // Our writer never puts a NUL there (no reader lets one into a map): the data is
        // damaged, as the map file reader would judge it.
        if (lines[l].contains('\0')) {
            r.error = invalid;
            return r;
        }
        const QString line = QString::fromUtf8(lines[l]);
        const qint32 depth = modES::NiveauTabulations(line);
        QStringList fields = QStringView(line).mid(depth).toString().split(QLatin1Char('\t'));
        NodeExtrasRef extras;
        // The number of fields decides, not the prefix alone: a URL that begins with "x:" is the
        // last of 2 fields and is left as it is. Taking the extras off brings the count back to 2
        // or 4.
        if ((fields.size() == 3 || fields.size() == 5)
            && fields.last().startsWith(QLatin1String("x:"))) {
            extras = NodeExtrasOps::fromBytes(QByteArray::fromBase64(
                fields.takeLast().mid(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
            if (!extras || !FreeMindFile::soundExtras(*extras)) {
                r.error = invalid;
                return r;
            }
        }
        const bool isFirst = nodes.isEmpty();
        // The first node is the root, at depth 0, and no other may be. `parents` has one entry per
        // open depth, so after a node at depth 2 it holds 3 and the next line may be at depth 1 to
        // 3, but not skip to 4.
        if ((isFirst ? depth != 0 : (depth < 1 || depth > parents.size()))
            || (fields.size() != 2 && fields.size() != 4)) {
            r.error = invalid;
            return r;
        }
        Noeud n;
        // Unescaped only after the split, when the tabs that belong to a text can no longer be
        // taken for separators.
        const auto caption = unescaped(fields[0]);
        const auto url = unescaped(fields[1]);
        if (!caption || !url) {
            r.error = invalid;
            return r;
        }
        n.Legende = *caption;
        n.URL = *url;
        n.extras = std::move(extras);
        if (fields.size() == 4) {
            bool okX = false;
            bool okY = false;
            n.X = fields[2].toInt(&okX);
            n.Y = fields[3].toInt(&okY);
            if (!okX || !okY) {
                r.error = invalid;
                return r;
            }
            // Set only once both coordinates have been read as whole numbers.
            n.PosForcee = true;
        }
        if (isFirst) {
            nodes.append(std::move(n));
            parents = { 0 };
            continue;
        }
        const qint32 parent = parents[depth - 1];
        if (nodes[parent].NbFils >= MaxFils) {
            r.error = error(QStringLiteral("Le noeud « %1 » de la branche aurait plus de 255 "
                                           "fils : rien n'a été collé.")
                                .arg(nodes[parent].Legende));
            return r;
        }
        appendChild(nodes, parent, std::move(n));
        // Closes the nodes at this depth and deeper before the new one takes its place: with 3
        // entries and a depth of 1, only the root's is kept and the new node becomes the second.
        parents.resize(depth);
        parents.append(qint32(nodes.size() - 1));
    }
    r.branch = std::move(nodes);
    return r;
}

Reading fromMimeData(const QMimeData *data)
{
    if (!data) {
        Reading r;
        r.error = nothingToPaste();
        return r;
    }
    const QString type = QString::fromLatin1(MimeType);
    if (data->hasFormat(type)) {
        Reading r = fromRamifex(data->data(type));
        // Unsound data of our own type falls back to the text when there is one; its error is
        // returned only when there is none.
        if (r.ok() || !data->hasText())
            return r;
    }
    if (data->hasText())
        return fromText(data->text());
    Reading r;
    r.error = nothingToPaste();
    return r;
}

}
