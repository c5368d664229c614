// What an import tells: the readers' warnings gathered in one message that informs.
#include "files/ImportSummary.h"

#include <QTest>

Q_DECLARE_METATYPE(Message)

namespace {
const Message Ignorees { QStringLiteral("Ramifex ne lit que les titres et les listes d'un texte "
                                        "Markdown ; une autre ligne (paragraphes, code, "
                                        "citations, tableaux...) a été ignorée."),
    QStringLiteral("Importation d'un texte Markdown"), MsgIcon::Information };
const Message Coupee { QStringLiteral("Une légende de plus de 10 000 caractères a été coupée à "
                                      "10 000 caractères."),
    QStringLiteral("Erreur à l'importation..."), MsgIcon::Warning };
}

class tst_importSummary : public QObject {
    Q_OBJECT

private slots:
    void summary_data()
    {
        QTest::addColumn<QVector<Message>>("avertissements");
        QTest::addColumn<bool>("dit");
        QTest::addColumn<Message>("attendu");
        QTest::newRow("nothing to tell") << QVector<Message> {} << false << Message {};
        QTest::newRow("lines left out: said as the reader says it")
            << QVector<Message> { Ignorees } << true << Ignorees;
        QTest::newRow("a caption cut: a warning, not titled as an error")
            << QVector<Message> { Coupee } << true
            << Message { Coupee.text, QStringLiteral("Importation du mindmap..."),
                   MsgIcon::Warning };
        QTest::newRow("both: one message, in order, the reader's title")
            << QVector<Message> { Ignorees, Coupee } << true
            << Message { Ignorees.text + QStringLiteral("\r\n\r\n") + Coupee.text, Ignorees.title,
                   MsgIcon::Warning };
        QTest::newRow("the informing title even when it comes second")
            << QVector<Message> { Coupee, Ignorees } << true
            << Message { Coupee.text + QStringLiteral("\r\n\r\n") + Ignorees.text, Ignorees.title,
                   MsgIcon::Warning };
    }
    void summary()
    {
        QFETCH(QVector<Message>, avertissements);
        QFETCH(bool, dit);
        QFETCH(Message, attendu);
        const std::optional<Message> resume = ImportSummary::summary(avertissements);
        QCOMPARE(resume.has_value(), dit);
        if (dit) {
            QCOMPARE(resume->text, attendu.text);
            QCOMPARE(resume->title, attendu.title);
            QCOMPARE(resume->icon, attendu.icon);
        }
    }
};

QTEST_GUILESS_MAIN(tst_importSummary)
#include "tst_importSummary.moc"
