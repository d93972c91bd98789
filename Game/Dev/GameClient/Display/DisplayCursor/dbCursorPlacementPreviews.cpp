// The placement cursor display's tool previews: drawn again every frame from the placement
// snapshot (the tool's state and its placement context) and the preview entity's components,
// through the engine's 3D shapes and the terraforming display's boxes; nothing survives the frame.
#include <cmath>
#include <cstdio>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbCursorPlacement.h"
#include "dbPlacementSnapshot.h"
#include "dbTerraformDisplayManager.h"
#include "gtTextManager.h"
#include "mgShape3D.h"
#include "oxEnumText.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"
#include "sclCollisionShape.h"
#include "slvCoForestPosition.h"
#include "slvLevelManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"

namespace
{
// A sub-placement may lead back to its project: the dispatch goes this deep at most.
constexpr u32 kMaxPreviewDepth = 8;

// Takes the height from the current level, with the water flag passed straight through. Without a
// level it yields 0, so callers that compare a point with the ground then compare it with height
// 0.
f32 GroundHeight(f32 x, f32 y, bool withWater)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, withWater) : 0.f;
}

// Blends one channel and clamps before the cast, so a share outside 0 to 1 cannot wrap round the
// byte. From 100 to 200 at 0.25 gives 125; from 0 to 255 at 0.5 gives 127.5, which lround takes to
// 128.
u8 Mix(u8 from, u8 to, f32 t)
{
    const f32 value = (f32)from + ((f32)to - (f32)from) * t;
    return (u8)std::lround(std::fmin(255.f, std::fmax(0.f, value)));
}

// The && chain runs left to right, so the value is read only after GetBool has reported success. A
// missing settings object, a failed lookup and a value of false all come out as off.
bool SettingOn(const char* path)
{
    bool on = false;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    return settings && settings->GetBool(path, on) && on;
}

// The zone placement the snapshot lists for a PLACEMENTZONE surface; null when it lists none.
const dbPlacementZoneSurfaces* FindZoneSurfaces(const dbPlacementSnapshot& context, const ssfSurface& surface)
{
    // Surfaces are matched by address, not by content. The result points into the snapshot's own
    // vector, so it is good only while that vector stays unchanged.
    for (const dbPlacementZoneSurfaces& zone : context.m_vZoneSurfaces)
        if (zone.m_pSurface == &surface)
            return &zone;
    return nullptr;
}

// The placement the snapshot lists for a child surface of its zone; null when it lists none.
const dbPlacementSnapshot* FindChildPlacement(const dbPlacementSnapshot& context, const ssfSurface& surface)
{
    for (const dbPlacementSnapshot& child : context.m_vChildPlacements)
        if (child.m_pSurface == &surface)
            return &child;
    return nullptr;
}

// The preview entity's current surface; null without a surface position or surface.
ssfSurface* CurrentSurface(const dbPlacementSnapshot& context)
{
    // The entity is dereferenced without a test here; both callers are reached through dispatchers
    // that return early on a null entity.
    auto* position =
        dynamic_cast<ssfCoSurfacePosition*>(context.m_pEntity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    return position ? position->GetSurface() : nullptr;
}

mgColor MixColour(const mgColor& from, const mgColor& to, f32 t)
{
    return mgColor(Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t));
}

// The share of a difference within a range end; a range end of 0 (or one that is not a number)
// gives the minimum colour, with no division.
f32 RampShare(f32 difference, f32 end)
{
    // The test is negated so that an end that is not a number, for which every comparison is
    // false, leaves here too.
    if (!(end > 0.f))
        return 0.f;
    // Differences past the end are capped: with an end of 20, a difference of 5 gives 0.25 and one
    // of 30 gives 1. Callers pass the size of the difference, never a negative value.
    return std::fmin(difference, end) / end;
}
} // namespace

void dbCursorPlacement::MiniBox(const P3f& centre, f32 edge, const mgColor& colour)
{
    if (m_pBoxes)
        m_pBoxes->AddBox(centre, edge, colour);
}

