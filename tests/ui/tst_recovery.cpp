// Recovery copies through the real frame: written while the map has unsaved changes, removed
// when it is saved, discarded or the program quits, offered again at start-up, never taken from
// another running instance; and a real editor process killed with SIGKILL, whose map comes
// back byte for byte.
#include "FrameFixture.h"
#include "MapBuilder.h"
#include "TestFiles.h"
#include "files/ExchangeFormats.h"
#include "files/Recovery.h"
#include "files/modES.h"
#include "ui/frmProperties.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The map file that the child edits: R with A (forced) and B.
const QByteArray FichierRAB("RFX v1.1\r\n 2 \r\nR,\r\n    A,,250,-250\r\n    B,\r\n");

QStringList copies(const QString &dossier)
{
    return QDir(dossier).entryList({ QStringLiteral("*.rfx") }, QDir::Files);
}

// Edits the map through the real map window: Insert under the selected node, a caption typed
// in the real properties dialog.
void insererFils(FrameFixture &f, qint32 sous, const QString &legende)
{
    f.doc.NoeudCourant = sous;
    f.carte().setFocus();
    f.toolkit.answerModal([&](QDialog &d) {
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("txtLegende")), legende);
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    QTest::keyClick(&f.carte(), Qt::Key_Insert);
}

// What saving the map would write: a .mm map as a .mm, any other as a map file.
QByteArray ceQueSauverEcrit(FrameFixture &f, const QString &fichier)
{
    const QSizeF zone = f.frame.editor().drawingAreaSize();
    const float W = float(zone.width()), H = float(zone.height());
    return fichier.endsWith(QLatin1String(".mm"))
        ? ExchangeFormats::write(ExchangeFormats::Format::FreeMind, f.doc.Noeuds, W, H).bytes
        : modES::Enregistrer(f.doc.Noeuds, W, H).bytes;
}

// A feed list whose feeds carry addresses and attributes a map file cannot hold.
const QByteArray ListeFlux = "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
                             "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" "
                             "xmlUrl=\"http://b/feed\" htmlUrl=\"http://b/\" language=\"fr\"/>"
                             "<outline text=\"Autre\"/></body></opml>";

// A copy written for a map with unsaved changes, the frame then gone as if the program had
// crashed (the frame's end takes the lock away, not the copy).
void laisserCopie(const QString &dossier, const QString &fichier)
{
    FrameFixture f;
    f.frame.autosave().setFolder(dossier);
    ecrireFichier(fichier, FichierRAB);
    QVERIFY(f.frame.editor().Ouvrir(fichier));
    insererFils(f, 2, QStringLiteral("Perdu"));
    QVERIFY(f.doc.Modifie);
    f.frame.autosave().writeNow();
    f.frame.autosave().waitForWrite();
    QCOMPARE(copies(dossier).size(), 1);
}

}

