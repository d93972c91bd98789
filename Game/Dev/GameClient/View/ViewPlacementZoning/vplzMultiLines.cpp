/*
 * Lays a transport line through the clicked points as a chain of road pieces, with station
 * buildings at the ends when the parameters offer them. Update turns each kept point into a snap
 * point, then walks them in order to settle directions and append one cubic curve per neighbouring
 * pair to the foundation manager's chain. Once the chain is computed as a whole, a second walk
 * creates the road pieces while a cursor moves along the chain, and the stations follow last. The
 * snap points and the saved foundation mode outlive a pass: the next pass replaces the former, and
 * Clear or Finish releases the stops and restores the mode.
 */
#include "vplzMultiLines.h"

#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "scnTransportFoundationManager.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"
#include "vplPlacementRoad.h"
#include "vplPlacementSurface.h"
#include "vplPsPlacingZone.h"
#include "vplzCoMultiLines.h"
#include "vplzPlacementSurface.h"
#include "vplzPsMultiLines.h"
#include "vplzSnapPoint.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// A cubic piece through four control points, measured by its sampled polyline.
class vplzCubicFoundationCurve : public scnFoundationCurve
{
public:
    static constexpr u32 k_uSamples = 32;

    // Fills a table in which entry i is the summed chord length from the start to t = i/32, giving
    // 33 entries with the first at 0. Chords cut corners, so on a bent curve the total is slightly
    // less than the true arc length.
    vplzCubicFoundationCurve(const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3) : m_P{p0, p1, p2, p3}
    {
        m_fLength[0] = 0.f;
        P3f last = p0;
        for (u32 i = 1; i <= k_uSamples; ++i)
        {
            const P3f next = At((f32)i / (f32)k_uSamples);
            m_fLength[i] = m_fLength[i - 1] + Distance(last, next);
            last = next;
        }
    }
    f32 GetLength() const override { return m_fLength[k_uSamples]; }
    P3f GetPointAt(f32 arc) const override
    {
        // Written as a negated test so that a NaN arc also returns the start point instead of
        // falling through to the search.
        if (!(arc > 0.f))
            return m_P[0];
        // Equal steps of t are not equal distances along the curve, so the arc is looked up in the
        // table and t interpolated inside the step found. If entries 4 and 5 are 10 and 14, an arc
        // of 11 gives local = 0.25 and t = 4.25/32, about 0.133.
        for (u32 i = 1; i <= k_uSamples; ++i)
            if (arc <= m_fLength[i])
            {
                const f32 span = m_fLength[i] - m_fLength[i - 1];
                const f32 local = span > 0.f ? (arc - m_fLength[i - 1]) / span : 0.f;
                return At(((f32)(i - 1) + local) / (f32)k_uSamples);
            }
        // An arc beyond the measured length ends on the last control point.
        return m_P[3];
    }

private:
    static f32 Distance(const P3f& a, const P3f& b)
    {
        const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    P3f At(f32 t) const
    {
        const f32 u = 1.f - t;
        // The four weights sum to 1 for every t; at t = 0 only the first point counts and at t = 1
        // only the last, so the curve passes through both ends but in general not through the
        // inner points.
        const f32 w0 = u * u * u, w1 = 3.f * u * u * t, w2 = 3.f * u * t * t, w3 = t * t * t;
        return P3f(w0 * m_P[0].x + w1 * m_P[1].x + w2 * m_P[2].x + w3 * m_P[3].x,
                   w0 * m_P[0].y + w1 * m_P[1].y + w2 * m_P[2].y + w3 * m_P[3].y,
                   w0 * m_P[0].z + w1 * m_P[1].z + w2 * m_P[2].z + w3 * m_P[3].z);
    }

    P3f m_P[4];
    f32 m_fLength[k_uSamples + 1];
};

f32 MlLength3(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A zero vector comes back as zero rather than being divided by its length; Update tests for that
// with MlIsZero.
P2f MlUnit(const P2f& v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.f ? P2f(v.x / length, v.y / length) : P2f(0.f, 0.f);
}

bool MlIsZero(const P2f& v) { return v.x == 0.f && v.y == 0.f; }

// A position without a height yet stands on the ground.
P3f MlGrounded(const P3f& p, bool water)
{
    // Any height within 0.01 of zero counts as missing: 0.005 is looked up again, while -2 is
    // kept.
    if (std::fabs(p.z) >= 0.01f)
        return p;
    P3f out = p;
    vplzGroundPoint(out, P2f(p.x, p.y), water);
    return out;
}

vplzZoningFactory* MlFactory()
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning ? zoning->GetZoningFactory() : nullptr;
}

} // namespace

