// Two layouts of a map compared place by place: the nodes' positions and every caption's
// placement.
#pragma once

#include "display/MapLayout.h"

#include <QTest>

inline void compareLayouts(const MapLayout &a, const MapLayout &b)
{
    QCOMPARE(a.positions, b.positions);
    QCOMPARE(a.placed, b.placed);
    QCOMPARE(a.captions.size(), b.captions.size());
    for (std::size_t i = 0; i < a.captions.size(); ++i) {
        QCOMPARE(a.captions[i].shown, b.captions[i].shown);
        QCOMPARE(a.captions[i].size, b.captions[i].size);
        QCOMPARE(a.captions[i].place.x, b.captions[i].place.x);
        QCOMPARE(a.captions[i].place.y, b.captions[i].place.y);
        QCOMPARE(a.captions[i].place.alpha, b.captions[i].place.alpha);
    }
}
