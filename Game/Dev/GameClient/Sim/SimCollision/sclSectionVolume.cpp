/*
 * Keeps the boxes of one road section together with their bounds and answers overlap questions by
 * trying the boxes until one hits. AddBox grows the bounds with each box, which lets Intersects
 * reject distant volumes before it compares pairs. Saves carry the boxes and bounds but neither
 * the template nor the intersection flag, which have to be set again from the section.
 */
#include "sclSectionVolume.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "mmBasicGeometry.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"

namespace
{
// A box takes 44 bytes, and 8 more in old saves.
constexpr u32 kMinBoxBytes = 44;

// Drops the heights so that a bounds test with it compares x and y only.
mmAABB Flat(const mmAABB& box) { return mmAABB(P3f(box.p0.x, box.p0.y, 0.0f), P3f(box.p1.x, box.p1.y, 0.0f)); }
} // namespace

void sclSectionVolume::Clear()
{
    m_aBoxes.clear();
    m_pTemplate = nullptr;
    m_oBounds.Reset();
    m_bIntersection = 1;
}

void sclSectionVolume::AddBox(const sclSlopedBox& box)
{
    m_aBoxes.push_back(box);
    m_oBounds.AddBox(box.GetBounds3D());
}

void sclSectionVolume::UpdateIntersectionFlag(const stTransportSection& section)
{
    const ceEntityPrototype* foundation = section.GetFoundation().m_pPrototype;
    const auto* line =
        foundation ? dynamic_cast<const stPsTransportLine*>(foundation->GetSectionByName("TRANSPORTLINE", false))
                   : nullptr;
    // A section without a foundation, or on one without a transport line section, allows
    // intersections.
    m_bIntersection = (foundation && line) ? (line->GetAllowIntersection() ? 1 : 0) : 1;
}

bool sclSectionVolume::Intersects(const sclSectionVolume& other, u8* footprint) const
{
    if (IsEmpty() || other.IsEmpty())
        return false;
    if (!mmBasicGeometry::AreTouching(Flat(m_oBounds), Flat(other.m_oBounds)))
        return false;
    for (const sclSlopedBox& b : other.m_aBoxes)
        for (const sclSlopedBox& a : m_aBoxes)
        {
            u8 touched = 0;
            // A pair can overlap in plan yet miss in height, so footprint may be raised although
            // the result is false. It is never lowered here; the caller must clear it first.
            const bool hit = a.Intersects(b, &touched);
            if (touched && footprint)
                *footprint = 1;
            if (hit)
                return true;
        }
    return false;
}

bool sclSectionVolume::IntersectsRect(const ssfOrientedRect& rect) const
{
    for (const sclSlopedBox& box : m_aBoxes)
        if (box.Overlaps(rect))
            return true;
    return false;
}

bool sclSectionVolume::IntersectsPolygon(const ssfPolygon& polygon) const
{
    for (const sclSlopedBox& box : m_aBoxes)
        if (box.Overlaps(polygon, 0.0f))
            return true;
    return false;
}

bool sclSectionVolume::IntersectsPolygonVolume(const ssfPolygon& polygon, f32 bottom, f32 top, f32 margin) const
{
    for (const sclSlopedBox& box : m_aBoxes)
    {
        const f32 base = box.GetBaseLevel();
        // Both ends of the range count: a box with base 2 and height 3 still meets a range that
        // starts at 5.
        if (base + box.m_fHeight >= bottom && base <= top && box.Overlaps(polygon, margin))
            return true;
    }
    return false;
}

bool sclSectionVolume::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_aBoxes.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The product is taken in 64 bits because a damaged count could wrap in 32: 100,000,000
        // boxes need 4,400,000,000 bytes. Checking before the resize also avoids a huge
        // allocation.
        if ((u64)count * kMinBoxBytes > stream.GetBytesLeft())
        {
            OX_ERROR("SimCollision", "Section volume: %u boxes run past the end of the data", count);
            m_aBoxes.clear();
            tag.Skip();
            return false;
        }
        m_aBoxes.resize(count);
    }
    for (sclSlopedBox& box : m_aBoxes)
        if (!box.Serialize(stream, save))
            return false;
    return m_oBounds.Serialize(stream);
}