// Entry point for one placement, and re-entered for a project's sub-placement. Depths 0 to 7 draw
// and a call at depth 8 returns at once, so a project that leads back to itself is dispatched
// eight times and then stops.
void dbCursorPlacement::DrawToolPreview(const dbPlacementSnapshot& context)
{
    if (!context.m_pEntity || m_uDispatchDepth >= kMaxPreviewDepth)
        return;
    // The engine draws solid faces (the cubes' and boxes' faces, the fills) only inside its
    // triangle bracket: the outermost dispatch holds it open around the whole preview.
    const bool bracket = m_pShapes && !m_bSolidsOpen;
    if (bracket)
    {
        m_pShapes->DrawTriangleBegin(k_szFillTechnique, 0.f);
        // Set before the dispatch, so that a nested DrawToolPreview and the fills in DrawSurface
        // see the bracket open and neither open nor close it themselves.
        m_bSolidsOpen = true;
    }
    DispatchToolPreview(context);
    if (bracket)
    {
        m_pShapes->DrawTriangleEnd();
        m_bSolidsOpen = false;
    }
}

void dbCursorPlacement::DispatchToolPreview(const dbPlacementSnapshot& context)
{
    switch (context.m_iType)
    {
    case dbPlacementType_ROAD:
        DrawRoadPreview(context);
        break;
    case dbPlacementType_SURFACE:
    case dbPlacementType_PLAZA:
        DrawSurfacePreview(context);
        break;
    case dbPlacementType_FOREST:
        DrawForestPreview(context);
        break;
    case dbPlacementType_PROJECT:
        if (context.m_pSubPlacement)
        {
            // The counter is raised only around the nested call and lowered straight after, so it
            // is back at its old value for the next preview. DrawSurface and UpdateSurfacePreview
            // count on the same member.
            ++m_uDispatchDepth;
            DrawToolPreview(*context.m_pSubPlacement);
            --m_uDispatchDepth;
        }
        break;
    case dbPlacementType_TERRAFORM:
        DrawTerraformBoxes(context);
        break;
    case dbPlacementType_BULLDOZER:
        DrawBulldozerPreview(context);
        break;
    case dbPlacementType_PARTICLE:
    case dbPlacementType_ENTITY_PARTICLE:
        DrawParticlePreview(context);
        break;
    default: // BUILDING, EDITORELEMENT, EARTHVIEW and ROUTE draw no preview here
        break;
    }
}

// The update counterpart of DrawToolPreview, with the same entity and depth guards but no triangle
// bracket. A surface placement passes the call on to its children, and a route placement is
// queued.
void dbCursorPlacement::UpdateToolPreview(const dbPlacementSnapshot& context)
{
    if (!context.m_pEntity || m_uDispatchDepth >= kMaxPreviewDepth)
        return;
    if (context.m_iType == dbPlacementType_SURFACE)
        UpdateSurfacePreview(context);
    else if (context.m_iType == dbPlacementType_ROUTE)
        QueueRoutePreview(context);
}

// Walks the children of a zone and updates those that have a placement of their own in the
// snapshot. A child without one is skipped here, whereas DrawSurfacePreview draws it with the
// zone's context.
void dbCursorPlacement::UpdateSurfacePreview(const dbPlacementSnapshot& context)
{
    ssfSurface* surface = CurrentSurface(context);
    if (!surface || !surface->IsKindOf(ssfESurfaceType_ZONE))
        return;
    ++m_uDispatchDepth;
    for (u32 i = 0; i < surface->GetChildCount(); ++i)
        if (const ssfSurface* child = surface->GetChild(i))
            if (const dbPlacementSnapshot* placement = FindChildPlacement(context, *child))
                UpdateToolPreview(*placement);
    --m_uDispatchDepth;
}

