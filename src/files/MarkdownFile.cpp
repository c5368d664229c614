// The Markdown writer and its line-by-line reader.
#include "files/MarkdownFile.h"

#include "files/MarkdownInline.h"
#include "files/TextCodec.h"
#include "files/TreeBuilder.h"

namespace MarkdownFile {

namespace {

    // What the writer puts after the marker of an empty item, and the reader takes back.
    constexpr const char *EmptyItem = "&#32;";

    // The columns of leading white space (a tab reaches the next multiple of 4) and where the
    // text begins.
    int indentation(const QString &line, qsizetype &start)
    {
        int columns = 0;
        start = 0;
        while (start < line.size() && (line[start] == u' ' || line[start] == u'\t')) {
            columns = line[start] == u'\t' ? (columns / 4 + 1) * 4 : columns + 1;
            ++start;
        }
        return columns;
    }

    // Blanks are spaces and tabs only, as Markdown has them: other white space is text.
    QString trimBlanks(const QString &text)
    {
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && (text[start] == u' ' || text[start] == u'\t'))
            ++start;
        while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
            --end;
        return text.mid(start, end - start);
    }

    bool isBlank(const QString &line)
    {
        for (const QChar c : line)
            if (c != u' ' && c != u'\t')
                return false;
        return true;
    }

    // "***", "- - -", "___": a rule, not a list.
    bool isRule(const QString &text)
    {
        QChar mark;
        int n = 0;
        for (const QChar c : text) {
            if (c == u' ' || c == u'\t')
                continue;
            if (c != u'-' && c != u'*' && c != u'_')
                return false;
            if (n > 0 && c != mark)
                return false;
            mark = c;
            ++n;
        }
        return n >= 3;
    }

    // A line that underlines a heading: "===" (level 1) or "---" (level 2); 0 when it is not.
    int underlineLevel(const QString &text)
    {
        const QString t = trimBlanks(text);
        if (t.isEmpty())
            return 0;
        for (const QChar c : t)
            if (c != t[0])
                return 0;
        return t[0] == u'=' ? 1 : t[0] == u'-' ? 2 : 0;
    }

    // An opening or closing code fence: its character and length, or a length of 0.
    int fence(const QString &text, QChar &mark)
    {
        if (text.isEmpty() || (text[0] != u'`' && text[0] != u'~'))
            return 0;
        mark = text[0];
        int n = 0;
        while (n < text.size() && text[n] == mark)
            ++n;
        // What follows a fence of backticks holds none (else it is a code span).
        if (mark == u'`' && text.indexOf(u'`', n) >= 0)
            return 0;
        return n >= 3 ? n : 0;
    }

    // A list marker at the start of `text`: its length (the marker and the blanks after it,
    // up to the content), or 0.
    int listMarker(const QString &text, int &width)
    {
        qsizetype n = 0;
        if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'*' || text[0] == u'+')) {
            n = 1;
        } else {
            while (n < text.size() && n < 9 && text[n].isDigit() && text[n].unicode() < 0x80)
                ++n;
            if (n == 0 || n >= text.size() || (text[n] != u'.' && text[n] != u')'))
                return 0;
            ++n;
        }
        if (n < text.size() && text[n] != u' ' && text[n] != u'\t')
            return 0;
        // The content starts after one to four blanks; more belong to the content.
        qsizetype blanks = 0;
        while (n + blanks < text.size() && text[n + blanks] == u' ' && blanks < 5)
            ++blanks;
        if (blanks == 0 || blanks == 5 || n + blanks >= text.size())
            blanks = 1;
        width = int(n + blanks);
        return int(std::min<qsizetype>(n + blanks, text.size()));
    }

    // A heading "# Titre #": its level, and its text in `title`; 0 when it is not one.
    int heading(const QString &text, QString &title)
    {
        int n = 0;
        while (n < text.size() && text[n] == u'#')
            ++n;
        if (n == 0 || n > 6 || (n < text.size() && text[n] != u' ' && text[n] != u'\t'))
            return 0;
        QString rest = trimBlanks(text.mid(n));
        // A closing run of '#' after a blank goes, unless escaped.
        qsizetype end = rest.size();
        while (end > 0 && rest[end - 1] == u'#')
            --end;
        if (end == 0)
            rest.clear();
        else if (end < rest.size() && (rest[end - 1] == u' ' || rest[end - 1] == u'\t'))
            rest = trimBlanks(rest.left(end));
        title = rest;
        return n;
    }

    Message skippedLinesWarning(qint64 lines)
    {
        return Message { QStringLiteral(
                             "Ramifex ne lit que les titres et les listes d'un texte Markdown ; %1 "
                             "(paragraphes, code, citations, tableaux...) %2.")
                             .arg(lines > 1 ? QStringLiteral("%1 autres lignes").arg(lines)
                                            : QStringLiteral("une autre ligne"),
                                 lines > 1 ? QStringLiteral("ont été ignorées")
                                           : QStringLiteral("a été ignorée")),
            QStringLiteral("Importation d'un texte Markdown"), MsgIcon::Information };
    }

    // A node's caption and URL as Markdown. A caption of one space would be written as the very
    // reference that marks an empty item or heading: it takes the hexadecimal one, which reads back
    // the same.
    QString linkText(const Noeud &n)
    {
        const QString text = MarkdownInline::link(n.Legende, n.URL);
        return text == QLatin1String(EmptyItem) ? QStringLiteral("&#x20;") : text;
    }

}

