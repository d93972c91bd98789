// The road tool's validation: collisions of the line and of the preview lines
// cut from it, ground and layers under every section's corners, foundation
// heights, water under terraformed sections, the angle between sections and
// the line crossing itself.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "scnFeedback.h"
#include "scnPsTransportFoundation.h"
#include "ssfPolygon.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPSPlacement.h"
#include "vplPlacementCollisionHandler.h"
#include "vplPlacementManager.h"
#include "vplPlacementRoad.h"
#include "vplZoningAccess.h"

namespace
{
// The log channel of this check code; the two errors in Update are logged under it.
constexpr const char* kRoadCheckModule = "VIEWPLACEMENT";
// The component type CheckCollisions asks a shape's owner for to learn where it stands. The result
// still goes through a dynamic_cast, so a component of another class counts as none.
constexpr s32 kRoadCheckBasePositionType = 26;

// The prototype set on the state wins over the one of the preview entity. Null when the state has
// neither, so callers need a fallback of their own.
ceEntityPrototype* RoadCheckPrototypeOf(const vplPlacementState* state)
{
    if (state->m_pPrototype)
        return state->m_pPrototype;
    return state->m_pEntity ? state->m_pEntity->GetPrototype() : nullptr;
}

// Null for a null prototype, for one without a PLACEMENT section and for a section of another
// class. The checks differ in what they then use: the default section, the road's, or nothing.
const vplPSPlacement* RoadCheckPlacementOf(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                     : nullptr;
}

// The section's frame: start, end, direction and the unit across it.
struct vplRoadSectionFrame
{
    P3f m_Start;
    P3f m_End;
    P2f m_Direction;
    P2f m_Across;
};

// The index counts the sections of GetSectionCount(true), so loops must use that same flag. Across
// is the direction turned a quarter to the left: direction (1, 0) gives across (0, 1). Its length
// equals the direction's, and callers scale it by half the width on the assumption that it is 1.
vplRoadSectionFrame RoadCheckFrame(const stCoTransportLine& line, u32 index)
{
    vplRoadSectionFrame frame;
    f32 length = 0.f;
    line.ComputeSectionPosition(frame.m_Start, frame.m_End, frame.m_Direction, length, (s32)index, true);
    frame.m_Across = P2f(-frame.m_Direction.y, frame.m_Direction.x);
    return frame;
}

P3f RoadCheckMiddle(const vplRoadSectionFrame& frame) { return (frame.m_Start + frame.m_End) * 0.5f; }

// Whether the entity belongs to the placement in progress rather than to the
// placed city: the object the manager places (the zone a zone's road is laid
// for) or a preview a zone took from the zoning manager (its plots, houses and
// other roads).
bool RoadCheckIsPlacementPreview(vplPlacementManager* manager, const ceEntity* entity)
{
    // Shapes without an owning entity reach this through CheckCollisions, and they are never
    // previews.
    if (!entity)
        return false;
    if (manager && manager->GetState().GetEntity() == entity)
        return true;
    return vplZoningIsPreviewInUse(entity);
}

// True only for a proper crossing, where each segment has its ends strictly on both sides of the
// other. With a (0, 0), b (2, 0), c (1, -1), d (1, 1) the four values are 2, -2, -2, 2 and the
// answer is true. Moving c to (1, 0) makes d3 zero and the answer false, so segments that merely
// touch or lie along each other do not count.
bool RoadSegmentsCross(const P2f& a, const P2f& b, const P2f& c, const P2f& d)
{
    const auto cross = [](const P2f& o, const P2f& p, const P2f& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const f32 d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0.f && d2 < 0.f) || (d1 < 0.f && d2 > 0.f)) && ((d3 > 0.f && d4 < 0.f) || (d3 < 0.f && d4 > 0.f));
}

