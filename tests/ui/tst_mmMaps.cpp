// Other editors' maps edited in place: a .mm opened as the current map, edited through the
// editor's commands, copied into another map and saved again keeps everything it held, compared
// as parsed XML trees; undo and redo take the extras back and forth with their nodes.
#include "DialogLayout.h"
#include "FrameFixture.h"
#include "TestFiles.h"
#include "XmlTree.h"
#include "editor/Editor.h"
#include "ui/frmProperties.h"

#include <QDir>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace {

// The `node` elements in document order: the order in which the reader numbers the nodes.
QVector<XmlElement *> noeudsXml(XmlElement &carte)
{
    QVector<XmlElement *> out;
    QVector<XmlElement *> pile;
    for (XmlElement *n : carte.nodes())
        pile.prepend(n);
    while (!pile.isEmpty()) {
        XmlElement *e = pile.takeLast();
        out.append(e);
        const QVector<XmlElement *> fils = e->nodes();
        for (qsizetype k = fils.size() - 1; k >= 0; --k)
            pile.append(fils[k]);
    }
    return out;
}

// The parent of `enfant` among the elements below `racine`.
XmlElement *parentDe(XmlElement &racine, const XmlElement *enfant)
{
    QVector<XmlElement *> pile { &racine };
    while (!pile.isEmpty()) {
        XmlElement *e = pile.takeLast();
        for (XmlElement &c : e->children) {
            if (&c == enfant)
                return e;
            pile.append(&c);
        }
    }
    return nullptr;
}

XmlElement retirer(XmlElement &racine, const XmlElement *enfant)
{
    XmlElement *p = parentDe(racine, enfant);
    for (qsizetype k = 0; k < p->children.size(); ++k)
        if (&p->children[k] == enfant)
            return p->children.takeAt(k);
    return {};
}

QStringList arbreDe(const QString &chemin)
{
    return xmlLines(parseXml(fileBytes(chemin)));
}

void ouvrir(FrameFixture &f, const QString &chemin)
{
    f.toolkit.answerFile(chemin);
    f.frame.mnuFichierOuvrir->trigger();
}

// The first node after the root with a plain caption of its own, and the last node.
qint32 legendeSimple(const Document &doc, XmlElement &carte)
{
    const QVector<XmlElement *> n = noeudsXml(carte);
    for (qint32 i = 1; i < n.size(); ++i)
        if (!n[i]->attribute(QStringLiteral("TEXT")).isEmpty()
            && !n[i]->attribute(QStringLiteral("TEXT")).startsWith(u'<')
            && doc.Noeuds[i].NbFils == 0)
            return i;
    return -1;
}

}

