// Junction ground geometry: corners, curved corners, kerb tangents, cuts and
// outlines, computed from the sections of the lines plugged into the junction.
#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "oxLog.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"

u32 stCoTransportJunction::s_uPassCapOverride = 0;

namespace
{
const char* const kChannel = "SimTransport";
constexpr f32 kTwoPi = 6.2831855f;
// An outer corner sharper than this is accepted when it lies below zero.
constexpr f32 kReflexLimit = -0.76794487f;
// Feedback is placed at the corner only when the roads really diverge.
constexpr f32 kFeedbackCornerAngle = 0.1f;
// How far beyond its far border a cut may reach before the next section is taken.
constexpr f32 kCutSlack = 0.01f;
// A curve sample closer than this to the kerb line still counts as straight.
constexpr f32 kKerbStraightness = 0.5f;
// Curve samples sit at m / 41 and are walked from both ends as far as the middle, sample 20.
constexpr u32 kKerbSampleSteps = 41;
// Gives five inner samples, at 1/6 to 5/6 of the curve.
constexpr u32 kOutlineSampleSteps = 6;
constexpr f32 kTiny = 1e-6f;
constexpr f32 kUnitSlack = 1e-4f;

using mmGeom2D::Cross;
bool CoTransportJunctionGeometryIsFinite(const P2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
P2f PlaneOf(const P3f& p) { return P2f(p.x, p.y); }
// Perpendiculars of d pointing toward the centre line from each side.
P2f LeftInward(const P2f& d) { return P2f(d.y, -d.x); }
P2f RightInward(const P2f& d) { return P2f(-d.y, d.x); }

// Where p + t*d meets q + u*e; false when they count as parallel.
bool Meet(const P2f& p, const P2f& d, const P2f& q, const P2f& e, f32& t, f32& u)
{
    // After false, t and u need not be usable, so a caller that goes on puts its own values back.
    return mmGeom2D::IntersectLines(p, d, q, e, t, u) == 2 && std::isfinite(t) && std::isfinite(u);
}

// Counter-clockwise turn from a to b, in (-pi, pi].
f32 TurnAngle(const P2f& a, const P2f& b) { return std::atan2(Cross(a, b), a.Dot(b)); }

// How far back from the junction a curved corner starts, by road width.
f32 CurveSetback(f32 width)
{
    if (width <= 10.0f)
        return 10.0f;
    if (width >= 40.0f)
        return 20.0f;
    // Grows evenly between the two limits: a width of 25 gives 10 + 15 * 10 / 30 = 15.
    return 10.0f + (width - 10.0f) * 10.0f / 30.0f;
}

// Short tangents are lengthened so tight corners still bow out.
f32 TangentFactor(f32 x)
{
    if (x < 1.0f)
        return 3.0f;
    // Falls evenly from 3 at 1 to 1 at 10, so the factor never jumps: 5.5 gives 3 - 2 * 4.5 / 9 =
    // 2.
    if (x < 10.0f)
        return 3.0f - 2.0f * (x - 1.0f) / 9.0f;
    return 1.0f;
}

// A plug's line end: the line, the plug, and whether the line starts here.
struct PlugEnd
{
    stCoTransportLine* m_pLine = nullptr;
    const stConnectorPlug* m_pPlug = nullptr;
    bool m_bBegins = false;
};

// An index past the plugs gives an empty end; a plug whose owner is no line keeps its plug beside
// a null line. m_pLine therefore tells whether the rest can be used.
PlugEnd EndOfPlug(const stCoTransportJunction& junction, u32 index)
{
    PlugEnd end;
    const stConnectorJunction* connector = junction.GetJunctionConnector();
    if (!connector || index >= connector->GetAttachedPlugs().size())
        return end;
    end.m_pPlug = connector->GetAttachedPlugs()[index];
    end.m_pLine = junction.GetPluggedLine(index);
    // The line starts here unless its plug 1 is this plug. The answer decides which way section
    // indices and distances run throughout the geometry.
    if (end.m_pLine)
        end.m_bBegins = end.m_pLine->GetPlug(1) != end.m_pPlug;
    return end;
}

P3f CentreOf(const stCoTransportJunction& junction)
{
    const stConnectorJunction* connector = junction.GetJunctionConnector();
    const stConnectorPlug* centre = connector ? connector->GetCentralPlug() : nullptr;
    return centre ? centre->GetPosition() : P3f(0, 0, 0);
}

// The entity to name in a feedback: the source of the most recent preview
// among the lines of `count` plugs from `first` on (cyclically); later plugs
// win ties.
const void* NewestSourceEntity(const stCoTransportJunction& junction, u32 first, u32 count, u32 plugs)
{
    const stCoTransportLine* best = nullptr;
    // With 4 plugs, first 3 and count 2, this looks at plugs 3 and 0. Lines without a preview
    // source are passed over, and null comes back when none has one.
    for (u32 k = 0; k < count && plugs > 0; ++k)
    {
        const stCoTransportLine* line = junction.GetPluggedLine((first + k) % plugs);
        if (!line || !line->m_pPreviewSource)
            continue;
        if (!best || line->m_uPreviewStamp >= best->m_uPreviewStamp)
            best = line;
    }
    return best ? (const void*)best->m_pPreviewSource->GetEntity() : nullptr;
}

void PostFeedback(scnEFeedbackStandardInfo error, const void* entity, const P3f& position)
{
    if (stTransportFeedbackManager* feedbacks = stTransportFeedbackManager::s_FindInstance())
        feedbacks->AddFeedback(error, entity, position);
}

// Samples of a corner curve, ends excluded, appended.
void AppendCurveSamples(oxVector<P2f>& out, const P2f& p0, const P2f& d0, const P2f& p1, const P2f& d1, u32 plugCount)
{
    f32 t = 0.0f;
    f32 u = 0.0f;
    const f32 k = stCoTransportJunction::ComputeCornerTangents(p0, d0, p1, d1, t, u, plugCount);
    const P2f t0 = d0 * (t * k);
    // d1 runs into the corner from p1's side, while the curve leaves the corner there, hence the
    // minus sign.
    const P2f t1 = -d1 * (u * k);
    for (u32 i = 1; i < kOutlineSampleSteps; ++i)
        out.push_back(stCoTransportJunction::EvaluateCorner(p0, t0, p1, t1, (f32)i / (f32)kOutlineSampleSteps));
}
} // namespace

// Describes one line end from the section its limit currently names, so a frame must be fetched
// again once ComputeCuts has moved that section.
bool stCoTransportJunction::ComputePlugFrame(u32 index, stJunctionPlugFrame& out) const
{
    const PlugEnd end = EndOfPlug(*this, index);
    if (!end.m_pLine || index >= m_aLimits.size())
        return false;
    const u32 sections = end.m_pLine->GetSectionCount(true);
    const u32 section = m_aLimits[index].m_uSectionIndex;
    // Also turns away the index ComputeCuts leaves after running off the line: the section count
    // at one end, 0xFFFFFFFF at the other.
    if (section >= sections)
        return false;
    const stSectionFrame frame = end.m_pLine->ComputeSectionFrame((s32)section, end.m_bBegins, true);
    const P2f centre = PlaneOf(CentreOf(*this));
    // A point that is not finite is replaced by the junction's centre.
    out.m_vFar = CoTransportJunctionGeometryIsFinite(PlaneOf(frame.m_vStart)) ? PlaneOf(frame.m_vStart) : centre;
    out.m_vNear = CoTransportJunctionGeometryIsFinite(PlaneOf(frame.m_vEnd)) ? PlaneOf(frame.m_vEnd) : centre;
    // A section without a usable direction takes the chord's; a point-like one
    // keeps none, which every step below treats as parallel.
    P2f d = frame.m_vDirection;
    f32 length = CoTransportJunctionGeometryIsFinite(d) ? d.Length() : 0.0f;
    if (!(length > kTiny))
    {
        d = out.m_vNear - out.m_vFar;
        length = CoTransportJunctionGeometryIsFinite(d) ? d.Length() : 0.0f;
    }
    // Section directions are unit already; only a stray one is rescaled, so
    // the corner angles see the stored values.
    if (!(length > kTiny))
        out.m_vDirection = P2f(0, 0);
    else if (std::fabs(length - 1.0f) > kUnitSlack)
        out.m_vDirection = d / length;
    else
        out.m_vDirection = d;
    // Left of d at unit length, d = (1,0) giving (0,1), so half a width times the step reaches a
    // road border.
    const P2f across(-out.m_vDirection.y, out.m_vDirection.x);
    out.m_vFarStep = CoTransportJunctionGeometryIsFinite(frame.m_vStartStep) ? frame.m_vStartStep : across;
    out.m_vNearStep = CoTransportJunctionGeometryIsFinite(frame.m_vEndStep) ? frame.m_vEndStep : across;
    const stPsTransportLine* prototype = end.m_pLine->GetPrototypeSection();
    const P2f dimension = prototype ? prototype->GetDimension() : P2f(0, 0);
    const P2f pavement = prototype ? prototype->GetPavementWidth() : P2f(0, 0);
    out.m_fWidth = std::isfinite(dimension.y) ? dimension.y : 0.0f;
    const f32 first = std::isfinite(pavement.x) ? pavement.x : 0.0f;
    const f32 second = std::isfinite(pavement.y) ? pavement.y : 0.0f;
    // The pavement pair follows the line's own direction. A line that begins here is seen against
    // that direction, so left and right change places.
    out.m_fLeftPavement = end.m_bBegins ? second : first;
    out.m_fRightPavement = end.m_bBegins ? first : second;
    return true;
}

// Sorts the plugs, sizes the arrays to them and repeats BuildPass until the cuts stay where they
// are. An invalid outcome then gets a plain layout in place of the half-settled one.
void stCoTransportJunction::UpdateGeometry()
{
    if (!m_pConnector)
        return;
    // Comes first because corner i is taken between plug i and plug i + 1, and the arrays are
    // indexed in this order.
    m_pConnector->SortPlugsByAngle();
    const u32 plugs = (u32)m_pConnector->GetAttachedPlugs().size();
    m_aLimits.resize(plugs);
    m_aPlugBounds.resize(plugs);
    ResetLimits();

    // Every pass that goes on moves a cut one section further out, so the
    // sections of the plugged lines bound the passes; the cap only guards that.
    u32 cap = 1;
    // Lines with 3, 1 and 2 sections give a cap of 7, more than the outward moves they have room
    // for.
    for (u32 i = 0; i < plugs; ++i)
        if (const stCoTransportLine* line = GetPluggedLine(i))
            cap += line->GetSectionCount(true);
    if (s_uPassCapOverride)
        cap = s_uPassCapOverride;
    u32 passes = 0;
    bool done = false;
    while (!done && passes < cap)
    {
        done = BuildPass();
        ++passes;
    }
    if (!done)
    {
        m_bInvalid = true;
        OX_ERROR(kChannel, "Junction geometry not settled after %u passes: junction made invalid", passes);
    }
    // The passes judge the geometry alone: a mark of the network update stays.
    if (m_bMarkedInvalid)
        m_bInvalid = true;

    // The passes may have moved cuts outward, so the limits start over. With m_bInvalid still set,
    // ComputeCorners puts the corners at the near section ends, the curved corner and kerb steps
    // return at once, and ComputeCuts leaves the cuts at the junction end.
    if (m_bInvalid)
    {
        ResetLimits();
        ComputeCorners();
        ComputeCurvedCorners();
        ComputeKerbTangents();
        ComputeCuts();
    }
}

void stCoTransportJunction::ResetLimits()
{
    for (u32 i = 0; i < m_aLimits.size(); ++i)
    {
        const PlugEnd end = EndOfPlug(*this, i);
        const u32 sections = end.m_pLine ? end.m_pLine->GetSectionCount(true) : 0;
        // The section touching the junction: 0 for a line that begins here, the last for one that
        // ends here, so index 3 of four sections.
        m_aLimits[i].m_uSectionIndex = end.m_pLine && !end.m_bBegins && sections > 0 ? sections - 1 : 0;
    }
    for (stJunctionPlugBounds& bounds : m_aPlugBounds)
    {
        bounds.ResetHeights();
        bounds.m_fLeftExtent = 0.0f;
        bounds.m_fRightExtent = 0.0f;
    }
}

// True means settled, which includes invalid; false asks for another pass because a cut went out a
// section. The four steps need this order: curved corners lean on the straight ones, the kerb
// tangents on both, and the cuts on all of them.
bool stCoTransportJunction::BuildPass()
{
    // Judged anew, since the sections in use may differ from those of the pass before.
    m_bInvalid = false;
    ComputeCorners();
    ComputeCurvedCorners();
    ComputeKerbTangents();
    const bool moved = ComputeCuts();
    const u32 plugs = (u32)m_aLimits.size();

    if (m_bInvalid)
    {
        // Only a junction with a preview stamp reports; others are made invalid silently.
        if (m_uPreviewStamp != 0)
            PostFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_INVALID_JUNCTION,
                         NewestSourceEntity(*this, 0, plugs, plugs), CentreOf(*this));
        return true;
    }
    // Angles are judged only once the cuts have settled, since a move changes the section and with
    // it the direction.
    if (moved)
        return false;

