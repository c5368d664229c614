// The map named on the command line, opened in the real frame once it has loaded: a good file
// becomes the document under its absolute path, a bad one gives the reader's usual message and
// a missing one says so; in both failures the new map stays. Other editors' maps and outlines
// open too: a .mm as a map under its name, the others as new maps not yet saved.
#include "FrameFixture.h"
#include "ui/OpenAtStartup.h"

#include <QAction>
#include <QDir>
#include <QTest>

namespace {
QStringList captions(const NoeudList &noeuds)
{
    QStringList out;
    for (const Noeud &n : noeuds)
        out << n.Legende;
    return out;
}
}

class tst_OpenAtStartup : public QObject {
    Q_OBJECT

private slots:
    void opened_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("root");
        QTest::newRow("map") << QByteArray("RFX v1.1\r\n 1 \r\nProjet,\r\n    A,\r\n") << QString()
                             << "Projet";
        QTest::newRow("bad format line")
            << QByteArray("Projet\r\n") << "Erreur : le fichier spécifié n'est pas au bon format !"
            << "SANS TITRE";
        QTest::newRow("missing") << QByteArray() << "Erreur : le fichier « @ » est introuvable !"
                                 << "SANS TITRE";
    }
    void opened()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, root);
        FrameFixture f;
        QString name = QStringLiteral("absent.rfx");
        if (!content.isEmpty()) {
            name = QStringLiteral("carte.rfx");
            QFile file(f.path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Given as the shell gives it, relative to the working folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f.dir.path()));
        openAtStartup(f.frame.editor(), name);
        QDir::setCurrent(before);

        QCOMPARE(f.doc.Noeuds.at(0).Legende, root);
        const QVector<ToolkitRequest> messages = f.toolkit.requestsOf(QStringLiteral("message"));
        if (message.isEmpty()) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(f.doc.NomFichier, f.path(name));
            QCOMPARE(f.doc.Noeuds.size(), 2);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].text, QString(message).replace(QLatin1Char('@'), f.path(name)));
            QCOMPARE(messages[0].title, QStringLiteral("Erreur au chargement..."));
            QCOMPARE(messages[0].icon, MsgIcon::Error);
            QCOMPARE(f.doc.NomFichier, QString());
            QCOMPARE(f.doc.Noeuds.size(), 1);
        }
    }
    void otherFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("keptName");
        QTest::newRow("mm") << "carte.mm"
                            << QByteArray("<map version=\"1.0.1\"><node TEXT=\"Carte\"><node "
                                          "TEXT=\"Un, deux\"/></node></map>")
                            << QStringList { "Carte", "Un, deux" } << true;
        QTest::newRow("opml")
            << "plan.opml"
            << QByteArray("<opml version=\"2.0\"><head><title>T</title></head>"
                          "<body><outline text=\"Un\"/><outline text=\"Deux\"/></body></opml>")
            << QStringList { "T", "Un", "Deux" } << false;
        QTest::newRow("md") << "notes.md" << QByteArray("# Notes\n\n- Un\n- Deux\n")
                            << QStringList { "Notes", "Un", "Deux" } << false;
        QTest::newRow("txt") << "plan.txt" << QByteArray("Projet\r\nBudget\r\n\tTVA\r\n")
                             << QStringList { "Projet", "Budget", "TVA" } << false;
    }
    void otherFormats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        QFETCH(bool, keptName);
        FrameFixture f;
        {
            QFile file(f.path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f.dir.path()));
        // As main() hands the command line over: the untouched first map takes the file.
        openAtStartup(f.frame, QStringList { name });
        QDir::setCurrent(before);

        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(captions(f.frame.document().Noeuds), tree);
        QCOMPARE(f.frame.document().NomFichier, keptName ? f.path(name) : QString());
        QCOMPARE(f.frame.document().Modifie, !keptName);
        QCOMPARE(f.frame.mnuFichierLast[1]->text(), QStringLiteral("&1 ") + f.path(name));
    }
};

QTEST_MAIN(tst_OpenAtStartup)
#include "tst_OpenAtStartup.moc"
