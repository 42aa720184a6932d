/*
 * Draws sprites from JSON descriptions of shapes into 8-bit RGBA images. A lookup by name picks
 * the library of the current content folder, whose loader reads the sprite's file. Each shape is
 * turned into a signed distance function and a bounding box, the distance at a pixel's centre
 * becomes its coverage, and the shapes are composited in file order on a premultiplied canvas that
 * is converted to straight alpha at the end. Bad data travels as a DataError from the member
 * readers to the entry points, which either log it or rethrow it as a SpriteError.
 */
#include "platform/ui/sprite_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/core/services.h"
#include "platform/core/data_document.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"

namespace platform::ui {
namespace {

using core::DataNode;

constexpr double kPiD = 3.14159265358979323846;
// Bounds coordinates, radii and widths alike, so that box edges stay far inside the range of int
// when clip() converts them.
constexpr double kMaxCoordinate = 1e5;

struct Point {
    double x = 0, y = 0;
};
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double length(Point a) { return std::hypot(a.x, a.y); }

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// The shared member reader, with the points and colours that sprites are drawn with.
class Fields : public core::DataObject {
public:
    explicit Fields(DataNode value) : DataObject(value) {}
    Point point(std::string_view key) { return readPoint(member(key)); }
    static Point readPoint(DataNode v) {
        if (!v.isArray() || v.size() != 2 || !v[0].isNumber() || !v[1].isNumber() ||
            std::abs(v[0].number()) > kMaxCoordinate || std::abs(v[1].number()) > kMaxCoordinate)
            v.fail("expected [x, y] in pixels");
        return {v[0].number(), v[1].number()};
    }
    std::vector<Point> points(std::string_view key, size_t minCount) {
        DataNode v = member(key);
        if (!v.isArray() || v.size() < minCount)
            fail(key, "expected an array of at least " + std::to_string(minCount) + " [x, y] points");
        std::vector<Point> out;
        for (DataNode p : v) out.push_back(readPoint(p));
        return out;
    }
    std::optional<Rgba> colour(std::string_view key) {
        DataNode v = optionalMember(key);
        if (!v) return std::nullopt;
        std::string text = v.isString() ? v.text() : "";
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The characters are checked before sscanf, whose %x would also accept blanks and signs.
        // "#ff800080" gives 1, 0.502, 0 and alpha 0.502; the six-digit form keeps alpha at 255.
        bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                  text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok && text.size() == 7) ok = std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3;
        if (ok && text.size() == 9)
            ok = std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return Rgba{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
};

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Distance = std::function<double(Point)>;

// The pixels a shape can touch, so painting skips the rest of the image.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box around(Point c, double r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
    static Box around(const std::vector<Point>& pts, double margin) {
        // Starts inside out, so the first point replaces all four edges.
        Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (auto& p : pts)
            b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
        return b.grown(margin);
    }
    Box grown(double m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};

// The box must reach as far as the distance is negative, because painting never looks beyond it;
// clip() adds the pixel that soft edges need.
struct Geometry {
    Distance distance;
    Box box;
};

// Projects p onto the segment and holds the result between the ends. From (0,0) to (10,0), the
// point (13,4) projects to t = 1.3, held at 1, and is hypot(3,4) = 5 away. A segment of no length
// counts as the point a.
double segmentDistance(Point p, Point a, Point b) {
    Point ab = b - a, ap = p - a;
    double len2 = dot(ab, ab);
    double t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    return length({ap.x - ab.x * t, ap.y - ab.y * t});
}

// A box centred at the origin with half extents (hx, hy), corners rounded by r.
double roundedBox(Point p, double hx, double hy, double r) {
    // Measured from the centre of the corner's circle. With hx 10, hy 5, r 2 and the point (11,0),
    // qx is 3 and qy is -3, so the result is 3 + 0 - 2 = 1 pixel outside.
    double qx = std::abs(p.x) - hx + r, qy = std::abs(p.y) - hy + r;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// The square-ended stroke of one segment: a box along it.
double buttSegment(Point p, Point a, Point b, double halfWidth) {
    Point ab = b - a;
    double len = length(ab);
    // Without a length there is no direction to square the ends against, so the stroke becomes a
    // disc.
    if (len <= 0) return length(p - a) - halfWidth;
    Point dir{ab.x / len, ab.y / len};
    Point rel = p - Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Turns the point into the segment's own axes, along it and across it, so that an upright box
    // can measure it.
    Point local{dot(rel, dir), rel.x * -dir.y + rel.y * dir.x};
    return roundedBox(local, len / 2, halfWidth, 0);
}

// The smallest distance over the segments gives their union. Inner segments have round ends, which
// also form the joins; only the first and last are squared when butt is set.
Distance lineDistance(std::vector<Point> pts, double halfWidth, bool butt) {
    return [pts = std::move(pts), halfWidth, butt](Point p) {
        double d = HUGE_VAL;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            bool endSegment = i == 0 || i + 2 == pts.size();
            if (butt && endSegment) {
                d = std::min(d, buttSegment(p, pts[i], pts[i + 1], halfWidth));
                // Round joins where the end segment meets the next one.
                if (pts.size() > 2) {
                    // The first segment meets its neighbour at its far end, the last at its near
                    // end. A line of two points has no joint and stays square at both ends.
                    Point joint = i == 0 ? pts[1] : pts[i];
                    d = std::min(d, length(p - joint) - halfWidth);
                }
            } else {
                d = std::min(d, segmentDistance(p, pts[i], pts[i + 1]) - halfWidth);
            }
        }
        return d;
    };
}

// The sweep from one angle to the other in the direction of growing angles: 350 to 10 gives -340,
// then 20. Angles a whole turn apart, such as 0 and 360, give a full circle, while equal angles
// give 0.
double degreesClockwise(double fromDeg, double toDeg) {
    double span = std::fmod(toDeg - fromDeg, 360.0);
    if (span < 0) span += 360;
    return span == 0 && toDeg != fromDeg ? 360 : span;
}

Distance arcDistance(Point c, double radius, double halfWidth, double fromDeg, double toDeg,
                     bool butt) {
    double span = degreesClockwise(fromDeg, toDeg);
    auto at = [c](double deg, double r) {
        return Point{c.x + r * std::cos(deg * kPiD / 180), c.y + r * std::sin(deg * kPiD / 180)};
    };
    Point start = at(fromDeg, radius), end = at(fromDeg + span, radius);
    Point startIn = at(fromDeg, radius - halfWidth), startOut = at(fromDeg, radius + halfWidth);
    Point endIn = at(fromDeg + span, radius - halfWidth), endOut = at(fromDeg + span, radius + halfWidth);
    return [=](Point p) {
        Point rel = p - c;
        double angle = std::atan2(rel.y, rel.x) * 180 / kPiD;
        // How far past the start the point's angle lies, brought into 0 to 360. With a start of
        // 350, an angle of 5 gives -345, then 15, which is within a sweep of 20.
        double into = std::fmod(angle - fromDeg, 360.0);
        if (into < 0) into += 360;
        if (into <= span) return std::abs(length(rel) - radius) - halfWidth;
        // Beyond the sweep a butt arc is measured to its flat end edges, never below 0, so the
        // stroke stops there; a round one gets a disc at each end.
        if (butt)
            return std::min(segmentDistance(p, startIn, startOut), segmentDistance(p, endIn, endOut));
        return std::min(length(p - start), length(p - end)) - halfWidth;
    };
}

Distance polygonDistance(std::vector<Point> pts) {
    return [pts = std::move(pts)](Point p) {
        double d = HUGE_VAL;
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. An empty list would
        // wrap the index; readGeometry() asks for at least 3 points.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, segmentDistance(p, pts[j], pts[i]));
            const Point &a = pts[i], &b = pts[j];
            // Counts the edges crossed by a ray towards positive x, so areas enclosed twice come
            // out as holes. The unequal comparison skips level edges, which keeps the division
            // from meeting zero, and counts a shared vertex once when the outline passes through
            // it.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

// Erase excludes both colours, as drawShape() enforces. The outline is centred on the edge, half
// its width to either side.
struct Shape {
    Distance distance;
    Box box;
    std::optional<Rgba> fill, outline;
    double outlineWidth = 2;
    bool erase = false;
};

struct Gradient {
    Point center;
    double inner = 0, radius = 0;
    Rgba innerColour, outerColour;
};

// Premultiplied float pixels, composited shape by shape.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), px_(size_t(width) * height * 4, 0.0) {}

    // Lays a colour over the canvas, weighted by coverage sampled at pixel centres, hence the 0.5.
    // Half-covered white over opaque black leaves 0.5 in the colours and 0.5 + 1 * 0.5 = 1 in
    // alpha.
    template <class Coverage> void paint(const Box& box, const Rgba& c, Coverage&& coverage) {
        auto [xa, ya, xb, yb] = clip(box);
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                double a = c.a * coverage(Point{x + 0.5, y + 0.5});
                if (a <= 0) continue;
                double* d = &px_[(size_t(y) * width_ + x) * 4];
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
    }
    template <class Coverage> void erase(const Box& box, Coverage&& coverage) {
        auto [xa, ya, xb, yb] = clip(box);
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x) {
                double keep = 1 - coverage(Point{x + 0.5, y + 0.5});
                double* d = &px_[(size_t(y) * width_ + x) * 4];
                // Alpha and premultiplied colours shrink together, so what remains keeps its hue:
                // coverage 0.25 leaves three quarters of each.
                for (int k = 0; k < 4; ++k) d[k] *= keep;
            }
    }
    // Covers the whole canvas, not just the circle: beyond the radius t stays 1 and the outer
    // colour is laid down in full.
    void gradient(const Gradient& g) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                double r = length(Point{x + 0.5, y + 0.5} - g.center);
                // Equal radii would divide by zero, so they make a hard step instead.
                double t = g.radius > g.inner ? std::clamp((r - g.inner) / (g.radius - g.inner), 0.0, 1.0)
                                              : (r < g.inner ? 0.0 : 1.0);
                // Eases both ends of the blend: 0.25 becomes 0.0625 * 2.5, about 0.156, while 0,
                // 0.5 and 1 stay put.
                t = t * t * (3 - 2 * t);
                Rgba c{g.innerColour.r + (g.outerColour.r - g.innerColour.r) * t,
                       g.innerColour.g + (g.outerColour.g - g.innerColour.g) * t,
                       g.innerColour.b + (g.outerColour.b - g.innerColour.b) * t,
                       g.innerColour.a + (g.outerColour.a - g.innerColour.a) * t};
                double* d = &px_[(size_t(y) * width_ + x) * 4];
                d[0] = c.r * c.a + d[0] * (1 - c.a);
                d[1] = c.g * c.a + d[1] * (1 - c.a);
                d[2] = c.b * c.a + d[2] * (1 - c.a);
                d[3] = c.a + d[3] * (1 - c.a);
            }
    }
    SpriteImage image() const {
        SpriteImage out{width_, height_, std::vector<uint8_t>(px_.size())};
        for (size_t i = 0; i < px_.size(); i += 4) {
            double a = px_[i + 3];
            // Divides the alpha back out, with black for clear pixels to avoid dividing by zero. A
            // stored 0.25 at alpha 0.5 is 0.5, written as 128.
            for (int k = 0; k < 3; ++k)
                out.rgba[i + k] = uint8_t(std::lround(std::clamp(a > 0 ? px_[i + k] / a : 0.0, 0.0, 1.0) * 255));
            out.rgba[i + 3] = uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
        return out;
    }

private:
    // Whole pixels [xa, xb) x [ya, yb) of the image that the box reaches, with a pixel of
    // anti-aliasing around it.
    std::array<int, 4> clip(const Box& b) const {
        // Edges at 2.3 and 5.6 give 1 and 7, so pixels 1 to 6 are visited. A box wholly off the
        // image is clamped to an empty range.
        auto lo = [](double v, int size) { return std::clamp(int(std::floor(v - 1)), 0, size); };
        auto hi = [](double v, int size) { return std::clamp(int(std::ceil(v + 1)), 0, size); };
        return {lo(b.x0, width_), lo(b.y0, height_), hi(b.x1, width_), hi(b.y1, height_)};
    }

    int width_, height_;
    std::vector<double> px_;
};

// Turns distance into coverage over a ramp one pixel wide: -0.5 and below is 1, the edge itself
// 0.5, and 0.5 or more is 0.
double inside(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

void draw(Canvas& canvas, const Shape& s) {
    if (s.erase) {
        canvas.erase(s.box, [&](Point p) { return inside(s.distance(p)); });
        return;
    }
    // The fill goes first so that the inner half of the outline lies over it.
    if (s.fill) canvas.paint(s.box, *s.fill, [&](Point p) { return inside(s.distance(p)); });
    if (s.outline) {
        double half = s.outlineWidth / 2;
        // Taking the absolute distance less half the width turns the edge into a band: width 2
        // covers distances from -1 to 1. The box grows by the same half to hold the outer part.
        canvas.paint(s.box.grown(half), *s.outline,
                     [&](Point p) { return inside(std::abs(s.distance(p)) - half); });
    }
}

// Reads the members that belong to the given type and returns a distance function owning copies of
// what it needs, since it outlives this call.
Geometry readGeometry(Fields& f, const std::string& type) {
    if (type == "rect") {
        Point at = f.point("at");
        Point wh = Fields::readPoint(f.member("size"));
        if (wh.x <= 0 || wh.y <= 0) f.fail("size", "expected [width, height] above 0");
        // The radius may reach half the shorter side, so a 40 by 20 rect allows up to 10.
        double radius = f.number("radius", 0.0, 0, std::min(wh.x, wh.y) / 2);
        double turn = f.number("rotate", 0.0, -360, 360) * kPiD / 180;
        Point c{at.x + wh.x / 2, at.y + wh.y / 2};
        double cs = std::cos(turn), sn = std::sin(turn);
        Distance d = [=](Point p) {
            Point r = p - c;
            // The point is turned back about the centre instead of turning the box, so the upright
            // formula still applies.
            return roundedBox({r.x * cs + r.y * sn, -r.x * sn + r.y * cs}, wh.x / 2, wh.y / 2, radius);
        };
        // Half the diagonal reaches the corners at any rotation: 60 by 80 needs 50.
        return {d, Box::around(c, std::hypot(wh.x, wh.y) / 2)};
    }
    if (type == "circle") {
        Point c = f.point("center");
        double r = f.number("radius", std::nullopt, 0, kMaxCoordinate);
        return {[=](Point p) { return length(p - c) - r; }, Box::around(c, r)};
    }
    if (type == "ring") {
        Point c = f.point("center");
        double r = f.number("radius", std::nullopt, 0, kMaxCoordinate);
        double in = f.number("inner", std::nullopt, 0, r);
        Distance d = [=](Point p) {
            double from = length(p - c);
            // The larger distance keeps only what is inside the outer circle and outside the inner
            // one. With radii 10 and 6, a point 8 from the centre gives -2.
            return std::max(from - r, in - from);
        };
        return {d, Box::around(c, r)};
    }
    if (type == "line") {
        auto pts = f.points("points", 2);
        double width = f.number("width", std::nullopt, 0, kMaxCoordinate);
        bool butt = f.choice("cap", {"round", "butt"}) == "butt";
        // Must be taken before the points are moved into the distance function.
        Box box = Box::around(pts, width / 2);
        return {lineDistance(std::move(pts), width / 2, butt), box};
    }
    if (type == "arc") {
        Point c = f.point("center");
        double r = f.number("radius", std::nullopt, 0, kMaxCoordinate);
        double width = f.number("width", std::nullopt, 0, kMaxCoordinate);
        double from = f.number("from", std::nullopt, -720, 720);
        double to = f.number("to", std::nullopt, -720, 720);
        bool butt = f.choice("cap", {"round", "butt"}) == "butt";
        return {arcDistance(c, r, width / 2, from, to, butt), Box::around(c, r + width / 2)};
    }
    // Polygon is the type left over, as drawShape() handles radial itself.
    auto pts = f.points("points", 3);
    Box box = Box::around(pts, 0);
    return {polygonDistance(std::move(pts)), box};
}

void applyOpacity(std::optional<Rgba>& c, double opacity) {
    if (c) c->a *= opacity;
}

// Reads and checks one shape completely before touching the canvas. A radial gradient has no edge,
// so it takes its own path and skips Geometry and Shape.
void drawShape(Canvas& canvas, DataNode value) {
    Fields f(value);
    if (!f.has("type")) f.fail("type", "is required");
    std::string type =
        f.choice("type", {"rect", "circle", "ring", "line", "arc", "polygon", "radial"});
    if (type == "radial") {
        Gradient g;
        g.center = f.point("center");
        g.radius = f.number("radius", std::nullopt, 0, kMaxCoordinate);
        g.inner = f.number("inner", 0.0, 0, g.radius);
        auto innerColour = f.colour("inner_color"), outerColour = f.colour("outer_color");
        // Both colours are dereferenced below, which relies on fail() not returning.
        if (!innerColour) f.fail("inner_color", "is required");
        if (!outerColour) f.fail("outer_color", "is required");
        g.innerColour = *innerColour;
        g.outerColour = *outerColour;
        f.rejectUnknown();
        canvas.gradient(g);
        return;
    }
    Shape s;
    Geometry g = readGeometry(f, type);
    s.distance = std::move(g.distance);
    s.box = g.box;
    s.fill = f.colour("fill");
    s.outline = f.colour("outline");
    s.outlineWidth = f.number("outline_width", 2.0, 0, kMaxCoordinate);
    s.erase = f.flag("erase", false);
    double opacity = f.number("opacity", 1.0, 0, 1);
    // Multiplies into the colour's own alpha: 0.8 at opacity 0.5 becomes 0.4. An absent colour
    // stays absent, so the checks below still see it as missing.
    applyOpacity(s.fill, opacity);
    applyOpacity(s.outline, opacity);
    if (s.erase && (s.fill || s.outline)) f.fail("erase", "expected erase without fill or outline");
    if (!s.erase && !s.fill && !s.outline) f.fail("fill", "expected a fill, an outline or erase");
    f.rejectUnknown();
    draw(canvas, s);
}

// Built on first use. Each library sits behind its own pointer, so it stays in place when the map
// grows.
std::unordered_map<std::string, std::unique_ptr<SpriteLibrary>>& librariesByFolder() {
    static std::unordered_map<std::string, std::unique_ptr<SpriteLibrary>> libraries;
    return libraries;
}

// The upper limit bounds the canvas: 2048 by 2048 pixels of four doubles take 128 MiB.
bool isPixelCount(DataNode v) { return v.isInteger() && v.integer() >= 1 && v.integer() <= 2048; }

SpriteImage readSprite(const core::DataDocument& doc) {
    Fields f(doc.root());
    DataNode size = f.member("size");
    if (!size.isArray() || size.size() != 2 || !isPixelCount(size[0]) || !isPixelCount(size[1]))
        f.fail("size", "expected [width, height], whole pixels from 1 to 2048");
    DataNode shapes = f.member("shapes");
    if (!shapes.isArray()) f.fail("shapes", "expected an array of shapes");
    f.rejectUnknown();
    Canvas canvas(int(size[0].integer()), int(size[1].integer()));
    // Array order is drawing order: later shapes cover earlier ones, and an erase cuts only what
    // was drawn before it.
    for (DataNode shape : shapes) drawShape(canvas, shape);
    return canvas.image();
}

}  // namespace

SpriteImage renderSprite(std::string_view jsonText, const std::string& fileName) {
    try {
        return readSprite(core::DataDocument::parse(jsonText, fileName));
    } catch (const core::DataError& e) {
        throw SpriteError(e.what());
    }
}

// Draws the whole sprite and discards the image, because errors inside a shape only come up while
// it is being read for drawing.
void checkSprite(const std::string& path, const std::string& fileName) {
    try {
        readSprite(core::DataDocument::read(path, fileName, "sprite"));
    } catch (const core::DataError& e) {
        throw SpriteError(e.what());
    }
}

namespace {

// Unlike the two functions above, this logs a failure and returns null, so a bad sprite does not
// throw at whoever asked for it by name.
std::unique_ptr<SpriteImage> drawSprite(const std::string& folder, const std::string& name) {
    std::string path = (std::filesystem::path(folder) / (name + ".json")).string();
    if (!core::anythingAt(path)) {
        log::error("ui: no sprite \"" + name + "\" (" + path + " is missing)");
        return nullptr;
    }
    try {
        return std::make_unique<SpriteImage>(readSprite(core::DataDocument::read(path, path, "sprite")));
    } catch (const core::DataError& e) {
        log::error(std::string("ui: ") + e.what());
        return nullptr;
    }
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::string spritesFolder)
    : folder_(std::move(spritesFolder)),
      sprites_("ui: ", "sprite", [folder = folder_](const std::string& name) { return drawSprite(folder, name); }) {}

const SpriteImage* loadSprite(std::string_view name) {
    // Asked on each call, so a change of content folder leads to a library of its own instead of
    // sprites from the previous one.
    std::string content = core::contentDir();
    std::string folder = (std::filesystem::path(content) / "sprites").string();
    auto& library = librariesByFolder()[folder];
    if (!library) library = std::make_unique<SpriteLibrary>(folder);
    return library->get(name);
}

}  // namespace platform::ui
