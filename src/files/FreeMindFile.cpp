// The .mm writer and its reader, a single pass over QXmlStreamReader's tokens.
#include "files/FreeMindFile.h"

#include "files/MarkupText.h"
#include "files/TreeBuilder.h"
#include "files/XmlSource.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

namespace FreeMindFile {

namespace {

    const QLatin1String AttributX("RAMIFEX_X");
    const QLatin1String AttributY("RAMIFEX_Y");

    // What a map holds that Ramifex does not keep, counted for the warning.
    struct Ignores {
        int notes = 0;
        int details = 0;
        int icones = 0;
        int attributs = 0;
        int liens = 0;
        int autres = 0;
        // An OPML outline's attributes beyond its caption and address, and their names in the
        // order first met.
        int attributsOpml = 0;
        QStringList nomsOpml;

        bool deFreeMind() const { return notes + details + icones + attributs + liens + autres; }
        bool vide() const { return !deFreeMind() && attributsOpml == 0; }
    };

    QString compte(int n, const char *singulier, const char *pluriel)
    {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n > 1 ? pluriel : singulier));
    }

    Message avertissement(const Ignores &i, const QString &format)
    {
        QStringList parties;
        if (i.notes)
            parties << compte(i.notes, "note", "notes");
        if (i.details)
            parties << compte(i.details, "détail", "détails");
        if (i.icones)
            parties << compte(i.icones, "icône", "icônes");
        if (i.attributs)
            parties << compte(i.attributs, "attribut", "attributs");
        if (i.liens)
            parties << compte(i.liens, "flèche entre noeuds", "flèches entre noeuds");
        if (i.autres)
            parties << compte(i.autres, "autre élément (style, police, bord, nuage...)",
                "autres éléments (styles, polices, bords, nuages...)");
        if (i.attributsOpml) {
            const QString noms = QStringList(i.nomsOpml.mid(0, 3)).join(QStringLiteral(", "))
                + (i.nomsOpml.size() > 3 ? QStringLiteral("...") : QString());
            parties << QStringLiteral("%1 (%2)").arg(
                compte(i.attributsOpml, "attribut OPML", "attributs OPML"), noms);
        }
        QString liste = parties.takeLast();
        if (!parties.isEmpty())
            liste = parties.join(QStringLiteral(", ")) + QStringLiteral(" et ") + liste;
        // Each format keeps only what came from it.
        const QString garder = !i.attributsOpml
            ? QStringLiteral("Enregistrez la carte au format .mm pour tout garder.")
            : !i.deFreeMind()
            ? QStringLiteral("Exportez la carte au format OPML pour tout garder.")
            : QStringLiteral("Le format .mm garde ce qui vient d'une carte FreeMind / Freeplane, "
                             "l'OPML ce qui vient d'un plan OPML.");
        return Message { QStringLiteral("%1 ne garde que les noeuds, leurs textes et leurs liens ; "
                                        "ce que la carte contient d'autre n'y est pas écrit : %2. "
                                        "%3")
                             .arg(format, liste, garder),
            QStringLiteral("Enregistrement du mindmap..."), MsgIcon::Information };
    }

    const QLatin1String AttributTexte("TEXT");
    const QLatin1String AttributTexteTraduit("LOCALIZED_TEXT");
    const QLatin1String AttributLien("LINK");
    const QLatin1String AttributId("ID");

    QString legende(const QString &texte)
    {
        // Older Freeplane maps keep formatted text as HTML inside TEXT.
        if (texte.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive))
            return MarkupText::htmlText(texte);
        return TreeBuilder::onOneLine(texte);
    }

    using ExtrasBrouillon = QExplicitlySharedDataPointer<NodeExtras>;

    // Reads a node's attributes into it; returns its extras when the node holds anything our
    // plain writer would not give back as it was (another attribute, another order, a caption
    // or a link made fit for one line), else null.
    ExtrasBrouillon lireNoeud(
        Noeud &n, const QXmlStreamAttributes &attributs, bool racine, float W, float H)
    {
        const bool aTexte = attributs.hasAttribute(AttributTexte);
        const QString brut = aTexte ? attributs.value(AttributTexte).toString()
                                    : attributs.value(AttributTexteTraduit).toString();
        n.Legende = legende(brut);
        const QString lienBrut = attributs.value(AttributLien).toString();
        n.URL = TreeBuilder::onOneLine(lienBrut);
        // The root is never forced, as in map files.
        if (!racine && attributs.hasAttribute(AttributX) && attributs.hasAttribute(AttributY)) {
            n.X = TreeBuilder::pixels(modES::readNumber(attributs.value(AttributX).toString()), W);
            n.Y = TreeBuilder::pixels(modES::readNumber(attributs.value(AttributY).toString()), H);
            n.PosForcee = true;
        }
        // Our writer's attributes, in its order. Our own positions are left out: they are
        // never kept (the writer gives them from the node's own), so where they stood cannot
        // make the others worth keeping.
        static const QLatin1String ordre[] = { AttributTexte, AttributLien };
        bool garder = n.Legende != brut || n.URL != lienBrut;
        int rang = 0;
        for (const QXmlStreamAttribute &a : attributs) {
            if (a.qualifiedName() == AttributX || a.qualifiedName() == AttributY)
                continue;
            while (rang < 2 && a.qualifiedName() != ordre[rang])
                ++rang;
            if (rang == 2) {
                garder = true;
                break;
            }
            ++rang;
        }
        if (!garder)
            return {};
        ExtrasBrouillon e(new NodeExtras);
        e->attributes.reserve(attributs.size());
        for (const QXmlStreamAttribute &a : attributs)
            if (a.qualifiedName() != AttributX && a.qualifiedName() != AttributY)
                e->attributes.append({ a.qualifiedName().toString(), a.value().toString() });
        e->captionRead = n.Legende;
        e->urlRead = n.URL;
        return e;
    }

    NodeExtras::Piece::Kind genrePiece(QStringView nom, QStringView type)
    {
        using Kind = NodeExtras::Piece::Kind;
        if (nom == QLatin1String("richcontent"))
            return type == QLatin1String("NODE")
                ? Kind::Caption
                : (type == QLatin1String("DETAILS") ? Kind::Details : Kind::Note);
        if (nom == QLatin1String("icon"))
            return Kind::Icon;
        if (nom == QLatin1String("attribute"))
            return Kind::Attribute;
        if (nom == QLatin1String("arrowlink"))
            return Kind::Arrow;
        return Kind::Other;
    }

    // One open element and what its content means. A piece (an element kept as it stands)
    // remembers where it began and how many child nodes came before it.
    enum class Genre { Carte, Noeud, TexteRiche, Piece };
    struct Ouvert {
        Genre genre;
        qint32 noeud = -1;
        qint32 profondeur = 0; // of the node, the root at 0
        qsizetype debut = -1; // where the kept element begins in the text, or -1 inside it
        qint32 avant = 0;
        NodeExtras::Piece::Kind genrePiece = NodeExtras::Piece::Kind::Other;
    };

    // The rich text being read (a rich caption or a note): its text as HTML shows it, or, in
    // Freeplane's plain form (a `text` element), the text itself with its line ends.
    struct TexteRiche {
        bool legende = false; // it gives the node's caption
        QString html;
        QString simple;
        bool estSimple = false;
        int dansTexte = 0;
        int cache = 0; // depth inside a head, style or script

        void commencer(bool pourLegende)
        {
            *this = TexteRiche {};
            legende = pourLegende;
        }
        QString resultat() const { return estSimple ? simple : MarkupText::htmlSpaces(html); }
    };

    void ajouterPiece(ExtrasBrouillon &e, NodeExtras::Piece piece)
    {
        if (!e)
            e = new NodeExtras;
        e->pieces.append(std::move(piece));
    }

}

