/*
 * Keeps an entry's local collision box and tests it against the placements a binding allows. The
 * box comes from SetBox, from the properties or from mesh points through ComputeFromPoints;
 * GetWorldBox and TestPlacement then read it, but only for the two types that IsUsed accepts.
 * Neither of them checks the valid flag, so the box has to be filled beforehand.
 */
#include "sltLayoutCollisionBoxInfo.h"

#include <algorithm>

#include "mmMatrix44.h"
#include "mmOBB.h"
#include "mmTransform.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"

MP_IMPLEMENT_PROPERTY_SET(sltLayoutCollisionBoxInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutCollisionBoxInfo, GetProperties)

void sltLayoutCollisionBoxInfo::s_FillPropertySet(mpPropertySet<sltLayoutCollisionBoxInfo>& set)
{
    set.AddVariable("CollisionBox/Type", &sltLayoutCollisionBoxInfo::m_eType, 0, "");
    // Min and Max write straight into the box and leave the valid flag as it is, unlike SetBox.
    set.AddVariable("CollisionBox/Min", &sltLayoutCollisionBoxInfo::GetMin, &sltLayoutCollisionBoxInfo::SetMin, 0, "");
    set.AddVariable("CollisionBox/Max", &sltLayoutCollisionBoxInfo::GetMax, &sltLayoutCollisionBoxInfo::SetMax, 0, "");
    set.AddVariable("CollisionBox/EntirelyInside", &sltLayoutCollisionBoxInfo::IsEntirelyInside,
                    &sltLayoutCollisionBoxInfo::SetEntirelyInside, 0, "");
}

sltLayoutCollisionBoxInfo* sltLayoutCollisionBoxInfo::Get(const sltLayoutEntry* entry)
{
    if (!entry)
        return nullptr;
    // The type test is what makes each static_cast right, so a new entry kind needs its own branch
    // here.
    if (entry->IsType(sltELayoutEntryType_FURNITURE))
        return &static_cast<sltLayoutEntryFurniture*>(const_cast<sltLayoutEntry*>(entry))->GetCollisionBoxInfo();
    if (entry->IsType(sltELayoutEntryType_TREE))
        return &static_cast<sltLayoutEntryTree*>(const_cast<sltLayoutEntry*>(entry))->GetCollisionBoxInfo();
    if (entry->IsType(sltELayoutEntryType_SUBLAYOUT))
        return &static_cast<sltLayoutEntrySubLayout*>(const_cast<sltLayoutEntry*>(entry))->GetCollisionBoxInfo();
    return nullptr;
}

void sltLayoutCollisionBoxInfo::SetBox(const mmAABB& box)
{
    m_Box = box;
    m_bValid = !box.IsEmpty();
}

void sltLayoutCollisionBoxInfo::ComputeFromPoints(std::vector<P3f> points, const f32 band[2], f32 margin)
{
    m_Box.Reset();
    const P3f widen(margin, margin, margin);
    // The band is tested on the point itself, before widening, so the box can reach past the band
    // by the margin. A point (2, 3, 1) with margin 0.5 spans (1.5, 2.5, 0.5) to (2.5, 3.5, 1.5).
    for (const P3f& p : points)
        if (band[0] <= p.z && p.z <= band[1])
        {
            m_Box.AddPoint(p + widen);
            m_Box.AddPoint(p - widen);
        }
    m_bValid = true;
}

bool sltLayoutCollisionBoxInfo::GetWorldBox(mmOBB& out, const sltLayoutEntryBinding* binding, ceEntity* entity) const
{
    if (!IsUsed() || !binding)
        return false;
    const mmTransform world = binding->GetPRS(entity, nullptr, nullptr, nullptr, 0);
    mmMatrix44 matrix;
    world.GetMatrix(matrix);
    out.SetBox(m_Box);
    out.SetWorld(matrix);
    return true;
}

void sltLayoutCollisionBoxInfo::TestPlacement(const sltLayoutEntryBinding* binding, ceEntity* entity, const u32& nx,
                                              const u32& ny, const u32& nz, bool& result, bool anyPoint) const
{
    if (!IsUsed() || !binding)
        return;
    // The answer the mode looks for is there already.
    if (result == anyPoint)
        return;
    // No samples means no answer: result keeps the caller's value, as it also does when ny or nz
    // is 0.
    if (nx == 0)
        return;
    const P3f d = m_Box.p1 - m_Box.p0;
    // The divisor is the number of steps, at least 1 to avoid dividing by zero. A count of 3
    // samples at 0, 0.5 and 1 of the side; a count of 1 samples its minimum only.
    const f32 sx = (f32)std::max(nx, 2u) - 1.0f;
    const f32 sy = (f32)std::max(ny, 2u) - 1.0f;
    const f32 sz = (f32)std::max(nz, 2u) - 1.0f;
    for (u32 i = 0; i < nx; ++i)
        for (u32 j = 0; j < ny; ++j)
            for (u32 k = 0; k < nz; ++k)
            {
                mmTransform extra;
                extra.m_Position.Set(m_Box.p0.x + d.x * (f32)i / sx, m_Box.p0.y + d.y * (f32)j / sy,
                                     m_Box.p0.z + d.z * (f32)k / sz);
                bool valid = true;
                // Only the valid flag matters here; the transform returned is ignored. The first
                // sample that settles the answer ends the search.
                binding->GetPRS(entity, &valid, &extra, nullptr, 0);
                if (valid == anyPoint)
                {
                    result = anyPoint;
                    return;
                }
            }
}
