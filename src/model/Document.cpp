// Document state: the fresh map, the copies drawn elsewhere and the main window's caption.
#include "model/Document.h"

#include <utility>

QString Version::text()
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

void NouveauMindmap(Document &doc)
{
    // One default record, the root at index 0; the assignment discards all nodes of the previous
    // map.
    doc.Noeuds = NoeudList(1);
    doc.Noeuds[0].Legende = QStringLiteral("SANS TITRE");
    doc.NoeudCourant = 0;
    doc.NomFichier.clear();
    doc.Modifie = false;
}

Document unselectedCopy(const NoeudList &nodes)
{
    Document copy;
    copy.Noeuds = nodes;
    // Set explicitly because a new Document selects index 0. The file name and the unsaved flag
    // keep their empty and false defaults.
    copy.NoeudCourant = -1;
    return copy;
}

Document openedMap(NoeudList nodes, const QString &fileName)
{
    Document doc;
    doc.Noeuds = std::move(nodes);
    doc.NoeudCourant = 0;
    doc.NomFichier = fileName;
    doc.Modifie = false;
    return doc;
}

QString MajTitre(const Document &doc)
{
    // Ends with a space even when neither the path nor the star follows.
    QString title = QString::fromLatin1(Version::Title) + QStringLiteral(" v") + Version::text()
        + QLatin1Char(' ');
    if (!doc.NomFichier.isEmpty())
        title += QLatin1Char('[') + doc.NomFichier + QStringLiteral("] ");
    if (doc.Modifie)
        title += QLatin1Char('*');
    return title;
}