    for (u32 i = 0; i < plugs; ++i)
    {
        const u32 next = (i + 1) % plugs;
        stJunctionPlugFrame a;
        stJunctionPlugFrame b;
        if (!ComputePlugFrame(i, a) || !ComputePlugFrame(next, b))
            continue;
        // A line from the east runs in along (-1,0) and one from the north along (0,-1), a turn of
        // 90 degrees. A turn of -90 becomes 270 and passes as a wide outer corner, while anything
        // between -44 and 44 degrees falls below the limit.
        f32 angle = TurnAngle(a.m_vDirection, b.m_vDirection);
        if (angle < kReflexLimit)
            angle += kTwoPi;
        if (angle >= s_fMinCornerAngle)
            continue;
        m_bInvalid = true;
        // Of two roads only, the outer side of a sharp bend says nothing new.
        if (m_uPreviewStamp == 0 || (plugs == 2 && angle < 0.0f))
            continue;
        P3f position = CentreOf(*this);
        f32 t = 0.0f;
        f32 u = 0.0f;
        // The corner lies between a's right border and b's left one, seen toward the junction.
        // When neither distance from the far ends is negative, the borders meet ahead and the
        // feedback moves there; its height stays that of the centre.
        const P2f right = a.m_vFar - a.m_vFarStep * (a.m_fWidth * 0.5f);
        const P2f left = b.m_vFar + b.m_vFarStep * (b.m_fWidth * 0.5f);
        if (std::fabs(angle) > kFeedbackCornerAngle && Meet(right, a.m_vDirection, left, b.m_vDirection, t, u) &&
            t >= 0.0f && u >= 0.0f)
        {
            const P2f corner = right + a.m_vDirection * t;
            position = P3f(corner.x, corner.y, position.z);
        }
        PostFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_ACUTE_ANGLE, NewestSourceEntity(*this, i, 2, plugs), position);
    }
    return true;
}

