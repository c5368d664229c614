// Ten maps of 10,000 nodes each in ten tabs of a 1920 x 1080 frame, offscreen: the time from
// Ctrl+Tab (or Ctrl+Shift+Tab) to the new tab's pixels painted, for tabs seen recently and for
// tabs whose caches went after a minute out of sight, and the first edit there (which makes
// the caches again); and the drawing caches the tabs hold before and after those out of sight
// let them go.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "editor/Editor.h"
#include "model/Document.h"
#include "ui/Autosave.h"
#include "ui/MapTab.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Tabs = 10;
constexpr int Noeuds = 10000;

double mebi(std::size_t bytes)
{
    return double(bytes) / double(1 << 20);
}

std::size_t tabsCaches(frmMDI &frame)
{
    std::size_t total = 0;
    for (int i = 0; i < frame.tabCount(); ++i)
        if (frmMap *c = frame.tab(i).window())
            total += c->surface().cacheBytes();
    return total;
}

// One key to the frame's current map window, then the window that is current painted.
double toggle(frmMDI &frame, Qt::KeyboardModifiers mods)
{
    return ms([&] {
        QTest::keyClick(frame.mapWindow(), Qt::Key_Tab, mods);
        frame.mapWindow()->repaint();
    });
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    frame.autosave().setFolder(dir.filePath(QStringLiteral("recovery")));
    frame.resize(1920, 1080);
    frame.show();
    frame.MDIForm_Load();
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame))
        std::fprintf(stderr, "the frame is not active\n");

    std::vector<double> ouvrir;
    for (int i = 0; i < Tabs; ++i) {
        if (i > 0)
            frame.addTab();
        ouvrir.push_back(ms([&] {
            frame.document().Noeuds = balancedMap(Noeuds);
            frame.mapWindow()->Redessiner();
            frame.mapWindow()->repaint();
        }));
    }
    std::printf("%d tabs of %d nodes, 1920 x 1080 frame; first drawing of a map: %.1f ms "
                "(median)\n",
        Tabs, Noeuds, median(ouvrir));

    // Twice round, forwards then backwards: every tab has been drawn at its size already.
    for (int i = 0; i < Tabs; ++i)
        toggle(frame, Qt::ControlModifier);
    std::vector<double> before;
    std::vector<double> back;
    for (int tour = 0; tour < 2; ++tour) {
        for (int i = 0; i < Tabs; ++i)
            before.push_back(toggle(frame, Qt::ControlModifier));
        for (int i = 0; i < Tabs; ++i)
            back.push_back(toggle(frame, Qt::ControlModifier | Qt::ShiftModifier));
    }
    auto worst = [](std::vector<double> v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("\nFrom the key to the new tab's pixels (ms)\n");
    std::printf("%-34s %10s %10s\n", "", "median", "worst");
    std::printf(
        "%-34s %10.2f %10.2f\n", "Ctrl+Tab, tab seen recently", median(before), worst(before));
    std::printf(
        "%-34s %10.2f %10.2f\n", "Ctrl+Shift+Tab, seen recently", median(back), worst(back));

    const std::size_t held = tabsCaches(frame);
    // What each idle tab's timer does after a minute out of sight.
    for (int i = 0; i < Tabs; ++i)
        if (i != frame.currentTabIndex())
            frame.tab(i).window()->releaseCaches();
    const std::size_t after = tabsCaches(frame);
    std::vector<double> wake;
    for (int i = 0; i < Tabs - 1; ++i)
        wake.push_back(toggle(frame, Qt::ControlModifier));
    std::printf("%-34s %10.2f %10.2f\n", "Ctrl+Tab, caches let go", median(wake), worst(wake));
    // The first redraw after coming back, as an edit would start it, against a redraw with the
    // caches in place.
    std::vector<double> first;
    std::vector<double> next;
    for (int i = 0; i < Tabs; ++i) {
        if (i != frame.currentTabIndex())
            frame.tab(i).window()->releaseCaches();
    }
    for (int i = 0; i < Tabs - 1; ++i) {
        toggle(frame, Qt::ControlModifier);
        frmMap &map = *frame.mapWindow();
        first.push_back(ms([&] {
            map.Redessiner();
            map.repaint();
        }));
        next.push_back(ms([&] {
            map.Redessiner();
            map.repaint();
        }));
    }
    std::printf(
        "%-34s %10.2f %10.2f\n", "then a redraw, caches made again", median(first), worst(first));
    std::printf("%-34s %10.2f %10.2f\n", "a redraw, caches in place", median(next), worst(next));

    std::printf("\nDrawing caches held by the %d tabs (MiB): %.1f; after the %d idle ones let "
                "theirs go: %.1f\n",
        Tabs, mebi(held), Tabs - 1, mebi(after));
    return 0;
}
