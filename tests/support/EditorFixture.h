// The editor alone, with no frame and no window: a map, the scripted toolkit, settings in a
// temporary folder, and a properties dialog answered from a queue. For the tests of commands
// that are not about a window.
#pragma once

#include "ScriptedToolkit.h"
#include "editor/Editor.h"
#include "model/Document.h"

#include <QQueue>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

struct EditorFixture {
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat };
    Document doc;
    ScriptedToolkit toolkit;
    Editor editor { doc, toolkit, settings };
    // What the properties dialog gives back, one answer a dialog, in order; a dialog with no
    // answer prepared fails the test. Each dialog's fields and note flag, as it was shown.
    QQueue<NodeCommands::PropertiesAnswer> propertiesAnswers;
    QVector<NodeFields> propertiesShown;
    QVector<bool> propertiesWithNote;

    // The map a new window starts with: "SANS TITRE" alone, with a fresh history.
    EditorFixture()
    {
        editor.nodeCommands().setPropertiesDialog([this](const NodeFields &fields, bool withNote) {
            propertiesShown << fields;
            propertiesWithNote << withNote;
            if (propertiesAnswers.isEmpty()) {
                QTest::qFail("a properties dialog was not expected", __FILE__, __LINE__);
                return NodeCommands::PropertiesAnswer {};
            }
            return propertiesAnswers.dequeue();
        });
        editor.fileCommands().startNewMap();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // The answers of the properties dialog: "&Ok" on `fields`, "&Annuler", the close box.
    void answerOk(const NodeFields &fields) { propertiesAnswers.enqueue({ fields, false }); }
    void answerCancel() { propertiesAnswers.enqueue({ std::nullopt, true }); }
    void answerClosed() { propertiesAnswers.enqueue({ std::nullopt, false }); }
};
