// The printed page in the airy layout: the whole map, its proportions kept, never over the
// title block, on one sheet or spread over several; the classic page is left as it was.
#include "MapBuilder.h"
#include "RecordingSurface.h"
#include "display/BoundsSurface.h"
#include "display/modMap.h"
#include "model/TreeWalk.h"
#include "print/modImpression.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace modImpression;

namespace {

// Every point a logged call names: the ends of lines, corners, centres, text positions.
QList<QPointF> points(const QString &call)
{
    static const QRegularExpression paire(QStringLiteral(" (-?[0-9.e+-]+),(-?[0-9.e+-]+)"));
    QList<QPointF> p;
    auto it = paire.globalMatch(call);
    while (it.hasNext()) {
        const auto m = it.next();
        p << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return p;
}

// The sheets of one copy on one recording surface, each begun by a marker in its log.
class Sheets : public PrintPage {
public:
    Sheets(float w, float h)
        : s(w, h, 2.4f)
    {
    }
    bool beginCopy() override
    {
        s.log << QStringLiteral("begin");
        return true;
    }
    bool nextSheet() override
    {
        s.log << QStringLiteral("newPage");
        return true;
    }
    Surface &surface() override { return s; }
    bool endCopy() override
    {
        s.log << QStringLiteral("end");
        return true;
    }
    void finish() override { }
    // The lines drawn on each sheet.
    std::vector<QStringList> lines() const
    {
        std::vector<QStringList> out;
        for (const QString &call : s.log) {
            if (call == QLatin1String("begin") || call == QLatin1String("newPage"))
                out.emplace_back();
            else if (call.startsWith(QLatin1String("line ")) && !out.empty())
                out.back() << call;
        }
        return out;
    }
    RecordingSurface s;
};

}

class tst_airyPrint : public QObject {
    Q_OBJECT

private slots:
    void tilesSpreadTheMap_data();
    void tilesSpreadTheMap();
    void wholeMapClearOfTheTitleBlock_data()
    {
        QTest::addColumn<NoeudList>("noeuds");
        QTest::addColumn<QSizeF>("feuille");
        QTest::newRow("small, portrait")
            << outlineMap("Projet\n  Budget\n    Salaires\n  Planning") << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, portrait") << balancedMap(400, 6) << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, landscape") << balancedMap(400, 6) << QSizeF(6800, 4800);
    }
    void wholeMapClearOfTheTitleBlock()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(QSizeF, feuille);
        RecordingSurface page(float(feuille.width()), float(feuille.height()), 2.4f);
        PrintJob job { noeuds, QSizeF(1000, 700), [] { return QStringLiteral("A"); } };
        job.layout = LayoutKind::Airy;
        job.font = QGuiApplication::font();
        printAiryMap(page, job);

        const QRectF cartouche = titleBlockRect(page);
        const QRectF cadre(QPointF(0, 0), feuille);
        int vus = 0;
        for (const QString &call : std::as_const(page.log)) {
            for (const QPointF &p : points(call)) {
                ++vus;
                QVERIFY2(cadre.contains(p), qPrintable(call));
                QVERIFY2(!cartouche.contains(p), qPrintable(call));
            }
        }
        // Every branch is drawn: the map is whole.
        QCOMPARE(page.calls(QStringLiteral("line")).size(), noeuds.size() - 1);
        QVERIFY(vus > 0);

        // One scale for both axes: the branches keep the shape the window gives them.
        Document doc;
        doc.Noeuds = noeuds;
        BoundsSurface mesure(feuille, 96, job.font);
        DrawOptions options;
        options.layout = LayoutKind::Airy;
        const MapLayout l = modMap::Redessiner(doc, mesure, options);
        const QStringList traits = page.calls(QStringLiteral("line"));
        // The branches are drawn in the walk's order.
        std::vector<std::pair<qint32, qint32>> branches;
        walkTree(
            doc.Noeuds, 0, 1,
            [&](const TreeStep &t) {
                if (t.parent >= 0)
                    branches.push_back({ t.parent, t.node });
            },
            [](const TreeStep &) {});
        QCOMPARE(qsizetype(branches.size()), traits.size());
        double echelle = 0;
        for (std::size_t k = 0; k < branches.size(); ++k) {
            const QList<QPointF> bouts = points(traits[qsizetype(k)]);
            const QPointF surPage = bouts[1] - bouts[0];
            const QPointF dansCarte = QPointF(l.positions[std::size_t(branches[k].second)]
                - l.positions[std::size_t(branches[k].first)]);
            if (std::hypot(dansCarte.x(), dansCarte.y()) < 30)
                continue;
            if (echelle == 0)
                echelle = std::hypot(surPage.x(), surPage.y())
                    / std::hypot(dansCarte.x(), dansCarte.y());
            const QPointF ecart = surPage - echelle * dansCarte;
            QVERIFY2(std::hypot(ecart.x(), ecart.y())
                    < 2 + 0.01 * echelle * std::hypot(dansCarte.x(), dansCarte.y()),
                qPrintable(traits[qsizetype(k)]));
        }
        QVERIFY(echelle > 0);
    }
};

