// Which drawn caption boxes cover another: a separating-axis test over slanted boxes.
#pragma once

#include <QPointF>

#include <array>
#include <vector>

using CaptionQuad = std::array<QPointF, 4>;

// Whether two convex quadrilaterals share more than an edge: no axis normal to one of their
// edges separates them.
bool boxesMeet(const CaptionQuad &a, const CaptionQuad &b);

// Whether the box reaches into the ellipse of semi-axes (rx, ry) centred on `centre`.
bool boxMeetsEllipse(const CaptionQuad &box, const QPointF &centre, double rx, double ry);

// For each box, whether it meets any other of `boxes`; boxes not `counted` are left out on
// both sides. A sweep along x keeps it near linear for boxes spread over a plane.
std::vector<bool> coveringAnother(
    const std::vector<CaptionQuad> &boxes, const std::vector<bool> &counted);
