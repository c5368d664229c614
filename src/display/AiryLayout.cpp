// The spacious layout. Every subtree gets a wedge around the root, by what its captions need
// (around an ellipse of the drawing area's shape, so that a wide window holds a wide map); each
// family of siblings fans out from its parent inside the parent's wedge, its branches aimed
// where the wedge is wide enough for their captions.
// Three rules keep any two caption boxes apart, whatever the map:
//  - siblings' boxes lie in disjoint cones from their parent (each between its own branch and
//    the next branch on the side it is written on: the stem before a caption is what makes it
//    fit there);
//  - a box lies inside its parent's wedge, and wedges of different subtrees do not overlap;
//  - a box lies beyond every box of an older family that reaches into its parent's wedge.
// Each rule is checked on the box as drawn (captionCorners), keeping a margin, and a caption
// is pushed further out along its branch until all three hold. Pushing out always ends: far
// enough along a branch pointing into the wedge, a box fits any cone.
#include "display/AiryLayout.h"

#include "display/modEcriture.h"
#include "model/Geometry.h"
#include "model/TreeWalk.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Internal geometry is in the usual mathematical frame (y upwards, angles counter-clockwise),
// which is the screen's frame with y turned over; only the results are turned back.
struct Vec {
    double x = 0;
    double y = 0;
};
Vec operator+(Vec a, Vec b)
{
    return { a.x + b.x, a.y + b.y };
}
Vec operator-(Vec a, Vec b)
{
    return { a.x - b.x, a.y - b.y };
}
Vec operator*(double k, Vec a)
{
    return { k * a.x, k * a.y };
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
double length(Vec a)
{
    return std::hypot(a.x, a.y);
}
Vec direction(double angle)
{
    return { std::cos(angle), std::sin(angle) };
}
Vec fromScreen(const QPointF &p)
{
    return { p.x(), -p.y() };
}
QPointF toScreen(Vec v)
{
    return { v.x, -v.y };
}

constexpr double TwoPi = 2 * Pi;
constexpr double Degree = Pi / 180;
// Pixels each box keeps from every line that separates it from another: two boxes stay at
// least twice this apart, so rounding the anchors to whole pixels cannot make them meet.
constexpr double Margin = 0.75;
// Between a caption's far end and the node it names, where the node's children start.
constexpr double EndGap = 4;
// Around a forced node, where its own children's captions may start (its disc is 5 wide).
constexpr double ForcedHub = 8;
// A wedge must stay convex for "inside the wedge" to be two half-planes.
constexpr double MaxWedge = 175 * Degree;
// A cone of siblings wider than this is taken as this wide.
constexpr double MaxCone = 170 * Degree;
// How much more angle than its bare height a caption asks for, for the slant of its branch.
constexpr double NeedFactor = 1.2;
// How much more arc than their bare heights a family's captions need where they end, for the
// cones between their branches to hold them.
constexpr double FanFactor = 1.2;
// The share of the way round the root kept free between its children's subtrees, besides the
// room each of them holds to grow in.
constexpr double RootSlack = 0.02;
// A child of the root holds room that grows by steps of a quarter to an eighth of its leaves,
// and of five leaves at least.
constexpr double RoomSteps = 4;
constexpr double MinRoomStep = 5;
// The leaves a room holds beyond its own, at least.
constexpr double RoomHeadroom = 1.5;
// The steps the ring of leaves goes out by.
constexpr double RingStep = 1.189207115002721; // 2 to the quarter
// How many times a family's branches are aimed anew at where their nodes end.
constexpr int Rounds = 3;
// The shown nodes from which the subtrees of the root's children are placed side by side.
constexpr std::size_t ParallelFrom = 1000;
// A branch turned by less than this when aimed anew is taken as settled.
constexpr double SettledTurn = 1e-4;

// std::fmod, without its cost in the usual case of a value already within one modulus.
double remainderOf(double a, double m)
{
    return std::abs(a) < m ? a : std::fmod(a, m);
}

double wrapAngle(double a)
{
    a = remainderOf(a, TwoPi);
    if (a <= -Pi)
        a += TwoPi;
    else if (a > Pi)
        a -= TwoPi;
    return a;
}

// The four corners of a box written from `anchor` (middle of its top edge) at `alphaDeg`,
// `width` long and `height` high across, in the screen frame.
// With the cosine and sine of the slant already at hand.
std::array<QPointF, 4> cornersOf(
    QPointF anchor, double cosA, double sinA, double width, double height)
{
    const QPointF along(cosA * width / 2, -sinA * width / 2);
    const QPointF down(sinA * height, cosA * height);
    return { anchor - along, anchor + along, anchor + along + down, anchor - along + down };
}

// The cosine and sine of a slant, worked out once for each tenth of a degree from -90 to 90
// (the slants captions are written at) rather than for every box; any other slant is worked
// out as it comes.
struct Slant {
    double cos = 1;
    double sin = 0;
};
constexpr int SlantTenths = 900;
Slant slantOfTenths(double tenths)
{
    static const std::array<Slant, 2 *SlantTenths + 1> table = [] {
        std::array<Slant, 2 * SlantTenths + 1> t;
        // Read at run time, so that the library works the table out as it works out any
        // other slant: the compiler's own folding of constants rounds a few of them otherwise.
        static volatile int first = -SlantTenths;
        for (int k = first; k <= SlantTenths; ++k) {
            const double r = double(float(double(k) / 10.0)) * Pi / 180.0;
            const int i = k + SlantTenths;
            t[std::size_t(i)] = { std::cos(r), std::sin(r) };
        }
        return t;
    }();
    const int i = int(tenths) + SlantTenths;
    // A slant of minus zero has a sine of minus zero, as the library gives it.
    if (i == SlantTenths && std::signbit(tenths))
        return { table[std::size_t(i)].cos, -0.0 };
    return table[std::size_t(i)];
}
Slant slantOf(float alphaDeg)
{
    const double tenths = std::nearbyint(double(alphaDeg) * 10.0);
    if (std::abs(tenths) <= SlantTenths && float(tenths / 10.0) == alphaDeg)
        return slantOfTenths(tenths);
    const double r = double(alphaDeg) * Pi / 180.0;
    return { std::cos(r), std::sin(r) };
}

std::array<QPointF, 4> cornersOf(QPointF anchor, float alphaDeg, double width, double height)
{
    const Slant s = slantOf(alphaDeg);
    return cornersOf(anchor, s.cos, s.sin, width, height);
}

// What one caption is made of, measured once.
struct Measured {
    QStringList lines;
    quint8 size = 0;
    double width = 0;
    double spacing = 0;
    // The height the layout reserves: an empty caption still keeps a line's room.
    double height = 0;
    // Off the branch, on the side the box is written.
    double offset = 0;
};

// A box along a branch: where its caption is written, at which slant, and its corners in the
// mathematical frame. The caption's text and sizes are its node's, joined to it at the end.
struct Placed {
    QPointF anchor;
    float alpha = 0;
    bool done = false;
    std::array<Vec, 4> corners;
};

// The slant of a caption along a branch in direction `u`, in tenths of a degree: the
// direction's angle turned into (-90, 90], as fonts turn by tenths of a degree.
double slantTenths(Vec u)
{
    double deg = std::atan2(u.y, u.x) * 180.0 / Pi;
    if (deg > 90)
        deg -= 180;
    else if (deg <= -90)
        deg += 180;
    return std::nearbyint(deg * 10.0);
}

// The same for a branch at the angle `ray`, whose direction `u` is: from the angle itself,
// without working it out of the direction again, unless it lies so near a tenth's half, a
// fold or zero that the direction's last bits could tip it; then from the direction.
double slantTenths(Vec u, double ray)
{
    const double deg = wrapAngle(ray) * 180.0 / Pi;
    double folded = deg;
    if (deg > 90)
        folded -= 180;
    else if (deg <= -90)
        folded += 180;
    const double x = folded * 10.0;
    constexpr double Tip = 1e-6;
    if (std::abs(x - std::floor(x) - 0.5) > Tip && std::abs(x) > Tip
        && std::abs(std::abs(deg) - 90) > Tip && 180 - std::abs(deg) > Tip)
        return std::nearbyint(x);
    return slantTenths(u);
}

// The caption of `m` along the branch from `from` in direction `u`, its near end `t` along,
// written on the side `side` (a unit normal of the branch), at the slant `tenths`
// (slantTenths).
Placed placeAlong(const Measured &m, Vec from, Vec u, double t, Vec side, double tenths)
{
    // Fonts turn by tenths of a degree: the box is the one the turned font covers.
    const float alpha = float(tenths / 10.0);
    const Slant slant = slantOfTenths(tenths);
    const double cosA = slant.cos;
    const double sinA = slant.sin;
    const Vec down { sinA, -cosA };
    const Vec middle = from + (t + m.width / 2) * u;
    const Vec anchor
        = dot(down, side) > 0 ? middle + m.offset * down : middle - (m.offset + m.height) * down;
    Placed p;
    p.anchor = toScreen(anchor);
    p.alpha = alpha;
    p.done = true;
    const auto screen = cornersOf(p.anchor, cosA, sinA, m.width, m.height);
    for (int k = 0; k < 4; ++k)
        p.corners[std::size_t(k)] = fromScreen(screen[std::size_t(k)]);
    return p;
}

// The least and the greatest angle of the corners `v` seen from the origin, each measured from
// `mid` and wrapped into (-pi, pi], the smaller first.
std::pair<double, double> angularSpanOfAll(const std::array<Vec, 4> &v, double mid)
{
    double a = 0;
    double b = 0;
    for (std::size_t c = 0; c < 4; ++c) {
        const double ang = wrapAngle(std::atan2(v[c].y, v[c].x) - mid);
        a = c == 0 ? ang : std::min(a, ang);
        b = c == 0 ? ang : std::max(b, ang);
    }
    return { a, b };
}

// The same, with the angles of the extreme corners alone worked out: the corners are ordered
// by their turn from the first (each within 60 degrees of it), and only those that may be the
// least or the greatest, or too near it to tell, get their angle. When the corners straddle
// the wrap behind `mid`, every angle is worked out as above.
std::pair<double, double> angularSpan(const std::array<Vec, 4> &v, double mid)
{
    // The tangent of each corner's turn from the first.
    std::array<double, 4> turn { 0, 0, 0, 0 };
    const double l0 = dot(v[0], v[0]);
    for (std::size_t c = 1; c < 4; ++c) {
        const double along = dot(v[0], v[c]);
        if (!(along > 0 && 4 * along * along > l0 * dot(v[c], v[c])))
            return angularSpanOfAll(v, mid);
        turn[c] = cross(v[0], v[c]) / along;
    }
    const double least = *std::min_element(turn.begin(), turn.end());
    const double most = *std::max_element(turn.begin(), turn.end());
    // Turns this close may come out in either order once worked out as angles.
    constexpr double Near = 1e-8;
    double a = 0;
    double b = 0;
    bool first = true;
    for (std::size_t c = 0; c < 4; ++c) {
        if (turn[c] > least + Near && turn[c] < most - Near)
            continue;
        const double ang = wrapAngle(std::atan2(v[c].y, v[c].x) - mid);
        a = first ? ang : std::min(a, ang);
        b = first ? ang : std::max(b, ang);
        first = false;
    }
    if (b - a >= Pi)
        return angularSpanOfAll(v, mid);
    return { a, b };
}

// Whether every corner is at least Margin on the inner side of the line through `apex`
// whose inner normal is `normal`.
bool inside(const std::array<Vec, 4> &corners, Vec apex, Vec normal)
{
    for (const Vec &c : corners)
        if (dot(c - apex, normal) < Margin)
            return false;
    return true;
}

// Whether the box lies outside the ellipse of semi-axes (a, b) centred on `centre`, with a
// margin already added to the axes: in the frame where the ellipse is the unit circle, the
// box must neither hold the centre nor come within 1 of it.
bool outsideEllipse(const std::array<Vec, 4> &corners, Vec centre, double a, double b)
{
    std::array<Vec, 4> p;
    for (int k = 0; k < 4; ++k) {
        const Vec d = corners[std::size_t(k)] - centre;
        p[std::size_t(k)] = { d.x / a, d.y / b };
    }
    bool holds = true;
    double orientation = 0;
    for (int k = 0; k < 4; ++k) {
        const Vec e = p[std::size_t((k + 1) % 4)] - p[std::size_t(k)];
        const double c = cross(e, Vec {} - p[std::size_t(k)]);
        if (orientation == 0)
            orientation = c;
        else if (c * orientation < 0)
            holds = false;
    }
    if (holds && orientation != 0)
        return false;
    for (int k = 0; k < 4; ++k) {
        const Vec s = p[std::size_t(k)];
        const Vec e = p[std::size_t((k + 1) % 4)] - s;
        const double ll = dot(e, e);
        const double f = ll > 0 ? std::clamp(-dot(s, e) / ll, 0.0, 1.0) : 0.0;
        const Vec nearest = s + f * e;
        if (dot(nearest, nearest) < 1.0)
            return false;
    }
    return true;
}

// The smallest t >= 0 at which `c + t u` is at least 1 from the origin in the frame scaled by
// (1/a, 1/b).
double clearOfEllipse(Vec c, Vec u, double a, double b)
{
    const Vec cs { c.x / a, c.y / b };
    const Vec us { u.x / a, u.y / b };
    const double A = dot(us, us);
    const double B = dot(cs, us);
    const double C = dot(cs, cs) - 1;
    if (C >= 0 && B >= 0)
        return 0;
    const double disc = B * B - A * C;
    if (disc < 0 || A <= 0)
        return 0;
    return std::max(0.0, (-B + std::sqrt(disc)) / A);
}

struct Layouter {
    Layouter(const NoeudList &n, Surface &s, bool f)
        : nodes(n)
        , surface(s)
        , folding(f)
        , count(qint32(n.size()))
    {
    }

    const NoeudList &nodes;
    Surface &surface;
    bool folding;
    qint32 count;
    // Whether big maps have their subtrees placed side by side.
    bool sideBySide = true;

    std::vector<qint32> order; // the shown nodes, parents before children
    std::vector<qint32> parent;
    std::vector<qint32> level;
    std::vector<int> firstChild; // into `children`
    std::vector<int> childCount;
    std::vector<qint32> children;

    std::vector<Measured> measured;
    std::vector<double> estimate; // estimated distance of a node from its fan's centre
    std::vector<double> need; // angle its subtree asks of its parent's wedge
    // For a child of the root, the angle its share holds: its need and room to grow.
    std::vector<double> held;
    // For a child of the root, its share as shares of the way round (see angleAt), from
    // placeLo to placeHi.
    std::vector<double> placeLo;
    std::vector<double> placeHi;
    std::vector<double> demand; // arc its children's captions ask for, in pixels
    std::vector<double> depth; // how far its children's fan reaches beyond it
    std::vector<char> leafLike; // 1 when its own caption asks for more than its children

    std::vector<Vec> position;
    std::vector<Vec> origin; // the centre its children's wedge is measured from
    std::vector<double> wedgeLo; // its children's wedge, counter-clockwise from wedgeLo
    std::vector<double> wedgeHi; // to wedgeHi
    std::vector<double> floor; // its children's boxes start beyond this distance from origin
    std::vector<Placed> placed;
    // 1 when the node's subtree writes its captions counter-clockwise from their branches
    // (the left of the map, where that is below the text), else 0.
    std::vector<char> orient;

    // Below the text of a branch pointing that way (an angle in the mathematical frame).
    static bool writesCounterClockwise(double angle)
    {
        double deg = remainderOf(angle * 180.0 / Pi, 360.0);
        if (deg < 0)
            deg += 360;
        return deg > 90 && deg <= 270;
    }

    double rootRx = 0;
    double rootRy = 0;

    // The share of the way round an ellipse of the drawing area's shape, measured as the room
    // across each direction (its radius times the angle), at evenly spaced angles.
    static constexpr int Steps = 1024;
    std::array<double, Steps + 1> round {};

    void measureRound()
    {
        const double w = double(surface.width());
        const double h = double(surface.height());
        double aspect = w > 0 && h > 0 ? w / h : 1.0;
        if (!std::isfinite(aspect))
            aspect = 1;
        aspect = std::clamp(aspect, 1.0 / 3, 3.0);
        auto radius = [&](double a) {
            const double c = std::cos(a) / aspect;
            const double s = std::sin(a);
            return 1 / std::sqrt(c * c + s * s);
        };
        round[0] = 0;
        for (int i = 1; i <= Steps; ++i) {
            const double a0 = TwoPi * (i - 1) / Steps;
            const double a1 = TwoPi * i / Steps;
            round[std::size_t(i)] = round[std::size_t(i - 1)] + (radius(a0) + radius(a1)) / 2;
        }
        for (double &r : round)
            r /= round[Steps];
    }

    // The angle a share `f` of the way round reaches, east being 0, counter-clockwise, and
    // whole turns added for shares beyond one.
    double angleAt(double f) const
    {
        const double turns = std::floor(f);
        const double x = f - turns;
        const auto it = std::upper_bound(round.begin(), round.end(), x);
        const int i = std::clamp(int(it - round.begin()), 1, Steps);
        const double r0 = round[std::size_t(i - 1)];
        const double r1 = round[std::size_t(i)];
        const double t = r1 > r0 ? (x - r0) / (r1 - r0) : 0;
        return TwoPi * (turns + (i - 1 + t) / Steps);
    }

    AiryLayout result;

    bool forced(qint32 n) const { return n != 0 && nodes[n].PosForcee; }

    void walk()
    {
        parent.assign(std::size_t(count), -1);
        level.assign(std::size_t(count), 0);
        childCount.assign(std::size_t(count), 0);
        order.reserve(std::size_t(count));
        walkTree(
            nodes, 0, 1, folding,
            [&](const TreeStep &step) {
                order.push_back(step.node);
                parent[std::size_t(step.node)] = step.parent;
                level[std::size_t(step.node)] = step.level;
                if (step.parent >= 0)
                    ++childCount[std::size_t(step.parent)];
            },
            [](const TreeStep &) {});
        firstChild.assign(std::size_t(count), 0);
        int next = 0;
        for (const qint32 n : order) {
            firstChild[std::size_t(n)] = next;
            next += childCount[std::size_t(n)];
        }
        children.assign(std::size_t(next), -1);
        std::vector<int> filled(std::size_t(count), 0);
        // The walk enters a node's children in the order of its list.
        for (const qint32 n : order) {
            const qint32 p = parent[std::size_t(n)];
            if (p >= 0)
                children[std::size_t(firstChild[std::size_t(p)])
                    + std::size_t(filled[std::size_t(p)]++)]
                    = n;
        }
    }

    void measureRoot()
    {
        // As the bubble measures itself, in the surface's own font.
        const QString &rootCaption = nodes[0].Legende;
        const double c = std::nearbyint(surface.textWidth(rootCaption)) / 2.0;
        const double e = std::nearbyint(surface.textHeight(rootCaption)) / 2.0;
        rootRx = std::nearbyint(c + surface.textWidth(QStringLiteral("OO")));
        rootRy = std::nearbyint(surface.textHeight(QStringLiteral("O")) / 2.0f + e);
    }

    void measureCaptions()
    {
        measured.assign(std::size_t(count), Measured {});
        modEcriture::CaptionFonts fonts(surface);
        std::array<double, 256> spacing;
        spacing.fill(-1);
        for (const qint32 n : order) {
            if (n == 0)
                continue;
            Measured &m = measured[std::size_t(n)];
            m.size = Airy::captionSize(level[std::size_t(n)]);
            double &h = spacing[m.size];
            if (h < 0)
                h = fonts.height(QStringLiteral("O"), m.size);
            m.spacing = h;
            m.lines = Airy::wrapCaption(nodes[n].Legende);
            for (const QString &line : std::as_const(m.lines))
                m.width = std::max(m.width, double(fonts.width(line, m.size)));
            m.height = double(std::max<qsizetype>(1, m.lines.size())) * h;
            m.offset = std::max(2.0, 0.15 * h);
        }
    }

    // What a leaf of one line under a child of the root asks for, in pixels of arc.
    double leafArc = 1;

    // The room held for `arc` pixels of captions: a leaf and a half more at least (a caption
    // right under the child asks for more than a leaf further down), by steps of several
    // leaves, so that one leaf more or less seldom changes it. The half also keeps the steps
    // off round numbers of leaves, which a leaf taken away would otherwise cross.
    static double roomFor(double arc, double leaf)
    {
        const double leaves = arc / leaf;
        const double step = roomStep(leaves);
        return leaf * step * std::ceil((leaves + RoomHeadroom) / step - 1e-9);
    }
    // The step, in leaves, by which the room held for that many leaves grows.
    static double roomStep(double leaves)
    {
        return std::max(
            MinRoomStep, std::exp2(std::floor(std::log2(std::max(1.0, leaves / RoomSteps)))));
    }

    // A first stem, and how far out a family's branches aim, for captions of line height h.
    static double stemGuess(double h) { return 2 * h; }
    static double aimGuess(double h) { return 6 * h; }

    void estimateNeeds()
    {
        estimate.assign(std::size_t(count), 0);
        need.assign(std::size_t(count), 0);
        estimate[0] = std::max(rootRx, rootRy);
        // About where the outermost captions will be: the ring that holds all the leaves'.
        // A caption nearer in asks for the angle it would there: its branch's cone is what
        // holds it near its parent, and the wedge it would otherwise ask for would stay empty
        // beyond it, while taking it from (and moving) every subtree when it comes or goes.
        // The leaves' arcs, summed for each child of the root.
        std::vector<qint32> top(std::size_t(count), 0);
        std::vector<double> arcs(std::size_t(count), 0);
        for (const qint32 n : order) {
            if (n == 0)
                continue;
            const qint32 p = parent[std::size_t(n)];
            top[std::size_t(n)] = p == 0 ? n : top[std::size_t(p)];
            if (childCount[std::size_t(n)] == 0) {
                const Measured &m = measured[std::size_t(n)];
                arcs[std::size_t(top[std::size_t(n)])]
                    += NeedFactor * (m.height + m.offset + 2 * Margin);
            }
        }
        // What a leaf of one line added under a child of the root asks for, around that ring.
        const double h3
            = modEcriture::CaptionFonts(surface).height(QStringLiteral("O"), Airy::captionSize(3));
        leafArc = NeedFactor * (h3 + std::max(2.0, 0.15 * h3) + 2 * Margin);
        // Each child of the root holds room for one more leaf at least, and its room grows by
        // steps of several leaves: a leaf more or less then changes no share round the root,
        // and so moves no other subtree, until the room runs out. The ring goes out by steps
        // too, so that the angles the leaves ask for do not change with it.
        std::vector<double> room(std::size_t(count), 0);
        double wanted = 0;
        for (int k = 0; k < childCount[0]; ++k) {
            const qint32 c = children[std::size_t(firstChild[0]) + std::size_t(k)];
            const double a = arcs[std::size_t(c)];
            if (forced(c)) {
                wanted += a;
                continue;
            }
            room[std::size_t(c)] = roomFor(a, leafArc);
            // About the most the room can be (a step and a leaf beyond the leaves; the ring's
            // rounding and the free share hold the rest), rather than the room: the ring then
            // does not move each time a room takes its next step, only when the leaves' own
            // arcs pass one of the ring's steps.
            wanted += (a + (1 + roomStep(a / leafArc)) * leafArc) / (1 - RootSlack);
        }
        double ring = std::max(1.0, wanted / TwoPi);
        ring = std::pow(RingStep, std::ceil(std::log(ring) / std::log(RingStep) - 1e-9));
        for (const qint32 n : order) {
            if (n == 0)
                continue;
            const Measured &m = measured[std::size_t(n)];
            const double start
                = estimate[std::size_t(parent[std::size_t(n)])] + stemGuess(m.spacing);
            // A forced node is the centre of its own fan.
            estimate[std::size_t(n)] = forced(n) ? ForcedHub : start + m.width + EndGap;
            need[std::size_t(n)]
                = NeedFactor * (m.height + m.offset + 2 * Margin) / std::max({ 1.0, start, ring });
        }
        demand.assign(std::size_t(count), 0);
        depth.assign(std::size_t(count), 0);
        leafLike.assign(std::size_t(count), 1);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const qint32 n = *it;
            double sum = 0;
            double widths = 0;
            int counted = 0;
            double h = 0;
            for (int k = 0; k < childCount[std::size_t(n)]; ++k) {
                const qint32 c = children[std::size_t(firstChild[std::size_t(n)]) + std::size_t(k)];
                if (forced(c))
                    continue;
                sum += need[std::size_t(c)];
                const Measured &m = measured[std::size_t(c)];
                demand[std::size_t(n)] += FanFactor * (m.height + m.offset + 2 * Margin);
                widths += m.width;
                ++counted;
                h = m.spacing;
            }
            // Aimed at the middle of the family's captions, on the whole: one long caption
            // coming or going then hardly turns its siblings.
            depth[std::size_t(n)] = 2 * h + 0.5 * (counted > 0 ? widths / counted : 0.0);
            // A node whose own caption asks for more than its children is placed as a leaf
            // is: a first child coming under a leaf then moves nothing.
            leafLike[std::size_t(n)] = sum <= need[std::size_t(n)] ? 1 : 0;
            need[std::size_t(n)] = std::max(need[std::size_t(n)], sum);
        }
        held.assign(std::size_t(count), 0);
        placeLo.assign(std::size_t(count), 0);
        placeHi.assign(std::size_t(count), 0);
        for (int k = 0; k < childCount[0]; ++k) {
            const std::size_t c
                = std::size_t(children[std::size_t(firstChild[0]) + std::size_t(k)]);
            held[c] = std::max(need[c], room[c] / ring);
        }
    }

    // One family: the unforced children of `p`, in order, given its wedge.
    struct Member {
        qint32 node;
        double lo; // its wedge
        double hi;
        double theta; // the wedge's middle
        double ray; // its branch's direction from the parent
        Vec side; // the side its caption is written on
        double cone; // the angle of the cone its caption must stay in
        double reach; // from the parent to the node, once fitted
        double aim; // the direction from the centre its node is aimed at
        Vec aimDirection; // the unit vector of `aim`, once it is settled
        int ownSide; // 1 or 0 when it is not written on its family's side, else -1
    };
    struct Reach {
        double lo;
        double width;
        double far;
    };
    // What placing families works with, one family after another: families of different
    // children of the root are placed side by side, each run of them with its own.
    struct Work {
        // The side a family's captions are written on: 1 counter-clockwise from their
        // branches, 0 clockwise, -1 each its own.
        int familySide = -1;
        // The member the last fit could not place, -1 for none or for the family as a whole.
        std::ptrdiff_t failed = -1;
        // Room kept from one family to the next, so that each does not allocate its own.
        std::vector<Member> family;
        std::vector<double> gapsAfter;
        std::vector<char> sides;
        std::vector<Vec> rayDirections;
        std::vector<double> lastRays;
        std::vector<double> lastReaches;
        std::vector<Reach> reaches;
    };

    // The stem that puts the box of `m` clear of everything its family must keep clear of, or
    // a negative number when no stem along this branch can. `n0` and `n1` are the inner normals
    // of the wedge's two edges.
    double stemFor(const Measured &m, Vec from, Vec u, double ray, Vec side, double cone, bool star,
        Vec centre, Vec n0, Vec n1, double minDistance, bool root, Placed &out) const
    {
        double t = 0;
        // Clear of the neighbouring branch: a point `a` along and `l` across is inside a cone
        // of angle g when a sin g - l cos g >= the margin.
        const double sinG = std::sin(cone);
        const double cosG = std::cos(cone);
        for (const double l : { m.offset, m.offset + m.height })
            t = std::max(t, (Margin + 0.5 + l * cosG) / sinG);
        double most = std::numeric_limits<double>::infinity();
        const double axisA = root ? rootRx + Margin : minDistance;
        const double axisB = root ? rootRy + Margin : minDistance;
        for (const double a : { 0.0, m.width }) {
            for (const double l : { m.offset, m.offset + m.height }) {
                const Vec c = from + a * u + l * side;
                t = std::max(t, clearOfEllipse(c - centre, u, axisA, axisB) + 0.25);
                if (star)
                    continue;
                for (const Vec &nrm : { n0, n1 }) {
                    const double base = dot(c - centre, nrm);
                    const double rate = dot(u, nrm);
                    const double wanted = Margin + 0.25;
                    if (rate > 1e-12)
                        t = std::max(t, (wanted - base) / rate);
                    else if (rate < -1e-12)
                        most = std::min(most, (wanted - base) / rate);
                    else if (base < wanted)
                        return -1;
                }
            }
        }
        const Vec coneNormal = sinG * u - cosG * side;
        // The box slides along the branch unturned: placed once at the parent, it is moved
        // rather than placed anew at each try.
        const Placed start = placeAlong(m, from, u, 0, side, slantTenths(u, ray));
        std::array<Vec, 4> corners;
        for (int tries = 0; tries < 2000; ++tries) {
            if (t > most)
                return -1;
            for (std::size_t c = 0; c < 4; ++c)
                corners[c] = start.corners[c] + t * u;
            bool ok = inside(corners, from, side) && inside(corners, from, coneNormal)
                && outsideEllipse(corners, centre, axisA, axisB);
            if (ok && !star)
                ok = inside(corners, centre, n0) && inside(corners, centre, n1);
            if (ok) {
                out = start;
                out.corners = corners;
                out.anchor = start.anchor + toScreen(t * u);
                return t;
            }
            t += std::max(0.5, 0.03 * t);
        }
        return -1;
    }

    // Places the family's members along the rays they hold; false when one does not fit, its
    // index then left in `failed` (or -1 when the rays themselves are out of order).
    bool fit(Work &w, std::vector<Member> &members, qint32 p, bool star, bool cyclic, Vec centre,
        double minDistance, bool strict)
    {
        const std::size_t k = members.size();
        w.failed = -1;
        const Vec from = position[std::size_t(p)];
        // The gaps between consecutive branches, counter-clockwise from each.
        std::vector<double> &gapAfter = w.gapsAfter;
        gapAfter.resize(k);
        if (cyclic) {
            for (std::size_t j = 0; j < k; ++j) {
                double g = members[(j + 1) % k].ray - members[j].ray;
                g = remainderOf(g, TwoPi);
                if (g <= 1e-9)
                    g += TwoPi;
                gapAfter[j] = g;
            }
        } else {
            double span = 0;
            for (std::size_t j = 0; j + 1 < k; ++j) {
                const double g = wrapAngle(members[j + 1].ray - members[j].ray);
                if (g < (strict ? 1e-5 : 1e-15))
                    return false;
                gapAfter[j] = g;
                span += g;
            }
            if (span > 340 * Degree)
                return false;
            gapAfter[k - 1] = TwoPi - span; // shared by the outer sides
        }
        auto gapBefore = [&](std::size_t j) {
            if (cyclic)
                return gapAfter[(j + k - 1) % k];
            return j == 0 ? gapAfter[k - 1] / 2 : gapAfter[j - 1];
        };
        auto gapAfterOf = [&](std::size_t j) {
            if (cyclic)
                return gapAfter[j];
            return j + 1 == k ? gapAfter[k - 1] / 2 : gapAfter[j];
        };
        // Each caption goes below its line, as text usually does, unless the other side's
        // cone is much wider.
        const double lo = wedgeLo[std::size_t(p)];
        const double hi = wedgeHi[std::size_t(p)];
        std::vector<char> &leftSide = w.sides;
        leftSide.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            double deg = members[j].ray * 180.0 / Pi;
            deg = remainderOf(deg, 360.0);
            if (deg < 0)
                deg += 360;
            // Reading left to right, "below" is clockwise from the branch when it points to
            // the right, counter-clockwise when it points to the left.
            const bool pointsLeft = deg > 90 && deg <= 270;
            bool left = pointsLeft;
            const double here = left ? gapAfterOf(j) : gapBefore(j);
            const double there = left ? gapBefore(j) : gapAfterOf(j);
            if (there > 1.5 * here)
                left = !left;
            leftSide[j] = members[j].ownSide >= 0 ? members[j].ownSide == 1
                : w.familySide >= 0               ? w.familySide == 1
                                                  : left;
        }
        std::vector<Vec> &directions = w.rayDirections;
        directions.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            Member &mb = members[j];
            const Vec u = direction(mb.ray);
            directions[j] = u;
            mb.side = leftSide[j] ? Vec { -u.y, u.x } : Vec { u.y, -u.x };
            double cone;
            if (leftSide[j]) {
                cone = gapAfterOf(j);
                const std::size_t neighbour = (j + 1) % k;
                const bool shared = (cyclic || j + 1 < k) && neighbour != j && !leftSide[neighbour];
                if (shared || (cyclic && k == 1))
                    cone /= 2;
            } else {
                cone = gapBefore(j);
                const std::size_t neighbour = (j + k - 1) % k;
                const bool shared = (cyclic || j > 0) && neighbour != j && leftSide[neighbour];
                if (shared || (cyclic && k == 1))
                    cone /= 2;
            }
            mb.cone = std::min(cone, MaxCone);
        }
        const Vec n0 { -std::sin(lo), std::cos(lo) };
        const Vec n1 { std::sin(hi), -std::cos(hi) };
        for (std::size_t j = 0; j < k; ++j) {
            Member &mb = members[j];
            const Measured &m = measured[std::size_t(mb.node)];
            const Vec u = directions[j];
            Placed out;
            const double t = stemFor(m, from, u, mb.ray, mb.side, mb.cone, star, centre, n0, n1,
                minDistance, p == 0, out);
            if (t < 0) {
                w.failed = std::ptrdiff_t(j);
                return false;
            }
            placed[std::size_t(mb.node)] = out;
            mb.reach = t + m.width + EndGap;
            position[std::size_t(mb.node)] = from + mb.reach * u;
        }
        return true;
    }

    void placeForced(qint32 p, qint32 f)
    {
        const Noeud &node = nodes[f];
        const Vec here { double(node.X), -double(node.Y) };
        position[std::size_t(f)] = here;
        const Vec start = position[std::size_t(p)];
        const Vec d = here - start;
        const double l = length(d);
        const Vec u = l > 0 ? (1.0 / l) * d : Vec { 1, 0 };
        const Measured &m = measured[std::size_t(f)];
        const double t = std::max(0.0, l - m.width - EndGap);
        const bool pointsLeft = u.x < 0 || (u.x == 0 && u.y < 0);
        const Vec side = pointsLeft ? Vec { -u.y, u.x } : Vec { u.y, -u.x };
        placed[std::size_t(f)] = placeAlong(m, start, u, t, side, slantTenths(u));
        // Its children fan out around it, away from its own branch.
        const double back = l > 0 ? std::atan2(-d.y, -d.x) : Pi;
        origin[std::size_t(f)] = here;
        wedgeLo[std::size_t(f)] = back + 30 * Degree;
        wedgeHi[std::size_t(f)] = back + 330 * Degree;
        floor[std::size_t(f)] = ForcedHub;
    }

    void placeFamily(qint32 p, Work &w)
    {
        const int first = firstChild[std::size_t(p)];
        const int k = childCount[std::size_t(p)];
        std::vector<Member> &members = w.family;
        members.clear();
        double total = 0;
        for (int i = 0; i < k; ++i) {
            const qint32 c = children[std::size_t(first) + std::size_t(i)];
            if (forced(c)) {
                placeForced(p, c);
                continue;
            }
            members.push_back({ c, 0, 0, 0, 0, {}, 0, 0, 0, {}, -1 });
            total += p == 0 ? held[std::size_t(c)] : need[std::size_t(c)];
        }
        if (members.empty())
            return;
        const bool root = p == 0;
        const bool star = root || forced(p);
        const Vec centre = star ? position[std::size_t(p)] : origin[std::size_t(p)];
        double lo = wedgeLo[std::size_t(p)];
        double hi = wedgeHi[std::size_t(p)];
        if (root) {
            // Around the root, equal needs get equal room on an ellipse of the drawing area's
            // shape rather than equal angles, so that a wide window holds a wide map. Each child
            // keeps a place of its own, evenly round, and moves off it only as far as its
            // neighbours' room demands: a subtree that grows takes the slack beside it before
            // it turns the others.
            const std::size_t k = members.size();
            // Never 0 (the family has members), which the analyzer cannot tell.
            if (k == 0)
                return;
            // The ring leaves room beside every share: the needs are shares of the way round
            // as they are, unless they come too close to filling it.
            const double scale = std::min(1.0 / TwoPi, (1 - RootSlack) / std::max(1e-12, total));
            const double nominal = (1 - RootSlack) / double(k);
            std::vector<double> size(k);
            std::vector<double> place(k);
            std::vector<double> ray(k);
            for (std::size_t j = 0; j < k; ++j) {
                size[j] = scale * held[std::size_t(members[j].node)];
                // Each child has a place of its own, evenly round; its share starts at one end
                // of the place and grows towards the other, the one its family's captions are
                // written away from, into the slack there.
                const double middle = (double(j) + 0.5) / double(k);
                const bool ccw = writesCounterClockwise(angleAt(middle));
                place[j] = ccw ? middle + nominal / 2 - size[j] : middle - nominal / 2;
                // The branch in the middle of the place, measured from the end that stays: not
                // turned by the share growing or shrinking (a share smaller than its place has
                // its family fan out towards it from there).
                const double half = nominal / 2;
                ray[j] = ccw ? place[j] + size[j] - half : place[j] + half;
            }
            // Shares that reach into each other move apart as little as they can: each as
            // near its place as keeping them apart allows (the least squares, pooled), so that
            // a growing share moves each of its packed neighbours by a part of its growth only.
            // The circle is cut where the places leave most room.
            if (k > 1) {
                std::size_t cut = 0;
                double roomiest = -std::numeric_limits<double>::infinity();
                for (std::size_t j = 0; j < k; ++j) {
                    const std::size_t b = (j + k - 1) % k;
                    const double room = place[j] + (j == 0 ? 1.0 : 0.0) - (place[b] + size[b]);
                    if (room > roomiest) {
                        roomiest = room;
                        cut = j;
                    }
                }
                // Along the cut circle, start i is wanted at target[i]; with the sizes before
                // it taken off, the starts must not go down: an isotonic fit, pooled.
                std::vector<double> wanted(k);
                double before = 0;
                for (std::size_t i = 0; i < k; ++i) {
                    const std::size_t j = (cut + i) % k;
                    wanted[i] = place[j] + (j < cut ? 1.0 : 0.0) - before;
                    before += size[j];
                }
                std::vector<double> mean;
                std::vector<std::size_t> count;
                for (std::size_t i = 0; i < k; ++i) {
                    mean.push_back(wanted[i]);
                    count.push_back(1);
                    while (mean.size() > 1 && mean[mean.size() - 2] > mean.back()) {
                        const std::size_t n = count.back();
                        const double m = mean.back();
                        mean.pop_back();
                        count.pop_back();
                        mean.back() = (mean.back() * double(count.back()) + m * double(n))
                            / double(count.back() + n);
                        count.back() += n;
                    }
                }
                std::size_t i = 0;
                before = 0;
                for (std::size_t g = 0; g < mean.size(); ++g)
                    for (std::size_t c = 0; c < count[g]; ++c, ++i) {
                        const std::size_t j = (cut + i) % k;
                        const double start = mean[g] + before - (j < cut ? 1.0 : 0.0);
                        ray[j] += start - place[j];
                        place[j] = start;
                        before += size[j];
                    }
            }
            // Shares that still overlap (the cut circle closing over itself) are laid end to end.
            bool apart = true;
            for (std::size_t j = 0; j + 1 < k; ++j)
                apart = apart && place[j] + size[j] <= place[j + 1] + 1e-9;
            apart = apart && place[k - 1] + size[k - 1] <= place[0] + 1 + 1e-9;
            if (!apart) {
                double from = place[0];
                for (std::size_t j = 0; j < k; ++j) {
                    place[j] = from;
                    ray[j] = from + size[j] / 2;
                    from += size[j];
                }
            }
            // Each branch stays on its own side of the middles of the gaps around its share,
            // so that branches keep their order round the root whatever the pushes did.
            if (k > 1) {
                std::vector<double> bounded(k);
                for (std::size_t j = 0; j < k; ++j) {
                    const std::size_t b = (j + k - 1) % k;
                    const std::size_t a = (j + 1) % k;
                    const double before = place[b] + size[b] - (j == 0 ? 1.0 : 0.0);
                    const double after = place[a] + (a == 0 ? 1.0 : 0.0);
                    const double from = (before + place[j]) / 2;
                    const double to = (place[j] + size[j] + after) / 2;
                    const double inset = std::min(1e-4, (to - from) / 4);
                    bounded[j] = std::clamp(ray[j], from + inset, to - inset);
                }
                ray = bounded;
            }
            for (std::size_t j = 0; j < k; ++j) {
                Member &mb = members[j];
                placeLo[std::size_t(mb.node)] = place[j];
                placeHi[std::size_t(mb.node)] = place[j] + size[j];
                mb.lo = angleAt(place[j]);
                mb.hi = angleAt(place[j] + size[j]);
                mb.theta = angleAt(ray[j]);
                mb.aim = mb.theta;
            }
        } else {
            // The family's captions go below the text of its middle branch; its shares are laid
            // in the children's order from the end of the wedge they are written towards (where
            // the eldest child's caption turns back), so that a child added last takes the far
            // end and moves none of its elder siblings.
            {
                const double guess
                    = std::max(floor[std::size_t(p)], length(position[std::size_t(p)] - centre))
                    + aimGuess(measured[std::size_t(members.front().node)].spacing);
                const Vec middle
                    = centre + guess * direction((lo + hi) / 2) - position[std::size_t(p)];
                orient[std::size_t(p)]
                    = writesCounterClockwise(std::atan2(middle.y, middle.x)) ? 1 : 0;
            }
            const bool ccw = orient[std::size_t(p)] == 1;
            if (ccw)
                std::reverse(members.begin(), members.end());
            // A child of the root lays its family from the end of its share that stays, and
            // keeps the room it holds beyond; measured as its share round the root is, so
            // that the room growing or shrinking at the other end changes none of it. (A
            // share too wide for one wedge is narrowed: its family fills the wedge.)
            const bool top = parent[std::size_t(p)] == 0;
            const double whole = top ? std::max(total, held[std::size_t(p)]) : total;
            const double from = placeLo[std::size_t(p)];
            const double to = placeHi[std::size_t(p)];
            if (top && to > from && std::abs(angleAt(from) - lo) < 1e-9
                && std::abs(angleAt(to) - hi) < 1e-9) {
                double at = ccw ? to - (to - from) * total / whole : from;
                for (Member &mb : members) {
                    const double share = (to - from) * need[std::size_t(mb.node)] / whole;
                    mb.lo = angleAt(at);
                    mb.hi = angleAt(at + share);
                    mb.theta = angleAt(at + share / 2);
                    at += share;
                    mb.aim = mb.theta;
                }
            } else {
                double at = ccw ? hi - (hi - lo) * total / whole : lo;
                for (Member &mb : members) {
                    const double share = (hi - lo) * need[std::size_t(mb.node)] / whole;
                    mb.lo = at;
                    mb.hi = at + share;
                    mb.theta = at + share / 2;
                    at += share;
                    mb.aim = mb.theta;
                }
            }
        }
        // Twice the margin: the boxes the floor was taken from keep none of their own.
        const double minDistance = root ? 0 : floor[std::size_t(p)] + 2 * Margin;
        const Vec from0 = position[std::size_t(p)];
        bool ok = false;
        if (!star) {
            const double h = measured[std::size_t(members.front().node)].spacing;
            const double here = std::max(floor[std::size_t(p)], length(from0 - centre));
            // Where the family's captions have the arc they ask for.
            // A child of the root aims its family as if it held its room's captions: one more
            // then seldom turns the others.
            const double asked = parent[std::size_t(p)] == 0
                ? roomFor(demand[std::size_t(p)], leafArc * FanFactor / NeedFactor)
                : demand[std::size_t(p)];
            const double ring = asked / std::max(1e-9, hi - lo);
            const double aimAt = std::max(here + aimGuess(h), ring + depth[std::size_t(p)]);
            // One side for the whole subtree, below the text of the branches on its side of
            // the map: each leaf's branch then runs along one edge of its share of the wedge
            // and its caption fills the share, instead of one caption in half a share at an end.
            {
                const bool left = orient[std::size_t(p)] == 1;
                w.familySide = left ? 1 : 0;
                // The caption at the end it is written towards (the eldest child's) turns back
                // to share the cone of its neighbour, whose caption faces it: at the edge of the
                // wedge, close to the parent, there is no room for it.
                Member &end = left ? members.back() : members.front();
                if (members.size() > 1)
                    end.ownSide = left ? 0 : 1;
                for (Member &mb : members) {
                    const bool turned = mb.ownSide >= 0;
                    if (leafLike[std::size_t(mb.node)] == 1)
                        mb.aim = mb.theta + (left != turned ? -0.5 : 0.5) * (mb.hi - mb.lo);
                    mb.aimDirection = direction(mb.aim);
                }
            }
            // Aimed further out, the branches fan out less and fit a narrower wedge.
            for (int attempt = 0; attempt < 8 && !ok; ++attempt) {
                for (Member &mb : members) {
                    const double aim = here + double(1 << attempt) * (aimAt - here);
                    const Vec target = centre + aim * mb.aimDirection;
                    const Vec d = target - from0;
                    mb.ray = std::atan2(d.y, d.x);
                }
                ok = fit(w, members, p, false, false, centre, minDistance, true);
            }
            // Each node should end on the middle of its own wedge, so that its children fan
            // out inside it: aim each branch again where its length meets that middle.
            for (int round = 0; ok && round < Rounds; ++round) {
                std::vector<double> &rays = w.lastRays;
                std::vector<double> &reaches = w.lastReaches;
                rays.resize(members.size());
                reaches.resize(members.size());
                for (std::size_t j = 0; j < members.size(); ++j) {
                    Member &mb = members[j];
                    rays[j] = mb.ray;
                    reaches[j] = mb.reach;
                    const Vec d = mb.aimDirection;
                    const Vec rel = from0 - centre;
                    const double b = dot(rel, d);
                    const double disc = b * b - dot(rel, rel) + mb.reach * mb.reach;
                    // A branch too short to reach that middle keeps its direction.
                    if (disc <= 0)
                        continue;
                    const double along = b + std::sqrt(disc);
                    const Vec v = centre + along * d - from0;
                    mb.ray = std::atan2(v.y, v.x);
                }
                // Branches that no longer turn are where the last fit put them.
                double turned = 0;
                for (std::size_t j = 0; j < members.size(); ++j)
                    turned = std::max(turned, std::abs(wrapAngle(members[j].ray - rays[j])));
                if (turned < SettledTurn) {
                    for (std::size_t j = 0; j < members.size(); ++j)
                        members[j].ray = rays[j];
                    break;
                }
                // A member that no longer fits keeps its last branch; the others are aimed anew.
                bool fits = fit(w, members, p, false, false, centre, minDistance, true);
                for (std::size_t tries = 0; !fits && w.failed >= 0 && tries < members.size();
                     ++tries) {
                    members[std::size_t(w.failed)].ray = rays[std::size_t(w.failed)];
                    fits = fit(w, members, p, false, false, centre, minDistance, true);
                }
                // Aiming anew can bring two branches so close that the caption between them
                // must go far out, which aims them closer still: the last branches stay then.
                for (std::size_t j = 0; fits && j < members.size(); ++j)
                    fits = members[j].reach <= 2 * reaches[j] + 100;
                if (!fits) {
                    for (std::size_t j = 0; j < members.size(); ++j)
                        members[j].ray = rays[j];
                    ok = fit(w, members, p, false, false, centre, minDistance, true);
                    break;
                }
            }
        }
        if (!ok) {
            // Branches parallel to the middles of their wedges always fit, further out.
            w.familySide = -1;
            for (Member &mb : members) {
                mb.ray = mb.theta;
                mb.ownSide = -1;
            }
            // Read by the assertion alone, which a release build leaves out.
            // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores)
            ok = fit(w, members, p, star, root, centre, minDistance, false);
        }
        Q_ASSERT(ok);

        // What each member's children must stay beyond: the boxes of this family that reach
        // into its wedge, and whatever its parent's children had to stay beyond.
        std::vector<Reach> &reach = w.reaches;
        reach.resize(members.size());
        for (std::size_t j = 0; j < members.size(); ++j) {
            const Placed &pl = placed[std::size_t(members[j].node)];
            const double mid = members[j].theta;
            std::array<Vec, 4> v;
            double far = 0;
            for (std::size_t c = 0; c < 4; ++c) {
                v[c] = pl.corners[c] - centre;
                far = std::max(far, dot(v[c], v[c]));
            }
            const auto [a, b] = angularSpan(v, mid);
            reach[j] = { mid + a, b - a, std::sqrt(far) };
        }
        const double base = root ? std::max(rootRx, rootRy) + Margin : floor[std::size_t(p)];
        for (std::size_t j = 0; j < members.size(); ++j) {
            const Member &mb = members[j];
            const double width = std::min(mb.hi - mb.lo, MaxWedge);
            // Within its share, whatever the share's middle: shares must not overlap.
            const double wlo = std::clamp(mb.theta - width / 2, mb.lo, mb.hi - width);
            double beyond = base;
            for (const Reach &r : reach) {
                double d = remainderOf(r.lo - wlo, TwoPi);
                if (d < 0)
                    d += TwoPi;
                if (d <= width || d + r.width >= TwoPi)
                    beyond = std::max(beyond, r.far);
            }
            const std::size_t c = std::size_t(mb.node);
            origin[c] = centre;
            wedgeLo[c] = wlo;
            wedgeHi[c] = wlo + width;
            floor[c] = beyond;
        }
    }

    // Every family, parents' before their children's. Below the root's own family the
    // subtrees of its children share nothing, and are placed side by side on big maps: each
    // one's families in the order of the walk, as one after another would place them.
    void placeFamilies()
    {
        Work first;
        if (childCount[0] > 0)
            placeFamily(0, first);
        // The walk lists each child of the root's subtree in one run after it.
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (parent[std::size_t(order[i])] == 0)
                runs.emplace_back(i, i + 1);
            else if (!runs.empty())
                runs.back().second = i + 1;
        }
        const auto placeRun = [this](std::pair<std::size_t, std::size_t> run, Work &w) {
            for (std::size_t i = run.first; i < run.second; ++i)
                if (childCount[std::size_t(order[i])] > 0)
                    placeFamily(order[i], w);
        };
        const int helpers = sideBySide && order.size() >= ParallelFrom && runs.size() > 1
            ? std::min(int(runs.size()), QThreadPool::globalInstance()->maxThreadCount()) - 1
            : 0;
        if (helpers <= 0) {
            for (const auto &run : runs)
                placeRun(run, first);
            return;
        }
        // The biggest first, so that no helper is left with a big one at the end.
        std::sort(runs.begin(), runs.end(),
            [](const auto &a, const auto &b) { return a.second - a.first > b.second - b.first; });
        // Shared with the helpers, which may start only once every run is taken: they read
        // nothing else then.
        struct Share {
            std::atomic<std::size_t> next { 0 };
            std::size_t done = 0;
            std::size_t total = 0;
            std::mutex lock;
            std::condition_variable finished;
        };
        const auto share = std::make_shared<Share>();
        share->total = runs.size();
        const auto take = [this, share, &runs, placeRun] {
            Work w;
            for (std::size_t i = share->next++; i < share->total; i = share->next++) {
                placeRun(runs[i], w);
                const std::lock_guard<std::mutex> hold(share->lock);
                if (++share->done == share->total)
                    share->finished.notify_all();
            }
        };
        for (int h = 0; h < helpers; ++h)
            QThreadPool::globalInstance()->start([share, take] {
                // Past the last run, `take` reads the share alone, which this task keeps.
                if (share->next.load() < share->total)
                    take();
            });
        take();
        std::unique_lock<std::mutex> hold(share->lock);
        share->finished.wait(hold, [&] { return share->done == share->total; });
    }

    void run()
    {
        walk();
        measureRound();
        measureRoot();
        measureCaptions();
        estimateNeeds();
        position.assign(std::size_t(count), Vec {});
        origin.assign(std::size_t(count), Vec {});
        wedgeLo.assign(std::size_t(count), 0);
        wedgeHi.assign(std::size_t(count), TwoPi);
        floor.assign(std::size_t(count), 0);
        placed.assign(std::size_t(count), Placed {});
        orient.assign(std::size_t(count), 0);
        placeFamilies();

        result.nodes.assign(std::size_t(count), AiryNode {});
        result.rootRx = rootRx;
        result.rootRy = rootRy;
        double x0 = -rootRx;
        double x1 = rootRx;
        double y0 = -rootRy;
        double y1 = rootRy;
        auto grow = [&](const QPointF &q) {
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        };
        for (const qint32 n : order) {
            AiryNode &out = result.nodes[std::size_t(n)];
            out.shown = true;
            out.position = toScreen(position[std::size_t(n)]);
            grow(out.position);
            if (n == 0)
                continue;
            out.hasCaption = !nodes[n].Legende.isEmpty();
            const Placed &pl = placed[std::size_t(n)];
            if (pl.done) {
                const Measured &m = measured[std::size_t(n)];
                out.caption = { pl.anchor, pl.alpha, m.size, m.lines, m.spacing, m.width };
            }
            out.box = Airy::captionCorners(out.caption);
            if (out.hasCaption)
                for (const QPointF &q : out.box)
                    grow(q);
        }
        result.extent = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
};

}