void vplzMultiLines::EndLine()
{
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->SetMultiLine(false);
    // The mode is put back only if a pass saved it. Clearing the flag makes a second call leave
    // the mode alone and lets the next pass save afresh.
    if (m_bFoundationModeSaved)
        if (scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance())
            foundations->SetAltitudeInterpolation((scnEFoundationAltitudeInterpolation)m_iFoundationModeBefore);
    m_bFoundationModeSaved = false;
}

vplzMultiLines::~vplzMultiLines() { ReleaseStops(); }

vplzCoZone* vplzMultiLines::GetComponent() const { return m_pComponent; }

vplzPsMultiLines* vplzMultiLines::GetParams() const { return m_pComponent ? &m_pComponent->GetParams() : nullptr; }

bool vplzMultiLines::IsPointSnapped(u32 index) const
{
    // The index counts stops, not clicked points; there can be fewer stops, since Update may drop
    // the last point. An index past the end is simply not snapped.
    return index < m_vpPoint.size() && m_vpPoint[index] && m_vpPoint[index]->IsSnapped();
}

void vplzMultiLines::ReleaseStops()
{
    vplzZoningFactory* factory = MlFactory();
    // Each stop gives up its unused preview before it goes back to the factory itself. The
    // connector list is emptied along with the stops because its pointers were obtained from them.
    for (vplzSnapPoint*& stop : m_vpPoint)
    {
        if (!stop)
            continue;
        stop->ReleaseUnusedPreview();
        if (factory)
            factory->ReleaseSnapPoint(stop);
    }
    m_vpPoint.clear();
    m_vpConnectors.clear();
}

bool vplzMultiLines::Clear()
{
    // The previews' entities go back before the surfaces do.
    DiscardChildren();
    ReleaseStops();
    EndLine();
    return vplzZoneTool::Clear();
}

bool vplzMultiLines::Finish()
{
    // The base finishes while the stops still exist; they are released only afterwards, and the
    // base's result is what the caller gets.
    const bool result = vplzZoneTool::Finish();
    ReleaseStops();
    EndLine();
    return result;
}

// Reflecting a about the chord gives the end tangent of a symmetric arc that starts along a. For a
// = (1, 0) and s = (0.8, 0.6), dot is 0.8 and r is (0.28, 0.96). With snapping to angles that is
// the result; otherwise averaging with s gives (0.54, 0.78), normalised to about (0.57, 0.82).
P2f vplzMultiLines::s_TurnDirection(const P2f& a, const P2f& s, bool snapToAngle, bool& reversed)
{
    reversed = false;
    const f32 dot = a.x * s.x + a.y * s.y;
    P2f r(2.f * dot * s.x - a.x, 2.f * dot * s.y - a.y);
    if (!snapToAngle)
    {
        // With s of unit length, r·s equals a·s, so this really asks whether the previous
        // direction runs almost straight against the segment. Averaging there would nearly cancel
        // to zero, so r is left as it is and the caller is told.
        if (r.x * s.x + r.y * s.y > s_fReversal)
            r = P2f(0.5f * (r.x + s.x), 0.5f * (r.y + s.y));
        else
            reversed = true;
    }
    return MlUnit(r);
}

