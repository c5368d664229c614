// The cost of a recovery copy at 10,000 and 100,000 nodes: what the interface thread pays (the
// snapshot, then the copy of the node array at the next change) and the whole write on the
// pool thread (map file bytes, synced write of the copy and its note), for a plain map and for
// one read from a .mm with a note on every tenth node (its extras written beside the copy).
#include "MapBuilder.h"
#include "ui/Autosave.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    frame.resize(1024, 768);
    frame.MDIForm_Load();
    Autosave &autosave = frame.autosave();
    autosave.setInterval(0); // only the copies asked for here
    autosave.setFolder(dir.filePath(QStringLiteral("recovery")));
    std::printf("%-8s %-48s %10s\n", "nodes", "step (best of 5)", "ms");
    for (const bool notes : { false, true })
        for (int size : { 10000, 100000 }) {
            doc.Noeuds = balancedMap(size);
            for (int i = 0; notes && i < doc.Noeuds.size(); i += 10) {
                auto *e = new NodeExtras;
                e->attributes = { { QStringLiteral("ID"), QStringLiteral("ID_%1").arg(i) } };
                e->note = QStringLiteral("Une note du noeud %1").arg(i);
                e->pieces = { { QStringLiteral("<richcontent TYPE=\"NOTE\"><html><body><p>%1</p>"
                                               "</body></html></richcontent>")
                                    .arg(e->note),
                    0, NodeExtras::Piece::Kind::Note } };
                e->notePiece = 0;
                doc.Noeuds[i].extras = NodeExtrasRef(e);
            }
            const char *kind = notes ? ", notes" : "";
            doc.Modifie = true;
            double snapshot = 1e300, detached = 1e300, total = 1e300;
            for (int k = 0; k < 5; ++k) {
                QElapsedTimer t;
                t.start();
                autosave.writeNow();
                snapshot = std::min(snapshot, t.nsecsElapsed() / 1e6);
                // The first change after the snapshot copies the array while the write runs.
                t.restart();
                doc.Noeuds[1].Legende = QStringLiteral("Noeud changé %1").arg(k);
                detached = std::min(detached, t.nsecsElapsed() / 1e6);
                autosave.waitForWrite();
                total = std::min(total, t.nsecsElapsed() / 1e6);
            }
            std::printf("%-8d %-48s %10.2f\n", size,
                qPrintable(QStringLiteral("interface thread: snapshot%1").arg(kind)), snapshot);
            std::printf("%-8d %-48s %10.2f\n", size,
                qPrintable(QStringLiteral("interface thread: first change after it%1").arg(kind)),
                detached);
            std::printf("%-8d %-48s %10.2f\n", size,
                qPrintable(QStringLiteral("pool thread: bytes and synced write%1").arg(kind)),
                total);
            if (autosave.copyPath().isEmpty()) {
                std::fprintf(stderr, "no copy written\n");
                return 1;
            }
        }
    autosave.removeCopy();
    return 0;
}