namespace Airy {

std::array<QPointF, 4> captionCorners(const AiryCaption &caption)
{
    return cornersOf(caption.anchor, caption.alpha, caption.width,
        double(caption.lines.size()) * caption.lineSpacing);
}

bool captionContains(const AiryCaption &caption, const QPointF &point)
{
    const Slant s = slantOf(caption.alpha);
    const double dx = point.x() - caption.anchor.x();
    const double dy = point.y() - caption.anchor.y();
    const double along = dx * s.cos - dy * s.sin;
    const double across = dx * s.sin + dy * s.cos;
    return std::abs(along) <= caption.width / 2 && across >= 0
        && across <= double(caption.lines.size()) * caption.lineSpacing;
}

quint8 captionSize(qint32 level)
{
    // The root's children in 14 points, then two points less a level down to 8.
    static constexpr quint8 sizes[] = { 14, 12, 10 };
    const qint32 i = level - 2;
    if (i < 0)
        return sizes[0];
    return i < qint32(std::size(sizes)) ? sizes[i] : 8;
}

QStringList wrapCaption(const QString &text)
{
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (text.size() <= MaxLineChars && !breaks)
        return { text };
    const QString flat = text.simplified();
    if (flat.size() <= MaxLineChars)
        return { flat };
    // Lines of similar length: as many as the text needs at MaxLineChars, three at most.
    const qsizetype n = std::min<qsizetype>(3, (flat.size() + MaxLineChars - 1) / MaxLineChars);
    const qsizetype goal = flat.size() <= qsizetype(3) * MaxLineChars ? (flat.size() + n - 1) / n
                                                                      : qsizetype(MaxLineChars);
    QStringList words = flat.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (qsizetype w = 0; w < words.size(); ++w) {
        QString word = words[w];
        // A word too long for any line is cut.
        while (word.size() > MaxLineChars) {
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            lines << word.left(MaxLineChars);
            word = word.mid(MaxLineChars);
        }
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= goal
            || (line.size() + 1 + word.size() <= MaxLineChars && lines.size() + 1 >= n))
            line += QLatin1Char(' ') + word;
        else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    if (lines.size() <= 3)
        return lines;
    // Three lines and an ellipsis: the third line takes what fits of the rest.
    QString third = lines[2];
    const QString ellipsis = QStringLiteral("…");
    for (qsizetype k = 3; k < lines.size(); ++k) {
        if (third.size() + 1 + lines[k].size() > MaxLineChars)
            break;
        third += QLatin1Char(' ') + lines[k];
    }
    if (third.size() + 1 > MaxLineChars) {
        const qsizetype cut = third.lastIndexOf(QLatin1Char(' '), MaxLineChars - 1);
        third = cut > 0 ? third.left(cut) : third.left(MaxLineChars - 1);
    }
    lines = { lines[0], lines[1], third + ellipsis };
    return lines;
}

AiryLayout layOut(const NoeudList &nodes, Surface &surface, bool folding, bool sideBySide)
{
    if (nodes.isEmpty())
        return {};
    Layouter l(nodes, surface, folding);
    l.sideBySide = sideBySide;
    l.run();
    return std::move(l.result);
}

}
