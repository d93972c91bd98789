// Polygon clipping kit: boolean operations through Clipper, triangle strips
// through a slab (trapezoid) decomposition of the clipped area.
#include "gpc.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace
{
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Clipper works on integers: coordinates are scaled by a power of two so the
// largest magnitude lands near 2^40. A power of two keeps the scaling exact
// and leaves Clipper's double slopes ample precision.
const int kTargetExponent = 40;

// Gives zeroed memory that the caller releases with std::free. Null means either a zero count or a
// failed allocation, so callers set a vertex count only once they hold a pointer.
template <class T>
T* AllocArray(size_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// Raises maxAbs to the largest finite coordinate of the polygon and never lowers it, so calling it
// for subject and then clip yields one maximum for both. Non-finite values are left out because an
// infinite maximum would give no usable exponent.
void AccumulateMaxAbs(const gpc_polygon* polygon, double& maxAbs)
{
    if (!polygon || !polygon->contour)
        return;
    for (int c = 0; c < polygon->num_contours; ++c)
    {
        const gpc_vertex_list& list = polygon->contour[c];
        if (!list.vertex)
            continue;
        for (int v = 0; v < list.num_vertices; ++v)
        {
            const double ax = std::fabs(list.vertex[v].x);
            const double ay = std::fabs(list.vertex[v].y);
            if (std::isfinite(ax))
                maxAbs = std::max(maxAbs, ax);
            if (std::isfinite(ay))
                maxAbs = std::max(maxAbs, ay);
        }
    }
}

// Picks the power of two that brings maxAbs into the range from 2^39 up to, but not including,
// 2^40. For maxAbs = 3, frexp gives 0.75 * 2^2, so e = 2 and the exponent is 38; 3 then becomes
// 0.75 * 2^40.
int ScaleExponent(double maxAbs)
{
    // Covers an empty input and one with all its points at the origin: there is no magnitude to
    // scale by, so the coordinates stay as they are.
    if (!(maxAbs > 0.0))
        return 0;
    int e = 0;
    std::frexp(maxAbs, &e); // maxAbs < 2^e
    return kTargetExponent - e;
}

// Vertices with a non-finite coordinate are dropped: they have no place on
// the integer grid.
Paths ToPaths(const gpc_polygon* polygon, int exponent)
{
    Paths paths;
    if (!polygon || !polygon->contour)
        return paths;
    for (int c = 0; c < polygon->num_contours; ++c)
    {
        const gpc_vertex_list& list = polygon->contour[c];
        // Fewer than three vertices enclose no area, so such a contour adds nothing under the
        // even-odd rule.
        if (!list.vertex || list.num_vertices < 3)
            continue;
        Path path;
        path.reserve(list.num_vertices);
        for (int v = 0; v < list.num_vertices; ++v)
        {
            const gpc_vertex& p = list.vertex[v];
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            // ldexp only shifts the binary exponent, so precision is lost only in llround, by at
            // most half a grid step. With exponent 38 a step is 2^-38 in input units.
            path.emplace_back(std::llround(std::ldexp(p.x, exponent)), std::llround(std::ldexp(p.y, exponent)));
        }
        // Counted again because dropping non-finite vertices may have left fewer than three.
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    return paths;
}

// Undoes the scaling of ToPaths and needs the same exponent. Equal integers give equal doubles,
// which lets BuildStrips compare coordinates with ==.
gpc_vertex FromInt(const IntPoint& p, int exponent)
{
    return gpc_vertex{std::ldexp(static_cast<double>(p.X), -exponent), std::ldexp(static_cast<double>(p.Y), -exponent)};
}

// Runs one boolean operation on closed paths, with the even-odd rule for both inputs. Clipper
// reports some failures, such as coordinates out of range, by throwing; these become false with an
// empty out, so callers handle them like any other failure.
bool RunClipper(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, Paths& out)
{
    try
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        return clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }
    catch (const std::exception&)
    {
        out.clear();
        return false;
    }
}

// Resets the fields without freeing anything. It therefore also suits a result record whose
// pointers were never initialised; whoever owns the arrays must free them first.
void ClearPolygon(gpc_polygon* polygon)
{
    polygon->num_contours = 0;
    polygon->hole = nullptr;
    polygon->contour = nullptr;
}

// --- triangle strips ------------------------------------------------------

struct SlabEdge
{
    double xa, ya, xb, yb; // ya < yb
};

// Gives the edge's x at height y. At either end it returns the stored x instead of interpolating,
// so two edges that share a vertex get exactly the same value there and the equality tests in
// BuildStrips hold.
double XAt(const SlabEdge& e, double y)
{
    if (y == e.ya)
        return e.xa;
    if (y == e.yb)
        return e.xb;
    return e.xa + (y - e.ya) * (e.xb - e.xa) / (e.yb - e.ya);
}

// A strip that the next slab may continue: its last two vertices lie at x = left and x = right on
// the current slab's top. The strip is kept as an index because the vector of strips may
// reallocate as it grows.
struct OpenChain
{
    double left;
    double right;
    size_t strip;
};

// Where one edge meets the bottom (x0) and the top (x1) of the current slab.
struct Crossing
{
    double x0;
    double x1;
};

// Cuts the area into horizontal slabs at every vertex height. Inside a slab
// the edges do not cross, so pairing them left to right (even-odd) gives
// trapezoids. A trapezoid whose bottom is the previous one's top continues
// its strip, so stacked trapezoids share one strip.
std::vector<std::vector<gpc_vertex>> BuildStrips(const std::vector<std::vector<gpc_vertex>>& contours)
{
    std::vector<SlabEdge> edges;
    std::vector<double> heights;
    for (const auto& contour : contours)
    {
        const size_t n = contour.size();
        for (size_t i = 0; i < n; ++i)
        {
            const gpc_vertex& a = contour[i];
            const gpc_vertex& b = contour[(i + 1) % n];
            // Every vertex height is recorded, including those of horizontal edges, so no edge can
            // begin or end in the interior of a slab.
            heights.push_back(a.y);
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y});
            else
                edges.push_back({b.x, b.y, a.x, a.y});
        }
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());

    std::vector<std::vector<gpc_vertex>> strips;
    std::vector<OpenChain> open;
    std::vector<Crossing> crossings;
    // Written as s + 1 < size so that an empty list of heights gives no slabs instead of wrapping
    // below zero.
    for (size_t s = 0; s + 1 < heights.size(); ++s)
    {
        const double y0 = heights[s];
        const double y1 = heights[s + 1];
        crossings.clear();
        for (const SlabEdge& e : edges)
        {
            // Since slabs are cut at every vertex height, an edge either spans the whole slab or
            // lies outside it; none covers it in part.
            if (e.ya <= y0 && e.yb >= y1)
                crossings.push_back({XAt(e, y0), XAt(e, y1)});
        }
        // Orders edges by the sum of both x values, twice their x at mid-height. This separates
        // edges that meet at a point on the slab's bottom or top, where comparing a single end
        // would tie.
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
            const double sa = a.x0 + a.x1;
            const double sb = b.x0 + b.x1;
            return sa != sb ? sa < sb : a.x0 < b.x0;
        });

        std::vector<OpenChain> next;
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        {
            const Crossing& l = crossings[i];
            const Crossing& r = crossings[i + 1];
            const bool pointBottom = l.x0 == r.x0;
            const bool pointTop = l.x1 == r.x1;
            // The two edges coincide across the slab, so there is no area between them.
            if (pointBottom && pointTop)
                continue;

            // strips.size() stands for "no strip to continue" until a match replaces it.
            size_t strip = strips.size();
            if (!pointBottom)
            {
                // Both ends must match exactly. For a square from 0 to 4 with a hole from 1 to 2,
                // the slab below the hole ends with (0, 4), while the slab beside it has (0, 1)
                // and (2, 4); neither matches, so both start new strips.
                for (size_t k = 0; k < open.size(); ++k)
                {
                    if (open[k].left == l.x0 && open[k].right == r.x0)
                    {
                        strip = open[k].strip;
                        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                        break;
                    }
                }
            }
            if (strip == strips.size())
            {
                // A new strip begins with its bottom side, left then right, or with a single
                // vertex when the trapezoid is a triangle standing on its point.
                strips.emplace_back();
                strips.back().push_back({l.x0, y0});
                if (!pointBottom)
                    strips.back().push_back({r.x0, y0});
            }
            // Taken only after emplace_back, which may move the strips in memory.
            std::vector<gpc_vertex>& out = strips[strip];
            // Adding left before right keeps the zigzag order a strip needs: the unit square
            // becomes (0,0), (1,0), (0,1), (1,1), which is two triangles. A top that closes to a
            // point adds one vertex and ends the strip.
            out.push_back({l.x1, y1});
            if (!pointTop)
            {
                out.push_back({r.x1, y1});
                next.push_back({l.x1, r.x1, strip});
            }
        }
        // Only tops of this slab can be continued by the next one; chains left unmatched are
        // dropped here, which ends their strips.
        open.swap(next);
    }
    return strips;
}
} // namespace

