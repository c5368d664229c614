// The editor: the session and the three collaborators that share it.
#include "editor/Editor.h"

Editor::Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent)
    : EditSession(doc, toolkit, settings, parent)
    , m_files(*this)
    , m_nodes(*this)
    , m_view(*this)
{
}

Editor::~Editor() = default;
