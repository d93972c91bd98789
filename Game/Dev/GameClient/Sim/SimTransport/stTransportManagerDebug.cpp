// The road network's debug drawing: junction and line outlines, section bars,
// inner junction polygons, line volumes and end plugs, volume bounds and the
// per-section texts, then the sub-managers' own drawing.
#include <cstdio>
#include <string>

#include "ceEntityPrototype.h"
#include "mgShape3D.h"
#include "sbSimLinks.h"
#include "sclTransportLineShape.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stHubManager.h"
#include "stPathfinder.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "strTrackManager.h"

namespace
{
// Added to the height of a junction centre or section start, so these drawings follow the ground.
constexpr f32 kJunctionLift = 0.62f;
// Used directly as z, unlike the lifts: the outline points are flat and carry no height of their
// own.
constexpr f32 kLineOutlineHeight = 0.61f;
constexpr f32 kInnerPolygonLift = 0.61f;
// Handed unchanged to BuildKerbOutline; it does not affect the height of the drawing.
constexpr f32 kInnerPolygonParameter = 40.0f;
constexpr f32 kJunctionCubeSize = 5.0f;
constexpr f32 kPlugRecordCubeSize = 0.1f;
constexpr f32 kPlugCubeSize = 5.0f;
constexpr f32 kPlugVectorLength = 20.0f;

// Yields null for a null line, a line without a collision shape or a shape of another type, so
// callers can use the result as their only test. The type check must precede the static_cast,
// which verifies nothing itself.
sclTransportLineShape* stLineShapeOf(stCoTransportLine* line)
{
    sclCollisionShape* shape = line ? line->GetCollisionShape() : nullptr;
    return shape && shape->IsType(sclECollisionType_TRANSPORTLINE) ? static_cast<sclTransportLineShape*>(shape)
                                                                   : nullptr;
}

// A closed polygon of plane points at one height.
void stDrawClosedOutline(const oxVector<P2f>& points, f32 height, const mgColor& color, mgShape3D& shape)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        const P2f& a = points[i];
        // The modulo joins the last point to the first: with four points, i = 3 connects to point
        // 0. An empty list never enters the loop, so there is no modulo by zero.
        const P2f& b = points[(i + 1) % points.size()];
        shape.DrawLine(P3f(a.x, a.y, height), P3f(b.x, b.y, height), color);
    }
}

void stDrawJunctionShape(const stCoTransportJunction& junction, mgShape3D& shape)
{
    const stConnectorJunction* connector = junction.GetJunctionConnector();
    const stConnectorPlug* central = connector ? connector->GetCentralPlug() : nullptr;
    // The central plug supplies the height for everything below, so nothing is drawn without it.
    if (!central)
        return;
    const P3f& centre = central->GetPosition();
    shape.DrawCube(centre, kJunctionCubeSize, mgColor(0, 255, 0, 255), mgColor(0, 255, 0, 0));
    const f32 height = centre.z + kJunctionLift;
    oxVector<P2f> outline;
    junction.BuildOutlinePoints(outline);
    stDrawClosedOutline(outline, height, mgColor(255, 0, 0, 255), shape);
    // Indexed by the same k as the rows of pairs below: black for edge corners, pink for kerb
    // tangents, dark green for kerb corners. Reordering one table requires reordering the other.
    static const mgColor s_RecordColors[3] = {mgColor(0, 0, 0, 255), mgColor(255, 0, 128, 255),
                                              mgColor(0, 128, 0, 255)};
    for (const stJunctionLimit& limit : junction.GetLimits())
    {
        const P2f pairs[3][2] = {{limit.m_vLeftEdgeCorner, limit.m_vRightEdgeCorner},
                                 {limit.m_vLeftKerbTangent, limit.m_vRightKerbTangent},
                                 {limit.m_vLeftKerbCorner, limit.m_vRightKerbCorner}};
        for (u32 k = 0; k < 3; ++k)
            for (const P2f& point : pairs[k])
                shape.DrawCube(P3f(point.x, point.y, height), kPlugRecordCubeSize, s_RecordColors[k],
                               s_RecordColors[k]);
    }
}

