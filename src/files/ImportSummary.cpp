// The summary of an import.
#include "files/ImportSummary.h"

#include <QStringList>

namespace ImportSummary {

QString defaultTitle()
{
    return QStringLiteral("Importation du mindmap...");
}

std::optional<Message> summary(const QVector<Message> &warnings)
{
    if (warnings.isEmpty())
        return std::nullopt;
    QStringList texts;
    QString summaryTitle;
    bool warns = false;
    for (const Message &m : warnings) {
        texts << m.text;
        // The readers share their refusals' title ("Erreur à l'importation..."), which would
        // announce a failure where the import went through.
        if (summaryTitle.isEmpty() && !m.title.startsWith(QLatin1String("Erreur")))
            summaryTitle = m.title;
        warns = warns || m.icon == MsgIcon::Warning || m.icon == MsgIcon::Error;
    }
    return Message { texts.join(QStringLiteral("\r\n\r\n")),
        summaryTitle.isEmpty() ? defaultTitle() : summaryTitle,
        warns ? MsgIcon::Warning : MsgIcon::Information };
}

}