// Draws the first control point as a cube in every step, and the rest of the road only in step 2.
// Blue marks a valid placement and red an invalid one; the guide lines keep their light colour
// either way.
void dbCursorPlacement::DrawRoadPreview(const dbPlacementSnapshot& context)
{
    auto* line =
        dynamic_cast<stCoTransportLine*>(context.m_pEntity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE));
    const std::vector<P3f>& points = context.m_vControlPoints;
    if (!line || points.empty() || !m_pShapes)
        return;
    const mgColor light(64, 128, 255, 100);
    const mgColor edge = context.m_bValid ? mgColor(0, 0, 255, 255) : mgColor(255, 0, 0, 255);
    const mgColor face = context.m_bValid ? mgColor(0, 0, 255, 100) : mgColor(255, 0, 0, 100);
    m_pShapes->DrawCube(points[0], 10.f, edge, face);
    if (context.m_iRoadStep != 2)
        return;
    if (points.size() == 2)
        m_pShapes->DrawLine(points[0], points[1], light);
    else if (points.size() > 2)
    {
        // The guides join each end point to its neighbour. With three points they cover both legs;
        // with four they draw 0-1 and 2-3 and leave the stretch between 1 and 2 open.
        m_pShapes->DrawLine(points[1], points[0], light);
        m_pShapes->DrawLine(points.back(), points[points.size() - 2], light);
        // Follows the line through its sections: from the first control point to each section
        // start in turn, then to the last control point. With no sections this is one straight
        // line between the two ends.
        P3f previous = points[0];
        for (const stTransportSection& section : line->GetSections())
        {
            m_pShapes->DrawCube(section.GetStart(), 3.f, edge, face);
            m_pShapes->DrawLine(previous, section.GetStart(), edge);
            previous = section.GetStart();
        }
        m_pShapes->DrawLine(previous, points.back(), edge);
    }
    sclCollisionShape* shape = line->GetCollisionShape();
    if (shape && shape->IsType(sclECollisionType_TRANSPORTLINE))
        for (s32 i = 0; i < shape->GetEdgeCount(); ++i)
        {
            // These edges are two-dimensional, so they are drawn flat at height 0 and not on the
            // ground; DrawRoadDebug uses the 3D edges instead.
            sclSegment2D segment;
            shape->GetEdge(i, segment);
            m_pShapes->DrawLine(P3f(segment.a.x, segment.a.y, 0.f), P3f(segment.b.x, segment.b.y, 0.f), edge);
        }
}

// A plain surface gets vertex boxes but no fill. A zone gets both, unless it is a MULTIBUS, and
// then its children follow.
void dbCursorPlacement::DrawSurfacePreview(const dbPlacementSnapshot& context)
{
    ssfSurface* surface = CurrentSurface(context);
    if (!surface)
        return;
    if (!surface->IsKindOf(ssfESurfaceType_ZONE))
    {
        DrawSurface(context, *surface, false, true);
        return;
    }
    if (!surface->IsKindOf(ssfESurfaceType_MULTIBUS))
        DrawSurface(context, *surface, true, true);
    // Each child with its own context; a child no tool of its own drives takes the zone's.
    for (u32 i = 0; i < surface->GetChildCount(); ++i)
        if (ssfSurface* child = surface->GetChild(i))
            if (!child->IsKindOf(ssfESurfaceType_PLACEMENTROUTE))
            {
                const dbPlacementSnapshot* own = FindChildPlacement(context, *child);
                // With both flags off, a child gets no fill or vertex boxes of its own, but
                // DrawSurface still adds its road debug drawing, the box between its last vertex
                // and the ground, and the contents of a zone plot.
                DrawSurface(own ? *own : context, *child, false, false);
            }
}

// Validity is tested first: a valid placement is READY or VALID by its ready flag. An invalid one
// is INVALID only if it has an entity; without an entity the surface counts as EXISTING.
const mgColor& dbCursorPlacement::SurfaceColour(const dbPlacementSnapshot& context) const
{
    u32 entry = E_SURFACE_EXISTING;
    if (context.m_bValid)
        entry = context.m_bReady ? E_SURFACE_READY : E_SURFACE_VALID;
    else if (context.m_pEntity)
        entry = E_SURFACE_INVALID;
    return m_vSurfaceColors[entry].m_Box;
}

