// What reading a map file or a text outline gives: the tree, the warnings met, or the failure.
#pragma once

#include "model/Message.h"
#include "model/Noeud.h"

#include <QVector>

#include <optional>

struct ReadResult {
    // The tree read; empty, or meaningless, when there is an error.
    NoeudList nodes;
    // The level-jump messages, in file order, one per line that jumped, and those lines.
    QVector<Message> warnings;
    QVector<qint64> warningLines;
    // Why the file was not read; the caller's map must then stay as it was.
    std::optional<Message> error;

    bool ok() const { return !error.has_value(); }
    // A file refused with `why`: no tree, no warnings.
    static ReadResult failure(const Message &why)
    {
        ReadResult r;
        r.error = why;
        return r;
    }
};
