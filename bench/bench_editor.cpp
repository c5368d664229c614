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
struct Fenetre {
    Fenetre(QSettings &settings, QSize taille)
        : frame(doc, toolkit, settings)
    {
        frame.resize(taille);
        frame.show();
        frame.MDIForm_Load();
    }
    Document doc;
    OkToolkit toolkit;
    frmMDI frame;
};

void envoyer(QWidget *w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
    QApplication::sendEvent(w, &e);
}

void touche(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// From each edit to the map window's pixels painted, median of five, in a frame of 1920 x 1080.
// The five edits of a kind follow one another, each giving the map a new shape (an undo in
// between would bring back sprites already drawn), and are undone after.
void tableFenetre(QSettings &settings)
{
    std::printf("\nFrom the input to the window's pixels, 1920 x 1080 frame (ms, median of 5)\n");
    std::printf("%8s %12s %12s %12s %12s %12s %12s\n", "nodes", "insert-root", "insert-child",
        "insert-leaf", "rename-root", "drop-child", "arrow");
    for (const int nombre : { 2000, 10000 }) {
        Fenetre fenetre(settings, QSize(1920, 1080));
        Document &doc = fenetre.doc;
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        Editor &editeur = frame.editor();
        doc.Noeuds = balancedMap(nombre);
        carte.Redessiner();
        carte.repaint();
        const auto mesurer = [&](const std::function<void(int)> &avant,
                                 const std::function<void(int)> &geste, bool defaire) {
            std::vector<double> t;
            for (int i = 0; i < 5; ++i) {
                avant(i);
                t.push_back(ms([&] {
                    geste(i);
                    carte.repaint();
                }));
            }
            for (int i = 0; defaire && i < 5; ++i)
                editeur.undo();
            return median(t);
        };
        const auto inserer = [&](qint32 parent) {
            return mesurer([&](int) { doc.NoeudCourant = parent; },
                [&](int) { touche(&carte, Qt::Key_Insert); }, true);
        };
        const double racine = inserer(0);
        const double fils = inserer(1);
        const double feuille = inserer(qint32(doc.Noeuds.size() - 1));
        const double renommer = mesurer([](int) {},
            [&](int i) {
                editeur.nodeCommands().renameNode(0, QStringLiteral("Racine renommée %1").arg(i));
            },
            true);
        // A child of the root taken with Shift and dropped a little further out.
        const double deposer = mesurer(
            [&](int i) {
                const QPoint depart(
                    carte.width() / 2 + doc.Noeuds[2].X, carte.height() / 2 + doc.Noeuds[2].Y);
                envoyer(&carte, QEvent::MouseButtonPress, depart, Qt::ShiftModifier);
                envoyer(
                    &carte, QEvent::MouseMove, depart + QPoint(7 + i, -3 - i), Qt::ShiftModifier);
            },
            [&](int) {
                const QPoint depart(
                    carte.width() / 2 + doc.Noeuds[2].X, carte.height() / 2 + doc.Noeuds[2].Y);
                envoyer(&carte, QEvent::MouseButtonRelease, depart, Qt::ShiftModifier);
                if (!doc.Noeuds[2].PosForcee)
                    std::fprintf(stderr, "the drop did not move the node\n");
            },
            true);
        const double fleche = mesurer(
            [&](int) { doc.NoeudCourant = 0; }, [&](int) { touche(&carte, Qt::Key_Right); }, false);
        std::printf("%8d %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f\n", nombre, racine, fils,
            feuille, renommer, deposer, fleche);
        std::fflush(stdout);
        doc.Modifie = false;
    }
}

// Opening a map file in a new 1920 x 1080 frame until its window's pixels are painted, and
// then a key; each size in a process of its own would measure the peak memory too, which
// bench_render does.
void tableOuverture(QSettings &settings, const QTemporaryDir &dir)
{
    std::printf("\nOpen a balanced map in a 1920 x 1080 frame, to the pixels painted (ms)\n");
    std::printf("%8s %12s %16s\n", "nodes", "open", "then an arrow");
    for (const int nombre : { 20000, 100000, 200000 }) {
        const QString chemin = dir.filePath(QStringLiteral("carte%1.rfx").arg(nombre));
        {
            const modES::WriteResult e = modES::Enregistrer(balancedMap(nombre), 1920, 1080);
            QFile f(chemin);
            if (e.error || !f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
                return;
        }
        Fenetre fenetre(settings, QSize(1920, 1080));
        Document &doc = fenetre.doc;
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        carte.repaint();
        const double ouvrir = ms([&] {
            frame.editor().fileCommands().Ouvrir(chemin);
            carte.repaint();
        });
        const double fleche = ms([&] {
            doc.NoeudCourant = 0;
            touche(&carte, Qt::Key_Right);
            carte.repaint();
        });
        std::printf("%8d %12.1f %16.1f\n", nombre, ouvrir, fleche);
        std::fflush(stdout);
    }
}

// Ctrl+L on a balanced map, to the window's pixels painted: classic to airy and back.
void tableDisposition(QSettings &settings)
{
    std::printf("\nSwitch of layout (Ctrl+L) in a 1920 x 1080 frame, to the pixels painted "
                "(ms, median of 5)\n");
    std::printf("%8s %16s %16s\n", "nodes", "to airy", "back to classic");
    for (const int nombre : { 2000, 10000, 100000 }) {
        const QVariant avant = settings.value(QStringLiteral("Options/Disposition"));
        settings.setValue(QStringLiteral("Options/Disposition"), QStringLiteral("classic"));
        Fenetre fenetre(settings, QSize(1920, 1080));
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        fenetre.doc.Noeuds = balancedMap(nombre);
        carte.Redessiner();
        carte.repaint();
        std::vector<double> aller, retour;
        for (int i = 0; i < 5; ++i) {
            aller.push_back(ms([&] {
                frame.mnuAffichageDispositionAeree->trigger();
                carte.repaint();
            }));
            retour.push_back(ms([&] {
                frame.mnuAffichageDispositionAeree->trigger();
                carte.repaint();
            }));
        }
        std::printf("%8d %16.1f %16.1f\n", nombre, median(aller), median(retour));
        std::fflush(stdout);
        settings.setValue(QStringLiteral("Options/Disposition"), avant);
    }
}

void molette(QWidget *w, QPoint angle, Qt::KeyboardModifiers mods)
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
void tableActions(QSettings &settings, const std::vector<int> &tailles)
{
    std::printf("\nEvery action, input to pixels painted, 1920 x 1080 frame (ms, median of 5)\n");
    std::printf("%8s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "nodes", "arrow", "ins-root",
        "rename", "drop", "delete", "undo", "fold", "zoom-1st", "zoom-ref", "pan");
    std::printf("%8s %9s\n", "", "find-key");
    for (const int nombre : tailles) {
        Fenetre fenetre(settings, QSize(1920, 1080));
        Document &doc = fenetre.doc;
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        Editor &editeur = frame.editor();
        doc.Noeuds = balancedMap(nombre);
        carte.Redessiner();
        carte.repaint();
        // Each gesture timed to the pixels painted, with the events it queued.
        const auto chrono = [&](const std::function<void()> &geste) {
            return ms([&] {
                geste();
                QCoreApplication::processEvents();
                carte.repaint();
            });
        };
        const auto cinq
            = [&](const std::function<void(int)> &avant, const std::function<void(int)> &geste) {
                  std::vector<double> t;
                  for (int i = 0; i < 5; ++i) {
                      avant(i);
                      t.push_back(chrono([&] { geste(i); }));
                  }
                  return median(t);
              };
        const auto rien = [](int) {};
        const double fleche
            = cinq([&](int) { doc.NoeudCourant = 0; }, [&](int) { touche(&carte, Qt::Key_Right); });
        const double insert = cinq(
            [&](int) { doc.NoeudCourant = 0; }, [&](int) { touche(&carte, Qt::Key_Insert); });
        for (int i = 0; i < 5; ++i)
            editeur.undo();
        // A leaf renamed in place: its caption and its place change, nothing else.
        const qint32 feuille = qint32(doc.Noeuds.size() - 1);
        const double renommer = cinq(rien, [&](int i) {
            editeur.nodeCommands().renameNode(feuille, QStringLiteral("Feuille %1").arg(i));
        });
        const double deposer = cinq(
            [&](int i) {
                const QPoint depart(
                    carte.width() / 2 + doc.Noeuds[2].X, carte.height() / 2 + doc.Noeuds[2].Y);
                envoyer(&carte, QEvent::MouseButtonPress, depart, Qt::ShiftModifier);
                envoyer(
                    &carte, QEvent::MouseMove, depart + QPoint(7 + i, -3 - i), Qt::ShiftModifier);
            },
            [&](int) {
                const QPoint depart(
                    carte.width() / 2 + doc.Noeuds[2].X, carte.height() / 2 + doc.Noeuds[2].Y);
                envoyer(&carte, QEvent::MouseButtonRelease, depart, Qt::ShiftModifier);
            });
        // The last leaf deleted, five times, then undone.
        const double supprimer
            = cinq([&](int) { doc.NoeudCourant = qint32(doc.Noeuds.size() - 1); },
                [&](int) { editeur.nodeCommands().deleteSelected(); });
        const double annuler = cinq(rien, [&](int) { editeur.undo(); });
        // A child of the root folded and unfolded.
        const double plier = cinq([&](int) { doc.NoeudCourant = 1; },
            [&](int) { editeur.viewState().toggleFoldSelected(); });
        // Zoom steps out into levels not drawn yet, then back to 100 %: the first picture, then
        // the refined one.
        std::vector<double> premiers;
        std::vector<double> affines;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            molette(&carte, QPoint(0, -120), Qt::ControlModifier);
            carte.repaint();
            premiers.push_back(double(t.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
            carte.repaint();
            affines.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        carte.actualSize();
        carte.zoomOut();
        const double pan
            = cinq(rien, [&](int i) { molette(&carte, QPoint(0, i % 2 ? -120 : 120), {}); });
        carte.actualSize();
        carte.repaint();
        // A letter typed into the find bar until the map shows the match.
        carte.openFind();
        QCoreApplication::processEvents();
        QLineEdit *champ = carte.findBar()->edit();
        const double chercher = cinq([&](int) { champ->clear(); },
            [&](int i) {
                const QString lettre = i % 2 ? QStringLiteral("n") : QStringLiteral("9");
                QKeyEvent e(
                    QEvent::KeyPress, i % 2 ? Qt::Key_N : Qt::Key_9, Qt::NoModifier, lettre);
                QApplication::sendEvent(champ, &e);
            });
        carte.closeFind();
        std::printf("%8d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n", nombre,
            fleche, insert, renommer, deposer, supprimer, annuler, plier, median(premiers),
            median(affines), pan);
        std::printf("%8s %9.2f\n", "", chercher);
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
void tableRepeat(QSettings &settings, const QByteArray &action, int nombre, int fois)
{
    Fenetre fenetre(settings, QSize(1920, 1080));
    Document &doc = fenetre.doc;
    frmMap &carte = *fenetre.frame.mapWindow();
    doc.Noeuds = balancedMap(nombre);
    carte.Redessiner();
    carte.repaint();
    std::vector<double> t;
    for (int i = 0; i < fois; ++i) {
        if (action == "insert-root") {
            doc.NoeudCourant = 0;
            t.push_back(ms([&] {
                touche(&carte, Qt::Key_Insert);
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else if (action == "zoom") {
            carte.actualSize();
            carte.repaint();
            const QPointF at(carte.width() / 2.0 + 0.37 * (i % 7), carte.height() / 2.0 + 0.23 * i);
            QWheelEvent e(at, carte.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
            t.push_back(ms([&] {
                QApplication::sendEvent(&carte, &e);
                carte.repaint();
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else if (action == "arrow") {
            const int touches[] = { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up };
            if (i % 16 == 0)
                doc.NoeudCourant = 0;
            t.push_back(ms([&] {
                touche(&carte, touches[i % 4]);
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else if (action == "zoom-revisit") {
            // Out and in again around the window's middle: every level after the first two
            // was drawn before.
            const QPointF at(carte.width() / 2.0, carte.height() / 2.0);
            QWheelEvent e(at, carte.mapToGlobal(at), QPoint(), QPoint(0, i % 2 ? 120 : -120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            t.push_back(ms([&] {
                QApplication::sendEvent(&carte, &e);
                carte.repaint();
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else if (action == "pan") {
            // Wheel notches down and up, one step out from 100 %, as the actions table pans.
            if (i == 0) {
                carte.zoomOut();
                carte.repaint();
            }
            t.push_back(ms([&] {
                molette(&carte, QPoint(0, i % 2 ? -120 : 120), {});
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else if (action == "find-key") {
            // A letter typed into the emptied find bar, until the map shows the match.
            if (i == 0) {
                carte.openFind();
                QCoreApplication::processEvents();
            }
            QLineEdit *champ = carte.findBar()->edit();
            champ->clear();
            QCoreApplication::processEvents();
            carte.repaint();
            const QString lettre = i % 2 ? QStringLiteral("n") : QStringLiteral("9");
            QKeyEvent e(QEvent::KeyPress, i % 2 ? Qt::Key_N : Qt::Key_9, Qt::NoModifier, lettre);
            t.push_back(ms([&] {
                QApplication::sendEvent(champ, &e);
                QCoreApplication::processEvents();
                carte.repaint();
            }));
        } else {
            std::fprintf(stderr, "unknown action %s\n", action.constData());
            return;
        }
    }
    std::printf("%s, %d nodes, %d runs: median %.2f ms, best %.2f\n", action.constData(), nombre,
        fois, median(t), *std::min_element(t.begin(), t.end()));
    doc.Modifie = false;
}

// The best of `fois` runs, in milliseconds.
double meilleur(int fois, const std::function<double()> &travail)
{
    double best = 1e300;
    for (int i = 0; i < fois; ++i)
        best = std::min(best, travail());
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
        std::vector<int> tailles;
        for (int i = 2; i < argc; ++i)
            tailles.push_back(QByteArray(argv[i]).toInt());
        if (tailles.empty())
            tailles = { 100, 2000, 10000, 100000 };
        if (qEnvironmentVariable("BENCH_LAYOUT") != QStringLiteral("both")) {
            tableActions(settings, tailles);
            return 0;
        }
        for (const QString &kind : { QStringLiteral("classic"), QStringLiteral("airy") }) {
            settings.setValue(QStringLiteral("Options/Disposition"), kind);
            std::printf("\nlayout: %s\n", qPrintable(kind));
            tableActions(settings, tailles);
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
        tableDisposition(settings);
        return 0;
    }
    if (argc > 1 && QByteArray(argv[1]) == "open") {
        tableOuverture(settings, dir);
        return 0;
    }
    std::printf("%8s %24s %8s %24s %8s\n", "nodes", "Shift-drag release (ms)", "drawings",
        "double-click edit (ms)", "drawings");
    for (const int nombre : { 1000, 10000 }) {
        Fenetre fenetre(settings, QSize(1280, 900));
        Document &doc = fenetre.doc;
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        doc.Noeuds = balancedMap(nombre);
        carte.Redessiner();
        const QPoint racine(carte.width() / 2, carte.height() / 2);
        int dessinsRelache = 0;
        int dessinsDoubleClic = 0;
        const double relache = meilleur(5, [&] {
            envoyer(&carte, QEvent::MouseButtonPress, racine, Qt::ShiftModifier);
            envoyer(&carte, QEvent::MouseMove, racine + QPoint(3, 2), Qt::ShiftModifier);
            const int avant = carte.drawCount();
            QElapsedTimer t;
            t.start();
            envoyer(&carte, QEvent::MouseButtonRelease, racine + QPoint(3, 2), Qt::ShiftModifier);
            const double ms = double(t.nsecsElapsed()) * 1e-6;
            dessinsRelache = carte.drawCount() - avant;
            envoyer(&carte, QEvent::MouseButtonPress, racine + QPoint(3, 2), {});
            envoyer(&carte, QEvent::MouseButtonRelease, racine + QPoint(3, 2), {});
            doc.Noeuds[0].X = doc.Noeuds[0].Y = 0;
            return ms;
        });
        const double double_clic = meilleur(5, [&] {
            envoyer(&carte, QEvent::MouseButtonPress, racine, {});
            envoyer(&carte, QEvent::MouseButtonRelease, racine, {});
            const int avant = carte.drawCount();
            QElapsedTimer t;
            t.start();
            envoyer(&carte, QEvent::MouseButtonDblClick, racine, {});
            const double ms = double(t.nsecsElapsed()) * 1e-6;
            dessinsDoubleClic = carte.drawCount() - avant;
            envoyer(&carte, QEvent::MouseButtonRelease, racine, {});
            return ms;
        });
        std::printf("%8d %24.2f %8d %24.2f %8d\n", nombre, relache, dessinsRelache, double_clic,
            dessinsDoubleClic);
        std::fflush(stdout);
        doc.Modifie = false;
    }

    std::printf("\n%8s %8s %12s %12s %12s %12s %14s %8s\n", "nodes", "deleted", "redraw (ms)",
        "delete (ms)", "undo (ms)", "redo (ms)", "history (KiB)", "drawings");
    for (const int nombre : { 10000, 100000 }) {
        Fenetre fenetre(settings, QSize(1280, 900));
        Document &doc = fenetre.doc;
        frmMDI &frame = fenetre.frame;
        frmMap &carte = *frame.mapWindow();
        Editor &editeur = frame.editor();
        // Two children a node: the first child's branch is half the map.
        doc.Noeuds = balancedMap(nombre, 2);
        carte.Redessiner();
        auto chrono = [&](const std::function<void()> &travail) {
            QElapsedTimer t;
            t.start();
            travail();
            return double(t.nsecsElapsed()) * 1e-6;
        };
        const double dessin = meilleur(3, [&] { return chrono([&] { carte.Redessiner(); }); });
        double supprimer = 1e300, annuler = 1e300, retablir = 1e300;
        qsizetype memoire = 0;
        int supprimes = 0;
        const int avant = carte.drawCount();
        for (int fois = 0; fois < 3; ++fois) {
            doc.NoeudCourant = 1;
            supprimer
                = std::min(supprimer, chrono([&] { editeur.nodeCommands().deleteSelected(); }));
            supprimes = nombre - int(doc.Noeuds.size());
            memoire = editeur.historyBytes();
            annuler = std::min(annuler, chrono([&] { editeur.undo(); }));
            retablir = std::min(retablir, chrono([&] { editeur.redo(); }));
            editeur.undo();
        }
        const int dessins = (carte.drawCount() - avant) / 12;
        std::printf("%8d %8d %12.2f %12.2f %12.2f %12.2f %14.1f %8d\n", nombre, supprimes, dessin,
            supprimer, annuler, retablir, double(memoire) / 1024.0, dessins);
        std::fflush(stdout);
    }
    tableFenetre(settings);
    tableOuverture(settings, dir);
    tableDisposition(settings);
    return 0;
}