bool RoadPiecesCross(const vplRoadPieceOutline& p, const vplRoadPieceOutline& q)
{
    // Cheap rejection by bounding boxes before up to sixteen edge pairs are tried. It matters
    // because the caller compares nearly every pair of pieces. Boxes that only touch go on to the
    // exact test.
    if (p.m_Max.x < q.m_Min.x || q.m_Max.x < p.m_Min.x || p.m_Max.y < q.m_Min.y || q.m_Max.y < p.m_Min.y)
        return false;
    for (u32 i = 0; i < 4; ++i)
        for (u32 j = 0; j < 4; ++j)
            if (RoadSegmentsCross(p.m_aCorners[i], p.m_aCorners[(i + 1) % 4], q.m_aCorners[j],
                                  q.m_aCorners[(j + 1) % 4]))
                return true;
    return false;
}
} // namespace

// Fills one outline per section, so index i in the result is section i of the line;
// CheckSelfCrossing relies on that to find the section to report. Earlier contents of the output
// are dropped.
void vplPlacementRoad::s_CollectPieceOutlines(const stCoTransportLine& line, f32 halfWidth,
                                              oxVector<vplRoadPieceOutline>& out)
{
    out.clear();
    const u32 count = line.GetSectionCount(true);
    out.reserve(count);
    for (u32 i = 0; i < count; ++i)
    {
        const vplRoadSectionFrame frame = RoadCheckFrame(line, i);
        const P2f s(frame.m_Start.x, frame.m_Start.y), e(frame.m_End.x, frame.m_End.y);
        const P2f side = frame.m_Across * halfWidth;
        vplRoadPieceOutline piece;
        // The corners run round the quad, because RoadPiecesCross joins corner i to corner (i + 1)
        // % 4. A section from (0, 0) to (10, 0) with half width 2 gives (0, -2), (10, -2), (10,
        // 2), (0, 2). Another order would turn two sides into diagonals.
        piece.m_aCorners[0] = s - side;
        piece.m_aCorners[1] = e - side;
        piece.m_aCorners[2] = e + side;
        piece.m_aCorners[3] = s + side;
        piece.m_Min = piece.m_Max = piece.m_aCorners[0];
        for (const P2f& corner : piece.m_aCorners)
        {
            piece.m_Min = P2f(std::min(piece.m_Min.x, corner.x), std::min(piece.m_Min.y, corner.y));
            piece.m_Max = P2f(std::max(piece.m_Max.x, corner.x), std::max(piece.m_Max.y, corner.y));
        }
        out.push_back(piece);
    }
}

// Neighbouring pieces share an end and overlap at every bend, so only pieces at least two apart
// are compared. Four pieces give the pairs (0, 2), (0, 3) and (1, 3); fewer than three give none.
// The work grows with the square of the count, which is why a caller that needs only the answer
// passes null and gets it at the first crossing.
bool vplPlacementRoad::s_FindSelfCrossings(const oxVector<vplRoadPieceOutline>& pieces, oxVector<u32>* crossing)
{
    bool found = false;
    const u32 count = (u32)pieces.size();
    for (u32 j = 2; j < count; ++j)
        for (u32 i = 0; i + 2 <= j; ++i)
            if (RoadPiecesCross(pieces[i], pieces[j]))
            {
                found = true;
                if (!crossing)
                    return true;
                crossing->push_back(j);
                // One crossing is enough to list piece j; going on could list it again for another
                // earlier piece.
                break;
            }
    return found;
}

