// What an import tells: the readers' warnings gathered in one message that informs.
#include "files/ImportSummary.h"

#include <QTest>

// Lets Message, and lists of it, be test columns. It has to stand outside any namespace and before
// the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(Message)

namespace {
// The two constants differ in icon and in title, which is what the rows below play on: one
// informs, the other warns under an error title.
const Message Ignored { QStringLiteral("Ramifex ne lit que les titres et les listes d'un texte "
                                       "Markdown ; une autre ligne (paragraphes, code, "
                                       "citations, tableaux...) a été ignorée."),
    QStringLiteral("Importation d'un texte Markdown"), MsgIcon::Information };
const Message Cut { QStringLiteral("Une légende de plus de 10 000 caractères a été coupée à "
                                   "10 000 caractères."),
    QStringLiteral("Erreur à l'importation..."), MsgIcon::Warning };
}

class tst_importSummary : public QObject {
    Q_OBJECT

private slots:
    void summary_data()
    {
        QTest::addColumn<QVector<Message>>("warnings");
        QTest::addColumn<bool>("dit");
        QTest::addColumn<Message>("expected");
        // No warnings, no message: the expected value is then a placeholder that is not compared.
        QTest::newRow("nothing to tell") << QVector<Message> {} << false << Message {};
        QTest::newRow("lines left out: said as the reader says it")
            << QVector<Message> { Ignored } << true << Ignored;
        // The text and icon pass through, but the reader's error title is replaced, since the
        // import did succeed.
        QTest::newRow("a caption cut: a warning, not titled as an error")
            << QVector<Message> { Cut } << true
            << Message { Cut.text, QStringLiteral("Importation du mindmap..."), MsgIcon::Warning };
        // The texts are joined by a blank line, the title comes from the informing message and the
        // icon from the more serious one.
        QTest::newRow("both: one message, in order, the reader's title")
            << QVector<Message> { Ignored, Cut } << true
            << Message { Ignored.text + QStringLiteral("\r\n\r\n") + Cut.text, Ignored.title,
                   MsgIcon::Warning };
        // The texts follow the order of the warnings; the choice of title does not.
        QTest::newRow("the informing title even when it comes second")
            << QVector<Message> { Cut, Ignored } << true
            << Message { Cut.text + QStringLiteral("\r\n\r\n") + Ignored.text, Ignored.title,
                   MsgIcon::Warning };
    }
    void summary()
    {
        QFETCH(QVector<Message>, warnings);
        QFETCH(bool, dit);
        QFETCH(Message, expected);
        const std::optional<Message> resume = ImportSummary::summary(warnings);
        QCOMPARE(resume.has_value(), dit);
        // Read only when a message is expected, as the check above has then made sure that there
        // is one.
        if (dit) {
            QCOMPARE(resume->text, expected.text);
            QCOMPARE(resume->title, expected.title);
            QCOMPARE(resume->icon, expected.icon);
        }
    }
};

QTEST_GUILESS_MAIN(tst_importSummary)
#include "tst_importSummary.moc"