bool vplzMultiLines::Update(const oxVector<P3f>& points)
{
    // A new pass always starts from fresh stops.
    ReleaseStops();

    oxVector<P3f> kept = points;
    bool trimmed = false;
    // Compares the distance in plan only, ignoring height, and drops at most one point, so two
    // points that are too close leave one.
    if (points.size() > 1)
    {
        const P3f& a = points[points.size() - 2];
        const P3f& b = points.back();
        const f32 d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (vplPlacementSurface::s_GetSnapDistance() > d)
        {
            kept.pop_back();
            trimmed = true;
        }
    }
    const bool result = vplzZoneTool::Update(kept);
    // Set after the base pass, so that pass cannot overwrite the flag.
    if (trimmed)
        SetError(true);

    vplzPsMultiLines* params = GetParams();
    if (!params)
        return false;
    {
        vplPsPlacingZone working;
        ceEntity* entity = m_pComponent->GetEntity();
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        auto* own = prototype
                        ? static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                        : nullptr;
        working.Merge(own, nullptr);
        params->InitFromPlacingZone(working);
    }
    // Stays on from pass to pass until Clear or Finish reaches EndLine.
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->SetMultiLine(true);
    SetCompanyEntity(params->GetCompany());

    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzEntitySelector* selector = zoning ? zoning->GetEntitySelector(false) : nullptr;
    vplzZoningFactory* factory = MlFactory();
    if (!selector || !factory)
        return false;
    const bool checkWater = params->GetCheckWater();

    // The stops.
    const bool begins = !params->GetBuildingGroups(false).empty();
    // Begin buildings serve both ends, end buildings only the last. With end buildings alone, the
    // first stop is a normal one and the last carries the building.
    const bool ends = begins || !params->GetBuildingGroups(true).empty();
    const size_t n = kept.size();
    vplzSnapPoint* firstBuilding = nullptr;
    vplzSnapPoint* lastBuilding = nullptr;
    vplzSnapPoint* spareEnd = nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        vplzSnapPoint* stop = nullptr;
        if (i == 0 && begins)
            stop = firstBuilding = factory->CreateSnapPoint(vplzEMultiLinesType_BUILDING);
        else if (i + 1 == n && n >= 2 && ends)
        {
            // The last point gets two stops: the building, which joins the list, and a plain spare
            // at the same place that can lay the final road piece in its stead. The spare is kept
            // out of m_vpPoint, so ReleaseStops does not cover it and it has to be released
            // separately below.
            stop = lastBuilding = factory->CreateSnapPoint(vplzEMultiLinesType_BUILDING);
            spareEnd = factory->CreateSnapPoint(vplzEMultiLinesType_NORMAL);
            if (spareEnd)
                spareEnd->SetPosition(kept[i]);
        }
        else
            stop = factory->CreateSnapPoint(vplzEMultiLinesType_NORMAL);
        // A stop the factory could not make leaves no gap in the list, which is why the later
        // loops count m_vpPoint and not the kept points.
        if (!stop)
            continue;
        stop->SetPosition(kept[i]);
        m_vpPoint.push_back(stop);
    }

    // One foundation path for the whole line; the first line prototype's width, when
    // there is one. TransportLine/Dimension.x is the width here (its y is the road width
    // the road-map zones read).
    scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();
    // Drops the segments of an earlier pass; otherwise the cursor, which restarts at 0, would meet
    // those first.
    if (foundations)
        foundations->ClearChain();
    f32 width = s_fDefaultWidth;
    const vplzPsMultiLines::GroupList& lineGroups = params->GetLineGroups();
    if (!lineGroups.empty() && !lineGroups[0]->GetPrototypes().empty())
    {
        ceEntityPrototype* first = lineGroups[0]->GetPrototypes()[0];
        // Saved once, before the foundations are prepared. Saving again on a later pass could
        // record the mode this tool caused instead of the one to restore.
        if (foundations && !m_bFoundationModeSaved)
        {
            m_iFoundationModeBefore = (s32)foundations->GetAltitudeInterpolation();
            m_bFoundationModeSaved = true;
        }
        vplPlacementRoad::PrepareFoundations(first);
        if (const auto* line =
                static_cast<const stPsTransportLine*>(first->GetSection(sbEPrototypeSection_TRANSPORTLINE, false)))
            width = line->GetDimension().x;
    }

    // The placement options the surface tool gave the zone's surface position: its first
    // flag keeps the stops' directions, its second snaps them to angles.
    const ssfSurfaceSnapDesc& options = m_pComponent->GetSnapDesc();
    const bool keepDirection = options.m_bCurve;
    const bool snapToAngle = options.m_bSnapDirection;
    const bool lineFlag = options.m_bSnapPosition;

    // Entry i - 1 of these four lists describes the piece that ends at stop i, so m stops give m -
    // 1 entries.
    oxVector<P3f> from, to;
    oxVector<P2f> fromTangent, toTangent;
    const size_t m = m_vpPoint.size();
    for (size_t i = 0; i < m; ++i)
    {
        vplzSnapPoint* stop = m_vpPoint[i];
        vplzSnapPoint* previous = i > 0 ? m_vpPoint[i - 1] : nullptr;
        vplzSnapPoint* next = i + 1 < m ? m_vpPoint[i + 1] : nullptr;
        stop->SetPreviewContext(m_pPreviewContext);
        // The previous stop has already been updated and given its direction in this loop; the
        // next one has not been updated yet.
        stop->Update(params, previous, next, snapToAngle, lineFlag, keepDirection);
        if (!previous)
            continue;
        P2f a = previous->GetDirection();
        P2f s = MlUnit(
            P2f(stop->GetPosition().x - previous->GetPosition().x, stop->GetPosition().y - previous->GetPosition().y));
        // A previous stop without a direction takes that of the segment. If instead the two stops
        // coincide in plan, the segment has none and borrows the previous stop's; if both are
        // missing, the direction stays zero.
        if (MlIsZero(a))
        {
            a = s;
            previous->SetDirection(s);
        }
        else if (MlIsZero(s))
            s = a;
        bool reversed = false;
        const P2f r = s_TurnDirection(a, s, snapToAngle, reversed);
        // Inner stops always take the turned direction; the last one takes it only when it has no
        // orientation of its own to keep.
        if (next || stop->IsUnoriented())
            stop->SetDirection(r);
        P2f start = previous->GetDirection();
        // The end tangent follows the direction of travel, so the direction of an oriented stop is
        // negated here.
        P2f end = stop->IsUnoriented() ? stop->GetDirection() : P2f(-stop->GetDirection().x, -stop->GetDirection().y);
        const P3f p0 = MlGrounded(previous->GetPosition(), checkWater);
        const P3f p1 = MlGrounded(stop->GetPosition(), checkWater);
        // A straight piece: both tangents follow the chord between the grounded points. The
        // direction is stored in the stop as well, replacing the one set above, so the next turn
        // is worked out from the line as really laid.
        if (!keepDirection || reversed)
        {
            start = end = MlUnit(P2f(p1.x - p0.x, p1.y - p0.y));
            stop->SetDirection(start);
        }
        from.push_back(p0);
        to.push_back(p1);
        fromTangent.push_back(start);
        toTangent.push_back(end);
        const f32 length = MlLength3(p0, p1);
        // A chord of 100 gives arms of 90. Coinciding points get an arm of 1, so a nonzero tangent
        // still sets the inner control points apart from the ends.
        const f32 arm = length > 0.f ? length * s_fTangentArm : 1.f;
        if (foundations)
        {
            // The inner control points keep the height of their own end, so the curve leaves and
            // arrives level even when the ends differ in height.
            const vplzCubicFoundationCurve curve(p0, P3f(p0.x + start.x * arm, p0.y + start.y * arm, p0.z),
                                                 P3f(p1.x - end.x * arm, p1.y - end.y * arm, p1.z), p1);
            foundations->AppendChainSegment(curve, width);
        }
    }
    if (foundations)
    {
        // Runs only after every segment has been appended, as the chain is computed in one go; the
        // cursor then starts at the segment of the first road piece.
        foundations->ComputeChainFoundations();
        foundations->m_uChainCursor = 0;
    }

    // The road pieces, each laid by the stop it ends at.
    for (size_t i = 1; i < m; ++i)
    {
        // The stop at the end of a piece normally creates it. If the last building already holds a
        // preview, the spare lays the road, leaving that preview for the station step below.
        vplzSnapPoint* creator = m_vpPoint[i];
        if (i + 1 == m && spareEnd && lastBuilding)
            if (auto* building = dynamic_cast<vplzBuildingSnapPoint*>(lastBuilding))
                if (building->GetPreview())
                    creator = spareEnd;
        vplzPlacementSurface* surface =
            creator->CreatePreview(params, from[i - 1], to[i - 1], fromTangent[i - 1], toTangent[i - 1], nullptr);
        if (surface && AddSurface(surface))
            selector->AddEntity(surface->GetState().GetEntity());
        // Advances even when no piece was created or accepted; otherwise every later piece would
        // be paired with the wrong chain segment.
        if (foundations)
            ++foundations->m_uChainCursor;
    }
    if (spareEnd)
    {
        spareEnd->ReleaseUnusedPreview();
        factory->ReleaseSnapPoint(spareEnd);
    }

    // The station buildings.
    bool firstValid = false;
    // The first station has to be handled before the last, because its validity decides whether
    // the last one may stay. A null station fails the cast and is skipped.
    for (vplzSnapPoint* station : {firstBuilding, lastBuilding})
    {
        auto* building = dynamic_cast<vplzBuildingSnapPoint*>(station);
        if (!building || !building->GetPreview())
            continue;
        // A station stands on one point, so both ends are the same and the tangents are zero.
        const P3f at = building->GetPosition();
        vplzPlacementSurface* surface = building->CreatePreview(params, at, at, P2f(0.f, 0.f), P2f(0.f, 0.f), nullptr);
        if (!surface)
            continue;
        // The tool's children own the station from here on.
        building->DetachPreview();
        AddSurface(surface);
        // When only one building is wanted, the last is taken out again if the first is valid. An
        // invalid first station leaves the last in place.
        if (station == lastBuilding && firstValid && params->GetOnlyOneBuilding())
        {
            RemoveSurface(surface);
            break;
        }
        selector->AddEntity(surface->GetState().GetEntity());
        if (station == firstBuilding)
            firstValid = surface->GetState().IsValid();
    }

    // The outline runs through the stops.
    oxVector<P3f> outline;
    // The connectors are gathered in the same order as the stops, so both lists share their
    // indices; a stop's connector is appended without a null check.
    for (vplzSnapPoint* stop : m_vpPoint)
    {
        outline.push_back(MlGrounded(stop->GetPosition(), checkWater));
        m_vpConnectors.push_back(stop->GetConnector());
    }
    SetOutlinePoints(outline);
    return result;
}