// Draws one surface in stages: vertex boxes, filled parts, road debug lines, the box down to the
// ground, and the sub-surfaces of a zone plot. The two flags govern only the first two stages; the
// others depend on the surface's kind and the context.
void dbCursorPlacement::DrawSurface(const dbPlacementSnapshot& context, ssfSurface& surface, bool fill,
                                    bool vertexBoxes)
{
    const mgColor& colour = SurfaceColour(context);
    const oxVector<P3f>& vertices = surface.GetVertices();
    const bool zone = surface.IsKindOf(ssfESurfaceType_ZONE);
    // In a zone, a connected vertex shows the connected colour whatever the state of the
    // placement. The index must be a valid vertex index, as it goes straight to the surface.
    auto vertexColour = [&](u32 i) -> mgColor {
        return zone && surface.IsVertexConnected(i) ? m_vSurfaceColors[E_SURFACE_CONNECTED].m_Box : colour;
    };
    if (vertexBoxes)
        for (u32 i = 0; i < (u32)vertices.size(); ++i)
        {
            const mgColor c = vertexColour(i);
            // The boxes take a third of each colour channel, so they stand out darker against the
            // fill: 255 becomes 85. Alpha is kept.
            MiniBox(vertices[i], m_fSurfaceBoxSize, mgColor(c.r / 3, c.g / 3, c.b / 3, c.a));
        }
    if (fill && m_pShapes)
    {
        // The engine draws triangles only inside its triangle bracket (held open already while a
        // tool preview draws); the plain coloured technique keeps the surface colour as it stands.
        const bool bracket = !m_bSolidsOpen;
        // The flag stays untouched for this local bracket. That works because the bracket is
        // closed again before the recursion below, where each sub-surface opens its own.
        if (bracket)
            m_pShapes->DrawTriangleBegin(k_szFillTechnique, 0.f);
        oxVector<P3f> batch;
        const P3f lift(0.f, 0.f, 1.f);
        for (ssfSurfacePart* part : surface.GetParts())
        {
            if (!part)
                continue;
            const oxVector<P3f>& polygon = part->GetVertices();
            // Cuts the polygon into a fan around its first vertex: five vertices give (0,1,2),
            // (0,2,3) and (0,3,4). A part with fewer than three vertices adds nothing. The lift
            // keeps the fill one unit above the surface.
            for (size_t k = 2; k < polygon.size(); ++k)
            {
                batch.push_back(polygon[0] + lift);
                batch.push_back(polygon[k - 1] + lift);
                batch.push_back(polygon[k] + lift);
                // Tested only after a whole triangle has been added, so a batch always holds a
                // multiple of three vertices. It may pass the limit by up to three before it is
                // drawn; the remainder is drawn after the loop.
                if (batch.size() > k_uFillBatchVertices)
                {
                    m_pShapes->DrawTriangleList(batch, colour);
                    batch.clear();
                }
            }
        }
        if (!batch.empty())
            m_pShapes->DrawTriangleList(batch, colour);
        if (bracket)
            m_pShapes->DrawTriangleEnd();
    }
    // A child's own context may lack an entity, and DrawRoadDebug dereferences it, so the test has
    // to come first.
    if (context.m_pEntity && surface.IsKindOf(ssfESurfaceType_PLACEMENTROAD))
        DrawRoadDebug(context);
    if (!vertices.empty() && m_pShapes)
    {
        const P3f& v = vertices.back();
        const f32 d = v.z - GroundHeight(v.x, v.y, true);
        // A last vertex that lies practically on the ground or water needs no box, and one would
        // be too thin to see.
        if (std::fabs(d) > 0.01f)
        {
            mgColor c = vertexColour((u32)vertices.size() - 1);
            c.a = (u8)(c.a >> 1);
            // The box spans from the vertex to the ground whichever is higher. A vertex at 30 over
            // ground at 20 gives d = 10, centre 25 and half height 5, so 20 to 30; a vertex at 10
            // gives d = -10, centre 15 and a box from 10 to 20.
            const P3f centre(v.x, v.y, v.z - d / 2.f);
            const P3f half(1.f, 1.f, std::fabs(d) / 2.f);
            m_pShapes->DrawFilledBox(centre - half, centre + half, c, c);
        }
    }
    // A zone plot shows what its zone's placement lays inside it, filled in the same colour. A
    // sub-surface may be a plot again: the drawing goes as deep as the tool dispatch at most.
    if (context.m_pEntity && m_bDrawSubPlacementSurfaces && surface.IsKindOf(ssfESurfaceType_PLACEMENTZONE) &&
        m_uDispatchDepth < kMaxPreviewDepth)
        if (const dbPlacementZoneSurfaces* zone = FindZoneSurfaces(context, surface))
        {
            // Shares the counter of the tool dispatch, so nested projects and nested plots
            // together stay within the one limit. The sub-surfaces are drawn with the same
            // context, which is why they take the same state colour.
            ++m_uDispatchDepth;
            for (ssfSurface* sub : zone->m_vSubSurfaces)
                if (sub)
                    DrawSurface(context, *sub, true, false);
            --m_uDispatchDepth;
        }
}

