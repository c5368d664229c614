// What the map window costs per user action on a large map, through the real frame
// (offscreen): a Shift-drag release and a double-click that edits a node, with real mouse
// events; then deleting a branch of half the map, undoing and redoing it, with the memory the
// history holds and the time of one plain redraw to compare with.
#include "MapBuilder.h"
#include "model/Document.h"
#include "ui/Editor.h"
#include "ui/Toolkit.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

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
    void printPreview(const QString &, QPrinter &, const std::function<void(QPrinter &)> &) override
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

void envoyer(QWidget *w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, mods);
    QApplication::sendEvent(w, &e);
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
    std::printf("%8s %24s %8s %24s %8s\n", "nodes", "Shift-drag release (ms)", "drawings",
        "double-click edit (ms)", "drawings");
    for (const int nombre : { 1000, 10000 }) {
        Document doc;
        OkToolkit toolkit;
        frmMDI frame(doc, toolkit, settings);
        frame.resize(1280, 900);
        frame.show();
        frame.MDIForm_Load();
        frmMap &carte = *frame.mapWindow();
        doc.Noeuds = carteEquilibree(nombre);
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
        Document doc;
        OkToolkit toolkit;
        frmMDI frame(doc, toolkit, settings);
        frame.resize(1280, 900);
        frame.show();
        frame.MDIForm_Load();
        frmMap &carte = *frame.mapWindow();
        Editor &editeur = frame.editor();
        // Two children a node: the first child's branch is half the map.
        doc.Noeuds = carteEquilibree(nombre, 2);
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
            supprimer = std::min(supprimer, chrono([&] { editeur.deleteSelected(); }));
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
    return 0;
}
