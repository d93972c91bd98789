/*
 * Holds the numeric rules for placing things and the grid and junction geometry that depends on
 * them. Ignite registers the fields as named properties and then fills them from the rules file;
 * Stop clears the registrations but leaves the values. The geometry methods are const and read the
 * current fields, so a changed rule takes effect at the next call.
 */
#include "sbPlacementRuler.h"

#include <cmath>

#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "sbPropertyXML.h"

namespace
{
const char* const k_DefaultRulesFile = "Data/Config/PlacementRules.cfg";

// The cast cuts towards zero, so the half must carry the sign of v: 2.5 becomes 3 and -2.5 becomes
// -3.
s32 RoundHalfAway(f32 v) { return (s32)(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// Segment p0-p1 against q0-q1: not parallel and both parameters in [0, 1].
bool CrossSegments(const P2f& p0, const P2f& p1, const P2f& q0, const P2f& q1, P2f& at)
{
    const f32 rx = p1.x - p0.x, ry = p1.y - p0.y;
    const f32 sx = q1.x - q0.x, sy = q1.y - q0.y;
    const f32 denominator = rx * sy - ry * sx;
    // Zero means parallel, which also covers overlapping segments and a segment of no length; none
    // of these reports a crossing.
    if (denominator == 0.0f)
        return false;
    const f32 qpx = q0.x - p0.x, qpy = q0.y - p0.y;
    // t runs along p0-p1 and u along q0-q1. For (0,0)-(4,0) against (1,-1)-(1,3) the denominator
    // is 16 and both are 0.25, so the crossing is (1,0).
    const f32 t = (qpx * sy - qpy * sx) / denominator;
    const f32 u = (qpx * ry - qpy * rx) / denominator;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    at = P2f(p0.x + t * rx, p0.y + t * ry);
    return true;
}
} // namespace

sbPlacementRuler::sbPlacementRuler() : m_sRulesFile(k_DefaultRulesFile) { m_sName = "sbPlacementRuler"; }

sbPlacementRuler::~sbPlacementRuler() = default;

bool sbPlacementRuler::SetGridStep(f32 step)
{
    // The negated comparison also refuses NaN. The step is a divisor in the grid methods, so zero
    // must not get in; a refused value leaves the old step in place.
    if (!(step > 0.0f) || !std::isfinite(step))
    {
        OX_ERROR("SimBase", "[sbPlacementRuler] grid step %g refused", (double)step);
        return false;
    }
    m_fGridStep = step;
    m_fHalfGridStep = step * 0.5f;
    return true;
}

void sbPlacementRuler::RegisterProperties()
{
    mpPropertyTree& set = GetOwnPropertySet();
    // Cleared first so that another Ignite does not register the same paths on top of the old
    // ones.
    set.ResetTree();
    // The step goes through SetGridStep, so a value from the file is checked and the half step
    // follows it. The fields in the table below are written directly through their addresses,
    // without a check.
    set.AddVariable(
        "PlacementRules/GridStep", [this]() { return m_fGridStep; }, [this](f32 step) { SetGridStep(step); }, 0);
    const struct
    {
        const char* path;
        f32* value;
    } members[] = {
        {"PlacementRules/SnapLineDistance", &m_fSnapLineDistance},
        {"PlacementRules/SnapBuildingDistance", &m_fSnapBuildingDistance},
        {"PlacementRules/JunctionMinDistance", &m_fJunctionMinDistance},
        {"PlacementRules/CollisionTolerance", &m_fCollisionTolerance},
        {"PlacementRules/SnapToPavementHeight", &m_fSnapToPavementHeight},
        {"PlacementRules/RoadHeightOffset", &m_fRoadHeightOffset},
        {"PlacementRules/Terraform/Cost", &m_fTerraformCost},
        {"PlacementRules/Terraform/DefaultDigDepth", &m_fDefaultDigDepth},
        {"PlacementRules/Terraform/DefaultCutWidth", &m_fDefaultCutWidth},
        {"PlacementRules/Terraform/DefaultLevelWidth", &m_fDefaultLevelWidth},
        {"PlacementRules/Terraform/DefaultMaxAngle", &m_fDefaultMaxAngle},
        {"PlacementRules/Forest/CollisionDist", &m_fForestCollisionDist},
        {"PlacementRules/Forest/TreeDestructionCost", &m_fTreeDestructionCost},
        {"PlacementRules/RoadmapMaxArea", &m_fRoadmapMaxArea},
        {"PlacementRules/WaterDiffMin", &m_fWaterDiffMin},
        {"PlacementRules/WaterCarpetDiffMin", &m_fWaterCarpetDiffMin},
        {"PlacementRules/SnapHeightDistance", &m_fSnapHeightDistance},
    };
    for (const auto& m : members)
        set.AddVariable(m.path, m.value, 0);
}

bool sbPlacementRuler::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Registration has to come before reading, because the file's values are delivered through the
    // registered properties.
    RegisterProperties();
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sRulesFile.c_str());
    mpPropertyTree& set = GetOwnPropertySet();
    // A missing or unreadable file is logged but does not change the result of Ignite.
    if (!document ||
        !sbReadPropertiesXML(set.GetRoot(), mpPropertyTree::s_GetPlaceholderInstance(), document.get(), true))
        OX_ERROR("SimBase", "Can't serialize <%s>", m_sRulesFile.c_str());
    return result;
}

