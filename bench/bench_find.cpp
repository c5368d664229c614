// Searching as the user types and folding a branch, timed in the real map window (offscreen):
// the search's answer alone (matches, count, selection, path unfolded) and with the redraw
// that shows it, on balanced maps of 10,000 and 100,000 nodes; folding and unfolding a
// branch, showing down to a level and unfolding all on the 10,000-node map.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "model/Folding.h"
#include "model/Search.h"
#include "ui/FindBar.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// Captions as people write them, accents included, so that the compared forms are not all
// plain ASCII.
NoeudList variedMap(int count)
{
    static const char *const words[] = { "Réunion", "Budget été", "Planning", "Cœur de cible",
        "Forêt", "Idées", "Clients", "Tâches", "Équipe", "Straße", "Communication", "Stratégie" };
    NoeudList n = balancedMap(count);
    for (int i = 1; i < count; ++i)
        n[i].Legende = QString::fromUtf8(words[i % 12]) + QLatin1Char(' ') + QString::number(i);
    for (int i = 0; i < count; i += 97)
        n[i].URL = QStringLiteral("https://exemple.org/page%1").arg(i);
    return n;
}

const QStringList Keystrokes { "s", "st", "str", "stra", "strat", "strate", "strateg", "strategi",
    "strategie", "strategie ", "strategie 4", "strategie 45" };

struct Window {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat };
    Document doc;
    QtToolkit toolkit;
    frmMDI frame { doc, toolkit, settings };
    explicit Window(int count)
    {
        frame.resize(1920, 1080);
        frame.show();
        frame.MDIForm_Load();
        // The maximised map window takes its final size before anything is timed.
        QCoreApplication::processEvents();
        doc.Noeuds = variedMap(count);
        doc.NoeudCourant = 0;
        mapView().Redessiner();
        mapView().Redessiner();
    }
    frmMap &mapView() { return *frame.mapWindow(); }
};

void benchSearch(int count)
{
    // The answer alone, as the bar computes it before drawing.
    {
        const NoeudList n = variedMap(count);
        NoeudList copy = n;
        NodeSearch s;
        // What Ctrl+F costs ahead of typing.
        const double prepareMs = ms([&] { s.prepare(n); });
        std::vector<double> t;
        for (int round = 0; round < 5; ++round) {
            for (const QString &text : Keystrokes) {
                t.push_back(ms([&] {
                    s.run(n, text);
                    const int p = s.atOrAfter(0);
                    if (p >= 0)
                        Folding::unfoldPathTo(copy, s.matches()[std::size_t(p)]);
                }));
            }
        }
        std::printf("%7d nodes  answer: opening the bar %.2f ms (forms computed), then a "
                    "keystroke median %.2f ms, worst %.2f ms over %zu keystrokes\n",
            count, prepareMs, median(t), maximum(t), t.size());
    }
    // Through the window: the answer and the redraw that selects and marks it.
    {
        Window f(count);
        std::vector<double> alone;
        for (int i = 0; i < 3; ++i)
            alone.push_back(ms([&] { f.mapView().Redessiner(); }));
        std::printf("%7d nodes  redraw alone, bar closed: median %.1f ms\n", count, median(alone));
        f.frame.mnuEditionRechercher_Click();
        FindBar *bar = f.mapView().findBar();
        std::vector<double> t;
        for (const QString &text : Keystrokes) {
            bar->edit()->setText(text);
            t.push_back(ms([&] {
                emit bar->textEdited(text);
                QCoreApplication::processEvents();
            }));
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("    %-14s %-16s %.1f ms\n", qPrintable(text),
                    qPrintable(bar->countLabel()->text()), t.back());
        }
        std::printf("%7d nodes  keystroke with its redraw in a %dx%d map window: median %.1f ms, "
                    "worst %.1f ms\n",
            count, f.mapView().width(), f.mapView().height(), median(t), maximum(t));
    }
}

void benchFolding(int count)
{
    Window f(count);
    auto measure = [&](const char *name, const std::function<void()> &setUp,
                       const std::function<void()> &action) {
        std::vector<double> t;
        for (int i = 0; i < 7; ++i) {
            setUp();
            t.push_back(ms(action));
        }
        std::printf(
            "%7d nodes  %-44s median %.1f ms, worst %.1f ms\n", count, name, median(t), maximum(t));
    };
    const qint32 branch = 1; // a child of the root: a sixth of the map
    const qint32 deepNode = 60; // a node of the fourth level: 43 nodes below it
    auto selection = [&](qint32 n) { return [&f, n] { f.doc.NoeudCourant = n; }; };
    auto toggle = [&] { f.frame.mnuAffichagePlier_Click(); };
    measure("fold a child of the root (1/6 of the map)", selection(branch), toggle);
    // Each fold above leaves it folded on odd runs: unfold from the folded state.
    measure(
        "unfold it",
        [&] {
            f.doc.NoeudCourant = branch;
            if (!f.doc.Noeuds[branch].folded)
                f.frame.mnuAffichagePlier_Click();
        },
        toggle);
    measure(
        "fold a fourth-level node (43 nodes)",
        [&] {
            Folding::unfoldAll(f.doc.Noeuds);
            f.doc.NoeudCourant = deepNode;
        },
        toggle);
    measure(
        "show down to level 3", [&] { Folding::unfoldAll(f.doc.Noeuds); },
        [&] { f.frame.mnuAffichageNiveau_Click(3); });
    measure(
        "unfold all from level 3", [&] { Folding::foldToLevel(f.doc.Noeuds, 3); },
        [&] { f.frame.mnuAffichageToutDeplier_Click(); });
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Search as you type (%lld keystrokes, \"s\" to \"strategie 45\")\n",
        qlonglong(Keystrokes.size()));
    for (int n : { 10000, 100000 })
        benchSearch(n);
    std::printf("\nFolding, each timed with the redraw that shows it\n");
    for (int n : { 10000 })
        benchFolding(n);
    return 0;
}