// Sets the corner between the right side of plug i and the left side of the next plug. The angle
// and the curved flag are kept on plug i's limit, so plug j finds the flag of its left corner on
// the limit before its own.
void stCoTransportJunction::ComputeCorners()
{
    const u32 plugs = (u32)m_aLimits.size();
    for (u32 i = 0; i < plugs; ++i)
    {
        const u32 next = (i + 1) % plugs;
        stJunctionPlugFrame a;
        stJunctionPlugFrame b;
        if (!ComputePlugFrame(i, a) || !ComputePlugFrame(next, b))
            continue;
        stJunctionLimit& la = m_aLimits[i];
        stJunctionLimit& lb = m_aLimits[next];
        f32 angle = TurnAngle(a.m_vDirection, b.m_vDirection);
        if (angle < 0.0f)
            angle += kTwoPi;
        // -0 and rounding must not leave the angle at a full turn.
        if (!(angle < kTwoPi))
            angle = 0.0f;
        la.m_fAngle = angle;
        // A straight run of 180 degrees lands here: from 136 degrees on, the corner points are
        // left to ComputeCurvedCorners, which runs next.
        if (!m_bInvalid && angle >= s_fCurvedCornerAngle)
        {
            la.m_bCurvedCorner = true;
            continue;
        }
        la.m_bCurvedCorner = false;
        const f32 pa = a.m_fRightPavement;
        const f32 pb = b.m_fLeftPavement;
        const f32 ha = a.m_fWidth * 0.5f;
        const f32 hb = b.m_fWidth * 0.5f;
        const P2f edgeA = a.m_vFar - a.m_vFarStep * ha;
        const P2f edgeB = b.m_vFar + b.m_vFarStep * hb;
        f32 ta = 0.0f;
        f32 ub = 0.0f;
        // An invalid junction or parallel borders offer no meeting point to use: the edge corners
        // go to the near end of the sections, and the kerb corners lie a pavement's width further
        // in.
        if (m_bInvalid || !Meet(edgeA, a.m_vDirection, edgeB, b.m_vDirection, ta, ub))
        {
            la.m_vRightEdgeCorner = a.m_vNear - a.m_vNearStep * ha;
            la.m_vRightKerbCorner = a.m_vNear - a.m_vNearStep * (ha - pa);
            la.m_vRightKerbTangent = la.m_vRightKerbCorner;
            lb.m_vLeftEdgeCorner = b.m_vNear + b.m_vNearStep * hb;
            lb.m_vLeftKerbCorner = b.m_vNear + b.m_vNearStep * (hb - pb);
            lb.m_vLeftKerbTangent = lb.m_vLeftKerbCorner;
            continue;
        }
        // The edge corner stops where either the edge or the kerb of this road
        // first meets the neighbour's outer edge.
        const P2f kerbA = edgeA + RightInward(a.m_vDirection) * pa;
        const P2f kerbB = edgeB + LeftInward(b.m_vDirection) * pb;
        // Example with roads 10 wide and pavements of 2, one from the east with its far end at
        // (50,0), one from the north with its far end at (0,50): the borders meet at (5,5), 45
        // along each. The kerb lines also reach the other border after 45, so the edge corner
        // stays at (5,5), with kerb corners at (5,3) and (3,5).
        f32 ta2 = ta;
        f32 ub2 = ub;
        f32 unused = 0.0f;
        // A failed Meet may have written to ta2, so the border's own distance is put back.
        if (!Meet(kerbA, a.m_vDirection, edgeB, b.m_vDirection, ta2, unused))
            ta2 = ta;
        if (!Meet(kerbB, b.m_vDirection, edgeA, a.m_vDirection, ub2, unused))
            ub2 = ub;
        // Where the corner is not square the two distances differ; the smaller one ends the road
        // before either its edge or its kerb crosses the neighbour's border.
        la.m_vRightEdgeCorner = edgeA + a.m_vDirection * std::fmin(ta, ta2);
        lb.m_vLeftEdgeCorner = edgeB + b.m_vDirection * std::fmin(ub, ub2);
        la.m_vRightKerbCorner = la.m_vRightEdgeCorner + RightInward(a.m_vDirection) * pa;
        lb.m_vLeftKerbCorner = lb.m_vLeftEdgeCorner + LeftInward(b.m_vDirection) * pb;
    }
}

