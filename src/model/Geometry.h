// The few numbers and conversions that the layout, the drawing, printing and the files share.
#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

// Radians are computed with this value of pi wherever the map is laid out, drawn or printed:
// the positions depend on its last digits.
inline constexpr double Pi = 3.1415926535;

// The nearest whole number, halves to even, kept within the 32-bit range of a stored position
// (NaN gives 0), so that a node dragged or read far away cannot overflow.
inline qint32 roundToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    // rint rounds as nearbyint does in the default mode, without saving and restoring the
    // floating-point environment on every call (most of the cost of a large layout's rounding).
    const double r = std::rint(v);
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

// An image's resolution in dots per metre, as QImage holds it, for `dpi` dots per inch.
inline int dotsPerMeter(double dpi)
{
    return int(std::lround(dpi / 0.0254));
}
