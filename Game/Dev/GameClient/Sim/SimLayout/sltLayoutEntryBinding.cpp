/*
 * Works out where a layout entry stands in the world by composing its own transform with those of
 * its parent bindings and the frame of the entity. A query enters at GetPRS; a sub-layout binding
 * hands its local transform up to its parent as extra, until a binding without a parent places the
 * result on the entity or the stop binding ends the climb. On the way back, the bindings passed
 * apply their own height and upright rules. These steps read the entry stored by Bind; without
 * one, a query asserts and returns just the extra transform.
 */
#include "sltLayoutEntryBinding.h"

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementQuery.h"
#include "slvLevelManager.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"
#include "sltPsLayouts.h"
#include "stCoTransportLine.h"

namespace
{
// Each number must stay paired with the class that its result is cast to below, because
// static_cast does not verify the type.
constexpr s32 kEntityPositionType = 0;         // SBCOENTITYPOSITION
constexpr s32 kTransportLineType = 1;          // STCOTRANSPORTLINE
constexpr s32 kBasePositionType = 26;          // SBCOBASEPOSITION
constexpr s32 kCompanyAgentType = 45;          // SGMCOCOMPANYAGENT
constexpr s32 kLayoutsSectionType = 8;         // LAYOUTS
constexpr f32 kUndefinedGroundedBelow = 0.01f; // an UNDEFINED entry lower than this is grounded

// Gives null for a null entity too, so a section binding asked without an entity falls back to the
// base placement.
sbCoBasePosition* sltBasePosition(ceEntity* entity)
{
    return entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionType)) : nullptr;
}

mmTransform sltFromMatrix(const mmMatrix44& matrix)
{
    mmTransform out;
    out.SetFromMatrix(matrix);
    return out;
}

// The entity's frame composed with a local transform. The frame of a placed
// entity is a turn about z and a translation: the local scale stays, the turn
// joins the local rotation and moves the local position. Any other frame (a
// direction that is not unit) goes through the matrices.
mmTransform sltOnEntityFrame(const sbCoEntityPosition& position, const mmTransform& local)
{
    const P2f& d = position.GetDirection();
    const f32 length2 = d.x * d.x + d.y * d.y;
    // The half-angle formulas below hold only when x and y are the cosine and sine of one angle,
    // hence the unit length test, done on the squared length.
    if (std::fabs(length2 - 1.0f) > 1e-5f)
    {
        mmMatrix44 frame, own, product;
        position.GetMatrix(frame);
        local.GetMatrix(own);
        mmMatrix44::Multiply(product, frame, own);
        return sltFromMatrix(product);
    }
    const f32 c = d.x, s = d.y;
    mmQuat turn;
    turn.x = 0.0f;
    turn.y = 0.0f;
    // Half-angle form of the turn: z is sin(a/2) with the sign of the sine, w is cos(a/2).
    // Direction (0, 1), a quarter turn, gives z = w = 0.7071. The max keeps a cosine slightly
    // above 1, which the tolerance lets through, from giving the root of a negative number.
    turn.z = std::copysign(std::sqrt(std::max(0.0f, (1.0f - c) * 0.5f)), s);
    turn.w = std::sqrt(std::max(0.0f, (1.0f + c) * 0.5f));
    const P3f& p = local.m_Position;
    const P3f& at = position.GetPosition();
    mmTransform world;
    // With direction (0, 1), a local position (2, 0, 1) lands at the entity's position plus (0, 2,
    // 1).
    world.m_Position.Set(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c, at.z + p.z);
    world.m_Scale = local.m_Scale;
    world.m_Rotation.Multiply(local.m_Rotation, turn);
    return world;
}
} // namespace

// ---- base ---------------------------------------------------------------------------

bool sltLayoutEntryBinding::GetOutlineDistance(ceEntity*, f32&) const { return false; }

bool sltLayoutEntryBinding::Bind(ceEntity* entity, sltLayoutEntry* entry)
{
    // Starts true because GetPRS leaves the flag unwritten on some paths, such as an entity with
    // neither kind of position component.
    bool valid = true;
    m_CloneIndex = 0;
    m_pEntry = entry;
    if (!entity)
        return true;
    // Called for the flag alone; the transform is dropped. It reads m_pEntry, so the entry has to
    // be stored first.
    GetPRS(entity, &valid, nullptr, nullptr, 0);
    // A sub-layout is judged by its collision box; without a box in use it counts as valid,
    // whatever GetPRS reported.
    if (entry && entry->IsType(sltELayoutEntryType_SUBLAYOUT))
    {
        const sltLayoutCollisionBoxInfo* box = sltLayoutCollisionBoxInfo::Get(entry);
        if (box && box->IsUsed())
        {
            const u32 nx = 2, ny = 2, nz = 1;
            box->TestPlacement(this, entity, nx, ny, nz, valid, true);
        }
        else
            valid = true;
    }
    return valid;
}

