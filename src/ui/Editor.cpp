// The editor's change announcements and its node commands.
#include "ui/Editor.h"

#include "model/modOperations.h"
#include "ui/Toolkit.h"

#include <utility>

Editor::Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_doc(doc)
    , m_toolkit(toolkit)
    , m_settings(settings)
{
}

Editor::~Editor() = default;

void Editor::setDrawingAreaSize(const QSizeF &size)
{
    // Positions are written relative to the drawing area; a zero-sized or closed map window
    // leaves the last size it had.
    if (size.width() > 0 && size.height() > 0)
        m_drawingAreaSize = size;
}

Editor::ChangeScope::ChangeScope(Editor &editor)
    : m_editor(editor)
{
    ++m_editor.m_scopeDepth;
}

Editor::ChangeScope::~ChangeScope()
{
    if (--m_editor.m_scopeDepth == 0)
        m_editor.flush();
}

void Editor::requestRedraw()
{
    m_redrawPending = true;
    if (m_scopeDepth == 0)
        flush();
}

void Editor::requestTitle()
{
    m_titlePending = true;
    if (m_scopeDepth == 0)
        flush();
}

void Editor::markModified()
{
    if (!m_doc.Modifie) {
        m_doc.Modifie = true;
        requestTitle();
    }
}

void Editor::requestReveal(qint32 index)
{
    ChangeScope scope(*this);
    m_revealPending = index;
}

void Editor::flush()
{
    if (!m_redrawPending && !m_titlePending && m_revealPending < 0)
        return;
    const bool redraw = std::exchange(m_redrawPending, false);
    const bool title = std::exchange(m_titlePending, false);
    const qint32 reveal = std::exchange(m_revealPending, -1);
    if (redraw)
        emit redrawRequested();
    if (m_doc.isNode(reveal))
        emit revealRequested(reveal);
    if (title) {
        m_title = MajTitre(m_doc);
        emit titleChanged(m_title);
    }
    emit changed();
}

void Editor::ensureMapWindow()
{
    if (m_makeMapWindow)
        m_makeMapWindow();
}

void Editor::insertChild()
{
    ChangeScope scope(*this);
    // A missing selection or a parent with 255 children is refused before anything is
    // appended, so the dialog never opens on a node that is not there.
    if (const auto refus = modOperations::InsererFils(m_doc.Noeuds, m_doc.NoeudCourant)) {
        m_toolkit.show(*refus);
        return;
    }
    // The new child is not drawn before the dialog: "Annuler" takes it away again.
    const qint32 nouveau = qint32(m_doc.Noeuds.size() - 1);
    editProperties(nouveau);
    // A child kept is brought into view.
    if (m_doc.isNode(nouveau))
        requestReveal(nouveau);
}

void Editor::deleteSelected()
{
    ChangeScope scope(*this);
    deleteSelectedFromPopup();
    markModified();
}

void Editor::deleteSelectedFromPopup()
{
    ChangeScope scope(*this);
    if (const auto refus = modOperations::SupprimerNoeud(m_doc.Noeuds, m_doc.NoeudCourant))
        m_toolkit.show(*refus);
    requestRedraw();
}

void Editor::toggleForcedSelected()
{
    ChangeScope scope(*this);
    // The node keeps the place the last layout gave it; freed, it goes back to its computed one.
    if (m_doc.isNode(m_doc.NoeudCourant)) {
        Noeud &n = m_doc.Noeuds[m_doc.NoeudCourant];
        n.PosForcee = !n.PosForcee;
    }
    requestRedraw();
}

void Editor::unforceAll()
{
    ChangeScope scope(*this);
    for (Noeud &n : m_doc.Noeuds)
        n.PosForcee = false;
    requestRedraw();
    // The forced flags and positions are stored in the map file: this is a change to save.
    markModified();
}

void Editor::editProperties(qint32 index)
{
    ChangeScope scope(*this);
    if (!m_propertiesDialog)
        return;
    if (m_propertiesDialog(index)) {
        // The dialog set the unsaved flag; the title is rebuilt even when it was already set.
        requestTitle();
        requestRedraw();
    }
}

void Editor::editSelected()
{
    ChangeScope scope(*this);
    editProperties(m_doc.NoeudCourant);
    requestRedraw();
    markModified();
}

void Editor::dragTo(qint32 index, qint32 x, qint32 y)
{
    Noeud &n = m_doc.Noeuds[index];
    n.X = x;
    n.Y = y;
    n.PosForcee = true;
    // Moves only write the record; the release redraws once and shows the unsaved mark.
    m_doc.Modifie = true;
    m_doc.NoeudCourant = index;
}

void Editor::endDrag()
{
    ChangeScope scope(*this);
    requestRedraw();
    requestTitle();
}
