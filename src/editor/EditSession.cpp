// The editor's change announcements and its node commands.
#include "editor/Editor.h"

#include "display/modMap.h"
#include "editor/Toolkit.h"
#include "model/NodeFields.h"
#include "model/modOperations.h"

#include <QSettings>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {
const QString LayoutSetting = QStringLiteral("Options/Disposition");
}

Editor::Editor(Document &doc, Toolkit &toolkit, QSettings &settings, QObject *parent)
    : QObject(parent)
    , m_doc(doc)
    , m_toolkit(toolkit)
    , m_settings(settings)
    , m_steps(doc)
{
    connect(&m_steps, &EditHistory::changed, this, &Editor::historyChanged);
    m_layoutKind = layoutFromSetting(m_settings.value(LayoutSetting).toString());
}

Editor::~Editor() = default;

void Editor::setLayoutKind(LayoutKind kind)
{
    if (kind == m_layoutKind)
        return;
    m_layoutKind = kind;
    m_settings.setValue(LayoutSetting, layoutSettingValue(kind));
    emit layoutKindChanged(kind);
    requestRedraw();
}

MapLayout Editor::layOut(Surface &measure, CaptionWidthMemo *memo)
{
    return modMap::CalculerPositions(m_doc.Noeuds, measure, true, m_layoutKind, memo);
}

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
    m_centrePending = false;
}

void Editor::requestCentre(qint32 index)
{
    ChangeScope scope(*this);
    m_revealPending = index;
    m_centrePending = true;
}

void Editor::flush()
{
    // A new map, or one imported in the place of a file's: that file is no longer this map's.
    if (!m_fileGuard.path().isEmpty() && m_fileGuard.path() != m_doc.NomFichier)
        m_fileGuard.detach();
    if (!m_redrawPending && !m_titlePending && m_revealPending < 0)
        return;
    const bool redraw = std::exchange(m_redrawPending, false);
    const bool title = std::exchange(m_titlePending, false);
    const qint32 reveal = std::exchange(m_revealPending, -1);
    const bool centre = std::exchange(m_centrePending, false);
    if (redraw)
        emit redrawRequested();
    if (m_doc.isNode(reveal)) {
        if (centre)
            emit centreRequested(reveal);
        else
            emit revealRequested(reveal);
    }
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
    commitDrag();
    const qint32 parent = m_doc.NoeudCourant;
    const Noeud before = m_doc.isNode(parent) ? m_doc.Noeuds[parent] : Noeud {};
    // A missing selection or a parent with 255 children is refused before anything is
    // appended, so the dialog never opens on a node that is not there.
    if (const auto refus = modOperations::InsererFils(m_doc.Noeuds, parent)) {
        m_toolkit.show(*refus);
        return;
    }
    // The new child must show: a folded parent opens.
    m_doc.Noeuds[parent].folded = false;
    // The new child is not drawn before the dialog: "Annuler" takes it away again.
    const qint32 child = qint32(m_doc.Noeuds.size() - 1);
    if (m_propertiesDialog && editFields(child, true)) {
        requestTitle();
        requestRedraw();
    }
    // Whatever closed the dialog, a child still there is a change to take back, is brought
    // into view, and is a change to save: the close box keeps the empty child too.
    if (m_doc.isNode(child)) {
        push(insertedChild(m_doc, parent, before));
        requestReveal(child);
        markModified();
    }
}

std::optional<bool> Editor::editFields(qint32 index, bool justInserted)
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
        if (const auto refus = modOperations::SupprimerNoeud(m_doc.Noeuds, index))
            m_toolkit.show(*refus);
        return std::nullopt;
    }
    // A node that was already in the map goes as a deletion does, with its branch, so undo
    // brings it back and the steps before it still find their nodes. "&Annuler" leaves the
    // unsaved flag as it was, as it always has.
    DeleteResult removal = deleteBranch(m_doc, index);
    if (removal.refusal)
        m_toolkit.show(*removal.refusal);
    if (removal.step) {
        keepSelectionShown();
        push(std::move(removal.step));
        requestRedraw();
    }
    return std::nullopt;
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
    commitDrag();
    DeleteResult suppression = deleteBranch(m_doc, m_doc.NoeudCourant);
    if (suppression.refusal)
        m_toolkit.show(*suppression.refusal);
    // The selection keeps its index through a removal; should it now name a node inside a
    // folded branch, nothing unseen stays selected.
    keepSelectionShown();
    if (suppression.step)
        markModified();
    push(std::move(suppression.step));
    requestRedraw();
}

void Editor::toggleForcedSelected()
{
    ChangeScope scope(*this);
    commitDrag();
    // The node keeps the place the last layout gave it; freed, it goes back to its computed one.
    const qint32 i = m_doc.NoeudCourant;
    if (m_doc.isNode(i)) {
        const Noeud before = m_doc.Noeuds[i];
        Noeud &n = m_doc.Noeuds[i];
        n.PosForcee = !n.PosForcee;
        push(nodeFieldsChanged(
            n.PosForcee ? FieldsChange::Pin : FieldsChange::Unpin, i, before, n, i, i));
        markModified();
    }
    requestRedraw();
}

void Editor::unforceAll()
{
    ChangeScope scope(*this);
    commitDrag();
    push(unforceEveryNode(m_doc));
    requestRedraw();
    // The forced flags and positions are stored in the map file: this is a change to save.
    markModified();
}

void Editor::editProperties(qint32 index)
{
    ChangeScope scope(*this);
    commitDrag();
    if (!m_propertiesDialog)
        return;
    const bool noeud = m_doc.isNode(index);
    const Noeud before = noeud ? m_doc.Noeuds[index] : Noeud {};
    const qint32 selection = m_doc.NoeudCourant;
    if (const std::optional<bool> changed = editFields(index, false)) {
        // The title is rebuilt even when the unsaved flag was already set.
        requestTitle();
        requestRedraw();
        if (*changed)
            push(nodeFieldsChanged(FieldsChange::Properties, index, before, m_doc.Noeuds[index],
                selection, m_doc.NoeudCourant));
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
    if (m_dragging && m_dragIndex != index)
        commitDrag();
    if (!m_dragging) {
        m_dragging = true;
        m_dragIndex = index;
        m_dragBefore = m_doc.Noeuds[index];
        m_dragSelection = m_doc.NoeudCourant;
        emit historyChanged();
    }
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
    commitDrag();
    requestRedraw();
    requestTitle();
}