// atStopToo keeps the entry's own transform even when this binding is the stop. Section bindings
// ask for that; the others then return extra alone.
mmTransform sltLayoutEntryBinding::LocalTransform(const mmTransform* extra, const sltLayoutEntryBinding* stop,
                                                  bool atStopToo) const
{
    mmTransform local;
    if ((atStopToo || stop != this) && m_pEntry)
        local = m_pEntry->GetPRS();
    if (extra)
        local *= *extra;
    return local;
}

// Expects a non-null entity. One without a position component gets local back unchanged, with
// valid unwritten and no positioning rules applied.
mmTransform sltLayoutEntryBinding::PlaceOnEntity(ceEntity* entity, bool* valid, const mmTransform& local,
                                                 const sltLayoutEntryBinding* stop, s32 query) const
{
    // A link binding with a linked parent also arrives here; it passes null, so a grounded entry
    // takes the bare ground height.
    const mmTransform* ownLocal = GetParentBinding() ? nullptr : &local;
    if (ceComponent* exact = entity->GetComponentExact(kEntityPositionType))
    {
        mmTransform world = sltOnEntityFrame(*static_cast<sbCoEntityPosition*>(exact), local);
        ApplyPositioning(world, entity, ownLocal, stop);
        if (valid)
            *valid = true;
        return world;
    }
    if (sbCoBasePosition* base = sltBasePosition(entity))
    {
        P3f inFirst, inSecond, outFirst, outSecond;
        sbPlacementQuery in, out;
        in.Set(&inFirst, &inSecond, 0, 0);
        in.SetTransform(local);
        out.Set(&outFirst, &outSecond, query, 0);
        const bool ok = base->LocalToWorld(out, in, 0, 0);
        mmMatrix44 matrix;
        out.GetMatrix(matrix);
        mmTransform world = sltFromMatrix(matrix);
        ApplyPositioning(world, entity, ownLocal, stop);
        if (valid)
            *valid = ok;
        return world;
    }
    return local;
}

mmTransform sltLayoutEntryBinding::GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra,
                                          const sltLayoutEntryBinding* stop, s32 query) const
{
    OX_ASSERT_TEXT(m_pEntry, "SIMLAYOUT", "GetEntry()", "[sltLayoutEntryBinding] : asking PRS of a NULL entry.");
    if (!m_pEntry)
    {
        if (valid)
            *valid = false;
        return extra ? *extra : mmTransform();
    }
    const mmTransform local = LocalTransform(extra, stop, false);
    if (stop == this || !entity)
        return local;
    return PlaceOnEntity(entity, valid, local, stop, query);
}

// Height is settled before the upright rule, and a stop binding suppresses only the height part.
void sltLayoutEntryBinding::ApplyPositioning(mmTransform& world, ceEntity* entity, const mmTransform* local,
                                             const sltLayoutEntryBinding* stop) const
{
    if (!m_pEntry)
        return;
    if (!stop)
    {
        const sltELayoutEntryPositionType position = m_pEntry->GetPositionType();
        bool adjust = position == sltELayoutEntryPositionType_ADJUST_HEIGHT;
        // The prototype's setting only matters to a low entry without height rule.
        if (!adjust && entity && position == sltELayoutEntryPositionType_UNDEFINED &&
            m_pEntry->GetPosition().z < kUndefinedGroundedBelow)
            if (const auto* layouts =
                    static_cast<const sltPsLayouts*>(entity->GetPrototypeSection(kLayoutsSectionType, false)))
                adjust = layouts->GetUndefinedAdjustHeight();
        // For an UNDEFINED entry the test used the entry's own z, not the composed one: 0 can be
        // grounded, 0.5 stays where it is.
        if (adjust)
        {
            P3f ground;
            f32 height = 0.0f;
            if (GetSurfaceHeight(ground, world.m_Position, entity))
                height = ground.z;
            else if (const slvLevelManager* level = slvLevelManager::s_FindInstance())
                height = level->GetHeight(world.m_Position.x, world.m_Position.y, false);
            // The local z is kept as an offset above the ground: local z 0.5 over ground 12 gives
            // 12.5, and a null local gives 12.
            world.m_Position.z = local ? local->m_Position.z + height : height;
        }
    }
    if (m_pEntry->GetOrientationType() == sltELayoutEntryOrientationType_ADJUST_VERTICAL)
    {
        // Works on the world rotation, so tilt inherited from parents or the entity goes too,
        // leaving only the turn about z.
        P3f angles;
        world.GetEulerAngles(angles);
        angles.x = 0.0f;
        angles.y = 0.0f;
        world.SetEulerAngles(angles);
    }
}

sltLayoutEntryBinding* sltLayoutEntryBinding::FindSectionBinding(sltLayoutEntryBinding* binding)
{
    for (sltLayoutEntryBinding* b = binding; b; b = b->GetParentBinding())
        if (b->IsType(sltELayoutEntryBindingType_SECTION))
            return b;
    return nullptr;
}

