// The properties dialog's fields of a node, read from and written into the map.
#include "model/NodeFields.h"

#include "model/Document.h"
#include "model/NodeExtras.h"

namespace NodeFieldsOps {

QString errorTitle()
{
    return QStringLiteral("Erreur lors de l'édition du noeud...");
}

NodeFields fieldsOf(const Noeud &n)
{
    NodeFields f;
    f.Legende = n.Legende;
    f.URL = n.URL;
    f.PosForcee = n.PosForcee;
    f.X = n.X;
    f.Y = n.Y;
    f.note = n.extras ? n.extras->note : QString();
    return f;
}

bool apply(Document &doc, qint32 index, const NodeFields &fields)
{
    if (!doc.isNode(index))
        return false;
    Noeud &n = doc.Noeuds[index];
    // Kept for the comparison at the end; the strings are implicitly shared, so the copy
    // duplicates no text until a field is written.
    const Noeud before = n;
    n.Legende = fields.Legende;
    n.URL = fields.URL;
    // Compared as plain text, so an untouched note leaves `extras` alone and the final comparison
    // finds no difference there.
    if (fields.note != (n.extras ? n.extras->note : QString()))
        n.extras = NodeExtrasOps::withNote(n.extras, fields.note);
    // With PosForcee false, X and Y in `fields` are ignored: editing only those two leaves the
    // record equal to `before` and returns false.
    if (fields.PosForcee) {
        n.X = fields.X;
        n.Y = fields.Y;
    }
    n.PosForcee = fields.PosForcee;
    return n.Legende != before.Legende || n.URL != before.URL || n.X != before.X || n.Y != before.Y
        || n.PosForcee != before.PosForcee || n.extras != before.extras;
}

bool givenUpOnCancel(const Document &doc, qint32 index)
{
    if (!doc.isNode(index))
        return false;
    const Noeud &n = doc.Noeuds[index];
    return n.Legende.isEmpty() && n.X == 0 && n.Y == 0;
}

}
