// The gathered level-jump messages.
#include "files/LevelJumps.h"

#include <QStringList>

namespace LevelJumps {

QString lineList(const QVector<qint64> &lines)
{
    QStringList pieces;
    for (qsizetype i = 0; i < lines.size();) {
        qsizetype j = i;
        // A repeated or out-of-order number starts a new run: 7, 8, 9, 12 gives 7-9, then 12.
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        // Tested only when another run follows, so exactly 100 runs get no suffix; i is still the
        // first line left out.
        if (pieces.size() == 100)
            return pieces.join(QStringLiteral(", "))
                + QStringLiteral(" et %1 autres").arg(lines.size() - i);
        pieces << (j == i ? QString::number(lines[i])
                          : QStringLiteral("%1-%2").arg(lines[i]).arg(lines[j]));
        i = j + 1;
    }
    return pieces.join(QStringLiteral(", "));
}

std::optional<Message> summary(const QVector<Message> &messages, const QVector<qint64> &lines)
{
    if (messages.size() <= Shown)
        return std::nullopt;
    // Both lists go in step: with 23 messages, 3 remain and their lines start at index 20.
    const qsizetype remaining = messages.size() - Shown;
    return Message { QStringLiteral("Erreur lors du chargement de l'arbre : %1 autres sauts "
                                    "de niveau, aux lignes %2.\r\nJe tente cependant de "
                                    "continuer...")
                         .arg(remaining)
                         .arg(lineList(lines.mid(Shown))),
        messages[Shown].title, messages[Shown].icon };
}

QString forCommandLine(const Message &message, qint64 line)
{
    // The box's two lines become one, its text kept word for word.
    QString oneLine = message.text;
    // Goes first, or the space before the break would stay beside the new one.
    oneLine.replace(QStringLiteral(" \r\n"), QStringLiteral(" "));
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // A line of 0 or less gives the text alone. The text is filled in last, so a "%1" in it stays.
    return line > 0 ? QStringLiteral("ligne %1 : %2").arg(line).arg(oneLine) : oneLine;
}

}