// Two independent debug drawings, each behind its own setting: white collision edges, and a text
// label for each section that has a foundation prototype. Without a transport line on the entity
// neither is drawn.
void dbCursorPlacement::DrawRoadDebug(const dbPlacementSnapshot& context)
{
    auto* line =
        dynamic_cast<stCoTransportLine*>(context.m_pEntity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE));
    if (!line)
        return;
    if (SettingOn("Render/RoadCollision") && m_pShapes)
    {
        // The collision parts: the shape's edges where they stand.
        sclCollisionShape* shape = line->GetCollisionShape();
        if (shape && shape->IsType(sclECollisionType_TRANSPORTLINE))
            for (s32 i = 0; i < shape->GetEdgeCount(); ++i)
            {
                sclSegment3D edge;
                shape->GetEdge3D(i, edge);
                m_pShapes->DrawLine(edge.a, edge.b, mgColor(255, 255, 255, 255));
            }
    }
    gtTextManager* text = gtTextManager::s_GetInstance();
    gtTextEntryList* labels = text ? text->GetQueue(0) : nullptr;
    if (!labels || !SettingOn("Render/RoadFoundation"))
        return;
    const oxEnumText<scnETransportFoundation>* names = oxEnumText<scnETransportFoundation>::s_GetInstance();
    const oxVector<stTransportSection>& sections = line->GetSections();
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const scnTransportFoundationRef& foundation = sections[i].GetFoundation();
        if (!foundation.m_pPrototype)
            continue;
        // The label sits halfway between this section's start and the next one's, raised by 10.
        // The last section has no successor, so its label stays over its own start.
        P3f at = sections[i].GetStart();
        if (i + 1 < sections.size())
            at = (at + sections[i + 1].GetStart()) * 0.5f;
        at.z += 10.f;
        const oxFixedString* name = names ? names->GetText((s32)foundation.m_eKind) : nullptr;
        const char* kind = name ? name->c_str() : "";
        const scnPsTransportFoundation* section = scnTransportFoundationManager::s_SectionOf(foundation.m_pPrototype);
        char label[64];
        // The index is added only when the foundation has more than one element of this kind, as
        // it would tell nothing otherwise. snprintf cuts a long name to the 63 characters that
        // fit.
        if (section && section->GetElement(foundation.m_eKind) > 1)
            std::snprintf(label, sizeof(label), "%s%d", kind, (s32)foundation.m_uIndex);
        else
            std::snprintf(label, sizeof(label), "%s", kind);
        labels->Add(at, section ? section->GetDebugColor() : mgColor(255, 255, 255, 255), label);
    }
}

// Marks the selected trees with cubes, one face colour for each of the four kinds. The kind is the
// key into the tree lists and also the index into the snapshot's selection flags, so the two must
// be numbered alike.
void dbCursorPlacement::DrawForestPreview(const dbPlacementSnapshot& context)
{
    auto* forest =
        dynamic_cast<slvCoForestPosition*>(context.m_pEntity->GetComponentExact(slvCoForestPosition::E_COMPONENT_TYPE));
    if (!forest || !m_pShapes)
        return;
    static const mgColor kFaces[4] = {mgColor(0, 0, 255, 100), mgColor(0, 255, 0, 100), mgColor(0, 255, 255, 100),
                                      mgColor(255, 255, 0, 100)};
    const mgColor edge(0, 0, 255, 255);
    for (s32 kind = 0; kind < 4; ++kind)
    {
        const slvCoForestPosition::TreeLists& lists = forest->GetTreeLists();
        auto found = lists.find(kind);
        if (found == lists.end())
            continue;
        const std::vector<bool>& selected = context.m_avForestSelection[kind];
        // Flags and trees are paired by index, and the loop stops at the shorter list: five trees
        // with three flags look at the first three only.
        for (size_t t = 0; t < found->second.size() && t < selected.size(); ++t)
            if (selected[t])
            {
                const P3f& tree = found->second[t].m_Position;
                // Tree positions are offsets from the cursor in x and y, but their height is used
                // as it stands. A tree at (4, -2, 12) with the cursor at (100, 50, 9) is marked at
                // (104, 48, 12).
                m_pShapes->DrawCube(P3f(tree.x + context.m_Cursor.x, tree.y + context.m_Cursor.y, tree.z), 10.f, edge,
                                    kFaces[kind]);
            }
    }
}

// Maps a height difference to a colour: above zero on the up ramp towards m_TerraformRange.y,
// otherwise on the down ramp towards m_TerraformRange.x. The lower end is negative, so both it and
// the difference are negated: -2 in a range starting at -8 gives a share of 0.25.
mgColor dbCursorPlacement::TerraformColour(f32 d) const
{
    // Differences under half a unit count as level. Zero falls through to the down ramp with a
    // share of 0, so level ground shows that ramp's minimum colour.
    if (std::fabs(d) < 0.5f)
        d = 0.f;
    if (d > 0.f)
    {
        const dbCursorPlacementColorRange& up = m_vTerraformColors[E_TERRAFORM_UP];
        return MixColour(up.m_MinColor, up.m_MaxColor, RampShare(d, m_TerraformRange.y));
    }
    const dbCursorPlacementColorRange& down = m_vTerraformColors[E_TERRAFORM_DOWN];
    return MixColour(down.m_MinColor, down.m_MaxColor, RampShare(-d, -m_TerraformRange.x));
}