bool sltLayoutEntryBinding::GetSurfaceHeight(P3f& out, const P3f& point, ceEntity* entity)
{
    (void)out;
    (void)point;
    // The surfaces belong to the owner of the entity's company, reached through
    // its company agent; an entity without one has no surface under it.
    if (!entity || !entity->GetComponent(kCompanyAgentType))
        return false;
    // The company agent's class is not part of the simulation library: no link
    // to a company can be read from it.
    return false;
}

// ---- sub-layout ---------------------------------------------------------------------

sltLayoutEntryBinding* sltLayoutEntryBindingSubLayout::GetParentBinding() const
{
    // The parent is looked up by index on each call, so the vector may reallocate but must outlive
    // this binding. The default index lies past the end and means no parent.
    if (!m_pParentBindings || m_uParentIndex >= m_pParentBindings->size())
        return nullptr;
    return (*m_pParentBindings)[m_uParentIndex];
}

mmTransform sltLayoutEntryBindingSubLayout::GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra,
                                                   const sltLayoutEntryBinding* stop, s32 query) const
{
    const sltLayoutEntryBinding* parent = GetParentBinding();
    if (!parent)
        return sltLayoutEntryBinding::GetPRS(entity, valid, extra, stop, query);
    OX_ASSERT_TEXT(m_pEntry, "SIMLAYOUT", "GetEntry()", "[sltLayoutEntryBinding] : asking PRS of a NULL entry.");
    if (!m_pEntry)
    {
        if (valid)
            *valid = false;
        return extra ? *extra : mmTransform();
    }
    const mmTransform local = LocalTransform(extra, stop, false);
    if (stop == this)
        return local;
    // The parent receives this entry's transform as extra and applies its own rules first, to the
    // composed position.
    mmTransform world = parent->GetPRS(entity, valid, &local, stop, query);
    // With parent z 1, child z 2 and ground 10, a grounded root gives 13; a child that is grounded
    // itself is then set to 10.
    ApplyPositioning(world, entity, nullptr, stop);
    return world;
}

// ---- section ------------------------------------------------------------------------

mmTransform sltLayoutEntryBindingSection::GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra,
                                                 const sltLayoutEntryBinding* stop, s32 query) const
{
    sbCoBasePosition* base = sltBasePosition(entity);
    if (!base)
        return sltLayoutEntryBinding::GetPRS(entity, valid, extra, stop, 0);
    OX_ASSERT_TEXT(m_pEntry, "SIMLAYOUT", "GetEntry()", "[sltLayoutEntryBinding] : asking PRS of a NULL entry.");
    if (!m_pEntry)
    {
        if (valid)
            *valid = false;
        return extra ? *extra : mmTransform();
    }
    const auto* line = static_cast<const stCoTransportLine*>(entity->GetComponent(kTransportLineType));
    mmTransform local = LocalTransform(extra, stop, true);
    if (stop == this)
        return local;
    mmTransform world;
    s32 index = m_iSectionIndex;
    // The local x picks the section on a transport line; without a line the stored index is used.
    if (line)
        index = line->FindSectionAtLayoutPosition(local.m_Position.x, index, true);
    if (index == -1)
    {
        if (valid)
            *valid = false;
        // Zero scale collapses an entry that has no section to a point.
        world.m_Scale.Set(0.0f, 0.0f, 0.0f);
    }
    else
    {
        P3f inFirst(1.0f, 0.0f, 0.0f), inSecond(0.0f, 1.0f, 0.0f);
        P3f d(1.0f, 0.0f, 0.0f), c(0.0f, 1.0f, 0.0f);
        sbPlacementQuery in, out;
        in.m_oPoint = local.m_Position;
        in.Set(&inFirst, &inSecond, 0, 0);
        out.Set(&d, &c, query, 0);
        const s32 mode = m_pEntry->GetExtendedHeightQuery() ? 9 : 1;
        const bool ok = base->LocalToWorld(out, in, index, mode);
        // On a line the side axis is the horizontal left of the direction, so the entry follows
        // the slope but does not roll.
        if (line)
            c.Set(-d.y, d.x, 0.0f);
        c.Normalize();
        d.Normalize();
        P3f up = P3f::Cross(d, c);
        up.Normalize();
        // Recomputed from up and d, so the three axes are perpendicular even if the side vector
        // was not.
        c = P3f::Cross(up, d);
        mmMatrix44 matrix;
        matrix.SetIdentity();
        matrix.SetAxisX(d);
        matrix.SetAxisY(c);
        matrix.SetAxisZ(up);
        matrix.SetTranslation(out.m_oPoint);
        world = sltFromMatrix(matrix);
        // The position already went into the line query; left in place, the multiplication below
        // would apply it a second time.
        local.m_Position.Set(0.0f, 0.0f, 0.0f);
        if (valid)
            *valid = ok;
        world *= local;
    }
    ApplyPositioning(world, entity, &local, stop);
    return world;
}
