// What the map window costs per user action on a large map, through the real frame
// (offscreen): a Shift-drag release and a double-click that edits a node, with real mouse
// events; then deleting a branch of half the map, undoing and redoing it, with the memory the
// history holds and the time of one plain redraw to compare with; last, in a 1920 x 1080 frame,
// the time from a key (or a rename, a drop) to the window's pixels painted, and the time a
// switch of layout (Ctrl+L) takes to the pixels.
//
// BENCH_LAYOUT=airy runs every table in the airy layout (the default is classic), "both" the
// actions table in each; "actions N...",
// "switch" and "open" run one table alone; "repeat ACTION N RUNS" one action over and over.
#include "BenchTiming.h"
#include "MapBuilder.h"
#include "editor/Editor.h"
#include "editor/Toolkit.h"
#include "files/modES.h"
#include "model/Document.h"
#include "ui/FindBar.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Answers the properties dialog with "&Ok" and nothing else.
class OkToolkit : public Toolkit {
public:
    MsgAnswer messageBox(const QString &, const QString &, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFileName(const QString &, const QString &) override { return {}; }
    bool printDialog(const QString &, QPrinter &) override { return false; }
    void printPreview(const QString &, QPrinter &, const std::function<void(QPrinter &)> &,
        const std::function<bool()> &) override
    {
    }
    void showHelp(HelpCommand, int) override { }
    int runModal(QDialog &dialog) override
    {
        if (auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOk")))
            ok->click();
        return dialog.result();
    }
    QAction *popupMenu(QMenu &, const QPoint &) override { return nullptr; }
    bool openUrl(const QUrl &) override { return false; }
    bool startProgram(const QString &, const QStringList &) override { return false; }
};

// A frame of the given size with its empty map, as the program opens it.
struct Window {
    Window(QSettings &settings, QSize size)
        : frame(doc, toolkit, settings)
    {
        frame.resize(size);
        frame.show();
        frame.MDIForm_Load();
    }
    Document doc;
    OkToolkit toolkit;
    frmMDI frame;
};

void send(QWidget *w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
    QApplication::sendEvent(w, &e);
}

void pressKey(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// From each edit to the map window's pixels painted, median of five, in a frame of 1920 x 1080.
// The five edits of a kind follow one another, each giving the map a new shape (an undo in
// between would bring back sprites already drawn), and are undone after.
void tableWindow(QSettings &settings)
{
    std::printf("\nFrom the input to the window's pixels, 1920 x 1080 frame (ms, median of 5)\n");
    std::printf("%8s %12s %12s %12s %12s %12s %12s\n", "nodes", "insert-root", "insert-child",
        "insert-leaf", "rename-root", "drop-child", "arrow");
    for (const int count : { 2000, 10000 }) {
        Window window(settings, QSize(1920, 1080));
        Document &doc = window.doc;
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        Editor &editor = frame.editor();
        doc.Noeuds = balancedMap(count);
        map.Redessiner();
        map.repaint();
        const auto measure = [&](const std::function<void(int)> &before,
                                 const std::function<void(int)> &gesture, bool undoAfter) {
            std::vector<double> t;
            for (int i = 0; i < 5; ++i) {
                before(i);
                t.push_back(ms([&] {
                    gesture(i);
                    map.repaint();
                }));
            }
            for (int i = 0; undoAfter && i < 5; ++i)
                editor.undo();
            return median(t);
        };
        const auto insertUnder = [&](qint32 parent) {
            return measure([&](int) { doc.NoeudCourant = parent; },
                [&](int) { pressKey(&map, Qt::Key_Insert); }, true);
        };
        const double root = insertUnder(0);
        const double fils = insertUnder(1);
        const double leaf = insertUnder(qint32(doc.Noeuds.size() - 1));
        const double rename = measure([](int) {},
            [&](int i) {
                editor.nodeCommands().renameNode(0, QStringLiteral("Racine renommée %1").arg(i));
            },
            true);
        // A child of the root taken with Shift and dropped a little further out.
        const double drop = measure(
            [&](int i) {
                const QPoint start(
                    map.width() / 2 + doc.Noeuds[2].X, map.height() / 2 + doc.Noeuds[2].Y);
                send(&map, QEvent::MouseButtonPress, start, Qt::ShiftModifier);
                send(&map, QEvent::MouseMove, start + QPoint(7 + i, -3 - i), Qt::ShiftModifier);
            },
            [&](int) {
                const QPoint start(
                    map.width() / 2 + doc.Noeuds[2].X, map.height() / 2 + doc.Noeuds[2].Y);
                send(&map, QEvent::MouseButtonRelease, start, Qt::ShiftModifier);
                if (!doc.Noeuds[2].PosForcee)
                    std::fprintf(stderr, "the drop did not move the node\n");
            },
            true);
        const double arrow = measure(
            [&](int) { doc.NoeudCourant = 0; }, [&](int) { pressKey(&map, Qt::Key_Right); }, false);
        std::printf("%8d %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f\n", count, root, fils, leaf,
            rename, drop, arrow);
        std::fflush(stdout);
        doc.Modifie = false;
    }
}

// Opening a map file in a new 1920 x 1080 frame until its window's pixels are painted, and
// then a key; each size in a process of its own would measure the peak memory too, which
// bench_render does.
void tableOpening(QSettings &settings, const QTemporaryDir &dir)
{
    std::printf("\nOpen a balanced map in a 1920 x 1080 frame, to the pixels painted (ms)\n");
    std::printf("%8s %12s %16s\n", "nodes", "open", "then an arrow");
    for (const int count : { 20000, 100000, 200000 }) {
        const QString path = dir.filePath(QStringLiteral("carte%1.rfx").arg(count));
        {
            const modES::WriteResult e = modES::Enregistrer(balancedMap(count), 1920, 1080);
            QFile f(path);
            if (e.error || !f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
                return;
        }
        Window window(settings, QSize(1920, 1080));
        Document &doc = window.doc;
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        map.repaint();
        const double ouvrir = ms([&] {
            frame.editor().fileCommands().Ouvrir(path);
            map.repaint();
        });
        const double arrow = ms([&] {
            doc.NoeudCourant = 0;
            pressKey(&map, Qt::Key_Right);
            map.repaint();
        });
        std::printf("%8d %12.1f %16.1f\n", count, ouvrir, arrow);
        std::fflush(stdout);
    }
}

// Ctrl+L on a balanced map, to the window's pixels painted: classic to airy and back.
void tableLayout(QSettings &settings)
{
    std::printf("\nSwitch of layout (Ctrl+L) in a 1920 x 1080 frame, to the pixels painted "
                "(ms, median of 5)\n");
    std::printf("%8s %16s %16s\n", "nodes", "to airy", "back to classic");
    for (const int count : { 2000, 10000, 100000 }) {
        const QVariant before = settings.value(QStringLiteral("Options/Disposition"));
        settings.setValue(QStringLiteral("Options/Disposition"), QStringLiteral("classic"));
        Window window(settings, QSize(1920, 1080));
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        window.doc.Noeuds = balancedMap(count);
        map.Redessiner();
        map.repaint();
        std::vector<double> go, back;
        for (int i = 0; i < 5; ++i) {
            go.push_back(ms([&] {
                frame.mnuAffichageDispositionAeree->trigger();
                map.repaint();
            }));
            back.push_back(ms([&] {
                frame.mnuAffichageDispositionAeree->trigger();
                map.repaint();
            }));
        }
        std::printf("%8d %16.1f %16.1f\n", count, median(go), median(back));
        std::fflush(stdout);
        settings.setValue(QStringLiteral("Options/Disposition"), before);
    }
}

void wheel(QWidget *w, QPoint angle, Qt::KeyboardModifiers mods)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(
        at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Every kind of action in a 1920 x 1080 frame, from the input event to the window's pixels
// painted, the events it leaves queued (the find bar's showing, a refinement) handled too; the
// median of five, on balanced maps of the given sizes. The first size is the small map the
// others are compared with.
void tableActions(QSettings &settings, const std::vector<int> &sizes)
{
    std::printf("\nEvery action, input to pixels painted, 1920 x 1080 frame (ms, median of 5)\n");
    std::printf("%8s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "nodes", "arrow", "ins-root",
        "rename", "drop", "delete", "undo", "fold", "zoom-1st", "zoom-ref", "pan");
    std::printf("%8s %9s\n", "", "find-key");
    for (const int count : sizes) {
        Window window(settings, QSize(1920, 1080));
        Document &doc = window.doc;
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        Editor &editor = frame.editor();
        doc.Noeuds = balancedMap(count);
        map.Redessiner();
        map.repaint();
        // Each gesture timed to the pixels painted, with the events it queued.
        const auto chrono = [&](const std::function<void()> &gesture) {
            return ms([&] {
                gesture();
                QCoreApplication::processEvents();
                map.repaint();
            });
        };
        const auto five
            = [&](const std::function<void(int)> &before, const std::function<void(int)> &gesture) {
                  std::vector<double> t;
                  for (int i = 0; i < 5; ++i) {
                      before(i);
                      t.push_back(chrono([&] { gesture(i); }));
                  }
                  return median(t);
              };
        const auto nothing = [](int) {};
        const double arrow
            = five([&](int) { doc.NoeudCourant = 0; }, [&](int) { pressKey(&map, Qt::Key_Right); });
        const double insert = five(
            [&](int) { doc.NoeudCourant = 0; }, [&](int) { pressKey(&map, Qt::Key_Insert); });
        for (int i = 0; i < 5; ++i)
            editor.undo();
        // A leaf renamed in place: its caption and its place change, nothing else.
        const qint32 leaf = qint32(doc.Noeuds.size() - 1);
        const double rename = five(nothing, [&](int i) {
            editor.nodeCommands().renameNode(leaf, QStringLiteral("Feuille %1").arg(i));
        });
        const double drop = five(
            [&](int i) {
                const QPoint start(
                    map.width() / 2 + doc.Noeuds[2].X, map.height() / 2 + doc.Noeuds[2].Y);
                send(&map, QEvent::MouseButtonPress, start, Qt::ShiftModifier);
                send(&map, QEvent::MouseMove, start + QPoint(7 + i, -3 - i), Qt::ShiftModifier);
            },
            [&](int) {
                const QPoint start(
                    map.width() / 2 + doc.Noeuds[2].X, map.height() / 2 + doc.Noeuds[2].Y);
                send(&map, QEvent::MouseButtonRelease, start, Qt::ShiftModifier);
            });
        // The last leaf deleted, five times, then undone.
        const double deleteTime
            = five([&](int) { doc.NoeudCourant = qint32(doc.Noeuds.size() - 1); },
                [&](int) { editor.nodeCommands().deleteSelected(); });
        const double undoTime = five(nothing, [&](int) { editor.undo(); });
        // A child of the root folded and unfolded.
        const double fold = five([&](int) { doc.NoeudCourant = 1; },
            [&](int) { editor.viewState().toggleFoldSelected(); });
        // Zoom steps out into levels not drawn yet, then back to 100 %: the first picture, then
        // the refined one.
        std::vector<double> firsts;
        std::vector<double> refined;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            wheel(&map, QPoint(0, -120), Qt::ControlModifier);
            map.repaint();
            firsts.push_back(double(t.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            map.repaint();
            refined.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        map.actualSize();
        map.zoomOut();
        const double pan
            = five(nothing, [&](int i) { wheel(&map, QPoint(0, i % 2 ? -120 : 120), {}); });
        map.actualSize();
        map.repaint();
        // A letter typed into the find bar until the map shows the match.
        map.openFind();
        QCoreApplication::processEvents();
        QLineEdit *field = map.findBar()->edit();
        const double find = five([&](int) { field->clear(); },
            [&](int i) {
                const QString letter = i % 2 ? QStringLiteral("n") : QStringLiteral("9");
                QKeyEvent e(
                    QEvent::KeyPress, i % 2 ? Qt::Key_N : Qt::Key_9, Qt::NoModifier, letter);
                QApplication::sendEvent(field, &e);
            });
        map.closeFind();
        std::printf("%8d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", count,
            arrow, insert, rename, drop, deleteTime, undoTime, fold, median(firsts),
            median(refined), pan);
        std::printf("%8s %9.2f\n", "", find);
        std::fflush(stdout);
        doc.Modifie = false;
    }
}

// One action again and again on a balanced map, for a profiler: "insert-root" (each insert a
// new shape) or "zoom" (a step out and its refined picture, around points a fraction of a
// pixel apart, so that no step finds the sprites of another), "zoom-revisit" (a step out,
// a step in, and so on, around the window's middle), "arrow" (arrow keys round the
// root's neighbourhood, the selection back on the root every sixteen), "pan" (wheel notches
// one zoom step out) or "find-key" (a letter typed into the emptied find bar).
void tableRepeat(QSettings &settings, const QByteArray &action, int count, int times)
{
    Window window(settings, QSize(1920, 1080));
    Document &doc = window.doc;
    frmMap &map = *window.frame.mapWindow();
    doc.Noeuds = balancedMap(count);
    map.Redessiner();
    map.repaint();
    std::vector<double> t;
    for (int i = 0; i < times; ++i) {
        if (action == "insert-root") {
            doc.NoeudCourant = 0;
            t.push_back(ms([&] {
                pressKey(&map, Qt::Key_Insert);
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else if (action == "zoom") {
            map.actualSize();
            map.repaint();
            const QPointF at(map.width() / 2.0 + 0.37 * (i % 7), map.height() / 2.0 + 0.23 * i);
            QWheelEvent e(at, map.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
            t.push_back(ms([&] {
                QApplication::sendEvent(&map, &e);
                map.repaint();
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else if (action == "arrow") {
            const int touches[] = { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up };
            if (i % 16 == 0)
                doc.NoeudCourant = 0;
            t.push_back(ms([&] {
                pressKey(&map, touches[i % 4]);
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else if (action == "zoom-revisit") {
            // Out and in again around the window's middle: every level after the first two
            // was drawn before.
            const QPointF at(map.width() / 2.0, map.height() / 2.0);
            QWheelEvent e(at, map.mapToGlobal(at), QPoint(), QPoint(0, i % 2 ? 120 : -120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            t.push_back(ms([&] {
                QApplication::sendEvent(&map, &e);
                map.repaint();
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else if (action == "pan") {
            // Wheel notches down and up, one step out from 100 %, as the actions table pans.
            if (i == 0) {
                map.zoomOut();
                map.repaint();
            }
            t.push_back(ms([&] {
                wheel(&map, QPoint(0, i % 2 ? -120 : 120), {});
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else if (action == "find-key") {
            // A letter typed into the emptied find bar, until the map shows the match.
            if (i == 0) {
                map.openFind();
                QCoreApplication::processEvents();
            }
            QLineEdit *field = map.findBar()->edit();
            field->clear();
            QCoreApplication::processEvents();
            map.repaint();
            const QString letter = i % 2 ? QStringLiteral("n") : QStringLiteral("9");
            QKeyEvent e(QEvent::KeyPress, i % 2 ? Qt::Key_N : Qt::Key_9, Qt::NoModifier, letter);
            t.push_back(ms([&] {
                QApplication::sendEvent(field, &e);
                QCoreApplication::processEvents();
                map.repaint();
            }));
        } else {
            std::fprintf(stderr, "unknown action %s\n", action.constData());
            return;
        }
    }
    std::printf("%s, %d nodes, %d runs: median %.2f ms, best %.2f\n", action.constData(), count,
        times, median(t), *std::min_element(t.begin(), t.end()));
    doc.Modifie = false;
}

// The best of `times` runs, in milliseconds.
double bestOf(int times, const std::function<double()> &work)
{
    double best = 1e300;
    for (int i = 0; i < times; ++i)
        best = std::min(best, work());
    return best;
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Options/Disposition"),
        qEnvironmentVariable("BENCH_LAYOUT", QStringLiteral("classic")));
    std::printf("layout: %s\n",
        qPrintable(settings.value(QStringLiteral("Options/Disposition")).toString()));
    // "actions N..." times every kind of action on maps of those sizes, and nothing else.
    // BENCH_LAYOUT=both runs it in the classic layout, then in the airy one.
    if (argc > 1 && QByteArray(argv[1]) == "actions") {
        std::vector<int> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(QByteArray(argv[i]).toInt());
        if (sizes.empty())
            sizes = { 100, 2000, 10000, 100000 };
        if (qEnvironmentVariable("BENCH_LAYOUT") != QStringLiteral("both")) {
            tableActions(settings, sizes);
            return 0;
        }
        for (const QString &kind : { QStringLiteral("classic"), QStringLiteral("airy") }) {
            settings.setValue(QStringLiteral("Options/Disposition"), kind);
            std::printf("\nlayout: %s\n", qPrintable(kind));
            tableActions(settings, sizes);
        }
        return 0;
    }
    // "repeat ACTION N RUNS" repeats one action, for a profiler.
    if (argc > 3 && QByteArray(argv[1]) == "repeat") {
        tableRepeat(settings, QByteArray(argv[2]), QByteArray(argv[3]).toInt(),
            argc > 4 ? QByteArray(argv[4]).toInt() : 20);
        return 0;
    }
    // "switch" and "open" run only the Ctrl+L table or the opening table.
    if (argc > 1 && QByteArray(argv[1]) == "switch") {
        tableLayout(settings);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "open") {
        tableOpening(settings, dir);
        return 0;
    }
    std::printf("%8s %24s %8s %24s %8s\n", "nodes", "Shift-drag release (ms)", "drawings",
        "double-click edit (ms)", "drawings");
    for (const int count : { 1000, 10000 }) {
        Window window(settings, QSize(1280, 900));
        Document &doc = window.doc;
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        doc.Noeuds = balancedMap(count);
        map.Redessiner();
        const QPoint root(map.width() / 2, map.height() / 2);
        int releasedDrawings = 0;
        int drawingsDoubleClick = 0;
        const double released = bestOf(5, [&] {
            send(&map, QEvent::MouseButtonPress, root, Qt::ShiftModifier);
            send(&map, QEvent::MouseMove, root + QPoint(3, 2), Qt::ShiftModifier);
            const int before = map.drawCount();
            QElapsedTimer t;
            t.start();
            send(&map, QEvent::MouseButtonRelease, root + QPoint(3, 2), Qt::ShiftModifier);
            const double ms = double(t.nsecsElapsed()) * 1e-6;
            releasedDrawings = map.drawCount() - before;
            send(&map, QEvent::MouseButtonPress, root + QPoint(3, 2), {});
            send(&map, QEvent::MouseButtonRelease, root + QPoint(3, 2), {});
            doc.Noeuds[0].X = doc.Noeuds[0].Y = 0;
            return ms;
        });
        const double double_click = bestOf(5, [&] {
            send(&map, QEvent::MouseButtonPress, root, {});
            send(&map, QEvent::MouseButtonRelease, root, {});
            const int before = map.drawCount();
            QElapsedTimer t;
            t.start();
            send(&map, QEvent::MouseButtonDblClick, root, {});
            const double ms = double(t.nsecsElapsed()) * 1e-6;
            drawingsDoubleClick = map.drawCount() - before;
            send(&map, QEvent::MouseButtonRelease, root, {});
            return ms;
        });
        std::printf("%8d %24.2f %8d %24.2f %8d\n", count, released, releasedDrawings, double_click,
            drawingsDoubleClick);
        std::fflush(stdout);
        doc.Modifie = false;
    }

    std::printf("\n%8s %8s %12s %12s %12s %12s %14s %8s\n", "nodes", "deleted", "redraw (ms)",
        "delete (ms)", "undo (ms)", "redo (ms)", "history (KiB)", "drawings");
    for (const int count : { 10000, 100000 }) {
        Window window(settings, QSize(1280, 900));
        Document &doc = window.doc;
        frmMDI &frame = window.frame;
        frmMap &map = *frame.mapWindow();
        Editor &editor = frame.editor();
        // Two children a node: the first child's branch is half the map.
        doc.Noeuds = balancedMap(count, 2);
        map.Redessiner();
        auto chrono = [&](const std::function<void()> &work) {
            QElapsedTimer t;
            t.start();
            work();
            return double(t.nsecsElapsed()) * 1e-6;
        };
        const double drawing = bestOf(3, [&] { return chrono([&] { map.Redessiner(); }); });
        double deleteTime = 1e300, undoTime = 1e300, redo = 1e300;
        qsizetype memory = 0;
        int deleted = 0;
        const int before = map.drawCount();
        for (int times = 0; times < 3; ++times) {
            doc.NoeudCourant = 1;
            deleteTime
                = std::min(deleteTime, chrono([&] { editor.nodeCommands().deleteSelected(); }));
            deleted = count - int(doc.Noeuds.size());
            memory = editor.historyBytes();
            undoTime = std::min(undoTime, chrono([&] { editor.undo(); }));
            redo = std::min(redo, chrono([&] { editor.redo(); }));
            editor.undo();
        }
        const int drawings = (map.drawCount() - before) / 12;
        std::printf("%8d %8d %12.2f %12.2f %12.2f %12.2f %14.1f %8d\n", count, deleted, drawing,
            deleteTime, undoTime, redo, double(memory) / 1024.0, drawings);
        std::fflush(stdout);
    }
    tableWindow(settings);
    tableOpening(settings, dir);
    tableLayout(settings);
    return 0;
}