modES::WriteResult write(const NoeudList &nodes)
{
    modES::WriteResult result;
    if (nodes.isEmpty())
        return result;
    const Noeud &root = nodes[0];
    QString text = QStringLiteral("#");
    if (!root.Legende.isEmpty() || !root.URL.isEmpty())
        text += u' ' + linkText(root);
    text += u'\n';
    const int rootCount = std::min<int>(root.NbFils, int(root.Fils.size()));
    if (rootCount > 0)
        text += u'\n';
    QVector<bool> written(nodes.size(), false);
    written[0] = true;
    QVector<std::pair<qint32, int>> stack;
    for (int k = rootCount - 1; k >= 0; --k)
        stack.append({ root.Fils[k], 0 });
    qint64 textLength = 0;
    while (!stack.isEmpty()) {
        const auto [i, level] = stack.takeLast();
        if (i < 0 || i >= nodes.size() || written[i])
            continue;
        written[i] = true;
        const Noeud &n = nodes[i];
        // An empty item is a space written as a reference: a bare "-" under an item would
        // underline it as a heading, and the empty node would be lost.
        const QString body
            = n.Legende.isEmpty() && n.URL.isEmpty() ? QLatin1String(EmptyItem) : linkText(n);
        const QString line
            = QString(2 * qsizetype(level), u' ') + QStringLiteral("- ") + body + u'\n';
        textLength += line.size();
        if (auto error = TreeBuilder::tooLargeToReadBack(textLength)) {
            result.error = error;
            return result;
        }
        text += line;
        const int count = std::min<int>(n.NbFils, int(n.Fils.size()));
        for (int k = count - 1; k >= 0; --k)
            stack.append({ n.Fils[k], level + 1 });
    }
    result.bytes = text.toUtf8();
    if (auto error = TreeBuilder::tooLargeToReadBack(result.bytes.size())) {
        result.bytes.clear();
        result.error = error;
    }
    return result;
}

