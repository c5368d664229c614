// The history steps of the branch edits: each wraps the record a BranchOps edit gave back,
// undoes with its revert and redoes by making the same edit again.
#pragma once

#include "model/BranchOps.h"
#include "model/EditSteps.h"

#include <memory>
#include <vector>

// `node` was moved before (up) or after its neighbour in its parent's child list.
std::unique_ptr<EditStep> siblingsSwapped(const BranchOps::Swap &change, qint32 node, bool up);

// The branch of `node` was made the last child of `target`.
std::unique_ptr<EditStep> branchReparented(BranchOps::Reparent change, qint32 node, qint32 target);

// `branch` was inserted under `parent` at `position` of its child list: a paste, or a node
// added in place (with the caption it was given, so that one step holds both).
enum class InsertionKind { Paste, InPlace };
std::unique_ptr<EditStep> branchInserted(
    InsertionKind kind, BranchOps::Insertion change, qint32 parent, int position, NoeudList branch);

// Several branches pasted at once (a flat list of lines), each by its own step: undone last
// first, redone in order, named as one paste.
std::unique_ptr<EditStep> branchesPasted(std::vector<std::unique_ptr<EditStep>> steps);

// The branch of `node` was cut.
std::unique_ptr<EditStep> branchCut(BranchOps::Removal change, qint32 node);

// A caption typed in place.
std::unique_ptr<EditStep> nodeRenamed(BranchOps::Rename change);