bool sbPlacementRuler::Stop()
{
    const bool result = cmBaseManager::Stop();
    GetOwnPropertySet().ResetTree();
    return result;
}

void sbPlacementRuler::ToGridCell(const P2f& point, s32 (&cell)[2]) const
{
    // Picks the nearest grid point, not the cell containing the point: with step 8, 13 gives 1.625
    // and so 2, and -13 gives -2.
    cell[0] = RoundHalfAway(point.x / m_fGridStep);
    cell[1] = RoundHalfAway(point.y / m_fGridStep);
}

void sbPlacementRuler::FromGridCell(const s32 (&cell)[2], P2f& point) const
{
    point = P2f((f32)cell[0] * m_fGridStep, (f32)cell[1] * m_fGridStep);
}

void sbPlacementRuler::SnapToGrid(P2f& point) const
{
    // Rounds as ToGridCell does, so both agree on the grid point; with step 8, 13 becomes 16.
    point.x = m_fGridStep * (f32)RoundHalfAway(point.x / m_fGridStep);
    point.y = m_fGridStep * (f32)RoundHalfAway(point.y / m_fGridStep);
}

bool sbPlacementRuler::NearestGridCrossing(const P2f& start, const P2f& end, const P2f& reference, P2f& crossing) const
{
    const f32 step = m_fGridStep;
    // floor and not a cast, so that negative references also get the grid line below them.
    const f32 cx = std::floor(reference.x / step);
    const f32 cy = std::floor(reference.y / step);
    // Two vertical and two horizontal pieces bound the reference's cell, each two steps long. With
    // step 10 and reference (13,27) they are x = 10 and x = 20 for y from 10 to 30, and y = 20 and
    // y = 30 for x from 0 to 20.
    const P2f lines[4][2] = {
        {P2f(cx * step, (cy + 1) * step), P2f(cx * step, (cy - 1) * step)},
        {P2f((cx + 1) * step, (cy + 1) * step), P2f((cx + 1) * step, (cy - 1) * step)},
        {P2f((cx + 1) * step, cy * step), P2f((cx - 1) * step, cy * step)},
        {P2f((cx + 1) * step, (cy + 1) * step), P2f((cx - 1) * step, (cy + 1) * step)},
    };
    bool found = false;
    f32 best = 0.0f;
    for (const auto& line : lines)
    {
        P2f at;
        if (!CrossSegments(start, end, line[0], line[1], at))
            continue;
        const f32 dx = at.x - reference.x, dy = at.y - reference.y;
        const f32 distance = dx * dx + dy * dy;
        // Squared distances suffice for comparing. For the segment (5,25)-(25,25) and reference
        // (13,27), crossing (10,25) scores 13 and (20,25) scores 53, so the first wins. On a tie
        // the earlier line stays, and without a crossing the output is untouched.
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            crossing = at;
        }
    }
    return found;
}

bool sbPlacementRuler::IsSameJunctionPoint(const P2f& a, const P3f& b) const
{
    // Each axis is tested separately, so the matching zone is a square and not a circle; a
    // difference equal to the limit no longer matches.
    return std::fabs(a.x - b.x) < m_fJunctionMinDistance && std::fabs(a.y - b.y) < m_fJunctionMinDistance;
}

bool sbPlacementRuler::IsSameJunctionPoint3D(const P3f& a, const P3f& b) const
{
    // The height limit is fixed at 10 and does not follow the junction distance.
    return std::fabs(a.x - b.x) < m_fJunctionMinDistance && std::fabs(a.y - b.y) < m_fJunctionMinDistance &&
           std::fabs(a.z - b.z) < 10.0f;
}

void sbPlacementRuler::ExtendSegment(P3f& a, P3f& b, s32 ends) const
{
    // The value of ends selects what moves: -1 nothing, 1 only a, 2 only b, and any other value
    // both.
    if (ends == -1)
        return;
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    const f32 length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f))
        return; // no direction to extend along
    // With a junction distance of 10 the extension is 4, so (0,0)-(20,0) becomes (-4,0)-(24,0)
    // when both ends move. Length and direction are taken in the plane, and z is kept.
    const f32 e = 0.4f * m_fJunctionMinDistance;
    const f32 ux = dx / length * e, uy = dy / length * e;
    if (ends != 2)
    {
        a.x -= ux;
        a.y -= uy;
    }
    if (ends != 1)
    {
        b.x += ux;
        b.y += uy;
    }
}

f32 sbPlacementRuler::s_GetRoadHeightOffset()
{
    const sbPlacementRuler* ruler = s_FindInstance();
    // Callers get an offset of 0 while no ruler exists, so they need no check of their own.
    return ruler ? ruler->GetRoadHeightOffset() : 0.0f;
}
