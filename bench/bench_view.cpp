// The map window's view on big balanced maps in a 1920 x 1080 window (offscreen): a pan by
// one wheel step and a zoom by one step, each timed until the window has repainted.
//
//   bench_view            2,000, 10,000 and 100,000 nodes
//   bench_view N...       those sizes
//   bench_view pan|zoom N many pans or zoom steps only, for a profiler
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "model/Document.h"
#include "ui/QtToolkit.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Only pans or only zoom steps, many of them, for a profiler: "pan" or "zoom", else both.
QString only;

void measure(int n)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    frame.show();
    frame.MDIForm_Load();
    frmMap &map = *frame.mapWindow();
    // The map window itself at 1920 x 1080, whatever the frame's decorations.
    map.parentWidget()->showNormal();
    map.parentWidget()->resize(1920 + (map.parentWidget()->width() - map.width()),
        1080 + (map.parentWidget()->height() - map.height()));
    QCoreApplication::processEvents();
    doc.Noeuds = balancedMap(n);
    doc.NoeudCourant = 0;
    const double first = ms([&] {
        map.Redessiner();
        map.image();
    });
    // Shown means drawn into the image and the window's pending painting done, as the event
    // loop does it.
    auto shown = [&](const std::function<void()> &f) {
        return ms([&] {
            f();
            map.image();
            QCoreApplication::processEvents();
        });
    };
    if (!only.isEmpty()) {
        map.zoomIn();
        for (int i = 0; i < 200; ++i) {
            if (only == QLatin1String("pan"))
                map.panView(QPoint(0, (i / 5) % 2 ? 60 : -60));
            else
                i % 2 ? map.zoomIn() : map.zoomOut();
            map.image();
            QCoreApplication::processEvents();
        }
        return;
    }
    std::vector<double> redraw;
    for (int i = 0; i < 3; ++i)
        redraw.push_back(shown([&] { map.Redessiner(); }));

    // One zoom step first, so that pans take the view's path rather than 100 %'s.
    const double firstZoom = shown([&] { map.zoomIn(); });
    std::vector<double> zooms;
    for (int i = 0; i < 10; ++i)
        zooms.push_back(shown([&] { i % 2 ? map.zoomIn() : map.zoomOut(); }));

    const int step = QApplication::wheelScrollLines() * 20;
    std::vector<double> pans;
    for (int i = 0; i < 20; ++i)
        pans.push_back(shown([&] { map.panView(QPoint(0, (i / 5) % 2 ? step : -step)); }));
    std::vector<double> sidePans;
    for (int i = 0; i < 20; ++i)
        sidePans.push_back(shown([&] { map.panView(QPoint((i / 5) % 2 ? step : -step, 0)); }));

    // The same steps drawn into the image only, and a repaint alone.
    std::vector<double> pansImage;
    for (int i = 0; i < 20; ++i)
        pansImage.push_back(ms([&] {
            map.panView(QPoint(0, (i / 5) % 2 ? step : -step));
            map.image();
        }));
    std::vector<double> zoomsImage;
    for (int i = 0; i < 10; ++i)
        zoomsImage.push_back(ms([&] {
            i % 2 ? map.zoomIn() : map.zoomOut();
            map.image();
        }));
    std::vector<double> paints;
    for (int i = 0; i < 10; ++i)
        paints.push_back(ms([&] { map.repaint(); }));

    std::printf("%7d | %9.1f %9.1f | %9.1f %9.1f %9.1f | %9.2f %9.2f %9.2f | %7.2f\n", n, first,
        median(redraw), firstZoom, median(zooms), median(zoomsImage), median(pans),
        median(sidePans), median(pansImage), median(paints));
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("pan") || a == QLatin1String("zoom"))
            only = a;
        else
            sizes.push_back(a.toInt());
    }
    if (sizes.empty())
        sizes = { 2000, 10000, 100000 };
    std::printf("Map window 1920x1080, balanced maps; ms until drawn and painted.\n"
                "redraw: full layout and drawing at 100 %%; zoom: one step (new: a zoom level "
                "not drawn before; median: back and forth between two levels); pan: one wheel "
                "step at 125 %%, vertical and horizontal (median); img: drawn into the image, not "
                "painted; paint: a repaint of the window alone\n");
    std::printf("%7s | %9s %9s | %9s %9s %9s | %9s %9s %9s | %7s\n", "nodes", "1st draw", "redraw",
        "zoom new", "zoom", "zoom img", "pan v", "pan h", "pan v img", "paint");
    for (int n : sizes)
        measure(n);
    return 0;
}