// Runs every check on the shaped line and leaves the verdict in m_bValid. The return value says
// only whether the entity could be checked at all: a road that fails its checks still returns
// true. The verdict starts as false, so the two error exits leave the placement invalid.
bool vplPlacementRoad::Update(vplPlacementState* state)
{
    state->m_bValid = false;
    ceEntity* entity = state->m_pEntity;
    stCoTransportLine* own = s_GetLine(entity);
    if (!own)
    {
        OX_ERROR_BUILD(kRoadCheckModule, "[vplPlacementRoad] : Missing component STCOTRANSPORTLINE on entity");
        return false;
    }
    if (!own->GetShape() || !own->GetShape()->IsType(sclECollisionType_TRANSPORTLINE))
    {
        OX_ERROR_BUILD(kRoadCheckModule, "[vplPlacementRoad] : Missing shape TRANSPORTLINE on entity");
        return false;
    }
    vplPlacementManager* manager = s_GetContext().m_pManager;
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : sbPlacementRuler::s_FindInstance();
    // Without a ruler the distance is 0, and no difference is below 0, so even a line with
    // coinciding ends is then checked in full.
    const f32 close = ruler ? ruler->GetJunctionMinDistance() : 0.f;
    const oxVector<vplPathPoint>& path = state->m_vPath;
    // A line still being drawn, or one whose ends lie closer than the junction distance on both
    // axes, counts as valid without any check. With a distance of 8, ends 5 and 3 apart are
    // skipped, while ends 5 and 9 apart are checked. The empty test must come before front() and
    // back().
    if (!state->m_bComplete || path.empty() ||
        (std::fabs(path.front().m_Position.x - path.back().m_Position.x) < close &&
         std::fabs(path.front().m_Position.y - path.back().m_Position.y) < close))
    {
        state->m_bValid = true;
        return true;
    }
    vplRoadPlugin* plugin = s_GetPlugin(state);
    stTransportManager* transport = stTransportManager::s_FindInstance();
    oxVector<stCoTransportLine*> lines;
    // Lines derived from the preview are checked for collisions only; the ground, foundation,
    // angle and crossing checks look at the entity's own line.
    if (transport && !(plugin && plugin->m_bOwnLineOnly))
        transport->CollectDerivedLinesOf(entity, lines);
    // The own line is added whatever happened above, so it is checked for collisions even without
    // a transport manager.
    lines.push_back(own);
    bool failed = false;
    // The check stands left of the "or" so that it runs even after an earlier failure. Swapped
    // round, the first failing line would suppress the feedbacks of all the others.
    for (stCoTransportLine* line : lines)
        if (line && line->GetShape() && line->GetShape()->IsType(sclECollisionType_TRANSPORTLINE))
            failed = !CheckCollisions(state, *own, *line) || failed;
    failed = !CheckGroundAndLayers(state, *own) || failed;
    failed = !CheckFoundations(state, *own) || failed;
    // Asked only when nothing has failed so far, so its feedback does not join those of a ground
    // or foundation failure. As failed is false here, the plain assignment loses no earlier
    // result.
    if (!failed)
        failed = !CheckUnderwaterTerraform(state, *own);
    failed = !CheckSectionAngles(state, *own) || failed;
    failed = !CheckSelfCrossing(state, *own) || failed;
    if (manager)
    {
        manager->MarkTreesUnderEntity(entity);
        manager->AddEntitiesUnderEntity(entity);
    }
    // The network's feedbacks for the entity; the manager posts them with the
    // others it collects, so only their kind is read here.
    bool error = false;
    if (state->m_bShowFeedbacks && transport)
        if (stTransportFeedbackManager* network = transport->GetFeedbackManager())
        {
            u32 position = 0;
            while (scnFeedback* feedback = network->FindFeedback(entity, position))
            {
                const scnFeedbackDefinition* definition = feedback->GetDefinition();
                if (definition && definition->HasValidType() && definition->GetType() == scnEFeedbackType_ERROR)
                    error = true;
            }
        }
    state->m_bValid = !failed && !error;
    // The entities the road takes over show that they go.
    HighlightListed(state, true);
    return true;
}

