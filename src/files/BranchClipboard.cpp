// The clipboard's two forms of a branch, written and read without recursion.
#include "files/BranchClipboard.h"

#include "files/FreeMindFile.h"
#include "files/TextFile.h"
#include "files/modESTexte.h"
#include "model/TreeWalk.h"

#include <QMimeData>

namespace BranchClipboard {

namespace {

    const QByteArray Entete = QByteArrayLiteral("Ramifex branche 1");
    const QString TitreErreur = QStringLiteral("Erreur...");

    Message error(const QString &texte)
    {
        return Message { texte, TitreErreur, MsgIcon::Warning };
    }

    Message nothingToPaste()
    {
        return error(QStringLiteral("Le presse-papiers ne contient aucune branche à coller."));
    }

    QString escaped(const QString &s)
    {
        QString out;
        out.reserve(s.size());
        for (const QChar c : s) {
            switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    std::optional<QString> unescaped(QStringView s)
    {
        QString out;
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] != QLatin1Char('\\')) {
                out += s[i];
                continue;
            }
            if (++i >= s.size())
                return std::nullopt;
            switch (s[i].unicode()) {
            case '\\':
                out += QLatin1Char('\\');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            default:
                return std::nullopt;
            }
        }
        return out;
    }

    void appendChild(NoeudList &noeuds, qint32 parent, Noeud n)
    {
        const qint32 q = qint32(noeuds.size());
        noeuds.append(std::move(n));
        Noeud &p = noeuds[parent];
        p.Fils.append(q);
        ++p.NbFils;
    }

}

QString toText(const NoeudList &branch)
{
    QString out;
    if (branch.isEmpty())
        return out;
    walkTree(branch, 0, 0, [&](const TreeStep &step) {
        const QString &legende = branch[step.node].Legende;
        out += QString(step.level, QLatin1Char('\t'));
        // A caption's own leading tab would read as one more level; the reader drops the space.
        if (legende.startsWith(QLatin1Char('\t')))
            out += QLatin1Char(' ');
        out += legende + QLatin1Char('\n');
    });
    return out;
}

QByteArray toRamifex(const NoeudList &branch)
{
    QByteArray out = Entete + '\n';
    if (branch.isEmpty())
        return out;
    // Children are pushed last first so that they come off in list order.
    QVector<std::pair<qint32, qint32>> pile { { 0, 0 } };
    QVector<bool> ecrit(branch.size(), false);
    while (!pile.isEmpty()) {
        const auto [i, profondeur] = pile.takeLast();
        if (i < 0 || i >= branch.size() || ecrit[i])
            continue;
        ecrit[i] = true;
        const Noeud &n = branch[i];
        QString ligne = QString(profondeur, QLatin1Char('\t')) + escaped(n.Legende)
            + QLatin1Char('\t') + escaped(n.URL);
        if (n.PosForcee)
            ligne += QStringLiteral("\t%1\t%2").arg(n.X).arg(n.Y);
        // What another editor's file gave the node goes along, so that a branch pasted into
        // another map (or another Ramifex) keeps it.
        if (n.extras)
            ligne += QLatin1String("\tx:")
                + QString::fromLatin1(NodeExtrasOps::toBytes(*n.extras).toBase64());
        out += ligne.toUtf8() + '\n';
        const int nb = std::min<int>(n.NbFils, int(n.Fils.size()));
        for (int k = nb - 1; k >= 0; --k)
            pile.append({ n.Fils[k], profondeur + 1 });
    }
    return out;
}

QMimeData *toMimeData(const NoeudList &branch)
{
    auto *data = new QMimeData;
    data->setText(toText(branch));
    data->setData(QString::fromLatin1(MimeType), toRamifex(branch));
    return data;
}