namespace {

    // The file being written: QXmlStreamWriter makes the elements and escapes the attribute
    // values, the kept pieces go in as they were read. Two things stay ours, so that the files
    // keep FreeMind's bytes: the characters XML cannot hold are left out first (Qt would stop
    // on them), and every character of a value beyond ASCII, and a tab or line end (which Qt
    // writes as a decimal reference), is written as a hexadecimal character reference, which
    // Qt 6 cannot write in an attribute.
    struct Sortie {
        QString texte;
        QHash<qint32, QString> nouveauxId;

        Sortie()
            : m_xml(&m_pending)
        {
        }
        QXmlStreamWriter &xml() { return m_xml; }

        // What the writer wrote, added to the text as it stands.
        void flush() { texte += std::exchange(m_pending, QString()); }
        void lineEnd()
        {
            m_xml.writeCharacters(QStringLiteral("\n"));
            flush();
        }
        // A kept element or comment, on a line of its own.
        void piece(const QString &xml)
        {
            flush();
            texte += xml + u'\n';
        }

        void attribut(const QString &nom, const QString &valeur)
        {
            flush();
            m_xml.writeAttribute(nom, MarkupText::xmlCharacters(valeur));
            // Qt wrote ` nom="value"`: the name goes as it stands, the value is made ASCII.
            const qsizetype debut = nom.size() + 3;
            texte += QStringView(m_pending).left(debut);
            QString ecrit = m_pending.mid(debut);
            m_pending.clear();
            // Only Qt's escaping writes "&#" in a value: an ampersand goes out as "&amp;".
            ecrit.replace(QLatin1String("&#9;"), QLatin1String("&#x9;"))
                .replace(QLatin1String("&#10;"), QLatin1String("&#xa;"))
                .replace(QLatin1String("&#13;"), QLatin1String("&#xd;"));
            for (qsizetype i = 0; i < ecrit.size(); ++i) {
                char32_t c = ecrit[i].unicode();
                if (ecrit[i].isHighSurrogate() && i + 1 < ecrit.size()
                    && ecrit[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(ecrit[i], ecrit[i + 1]);
                    ++i;
                }
                if (c > 0x7E)
                    texte += QStringLiteral("&#x%1;").arg(uint(c), 0, 16);
                else
                    texte += ecrit[i];
            }
        }

        static QString noteSimple(const QString &note)
        {
            return QLatin1String("<richcontent TYPE=\"NOTE\" CONTENT-TYPE=\"plain/auto\">\n<text>")
                + MarkupText::attribute(note, true) + QLatin1String("</text></richcontent>");
        }

    private:
        QString m_pending;
        QXmlStreamWriter m_xml;
    };

