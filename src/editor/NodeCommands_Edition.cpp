// The editor's edit commands: captions typed in place, the clipboard, branches moved. Each
// change is one step of the history.
#include "editor/Editor.h"

#include "editor/Toolkit.h"
#include "files/BranchClipboard.h"
#include "model/BranchSteps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// `what` completes the sentence after "impossible", with its preposition: "de coller", "de
// couper".
Message noSelection(const QString &what)
{
    return Message { QStringLiteral("Aucun noeud n'est sélectionné : impossible %1.").arg(what),
        QStringLiteral("Erreur..."), MsgIcon::Warning };
}

}

// Called after push by the commands below, so that a step in the history, a redraw and the
// modified mark go together. Paths that change nothing worth saving call requestRedraw alone.
void Editor::afterEdit()
{
    requestRedraw();
    markModified();
}

// Returns an index for the caller to name in place, and renameNode takes it back later; -1 means
// that the user has already been told why.
qint32 Editor::nodeToRename()
{
    commitDrag();
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(noSelection(QStringLiteral("de renommer")));
        return -1;
    }
    return m_doc.NoeudCourant;
}

void Editor::renameNode(qint32 index, const QString &caption)
{
    ChangeScope scope(*this);
    commitDrag();
    auto r = BranchOps::rename(m_doc, index, caption);
    // Selecting does not depend on the caption having changed. That is why the other branch below
    // still redraws: the selection may have moved although no step is made.
    if (m_doc.isNode(index))
        m_doc.NoeudCourant = index;
    if (r.change) {
        push(nodeRenamed(std::move(*r.change)));
        afterEdit();
    } else {
        requestRedraw();
    }
}

qint32 Editor::addNodeInPlace(bool sibling)
{
    ChangeScope scope(*this);
    commitDrag();
    // Without this, the assignment to `m_inPlace` below would overwrite an addition not yet
    // captioned, and its node would stay in the map with no step to undo it.
    commitAddInPlace();
    // With nothing selected, Tab and Enter act on the root, as they do once it is selected.
    if (!m_doc.isNode(m_doc.NoeudCourant))
        m_doc.NoeudCourant = 0;
    const qint32 current = m_doc.NoeudCourant;
    qint32 parent = current;
    int position = -1;
    // A sibling of the root cannot exist, so the root gets a last child instead: `parent` stays
    // the selection and `position` stays -1. Otherwise rank 0 gives position 1, just after the
    // selected node.
    if (sibling && current != 0) {
        const auto [parentOfCurrent, rank] = BranchOps::parentOf(m_doc.Noeuds, current);
        if (parentOfCurrent >= 0) {
            parent = parentOfCurrent;
            position = rank + 1;
        }
    }
    auto r = BranchOps::insertBranch(m_doc, parent, NoeudList(1), position);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return -1;
    }
    if (!r.change)
        return -1;
    m_inPlace = InPlaceAdd { std::move(*r.change), parent, position };
    // Drawn and brought into view first, so that the caption is typed where it will stand.
    // The map counts as changed once the caption is given: Escape leaves it as it was.
    requestRedraw();
    // The index is read from `m_inPlace`, because the change was moved there out of `r`.
    requestReveal(m_inPlace->change.first);
    emit historyChanged();
    return m_inPlace->change.first;
}

// Must write the caption before commitAddInPlace, which copies the record into the step: the other
// way round, redoing the step would bring back a node without its caption.
void Editor::finishAddInPlace(const QString &caption)
{
    ChangeScope scope(*this);
    if (!m_inPlace)
        return;
    const qint32 node = m_inPlace->change.first;
    if (m_doc.isNode(node)) {
        m_doc.Noeuds[node].Legende = caption;
        m_doc.NoeudCourant = node;
    }
    commitAddInPlace();
    requestRedraw();
}

// Turns the pending insertion into a step, with whatever caption the record holds at that moment.
// Called by finishAddInPlace, and by addNodeInPlace when another node is asked for first; with
// nothing pending it does nothing.
void Editor::commitAddInPlace()
{
    if (!m_inPlace)
        return;
    InPlaceAdd add = std::move(*m_inPlace);
    // Moving from an optional does not empty it, so it is reset by hand, and before push and
    // afterEdit, so that nothing they set off finds the addition still pending.
    m_inPlace.reset();
    // A node no longer in the map leaves no step behind: the addition is simply forgotten.
    if (!m_doc.isNode(add.change.first))
        return;
    // Copied before `add.change` is moved away in the call below.
    NoeudList branch { m_doc.Noeuds[add.change.first] };
    push(branchInserted(InsertionKind::InPlace, std::move(add.change), add.parent, add.position,
        std::move(branch)));
    afterEdit();
}

