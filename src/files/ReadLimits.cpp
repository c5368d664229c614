// The pre-scan over the file's bytes and the cut of long captions.
#include "files/ReadLimits.h"

#include <QLocale>

namespace ReadLimits {

namespace {

    QString grouped(qint64 n)
    {
        // "1 000" with the no-break space French puts between thousands.
        QString t = QString::number(n);
        // Going from the right keeps the positions still to come valid: "1234567" is split at 4,
        // then at 1, into "1 234 567". `n` must not be negative, or "-100" would be split after
        // its sign.
        for (qsizetype i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, QChar(0x00A0));
        return t;
    }

    Message tooManyAttributes(qint64 line, const QString &title)
    {
        // The limit is put in from `MaxAttributes`, so the wording follows the constant.
        return Message { QStringLiteral("Erreur : à la ligne %1, un élément du fichier a plus de "
                                        "%2 attributs, le plus que Ramifex puisse lire. Le "
                                        "fichier n'a pas été lu.")
                             .arg(line)
                             .arg(grouped(MaxAttributes)),
            title, MsgIcon::Error };
    }

    Message tooLong(qint64 line, const QString &title)
    {
        // The size is fixed wording here, not taken from `MaxFieldBytes`: whoever changes that
        // limit must change this sentence too.
        return Message { QStringLiteral("Erreur : à la ligne %1, le fichier contient un texte de "
                                        "plus de 1 Mo, trop long pour une légende. Le fichier "
                                        "n'a pas été lu.")
                             .arg(line),
            title, MsgIcon::Error };
    }

    std::optional<Message> scanLines(const QByteArray &bytes, const QString &title)
    {
        qint64 line = 1;
        qsizetype start = 0;
        const qsizetype n = bytes.size();
        const char *p = bytes.constData();
        // Runs one step past the last byte, so that a last line without a line end is measured as
        // well.
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && p[i] != '\n' && p[i] != '\r')
                continue;
            // Counted in bytes, not characters; a line of exactly `MaxFieldBytes` passes.
            if (i - start > MaxFieldBytes)
                return tooLong(line, title);
            if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            ++line;
            start = i + 1;
        }
        return std::nullopt;
    }

    // One pass of a small state machine: text, a tag (its quoted values counted and measured),
    // and the constructs whose content is not markup (comments, CDATA, processing
    // instructions, declarations).
    std::optional<Message> xml(const QByteArray &bytes, const QString &title)
    {
        const char *p = bytes.constData();
        const qsizetype n = bytes.size();
        qint64 line = 1;
        qsizetype textRun = 0;
        qsizetype i = 0;
        // Skipped content is still walked byte by byte, since the line numbers in later messages
        // depend on its line ends.
        auto advanceTo = [&](qsizetype end) {
            for (; i < end; ++i)
                if (p[i] == '\n')
                    ++line;
        };
        // Moves past the next `terminator`; its length (the content) or -1 at the end of the file.
        auto skipPast = [&](const char *terminator, qsizetype terminatorLength) -> qsizetype {
            const qsizetype start = i;
            const qsizetype j
                = bytes.indexOf(QByteArray::fromRawData(terminator, terminatorLength), i);
            // Without a terminator, all that is left counts as content, so an unclosed CDATA
            // section is still measured against the limit.
            if (j < 0) {
                advanceTo(n);
                return n - start;
            }
            advanceTo(j + terminatorLength);
            return j - start;
        };
        while (i < n) {
            const char c = p[i];
            if (c != '<') {
                if (c == '\n')
                    ++line;
                // Counts the bytes since the last markup, line ends included. The line reported is
                // the one where the limit is passed, not the one where the text began.
                if (++textRun > MaxFieldBytes)
                    return tooLong(line, title);
                ++i;
                continue;
            }
            textRun = 0;
            // Nine bytes are enough for the longest opening tested, "<![CDATA[", and fewer are
            // taken near the end of the file. This is a view into `bytes`, not a copy.
            const QByteArray ahead = QByteArray::fromRawData(p + i, std::min<qsizetype>(n - i, 9));
            const qint64 tagLine = line;
            // Comments and CDATA must be tested before the plain "<!", which they also begin with;
            // otherwise they would end at their first '>'.
            if (ahead.startsWith("<!--")) {
                i += 4;
                skipPast("-->", 3);
            } else if (ahead.startsWith("<![CDATA[")) {
                i += 9;
                if (skipPast("]]>", 3) > MaxFieldBytes)
                    return tooLong(tagLine, title);
            } else if (ahead.startsWith("<?")) {
                i += 2;
                skipPast("?>", 2);
            } else if (ahead.startsWith("<!")) {
                i += 2;
                skipPast(">", 1);
            } else {
                // A tag: each quoted value is one attribute's.
                ++i;
                int attributes = 0;
                // A '>' inside quotes does not end the tag, because the inner loop consumes the
                // whole value up to the same quote that opened it. In <a b="x>y" c='"'> two
                // attributes are counted.
                while (i < n && p[i] != '>') {
                    const char q = p[i];
                    if (q != '"' && q != '\'') {
                        if (q == '\n')
                            ++line;
                        ++i;
                        continue;
                    }
                    const qint64 valueLine = line;
                    ++i;
                    const qsizetype start = i;
                    while (i < n && p[i] != q) {
                        if (p[i] == '\n')
                            ++line;
                        ++i;
                    }
                    // Also reached when the file ends inside the value, so an unclosed quote
                    // cannot carry an overlong value past the limit.
                    if (i - start > MaxFieldBytes)
                        return tooLong(valueLine, title);
                    if (++attributes > MaxAttributes)
                        return tooManyAttributes(tagLine, title);
                    ++i;
                }
                // `i` may go past `n` here when the tag is never closed; each loop tests `i < n`
                // before reading a byte.
                ++i;
            }
        }
        return std::nullopt;
    }

}

