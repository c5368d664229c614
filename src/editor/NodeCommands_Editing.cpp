// The editor's edit commands: captions typed in place, the clipboard, branches moved. Each
// change is one step of the history.
#include "editor/NodeCommands.h"

#include "editor/EditSession.h"
#include "editor/Toolkit.h"
#include "files/BranchClipboard.h"
#include "model/BranchSteps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using ChangeScope = EditSession::ChangeScope;

namespace {

// The message ends with `what`, so `what` must bring its own "de": "de renommer" gives "Aucun
// noeud n'est sélectionné : impossible de renommer."
Message noSelection(const QString &what)
{
    return Message { QStringLiteral("Aucun noeud n'est sélectionné : impossible %1.").arg(what),
        QStringLiteral("Erreur..."), MsgIcon::Warning };
}

}

// Ends a drag in progress before the caption is typed, so that the drag stays a step apart from
// the renaming. The map itself is not changed here: renameNode does that with the index returned.
qint32 NodeCommands::nodeToRename()
{
    m_session.commitDrag();
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(noSelection(QStringLiteral("de renommer")));
        return -1;
    }
    return m_doc.NoeudCourant;
}

void NodeCommands::renameNode(qint32 index, const QString &caption)
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    auto r = BranchOps::rename(m_doc, index, caption);
    // The node renamed becomes the selection even when its caption stays as it was; an index that
    // names no node leaves the selection alone. Without a change nothing is pushed, and only the
    // redraw is requested.
    if (m_doc.isNode(index))
        m_doc.NoeudCourant = index;
    if (r.change) {
        m_session.push(nodeRenamed(std::move(*r.change)));
        m_session.afterEdit();
    } else {
        m_session.requestRedraw();
    }
}

