// The extras kept with a node.
#include "model/NodeExtras.h"

namespace {

qsizetype textBytes(const QString &s)
{
    return s.capacity() * qsizetype(sizeof(QChar));
}

qsizetype listBytes(const QVector<NodeExtras::Attribute> &list)
{
    qsizetype total = list.capacity() * qsizetype(sizeof(NodeExtras::Attribute));
    for (const auto &a : list)
        total += textBytes(a.name) + textBytes(a.value);
    return total;
}

qsizetype listBytes(const QVector<NodeExtras::Piece> &list)
{
    qsizetype total = list.capacity() * qsizetype(sizeof(NodeExtras::Piece));
    for (const auto &p : list)
        total += textBytes(p.xml);
    return total;
}

}

qsizetype NodeExtras::bytes() const
{
    return listBytes(attributes) + listBytes(pieces) + textBytes(captionRead) + textBytes(urlRead)
        + textBytes(note) + listBytes(mapAttributes) + listBytes(mapPieces);
}

namespace NodeExtrasOps {

NodeExtrasRef withNote(const NodeExtrasRef &current, const QString &note)
{
    if (current ? current->note == note : note.isEmpty())
        return current;
    // QSharedData's copy starts unshared.
    auto *nouveau = current ? new NodeExtras(*current) : new NodeExtras;
    nouveau->note = note;
    nouveau->noteEdited = true;
    return NodeExtrasRef(nouveau);
}

}
