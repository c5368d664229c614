// Editing at speed: the six-node map typed in the real window (offscreen) with real key events,
// keys needed and the program's time for the whole flow; and the branch edits with their
// reverts on maps of 10,000 and 100,000 nodes, beside one full redraw.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "display/cache/CachedImageSurface.h"
#include "display/modMap.h"
#include "model/BranchOps.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// The flow as a user types it: the root renamed, three children, two grandchildren.
const char *const Flow[] = { "F2", "'Projet'", "Tab", "'Budget'", "Enter", "Enter", "'Planning'",
    "Enter", "Enter", "'Equipe'", "Tab", "'Marie'", "Enter", "Enter", "'Paul'", "Enter" };

// Sends the entries of Flow in order and returns the number of keys sent. A quoted entry counts
// one key a character, so 'Projet' counts six; a named key counts one. The window must already be
// active with the map focused.
int playFlow()
{
    int keys = 0;
    for (const char *key : Flow) {
        // Looked up again for each entry, because a key can move the focus between the map and a
        // text field.
        QWidget *w = QApplication::focusWidget();
        const QString s = QString::fromLatin1(key);
        if (s.startsWith(QLatin1Char('\''))) {
            const QString text = s.mid(1, s.size() - 2);
            QTest::keyClicks(w, text);
            keys += int(text.size());
        } else {
            // Names other than F2 and Tab are sent as Return, so a new key name in Flow needs its
            // own case here.
            QTest::keyClick(w,
                s == QLatin1String("F2")        ? Qt::Key_F2
                    : s == QLatin1String("Tab") ? Qt::Key_Tab
                                                : Qt::Key_Return);
            ++keys;
        }
    }
    return keys;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings live in a temporary folder, so the user's own neither affect the run nor get
    // changed.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);

    int keys = 0;
    int structureKeys = 0;
    // Entries without a leading quote are structure keys: 10 here, beside 35 typed characters, 45
    // keys in all.
    for (const char *key : Flow)
        structureKeys += key[0] != '\'';
    QString finalTree;
    double flowNs = 1e300;
    // Each run makes a new document and window, so the flow starts from the same state. The total
    // covers making, showing and destroying them; flowNs keeps its own minimum for the keys alone,
    // so the two figures may come from different runs.
    const double total = bestOfNs(20, [&] {
        Document doc;
        QtToolkit toolkit;
        frmMDI frame(doc, toolkit, settings);
        frame.resize(1024, 768);
        frame.show();
        frame.MDIForm_Load();
        frame.activateWindow();
        // Without an active window QApplication::focusWidget() may be null, and playFlow has
        // nowhere to send its keys.
        if (!QTest::qWaitForWindowActive(&frame))
            std::fprintf(stderr, "the frame is not active\n");
        frame.mapWindow()->setFocus();
        QElapsedTimer t;
        t.start();
        keys = playFlow();
        flowNs = std::min(flowNs, double(t.nsecsElapsed()));
        finalTree = treeText(doc.Noeuds);
    });
    std::printf("six-node flow: %s\n", qPrintable(finalTree));
    std::printf("  keys: %d (%d for the structure, F2/Tab/Enter; %d characters)\n", keys,
        structureKeys, keys - structureKeys);
    std::printf(
        "  program time for the keys alone: %.2f ms (%.0f us a key); with the window made and "
        "shown: %.1f ms\n",
        flowNs / 1e6, flowNs / 1e3 / keys, total / 1e6);

    std::printf("\n%-8s %-34s %12s\n", "nodes", "step (edit + its revert)", "ms");
    for (int size : { 10000, 100000 }) {
        Document doc;
        doc.Noeuds = balancedMap(size, 6);
        // A branch of about a sixth of the map: the root's first child.
        const qint32 branch = doc.Noeuds[0].Fils[0];
        // A sibling of the branch, outside it, so it can serve as the new parent when the branch
        // is moved or pasted.
        const qint32 lastChild = doc.Noeuds[0].Fils[doc.Noeuds[0].NbFils - 1];
        CachedImageSurface surface(QSize(1024, 768), 96, MapBackground, QApplication::font());
        struct Step {
            const char *name;
            std::function<void()> work;
        };
        // Each edit is reverted within its own step, so branch and lastChild still name the same
        // nodes in the next run and the next step. The change is dereferenced unchecked: a step
        // must be an edit that the map accepts.
        const Step steps[] = {
            { "full redraw (window's surface)",
                [&] { modMap::Redessiner(doc, surface, DrawOptions {}); } },
            { "move up and revert",
                [&] { BranchOps::revert(doc, *BranchOps::moveBefore(doc, lastChild).change); } },
            { "reparent under a later node",
                [&] {
                    const auto r = BranchOps::reparent(doc, branch, lastChild);
                    BranchOps::revert(doc, *r.change);
                } },
            { "cut a sixth of the map and revert",
                [&] { BranchOps::revert(doc, *BranchOps::removeBranch(doc, branch).change); } },
            { "paste a sixth of the map and revert",
                [&] {
                    // The branch is extracted anew in each run, so its copying counts in the paste
                    // time.
                    const NoeudList b = BranchOps::extractBranch(doc.Noeuds, branch);
                    BranchOps::revert(doc, *BranchOps::insertBranch(doc, lastChild, b).change);
                } },
        };
        for (const Step &e : steps)
            std::printf("%-8d %-34s %12.2f\n", size, e.name, bestOfNs(5, e.work) / 1e6);
    }
    return 0;
}