// Needs ComputeCorners to have run: the flags come from it and, for a plug with one curved side,
// so does the kerb corner of the straight side.
void stCoTransportJunction::ComputeCurvedCorners()
{
    if (m_bInvalid)
        return;
    const u32 plugs = (u32)m_aLimits.size();
    for (u32 j = 0; j < plugs; ++j)
    {
        const bool leftCurved = m_aLimits[(j + plugs - 1) % plugs].m_bCurvedCorner;
        const bool rightCurved = m_aLimits[j].m_bCurvedCorner;
        stJunctionPlugFrame f;
        if ((!leftCurved && !rightCurved) || !ComputePlugFrame(j, f))
            continue;
        stJunctionLimit& limit = m_aLimits[j];
        const PlugEnd end = EndOfPlug(*this, j);
        const P2f position = PlaneOf(end.m_pPlug->GetPosition());
        const f32 setback = CurveSetback(f.m_fWidth);
        const P2f& d = f.m_vDirection;
        const P2f left = f.m_vFar + f.m_vFarStep * (f.m_fWidth * 0.5f);
        const P2f right = f.m_vFar - f.m_vFarStep * (f.m_fWidth * 0.5f);
        if (leftCurved)
        {
            // x runs along d from the far border. With both sides curved it is not clamped and may
            // go negative, beyond that border. With one, it stays between the border and the
            // straight side's kerb corner: a plug 30 along a road 10 wide gives 30 - 10 = 20, held
            // to 15 if that corner lies at 15.
            f32 x = (position - left).Dot(d) - setback;
            if (!rightCurved)
                x = std::fmin(std::fmax(x, 0.0f), std::fmax((limit.m_vRightKerbCorner - left).Dot(d), 0.0f));
            limit.m_vLeftEdgeCorner = left + d * x;
            limit.m_vLeftKerbCorner = limit.m_vLeftEdgeCorner + LeftInward(d) * f.m_fLeftPavement;
        }
        if (rightCurved)
        {
            f32 x = (position - right).Dot(d) - setback;
            if (!leftCurved)
                x = std::fmin(std::fmax(x, 0.0f), std::fmax((limit.m_vLeftKerbCorner - right).Dot(d), 0.0f));
            limit.m_vRightEdgeCorner = right + d * x;
            limit.m_vRightKerbCorner = limit.m_vRightEdgeCorner + RightInward(d) * f.m_fRightPavement;
        }
    }
}

