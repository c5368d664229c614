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
    static const QRegularExpression pair(QStringLiteral(" (-?[0-9.e+-]+),(-?[0-9.e+-]+)"));
    QList<QPointF> p;
    auto it = pair.globalMatch(call);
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
        QTest::addColumn<QSizeF>("sheet");
        QTest::newRow("small, portrait")
            << outlineMap("Projet\n  Budget\n    Salaires\n  Planning") << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, portrait") << balancedMap(400, 6) << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, landscape") << balancedMap(400, 6) << QSizeF(6800, 4800);
    }
    void wholeMapClearOfTheTitleBlock()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(QSizeF, sheet);
        RecordingSurface page(float(sheet.width()), float(sheet.height()), 2.4f);
        PrintJob job { noeuds, QSizeF(1000, 700), [] { return QStringLiteral("A"); } };
        job.layout = LayoutKind::Airy;
        job.font = QGuiApplication::font();
        printAiryMap(page, job);

        const QRectF titleBlock = titleBlockRect(page);
        const QRectF frame(QPointF(0, 0), sheet);
        int vus = 0;
        for (const QString &call : std::as_const(page.log)) {
            for (const QPointF &p : points(call)) {
                ++vus;
                QVERIFY2(frame.contains(p), qPrintable(call));
                QVERIFY2(!titleBlock.contains(p), qPrintable(call));
            }
        }
        // Every branch is drawn: the map is whole.
        QCOMPARE(page.calls(QStringLiteral("line")).size(), noeuds.size() - 1);
        QVERIFY(vus > 0);

        // One scale for both axes: the branches keep the shape the window gives them.
        Document doc;
        doc.Noeuds = noeuds;
        BoundsSurface measure(sheet, 96, job.font);
        DrawOptions options;
        options.layout = LayoutKind::Airy;
        const MapLayout l = modMap::Redessiner(doc, measure, options);
        const QStringList strokes = page.calls(QStringLiteral("line"));
        // The branches are drawn in the walk's order.
        std::vector<std::pair<qint32, qint32>> branches;
        walkTree(
            doc.Noeuds, 0, 1,
            [&](const TreeStep &t) {
                if (t.parent >= 0)
                    branches.push_back({ t.parent, t.node });
            },
            [](const TreeStep &) {});
        QCOMPARE(qsizetype(branches.size()), strokes.size());
        double scale = 0;
        for (std::size_t k = 0; k < branches.size(); ++k) {
            const QList<QPointF> ends = points(strokes[qsizetype(k)]);
            const QPointF surPage = ends[1] - ends[0];
            const QPointF inMap = QPointF(l.positions[std::size_t(branches[k].second)]
                - l.positions[std::size_t(branches[k].first)]);
            if (std::hypot(inMap.x(), inMap.y()) < 30)
                continue;
            if (scale == 0)
                scale = std::hypot(surPage.x(), surPage.y()) / std::hypot(inMap.x(), inMap.y());
            const QPointF gap = surPage - scale * inMap;
            QVERIFY2(
                std::hypot(gap.x(), gap.y()) < 2 + 0.01 * scale * std::hypot(inMap.x(), inMap.y()),
                qPrintable(strokes[qsizetype(k)]));
        }
        QVERIFY(scale > 0);
    }
};

// "Sur plusieurs pages" in the airy layout: the map laid out for the sheets side by side, each
// sheet showing its part of it, larger than on one sheet, clear of the title block on the last.
void tst_airyPrint::tilesSpreadTheMap_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("2 x 1") << 2 << 1;
    QTest::newRow("2 x 2") << 2 << 2;
    QTest::newRow("3 x 2") << 3 << 2;
}
void tst_airyPrint::tilesSpreadTheMap()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    const NoeudList noeuds = balancedMap(400, 6);
    const float w = 4800;
    const float h = 6800;
    PrintJob job { noeuds, QSizeF(1000, 700), [] { return QStringLiteral("A"); },
        PageSetup { PageMode::Tiles, columns, rows } };
    job.layout = LayoutKind::Airy;
    job.font = QGuiApplication::font();
    Sheets p(w, h);
    QVERIFY(ImprimerExemplaire(p, job));
    const int n = columns * rows;
    QCOMPARE(p.s.calls(QStringLiteral("newPage")).size(), n - 1);
    QCOMPARE(p.s.calls(QStringLiteral("begin")).size(), 1);
    QCOMPARE(p.s.calls(QStringLiteral("end")).size(), 1);
    const QStringList marks = p.s.calls(QStringLiteral("print")).filter(QStringLiteral("\"Page "));
    QCOMPARE(marks.size(), n);
    QVERIFY(marks.last().contains(
        QStringLiteral("Page %1 sur %1 : colonne %2, rangée %3").arg(n).arg(columns).arg(rows)));

    // Every sheet's lines on the large page the sheets make together.
    const double stepX = w - sheetOverlap(p.s);
    const double stepY = h - sheetOverlap(p.s);
    const QSizeF large(stepX * (columns - 1) + w, stepY * (rows - 1) + h);
    const QRectF block = titleBlockRect(p.s).translated((columns - 1) * stepX, (rows - 1) * stepY);
    std::vector<QStringList> sheets = p.lines();
    QCOMPARE(int(sheets.size()), n);
    // The title block's own three lines come first on the last sheet.
    QVERIFY(sheets.back().size() > 3);
    sheets.back().erase(sheets.back().begin(), sheets.back().begin() + 3);
    QRectF map;
    for (int f = 0; f < n; ++f) {
        const QPointF corner((f % columns) * stepX, (f / columns) * stepY);
        QVERIFY(!sheets[std::size_t(f)].isEmpty());
        for (const QString &stroke : std::as_const(sheets[std::size_t(f)]))
            for (const QPointF &q : points(stroke).mid(0, 2)) {
                const QPointF g = q + corner;
                QVERIFY2(QRectF(QPointF(0, 0), large).contains(g), qPrintable(stroke));
                QVERIFY2(!block.contains(g), qPrintable(stroke));
                map = map.isNull() ? QRectF(g, QSizeF(0.01, 0.01))
                                   : map.united(QRectF(g, QSizeF(0.01, 0.01)));
            }
    }
    // The map reaches the first and the last column and row.
    QVERIFY(map.left() < w && map.right() > (columns - 1) * stepX + 1);
    if (rows > 1)
        QVERIFY(map.top() < h && map.bottom() > (rows - 1) * stepY + 1);

    // Larger than on one sheet: laid out for the large page, at a larger scale.
    RecordingSurface only(w, h, 2.4f);
    printAiryMap(only, job);
    QRectF united;
    for (const QString &stroke : only.calls(QStringLiteral("line")))
        for (const QPointF &q : points(stroke).mid(0, 2))
            united = united.isNull() ? QRectF(q, QSizeF(0.01, 0.01))
                                     : united.united(QRectF(q, QSizeF(0.01, 0.01)));
    QVERIFY2(map.width() > 1.15 * united.width() || map.height() > 1.15 * united.height(),
        qPrintable(QStringLiteral("%1 x %2 against %3 x %4")
                       .arg(map.width())
                       .arg(map.height())
                       .arg(united.width())
                       .arg(united.height())));
}

QTEST_MAIN(tst_airyPrint)
#include "tst_airyPrint.moc"