std::optional<Message> preScan(const QByteArray &bytes, Shape shape, const QString &title)
{
    // An empty result means no limit was exceeded; it does not mean the file is well formed.
    return shape == Shape::Xml ? xml(bytes, title) : scanLines(bytes, title);
}

std::optional<Message> cutCaptions(NoeudList &nodes, const QString &title)
{
    qint64 cutCount = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).Legende.size() <= MaxCaption)
            continue;
        QString &caption = nodes[i].Legende;
        // Never between the two halves of a character outside the basic plane.
        const qsizetype cut
            = caption.at(MaxCaption - 1).isHighSurrogate() ? MaxCaption - 1 : MaxCaption;
        // `MaxCaption` counts UTF-16 units. If the unit at `MaxCaption - 1` opens a pair, the
        // caption ends one unit shorter. That index exists because shorter captions were passed
        // over above.
        caption.truncate(cut);
        ++cutCount;
    }
    if (cutCount == 0)
        return std::nullopt;
    // One argument fills both places of a repeated marker, which is why the limit is given once
    // though it is shown twice.
    return Message { cutCount == 1
            ? QStringLiteral("Une légende de plus de %1 caractères a été coupée à %1 caractères.")
                  .arg(grouped(MaxCaption))
            : QStringLiteral("%1 légendes de plus de %2 caractères ont été coupées à %2 "
                             "caractères.")
                  .arg(grouped(cutCount), grouped(MaxCaption)),
        title, MsgIcon::Warning };
}

ReadResult within(const QByteArray &bytes, Shape shape, const QString &title,
    const std::function<ReadResult()> &read)
{
    // Comes before `read` is called, so a file over the limits never reaches its parser. `read` is
    // not handed the bytes: the caller must make it read these same ones.
    if (auto refusal = preScan(bytes, shape, title))
        return ReadResult::failure(*refusal);
    ReadResult r = read();
    // A failed read is returned as it is. After a successful one, the warning about cut captions
    // follows those the reader gave.
    if (r.ok())
        if (auto cutWarning = cutCaptions(r.nodes, title))
            r.warnings << *cutWarning;
    return r;
}

}
