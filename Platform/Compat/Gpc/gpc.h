#pragma once
// Polygon clipping kit used by the math library's polygon operations.
//
// A polygon is a set of contours, each with a hole flag; a contour is a list
// of (x, y) vertices, closed implicitly. Boolean operations and the
// conversion to triangle strips are computed by Clipper (integer coordinates
// scaled from the doubles) and by our own slab decomposition.
//
// Memory of every record filled by these calls belongs to the caller and is
// released with gpc_free_polygon / gpc_free_tristrip.

struct gpc_vertex
{
    double x;
    double y;
};

struct gpc_vertex_list
{
    int num_vertices;
    gpc_vertex* vertex;
};

struct gpc_polygon
{
    int num_contours;
    int* hole; // one flag per contour, 1 for a hole
    gpc_vertex_list* contour;
};

// Each strip of n >= 3 vertices holds the n - 2 triangles (k, k+1, k+2).
struct gpc_tristrip
{
    int num_strips;
    gpc_vertex_list* strip;
};

enum gpc_op
{
    GPC_DIFF = 0,  // subject minus clip
    GPC_INT = 1,   // intersection
    GPC_XOR = 2,   // exclusive or
    GPC_UNION = 3, // union
};

// Appends a copy of the contour to the polygon.
void gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole);

// result = subject <op> clip. Inputs are read with the even-odd rule (their
// hole flags are not needed); result contours carry their hole flags. The
// result's previous content is not freed.
void gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result);

// Covers the polygon's area (even-odd rule) with triangle strips.
void gpc_polygon_to_tristrip(const gpc_polygon* polygon, gpc_tristrip* result);

void gpc_free_polygon(gpc_polygon* polygon);
void gpc_free_tristrip(gpc_tristrip* tristrip);