// Tests one line, either the own line or one derived from it, against the shapes around it.
// Without a manager or one of the two shapes there is nothing to compare and the line passes.
// Besides answering, it can put overlapped entities on the destructor's list, so a call has
// effects beyond feedbacks.
bool vplPlacementRoad::CheckCollisions(vplPlacementState* state, stCoTransportLine& own, stCoTransportLine& line)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    sclTransportLineShape* shape = line.GetShape();
    sclTransportLineShape* ownShape = own.GetShape();
    if (!manager || !shape || !ownShape)
        return true;
    const bool show = state->m_bShowFeedbacks;
    vplRoadPlugin* plugin = s_GetPlugin(state);
    const sbPlacementRuler* ruler = manager->GetRuler();
    const f32 tolerance = ruler ? ruler->GetCollisionTolerance() : 0.f;
    sclBox2D box;
    // The box is deliberately wide and only gathers candidates; the tests by shape type below
    // decide.
    shape->GetBoundingBox(box, s_fSearchMargin);
    std::vector<sclCollisionShape*> found;
    manager->CollectShapesInRect(box, found);
    // The outlines have to be built before the offsets below read them. For the own line both
    // pointers are the same shape.
    shape->BuildOutline();
    ownShape->BuildOutline();
    ssfPolygon shrunk;
    // The tolerance allows a slight overlap with placed entities. If the offset fails, the full
    // outline takes its place, so there is always a polygon to test with.
    if (!shape->GetOutline().Offset(-tolerance, shrunk))
        shrunk = shape->GetOutline();
    ssfPolygon ownSurface, lineSurface;
    if (!ownShape->GetOutline().Offset(s_fSurfaceMargin, ownSurface))
        ownSurface = ownShape->GetOutline();
    if (!shape->GetOutline().Offset(s_fSurfaceMargin, lineSurface))
        lineSurface = shape->GetOutline();
    sclBox2D lineBox;
    shape->GetBoundingBox(lineBox, 0.f);
    vplPlacementCollisionHandlerManager* handlers = manager->GetCollisionHandlerManager();
    ceEntity* entity = state->m_pEntity;
    bool failed = false;
    // Decides what an overlap means. When the placement takes overlapped entities and the
    // destructor does not call the root blocking, the entity is listed for removal and the road
    // does not fail. In every other case it is a collision. vplRoadDestructor calls every entity
    // blocking, so with that destructor nothing is taken over.
    const auto takeOrFail = [&](sclCollisionShape* other, const P3f& at) {
        ceEntity* root = plugin ? plugin->m_pDestructor->ResolveTarget(other) : nullptr;
        if (plugin && plugin->m_bTakeOverlapped && root && !plugin->m_pDestructor->IsBlocking(root))
        {
            plugin->m_pDestructor->AddEntity(root);
            manager->AddPendingShape(other, true);
            return;
        }
        failed = true;
        if (show)
            AddFeedback(vplERoadFeedback_COLLISION, at, entity);
    };
    for (sclCollisionShape* other : found)
    {
        // The checked line, the own line and whatever else belongs to the preview entity would
        // always overlap the road, so they are left out. A derived line therefore never collides
        // with the line it was cut from.
        if (!other || other == shape || other == ownShape || (entity && other->GetEntity() == entity))
            continue;
        if (RoadCheckIsPlacementPreview(manager, other->GetEntity()))
            continue;
        bool collides = false;
        // A handler can clear a pair by answering true with collides left false. If it reports a
        // collision, or no handler takes the pair, the tests by type below still decide.
        if (handlers && handlers->HandleToolCollision(other, shape, state, collides) && !collides)
            continue;
        ceEntity* owner = other->GetEntity();
        P3f at(0.f, 0.f, 0.f);
        if (const auto* base =
                owner ? dynamic_cast<const sbCoBasePosition*>(owner->GetComponent(kRoadCheckBasePositionType))
                      : nullptr)
            base->CopyPosition(at);
        if (other->IsType(sclECollisionType_ENTITYPOS))
        {
            if (other->IntersectsPolygon(shrunk))
                takeOrFail(other, at);
        }
        else if (other->IsType(sclECollisionType_SURFACE))
        {
            // A surface must meet both the own line and the line being checked. One that touches a
            // derived line alone is no collision; for the own line the two tests are the same.
            if (other->IntersectsPolygon(ownSurface) && other->IntersectsPolygon(lineSurface))
                takeOrFail(other, at);
        }
        else if (other->IsType(sclECollisionType_TERRAINBORDER))
        {
            sclBox2D border;
            other->GetBoundingBox(border, 0.f);
            // Boxes that only touch still count as overlapping. The boxes alone settle the
            // failure; the sections are walked afterwards just to find places for feedbacks, so
            // the check can fail without raising one.
            if (border.x0 > lineBox.x1 || border.x1 < lineBox.x0 || border.y0 > lineBox.y1 || border.y1 < lineBox.y0)
                continue;
            failed = true;
            if (!show)
                continue;
            for (u32 i = 0; i < line.GetSectionCount(true); ++i)
            {
                P3f start, end;
                f32 length = 0.f;
                line.GetSectionSegment(start, end, length, (s32)i, false, true);
                // One feedback per section at most: the end is tried only when the start lies
                // outside the border shape.
                if (other->ContainsPoint(P2f(start.x, start.y)))
                    AddFeedback(vplERoadFeedback_COLLISION, start, entity);
                else if (other->ContainsPoint(P2f(end.x, end.y)))
                    AddFeedback(vplERoadFeedback_COLLISION, end, entity);
            }
        }
    }
    return !failed;
}