void stDrawLineShape(stCoTransportLine& line, const sclTransportLineShape& collision, mgShape3D& shape)
{
    oxVector<P2f> outline;
    // The outline comes from the collision shape while the bars below come from the line's
    // sections, so a mismatch between the two shows on screen.
    collision.ComputeOutline(outline);
    stDrawClosedOutline(outline, kLineOutlineHeight, mgColor(0, 255, 0, 255), shape);
    const f32 width = line.GetDimension().y;
    for (const stTransportSection& section : line.GetSections(false))
    {
        const P3f& start = section.GetStart();
        // The bar reaches this far to both sides of the section start. A width of 8 with a border
        // scale of 1.5 gives 6 each way for a unit border vector.
        const f32 half = 0.5f * section.GetBorderScale() * width;
        const P2f& side = section.GetBorder();
        const f32 height = start.z + kJunctionLift;
        shape.DrawLine(P3f(start.x - side.x * half, start.y - side.y * half, height),
                       P3f(start.x + side.x * half, start.y + side.y * half, height),
                       stTransportManager::s_GetSectionBarColor(section.GetType()));
    }
}

void stDrawEndPlugs(const stCoTransportLine& line, mgShape3D& shape)
{
    const stConnectorLine* connector = line.GetLineConnector();
    // The connector is tested in the loop condition, so a line without one draws nothing; a
    // missing plug skips only its own end.
    for (u32 end = 0; connector && end < 2; ++end)
        if (const stConnectorPlug* plug = connector->GetEndPlug(end))
        {
            const P3f& at = plug->GetPosition();
            const P2f& d = plug->GetDirection();
            const P2f& side = plug->GetSide();
            shape.DrawCube(at, kPlugCubeSize, mgColor(0, 0, 255, 150), mgColor(0, 0, 255, 150));
            // Red shows the plug's direction and green its side, both kept at the plug's height.
            // Their drawn length is kPlugVectorLength for unit vectors.
            shape.DrawLine(at, P3f(at.x + d.x * kPlugVectorLength, at.y + d.y * kPlugVectorLength, at.z),
                           mgColor(255, 0, 0, 255));
            shape.DrawLine(at, P3f(at.x + side.x * kPlugVectorLength, at.y + side.y * kPlugVectorLength, at.z),
                           mgColor(0, 255, 0, 255));
        }
}
} // namespace

// Maps a section type to its bar colour. Types 0 and 1 share a colour, as do 2 and 3, while 4, 5
// and 6 are shades of blue; anything else, including -1, is white.
mgColor stTransportManager::s_GetSectionBarColor(s32 patternTag)
{
    switch (patternTag)
    {
    case 0:
    case 1:
        return mgColor(0, 128, 0, 255);
    case 2:
    case 3:
        return mgColor(0, 0, 0, 255);
    case 4:
        return mgColor(0, 64, 255, 255);
    case 5:
        return mgColor(0, 128, 255, 255);
    case 6:
        return mgColor(0, 0, 255, 255);
    default:
        return mgColor(255, 255, 255, 255);
    }
}

const char* stTransportManager::s_GetPatternTagName(s32 patternTag)
{
    // The order follows the tag values from -1 to 6, so a new tag needs its name at the matching
    // place and a wider range check below.
    static const char* const s_Names[] = {"NONE",    "INTERN0", "INTERN1", "EXTERN0",
                                          "EXTERN1", "LIMIT0",  "LIMIT1",  "LIMIT"};
    // Tags start at -1, hence the shift by one: tag 3 reads entry 4, "EXTERN1". Tags outside the
    // range return null, which the caller must handle.
    return patternTag >= -1 && patternTag <= 6 ? s_Names[patternTag + 1] : nullptr;
}

void stTransportManager::DrawSectionTexts(const stCoTransportLine& line) const
{
    // The text output is an optional hook; without it there is no point in walking the sections.
    const sbSimLinks::DebugTextFn write = sbSimLinks::s_Get().m_pfnDebugText;
    if (!write)
        return;
    // A tag outside the table writes the text before it again.
    std::string tagText;
    // Each flag is tested per section, so any combination of texts can be on at once, all written
    // at the section start.
    for (const stTransportSection& section : line.GetSections(false))
    {
        const P3f& at = section.GetStart();
        if (m_bRenderRoadRevertText)
        {
            // Holds the longest text, "REV", with its terminator; snprintf would cut a longer one
            // to 7 characters.
            char text[8];
            std::snprintf(text, sizeof(text), "%s", section.IsReversed() ? "REV" : "-");
            write(at, mgColor(0, 255, 0, 200), text);
        }
        // A section of type NONE is not expected to have a pattern, so only typed sections without
        // one are marked.
        if (m_bRenderRoadMissingPatternPtr && section.GetType() != stETransportSectionType_NONE &&
            !section.GetTrackPattern())
            write(at, mgColor(0, 255, 0, 200), "NULL");
        if (m_bRenderRoadPatternTagText)
        {
            // Declared outside the loop and overwritten only by a known name, which is how the
            // earlier text carries over to the next section.
            if (const char* name = s_GetPatternTagName(section.GetType()))
                tagText = name;
            write(at, mgColor(0, 255, 0, 200), tagText.c_str());
        }
        if (m_bRenderRoadFoundationText)
        {
            const ceEntityPrototype* foundation = section.GetFoundation().m_pPrototype;
            // A dash marks a section without a foundation prototype, which keeps it apart from one
            // whose text is not drawn.
            write(at, mgColor(0, 0, 255, 200), foundation ? foundation->GetFilename().c_str() : "-");
        }
    }
}

