// The node commands: insert, delete, forced positions, the properties dialog and drags.
#include "editor/NodeCommands.h"

#include "editor/EditSession.h"
#include "editor/Toolkit.h"
#include "model/NodeFields.h"
#include "model/modOperations.h"

#include <algorithm>
#include <utility>

using ChangeScope = EditSession::ChangeScope;

NodeCommands::NodeCommands(EditSession &session)
    : m_session(session)
    , m_doc(session.map())
    , m_toolkit(session.toolkit())
{
}

void NodeCommands::select(qint32 index)
{
    m_doc.NoeudCourant = index;
}

void NodeCommands::insertChild()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    const qint32 parent = m_doc.NoeudCourant;
    const Noeud before = m_doc.isNode(parent) ? m_doc.Noeuds[parent] : Noeud {};
    // A missing selection or a parent with 255 children is refused before anything is
    // appended, so the dialog never opens on a node that is not there.
    if (const auto refused = modOperations::InsererFils(m_doc.Noeuds, parent)) {
        m_toolkit.show(*refused);
        return;
    }
    // The new child must show: a folded parent opens.
    m_doc.Noeuds[parent].folded = false;
    // The new child is not drawn before the dialog: "Annuler" takes it away again.
    const qint32 child = qint32(m_doc.Noeuds.size() - 1);
    if (m_propertiesDialog && editFields(child, true)) {
        m_session.requestTitle();
        m_session.requestRedraw();
    }
    // Whatever closed the dialog, a child still there is a change to take back, is brought
    // into view, and is a change to save: the close box keeps the empty child too.
    if (m_doc.isNode(child)) {
        m_session.push(insertedChild(m_doc, parent, before));
        m_session.requestReveal(child);
        m_session.markModified();
    }
}

std::optional<bool> NodeCommands::editFields(qint32 index, bool justInserted)
{
    if (!m_doc.isNode(index)) {
        m_toolkit.messageBox(
            QStringLiteral("Indice non valide"), NodeFieldsOps::errorTitle(), MsgIcon::Error);
        return std::nullopt;
    }
    // The note shows on a map that came from another editor's file: the dialog of other maps
    // stays as it always was.
    const bool withNote = std::any_of(
        m_doc.Noeuds.cbegin(), m_doc.Noeuds.cend(), [](const Noeud &n) { return bool(n.extras); });
    const PropertiesAnswer answer
        = m_propertiesDialog(NodeFieldsOps::fieldsOf(m_doc.Noeuds[index]), withNote);
    if (answer.fields) {
        const bool changed = NodeFieldsOps::apply(m_doc, index, *answer.fields);
        // Confirming counts as an edit even when nothing changed.
        m_doc.Modifie = true;
        return changed;
    }
    if (!answer.cancelled || !NodeFieldsOps::givenUpOnCancel(m_doc, index))
        return std::nullopt;
    if (justInserted) {
        // The child was never a step of its own: it simply goes again.
        if (const auto refused = modOperations::SupprimerNoeud(m_doc.Noeuds, index))
            m_toolkit.show(*refused);
        return std::nullopt;
    }
    // A node that was already in the map goes as a deletion does, with its branch, so undo
    // brings it back and the steps before it still find their nodes. "&Annuler" leaves the
    // unsaved flag as it was, as it always has.
    DeleteResult removal = deleteBranch(m_doc, index);
    if (removal.refusal)
        m_toolkit.show(*removal.refusal);
    if (removal.step) {
        m_session.keepSelectionShown();
        m_session.push(std::move(removal.step));
        m_session.requestRedraw();
    }
    return std::nullopt;
}

void NodeCommands::deleteSelected()
{
    ChangeScope scope(m_session);
    deleteSelectedFromPopup();
    m_session.markModified();
}

void NodeCommands::deleteSelectedFromPopup()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    DeleteResult suppression = deleteBranch(m_doc, m_doc.NoeudCourant);
    if (suppression.refusal)
        m_toolkit.show(*suppression.refusal);
    // The selection keeps its index through a removal; should it now name a node inside a
    // folded branch, nothing unseen stays selected.
    m_session.keepSelectionShown();
    if (suppression.step)
        m_session.markModified();
    m_session.push(std::move(suppression.step));
    m_session.requestRedraw();
}

void NodeCommands::toggleForcedSelected()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    // The node keeps the place the last layout gave it; freed, it goes back to its computed one.
    const qint32 i = m_doc.NoeudCourant;
    if (m_doc.isNode(i)) {
        const Noeud before = m_doc.Noeuds[i];
        Noeud &n = m_doc.Noeuds[i];
        n.PosForcee = !n.PosForcee;
        m_session.push(nodeFieldsChanged(
            n.PosForcee ? FieldsChange::Pin : FieldsChange::Unpin, i, before, n, i, i));
        m_session.markModified();
    }
    m_session.requestRedraw();
}

void NodeCommands::unforceAll()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    m_session.push(unforceEveryNode(m_doc));
    m_session.requestRedraw();
    // The forced flags and positions are stored in the map file: this is a change to save.
    m_session.markModified();
}

void NodeCommands::editProperties(qint32 index)
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    if (!m_propertiesDialog)
        return;
    const bool noeud = m_doc.isNode(index);
    const Noeud before = noeud ? m_doc.Noeuds[index] : Noeud {};
    const qint32 selection = m_doc.NoeudCourant;
    if (const std::optional<bool> changed = editFields(index, false)) {
        // The title is rebuilt even when the unsaved flag was already set.
        m_session.requestTitle();
        m_session.requestRedraw();
        if (*changed)
            m_session.push(nodeFieldsChanged(FieldsChange::Properties, index, before,
                m_doc.Noeuds[index], selection, m_doc.NoeudCourant));
    }
}

void NodeCommands::editSelected()
{
    ChangeScope scope(m_session);
    editProperties(m_doc.NoeudCourant);
    m_session.requestRedraw();
    m_session.markModified();
}

void NodeCommands::dragTo(qint32 index, qint32 x, qint32 y)
{
    m_session.beginDrag(index);
    Noeud &n = m_doc.Noeuds[index];
    n.X = x;
    n.Y = y;
    n.PosForcee = true;
    // Moves only write the record; the release redraws once and shows the unsaved mark.
    m_doc.Modifie = true;
    m_doc.NoeudCourant = index;
}

void NodeCommands::endDrag()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    m_session.requestRedraw();
    m_session.requestTitle();
}