f32 stCoTransportJunction::ComputeCornerTangents(const P2f& p0, const P2f& d0, const P2f& p1, const P2f& d1, f32& t0,
                                                 f32& t1, u32 plugCount)
{
    f32 t = 0.0f;
    f32 u = 0.0f;
    // Parallel lines, or a meeting point behind an end or almost on it, give no length to work
    // with; half the chord stands in for both.
    if (!Meet(p0, d0, p1, d1, t, u) || t < 0.1f || u < 0.1f)
        t = u = (p1 - p0).Length() * 0.5f;
    // Taken before the caps of 25, so k still sees the full size of the corner.
    const f32 reach = t + u;
    t = std::fmin(t, 25.0f);
    u = std::fmin(u, 25.0f);
    t0 = t * TangentFactor(t);
    t1 = u * TangentFactor(u);
    if (plugCount < 3)
        return 3.0f;
    const f32 g = std::fmin(std::fmax(reach, 10.0f), 90.0f);
    // Runs from 1 at a reach of 10 to 5 at 90: a reach of 50 gives 1 + 4 * 40 / 80 = 3, the value
    // fixed for fewer than three plugs.
    return 1.0f + 4.0f * (g - 10.0f) / 80.0f;
}

P2f stCoTransportJunction::EvaluateCorner(const P2f& p0, const P2f& t0, const P2f& p1, const P2f& t1, f32 s)
{
    const f32 s2 = s * s;
    const f32 s3 = s2 * s;
    // The curve is at p0 for s = 0 and at p1 for s = 1. At s = 0.5 it is the middle of p0 and p1
    // plus (t0 - t1) / 8.
    return p0 * (2.0f * s3 - 3.0f * s2 + 1.0f) + t0 * (s3 - 2.0f * s2 + s) + p1 * (3.0f * s2 - 2.0f * s3) +
           t1 * (s3 - s2);
}