bool vplPlacementRoad::CheckGroundAndLayers(vplPlacementState* state, stCoTransportLine& line)
{
    return CheckLineGround(state, line, state->m_bShowFeedbacks, nullptr);
}

// Both the road's placement rules and those of the section's foundation must hold at all four
// corners. A section passed in replaces the road's rules only, not the foundation's. Without a
// ground picker the layer constraints are still checked and the ground type is not.
bool vplPlacementRoad::CheckLineGround(vplPlacementState* state, stCoTransportLine& line, bool feedbacks,
                                       const vplPSPlacement* section)
{
    const vplPSPlacement* road = section ? section : RoadCheckPlacementOf(RoadCheckPrototypeOf(state));
    if (!road)
        road = vplPSPlacement::s_GetDefaultSection();
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    // The y of the line's dimension is its width; the corners lie half of it to each side.
    const f32 half = 0.5f * line.GetDimension().y;
    const bool show = feedbacks;
    bool failed = false;
    for (u32 i = 0; i < line.GetSectionCount(true); ++i)
    {
        const stTransportSection* record = line.GetSection(i, true);
        if (!record || !record->IsActive())
            continue;
        const vplRoadSectionFrame frame = RoadCheckFrame(line, i);
        const P2f side = frame.m_Across * half;
        // Each corner keeps the height of its own end, so on a slope the layer constraints see two
        // heights per section.
        const P3f corners[4] = {
            P3f(frame.m_Start.x + side.x, frame.m_Start.y + side.y, frame.m_Start.z),
            P3f(frame.m_Start.x - side.x, frame.m_Start.y - side.y, frame.m_Start.z),
            P3f(frame.m_End.x + side.x, frame.m_End.y + side.y, frame.m_End.z),
            P3f(frame.m_End.x - side.x, frame.m_End.y - side.y, frame.m_End.z),
        };
        const vplPSPlacement* sectionOwn = RoadCheckPlacementOf(record->GetFoundation().m_pPrototype);
        const vplPSPlacement* sections[2] = {road, sectionOwn};
        for (const vplPSPlacement* placement : sections)
        {
            if (!placement)
                continue;
            for (const P3f& corner : corners)
            {
                // COUNT stands for "this corner passes". A layer failure is found first and keeps
                // the ground type from being looked at, so a corner raises at most one feedback
                // per set of rules.
                u32 kind = vplERoadFeedback_COUNT;
                if (!placement->GetLayerConstraints().Check(corner, nullptr))
                    kind = vplERoadFeedback_LAYER;
                else if (picker && placement->GetGroundType() != vplEGroundType_ANY)
                {
                    const f32 terrain = picker->GetHeight(corner.x, corner.y, false);
                    const f32 water = picker->GetWaterLevel();
                    // Water exactly level with the terrain passes both rules. With water at 10,
                    // terrain at 8 fails a TERRAIN placement and terrain at 12 fails a WATER one.
                    if (placement->GetGroundType() == vplEGroundType_TERRAIN && water > terrain)
                        kind = vplERoadFeedback_ONTERRAIN;
                    else if (placement->GetGroundType() == vplEGroundType_WATER && water < terrain)
                        kind = vplERoadFeedback_ONWATER;
                }
                if (kind == vplERoadFeedback_COUNT)
                    continue;
                failed = true;
                // All corners report at the section's middle, so one section can raise up to eight
                // feedbacks at the same spot: four corners under two sets of rules.
                if (show)
                    AddFeedback(kind, RoadCheckMiddle(frame), state->m_pEntity);
            }
        }
    }
    return !failed;
}