class tst_mmMaps : public QObject {
    Q_OBJECT

private slots:
    // Every sample map: opened with its name, one caption renamed, one node added, one deleted
    // and restored, one moved, saved: the original tree with exactly those changes. Undone and
    // saved: the original; redone: the edited one again.
    void editedInPlace_data()
    {
        QTest::addColumn<QString>("source");
        const QDir data(QStringLiteral(TEST_DATA_DIR));
        for (const QString &nom : data.entryList({ QStringLiteral("*.mm") }, QDir::Files))
            QTest::newRow(qPrintable(nom)) << data.filePath(nom);
    }
    void editedInPlace()
    {
        QFETCH(QString, source);
        FrameFixture f;
        const QString chemin = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(source, chemin));
        XmlElement attendu = parseXml(fileBytes(chemin));
        const QStringList original = xmlLines(attendu);
        ouvrir(f, chemin);
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("open") });
        QCOMPARE(f.doc.NomFichier, chemin);
        QVERIFY(!f.doc.Modifie);
        Editor &e = f.frame.editor();
        QVector<XmlElement *> n = noeudsXml(attendu);
        QCOMPARE(f.doc.Noeuds.size(), n.size());

        const qint32 renomme = legendeSimple(f.doc, attendu);
        QVERIFY(renomme > 0);
        e.nodeCommands().renameNode(renomme, QStringLiteral("Renommé"));
        n[renomme]->setAttribute(QStringLiteral("TEXT"), QStringLiteral("Renommé"));

        e.nodeCommands().select(0);
        QVERIFY(e.nodeCommands().addNodeInPlace(false) > 0);
        e.nodeCommands().finishAddInPlace(QStringLiteral("Ajouté"));
        XmlElement ajoute;
        ajoute.name = QStringLiteral("node");
        ajoute.attributes = { { QStringLiteral("TEXT"), QStringLiteral("Ajouté") } };
        n[0]->children.append(ajoute);

        e.nodeCommands().select(1);
        const qsizetype avantSuppression = f.doc.Noeuds.size();
        e.nodeCommands().deleteSelected();
        QVERIFY(f.doc.Noeuds.size() < avantSuppression);
        e.undo();

        // The last node of the file goes under the first child of the root.
        const qint32 deplace = qint32(n.size() - 1);
        QVERIFY(parentDe(attendu, n[deplace]) != n[1]);
        e.nodeCommands().reparentNode(deplace, 1);
        XmlElement branche = retirer(attendu, n[deplace]);
        // Taking an element out moved its siblings: the target is found again by its place.
        noeudsXml(attendu)[1]->children.append(branche);
        const QStringList modifie = xmlLines(attendu);

        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(f.toolkit.kinds().count(QStringLiteral("message")), 0);
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(arbreDe(chemin), modifie);

        for (int i = 0; i < 3; ++i)
            e.undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(chemin), original);
        for (int i = 0; i < 3; ++i)
            e.redo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(chemin), modifie);
    }

    // A branch with extras cut and pasted under a leaf earlier in the same map: the original
    // tree with that element moved there, its IDs as they were (each still names one node);
    // undone, the original again.
    void cutAndPastedInPlace_data() { editedInPlace_data(); }
    void cutAndPastedInPlace()
    {
        QFETCH(QString, source);
        FrameFixture f;
        const QString chemin = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(source, chemin));
        XmlElement attendu = parseXml(fileBytes(chemin));
        const QStringList original = xmlLines(attendu);
        ouvrir(f, chemin);
        const QVector<XmlElement *> n = noeudsXml(attendu);
        QCOMPARE(f.doc.Noeuds.size(), n.size());
        // The last node with extras whose branch does not hold the whole map, and a leaf before
        // it outside its branch.
        qint32 coupe = -1;
        for (qint32 i = qint32(n.size()) - 1; i > 1 && coupe < 0; --i)
            if (f.doc.Noeuds[i].extras && !n[i]->children.isEmpty())
                coupe = i;
        QVERIFY(coupe > 0);
        qint32 feuille = -1;
        for (qint32 i = coupe - 1; i > 0 && feuille < 0; --i)
            if (f.doc.Noeuds[i].NbFils == 0)
                feuille = i;
        QVERIFY(feuille > 0);
        Editor &e = f.frame.editor();
        e.nodeCommands().select(coupe);
        e.nodeCommands().cutSelected();
        e.nodeCommands().select(feuille);
        e.nodeCommands().pasteUnderSelected();
        // An element before the one taken out stays where it is.
        XmlElement branche = retirer(attendu, n[coupe]);
        n[feuille]->children.append(branche);
        const QStringList modifie = xmlLines(attendu);
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(chemin), modifie);
        e.undo();
        e.undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(chemin), original);
    }

    // A branch copied from one map and pasted into another keeps its extras; undo takes it out,
    // redo puts it back, and the other map is written as it was.
    void copiedBetweenMaps()
    {
        FrameFixture a;
        FrameFixture b;
        const QString source = a.path(QStringLiteral("applications.mm"));
        const QString cible = b.path(QStringLiteral("wordml.mm"));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"), source));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm"), cible));
        ouvrir(a, source);
        ouvrir(b, cible);
        XmlElement carteA = parseXml(fileBytes(source));
        XmlElement carteB = parseXml(fileBytes(cible));
        const QStringList originalB = xmlLines(carteB);
        a.frame.editor().nodeCommands().select(1);
        a.frame.editor().nodeCommands().copySelected();
        b.frame.editor().nodeCommands().select(0);
        b.frame.editor().nodeCommands().pasteUnderSelected();
        noeudsXml(carteB)[0]->children.append(*noeudsXml(carteA)[1]);
        const QStringList colle = xmlLines(carteB);

        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(cible), colle);
        b.frame.editor().undo();
        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(cible), originalB);
        b.frame.editor().redo();
        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(arbreDe(cible), colle);
        // The same branch pasted twice: the second copy's IDs are new ones, so the file stays
        // one Freeplane can read (an ID names one node).
        b.frame.editor().nodeCommands().select(0);
        b.frame.editor().nodeCommands().pasteUnderSelected();
        b.frame.mnuFichierEnregistrer->trigger();
        const QByteArray ecrit = fileBytes(cible);
        const QString id = noeudsXml(carteA)[1]->attribute(QStringLiteral("ID"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(ecrit.count("ID=\"" + id.toLatin1() + "\""), 1);
        QVERIFY(!parseXml(ecrit).name.isEmpty());
    }

    // "Enregistrer sous" on a .mm offers .mm first; a name without extension stays a .mm. Saved
    // as a map file, the map says once what that file cannot hold.
    void savedAsEitherFormat()
    {
        FrameFixture f;
        const QString chemin = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm"), chemin));
        ouvrir(f, chemin);
        f.toolkit.clear();
        f.toolkit.answerFile(f.path(QStringLiteral("copie")));
        f.frame.mnuFichierEnregistrerSous->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("save") });
        QVERIFY(f.toolkit.requests[0].extra.startsWith(
            QStringLiteral("Cartes FreeMind / Freeplane (*.mm)|*.mm|Fichiers Ramifex (*.rfx)")));
        QCOMPARE(f.doc.NomFichier, f.path(QStringLiteral("copie.mm")));
        QCOMPARE(arbreDe(f.doc.NomFichier), arbreDe(chemin));

        f.toolkit.clear();
        f.toolkit.answerFile(f.path(QStringLiteral("carte.rfx")));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierEnregistrerSous->trigger();
        QCOMPARE(
            f.toolkit.kinds(), (QStringList { QStringLiteral("save"), QStringLiteral("message") }));
        QVERIFY2(f.toolkit.requests[1].text.contains(QStringLiteral("5 notes")),
            qPrintable(f.toolkit.requests[1].text));
        QVERIFY(fileBytes(f.path(QStringLiteral("carte.rfx"))).startsWith("RFX v1.1\r\n"));
        // Once: the next save of the map file says nothing more.
        f.toolkit.clear();
        f.frame.editor().markModified();
        f.frame.mnuFichierEnregistrer->trigger();
        QVERIFY(f.toolkit.kinds().isEmpty());
        QVERIFY(!f.doc.Modifie);
    }

    // A feed list opened in the editor keeps its feeds' attributes in memory; saved as a map
    // file or as a .mm, neither of which holds them, the map says so once, counting them.
    void feedListSaved_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("map file") << "flux.rfx";
        QTest::newRow(".mm") << "flux.mm";
    }
    void feedListSaved()
    {
        QFETCH(QString, nom);
        FrameFixture f;
        const QString liste = f.path(QStringLiteral("flux.opml"));
        writeBytes(liste,
            "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
            "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" xmlUrl=\"http://b/feed\" "
            "htmlUrl=\"http://b/\" language=\"fr\"/><outline text=\"Journal\" type=\"rss\" "
            "xmlUrl=\"http://j/rss\"/></body></opml>");
        ouvrir(f, liste);
        QVERIFY(f.doc.NomFichier.isEmpty());
        f.toolkit.clear();
        f.toolkit.answerFile(f.path(nom));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(
            f.toolkit.kinds(), (QStringList { QStringLiteral("save"), QStringLiteral("message") }));
        const QString texte = f.toolkit.requests[1].text;
        QVERIFY2(texte.contains(QStringLiteral(
                     "n'y est pas écrit : 4 attributs OPML (type, htmlUrl, language). Exportez "
                     "la carte au format OPML pour tout garder.")),
            qPrintable(texte));
        QVERIFY2(texte.startsWith(nom.endsWith(QLatin1String(".mm"))
                         ? QStringLiteral("Une carte FreeMind / Freeplane ne garde que")
                         : QStringLiteral("Un fichier Ramifex ne garde que")),
            qPrintable(texte));
        QCOMPARE(f.doc.NomFichier, f.path(nom));
        QVERIFY(!f.doc.Modifie);
        f.toolkit.clear();
        f.frame.editor().markModified();
        f.frame.mnuFichierEnregistrer->trigger();
        QVERIFY(f.toolkit.kinds().isEmpty());
    }

    // A note is the node's tooltip and a field of the properties dialog; a note typed there is
    // written in Freeplane's plain form, and undo brings the rich one back byte for byte.
    void notesShownAndEdited()
    {
        FrameFixture f;
        const QByteArray note = "<richcontent TYPE=\"NOTE\"><html><body><p>Une <b>note</b></p>"
                                "</body></html></richcontent>";
        const QByteArray octets = "<map version=\"freeplane 1.9.13\">\n<node TEXT=\"Racine\">"
                                  "<node TEXT=\"Annotée\" ID=\"ID_1\">"
            + note + "</node><node TEXT=\"Simple\"/></node></map>\n";
        const QString chemin = f.path(QStringLiteral("notes.mm"));
        writeBytes(chemin, octets);
        ouvrir(f, chemin);
        QApplication::processEvents();
        frmMap &carte = f.mapWindow();
        auto pixel = [&](qint32 i) {
            const Noeud &n = f.doc.Noeuds[i];
            return carte.toWindow(QPointF(carte.width() / 2 + n.X, carte.height() / 2 + n.Y))
                .toPoint();
        };
        QCOMPARE(carte.noteAt(pixel(1)), QStringLiteral("Une note"));
        QCOMPARE(carte.noteAt(pixel(2)), QString());
        QHelpEvent aide(QEvent::ToolTip, pixel(1), carte.mapToGlobal(pixel(1)));
        QApplication::sendEvent(&carte, &aide);
        QCOMPARE(QToolTip::text(), QStringLiteral("Une note"));

        f.toolkit.answerModal([&](QDialog &d) {
            auto *champ = d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
            QVERIFY(champ);
            QCOMPARE(champ->toPlainText(), QStringLiteral("Une note"));
            const QStringList defauts = dialogLayoutFaults(d);
            QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
            champ->setPlainText(QStringLiteral("Deux\nlignes & <plus>"));
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.editor().nodeCommands().editProperties(1);
        QVERIFY(f.toolkit.allAnswered());
        QVERIFY(f.doc.Modifie);
        f.frame.mnuFichierEnregistrer->trigger();
        XmlElement ecrit = parseXml(fileBytes(chemin));
        const XmlElement *annotee = noeudsXml(ecrit)[1];
        QCOMPARE(annotee->children.size(), 1);
        const XmlElement &riche = annotee->children[0];
        QCOMPARE(riche.name, QStringLiteral("richcontent"));
        QCOMPARE(riche.attributes,
            (QVector<std::pair<QString, QString>> {
                { QStringLiteral("TYPE"), QStringLiteral("NOTE") },
                { QStringLiteral("CONTENT-TYPE"), QStringLiteral("plain/auto") } }));
        QCOMPARE(riche.children.size(), 1);
        QCOMPARE(riche.children[0].name, QStringLiteral("text"));
        QCOMPARE(carte.noteAt(pixel(1)), QStringLiteral("Deux\nlignes & <plus>"));
        // The exact text, line end included, is read back as the note.
        ouvrir(f, chemin);
        QCOMPARE(f.doc.Noeuds[1].extras->note, QStringLiteral("Deux\nlignes & <plus>"));

        // Undone: the rich note as the file had it.
        writeBytes(chemin, octets);
        ouvrir(f, chemin);
        f.toolkit.answerModal([&](QDialog &d) {
            d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"))->setPlainText(QString());
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.editor().nodeCommands().editProperties(1);
        QVERIFY(!f.doc.Noeuds[1].extras->hasNote());
        f.frame.editor().undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QVERIFY(fileBytes(chemin).contains(note));
        QCOMPARE(xmlLines(parseXml(fileBytes(chemin))), xmlLines(parseXml(octets)));
    }
};

QTEST_MAIN(tst_mmMaps)
#include "tst_mmMaps.moc"