// "Sur plusieurs pages" in the airy layout: the map laid out for the sheets side by side, each
// sheet showing its part of it, larger than on one sheet, clear of the title block on the last.
void tst_airyPrint::tilesSpreadTheMap_data()
{
    QTest::addColumn<int>("colonnes");
    QTest::addColumn<int>("rangees");
    QTest::newRow("2 x 1") << 2 << 1;
    QTest::newRow("2 x 2") << 2 << 2;
    QTest::newRow("3 x 2") << 3 << 2;
}
void tst_airyPrint::tilesSpreadTheMap()
{
    QFETCH(int, colonnes);
    QFETCH(int, rangees);
    const NoeudList noeuds = balancedMap(400, 6);
    const float w = 4800;
    const float h = 6800;
    PrintJob job { noeuds, QSizeF(1000, 700), [] { return QStringLiteral("A"); },
        PageSetup { PageMode::Tiles, colonnes, rangees } };
    job.layout = LayoutKind::Airy;
    job.font = QGuiApplication::font();
    Sheets p(w, h);
    QVERIFY(ImprimerExemplaire(p, job));
    const int n = colonnes * rangees;
    QCOMPARE(p.s.calls(QStringLiteral("newPage")).size(), n - 1);
    QCOMPARE(p.s.calls(QStringLiteral("begin")).size(), 1);
    QCOMPARE(p.s.calls(QStringLiteral("end")).size(), 1);
    const QStringList marques
        = p.s.calls(QStringLiteral("print")).filter(QStringLiteral("\"Page "));
    QCOMPARE(marques.size(), n);
    QVERIFY(marques.last().contains(QStringLiteral("Page %1 sur %1 : colonne %2, rangée %3")
                                        .arg(n)
                                        .arg(colonnes)
                                        .arg(rangees)));

    // Every sheet's lines on the large page the sheets make together.
    const double pasX = w - sheetOverlap(p.s);
    const double pasY = h - sheetOverlap(p.s);
    const QSizeF grande(pasX * (colonnes - 1) + w, pasY * (rangees - 1) + h);
    const QRectF bloc = titleBlockRect(p.s).translated((colonnes - 1) * pasX, (rangees - 1) * pasY);
    std::vector<QStringList> feuilles = p.lines();
    QCOMPARE(int(feuilles.size()), n);
    // The title block's own three lines come first on the last sheet.
    QVERIFY(feuilles.back().size() > 3);
    feuilles.back().erase(feuilles.back().begin(), feuilles.back().begin() + 3);
    QRectF carte;
    for (int f = 0; f < n; ++f) {
        const QPointF coin((f % colonnes) * pasX, (f / colonnes) * pasY);
        QVERIFY(!feuilles[std::size_t(f)].isEmpty());
        for (const QString &trait : std::as_const(feuilles[std::size_t(f)]))
            for (const QPointF &q : points(trait).mid(0, 2)) {
                const QPointF g = q + coin;
                QVERIFY2(QRectF(QPointF(0, 0), grande).contains(g), qPrintable(trait));
                QVERIFY2(!bloc.contains(g), qPrintable(trait));
                carte = carte.isNull() ? QRectF(g, QSizeF(0.01, 0.01))
                                       : carte.united(QRectF(g, QSizeF(0.01, 0.01)));
            }
    }
    // The map reaches the first and the last column and row.
    QVERIFY(carte.left() < w && carte.right() > (colonnes - 1) * pasX + 1);
    if (rangees > 1)
        QVERIFY(carte.top() < h && carte.bottom() > (rangees - 1) * pasY + 1);

    // Larger than on one sheet: laid out for the large page, at a larger scale.
    RecordingSurface seule(w, h, 2.4f);
    printAiryMap(seule, job);
    QRectF une;
    for (const QString &trait : seule.calls(QStringLiteral("line")))
        for (const QPointF &q : points(trait).mid(0, 2))
            une = une.isNull() ? QRectF(q, QSizeF(0.01, 0.01))
                               : une.united(QRectF(q, QSizeF(0.01, 0.01)));
    QVERIFY2(carte.width() > 1.15 * une.width() || carte.height() > 1.15 * une.height(),
        qPrintable(QStringLiteral("%1 x %2 against %3 x %4")
                       .arg(carte.width())
                       .arg(carte.height())
                       .arg(une.width())
                       .arg(une.height())));
}

QTEST_MAIN(tst_airyPrint)
#include "tst_airyPrint.moc"
