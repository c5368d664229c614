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
    QStringList textes;
    QString titre;
    bool avertit = false;
    for (const Message &m : warnings) {
        textes << m.text;
        // The readers share their refusals' title ("Erreur à l'importation..."), which would
        // announce a failure where the import went through.
        if (titre.isEmpty() && !m.title.startsWith(QLatin1String("Erreur")))
            titre = m.title;
        avertit = avertit || m.icon == MsgIcon::Warning || m.icon == MsgIcon::Error;
    }
    return Message { textes.join(QStringLiteral("\r\n\r\n")),
        titre.isEmpty() ? defaultTitle() : titre,
        avertit ? MsgIcon::Warning : MsgIcon::Information };
}

}
