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
QVector<XmlElement *> noeudsXml(XmlElement &map)
{
    QVector<XmlElement *> out;
    QVector<XmlElement *> stack;
    for (XmlElement *n : map.nodes())
        stack.prepend(n);
    while (!stack.isEmpty()) {
        XmlElement *e = stack.takeLast();
        out.append(e);
        const QVector<XmlElement *> fils = e->nodes();
        for (qsizetype k = fils.size() - 1; k >= 0; --k)
            stack.append(fils[k]);
    }
    return out;
}

// The parent of `child` among the elements below `root`.
XmlElement *parentOf(XmlElement &root, const XmlElement *child)
{
    QVector<XmlElement *> stack { &root };
    while (!stack.isEmpty()) {
        XmlElement *e = stack.takeLast();
        for (XmlElement &c : e->children) {
            if (&c == child)
                return e;
            stack.append(&c);
        }
    }
    return nullptr;
}

XmlElement remove(XmlElement &root, const XmlElement *child)
{
    XmlElement *p = parentOf(root, child);
    for (qsizetype k = 0; k < p->children.size(); ++k)
        if (&p->children[k] == child)
            return p->children.takeAt(k);
    return {};
}

QStringList treeOf(const QString &path)
{
    return xmlLines(parseXml(fileBytes(path)));
}

void ouvrir(FrameFixture &f, const QString &path)
{
    f.toolkit.answerFile(path);
    f.frame.mnuFichierOuvrir->trigger();
}

