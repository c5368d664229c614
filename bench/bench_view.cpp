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
QString seul;

void mesurer(int n)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    Document doc;
    QtToolkit toolkit;
    frmMDI frame(doc, toolkit, settings);
    frame.show();
    frame.MDIForm_Load();
    frmMap &carte = *frame.mapWindow();
    // The map window itself at 1920 x 1080, whatever the frame's decorations.
    carte.parentWidget()->showNormal();
    carte.parentWidget()->resize(1920 + (carte.parentWidget()->width() - carte.width()),
        1080 + (carte.parentWidget()->height() - carte.height()));
    QCoreApplication::processEvents();
    doc.Noeuds = balancedMap(n);
    doc.NoeudCourant = 0;
    const double premier = ms([&] {
        carte.Redessiner();
        carte.image();
    });
    // Shown means drawn into the image and the window's pending painting done, as the event
    // loop does it.
    auto montre = [&](const std::function<void()> &f) {
        return ms([&] {
            f();
            carte.image();
            QCoreApplication::processEvents();
        });
    };
    if (!seul.isEmpty()) {
        carte.zoomIn();
        for (int i = 0; i < 200; ++i) {
            if (seul == QLatin1String("pan"))
                carte.panView(QPoint(0, (i / 5) % 2 ? 60 : -60));
            else
                i % 2 ? carte.zoomIn() : carte.zoomOut();
            carte.image();
            QCoreApplication::processEvents();
        }
        return;
    }
    std::vector<double> redessin;
    for (int i = 0; i < 3; ++i)
        redessin.push_back(montre([&] { carte.Redessiner(); }));

    // One zoom step first, so that pans take the view's path rather than 100 %'s.
    const double zoomNeuf = montre([&] { carte.zoomIn(); });
    std::vector<double> zooms;
    for (int i = 0; i < 10; ++i)
        zooms.push_back(montre([&] { i % 2 ? carte.zoomIn() : carte.zoomOut(); }));

    const int pas = QApplication::wheelScrollLines() * 20;
    std::vector<double> pans;
    for (int i = 0; i < 20; ++i)
        pans.push_back(montre([&] { carte.panView(QPoint(0, (i / 5) % 2 ? pas : -pas)); }));
    std::vector<double> pansCotes;
    for (int i = 0; i < 20; ++i)
        pansCotes.push_back(montre([&] { carte.panView(QPoint((i / 5) % 2 ? pas : -pas, 0)); }));

    // The same steps drawn into the image only, and a repaint alone.
    std::vector<double> pansImage;
    for (int i = 0; i < 20; ++i)
        pansImage.push_back(ms([&] {
            carte.panView(QPoint(0, (i / 5) % 2 ? pas : -pas));
            carte.image();
        }));
    std::vector<double> zoomsImage;
    for (int i = 0; i < 10; ++i)
        zoomsImage.push_back(ms([&] {
            i % 2 ? carte.zoomIn() : carte.zoomOut();
            carte.image();
        }));
    std::vector<double> peintures;
    for (int i = 0; i < 10; ++i)
        peintures.push_back(ms([&] { carte.repaint(); }));

    std::printf("%7d | %9.1f %9.1f | %9.1f %9.1f %9.1f | %9.2f %9.2f %9.2f | %7.2f\n", n, premier,
        median(redessin), zoomNeuf, median(zooms), median(zoomsImage), median(pans),
        median(pansCotes), median(pansImage), median(peintures));
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::vector<int> tailles;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("pan") || a == QLatin1String("zoom"))
            seul = a;
        else
            tailles.push_back(a.toInt());
    }
    if (tailles.empty())
        tailles = { 2000, 10000, 100000 };
    std::printf("Map window 1920x1080, balanced maps; ms until drawn and painted.\n"
                "redraw: full layout and drawing at 100 %%; zoom: one step (new: a zoom level "
                "not drawn before; median: back and forth between two levels); pan: one wheel "
                "step at 125 %%, vertical and horizontal (median); img: drawn into the image, not "
                "painted; paint: a repaint of the window alone\n");
    std::printf("%7s | %9s %9s | %9s %9s %9s | %9s %9s %9s | %7s\n", "nodes", "1st draw", "redraw",
        "zoom new", "zoom", "zoom img", "pan v", "pan h", "pan v img", "paint");
    for (int n : tailles)
        mesurer(n);
    return 0;
}