// Works in three loops: how far each kerb runs straight, then tangent points at one common depth
// per road, then the pull-back of uneven corners.
void stCoTransportJunction::ComputeKerbTangents()
{
    if (m_bInvalid)
        return;
    const u32 plugs = (u32)m_aLimits.size();
    for (u32 i = 0; i < plugs; ++i)
    {
        const u32 next = (i + 1) % plugs;
        stJunctionPlugFrame a;
        stJunctionPlugFrame b;
        if (!ComputePlugFrame(i, a) || !ComputePlugFrame(next, b))
            continue;
        const P2f p0 = m_aLimits[i].m_vRightKerbCorner;
        const P2f p1 = m_aLimits[next].m_vLeftKerbCorner;
        // These stay at the kerb corners when the first inner sample already leaves the kerb line,
        // or when the kerbs are parallel.
        P2f endA = p0;
        P2f endB = p1;
        if (m_aLimits[i].m_bCurvedCorner)
        {
            f32 t = 0.0f;
            f32 u = 0.0f;
            const f32 k = ComputeCornerTangents(p0, a.m_vDirection, p1, b.m_vDirection, t, u, plugs);
            const P2f t0 = a.m_vDirection * (t * k);
            const P2f t1 = -b.m_vDirection * (u * k);
            const u32 half = kKerbSampleSteps / 2;
            // Moves endA on while the curve lies within 0.5 of the line through p0 along a; a NaN
            // stops it too. The second loop does the same backwards from p1, its first sample, s =
            // 1, being p1 itself.
            for (u32 m = 1; m <= half; ++m)
            {
                const P2f h = EvaluateCorner(p0, t0, p1, t1, (f32)m / (f32)kKerbSampleSteps);
                if (!(std::fabs(Cross(a.m_vDirection, h - p0)) < kKerbStraightness))
                    break;
                endA = h;
            }
            for (u32 m = kKerbSampleSteps; m >= half; --m)
            {
                const P2f h = EvaluateCorner(p0, t0, p1, t1, (f32)m / (f32)kKerbSampleSteps);
                if (!(std::fabs(Cross(b.m_vDirection, h - p1)) < kKerbStraightness))
                    break;
                endB = h;
            }
        }
        else
        {
            // Parallel kerbs have no meeting point: each kerb stays straight up
            // to its own corner.
            f32 t = 0.0f;
            f32 u = 0.0f;
            // In the example of ComputeCorners, the kerb corners (5,3) and (3,5) lead to (3,3).
            if (Meet(p0, a.m_vDirection, p1, b.m_vDirection, t, u))
                endA = endB = p0 + a.m_vDirection * t;
        }
        // Extents are depths along the road from its far end: (3,3) lies 47 in from (50,0).
        if (i < m_aPlugBounds.size())
            m_aPlugBounds[i].m_fRightExtent = (endA - a.m_vFar).Dot(a.m_vDirection);
        if (next < m_aPlugBounds.size())
            m_aPlugBounds[next].m_fLeftExtent = (endB - b.m_vFar).Dot(b.m_vDirection);
    }

    for (u32 j = 0; j < plugs && j < m_aPlugBounds.size(); ++j)
    {
        stJunctionPlugFrame f;
        if (!ComputePlugFrame(j, f))
            continue;
        stJunctionLimit& limit = m_aLimits[j];
        const P2f& d = f.m_vDirection;
        // The side whose kerb stops being straight first sets the depth for both: extents of 47
        // and 40 put both tangent points at 40, each on its own kerb line.
        const f32 e = std::fmin(m_aPlugBounds[j].m_fLeftExtent, m_aPlugBounds[j].m_fRightExtent);
        limit.m_vLeftKerbTangent = limit.m_vLeftKerbCorner + d * (e - (limit.m_vLeftKerbCorner - f.m_vFar).Dot(d));
        limit.m_vRightKerbTangent = limit.m_vRightKerbCorner + d * (e - (limit.m_vRightKerbCorner - f.m_vFar).Dot(d));
    }

    // A straight side reaching further in than the other side is pulled back
    // to it, so the road ends square where it can.
    for (u32 j = 0; j < plugs; ++j)
    {
        stJunctionPlugFrame f;
        if (!ComputePlugFrame(j, f))
            continue;
        stJunctionLimit& limit = m_aLimits[j];
        const bool leftCurved = m_aLimits[(j + plugs - 1) % plugs].m_bCurvedCorner;
        const bool rightCurved = limit.m_bCurvedCorner;
        const P2f& d = f.m_vDirection;
        const P2f left = f.m_vFar + f.m_vFarStep * (f.m_fWidth * 0.5f);
        const P2f right = f.m_vFar - f.m_vFarStep * (f.m_fWidth * 0.5f);
        // Both corners are measured from the same border point, so their depths can be compared
        // even where the far border is skewed.
        const f32 rightFromR = (limit.m_vRightEdgeCorner - right).Dot(d);
        const f32 leftFromR = (limit.m_vLeftEdgeCorner - right).Dot(d);
        if (rightFromR > leftFromR)
        {
            if (!rightCurved)
            {
                // A right corner at 45 beside a left one at 40 goes back by 5. The floor of 0
                // keeps it from passing the far border, and edge and kerb corner shift together so
                // the pavement keeps its width.
                const P2f shift = d * (std::fmax(leftFromR, 0.0f) - rightFromR);
                limit.m_vRightEdgeCorner += shift;
                limit.m_vRightKerbCorner += shift;
            }
            continue;
        }
        const f32 leftFromL = (limit.m_vLeftEdgeCorner - left).Dot(d);
        const f32 rightFromL = (limit.m_vRightEdgeCorner - left).Dot(d);
        if (leftFromL > rightFromL && !leftCurved)
        {
            const P2f shift = d * (std::fmax(rightFromL, 0.0f) - leftFromL);
            limit.m_vLeftEdgeCorner += shift;
            limit.m_vLeftKerbCorner += shift;
        }
    }
}