// The first node after the root with a plain caption of its own, and the last node.
qint32 legendeSimple(const Document &doc, XmlElement &map)
{
    const QVector<XmlElement *> n = noeudsXml(map);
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
        for (const QString &name : data.entryList({ QStringLiteral("*.mm") }, QDir::Files))
            QTest::newRow(qPrintable(name)) << data.filePath(name);
    }
    void editedInPlace()
    {
        QFETCH(QString, source);
        FrameFixture f;
        const QString path = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(source, path));
        XmlElement expected = parseXml(fileBytes(path));
        const QStringList original = xmlLines(expected);
        ouvrir(f, path);
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("open") });
        QCOMPARE(f.doc.NomFichier, path);
        QVERIFY(!f.doc.Modifie);
        Editor &e = f.frame.editor();
        QVector<XmlElement *> n = noeudsXml(expected);
        QCOMPARE(f.doc.Noeuds.size(), n.size());

        const qint32 renamed = legendeSimple(f.doc, expected);
        QVERIFY(renamed > 0);
        e.nodeCommands().renameNode(renamed, QStringLiteral("Renommé"));
        n[renamed]->setAttribute(QStringLiteral("TEXT"), QStringLiteral("Renommé"));

        e.nodeCommands().select(0);
        QVERIFY(e.nodeCommands().addNodeInPlace(false) > 0);
        e.nodeCommands().finishAddInPlace(QStringLiteral("Ajouté"));
        XmlElement added;
        added.name = QStringLiteral("node");
        added.attributes = { { QStringLiteral("TEXT"), QStringLiteral("Ajouté") } };
        n[0]->children.append(added);

        e.nodeCommands().select(1);
        const qsizetype beforeDeletion = f.doc.Noeuds.size();
        e.nodeCommands().deleteSelected();
        QVERIFY(f.doc.Noeuds.size() < beforeDeletion);
        e.undo();

        // The last node of the file goes under the first child of the root.
        const qint32 moved = qint32(n.size() - 1);
        QVERIFY(parentOf(expected, n[moved]) != n[1]);
        e.nodeCommands().reparentNode(moved, 1);
        XmlElement branch = remove(expected, n[moved]);
        // Taking an element out moved its siblings: the target is found again by its place.
        noeudsXml(expected)[1]->children.append(branch);
        const QStringList modifie = xmlLines(expected);

        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(f.toolkit.kinds().count(QStringLiteral("message")), 0);
        QVERIFY(!f.doc.Modifie);
        QCOMPARE(treeOf(path), modifie);

        for (int i = 0; i < 3; ++i)
            e.undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(path), original);
        for (int i = 0; i < 3; ++i)
            e.redo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(path), modifie);
    }

    // A branch with extras cut and pasted under a leaf earlier in the same map: the original
    // tree with that element moved there, its IDs as they were (each still names one node);
    // undone, the original again.
    void cutAndPastedInPlace_data() { editedInPlace_data(); }
    void cutAndPastedInPlace()
    {
        QFETCH(QString, source);
        FrameFixture f;
        const QString path = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(source, path));
        XmlElement expected = parseXml(fileBytes(path));
        const QStringList original = xmlLines(expected);
        ouvrir(f, path);
        const QVector<XmlElement *> n = noeudsXml(expected);
        QCOMPARE(f.doc.Noeuds.size(), n.size());
        // The last node with extras whose branch does not hold the whole map, and a leaf before
        // it outside its branch.
        qint32 cut = -1;
        for (qint32 i = qint32(n.size()) - 1; i > 1 && cut < 0; --i)
            if (f.doc.Noeuds[i].extras && !n[i]->children.isEmpty())
                cut = i;
        QVERIFY(cut > 0);
        qint32 leaf = -1;
        for (qint32 i = cut - 1; i > 0 && leaf < 0; --i)
            if (f.doc.Noeuds[i].NbFils == 0)
                leaf = i;
        QVERIFY(leaf > 0);
        Editor &e = f.frame.editor();
        e.nodeCommands().select(cut);
        e.nodeCommands().cutSelected();
        e.nodeCommands().select(leaf);
        e.nodeCommands().pasteUnderSelected();
        // An element before the one taken out stays where it is.
        XmlElement branch = remove(expected, n[cut]);
        n[leaf]->children.append(branch);
        const QStringList modifie = xmlLines(expected);
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(path), modifie);
        e.undo();
        e.undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(path), original);
    }

    // A branch copied from one map and pasted into another keeps its extras; undo takes it out,
    // redo puts it back, and the other map is written as it was.
    void copiedBetweenMaps()
    {
        FrameFixture a;
        FrameFixture b;
        const QString source = a.path(QStringLiteral("applications.mm"));
        const QString target = b.path(QStringLiteral("wordml.mm"));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-applications.mm"), source));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm"), target));
        ouvrir(a, source);
        ouvrir(b, target);
        XmlElement mapA = parseXml(fileBytes(source));
        XmlElement mapB = parseXml(fileBytes(target));
        const QStringList originalB = xmlLines(mapB);
        a.frame.editor().nodeCommands().select(1);
        a.frame.editor().nodeCommands().copySelected();
        b.frame.editor().nodeCommands().select(0);
        b.frame.editor().nodeCommands().pasteUnderSelected();
        noeudsXml(mapB)[0]->children.append(*noeudsXml(mapA)[1]);
        const QStringList pasted = xmlLines(mapB);

        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(target), pasted);
        b.frame.editor().undo();
        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(target), originalB);
        b.frame.editor().redo();
        b.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(treeOf(target), pasted);
        // The same branch pasted twice: the second copy's IDs are new ones, so the file stays
        // one Freeplane can read (an ID names one node).
        b.frame.editor().nodeCommands().select(0);
        b.frame.editor().nodeCommands().pasteUnderSelected();
        b.frame.mnuFichierEnregistrer->trigger();
        const QByteArray written = fileBytes(target);
        const QString id = noeudsXml(mapA)[1]->attribute(QStringLiteral("ID"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(written.count("ID=\"" + id.toLatin1() + "\""), 1);
        QVERIFY(!parseXml(written).name.isEmpty());
    }

    // "Enregistrer sous" on a .mm offers .mm first; a name without extension stays a .mm. Saved
    // as a map file, the map says once what that file cannot hold.
    void savedAsEitherFormat()
    {
        FrameFixture f;
        const QString path = f.path(QStringLiteral("carte.mm"));
        QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/freeplane-wordml.mm"), path));
        ouvrir(f, path);
        f.toolkit.clear();
        f.toolkit.answerFile(f.path(QStringLiteral("copie")));
        f.frame.mnuFichierEnregistrerSous->trigger();
        QCOMPARE(f.toolkit.kinds(), QStringList { QStringLiteral("save") });
        QVERIFY(f.toolkit.requests[0].extra.startsWith(
            QStringLiteral("Cartes FreeMind / Freeplane (*.mm)|*.mm|Fichiers Ramifex (*.rfx)")));
        QCOMPARE(f.doc.NomFichier, f.path(QStringLiteral("copie.mm")));
        QCOMPARE(treeOf(f.doc.NomFichier), treeOf(path));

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
        QTest::addColumn<QString>("name");
        QTest::newRow("map file") << "flux.rfx";
        QTest::newRow(".mm") << "flux.mm";
    }
    void feedListSaved()
    {
        QFETCH(QString, name);
        FrameFixture f;
        const QString list = f.path(QStringLiteral("flux.opml"));
        writeBytes(list,
            "<opml version=\"1.0\"><head><title>Flux</title></head><body>"
            "<outline text=\"Blog\" title=\"Blog\" type=\"rss\" xmlUrl=\"http://b/feed\" "
            "htmlUrl=\"http://b/\" language=\"fr\"/><outline text=\"Journal\" type=\"rss\" "
            "xmlUrl=\"http://j/rss\"/></body></opml>");
        ouvrir(f, list);
        QVERIFY(f.doc.NomFichier.isEmpty());
        f.toolkit.clear();
        f.toolkit.answerFile(f.path(name));
        f.toolkit.answerMessage(MsgAnswer::Ok);
        f.frame.mnuFichierEnregistrer->trigger();
        QCOMPARE(
            f.toolkit.kinds(), (QStringList { QStringLiteral("save"), QStringLiteral("message") }));
        const QString text = f.toolkit.requests[1].text;
        QVERIFY2(text.contains(QStringLiteral(
                     "n'y est pas écrit : 4 attributs OPML (type, htmlUrl, language). Exportez "
                     "la carte au format OPML pour tout garder.")),
            qPrintable(text));
        QVERIFY2(text.startsWith(name.endsWith(QLatin1String(".mm"))
                         ? QStringLiteral("Une carte FreeMind / Freeplane ne garde que")
                         : QStringLiteral("Un fichier Ramifex ne garde que")),
            qPrintable(text));
        QCOMPARE(f.doc.NomFichier, f.path(name));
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
        const QByteArray bytes = "<map version=\"freeplane 1.9.13\">\n<node TEXT=\"Racine\">"
                                 "<node TEXT=\"Annotée\" ID=\"ID_1\">"
            + note + "</node><node TEXT=\"Simple\"/></node></map>\n";
        const QString path = f.path(QStringLiteral("notes.mm"));
        writeBytes(path, bytes);
        ouvrir(f, path);
        QApplication::processEvents();
        frmMap &map = f.mapWindow();
        auto pixel = [&](qint32 i) {
            const Noeud &n = f.doc.Noeuds[i];
            return map.toWindow(QPointF(map.width() / 2 + n.X, map.height() / 2 + n.Y)).toPoint();
        };
        QCOMPARE(map.noteAt(pixel(1)), QStringLiteral("Une note"));
        QCOMPARE(map.noteAt(pixel(2)), QString());
        QHelpEvent help(QEvent::ToolTip, pixel(1), map.mapToGlobal(pixel(1)));
        QApplication::sendEvent(&map, &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Une note"));

        f.toolkit.answerModal([&](QDialog &d) {
            auto *field = d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
            QVERIFY(field);
            QCOMPARE(field->toPlainText(), QStringLiteral("Une note"));
            const QStringList faults = dialogLayoutFaults(d);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            field->setPlainText(QStringLiteral("Deux\nlignes & <plus>"));
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.editor().nodeCommands().editProperties(1);
        QVERIFY(f.toolkit.allAnswered());
        QVERIFY(f.doc.Modifie);
        f.frame.mnuFichierEnregistrer->trigger();
        XmlElement written = parseXml(fileBytes(path));
        const XmlElement *annotated = noeudsXml(written)[1];
        QCOMPARE(annotated->children.size(), 1);
        const XmlElement &rich = annotated->children[0];
        QCOMPARE(rich.name, QStringLiteral("richcontent"));
        QCOMPARE(rich.attributes,
            (QVector<std::pair<QString, QString>> {
                { QStringLiteral("TYPE"), QStringLiteral("NOTE") },
                { QStringLiteral("CONTENT-TYPE"), QStringLiteral("plain/auto") } }));
        QCOMPARE(rich.children.size(), 1);
        QCOMPARE(rich.children[0].name, QStringLiteral("text"));
        QCOMPARE(map.noteAt(pixel(1)), QStringLiteral("Deux\nlignes & <plus>"));
        // The exact text, line end included, is read back as the note.
        ouvrir(f, path);
        QCOMPARE(f.doc.Noeuds[1].extras->note, QStringLiteral("Deux\nlignes & <plus>"));

        // Undone: the rich note as the file had it.
        writeBytes(path, bytes);
        ouvrir(f, path);
        f.toolkit.answerModal([&](QDialog &d) {
            d.findChild<QPlainTextEdit *>(QStringLiteral("txtNote"))->setPlainText(QString());
            d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
        });
        f.frame.editor().nodeCommands().editProperties(1);
        QVERIFY(!f.doc.Noeuds[1].extras->hasNote());
        f.frame.editor().undo();
        f.frame.mnuFichierEnregistrer->trigger();
        QVERIFY(fileBytes(path).contains(note));
        QCOMPARE(xmlLines(parseXml(fileBytes(path))), xmlLines(parseXml(bytes)));
    }
};

QTEST_MAIN(tst_mmMaps)
#include "tst_mmMaps.moc"