vplzPlacementSurface* vplzMultiLines::CreateRoadSegment(const P3f& from, const P3f& to, const P3f& fromTangent,
                                                        const P3f& toTangent, ceEntityPrototype* prototype)
{
    vplzZoningFactory* factory = MlFactory();
    if (!factory)
        return nullptr;
    auto* road = static_cast<vplzPlacementRoad*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTROAD, nullptr));
    if (!road)
        return nullptr;
    // The arm is 0.9 of the chord only if the tangents have unit length; they are used as given.
    // Unlike in Update, a tangent's z component tilts the inner control points.
    const f32 arm = MlLength3(from, to) * s_fTangentArm;
    oxVector<P3f> control{from,
                          P3f(from.x + fromTangent.x * arm, from.y + fromTangent.y * arm, from.z + fromTangent.z * arm),
                          P3f(to.x - toTangent.x * arm, to.y - toTangent.y * arm, to.z - toTangent.z * arm), to};
    road->SetPreviewContext(m_pPreviewContext);
    if (!prototype)
    {
        const vplzPsMultiLines* params = GetParams();
        if (params && !params->GetLineGroups().empty() && !params->GetLineGroups()[0]->GetPrototypes().empty())
            prototype = params->GetLineGroups()[0]->GetPrototypes()[0];
    }
    road->SetPrototype(prototype);
    // The road is offered to the tool only after it has been built. Once accepted it is a child of
    // the tool, and the caller must not release it.
    if (road->Create(control) && AddSurface(road))
        return road;
    // Both failures, not built and not accepted, end here: the road is withdrawn and destroyed
    // before the factory takes the surface back.
    road->Withdraw();
    road->Destroy();
    vplzPlacementSurface* surface = road;
    factory->ReleaseSurface(surface);
    return nullptr;
}