// Compares each section's height with the terrain and water below it, by the limits of the
// foundation it stands on. Only the section's start is measured. Inactive sections are included
// here, unlike in the ground check. Without a ground picker there are no heights to compare and
// the line passes.
bool vplPlacementRoad::CheckFoundations(vplPlacementState* state, stCoTransportLine& line)
{
    const ceEntityPrototype* roadPrototype = RoadCheckPrototypeOf(state);
    const auto* roadSection = roadPrototype ? dynamic_cast<const scnPsTransportFoundation*>(roadPrototype->GetSection(
                                                  scnPsTransportFoundation::E_SECTION_TYPE, false))
                                            : nullptr;
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    if (!picker)
        return true;
    const bool show = state->m_bShowFeedbacks;
    bool failed = false;
    for (u32 i = 0; i < line.GetSectionCount(true); ++i)
    {
        const stTransportSection* record = line.GetSection(i, true);
        if (!record)
            continue;
        // A section prototype without its own foundation section takes the
        // default one; a section without prototype takes the road's.
        const ceEntityPrototype* own = record->GetFoundation().m_pPrototype;
        const auto* section = own ? dynamic_cast<const scnPsTransportFoundation*>(
                                        own->GetSection(scnPsTransportFoundation::E_SECTION_TYPE, true))
                                  : roadSection;
        if (!section)
            continue;
        const P3f& at = record->GetStart();
        bool tooLow = false;
        // On failure tooLow tells which limit was broken, and that picks the feedback.
        if (section->CheckAltitudeValidity(at, record->GetFoundation().m_eKind, picker->GetHeight(at.x, at.y, false),
                                           picker->GetWaterLevel(), tooLow))
            continue;
        failed = true;
        if (show)
            AddFeedback(tooLow ? vplERoadFeedback_TOOLOW : vplERoadFeedback_TOOHIGH, at, state->m_pEntity);
    }
    return !failed;
}