// Finds how far back each line is cut, as a distance within the section its limit names. True
// means at least one cut went to the next section away from the junction, so the corners no longer
// fit and another pass is due.
bool stCoTransportJunction::ComputeCuts()
{
    bool moved = false;
    for (u32 j = 0; j < m_aLimits.size(); ++j)
    {
        const PlugEnd end = EndOfPlug(*this, j);
        stJunctionLimit& limit = m_aLimits[j];
        if (!end.m_pLine)
            continue;
        const stCoTransportLine& line = *end.m_pLine;
        const u32 sections = line.GetSectionCount(true);
        if (limit.m_uSectionIndex >= sections)
        {
            // Nothing left to cut on: the junction cannot be built.
            m_bInvalid = true;
            continue;
        }
        const bool begins = end.m_bBegins;
        const f32 sectionLength = line.GetSection(limit.m_uSectionIndex, true)->GetLength();
        // The junction end of the section: its start for a line that begins here, its end
        // otherwise. An invalid junction keeps this value.
        f32 cut = begins ? 0.0f : sectionLength;
        stJunctionPlugFrame f;
        bool framed = ComputePlugFrame(j, f);
        bool onSection = framed;
        if (!m_bInvalid && framed)
        {
            const P2f points[6] = {limit.m_vLeftEdgeCorner,  limit.m_vLeftKerbCorner,  limit.m_vLeftKerbTangent,
                                   limit.m_vRightEdgeCorner, limit.m_vRightKerbCorner, limit.m_vRightKerbTangent};
            // The walk starts on the cut section and goes away from the
            // junction: points nearer the junction belong to it as well.
            const s32 from = (s32)limit.m_uSectionIndex;
            for (const P2f& p : points)
            {
                f32 distance = 0.0f;
                s32 index = -1;
                if (!CoTransportJunctionGeometryIsFinite(p) ||
                    !line.LocatePointOnSections(distance, index, P3f(p.x, p.y, 0.0f), from, begins, true, false) ||
                    index != (s32)limit.m_uSectionIndex || !std::isfinite(distance))
                {
                    onSection = false;
                    break;
                }
                // The point furthest from the junction wins. On a section of 30, points at 26,
                // 24.5 and 28 cut an ending line at 24.5; a beginning line with points at 4 and
                // 5.5 is cut at 5.5.
                cut = begins ? std::fmax(cut, distance) : std::fmin(cut, distance);
            }
            // The outermost section has no further one to give way to, so there only a point off
            // the section counts against the cut.
            const bool outermost = limit.m_uSectionIndex == (begins ? sections - 1 : 0);
            bool crossesFar = false;
            if (onSection && !outermost)
            {
                // Counted from the far end: for a beginning line, a cut of 5.5 on a section of 30
                // lies 24.5 from it.
                const P2f centre = f.m_vFar + f.m_vDirection * (begins ? sectionLength - cut : cut);
                const P2f across = P2f(-f.m_vDirection.y, f.m_vDirection.x) * (f.m_fWidth * 0.5f);
                // The far border's normal, pointing away from the junction. A positive product
                // below means that a corner of the square cut sticks out past that border.
                const P2f beyond(-f.m_vFarStep.y, f.m_vFarStep.x);
                crossesFar = (centre + across - f.m_vFar).Dot(beyond) > kCutSlack ||
                             (centre - across - f.m_vFar).Dot(beyond) > kCutSlack;
            }
            if (!onSection || crossesFar)
            {
                moved = true;
                cut = begins ? 0.0f : sectionLength;
                if (begins ? limit.m_uSectionIndex + 1 >= sections : limit.m_uSectionIndex == 0)
                {
                    m_bInvalid = true;
                    // Leaves the index outside the line on purpose; adding (u32)-1 is a step down
                    // that takes 0 to 0xFFFFFFFF. ComputePlugFrame then refuses this plug until
                    // ResetLimits, called by UpdateGeometry for an invalid junction, brings the
                    // index back.
                    limit.m_uSectionIndex += begins ? 1 : (u32)-1;
                    limit.m_fCutDistance = cut;
                    limit.m_vCutPoint = f.m_vFar + f.m_vDirection * (begins ? sectionLength - cut : cut);
                    continue;
                }
                limit.m_uSectionIndex += begins ? 1 : (u32)-1;
                const f32 nextLength = line.GetSection(limit.m_uSectionIndex, true)->GetLength();
                cut = begins ? 0.0f : nextLength;
                // The old frame belongs to the section just left; the cut point must be laid out
                // on the new one.
                framed = ComputePlugFrame(j, f);
            }
        }
        const f32 length = line.GetSection(limit.m_uSectionIndex, true)->GetLength();
        limit.m_fCutDistance = cut;
        if (framed)
            limit.m_vCutPoint = f.m_vFar + f.m_vDirection * (begins ? length - cut : cut);
    }
    return moved;
}

