// The pre-scan over the file's bytes and the cut of long captions.
#include "files/ReadLimits.h"

#include <QLocale>

namespace ReadLimits {

namespace {

    QString nombre(qint64 n)
    {
        // "1 000" with the no-break space French puts between thousands.
        QString t = QString::number(n);
        for (qsizetype i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, QChar(0x00A0));
        return t;
    }

    Message tropDAttributs(qint64 ligne, const QString &titre)
    {
        return Message { QStringLiteral("Erreur : à la ligne %1, un élément du fichier a plus de "
                                        "%2 attributs, le plus que Ramifex puisse lire. Le "
                                        "fichier n'a pas été lu.")
                             .arg(ligne)
                             .arg(nombre(MaxAttributes)),
            titre, MsgIcon::Error };
    }

    Message tropLong(qint64 ligne, const QString &titre)
    {
        return Message { QStringLiteral("Erreur : à la ligne %1, le fichier contient un texte de "
                                        "plus de 1 Mo, trop long pour une légende. Le fichier "
                                        "n'a pas été lu.")
                             .arg(ligne),
            titre, MsgIcon::Error };
    }

    std::optional<Message> lignes(const QByteArray &octets, const QString &titre)
    {
        qint64 ligne = 1;
        qsizetype debut = 0;
        const qsizetype n = octets.size();
        const char *p = octets.constData();
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && p[i] != '\n' && p[i] != '\r')
                continue;
            if (i - debut > MaxFieldBytes)
                return tropLong(ligne, titre);
            if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            ++ligne;
            debut = i + 1;
        }
        return std::nullopt;
    }

    // One pass of a small state machine: text, a tag (its quoted values counted and measured),
    // and the constructs whose content is not markup (comments, CDATA, processing
    // instructions, declarations).
    std::optional<Message> xml(const QByteArray &octets, const QString &titre)
    {
        const char *p = octets.constData();
        const qsizetype n = octets.size();
        qint64 ligne = 1;
        qsizetype texte = 0;
        qsizetype i = 0;
        auto avancer = [&](qsizetype jusqua) {
            for (; i < jusqua; ++i)
                if (p[i] == '\n')
                    ++ligne;
        };
        // Moves past the next `fin`; its length (the content) or -1 at the end of the file.
        auto sauterA = [&](const char *fin, qsizetype longueurFin) -> qsizetype {
            const qsizetype debut = i;
            const qsizetype j = octets.indexOf(QByteArray::fromRawData(fin, longueurFin), i);
            if (j < 0) {
                avancer(n);
                return n - debut;
            }
            avancer(j + longueurFin);
            return j - debut;
        };
        while (i < n) {
            const char c = p[i];
            if (c != '<') {
                if (c == '\n')
                    ++ligne;
                if (++texte > MaxFieldBytes)
                    return tropLong(ligne, titre);
                ++i;
                continue;
            }
            texte = 0;
            const QByteArray reste = QByteArray::fromRawData(p + i, std::min<qsizetype>(n - i, 9));
            const qint64 ligneBalise = ligne;
            if (reste.startsWith("<!--")) {
                i += 4;
                sauterA("-->", 3);
            } else if (reste.startsWith("<![CDATA[")) {
                i += 9;
                if (sauterA("]]>", 3) > MaxFieldBytes)
                    return tropLong(ligneBalise, titre);
            } else if (reste.startsWith("<?")) {
                i += 2;
                sauterA("?>", 2);
            } else if (reste.startsWith("<!")) {
                i += 2;
                sauterA(">", 1);
            } else {
                // A tag: each quoted value is one attribute's.
                ++i;
                int attributs = 0;
                while (i < n && p[i] != '>') {
                    const char q = p[i];
                    if (q != '"' && q != '\'') {
                        if (q == '\n')
                            ++ligne;
                        ++i;
                        continue;
                    }
                    const qint64 ligneValeur = ligne;
                    ++i;
                    const qsizetype debut = i;
                    while (i < n && p[i] != q) {
                        if (p[i] == '\n')
                            ++ligne;
                        ++i;
                    }
                    if (i - debut > MaxFieldBytes)
                        return tropLong(ligneValeur, titre);
                    if (++attributs > MaxAttributes)
                        return tropDAttributs(ligneBalise, titre);
                    ++i;
                }
                ++i;
            }
        }
        return std::nullopt;
    }

}

std::optional<Message> preScan(const QByteArray &bytes, Shape shape, const QString &title)
{
    return shape == Shape::Xml ? xml(bytes, title) : lignes(bytes, title);
}

std::optional<Message> cutCaptions(NoeudList &nodes, const QString &title)
{
    qint64 coupees = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).Legende.size() <= MaxCaption)
            continue;
        QString &legende = nodes[i].Legende;
        // Never between the two halves of a character outside the basic plane.
        const qsizetype fin
            = legende.at(MaxCaption - 1).isHighSurrogate() ? MaxCaption - 1 : MaxCaption;
        legende.truncate(fin);
        ++coupees;
    }
    if (coupees == 0)
        return std::nullopt;
    return Message { coupees == 1
            ? QStringLiteral("Une légende de plus de %1 caractères a été coupée à %1 caractères.")
                  .arg(nombre(MaxCaption))
            : QStringLiteral("%1 légendes de plus de %2 caractères ont été coupées à %2 "
                             "caractères.")
                  .arg(nombre(coupees), nombre(MaxCaption)),
        title, MsgIcon::Warning };
}

ReadResult within(const QByteArray &bytes, Shape shape, const QString &title,
    const std::function<ReadResult()> &read)
{
    if (auto refus = preScan(bytes, shape, title))
        return ReadResult::failure(*refus);
    ReadResult r = read();
    if (r.ok())
        if (auto coupe = cutCaptions(r.nodes, title))
            r.warnings << *coupe;
    return r;
}

}
