// The extras kept with a node.
#include "model/NodeExtras.h"

#include <QDataStream>
#include <QIODevice>

#include <utility>

// In the global namespace, where the container operators look for them.
static QDataStream &operator<<(QDataStream &out, const NodeExtras::Attribute &a)
{
    // The reader below takes the two texts in this same order.
    return out << a.name << a.value;
}
static QDataStream &operator>>(QDataStream &in, NodeExtras::Attribute &a)
{
    return in >> a.name >> a.value;
}
static QDataStream &operator<<(QDataStream &out, const NodeExtras::Piece &p)
{
    return out << p.xml << p.before << quint8(p.kind);
}
static QDataStream &operator>>(QDataStream &in, NodeExtras::Piece &p)
{
    // Read as a plain byte so that the range can be checked before it becomes a Kind. Comment is
    // the last enumerator; one added after it would be refused until this bound moves.
    quint8 kind = 0;
    in >> p.xml >> p.before >> kind;
    if (kind > quint8(NodeExtras::Piece::Kind::Comment))
        in.setStatus(QDataStream::ReadCorruptData);
    p.kind = NodeExtras::Piece::Kind(kind);
    return in;
}

namespace {

// A list as the container operators write it, read without trusting its count: bytes from
// another program's clipboard may claim billions of entries, which the container operator
// would reserve room for before reading one. Every entry takes at least four bytes.
template <typename T> void readList(QDataStream &in, QVector<T> &list)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    // With 100 bytes left, a count of 25 passes and 26 is marked corrupt before any room is
    // reserved. An empty list passes even with nothing left.
    const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
    if (in.status() != QDataStream::Ok || qint64(count) > left / 4) {
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    list.reserve(qsizetype(count));
    // The status is tested on each round, so a stream that ends early stops the loop instead of
    // adding empty entries up to the count.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        T item;
        in >> item;
        list.append(std::move(item));
    }
}

// The version of the bytes' layout, first in them.
constexpr quint8 Layout = 1;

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

// Leaves out sizeof(NodeExtras), which extraBytes() adds for a node's record.
qsizetype NodeExtras::bytes() const
{
    return listBytes(attributes) + listBytes(pieces) + textBytes(captionRead) + textBytes(urlRead)
        + textBytes(note) + listBytes(mapAttributes) + listBytes(mapPieces);
}

namespace NodeExtrasOps {

NodeExtrasRef withNote(const NodeExtrasRef &current, const QString &note)
{
    // Without extras, an empty note is already the current state, so null comes back and no
    // payload is made.
    if (current ? current->note == note : note.isEmpty())
        return current;
    // QSharedData's copy starts unshared.
    auto *copy = current ? new NodeExtras(*current) : new NodeExtras;
    copy->note = note;
    // Set even when the new note is empty, so a note that was cleared is told apart from one left
    // as it was read.
    copy->noteEdited = true;
    return NodeExtrasRef(copy);
}

}

namespace NodeExtrasOps {

// The fields' order is the format: fromBytes() must read them in the same sequence, and a change
// to it calls for a new Layout value.
QByteArray toBytes(const NodeExtras &e)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixes the encoding of Qt's own types, so programs built with different Qt versions exchange
    // the same bytes.
    s.setVersion(QDataStream::Qt_6_0);
    s << Layout << quint8(e.origin) << e.attributes << e.pieces << e.captionRead << e.urlRead
      << e.captionPiece << e.note << e.notePiece << e.noteEdited << e.hasMap << e.mapAttributes
      << e.mapPieces;
    return out;
}

NodeExtrasRef fromBytes(const QByteArray &bytes)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    quint8 layout = 0;
    quint8 origin = 0;
    // Held through a pointer to non-const while it is filled; each early return then frees it.
    QExplicitlySharedDataPointer<NodeExtras> e(new NodeExtras);
    s >> layout >> origin;
    readList(s, e->attributes);
    readList(s, e->pieces);
    s >> e->captionRead >> e->urlRead >> e->captionPiece >> e->note >> e->notePiece >> e->noteEdited
        >> e->hasMap;
    readList(s, e->mapAttributes);
    readList(s, e->mapPieces);
    // One test after all the reads is enough, because a stream keeps its first error. Leftover
    // bytes are refused too, and with 3 pieces the piece indices may run from -1 to 2.
    if (s.status() != QDataStream::Ok || !s.atEnd() || layout != Layout
        || origin > quint8(NodeExtras::Origin::Opml) || e->captionPiece < -1
        || e->captionPiece >= e->pieces.size() || e->notePiece < -1
        || e->notePiece >= e->pieces.size())
        return {};
    for (const NodeExtras::Piece &p : std::as_const(e->pieces))
        if (p.before < 0)
            return {};
    // Converted only now that the byte is known to name an Origin.
    e->origin = NodeExtras::Origin(origin);
    // The reference count lives in the payload, so the new reference keeps it alive when e goes.
    return NodeExtrasRef(e.data());
}

}
