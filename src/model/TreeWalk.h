// The one walk over the tree that the layout, the drawing, printing, the writers and removal
// share: depth first, in child-list order, with an explicit stack.
#pragma once

#include "model/Noeud.h"

#include <algorithm>
#include <utility>
#include <vector>

// Where the walk stands: the node, its parent and its slot in the parent's child list (both
// -1 for the node the walk starts from), and its level (the start's level, plus one a
// generation).
struct TreeStep {
    qint32 node;
    qint32 parent;
    int slot;
    qint32 level;
};

// Visits the subtree of `start` as a recursive walk would: `enter(step)` for a node, then its
// children's whole subtrees in the order of its list, then `leave(step)`. A child is slot
// 0 .. min(NbFils, Fils.size()) - 1 of its parent's list, an index of `noeuds` other than the
// root's (the root is nobody's child). A damaged list (a node listed twice, a loop, an index
// out of range) cannot make the walk visit a node twice or run forever: a node already visited
// is skipped where it is met again. No depth of tree can overflow the call stack.
//
// `enter` may change the nodes' positions and captions, not their child lists: the lists are
// read again after each call, through `noeuds`, never through a reference held across it.
namespace treeWalkDetail {
template <typename Enter, typename Leave>
void walk(const NoeudList &noeuds, qint32 start, qint32 level, bool skipFolded, Enter &enter,
    Leave &leave)
{
    const qint32 count = qint32(noeuds.size());
    if (start < 0 || start >= count)
        return;
    struct Frame {
        TreeStep step;
        int next;
    };
    std::vector<bool> seen(std::size_t(count), false);
    std::vector<Frame> stack;
    seen[std::size_t(start)] = true;
    const TreeStep first { start, -1, -1, level };
    enter(first);
    stack.push_back({ first, 0 });
    while (!stack.empty()) {
        Frame &top = stack.back();
        const Noeud &n = noeuds[top.step.node];
        const int children
            = skipFolded && n.folded ? 0 : std::min<int>(n.NbFils, int(n.Fils.size()));
        if (top.next >= children) {
            const TreeStep done = top.step;
            stack.pop_back();
            leave(done);
            continue;
        }
        const int slot = top.next++;
        const qint32 child = n.Fils[slot];
        if (child <= 0 || child >= count || seen[std::size_t(child)])
            continue;
        seen[std::size_t(child)] = true;
        const TreeStep step { child, top.step.node, slot, top.step.level + 1 };
        // `top` and `n` are not used past this point: enter may write to the nodes and the
        // push may move the stack.
        enter(step);
        stack.push_back({ step, 0 });
    }
}
}

template <typename Enter, typename Leave>
void walkTree(const NoeudList &noeuds, qint32 start, qint32 level, Enter &&enter, Leave &&leave)
{
    treeWalkDetail::walk(noeuds, start, level, false, enter, leave);
}

// The same walk over what the map window shows when `shownOnly`: a folded node is entered and
// left as a leaf, and nothing below it is visited.
template <typename Enter, typename Leave>
void walkTree(const NoeudList &noeuds, qint32 start, qint32 level, bool shownOnly, Enter &&enter,
    Leave &&leave)
{
    treeWalkDetail::walk(noeuds, start, level, shownOnly, enter, leave);
}

// The same walk with nothing to do on the way back up.
template <typename Enter>
void walkTree(const NoeudList &noeuds, qint32 start, qint32 level, Enter &&enter)
{
    walkTree(noeuds, start, level, std::forward<Enter>(enter), [](const TreeStep &) {});
}