    bool deFreeMind(const Noeud &n)
    {
        return n.extras && n.extras->origin == NodeExtras::Origin::FreeMind;
    }

    // The pieces a node writes, in order, each after `before` of its children.
    QVector<NodeExtras::Piece> piecesEcrites(const Noeud &n, bool legendeGardee)
    {
        QVector<NodeExtras::Piece> out;
        if (!n.extras)
            return out;
        const NodeExtras &e = *n.extras;
        const bool nouvelleNote = e.noteEdited && !e.note.isEmpty();
        bool noteMise = false;
        for (qsizetype k = 0; k < e.pieces.size(); ++k) {
            const NodeExtras::Piece &p = e.pieces[k];
            if (k == e.captionPiece && !legendeGardee)
                continue;
            if (k == e.notePiece && e.noteEdited) {
                if (nouvelleNote)
                    out.append({ Sortie::noteSimple(e.note), p.before, p.kind });
                noteMise = true;
                continue;
            }
            if (!deFreeMind(n))
                continue;
            out.append(p);
        }
        if (nouvelleNote && !noteMise) {
            qsizetype k = 0;
            while (k < out.size() && out[k].before == 0)
                ++k;
            out.insert(k, { Sortie::noteSimple(e.note), 0, NodeExtras::Piece::Kind::Note });
        }
        return out;
    }