// Each flag switches its own layer independently of the others. The sub-managers at the end are
// called whatever these flags say.
void stTransportManager::DebugRender(mgShape3D& shape)
{
    if (m_bRenderRoadShape)
    {
        // Junctions are checked for null here because the helper takes a reference; for lines,
        // stLineShapeOf does that check.
        for (const stCoTransportJunction* junction : m_vpJunctions)
            if (junction)
                stDrawJunctionShape(*junction, shape);
        for (stCoTransportLine* line : m_vpLines)
            if (const sclTransportLineShape* collision = stLineShapeOf(line))
                stDrawLineShape(*line, *collision, shape);
    }
    if (m_bRenderInnerJunctionPolygon)
        for (const stCoTransportJunction* junction : m_vpJunctions)
        {
            const stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
            // The kerb outline is flat, so a junction without a central plug has no height to draw
            // it at.
            if (!connector || !connector->GetCentralPlug())
                continue;
            const f32 height = connector->GetCentralPlug()->GetPosition().z + kInnerPolygonLift;
            oxVector<P2f> points;
            oxVector<u32> starts;
            junction->BuildKerbOutline(points, starts, kInnerPolygonParameter);
            for (size_t run = 0; run < starts.size(); ++run)
            {
                // Each start marks the first point of a run, which ends at the next start or at
                // the end of the points. With 7 points and starts 0 and 4, the runs cover points 0
                // to 3 and 4 to 6.
                const size_t end = run + 1 < starts.size() ? starts[run + 1] : points.size();
                // Begins at the second point of the run and joins each point to the one before.
                // Runs stay open and are not linked to each other: in that example no line goes
                // from 3 to 4.
                for (size_t i = starts[run] + 1; i < end && i < points.size(); ++i)
                    shape.DrawLine(P3f(points[i - 1].x, points[i - 1].y, height), P3f(points[i].x, points[i].y, height),
                                   mgColor(255, 0, 255, 255));
            }
        }
    if (m_bRenderRoadCollision)
        for (stCoTransportLine* line : m_vpLines)
            if (const sclTransportLineShape* collision = stLineShapeOf(line))
            {
                // Volumes and end plugs share one flag, so a line without a transport line shape
                // shows neither.
                collision->DebugDrawVolumes(shape);
                stDrawEndPlugs(*line, shape);
            }
    if (m_bRenderRoadCollisionBoundBox)
        for (stCoTransportLine* line : m_vpLines)
            if (sclTransportLineShape* collision = stLineShapeOf(line))
                for (u32 i = 0; i < collision->GetVolumeCount(); ++i)
                    shape.DrawAABox(collision->GetVolume(i)->GetBounds(), mgColor(250, 150, 150, 200));
    // Skips the walk over the lines when all four text flags are off; DrawSectionTexts tests each
    // flag again to choose what to write. A new text flag has to be added in both places.
    if (m_bRenderRoadFoundationText || m_bRenderRoadRevertText || m_bRenderRoadPatternTagText ||
        m_bRenderRoadMissingPatternPtr)
        for (const stCoTransportLine* line : m_vpLines)
            if (line)
                DrawSectionTexts(*line);
    // Each sub-manager may be absent, and a missing one does not keep the others from drawing.
    if (strTrackManager* tracks = GetTrackManager())
        tracks->Render(shape);
    if (stPathfinder* pathfinder = GetPathfinder())
        pathfinder->DrawDebug(shape);
    if (stTransportRouteManager* routes = GetRouteManager())
        routes->DrawDebug(shape);
    if (stHubManager* hubs = GetHubManager())
        hubs->RenderDebug(shape);
}