// The polygon must be zeroed or hold arrays from this kit, because its old arrays are released
// with std::free. Both new arrays are obtained before anything changes, so if either allocation
// fails the polygon stays as it was.
void gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole)
{
    if (!polygon || !contour)
        return;
    const int count = polygon->num_contours < 0 ? 0 : polygon->num_contours;
    int* holes = AllocArray<int>(count + 1);
    gpc_vertex_list* lists = AllocArray<gpc_vertex_list>(count + 1);
    if (!holes || !lists)
    {
        std::free(holes);
        std::free(lists);
        return;
    }
    if (count > 0)
    {
        std::memcpy(holes, polygon->hole, sizeof(int) * count);
        // Copies the vertex pointers, not the vertices: ownership passes to the new list, which is
        // why only the outer arrays are freed below.
        std::memcpy(lists, polygon->contour, sizeof(gpc_vertex_list) * count);
    }
    std::free(polygon->hole);
    std::free(polygon->contour);

    // A contour without vertices is still appended, with a null vertex array and a count of zero.
    const int n = (contour->vertex && contour->num_vertices > 0) ? contour->num_vertices : 0;
    holes[count] = hole ? 1 : 0;
    lists[count].num_vertices = 0;
    lists[count].vertex = AllocArray<gpc_vertex>(n);
    if (lists[count].vertex)
    {
        std::memcpy(lists[count].vertex, contour->vertex, sizeof(gpc_vertex) * n);
        lists[count].num_vertices = n;
    }
    polygon->hole = holes;
    polygon->contour = lists;
    polygon->num_contours = count + 1;
}