// Fails sections that would terraform the ground while one of their ends lies below the water
// level. Update calls it last of the height checks, and only if the others passed.
bool vplPlacementRoad::CheckUnderwaterTerraform(vplPlacementState* state, stCoTransportLine& line)
{
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    if (!picker)
        return true;
    vplPlacementManager* manager = s_GetContext().m_pManager;
    const vplLandscapeTerraformingManager* terraforming = manager ? manager->GetTerraformingManager() : nullptr;
    const vplPSPlacement* defaults =
        terraforming ? terraforming->GetDefaultPlacementSection() : vplPSPlacement::s_GetDefaultSection();
    const vplPSPlacement* road = RoadCheckPlacementOf(RoadCheckPrototypeOf(state));
    const f32 water = picker->GetWaterLevel();
    const bool show = state->m_bShowFeedbacks;
    bool failed = false;
    for (u32 i = 0; i < line.GetSectionCount(true); ++i)
    {
        const stTransportSection* record = line.GetSection(i, true);
        if (!record || !record->IsActive())
            continue;
        const ceEntityPrototype* own = record->GetFoundation().m_pPrototype;
        // A section with a foundation prototype goes by that prototype's placement, or the default
        // one if it has none. A section without a prototype goes by the road's placement, and is
        // skipped when the road has none.
        const vplPSPlacement* placement = own ? RoadCheckPlacementOf(own) : road;
        if (own && !placement)
            placement = defaults;
        if (!placement)
            continue;
        const vplPSPlacementTerraforming* block = &placement->GetTerraformingBlock();
        // A placement can hand its terraforming settings over to the default section. Without a
        // default section its own block is used after all.
        if (block->m_bUseDefault && defaults)
            block = &defaults->GetTerraformingBlock();
        if (!block->m_bEnabled)
            continue;
        const vplRoadSectionFrame frame = RoadCheckFrame(line, i);
        // Both ends must be at or above the water. With water at 10, ends at 10 and 10 pass, while
        // ends at 12 and 9 fail.
        if (frame.m_Start.z >= water && frame.m_End.z >= water)
            continue;
        failed = true;
        if (show)
            AddFeedback(vplERoadFeedback_UNDERWATERTERRAFORM, RoadCheckMiddle(frame), state->m_pEntity);
    }
    return !failed;
}

// Compares directions by their dot product, which is the cosine of the turn for unit vectors, so a
// smaller value means a sharper turn. A limit of 60 degrees gives 0.5: a 45 degree turn (0.71)
// passes and a 90 degree turn (0) fails. Without a prototype section the limit is 180 degrees, or
// -1, which rules out no turn.
bool vplPlacementRoad::CheckSectionAngles(vplPlacementState* state, stCoTransportLine& line)
{
    const stPsTransportLine* prototype = line.GetPrototypeSection();
    const f32 degrees = prototype ? prototype->GetMaxAngleBetweenSections() : 180.f;
    const f32 limit = std::cos(degrees * 3.14159265358979f / 180.f);
    const u32 count = line.GetSectionCount(true);
    // Must come before the next step, which reads section 0 without a null test.
    if (count == 0)
        return true;
    bool failed = false;
    P2f previous = line.GetSection(0, true)->GetDirection();
    // Each valid section against the last valid one before it (section 0 to begin with).
    for (u32 i = 1; i < count; ++i)
    {
        const stTransportSection* section = line.GetSection(i, true);
        if (!section->IsActive())
            continue;
        const P2f d = section->GetDirection();
        if (d.x * previous.x + d.y * previous.y < limit)
        {
            failed = true;
            if (state->m_bShowFeedbacks)
                AddFeedback(vplERoadFeedback_ACUTEANGLE, section->GetStart(), state->m_pEntity);
        }
        // Moves on after a failure too, so one sharp bend is reported once and the following
        // section is compared with its real neighbour.
        previous = d;
    }
    return !failed;
}

// A prototype that lets crossed lines be broken up is allowed to cross itself, so nothing is
// tested for it.
bool vplPlacementRoad::CheckSelfCrossing(vplPlacementState* state, stCoTransportLine& line)
{
    const stPsTransportLine* prototype = line.GetPrototypeSection();
    if (prototype && prototype->GetAllowCrossedLineBreakUp())
        return true;
    oxVector<vplRoadPieceOutline> pieces;
    s_CollectPieceOutlines(line, 0.5f * line.GetDimension().y, pieces);
    oxVector<u32> crossing;
    // With feedbacks off the search gets null and stops at the first crossing. The list then stays
    // empty, the loop below does nothing and the answer is still false.
    if (!s_FindSelfCrossings(pieces, state->m_bShowFeedbacks ? &crossing : nullptr))
        return true;
    for (u32 j : crossing)
        if (const stTransportSection* section = line.GetSection(j, true))
            AddFeedback(vplERoadFeedback_COLLISION, section->GetStart(), state->m_pEntity);
    return false;
}