void Editor::cancelAddInPlace()
{
    ChangeScope scope(*this);
    if (!m_inPlace)
        return;
    // As "&Annuler" in the dialog: the node goes again and leaves no step.
    BranchOps::revert(m_doc, m_inPlace->change);
    m_inPlace.reset();
    requestRedraw();
    emit historyChanged();
}

void Editor::copySelected()
{
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(noSelection(QStringLiteral("de copier")));
        return;
    }
    QGuiApplication::clipboard()->setMimeData(
        BranchClipboard::toMimeData(BranchOps::extractBranch(m_doc.Noeuds, m_doc.NoeudCourant)));
}

void Editor::cutSelected()
{
    ChangeScope scope(*this);
    commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    if (!m_doc.isNode(node)) {
        m_toolkit.show(noSelection(QStringLiteral("de couper")));
        return;
    }
    // Extracted before removeBranch takes the records out; the clipboard is written later, once no
    // refusal can come.
    NoeudList branch = BranchOps::extractBranch(m_doc.Noeuds, node);
    auto r = BranchOps::removeBranch(m_doc, node);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(BranchClipboard::toMimeData(branch));
    push(branchCut(std::move(*r.change), node));
    afterEdit();
}

void Editor::pasteUnderSelected()
{
    ChangeScope scope(*this);
    commitDrag();
    const qint32 parent = m_doc.NoeudCourant;
    if (!m_doc.isNode(parent)) {
        m_toolkit.show(noSelection(QStringLiteral("de coller")));
        return;
    }
    BranchClipboard::Reading reading
        = BranchClipboard::fromMimeData(QGuiApplication::clipboard()->mimeData());
    if (!reading.ok()) {
        m_toolkit.show(*reading.error);
        return;
    }
    const qsizetype count = 1 + reading.siblings.size();
    // The lines count together with the children already there: 200 children and 56 lines make
    // 256, one more than the message allows.
    if (count > 1 && m_doc.Noeuds[parent].NbFils + count > MaxFils) {
        m_toolkit.show(Message {
            QStringLiteral("Le noeud « %1 » a %2 fils : les %3 lignes collées lui en donneraient "
                           "plus de 255. Rien n'a été collé.")
                .arg(m_doc.Noeuds[parent].Legende)
                .arg(m_doc.Noeuds[parent].NbFils)
                .arg(count),
            QStringLiteral("Erreur..."), MsgIcon::Warning });
        return;
    }
    // A flat list goes in as that many siblings, one step for them all.
    std::vector<std::unique_ptr<EditStep>> steps;
    qint32 first = -1;
    for (qsizetype k = 0; k < count; ++k) {
        NoeudList branch;
        if (k == 0) {
            branch = std::move(reading.branch);
        } else {
            branch.resize(1);
            branch[0].Legende = reading.siblings[k - 1];
        }
        // insertBranch reads `branch` before it is moved into the step below, so this order must
        // stay.
        auto r = BranchOps::insertBranch(m_doc, parent, branch);
        if (r.refusal) {
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                (*it)->undo(m_doc);
            m_toolkit.show(*r.refusal);
            return;
        }
        if (!r.change)
            continue;
        // Keeps the first node inserted, so that a long list is shown from its start and not from
        // its last line.
        if (first < 0)
            first = r.change->first;
        steps.push_back(branchInserted(
            InsertionKind::Paste, std::move(*r.change), parent, -1, std::move(branch)));
    }
    // Reached with no step when no insertion gave a change: nothing is pushed, and `first` is
    // still -1, so there is no node to centre on.
    if (steps.empty())
        return;
    push(steps.size() == 1 ? std::move(steps.front()) : branchesPasted(std::move(steps)));
    afterEdit();
    // What was pasted is shown where it can be read.
    requestCentre(first);
}

void Editor::moveSelectedUp()
{
    ChangeScope scope(*this);
    commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    // `node` is read after commitDrag and handed to the step with the direction. A move that
    // yields no change leaves the history and the modified mark untouched.
    if (const auto r = BranchOps::moveBefore(m_doc, node); r.change) {
        push(siblingsSwapped(*r.change, node, true));
        afterEdit();
    }
}

void Editor::moveSelectedDown()
{
    ChangeScope scope(*this);
    commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    if (const auto r = BranchOps::moveAfter(m_doc, node); r.change) {
        push(siblingsSwapped(*r.change, node, false));
        afterEdit();
    }
}

// Refusal and change are tested apart: the message alone neither redraws nor marks the map as
// modified.
void Editor::reparentNode(qint32 node, qint32 target)
{
    ChangeScope scope(*this);
    commitDrag();
    auto r = BranchOps::reparent(m_doc, node, target);
    if (r.refusal)
        m_toolkit.show(*r.refusal);
    if (r.change) {
        push(branchReparented(std::move(*r.change), node, target));
        afterEdit();
    }
}