// The result is emptied before the inputs are read, so it must not be the same record as either of
// them. An unknown operation, a Clipper failure or an empty area leaves it with no contours.
void gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result)
{
    if (!result)
        return;
    ClearPolygon(result);

    ClipperLib::ClipType type;
    switch (op)
    {
    case GPC_DIFF:
        type = ClipperLib::ctDifference;
        break;
    case GPC_INT:
        type = ClipperLib::ctIntersection;
        break;
    case GPC_XOR:
        type = ClipperLib::ctXor;
        break;
    case GPC_UNION:
        type = ClipperLib::ctUnion;
        break;
    default:
        return;
    }

    // Subject and clip must share one exponent, or their integer coordinates would lie on
    // different grids. With maxima of 2 and 3, both are scaled by 2^38.
    double maxAbs = 0.0;
    AccumulateMaxAbs(subject, maxAbs);
    AccumulateMaxAbs(clip, maxAbs);
    const int exponent = ScaleExponent(maxAbs);

    Paths out;
    if (!RunClipper(type, ToPaths(subject, exponent), ToPaths(clip, exponent), out) || out.empty())
        return;

    const size_t count = out.size();
    result->hole = AllocArray<int>(count);
    result->contour = AllocArray<gpc_vertex_list>(count);
    // One of the two allocations may have succeeded; freeing both is fine because free ignores
    // null.
    if (!result->hole || !result->contour)
    {
        std::free(result->hole);
        std::free(result->contour);
        ClearPolygon(result);
        return;
    }
    for (size_t c = 0; c < count; ++c)
    {
        const Path& path = out[c];
        // Clipper orients outer contours counterclockwise and holes clockwise.
        result->hole[c] = ClipperLib::Orientation(path) ? 0 : 1;
        gpc_vertex_list& list = result->contour[c];
        list.vertex = AllocArray<gpc_vertex>(path.size());
        // If the vertex allocation fails, the contour stays in the list with a count of zero, so
        // loops over it read nothing.
        list.num_vertices = list.vertex ? static_cast<int>(path.size()) : 0;
        for (int v = 0; v < list.num_vertices; ++v)
            list.vertex[v] = FromInt(path[v], exponent);
    }
    result->num_contours = static_cast<int>(count);
}