    // IDs a node cannot keep: each ID stays with the first record holding it, and later ones
    // (a branch pasted twice, or from another map) get one no record uses.
    QHash<qint32, QString> idsRenommes(const NoeudList &noeuds)
    {
        QHash<qint32, QString> out;
        QSet<QString> vus;
        QVector<std::pair<qint32, QString>> doubles;
        for (qint32 i = 0; i < noeuds.size(); ++i) {
            if (!deFreeMind(noeuds[i]))
                continue;
            for (const NodeExtras::Attribute &a : noeuds[i].extras->attributes) {
                if (a.name != AttributId)
                    continue;
                if (vus.contains(a.value))
                    doubles.append({ i, a.value });
                else
                    vus.insert(a.value);
            }
        }
        qint64 suivant = 1;
        for (const auto &[i, ancien] : std::as_const(doubles)) {
            QString id;
            do
                id = QStringLiteral("ID_R%1").arg(suivant++);
            while (vus.contains(id));
            vus.insert(id);
            out.insert(i, id);
        }
        return out;
    }

}

modES::WriteResult write(const NoeudList &noeuds, float W, float H)
{
    modES::WriteResult resultat;
    if (noeuds.isEmpty())
        return resultat;
    Sortie s;
    QXmlStreamWriter &xml = s.xml();
    const Noeud &racine = noeuds[0];
    const NodeExtras *carte
        = deFreeMind(racine) && racine.extras->hasMap ? racine.extras.data() : nullptr;
    xml.writeStartElement(QStringLiteral("map"));
    if (carte) {
        for (const NodeExtras::Attribute &a : carte->mapAttributes)
            s.attribut(a.name, a.value);
        s.lineEnd();
        for (const NodeExtras::Piece &p : carte->mapPieces)
            if (p.before == 0)
                s.piece(p.xml);
    } else {
        s.attribut(QStringLiteral("version"), QStringLiteral("1.0.1"));
        s.lineEnd();
    }
    s.nouveauxId = idsRenommes(noeuds);

    // One frame per open node element: the next child to write and the next piece. A damaged
    // child list (an index out of range, or a node listed twice) writes each node once.
    struct Cadre {
        qint32 noeud;
        int fils = 0;
        int nb = 0;
        qsizetype piece = 0;
        QVector<NodeExtras::Piece> pieces;
    };
    QVector<bool> ecrit(noeuds.size(), false);
    QVector<Cadre> pile;
    // Opens node `i`: its start tag, and a frame when it has content.
    auto ouvrir = [&](qint32 i) {
        ecrit[i] = true;
        const Noeud &n = noeuds[i];
        const NodeExtras *e = deFreeMind(n) ? n.extras.data() : nullptr;
        const bool memeLegende = e && n.Legende == e->captionRead;
        const bool memeLien = e && n.URL == e->urlRead;
        // A TEXT that begins with "<html" is read as HTML by every editor: such a caption goes
        // as the text of a rich-text node instead.
        const bool riche = !memeLegende
            && n.Legende.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
        const bool texteLu = e
            && std::any_of(
                e->attributes.cbegin(), e->attributes.cend(), [](const NodeExtras::Attribute &a) {
                    return a.name == AttributTexte || a.name == AttributTexteTraduit;
                });
        const bool legendeParPiece = memeLegende && (e->captionPiece >= 0 || n.Legende.isEmpty());
        Cadre c { i, 0, 0, 0, {} };
        c.nb = std::min<int>(n.NbFils, int(n.Fils.size()));
        c.pieces = piecesEcrites(n, memeLegende);
        if (riche)
            c.pieces.prepend({ QLatin1String("<richcontent TYPE=\"NODE\"><html><body><p>")
                    + MarkupText::attribute(n.Legende, true)
                    + QLatin1String("</p></body></html></richcontent>"),
                0, NodeExtras::Piece::Kind::Caption });
        const bool vide = c.nb == 0 && c.pieces.isEmpty();
        if (vide)
            xml.writeEmptyElement(QStringLiteral("node"));
        else
            xml.writeStartElement(QStringLiteral("node"));
        // A new caption goes where the file had its own, or first when it had none.
        if (!riche && !texteLu && !legendeParPiece)
            s.attribut(QString(AttributTexte), n.Legende);
        bool lienMis = false;
        bool texteMis = false;
        if (e) {
            for (const NodeExtras::Attribute &a : e->attributes) {
                if (a.name == AttributTexte || a.name == AttributTexteTraduit) {
                    if (memeLegende)
                        s.attribut(a.name, a.value);
                    else if (!riche && !texteMis)
                        s.attribut(QString(AttributTexte), n.Legende);
                    texteMis = true;
                } else if (a.name == AttributLien) {
                    if (memeLien)
                        s.attribut(a.name, a.value);
                    else if (!n.URL.isEmpty())
                        s.attribut(QString(AttributLien), n.URL);
                    lienMis = true;
                } else if (a.name == AttributX || a.name == AttributY) {
                    // Written anew below from the node's own position.
                } else if (a.name == AttributId) {
                    s.attribut(a.name, s.nouveauxId.value(i, a.value));
                } else {
                    s.attribut(a.name, a.value);
                }
            }
        }
        if (!lienMis && !n.URL.isEmpty())
            s.attribut(QString(AttributLien), n.URL);
        if (n.PosForcee && i != 0) {
            s.attribut(QString(AttributX), TreeBuilder::perMille(n.X, racine.X, W));
            s.attribut(QString(AttributY), TreeBuilder::perMille(n.Y, racine.Y, H));
        }
        s.lineEnd();
        if (!vide)
            pile.append(std::move(c));
    };

    ouvrir(0);
    while (!pile.isEmpty()) {
        Cadre &c = pile.last();
        while (c.piece < c.pieces.size() && (c.pieces[c.piece].before <= c.fils || c.fils >= c.nb))
            s.piece(c.pieces[c.piece++].xml);
        if (c.fils >= c.nb) {
            xml.writeEndElement();
            s.lineEnd();
            pile.removeLast();
            continue;
        }
        const qint32 f = noeuds[c.noeud].Fils[c.fils++];
        if (f >= 0 && f < noeuds.size() && !ecrit[f])
            ouvrir(f);
        // Every character is ASCII but what kept pieces hold: the length is about the size.
        if (auto echec = TreeBuilder::tooLargeToReadBack(s.texte.size())) {
            resultat.error = echec;
            return resultat;
        }
    }
    if (carte)
        for (const NodeExtras::Piece &p : carte->mapPieces)
            if (p.before != 0)
                s.piece(p.xml);
    xml.writeEndElement();
    s.lineEnd();
    // Our own text is ASCII; a kept piece may hold any character, then the file is UTF-8, which
    // XML reads when no declaration says otherwise.
    const bool ascii
        = std::all_of(s.texte.cbegin(), s.texte.cend(), [](QChar c) { return c.unicode() < 0x80; });
    resultat.bytes = ascii ? s.texte.toLatin1() : s.texte.toUtf8();
    if (auto echec = TreeBuilder::tooLargeToReadBack(resultat.bytes.size())) {
        resultat.bytes.clear();
        resultat.error = echec;
    }
    return resultat;
}

ReadResult read(const QByteArray &octets, float W, float H, const QString &racineParDefaut)
{
    ReadResult resultat;
    // The elements kept as they are are cut out of the decoded text.
    XmlSource::Reader source(
        octets, QStringLiteral("une carte FreeMind / Freeplane"), QLatin1String("map"));
    QXmlStreamReader &xml = source.xml();
    const QString &src = source.text();
    TreeBuilder::Tree arbre;
    QVector<ExtrasBrouillon> extras(1);
    ExtrasBrouillon carte(new NodeExtras);
    carte->hasMap = true;
    int racines = 0;
    bool enveloppe = false; // several top nodes went under a root of our own
    // The first node at the deepest level allowed below the first top node: one level too deep
    // if that node goes under a root of our own.
    qint64 ligneTropProfonde = 0;
    TexteRiche riche;
    QVector<Ouvert> ouverts;

    // A kept element or comment that ends at the reader's offset.
    auto garder = [&](const Ouvert &o, qsizetype fin) {
        NodeExtras::Piece piece { src.mid(o.debut, fin - o.debut), o.avant, o.genrePiece };
        if (o.noeud < 0) {
            carte->mapPieces.append(std::move(piece));
            return;
        }
        ExtrasBrouillon &e = extras[o.noeud];
        ajouterPiece(e, std::move(piece));
        const qint32 k = qint32(e->pieces.size() - 1);
        if (o.genrePiece == NodeExtras::Piece::Kind::Caption && o.genre == Genre::TexteRiche
            && riche.legende) {
            e->captionPiece = k;
        } else if (o.genrePiece == NodeExtras::Piece::Kind::Note && e->notePiece < 0) {
            e->notePiece = k;
            e->note = riche.resultat();
        }
    };

    while (source.next()) {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: {
            // Deep HTML in a note is bounded as nodes are, with the same message.
            if (ouverts.size() >= TreeBuilder::MaxDepth + 64)
                return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
            const QStringView nom = xml.name();
            const qsizetype fin = qsizetype(xml.characterOffset());
            // A start tag holds no '<' but its first.
            const qsizetype debut = src.lastIndexOf(u'<', std::max<qsizetype>(0, fin - 1));
            if (ouverts.isEmpty()) {
                for (const QXmlStreamAttribute &a : xml.attributes())
                    carte->mapAttributes.append(
                        { a.qualifiedName().toString(), a.value().toString() });
                ouverts.append({ Genre::Carte });
                break;
            }
            const Ouvert haut = ouverts.last();
            Ouvert nouveau { Genre::Piece, haut.noeud, haut.profondeur };
            switch (haut.genre) {
            case Genre::Carte:
                if (nom == QLatin1String("node")) {
                    qint32 q = 0;
                    if (racines == 1 && !enveloppe) {
                        // A second top node: both go under a new root named after the file,
                        // rather than one being lost. Every index moves down by one.
                        if (ligneTropProfonde > 0)
                            return ReadResult::failure(TreeBuilder::tooDeep(ligneTropProfonde));
                        NoeudList &n = arbre.noeuds();
                        n.prepend(Noeud {});
                        extras.prepend(ExtrasBrouillon {});
                        for (Noeud &m : n)
                            for (qint32 &f : m.Fils)
                                ++f;
                        n[0].Legende = racineParDefaut.isEmpty() ? QStringLiteral("SANS TITRE")
                                                                 : racineParDefaut;
                        n[0].Fils = { 1 };
                        n[0].NbFils = 1;
                        enveloppe = true;
                    }
                    if (racines > 0) {
                        if (auto echec = arbre.append(0, xml.lineNumber(), q))
                            return ReadResult::failure(*echec);
                        extras.resize(arbre.noeuds().size());
                    }
                    ++racines;
                    extras[q] = lireNoeud(arbre.noeuds()[q], xml.attributes(), q == 0, W, H);
                    nouveau = { Genre::Noeud, q, enveloppe ? 1 : 0 };
                } else {
                    nouveau = { Genre::Piece, -1, 0, debut, racines > 0 ? 1 : 0 };
                }
                break;
            case Genre::Noeud: {
                const qint32 avant = arbre.noeuds()[haut.noeud].NbFils;
                if (nom == QLatin1String("node")) {
                    if (haut.profondeur + 1 > TreeBuilder::MaxDepth)
                        return ReadResult::failure(TreeBuilder::tooDeep(xml.lineNumber()));
                    if (haut.profondeur + 1 == TreeBuilder::MaxDepth && !enveloppe
                        && ligneTropProfonde == 0)
                        ligneTropProfonde = xml.lineNumber();
                    qint32 q = -1;
                    if (auto echec = arbre.append(haut.noeud, xml.lineNumber(), q))
                        return ReadResult::failure(*echec);
                    extras.resize(arbre.noeuds().size());
                    extras[q] = lireNoeud(arbre.noeuds()[q], xml.attributes(), false, W, H);
                    nouveau = { Genre::Noeud, q, haut.profondeur + 1 };
                    break;
                }
                const QStringView type = xml.attributes().value(QLatin1String("TYPE"));
                const auto genre = genrePiece(nom, type);
                nouveau = { Genre::Piece, haut.noeud, haut.profondeur, debut, avant, genre };
                if (genre == NodeExtras::Piece::Kind::Caption
                    || genre == NodeExtras::Piece::Kind::Note) {
                    nouveau.genre = Genre::TexteRiche;
                    // A rich caption counts only when the node has no caption of its own.
                    riche.commencer(genre == NodeExtras::Piece::Kind::Caption
                        && arbre.noeuds()[haut.noeud].Legende.isEmpty());
                }
                break;
            }
            case Genre::TexteRiche:
                nouveau = { Genre::TexteRiche, haut.noeud, haut.profondeur };
                if (riche.cache > 0 || nom == QLatin1String("head") || nom == QLatin1String("style")
                    || nom == QLatin1String("script"))
                    ++riche.cache;
                if (nom == QLatin1String("text")) {
                    riche.estSimple = true;
                    ++riche.dansTexte;
                }
                if (MarkupText::separatesWords(nom.toString().toLower()))
                    riche.html += u' ';
                break;
            case Genre::Piece:
                nouveau = { Genre::Piece, haut.noeud, haut.profondeur };
                break;
            }
            ouverts.append(nouveau);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const Ouvert fin = ouverts.takeLast();
            const qsizetype apres = qsizetype(xml.characterOffset());
            if (fin.genre == Genre::TexteRiche && fin.debut < 0) {
                if (riche.cache > 0)
                    --riche.cache;
                if (xml.name() == QLatin1String("text") && riche.dansTexte > 0)
                    --riche.dansTexte;
                if (MarkupText::separatesWords(xml.name().toString().toLower()))
                    riche.html += u' ';
            } else if (fin.genre == Genre::TexteRiche) {
                if (riche.legende) {
                    Noeud &n = arbre.noeuds()[fin.noeud];
                    n.Legende = TreeBuilder::onOneLine(MarkupText::htmlSpaces(riche.resultat()));
                    ExtrasBrouillon &e = extras[fin.noeud];
                    if (!e)
                        e = new NodeExtras;
                    e->captionRead = n.Legende;
                    e->urlRead = n.URL;
                }
                garder(fin, apres);
            } else if (fin.genre == Genre::Piece && fin.debut >= 0) {
                garder(fin, apres);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!ouverts.isEmpty() && ouverts.last().genre == Genre::TexteRiche
                && riche.cache == 0) {
                if (riche.dansTexte > 0) {
                    riche.simple += xml.text();
                } else if (xml.isCDATA()) {
                    // Rich text held in CDATA is the HTML source itself.
                    riche.html += u' ' + MarkupText::htmlText(xml.text().toString()) + u' ';
                } else {
                    riche.html += xml.text();
                }
            }
            break;
        case QXmlStreamReader::Comment:
            if (!ouverts.isEmpty()
                && (ouverts.last().genre == Genre::Noeud || ouverts.last().genre == Genre::Carte)) {
                const qsizetype apres = qsizetype(xml.characterOffset());
                // A comment holds no "--": its opening is the last one before its end.
                const qsizetype debut = src.lastIndexOf(QLatin1String("<!--"), apres - 4);
                const Ouvert &o = ouverts.last();
                const bool surCarte = o.genre == Genre::Carte;
                garder({ Genre::Piece, surCarte ? -1 : o.noeud, 0, debut,
                           surCarte ? (racines > 0 ? 1 : 0) : arbre.noeuds()[o.noeud].NbFils,
                           NodeExtras::Piece::Kind::Comment },
                    apres);
            }
            break;
        default:
            break;
        }
    }
    if (auto refus = source.refusal())
        return ReadResult::failure(*refus);
    if (racines == 0)
        return ReadResult::failure(TreeBuilder::refusal(
            QStringLiteral("Erreur : le fichier ne contient aucun noeud : ce n'est pas une carte "
                           "FreeMind / Freeplane. Le fichier n'a pas été importé.")));
    // The map element goes with the root when it holds more than our writer's own.
    const bool carteANous = carte->mapPieces.isEmpty() && carte->mapAttributes.size() == 1
        && carte->mapAttributes[0].name == QLatin1String("version")
        && carte->mapAttributes[0].value == QLatin1String("1.0.1");
    NoeudList &noeuds = arbre.noeuds();
    if (!carteANous) {
        ExtrasBrouillon &e = extras[0];
        if (!e) {
            e = new NodeExtras;
            e->captionRead = noeuds[0].Legende;
            e->urlRead = noeuds[0].URL;
        }
        e->hasMap = true;
        e->mapAttributes = std::move(carte->mapAttributes);
        e->mapPieces = std::move(carte->mapPieces);
    }
    for (qsizetype i = 0; i < noeuds.size(); ++i)
        if (extras[i])
            noeuds[i].extras = NodeExtrasRef(extras[i].data());
    resultat.nodes = std::move(noeuds);
    return resultat;
}

bool soundExtras(const NodeExtras &e)
{
    auto nomSain = [](const QString &nom) {
        QXmlStreamReader xml(QLatin1String("<x ") + nom + QLatin1String("=\"\"/>"));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement)
                return xml.attributes().size() == 1 && xml.attributes()[0].qualifiedName() == nom;
        return false;
    };
    auto pieceSaine = [](const QString &piece) {
        QXmlStreamReader xml(QLatin1String("<x>") + piece + QLatin1String("</x>"));
        xml.setEntityExpansionLimit(0);
        int profondeur = 0;
        int dessus = 0; // what stands directly inside the wrapper
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++profondeur == 2)
                    ++dessus;
                break;
            case QXmlStreamReader::EndElement:
                --profondeur;
                break;
            case QXmlStreamReader::Comment:
                if (profondeur == 1)
                    ++dessus;
                break;
            case QXmlStreamReader::Characters:
                if (profondeur == 1 && !xml.isWhitespace())
                    return false;
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::ProcessingInstruction:
                return false;
            default:
                break;
            }
        }
        return !xml.hasError() && dessus == 1;
    };
    for (const auto *liste : { &e.attributes, &e.mapAttributes })
        for (const NodeExtras::Attribute &a : *liste)
            if (!nomSain(a.name))
                return false;
    for (const auto *liste : { &e.pieces, &e.mapPieces })
        for (const NodeExtras::Piece &p : *liste)
            if (!pieceSaine(p.xml))
                return false;
    return true;
}