class tst_recovery : public QObject {
    Q_OBJECT

private slots:
    // The copy holds what Save would write, and goes when the map is saved, when its changes
    // are given up on purpose, and at a normal quit; Cancel keeps it.
    void copyLifetime_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("garde");
        QTest::newRow("saved") << "save" << false;
        QTest::newRow("No to the question") << "new, No" << false;
        QTest::newRow("Cancel to the question") << "new, Cancel" << true;
        QTest::newRow("quit, No") << "quit, No" << false;
        QTest::newRow("close box, Cancel") << "close, Cancel" << true;
    }
    void copyLifetime()
    {
        QFETCH(QString, action);
        QFETCH(bool, garde);
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        const QString chemin = f.path("carte.rfx");
        ecrireFichier(chemin, FichierRAB);
        QVERIFY(f.frame.editor().Ouvrir(chemin));
        // Nothing unsaved, nothing written.
        a.writeNow();
        a.waitForWrite();
        QVERIFY(a.copyPath().isEmpty());

        insererFils(f, 1, QStringLiteral("Nouveau"));
        a.writeNow();
        a.waitForWrite();
        const QString copie = a.copyPath();
        QVERIFY(copie.startsWith(a.folder() + QLatin1Char('/')));
        const QSizeF zone = f.frame.editor().drawingAreaSize();
        const QByteArray attendu
            = modES::Enregistrer(f.doc.Noeuds, float(zone.width()), float(zone.height())).bytes;
        QCOMPARE(lireFichier(copie), attendu);
        QVERIFY(lireFichier(copie).contains("Nouveau"));
        // The note beside it names the map's file.
        QVERIFY(lireFichier(copie.chopped(3) + "info").contains(chemin.toUtf8()));

        if (action == "save") {
            f.frame.mnuFichierEnregistrer->trigger();
        } else if (action.startsWith("new")) {
            f.toolkit.answerMessage(action.endsWith("No") ? MsgAnswer::No : MsgAnswer::Cancel);
            f.frame.mnuFichierNouveau->trigger();
        } else if (action == "quit, No") {
            f.toolkit.answerMessage(MsgAnswer::No);
            f.frame.mnuFichierQuitter->trigger();
        } else {
            f.toolkit.answerMessage(MsgAnswer::Cancel);
            QVERIFY(!f.frame.close());
        }
        QVERIFY(f.toolkit.allAnswered());
        QCOMPARE(copies(a.folder()).isEmpty(), !garde);
        QCOMPARE(QFileInfo::exists(copie), garde);
        QCOMPARE(a.copyPath().isEmpty(), !garde);
    }

    // A later change rewrites the same copy; a copy that cannot be written does not stop
    // editing.
    void copyFollowsChanges()
    {
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        insererFils(f, 0, QStringLiteral("Un"));
        a.writeNow();
        a.waitForWrite();
        const QString copie = a.copyPath();
        QVERIFY(lireFichier(copie).contains("Un"));
        insererFils(f, 0, QStringLiteral("Deux"));
        a.writeNow();
        a.waitForWrite();
        QCOMPARE(a.copyPath(), copie);
        QVERIFY(lireFichier(copie).contains("Deux"));
        QCOMPARE(copies(a.folder()).size(), 1);

        // A folder that cannot be made: no copy, no message, the map untouched.
        FrameFixture g;
        ecrireFichier(g.path("fichier"), "x");
        g.frame.autosave().setFolder(g.path("fichier/recovery"));
        insererFils(g, 0, QStringLiteral("Un"));
        g.frame.autosave().writeNow();
        g.frame.autosave().waitForWrite();
        QVERIFY(g.frame.autosave().copyPath().isEmpty());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("message")).size(), 0);
        QVERIFY(g.doc.Modifie);
    }

    // At start-up a copy left behind is offered: recovered under the map's own file name and
    // unsaved, deleted, or kept and offered again next time.
    void startupQuestion_data()
    {
        QTest::addColumn<MsgAnswer>("reponse");
        QTest::newRow("recover") << MsgAnswer::Yes;
        QTest::newRow("delete") << MsgAnswer::No;
        QTest::newRow("keep for later") << MsgAnswer::Cancel;
    }
    void startupQuestion()
    {
        QFETCH(MsgAnswer, reponse);
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        const QString fichier = dir.filePath("carte.rfx");
        laisserCopie(dossier, fichier);

        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        f.toolkit.answerMessage(reponse);
        QCOMPARE(f.frame.autosave().offerRecovery(), reponse == MsgAnswer::Yes);
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QCOMPARE(q[0].buttons, MsgButtons::YesNoCancel);
        // The buttons say what they do, in the order of Yes, No and Cancel.
        QCOMPARE(q[0].extra, QStringLiteral("&Récupérer|&Supprimer la copie|&Plus tard"));
        QCOMPARE(q[0].title, QStringLiteral("Récupération d'une carte..."));
        QVERIFY2(
            q[0].text.contains(QStringLiteral("les modifications de « %1 » soient").arg(fichier)),
            qPrintable(q[0].text));
        if (reponse == MsgAnswer::Yes) {
            QCOMPARE(f.doc.NomFichier, fichier);
            QVERIFY(f.doc.Modifie);
            QCOMPARE(f.doc.Noeuds.size(), 4);
            QCOMPARE(f.doc.Noeuds[3].Legende, QStringLiteral("Perdu"));
            QVERIFY(f.frame.windowTitle().endsWith(QLatin1Char('*')));
            // The original file is not touched until the user saves.
            QCOMPARE(lireFichier(fichier), FichierRAB);
            QCOMPARE(copies(dossier).size(), 1);
        } else {
            QCOMPARE(f.doc.Noeuds.size(), 1);
            QVERIFY(!f.doc.Modifie);
            QCOMPARE(copies(dossier).size(), reponse == MsgAnswer::Cancel ? 1 : 0);
        }
        // A copy kept or recovered is not offered twice; a deleted one never again.
        FrameFixture g;
        g.frame.autosave().setFolder(dossier);
        if (reponse == MsgAnswer::Cancel)
            g.toolkit.answerMessage(MsgAnswer::No);
        QVERIFY(!g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.allAnswered());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("message")).size(),
            reponse == MsgAnswer::Cancel ? 1 : 0);
    }

    // A copy that cannot be written says so once, with the reason, not at every tick; once a
    // copy is written again it is silent, and a new failure is told again.
    void failedCopyToldOnce_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("a plain file in the folder's place") << "file";
        QTest::newRow("full disk (file size limit)") << "full";
        QTest::newRow("read-only folder") << "readonly";
    }
    void failedCopyToldOnce()
    {
        QFETCH(QString, cas);
        if (cas == "readonly" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder; the other rows fail the copy");
        FrameFixture f;
        Autosave &a = f.frame.autosave();
        const QString dossier = f.path("recovery");
        QVERIFY(QDir().mkpath(dossier));
        auto casser = [&] {
            if (cas == "file") {
                QVERIFY(QDir(dossier).removeRecursively());
                ecrireFichier(dossier, "x");
            } else if (cas == "readonly") {
                QVERIFY(QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner));
            }
        };
        auto reparer = [&] {
            if (cas == "file") {
                QVERIFY(QFile::remove(dossier));
            } else if (cas == "readonly") {
                QVERIFY(QFile::setPermissions(
                    dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
        };
        // The copy is written on another thread of this process: the limit holds for it too.
        rlimit ancienne {};
        ::getrlimit(RLIMIT_FSIZE, &ancienne);
        const auto tick = [&](bool plein) {
            if (plein) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limite { 16, ancienne.rlim_max };
                ::setrlimit(RLIMIT_FSIZE, &limite);
            }
            a.writeNow();
            a.waitForWrite();
            if (plein)
                ::setrlimit(RLIMIT_FSIZE, &ancienne);
            QCoreApplication::processEvents();
        };
        const bool plein = cas == "full";
        // The copy's lock is taken at the first copy: on a full disk the copy itself fails.
        if (plein) {
            insererFils(f, 0, QStringLiteral("Zero"));
            tick(false);
            QVERIFY(!a.copyPath().isEmpty());
        }
        casser();
        insererFils(f, 0, QStringLiteral("Un"));
        tick(plein);
        insererFils(f, 0, QStringLiteral("Deux"));
        tick(plein);
        tick(plein);
        auto notices = f.toolkit.requestsOf(QStringLiteral("notice"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].title, QStringLiteral("Copie de secours..."));
        const QString raison = cas == "full" ? QStringLiteral("taille de fichier permise dépassée")
            : cas == "file"                  ? QStringLiteral("ne peut pas être créé")
                                             : QStringLiteral("accès");
        QVERIFY2(notices[0].text.contains(raison), qPrintable(notices[0].text));
        QVERIFY(f.toolkit.requestsOf(QStringLiteral("message")).isEmpty());
        QVERIFY(f.doc.Modifie);

        reparer();
        insererFils(f, 0, QStringLiteral("Trois"));
        tick(false);
        QVERIFY(lireFichier(a.copyPath()).contains("Trois"));
        QVERIFY(!a.failing());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("notice")).size(), 1);
        if (cas == "file")
            return; // the copy now made stays where it is
        casser();
        insererFils(f, 0, QStringLiteral("Quatre"));
        tick(plein);
        tick(plein);
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("notice")).size(), 2);
        reparer();
    }

    // A copy that cannot be recovered is offered once, with its deletion: Yes deletes it, No
    // sets it aside, and neither is asked again at the next start.
    void damagedCopyOfferedOnce_data()
    {
        QTest::addColumn<MsgAnswer>("reponse");
        QTest::newRow("delete") << MsgAnswer::Yes;
        QTest::newRow("keep") << MsgAnswer::No;
    }
    void damagedCopyOfferedOnce()
    {
        QFETCH(MsgAnswer, reponse);
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        {
            auto c = Recovery::Copy::create(dossier);
            QVERIFY(c);
            QVERIFY(c->write("pas une carte\r\n",
                         { dir.filePath("abimee.rfx"), QDateTime::currentDateTime(), 1024, 768 })
                        .isEmpty());
        }
        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        // Recover, the map does not read, then the question about the copy.
        f.toolkit.answerMessage(MsgAnswer::Yes);
        f.toolkit.answerMessage(reponse);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 2);
        QCOMPARE(q[1].buttons, MsgButtons::YesNo);
        QVERIFY2(q[1].text.contains(QStringLiteral("Voulez-vous la supprimer ?")),
            qPrintable(q[1].text));
        QVERIFY2(q[1].text.contains(QStringLiteral("pas au bon format")), qPrintable(q[1].text));
        QCOMPARE(copies(dossier).size(), reponse == MsgAnswer::Yes ? 0 : 1);
        QVERIFY(!f.doc.Modifie);

        FrameFixture g;
        g.frame.autosave().setFolder(dossier);
        QVERIFY(!g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.requests.isEmpty());
        QCOMPARE(copies(dossier).size(), reponse == MsgAnswer::Yes ? 0 : 1);
    }

    // Halves of copies whose other half never came, and locks of copies that are gone, are
    // removed at start-up; a copy a running instance is writing, a recent half and a whole copy
    // stay.
    void orphanHalvesRemoved()
    {
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        QVERIFY(QDir().mkpath(dossier));
        const QDateTime vieux = QDateTime::currentDateTime().addSecs(-3600);
        auto poser = [&](const QString &nom, bool ancien = true) {
            const QString chemin = dossier + QLatin1Char('/') + nom;
            ecrireFichier(chemin, FichierRAB);
            if (ancien) {
                QFile fichier(chemin);
                QVERIFY(fichier.open(QIODevice::ReadWrite));
                QVERIFY(fichier.setFileTime(vieux, QFileDevice::FileModificationTime));
            }
        };
        poser("20200101-000000-1-1.rfx"); // its note never written
        poser("20200101-000000-1-2.info"); // its map gone
        // A lock of nothing, left by a process that is gone.
        {
            const QString modele = dossier + QStringLiteral("/modele.lock");
            QLockFile l(modele);
            QVERIFY(l.tryLock(0));
            QList<QByteArray> lignes = lireFichier(modele).split('\n');
            l.unlock();
            lignes[0] = "999999999";
            ecrireFichier(dossier + QStringLiteral("/20200101-000000-1-3.lock"), lignes.join('\n'));
        }
        poser("20200101-000000-1-4.rfx", false); // just written
        poser("20200101-000000-1-5.extras"); // what was beside a map now gone
        // A copy being written by a running instance: its map first, its note still to come.
        auto vivante = Recovery::Copy::create(dossier);
        QVERIFY(vivante);
        poser(QFileInfo(vivante->path()).fileName());
        // A whole copy, left behind: offered, kept for later.
        {
            auto c = Recovery::Copy::create(dossier);
            QVERIFY(c->write(FichierRAB, { dir.filePath("c.rfx"), vieux, 1024, 768 }).isEmpty());
        }
        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        QStringList restes = QDir(dossier).entryList(QDir::Files);
        QVERIFY(!restes.contains("20200101-000000-1-1.rfx"));
        QVERIFY(!restes.contains("20200101-000000-1-2.info"));
        QVERIFY(!restes.contains("20200101-000000-1-3.lock"));
        QVERIFY(!restes.contains("20200101-000000-1-5.extras"));
        QVERIFY(restes.contains("20200101-000000-1-4.rfx"));
        QVERIFY(restes.contains(QFileInfo(vivante->path()).fileName()));
        QCOMPARE(copies(dossier).size(), 3);
    }

    // A note whose time cannot be read still gives a whole sentence: the map file's own time.
    void unreadableTimeInTheQuestion()
    {
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        QString note;
        {
            auto c = Recovery::Copy::create(dossier);
            QVERIFY(
                c->write(FichierRAB, { dir.filePath("c.rfx"), QDateTime(), 1024, 768 }).isEmpty());
            note = c->path().chopped(3) + "info";
        }
        QVERIFY(!lireFichier(note).contains("heure=2"));
        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        const auto q = f.toolkit.requestsOf(QStringLiteral("message"));
        QCOMPARE(q.size(), 1);
        QVERIFY2(!q[0].text.contains(QStringLiteral("du  a")), qPrintable(q[0].text));
        QVERIFY2(q[0].text.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
            qPrintable(q[0].text));
    }

    // What another editor's file gave the nodes (a .mm's notes, icons and attributes, an OPML
    // feed's addresses) is in the copy too: the map recovered holds exactly what the lost
    // editor held, under its file name, and goes back out in its format with nothing missing.
    void extrasRecovered_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("noteEditee");
        const QByteArray applications
            = lireFichier(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"));
        QTest::newRow("Freeplane map") << "carte.mm" << applications << false;
        QTest::newRow("Freeplane map, a note typed") << "carte.mm" << applications << true;
        QTest::newRow("OPML feed list") << "flux.opml" << ListeFlux << false;
    }
    void extrasRecovered()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QFETCH(bool, noteEditee);
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        const QString fichier = dir.filePath(nom);
        const bool mm = nom.endsWith(QLatin1String(".mm"));
        const auto format = mm ? ExchangeFormats::Format::FreeMind : ExchangeFormats::Format::Opml;
        ecrireFichier(fichier, octets);
        QByteArray attendu;
        QString nomAttendu;
        qsizetype avecExtras = 0;
        {
            FrameFixture f;
            f.frame.autosave().setFolder(dossier);
            QVERIFY(f.frame.editor().Ouvrir(fichier));
            insererFils(f, 1, QStringLiteral("Ajout"));
            if (noteEditee) {
                f.toolkit.answerModal([&](QDialog &d) {
                    d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"))
                        ->setPlainText(QStringLiteral("Note tapée\nsur deux lignes"));
                    d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
                });
                f.frame.editor().editProperties(1);
                QVERIFY(f.toolkit.allAnswered());
            }
            for (const Noeud &n : std::as_const(f.doc.Noeuds))
                avecExtras += n.extras ? 1 : 0;
            QVERIFY(avecExtras > 0);
            const QSizeF zone = f.frame.editor().drawingAreaSize();
            attendu = ExchangeFormats::write(
                format, f.doc.Noeuds, float(zone.width()), float(zone.height()))
                          .bytes;
            nomAttendu = f.doc.NomFichier;
            f.frame.autosave().writeNow();
            f.frame.autosave().waitForWrite();
            QVERIFY(QFileInfo::exists(f.frame.autosave().copyPath().chopped(3) + "extras"));
        }
        QCOMPARE(nomAttendu, mm ? fichier : QString());

        FrameFixture g;
        g.frame.autosave().setFolder(dossier);
        g.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(g.frame.autosave().offerRecovery());
        QVERIFY(g.toolkit.allAnswered());
        QCOMPARE(g.toolkit.requestsOf(QStringLiteral("notice")).size(), 0);
        QCOMPARE(g.doc.NomFichier, nomAttendu);
        QVERIFY(g.doc.Modifie);
        qsizetype recuperes = 0;
        for (const Noeud &n : std::as_const(g.doc.Noeuds))
            recuperes += n.extras ? 1 : 0;
        QCOMPARE(recuperes, avecExtras);
        const QSizeF zone = g.frame.editor().drawingAreaSize();
        QCOMPARE(
            ExchangeFormats::write(format, g.doc.Noeuds, float(zone.width()), float(zone.height()))
                .bytes,
            attendu);
        if (noteEditee)
            QCOMPARE(g.doc.Noeuds[1].extras->note, QStringLiteral("Note tapée\nsur deux lignes"));
        // A .mm map is saved in place, as a .mm, and its copy goes with all its files.
        if (mm) {
            g.frame.mnuFichierEnregistrer->trigger();
            QCOMPARE(lireFichier(fichier), attendu);
            QCOMPARE(QDir(dossier).entryList({ QStringLiteral("*.rfx"), QStringLiteral("*.extras"),
                                                 QStringLiteral("*.info") },
                         QDir::Files),
                QStringList());
        }
    }

    // Extras that do not belong to the copy's map (a write cut short between its files) or
    // that are damaged are left out with a word to the user; the map itself is recovered, and
    // the next copy is written whole again.
    void strayExtrasLeftOut_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("map rewritten without them") << "carte";
        QTest::newRow("cut short") << "coupes";
        QTest::newRow("a piece no longer XML") << "piece";
    }
    void strayExtrasLeftOut()
    {
        QFETCH(QString, cas);
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        const QString fichier = dir.filePath("carte.mm");
        QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"), fichier);
        QString copie;
        {
            FrameFixture f;
            f.frame.autosave().setFolder(dossier);
            QVERIFY(f.frame.editor().Ouvrir(fichier));
            insererFils(f, 1, QStringLiteral("Ajout"));
            f.frame.autosave().writeNow();
            f.frame.autosave().waitForWrite();
            copie = f.frame.autosave().copyPath();
        }
        const QString extras = copie.chopped(3) + "extras";
        QByteArray octets = lireFichier(extras);
        QVERIFY(octets.size() > 100);
        if (cas == "carte") {
            ecrireFichier(copie, FichierRAB);
        } else if (cas == "coupes") {
            ecrireFichier(extras, octets.chopped(7));
        } else {
            // The map's comment (UTF-16 in the file) made text, which no .mm may hold where
            // an element or a comment stood.
            const qsizetype i = octets.indexOf(QByteArray("\0<\0!\0-\0-", 8));
            QVERIFY(i > 0);
            octets[i + 1] = 'x';
            ecrireFichier(extras, octets);
        }
        FrameFixture g;
        g.frame.autosave().setFolder(dossier);
        g.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(g.frame.autosave().offerRecovery());
        const auto avis = g.toolkit.requestsOf(QStringLiteral("notice"));
        QCOMPARE(avis.size(), 1);
        QVERIFY2(avis[0].text.contains(QStringLiteral("sans ce que ses noeuds tenaient")),
            qPrintable(avis[0].text));
        QCOMPARE(g.doc.NomFichier, fichier);
        QVERIFY(g.doc.Modifie);
        if (cas == "carte")
            QCOMPARE(g.doc.Noeuds.size(), 3);
        else
            QVERIFY(g.doc.Noeuds.size() > 3);
        for (const Noeud &n : std::as_const(g.doc.Noeuds))
            QVERIFY(!n.extras);
        g.frame.autosave().writeNow();
        g.frame.autosave().waitForWrite();
        QCOMPARE(g.frame.autosave().copyPath(), copie);
        QVERIFY(!QFileInfo::exists(extras));
    }

    // A copy held by a running instance (its lock taken) is never offered to another.
    void copiesOfOtherInstancesLeftAlone()
    {
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        auto autre = Recovery::Copy::create(dossier);
        QVERIFY(autre);
        QVERIFY(autre
                    ->write(FichierRAB,
                        { dir.filePath("autre.rfx"), QDateTime::currentDateTime(), 1024, 768 })
                    .isEmpty());
        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.requests.isEmpty());
        QCOMPARE(copies(dossier).size(), 1);
        // Once that instance is gone its copy is offered.
        autre.reset();
        f.toolkit.answerMessage(MsgAnswer::Cancel);
        QVERIFY(!f.frame.autosave().offerRecovery());
        QCOMPARE(f.toolkit.requestsOf(QStringLiteral("message")).size(), 1);
    }

    // The editor runs in a process of its own with a one-second interval, gets unsaved
    // changes through its map window, and is killed with SIGKILL once its copy is written.
    // The next start-up offers the copy; recovered, then saved with Ctrl+S, the map's file (a
    // map file, or a .mm with its notes and the rest) holds exactly what the killed editor would
    // have saved.
    void killedEditorRecovered_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("map file") << "carte.rfx" << FichierRAB;
        QTest::newRow("Freeplane map with notes")
            << "carte.mm"
            << lireFichier(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"));
    }
    void killedEditorRecovered()
    {
        QFETCH(QString, nom);
        QFETCH(QByteArray, octets);
        QTemporaryDir dir;
        const QString dossier = dir.filePath("recovery");
        const QString fichier = dir.filePath(nom);
        const QString attendu = dir.filePath("attendu");
        ecrireFichier(fichier, octets);
        QProcess enfant;
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        enfant.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--editeur"), dossier, fichier, attendu });
        QVERIFY(enfant.waitForStarted());
        // The child says "pret" once its copy is on disk; it then waits to be killed.
        QVERIFY(enfant.waitForReadyRead(60000));
        QCOMPARE(enfant.readLine().trimmed(), QByteArray("pret"));
        ::kill(pid_t(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(10000));
        QCOMPARE(enfant.exitStatus(), QProcess::CrashExit);
        QCOMPARE(lireFichier(fichier), octets);
        const QByteArray carteAttendue = lireFichier(attendu);
        QVERIFY(carteAttendue.contains("Sauve"));

        FrameFixture f;
        f.frame.autosave().setFolder(dossier);
        f.toolkit.answerMessage(MsgAnswer::Yes);
        QVERIFY(f.frame.autosave().offerRecovery());
        QVERIFY(f.toolkit.allAnswered());
        f.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        f.carte().setFocus();
        QTest::keyClick(&f.carte(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(lireFichier(fichier), carteAttendue);
        QVERIFY(!f.doc.Modifie);
        QVERIFY(copies(dossier).isEmpty());
    }
};

// The editor side of killedEditorRecovered: the real frame in its own process.
static int editeur(const QString &dossier, const QString &fichier, const QString &attendu)
{
    FrameFixture f;
    f.frame.autosave().setFolder(dossier);
    f.settings.setValue(QStringLiteral("Options/IntervalleSauvegardeAuto"), 1);
    f.frame.autosave().setInterval(1);
    if (!f.frame.editor().Ouvrir(fichier))
        return 2;
    insererFils(f, 1, QStringLiteral("Sauve"));
    insererFils(f, 0, QStringLiteral("Aussi"));
    if (!f.doc.Modifie)
        return 3;
    // What Save would write now, for the test to compare with.
    ecrireFichier(attendu, ceQueSauverEcrit(f, fichier));
    // The copy comes from the autosave timer, while the event loop runs.
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, [&] {
        // A write under way may have put the map down and not yet the note beside it: the
        // copy is whole once the write has ended.
        f.frame.autosave().waitForWrite();
        if (!copies(dossier).isEmpty() && !f.frame.autosave().copyPath().isEmpty()) {
            guet.stop();
            std::fputs("pret\n", stdout);
            std::fflush(stdout);
        }
    });
    guet.start(50);
    return QApplication::exec();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--editeur")
        return editeur(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    tst_recovery t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recovery.moc"
