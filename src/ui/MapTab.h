// One map open in the frame: its document, its editor (and so its history), its map window and
// its recovery copy. The frame shows each as a tab and acts on the current one.
#pragma once

#include "model/Document.h"

#include <QPointer>
#include <QString>

#include <memory>

class Autosave;
class Editor;
class QMdiSubWindow;
class QSettings;
class Toolkit;
class frmMap;

class MapTab {
public:
    // `external` is the document the application made for the first map; the other tabs own
    // theirs. Null makes one.
    MapTab(Document *external, Toolkit &toolkit, QSettings &settings);
    ~MapTab();
    MapTab(const MapTab &) = delete;
    MapTab &operator=(const MapTab &) = delete;

    Document &document() { return *m_doc; }
    const Document &document() const { return *m_doc; }
    Editor &editor() { return *m_editor; }
    const Editor &editor() const { return *m_editor; }
    Autosave &autosave() { return *m_autosave; }

    // The map window, or null while the user has it closed (only ever with one tab).
    frmMap *window() const { return m_window; }
    QMdiSubWindow *subWindow() const;
    void setWindow(frmMap *window) { m_window = window; }

    // What the tab shows: the file's name or "SANS TITRE", then " *" while unsaved.
    QString tabText() const;
    // The whole path, or the empty text for a map never saved.
    QString toolTip() const { return m_doc->NomFichier; }
    // A map just made and never touched: "SANS TITRE" alone, no file, no change, no history.
    // A file opened or a copy recovered may take its place without a question.
    bool untouched() const;

    // Set while the tab is being closed on purpose, so that its window's close is let through.
    bool closing = false;

private:
    std::unique_ptr<Document> m_ownDoc;
    Document *m_doc;
    std::unique_ptr<Editor> m_editor;
    // Declared after the editor it watches, so that it goes first.
    std::unique_ptr<Autosave> m_autosave;
    QPointer<frmMap> m_window;
};
