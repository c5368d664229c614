// The one map the editor holds: its nodes, the selection, its file and its unsaved flag.
#pragma once

#include "model/Noeud.h"

#include <QString>

class Document {
public:
    NoeudList Noeuds;
    // -1 when nothing is selected; may also lie past the end after a removal.
    qint32 NoeudCourant = 0;
    QString NomFichier;
    bool Modifie = false;

    bool isNode(qint32 index) const { return index >= 0 && index < Noeuds.size(); }
};

// The program's name and version, as the title, the about box and the printout show them.
namespace Version {
inline constexpr const char *Title = "Ramifex";
inline constexpr int Major = 0;
inline constexpr int Minor = 5;
inline constexpr int Revision = 2;
QString text(); // "0.5.2"
}

// Resets the document to a map holding the root "SANS TITRE" alone, selected, unnamed and
// unchanged. The caller redraws and rebuilds the title.
void NouveauMindmap(Document &doc);

// A map of `nodes` with nothing selected, no file and nothing to save: what a picture, a
// printout or a conversion lays out and draws, never the map being edited.
Document unselectedCopy(const NoeudList &nodes);
// The map just read from `fileName`: its root selected, nothing to save.
Document openedMap(NoeudList nodes, const QString &fileName);

// The main window's caption: "Ramifex v0.5.2 ", then "[path] " when the map has a file,
// then "*" when it has unsaved changes.
QString MajTitre(const Document &doc);