// Reduces the area to simple contours, cuts them into strips and copies those into arrays the
// caller owns. Empty input or a failure on the way leaves zero strips and a null pointer.
void gpc_polygon_to_tristrip(const gpc_polygon* polygon, gpc_tristrip* result)
{
    if (!result)
        return;
    result->num_strips = 0;
    result->strip = nullptr;

    double maxAbs = 0.0;
    AccumulateMaxAbs(polygon, maxAbs);
    const int exponent = ScaleExponent(maxAbs);

    // A union with nothing turns any input (self-crossing, overlapping
    // contours) into simple contours whose edges meet only at vertices.
    Paths simple;
    if (!RunClipper(ClipperLib::ctUnion, ToPaths(polygon, exponent), Paths(), simple) || simple.empty())
        return;

    std::vector<std::vector<gpc_vertex>> contours(simple.size());
    for (size_t c = 0; c < simple.size(); ++c)
    {
        contours[c].reserve(simple[c].size());
        for (const IntPoint& p : simple[c])
            contours[c].push_back(FromInt(p, exponent));
    }

    const std::vector<std::vector<gpc_vertex>> strips = BuildStrips(contours);
    if (strips.empty())
        return;
    result->strip = AllocArray<gpc_vertex_list>(strips.size());
    if (!result->strip)
        return;
    for (size_t s = 0; s < strips.size(); ++s)
    {
        gpc_vertex_list& list = result->strip[s];
        list.vertex = AllocArray<gpc_vertex>(strips[s].size());
        // The zeroed list already reads as an empty strip, so the remaining strips can still be
        // filled.
        if (!list.vertex)
            continue;
        std::copy(strips[s].begin(), strips[s].end(), list.vertex);
        list.num_vertices = static_cast<int>(strips[s].size());
    }
    result->num_strips = static_cast<int>(strips.size());
}

// Frees the vertices first, since their pointers live in the contour array, and then the arrays.
// The reset at the end makes a second call harmless and the record ready for reuse.
void gpc_free_polygon(gpc_polygon* polygon)
{
    if (!polygon)
        return;
    if (polygon->contour)
    {
        for (int c = 0; c < polygon->num_contours; ++c)
            std::free(polygon->contour[c].vertex);
    }
    std::free(polygon->contour);
    std::free(polygon->hole);
    ClearPolygon(polygon);
}

// Works like gpc_free_polygon: vertices before the array that points to them, then a reset that
// allows a repeated call.
void gpc_free_tristrip(gpc_tristrip* tristrip)
{
    if (!tristrip)
        return;
    if (tristrip->strip)
    {
        for (int s = 0; s < tristrip->num_strips; ++s)
            std::free(tristrip->strip[s].vertex);
    }
    std::free(tristrip->strip);
    tristrip->num_strips = 0;
    tristrip->strip = nullptr;
}