Reading fromText(const QString &text)
{
    Reading r;
    if (text.trimmed().isEmpty()) {
        r.error = nothingToPaste();
        return r;
    }
    // No more than a file the import would read: 256 MiB, at up to four bytes a character.
    if (text.size() > TextFile::MaxFileSize / 4) {
        r.error = error(QStringLiteral(
            "Le texte du presse-papiers dépasse 64 millions de caractères : rien n'a été collé."));
        return r;
    }
    struct Ligne {
        qint32 niveau;
        QString legende;
    };
    QVector<Ligne> lignes;
    bool plate = true;
    for (QStringView ligne : QStringView(text).split(QLatin1Char('\n'))) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        if (ligne.trimmed().isEmpty())
            continue;
        qint32 niveau = 0;
        while (niveau < ligne.size() && ligne[niveau] == QLatin1Char('\t'))
            ++niveau;
        qsizetype debut = niveau;
        while (debut < ligne.size() && ligne[debut] == QLatin1Char(' '))
            ++debut;
        // No map holds a NUL character: it is dropped with the rest of the line kept.
        QString legende = ligne.mid(debut).toString();
        legende.remove(QChar(0));
        if (!lignes.isEmpty() && niveau != lignes.first().niveau)
            plate = false;
        lignes.append({ niveau, std::move(legende) });
    }
    if (lignes.isEmpty()) {
        r.error = nothingToPaste();
        return r;
    }
    r.branch.resize(1);
    r.branch[0].Legende = lignes.first().legende;
    if (plate) {
        for (qsizetype k = 1; k < lignes.size(); ++k)
            r.siblings.append(lignes[k].legende);
        return r;
    }
    // The first line's depth is taken off every line; a line less indented sits at depth 0.
    // Each reader holds its node and that node's depth, innermost last; the root's is -1.
    const qint32 base = lignes.first().niveau;
    QVector<std::pair<qint32, qint32>> lecteurs { { 0, -1 } };
    for (qsizetype k = 1; k < lignes.size(); ++k) {
        const qint32 niveau = std::max(lignes[k].niveau - base, 0);
        while (lecteurs.size() > 1 && niveau <= lecteurs.last().second)
            lecteurs.removeLast();
        const qint32 parent = lecteurs.last().first;
        if (r.branch[parent].NbFils >= MaxFils) {
            r.error = error(QStringLiteral("Le noeud « %1 » de la branche aurait plus de 255 "
                                           "fils : rien n'a été collé.")
                                .arg(r.branch[parent].Legende));
            r.branch.clear();
            return r;
        }
        Noeud n;
        n.Legende = std::move(lignes[k].legende);
        appendChild(r.branch, parent, std::move(n));
        lecteurs.append({ qint32(r.branch.size() - 1), niveau });
    }
    return r;
}

Reading fromRamifex(const QByteArray &bytes)
{
    Reading r;
    const Message invalide
        = error(QStringLiteral("Le presse-papiers ne contient pas une branche lisible."));
    if (bytes.size() > TextFile::MaxFileSize) {
        r.error = invalide;
        return r;
    }
    QList<QByteArray> lignes = bytes.split('\n');
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    if (lignes.size() < 2 || lignes.first() != Entete) {
        r.error = invalide;
        return r;
    }
    NoeudList noeuds;
    // The last node read at each depth: the parents of the next lines.
    QVector<qint32> parents;
    for (qsizetype l = 1; l < lignes.size(); ++l) {
        // Our writer never puts a NUL there (no reader lets one into a map): the data is
        // damaged, as the map file reader would judge it.
        if (lignes[l].contains('\0')) {
            r.error = invalide;
            return r;
        }
        const QString ligne = QString::fromUtf8(lignes[l]);
        const qint32 profondeur = modES::NiveauTabulations(ligne);
        QStringList champs = QStringView(ligne).mid(profondeur).toString().split(QLatin1Char('\t'));
        NodeExtrasRef extras;
        if ((champs.size() == 3 || champs.size() == 5)
            && champs.last().startsWith(QLatin1String("x:"))) {
            extras = NodeExtrasOps::fromBytes(QByteArray::fromBase64(
                champs.takeLast().mid(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
            if (!extras || !FreeMindFile::soundExtras(*extras)) {
                r.error = invalide;
                return r;
            }
        }
        const bool premier = noeuds.isEmpty();
        if ((premier ? profondeur != 0 : (profondeur < 1 || profondeur > parents.size()))
            || (champs.size() != 2 && champs.size() != 4)) {
            r.error = invalide;
            return r;
        }
        Noeud n;
        const auto legende = unescaped(champs[0]);
        const auto url = unescaped(champs[1]);
        if (!legende || !url) {
            r.error = invalide;
            return r;
        }
        n.Legende = *legende;
        n.URL = *url;
        n.extras = std::move(extras);
        if (champs.size() == 4) {
            bool okX = false;
            bool okY = false;
            n.X = champs[2].toInt(&okX);
            n.Y = champs[3].toInt(&okY);
            if (!okX || !okY) {
                r.error = invalide;
                return r;
            }
            n.PosForcee = true;
        }
        if (premier) {
            noeuds.append(std::move(n));
            parents = { 0 };
            continue;
        }
        const qint32 parent = parents[profondeur - 1];
        if (noeuds[parent].NbFils >= MaxFils) {
            r.error = error(QStringLiteral("Le noeud « %1 » de la branche aurait plus de 255 "
                                           "fils : rien n'a été collé.")
                                .arg(noeuds[parent].Legende));
            return r;
        }
        appendChild(noeuds, parent, std::move(n));
        parents.resize(profondeur);
        parents.append(qint32(noeuds.size() - 1));
    }
    r.branch = std::move(noeuds);
    return r;
}

Reading fromMimeData(const QMimeData *data)
{
    if (!data) {
        Reading r;
        r.error = nothingToPaste();
        return r;
    }
    const QString type = QString::fromLatin1(MimeType);
    if (data->hasFormat(type)) {
        Reading r = fromRamifex(data->data(type));
        if (r.ok() || !data->hasText())
            return r;
    }
    if (data->hasText())
        return fromText(data->text());
    Reading r;
    r.error = nothingToPaste();
    return r;
}

}
