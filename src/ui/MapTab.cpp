// One map open in the frame, with everything that belongs to it alone.
#include "ui/MapTab.h"

#include "editor/Editor.h"
#include "ui/Autosave.h"
#include "ui/frmMap.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QUndoStack>

// Ties a document to its editor and autosave. A document passed in stays the caller's; with null
// the tab creates and owns one. Members initialise in declaration order, and each here relies on
// an earlier one.
MapTab::MapTab(Document *external, Toolkit &toolkit, QSettings &settings)
    : m_ownDoc(external ? nullptr : std::make_unique<Document>())
    , m_doc(external ? external : m_ownDoc.get())
    , m_editor(std::make_unique<Editor>(*m_doc, toolkit, settings))
    , m_autosave(std::make_unique<Autosave>(*m_editor, settings))
{
}

MapTab::~MapTab() = default;

QMdiSubWindow *MapTab::subWindow() const
{
    return m_window ? qobject_cast<QMdiSubWindow *>(m_window->parentWidget()) : nullptr;
}

QString MapTab::tabText() const
{
    QString text = m_doc->NomFichier.isEmpty() ? QStringLiteral("SANS TITRE")
                                               : QFileInfo(m_doc->NomFichier).fileName();
    // An unsaved "plan.rfx" reads "plan.rfx *".
    if (m_doc->Modifie)
        text += QStringLiteral(" *");
    return text;
}

bool MapTab::untouched() const
{
    // The history is checked too, because count() includes undone steps: a map edited and then
    // undone is not untouched.
    return m_doc->NomFichier.isEmpty() && !m_doc->Modifie && m_doc->Noeuds.size() == 1
        && m_doc->Noeuds[0].Legende == QLatin1String("SANS TITRE")
        && m_editor->history().count() == 0;
}