void dbCursorPlacement::DrawTerraformBoxes(const dbPlacementSnapshot& context)
{
    for (const P3f& p : context.m_vTerraformPoints)
    {
        // The difference is measured either from the centre's height or from the ground under each
        // point, without water. The first shows the shape relative to the centre, the second the
        // change against the terrain.
        const f32 reference = m_bShowDiffFromCenter ? context.m_Centre.z : GroundHeight(p.x, p.y, false);
        MiniBox(p, m_fTerraformBoxSize, TerraformColour(p.z - reference));
    }
    MiniBox(context.m_Centre, m_fTerraformCenterBoxSize, m_TerraformCenterBoxColor);
}

void dbCursorPlacement::DrawTerraformInfluence(const dbPlacementSnapshot& context)
{
    if (!context.m_bInfluence)
        return;
    MiniBox(context.m_InfluenceCell, 5.f, mgColor(255, 0, 255, 255));
    for (const dbPlacementSegment& segment : context.m_vInfluenceSegments)
    {
        const P3f span = segment.m_End - segment.m_Start;
        const f32 length = span.Length();
        // One box for every two units of length, and at least one, so the division below never
        // meets zero. A length of 9 gives four boxes, 2.25 apart; the segment's end gets none.
        const u32 n = length > 2.f ? (u32)(length * 0.5f) : 1u;
        for (u32 i = 0; i < n; ++i)
            MiniBox(segment.m_Start + span * ((f32)i / (f32)n), 1.f, mgColor(255, 0, 0, 255));
    }
}

// Lines the outline of each active surface with boxes that follow the ground. An entity without a
// surface position gets a single box at the centre instead.
void dbCursorPlacement::DrawBulldozerPreview(const dbPlacementSnapshot& context)
{
    auto* position =
        dynamic_cast<ssfCoSurfacePosition*>(context.m_pEntity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    if (!position)
    {
        MiniBox(context.m_Centre, m_fBulldozerBoxSize, m_BulldozerColor);
        return;
    }
    for (ssfSurfaceOperation* surface : position->GetSurfaces())
    {
        if (!surface || !surface->IsActive())
            continue;
        const oxVector<P3f>& outline = surface->GetVertices();
        for (size_t j = 0; j < outline.size(); ++j)
        {
            P3f a = outline[j];
            // The remainder joins the last vertex back to the first, which closes the outline.
            P3f b = outline[(j + 1) % outline.size()];
            a.z = GroundHeight(a.x, a.y, false);
            b.z = GroundHeight(b.x, b.y, false);
            const f32 length = (b - a).Length();
            // The edge is cut into whole steps and the remainder is spread over them: length 10
            // with an interpolation length of 4 gives two boxes, at 0 and 5. The edge's end is
            // left out because the next edge starts with it.
            const u32 n =
                m_fBulldozerInterpolationLength < length ? (u32)(length / m_fBulldozerInterpolationLength) : 1u;
            for (u32 k = 0; k < n; ++k)
            {
                P3f point = a + (b - a) * ((f32)k / (f32)n);
                // The ground is sampled again at each box, since the straight line between the two
                // ends would cut through hills and float over dips.
                point.z = GroundHeight(point.x, point.y, false);
                MiniBox(point, m_fBulldozerBoxSize, m_BulldozerColor);
            }
        }
    }
}

void dbCursorPlacement::DrawParticlePreview(const dbPlacementSnapshot& context)
{
    // State 1 is the tool's refresh, which the placement code runs before it describes the tool:
    // a refresh that reaches state 2 arrives here as state 2.
    if (context.m_iParticleState != 2 || !m_pShapes)
        return;
    const P3f& c = context.m_Cursor;
    const mgColor marker(0, 0, 255, 128);
    // A marker two units on each side, standing on the cursor's height and not centred on it. The
    // particle bounds in the box after it are relative to the cursor, hence the addition.
    m_pShapes->DrawFilledBox(P3f(c.x - 1.f, c.y - 1.f, c.z), P3f(c.x + 1.f, c.y + 1.f, c.z + 2.f), marker, marker);
    m_pShapes->DrawFilledBox(c + context.m_ParticleMin, c + context.m_ParticleMax, mgColor(0, 0, 0, 255),
                             mgColor(77, 38, 148, 100));
}