ReadResult read(const QByteArray &bytes, const QString &defaultRootCaption)
{
    ReadResult result;

    // Read as the outline import reads its text: UTF-8, Windows-1252 or UTF-16 behind its mark,
    // and no NUL character, which no text holds.
    TextCodec::LineReader reader(bytes);
    if (reader.holdsNul())
        return ReadResult::failure(TreeBuilder::refusal(QStringLiteral(
            "Erreur : le fichier contient des caractères nuls ; ce n'est pas un "
            "texte Markdown que Ramifex sait lire. Le fichier n'a pas été importé.")));
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    TreeBuilder::Tree tree;
    // Headings nest by level under a root named after the file; a file whose one top heading
    // holds everything makes that heading the root, once read.
    tree.root().Legende = defaultRootCaption;
    bool rootGiven = false; // whether a heading or an item was read
    qint32 headingsUnderRoot = 0; // headings among the root's children
    qint64 tooDeepLine = 0; // the first line one level deeper than a root of its own allows
    // Open headings and open list items, innermost last.
    struct Heading {
        int level;
        qint32 node;
    };
    struct Item {
        int column; // where its marker stands
        int content; // where its content starts: a deeper item stands at least there
        qint32 node;
    };
    QVector<Heading> headings;
    QVector<Item> items;
    qint32 openItem = -1; // the item whose lines may go on, or -1
    // Its text as typed so far, its lines apart: its inline markup is read once the item ends,
    // as a whole, since a code span or emphasis may go over a line end.
    QString openItemText;
    qint64 skipped = 0;
    qint64 paragraphLine = -1; // the line number of a text line just left out, for an underline
    QString paragraphText;
    qint64 paragraphLines = 0;
    bool paragraphOutsideItems = false;
    qint64 quoteLine = -1; // the line number of the last line of a quotation
    QChar fenceMark;
    int fenceLength = 0; // inside a fenced code block while not 0
    int fenceColumn = 0; // the content column of the item holding the code, 0 outside items

    auto depth = [&] { return int(headings.size() + items.size()); };
    auto addNode = [&](qint32 parent, const QString &text, qint64 lineNumber,
                       qint32 &q) -> std::optional<Message> {
        // One level more than the limit is allowed while the top heading may become the root.
        if (depth() >= TreeBuilder::MaxDepth + 1)
            return TreeBuilder::tooDeep(lineNumber);
        if (depth() == TreeBuilder::MaxDepth && tooDeepLine == 0)
            tooDeepLine = lineNumber;
        if (auto error = tree.append(parent, lineNumber, q))
            return error;
        Noeud &n = tree.noeuds()[q];
        if (text != QLatin1String(EmptyItem))
            MarkdownInline::split(text, n.Legende, n.URL);
        return std::nullopt;
    };

    auto closeItem = [&] {
        if (openItem >= 0 && openItemText != QLatin1String(EmptyItem)) {
            Noeud &n = tree.noeuds()[openItem];
            MarkdownInline::split(openItemText, n.Legende, n.URL);
        }
        openItem = -1;
        openItemText.clear();
    };

    auto addHeading
        = [&](int level, const QString &text, qint64 lineNumber) -> std::optional<Message> {
        items.clear();
        closeItem();
        rootGiven = true;
        while (!headings.isEmpty() && headings.last().level >= level)
            headings.removeLast();
        // A heading with no heading of a lower level above it is one of the root's children.
        const qint32 parent = headings.isEmpty() ? 0 : headings.last().node;
        if (parent == 0)
            ++headingsUnderRoot;
        qint32 q = -1;
        if (auto error = addNode(parent, text, lineNumber, q))
            return error;
        headings.append({ level, q });
        return std::nullopt;
    };

    // A front matter block ("---" first, up to "---" or "...") is the file's settings, not its
    // text.
    qint64 firstLine = 0;
    if (!lines.isEmpty() && trimBlanks(lines[0]) == QLatin1String("---")) {
        for (qint64 k = 1; k < lines.size(); ++k) {
            const QString end = trimBlanks(lines[k]);
            if (end == QLatin1String("---") || end == QLatin1String("...")) {
                firstLine = k + 1;
                break;
            }
        }
    }
    for (qint64 k = firstLine; k < lines.size(); ++k) {
        const QString &line = lines[k];
        const qint64 lineNumber = k + 1;
        qsizetype start = 0;
        const int column = indentation(line, start);
        const QString text = line.mid(start);

        // Code in an item ends with the item: at a line that stands outside it.
        if (fenceLength > 0 && column < fenceColumn && !isBlank(line))
            fenceLength = 0;
        if (fenceLength > 0) {
            QChar mark;
            if (column < fenceColumn + 4 && fence(text, mark) >= fenceLength && mark == fenceMark
                && isBlank(text.mid(fence(text, mark))))
                fenceLength = 0;
            ++skipped;
            continue;
        }
        if (isBlank(line)) {
            closeItem();
            paragraphLine = -1;
            continue;
        }
        // Right under a line of text: an indented line goes on with it.
        const bool paragraphGoesOn = paragraphLine == lineNumber - 1;
        // Underlined text lines are a heading, the underline in the item they stand in.
        if (paragraphGoesOn && column < 4 && underlineLevel(text) > 0
            && (paragraphOutsideItems || items.isEmpty() || column >= items.last().content)) {
            skipped -= paragraphLines;
            paragraphLine = -1;
            if (auto error = addHeading(underlineLevel(text), paragraphText, lineNumber - 1))
                return ReadResult::failure(*error);
            continue;
        }
        paragraphLine = -1;
        // The item the line stands in: the innermost whose content starts at or before it.
        int container = 0;
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            if (column >= items[i].content) {
                container = items[i].content;
                break;
            }
        auto leaveItems = [&] {
            while (!items.isEmpty() && column < items.last().content)
                items.removeLast();
        };
        // A fence opens code as far in as the content of the item it stands in.
        QChar openingMark;
        if (column < container + 4 && fence(text, openingMark) > 0) {
            leaveItems();
            fenceMark = openingMark;
            fenceLength = fence(text, openingMark);
            fenceColumn = container;
            closeItem();
            ++skipped;
            continue;
        }
        if (column < 4) {
            QString headingText;
            if (const int level = heading(text, headingText)) {
                if (auto error = addHeading(level, headingText, lineNumber))
                    return ReadResult::failure(*error);
                continue;
            }
            if (isRule(text)) {
                // A rule ends the items it stands outside.
                leaveItems();
                closeItem();
                continue;
            }
        }
        // Four columns past the content of the item the line stands in (or past the margin):
        // no item, but the text above going on, or else indented code, left out.
        const bool indented = column >= container + 4;
        if (indented && openItem < 0 && !paragraphGoesOn) {
            leaveItems();
            ++skipped;
            continue;
        }
        // A quotation is left out, with the lines of text that go on with it, and is no part
        // of the item above it.
        if (!indented && text.startsWith(u'>')) {
            leaveItems();
            quoteLine = lineNumber;
            closeItem();
            ++skipped;
            continue;
        }
        int width = 0;
        int m = indented ? 0 : listMarker(text, width);
        // Under a paragraph (outside any item, or an item's own text for a list inside it),
        // only a list starting at 1 (or unnumbered), with text, begins: other lines go on with
        // the paragraph.
        if (m > 0
            && ((paragraphGoesOn && paragraphOutsideItems)
                || (openItem >= 0 && column >= items.last().content))) {
            qsizetype digits = 0;
            while (text[digits].isDigit() && text[digits].unicode() < 0x80)
                ++digits;
            if ((digits > 0 && QStringView(text).left(digits).toInt() != 1)
                || trimBlanks(text.mid(m)).isEmpty())
                m = 0;
        }
        if (m > 0) {
            while (!items.isEmpty() && column < items.last().content)
                items.removeLast();
            rootGiven = true;
            const qint32 parent = !items.isEmpty() ? items.last().node
                : !headings.isEmpty()              ? headings.last().node
                                                   : 0;
            closeItem();
            qint32 q = -1;
            if (auto error = addNode(parent, QString(), lineNumber, q))
                return ReadResult::failure(*error);
            items.append({ column, column + width, q });
            openItem = q;
            openItemText = trimBlanks(text.mid(m));
            continue;
        }
        if (openItem >= 0) {
            // A line that goes on with the item above it. Appended in place: an item going on
            // over many lines is read once, in time linear in its length.
            if (openItemText == QLatin1String(EmptyItem))
                openItemText = trimBlanks(text);
            else
                openItemText += u'\n' + trimBlanks(text);
            continue;
        }
        if (quoteLine == lineNumber - 1) {
            quoteLine = lineNumber;
            ++skipped;
            continue;
        }
        // A line of text that does not go on with an item or a paragraph ends the items it
        // stands outside; the lines of one paragraph go together, for an underline below them.
        if (!paragraphGoesOn)
            leaveItems();
        paragraphOutsideItems = items.isEmpty();
        ++skipped;
        paragraphLine = lineNumber;
        if (paragraphGoesOn) {
            paragraphText += u' ' + trimBlanks(text);
            ++paragraphLines;
        } else {
            paragraphText = trimBlanks(text);
            paragraphLines = 1;
        }
    }

    closeItem();
    if (!rootGiven && skipped == 0)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient ni titre ni liste : il n'y a rien à "
                           "importer. Le fichier n'a pas été importé.")));
    if (!rootGiven)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient ni titre ni liste que Ramifex puisse "
                           "lire. Le fichier n'a pas été importé.")));
    NoeudList &nodes = tree.noeuds();
    // One top heading holding everything: it is the root. Every index moves up by one.
    if (nodes[0].NbFils == 1 && headingsUnderRoot == 1) {
        nodes.removeFirst();
        for (Noeud &n : nodes)
            for (qint32 &f : n.Fils)
                --f;
    } else if (tooDeepLine > 0) {
        return ReadResult::failure(TreeBuilder::tooDeep(tooDeepLine));
    }
    result.nodes = std::move(nodes);
    if (skipped > 0)
        result.warnings << skippedLinesWarning(skipped);
    return result;
}

}