// Each plug adds its road end, right border before left, then the corner it shares with the plug
// before it, up to that plug's right border. A plug is skipped when it or the one before it has no
// frame.
void stCoTransportJunction::BuildOutlinePoints(oxVector<P2f>& out) const
{
    out.clear();
    const u32 plugs = (u32)m_aLimits.size();
    for (u32 j = plugs; j-- > 0;)
    {
        const u32 previous = (j + plugs - 1) % plugs;
        const PlugEnd end = EndOfPlug(*this, j);
        stJunctionPlugFrame f;
        stJunctionPlugFrame g;
        if (!end.m_pLine || !ComputePlugFrame(j, f) || !ComputePlugFrame(previous, g))
            continue;
        const stJunctionLimit& limit = m_aLimits[j];
        const stJunctionLimit& other = m_aLimits[previous];
        // Here the limit's own corner points close the road end, and no section is looked up.
        if (end.m_pLine->IsTooShort())
        {
            out.push_back(limit.m_vRightEdgeCorner);
            out.push_back(limit.m_vRightKerbCorner);
            out.push_back(limit.m_vLeftKerbCorner);
            out.push_back(limit.m_vLeftEdgeCorner);
        }
        else
        {
            const s32 index = end.m_pLine->FindSectionIndex(
                end.m_bBegins ? stETransportSectionType_BEGINBORDER : stETransportSectionType_ENDCUT, true);
            const stSectionFrame cut = end.m_pLine->ComputeSectionFrame(index, end.m_bBegins, false);
            const P2f start = PlaneOf(cut.m_vStart);
            out.push_back(start - cut.m_vStartStep * (f.m_fWidth * 0.5f));
            out.push_back(start + cut.m_vStartStep * (f.m_fWidth * 0.5f));
        }
        // The flag of this corner sits on the previous plug's limit. The curve's two ends are
        // added by hand because the samples leave them out, which makes seven points.
        if (other.m_bCurvedCorner)
        {
            out.push_back(limit.m_vLeftEdgeCorner);
            AppendCurveSamples(out, limit.m_vLeftEdgeCorner, f.m_vDirection, other.m_vRightEdgeCorner, g.m_vDirection,
                               plugs);
            out.push_back(other.m_vRightEdgeCorner);
            continue;
        }
        const P2f leftEdge = f.m_vFar + f.m_vFarStep * (f.m_fWidth * 0.5f);
        const P2f rightEdge = g.m_vFar - g.m_vFarStep * (g.m_fWidth * 0.5f);
        f32 t = 0.0f;
        f32 u = 0.0f;
        // The borders are followed from their far ends, not from the edge corners, which may have
        // been pulled back. In the example of ComputeCorners this gives (5,5).
        if (Meet(leftEdge, f.m_vDirection, rightEdge, g.m_vDirection, t, u))
            out.push_back(leftEdge + f.m_vDirection * t);
        else
        {
            // Parallel edges (a straight run of an invalid junction): the
            // polygon goes across from one edge corner to the other.
            out.push_back(limit.m_vLeftEdgeCorner);
            out.push_back(other.m_vRightEdgeCorner);
        }
    }
}

void stCoTransportJunction::BuildKerbOutline(oxVector<P2f>& points, oxVector<u32>& starts, f32 kerbOffset) const
{
    points.clear();
    starts.clear();
    const u32 plugs = (u32)m_aLimits.size();
    for (u32 j = plugs; j-- > 0;)
    {
        const u32 previous = (j + plugs - 1) % plugs;
        stJunctionPlugFrame f;
        stJunctionPlugFrame g;
        if (!ComputePlugFrame(j, f) || !ComputePlugFrame(previous, g))
            continue;
        const stJunctionLimit& limit = m_aLimits[j];
        const stJunctionLimit& other = m_aLimits[previous];
        // Only a plug that adds points gets a start, and the plugs run from last to first, so an
        // index into starts is not a plug index. Three straight corners without an offset give 0,
        // 3 and 6.
        starts.push_back((u32)points.size());
        // An offset adds a point further out along the road at both ends of the run; at zero it
        // would only repeat the kerb corner.
        if (kerbOffset != 0.0f)
            points.push_back(limit.m_vLeftKerbCorner - f.m_vDirection * kerbOffset);
        points.push_back(limit.m_vLeftKerbCorner);
        if (other.m_bCurvedCorner)
            AppendCurveSamples(points, limit.m_vLeftKerbCorner, f.m_vDirection, other.m_vRightKerbCorner,
                               g.m_vDirection, plugs);
        else
        {
            f32 t = 0.0f;
            f32 u = 0.0f;
            // Parallel kerbs have no corner point between their own corners.
            if (Meet(limit.m_vLeftKerbCorner, f.m_vDirection, other.m_vRightKerbCorner, g.m_vDirection, t, u))
                points.push_back(limit.m_vLeftKerbCorner + f.m_vDirection * t);
        }
        points.push_back(other.m_vRightKerbCorner);
        if (kerbOffset != 0.0f)
            points.push_back(other.m_vRightKerbCorner - g.m_vDirection * kerbOffset);
    }
}
