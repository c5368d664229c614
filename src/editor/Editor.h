// The editor: the one map being edited and every command that changes it, with no widget.
// The windows turn menus, toolbar, mouse and keys into its calls; it announces each change
// once, when the outermost command or input event ends. The session holds the map, its
// announcements and its history; the commands are three collaborators that share it, and the
// windows call them there.
#pragma once

#include "editor/EditSession.h"
#include "editor/FileCommands.h"
#include "editor/NodeCommands.h"
#include "editor/ViewState.h"

class Editor : public EditSession {
    Q_OBJECT

public:
    // `settings` is the per-user store of the recent-files list.
    Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent = nullptr);
    ~Editor() override;

    FileCommands &fileCommands() { return m_files; }
    NodeCommands &nodeCommands() { return m_nodes; }
    ViewState &viewState() { return m_view; }

private:
    FileCommands m_files;
    NodeCommands m_nodes;
    ViewState m_view;
};
