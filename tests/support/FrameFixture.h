// The real frame with its map window, offscreen, answered by the scripted toolkit, with its
// settings in a temporary folder.
#pragma once

#include "ScriptedToolkit.h"
#include "model/Document.h"
#include "ui/Autosave.h"
#include "ui/frmMDI.h"
#include "ui/frmMap.h"

#include <QSettings>
#include <QTemporaryDir>

struct FrameFixture {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat };
    Document doc;
    ScriptedToolkit toolkit;
    frmMDI frame { doc, toolkit, settings };

    FrameFixture()
    {
        // Recovery copies stay in the test's folder, never in the user's.
        frame.autosave().setFolder(dir.filePath(QStringLiteral("recovery")));
        frame.resize(1024, 768);
        frame.show();
        frame.MDIForm_Load();
    }
    frmMap &mapWindow() { return *frame.mapWindow(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Node `i` forced at (x, y), where no layout moves it.
    void pin(qint32 i, qint32 x, qint32 y)
    {
        doc.Noeuds[i].X = x;
        doc.Noeuds[i].Y = y;
        doc.Noeuds[i].PosForcee = true;
    }
    // The window pixel of a map point at 100 %, the view untouched; exact for even sizes, half
    // a pixel off for odd ones.
    QPoint pixelAt(qint32 x, qint32 y)
    {
        return QPoint(mapWindow().width() / 2 + x, mapWindow().height() / 2 + y);
    }
    QPoint pixelOfNode(qint32 i) { return pixelAt(doc.Noeuds[i].X, doc.Noeuds[i].Y); }
};