std::optional<Message> lostInMapFile(
    const NoeudList &noeuds, const QString &format, std::optional<NodeExtras::Origin> kept)
{
    Ignores i;
    using Kind = NodeExtras::Piece::Kind;
    const bool mm = kept == NodeExtras::Origin::FreeMind;
    for (const Noeud &n : noeuds) {
        if (!n.extras)
            continue;
        const NodeExtras &e = *n.extras;
        // A typed note goes only into a .mm.
        if (!mm && e.noteEdited && !e.note.isEmpty())
            ++i.notes;
        if (e.origin == NodeExtras::Origin::Opml && kept != NodeExtras::Origin::Opml) {
            // What the node holds of the outline: its caption (from text, or title without
            // one) and its address.
            bool adresse = false;
            for (const NodeExtras::Attribute &a : e.attributes) {
                const bool legende = a.name == QLatin1String("text")
                    || (a.name == QLatin1String("title") && a.value == e.captionRead);
                const bool lien = !adresse && !e.urlRead.isEmpty() && a.value == e.urlRead
                    && (a.name == QLatin1String("url") || a.name == QLatin1String("htmlUrl")
                        || a.name == QLatin1String("xmlUrl"));
                adresse = adresse || lien;
                const bool typeLien
                    = a.name == QLatin1String("type") && a.value == QLatin1String("link");
                if (legende || lien || typeLien)
                    continue;
                ++i.attributsOpml;
                if (!i.nomsOpml.contains(a.name))
                    i.nomsOpml.append(a.name);
            }
        }
        if (e.origin != NodeExtras::Origin::FreeMind || mm)
            continue;
        for (qsizetype k = 0; k < e.pieces.size(); ++k) {
            switch (e.pieces[k].kind) {
            case Kind::Note:
                if (!(k == e.notePiece && e.noteEdited))
                    ++i.notes;
                break;
            case Kind::Details:
                ++i.details;
                break;
            case Kind::Icon:
                ++i.icones;
                break;
            case Kind::Attribute:
                ++i.attributs;
                break;
            case Kind::Arrow:
                ++i.liens;
                break;
            case Kind::Other:
                ++i.autres;
                break;
            case Kind::Caption:
            case Kind::Comment:
                break;
            }
        }
        for (const NodeExtras::Piece &p : e.mapPieces)
            if (p.kind == Kind::Other)
                ++i.autres;
    }
    if (i.vide())
        return std::nullopt;
    return avertissement(i, format);
}

}
