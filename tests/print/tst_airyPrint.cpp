// The printed page in the airy layout: the whole map, its proportions kept, never over the
// title block; the classic page is left as it was.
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

}

class tst_airyPrint : public QObject {
    Q_OBJECT

private slots:
    void wholeMapClearOfTheTitleBlock_data()
    {
        QTest::addColumn<NoeudList>("noeuds");
        QTest::addColumn<QSizeF>("feuille");
        QTest::newRow("small, portrait")
            << carte("Projet\n  Budget\n    Salaires\n  Planning") << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, portrait") << carteEquilibree(400, 6) << QSizeF(4800, 6800);
        QTest::newRow("balanced 400, landscape") << carteEquilibree(400, 6) << QSizeF(6800, 4800);
    }
    void wholeMapClearOfTheTitleBlock()
    {
        QFETCH(NoeudList, noeuds);
        QFETCH(QSizeF, feuille);
        RecordingSurface page(float(feuille.width()), float(feuille.height()), 2.4f);
        PrintJob job { noeuds, QSizeF(1000, 700), [] { return QStringLiteral("A"); } };
        job.layout = LayoutKind::Airy;
        job.font = QGuiApplication::font();
        ImprimerCarteAeree(page, job);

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

QTEST_MAIN(tst_airyPrint)
#include "tst_airyPrint.moc"
