// What another editor's file holds for a node beyond its caption and link (notes, icons,
// attributes, styles, arrows, unknown attributes): kept with the node, unread by Ramifex, and
// written back by the reader's own writer. Map files never hold it.
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QVector>

struct NodeExtras : public QSharedData {
    // The file format the extras come from: only its own writer writes them back.
    enum class Origin : quint8 { FreeMind, Opml };
    Origin origin = Origin::FreeMind;

    // The node element's attributes as read, in file order, values decoded.
    struct Attribute {
        QString name;
        QString value;
    };
    QVector<Attribute> attributes;

    // The node's other content (elements, comments), each exactly as it stood in the file, with
    // the number of child nodes written before it.
    struct Piece {
        // What the piece is, for the message that counts what a map file cannot hold.
        enum class Kind : quint8 { Other, Note, Details, Caption, Icon, Attribute, Arrow, Comment };
        QString xml;
        qint32 before = 0;
        Kind kind = Kind::Other;
    };
    QVector<Piece> pieces;

    // What the reader made of the caption and the link: while the node still has them, the file's
    // own forms are written back (a rich-text caption, a LOCALIZED_TEXT) rather than ours.
    QString captionRead;
    QString urlRead;
    // The piece that gave the caption (a rich-text node), or -1.
    qint32 captionPiece = -1;

    // The note: its plain text as shown, and the piece it was read from (-1 when none). An
    // edited note is written anew, in its plain form; an untouched one as it was read.
    QString note;
    qint32 notePiece = -1;
    bool noteEdited = false;

    // On the root only: the map element's attributes and its content other than the root node,
    // with `before` 0 for what came before the root and 1 for what came after.
    bool hasMap = false;
    QVector<Attribute> mapAttributes;
    QVector<Piece> mapPieces;

    // About how much memory the extras hold beyond their own struct.
    qsizetype bytes() const;
    // Whether the node has a note to show.
    bool hasNote() const { return !note.isEmpty(); }
};

// A node's extras, shared by every copy of its record and never changed in place: a change makes
// a new payload. Null for a node without any (one pointer in the record).
using NodeExtrasRef = QExplicitlySharedDataPointer<const NodeExtras>;

namespace NodeExtrasOps {
// The extras as bytes, for the clipboard between maps and programs, and back; empty when the
// bytes are not extras this program wrote. What is read back is not checked here: the reader of
// the format they come from checks it (see FreeMindFile::soundExtras).
QByteArray toBytes(const NodeExtras &extras);
NodeExtrasRef fromBytes(const QByteArray &bytes);

// The extras of `current` (which may be null) with the note set to `note`: a new payload, or
// `current` itself when the note is already that.
NodeExtrasRef withNote(const NodeExtrasRef &current, const QString &note);
}
