/*
 * Gathers several landscape updates behind the interface of one. AddUpdate takes ownership of a
 * child, grows the union rectangle and links the child to those before it; the queries and Compute
 * then walk the children in that same order. Clear must run before destruction, since the
 * destructor frees no child.
 */
#include "vplLandscapeUpdates.h"

#include "oxMem.h"

vplLandscapeUpdates::vplLandscapeUpdates(const vplTerraformingParams& params) : vplLandscapeUpdate(params) {}

vplLandscapeUpdates::~vplLandscapeUpdates() = default;

void vplLandscapeUpdates::AddUpdate(vplLandscapeUpdate* child)
{
    if (!child)
        return;
    const P2s32 origin = child->GetOrigin();
    const P2u32 size = child->GetSize();
    // The first child sets the rectangle outright. Whatever SetArea was given or an earlier Clear
    // left behind does not enter the union.
    if (m_vpChildren.empty())
    {
        m_iX = origin.x;
        m_iY = origin.y;
        m_uWidth = size.x;
        m_uHeight = size.y;
    }
    else
    {
        // Cells are unsigned grid coordinates: the union is taken on them.
        const u32 x0 = (u32)m_iX < (u32)origin.x ? (u32)m_iX : (u32)origin.x;
        const u32 y0 = (u32)m_iY < (u32)origin.y ? (u32)m_iY : (u32)origin.y;
        // The far ends are taken before the members are overwritten, because they need the old
        // origin. With x 10, width 5 and a child at x 12, width 8, the ends are 15 and 20, so the
        // union starts at 10 with width 10.
        const u32 ax = (u32)m_iX + m_uWidth, bx = (u32)origin.x + size.x;
        const u32 ay = (u32)m_iY + m_uHeight, by = (u32)origin.y + size.y;
        m_uWidth = (ax > bx ? ax : bx) - x0;
        m_uHeight = (ay > by ? ay : by) - y0;
        m_iX = (s32)x0;
        m_iY = (s32)y0;
    }
    // Runs before the append, so a child is not tested against itself and links only point to
    // earlier children.
    for (vplLandscapeUpdate* earlier : m_vpChildren)
        if (earlier->Intersects(*child))
            child->Link(earlier);
    m_vpChildren.push_back(child);
}

bool vplLandscapeUpdates::SetArea(s32, s32, u32, u32) { return true; }

bool vplLandscapeUpdates::Clear()
{
    for (vplLandscapeUpdate* child : m_vpChildren)
    {
        child->Clear();
        OX_DELETE(child);
    }
    m_vpChildren.clear();
    return true;
}

f32 vplLandscapeUpdates::GetHeight(s32 x, s32 y) const
{
    f32 height = s_fNoHeight;
    // No early exit: where children overlap, the one added last wins, as with heights 3 and then
    // 5, which give 5.
    for (const vplLandscapeUpdate* child : m_vpChildren)
        if (child->HasHeight(x, y))
            height = child->GetHeight(x, y);
    return height;
}

bool vplLandscapeUpdates::HasHeight(s32 x, s32 y) const
{
    for (const vplLandscapeUpdate* child : m_vpChildren)
        if (child->HasHeight(x, y))
            return true;
    return false;
}

bool vplLandscapeUpdates::IsValid() const
{
    for (const vplLandscapeUpdate* child : m_vpChildren)
        if (!child->IsValid())
            return false;
    return true;
}

f32 vplLandscapeUpdates::GetVolume() const
{
    f32 sum = 0.0f;
    for (const vplLandscapeUpdate* child : m_vpChildren)
    {
        const f32 volume = child->GetVolume();
        if (volume < 0.0f)
            return -1.0f;
        sum += volume;
        if (sum < 0.0f)
            return -1.0f;
    }
    return sum;
}

void vplLandscapeUpdates::Compute()
{
    for (vplLandscapeUpdate* child : m_vpChildren)
        if (child->IsValid())
            child->Compute();
}

bool vplLandscapeUpdates::Intersects(const vplLandscapeUpdate& other) const
{
    // The rectangle test is only a quick rejection, as the union can span gaps between children.
    // The second test is asked of other, so a composite there applies its own override.
    if (!vplLandscapeUpdate::Intersects(other))
        return false;
    for (const vplLandscapeUpdate* child : m_vpChildren)
        if (other.Intersects(*child))
            return true;
    return false;
}

void vplLandscapeUpdates::AddInvalidMarkers(oxVector<P3f>& out)
{
    for (vplLandscapeUpdate* child : m_vpChildren)
        child->AddInvalidMarkers(out);
}

void vplLandscapeUpdates::CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const
{
    for (const vplLandscapeUpdate* child : m_vpChildren)
        child->CollectInfluenceSegments(out);
}

void vplLandscapeUpdates::Refresh()
{
    for (vplLandscapeUpdate* child : m_vpChildren)
        child->Refresh();
}
