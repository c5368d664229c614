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
const char *const Flux[] = { "F2", "'Projet'", "Tab", "'Budget'", "Enter", "Enter", "'Planning'",
    "Enter", "Enter", "'Equipe'", "Tab", "'Marie'", "Enter", "Enter", "'Paul'", "Enter" };

int jouerFlux()
{
    int touches = 0;
    for (const char *pas : Flux) {
        QWidget *w = QApplication::focusWidget();
        const QString s = QString::fromLatin1(pas);
        if (s.startsWith(QLatin1Char('\''))) {
            const QString texte = s.mid(1, s.size() - 2);
            QTest::keyClicks(w, texte);
            touches += int(texte.size());
        } else {
            QTest::keyClick(w,
                s == QLatin1String("F2")        ? Qt::Key_F2
                    : s == QLatin1String("Tab") ? Qt::Key_Tab
                                                : Qt::Key_Return);
            ++touches;
        }
    }
    return touches;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);

    int touches = 0;
    int structure = 0;
    for (const char *pas : Flux)
        structure += pas[0] != '\'';
    QString arbreFinal;
    double flux = 1e300;
    const double tout = bestOfNs(20, [&] {
        Document doc;
        QtToolkit toolkit;
        frmMDI frame(doc, toolkit, settings);
        frame.resize(1024, 768);
        frame.show();
        frame.MDIForm_Load();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            std::fprintf(stderr, "the frame is not active\n");
        frame.mapWindow()->setFocus();
        QElapsedTimer t;
        t.start();
        touches = jouerFlux();
        flux = std::min(flux, double(t.nsecsElapsed()));
        arbreFinal = arbre(doc.Noeuds);
    });
    std::printf("six-node flow: %s\n", qPrintable(arbreFinal));
    std::printf("  keys: %d (%d for the structure, F2/Tab/Enter; %d characters)\n", touches,
        structure, touches - structure);
    std::printf(
        "  program time for the keys alone: %.2f ms (%.0f us a key); with the window made and "
        "shown: %.1f ms\n",
        flux / 1e6, flux / 1e3 / touches, tout / 1e6);

    std::printf("\n%-8s %-34s %12s\n", "nodes", "step (edit + its revert)", "ms");
    for (int taille : { 10000, 100000 }) {
        Document doc;
        doc.Noeuds = carteEquilibree(taille, 6);
        // A branch of about a sixth of the map: the root's first child.
        const qint32 branche = doc.Noeuds[0].Fils[0];
        const qint32 derniere = doc.Noeuds[0].Fils[doc.Noeuds[0].NbFils - 1];
        CachedImageSurface surface(QSize(1024, 768), 96, MapBackground, QApplication::font());
        struct Etape {
            const char *nom;
            std::function<void()> travail;
        };
        const Etape etapes[] = {
            { "full redraw (window's surface)",
                [&] { modMap::Redessiner(doc, surface, DrawOptions {}); } },
            { "move up and revert",
                [&] { BranchOps::revert(doc, *BranchOps::moveBefore(doc, derniere).change); } },
            { "reparent under a later node",
                [&] {
                    const auto r = BranchOps::reparent(doc, branche, derniere);
                    BranchOps::revert(doc, *r.change);
                } },
            { "cut a sixth of the map and revert",
                [&] { BranchOps::revert(doc, *BranchOps::removeBranch(doc, branche).change); } },
            { "paste a sixth of the map and revert",
                [&] {
                    const NoeudList b = BranchOps::extractBranch(doc.Noeuds, branche);
                    BranchOps::revert(doc, *BranchOps::insertBranch(doc, derniere, b).change);
                } },
        };
        for (const Etape &e : etapes)
            std::printf("%-8d %-34s %12.2f\n", taille, e.nom, bestOfNs(5, e.travail) / 1e6);
    }
    return 0;
}