qint32 NodeCommands::addNodeInPlace(bool sibling)
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    // A node still waiting for its caption is settled first, since only one addition in place is
    // followed at a time.
    m_session.commitAddInPlace();
    // With nothing selected, Tab and Enter act on the root, as they do once it is selected.
    if (!m_doc.isNode(m_doc.NoeudCourant))
        m_doc.NoeudCourant = 0;
    const qint32 current = m_doc.NoeudCourant;
    qint32 parent = current;
    // Position -1 appends as last child; it stays so when a child is wanted, and for the root,
    // which can have no sibling.
    int position = -1;
    if (sibling && current != 0) {
        const auto [parentOfCurrent, rank] = BranchOps::parentOf(m_doc.Noeuds, current);
        if (parentOfCurrent >= 0) {
            parent = parentOfCurrent;
            // Right after the selection: a selected node of rank 2 gives position 3 under the same
            // parent.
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
    // The index is read before the change is moved into the pending addition, because `r.change`
    // must not be relied on afterwards.
    const qint32 node = r.change->first;
    m_session.beginAddInPlace(EditSession::InPlaceAdd { std::move(*r.change), parent, position });
    // Drawn and brought into view first, so that the caption is typed where it will stand.
    // The map counts as changed once the caption is given: Escape leaves it as it was.
    m_session.requestRedraw();
    m_session.requestReveal(node);
    return node;
}

// Completes what addNodeInPlace began. The caption is written straight into the record, not
// through BranchOps::rename, because a renaming would be a change of its own and the history would
// get two steps.
void NodeCommands::finishAddInPlace(const QString &caption)
{
    ChangeScope scope(m_session);
    const qint32 node = m_session.nodeAddedInPlace();
    if (node < 0)
        return;
    // The node may have left the map since it was added: then the caption is dropped, but the
    // pending addition is still settled below.
    if (m_doc.isNode(node)) {
        m_doc.Noeuds[node].Legende = caption;
        m_doc.NoeudCourant = node;
    }
    m_session.commitAddInPlace();
    m_session.requestRedraw();
}

void NodeCommands::cancelAddInPlace()
{
    ChangeScope scope(m_session);
    std::optional<EditSession::InPlaceAdd> add = m_session.takeAddInPlace();
    if (!add)
        return;
    // As "&Annuler" in the dialog: the node goes again and leaves no step.
    BranchOps::revert(m_doc, add->change);
    m_session.requestRedraw();
    // No step is pushed on this path, so the signal is emitted here; with no addition pending, the
    // return above keeps it silent.
    emit m_session.historyChanged();
}

// Only reads the map, so unlike cutSelected it neither ends a drag nor pushes a step.
void NodeCommands::copySelected()
{
    if (!m_doc.isNode(m_doc.NoeudCourant)) {
        m_toolkit.show(noSelection(QStringLiteral("de copier")));
        return;
    }
    QGuiApplication::clipboard()->setMimeData(
        BranchClipboard::toMimeData(BranchOps::extractBranch(m_doc.Noeuds, m_doc.NoeudCourant)));
}

void NodeCommands::cutSelected()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    if (!m_doc.isNode(node)) {
        m_toolkit.show(noSelection(QStringLiteral("de couper")));
        return;
    }
    // The copy is taken while the branch is still in the map, but it reaches the clipboard only
    // once the removal has succeeded. A refused cut thus leaves the clipboard's former content in
    // place.
    NoeudList branch = BranchOps::extractBranch(m_doc.Noeuds, node);
    auto r = BranchOps::removeBranch(m_doc, node);
    if (r.refusal) {
        m_toolkit.show(*r.refusal);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(BranchClipboard::toMimeData(branch));
    m_session.push(branchCut(std::move(*r.change), node));
    m_session.afterEdit();
}

void NodeCommands::pasteUnderSelected()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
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
    // Checked before anything is inserted, so that a long list is refused whole: with 250
    // children, 5 lines make 255 and pass, 6 make 256 and do not. A single branch is left to
    // insertBranch, which gives its own refusal.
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
        // One loop serves both forms: k = 0 takes the branch read, k = 1 takes siblings[0], and
        // each sibling is a single node holding only its caption.
        if (k == 0) {
            branch = std::move(reading.branch);
        } else {
            branch.resize(1);
            branch[0].Legende = reading.siblings[k - 1];
        }
        auto r = BranchOps::insertBranch(m_doc, parent, branch);
        if (r.refusal) {
            // Last insertion first, as each was made on the map the earlier ones had left. The
            // refused one is not in `steps`, and none of them has reached the history yet.
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                (*it)->rewind(m_doc);
            m_toolkit.show(*r.refusal);
            return;
        }
        if (!r.change)
            continue;
        if (first < 0)
            first = r.change->first;
        steps.push_back(branchInserted(
            InsertionKind::Paste, std::move(*r.change), parent, -1, std::move(branch)));
    }
    if (steps.empty())
        return;
    // A lone insertion goes in as it is; only several are wrapped together, so that one undo takes
    // the whole paste back.
    m_session.push(steps.size() == 1 ? std::move(steps.front()) : branchesPasted(std::move(steps)));
    m_session.afterEdit();
    // What was pasted is shown where it can be read.
    m_session.requestCentre(first);
}

void NodeCommands::moveSelectedUp()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    // No message here: when there is no change, with no previous sibling for instance, the command
    // ends silently. The last argument of siblingsSwapped is true for up, false for down.
    if (const auto r = BranchOps::moveBefore(m_doc, node); r.change) {
        m_session.push(siblingsSwapped(*r.change, node, true));
        m_session.afterEdit();
    }
}

void NodeCommands::moveSelectedDown()
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    const qint32 node = m_doc.NoeudCourant;
    if (const auto r = BranchOps::moveAfter(m_doc, node); r.change) {
        m_session.push(siblingsSwapped(*r.change, node, false));
        m_session.afterEdit();
    }
}

// Works on the two indices given, not on the selection, and leaves judging them to
// BranchOps::reparent. A refusal is shown; the history gets a step only when a change comes back.
void NodeCommands::reparentNode(qint32 node, qint32 target)
{
    ChangeScope scope(m_session);
    m_session.commitDrag();
    auto r = BranchOps::reparent(m_doc, node, target);
    if (r.refusal)
        m_toolkit.show(*r.refusal);
    if (r.change) {
        m_session.push(branchReparented(std::move(*r.change), node, target));
        m_session.afterEdit();
    }
}
