/*
 * Keeps a row-by-row grid of target heights for a rectangle of landscape cells. SetArea must
 * succeed before heights can be stored, since reads and writes test the rectangle first, then the
 * grid's size. World positions and the influence cell use the terraforming manager's landscape,
 * fetched on each call.
 */
#include "vplLandscapeUpdate.h"

#include <algorithm>

#include "lndHeightMap.h"
#include "vplLandscapeTerraformingManager.h"

vplLandscapeUpdate::vplLandscapeUpdate(const vplTerraformingParams& params) : m_oParams(params) {}

vplLandscapeUpdate::~vplLandscapeUpdate() = default;

bool vplLandscapeUpdate::SetArea(s32 x, s32 y, u32 width, u32 height)
{
    if (!m_oParams.m_bEnabled)
        return false;
    m_iX = x;
    m_iY = y;
    m_uWidth = width;
    m_uHeight = height;
    m_vHeights.assign((size_t)width * height, s_fNoHeight);
    return true;
}

bool vplLandscapeUpdate::Clear()
{
    m_vHeights.clear();
    return true;
}

bool vplLandscapeUpdate::IsInside(s32 x, s32 y) const
{
    // A cell below the origin wraps to a huge unsigned value, so one comparison checks both ends:
    // with origin 10 and width 4, x = 13 gives 3 and passes, x = 9 gives 4294967295 and fails.
    return (u32)(x - m_iX) < m_uWidth && (u32)(y - m_iY) < m_uHeight;
}

f32 vplLandscapeUpdate::GetHeight(s32 x, s32 y) const
{
    if (!IsInside(x, y))
        return s_fNoHeight;
    const u32 index = IndexOf(x, y);
    // After Clear the rectangle still accepts the cell but the grid is empty, hence this second
    // check.
    return index < m_vHeights.size() ? m_vHeights[index] : s_fNoHeight;
}

void vplLandscapeUpdate::SetHeight(s32 x, s32 y, f32 value)
{
    if (!IsInside(x, y))
        return;
    const u32 index = IndexOf(x, y);
    if (index < m_vHeights.size())
        m_vHeights[index] = value;
}

bool vplLandscapeUpdate::Intersects(const vplLandscapeUpdate& other) const
{
    // Summed in 64 bits so that a far origin plus its size cannot overflow.
    const s64 ax1 = (s64)m_iX + m_uWidth, ay1 = (s64)m_iY + m_uHeight;
    const s64 bx1 = (s64)other.m_iX + other.m_uWidth, by1 = (s64)other.m_iY + other.m_uHeight;
    return m_iX <= bx1 && other.m_iX <= ax1 && m_iY <= by1 && other.m_iY <= ay1;
}

bool vplLandscapeUpdate::GetWorldRect(P2f& low, P2f& high) const
{
    vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape)
        return false;
    low = landscape->GridToWorld((u32)m_iX, (u32)m_iY);
    high = landscape->GridToWorld((u32)m_iX + m_uWidth, (u32)m_iY + m_uHeight);
    return true;
}

void vplLandscapeUpdate::Link(vplLandscapeUpdate* other)
{
    // Records this side only; a mutual link takes a second call on other.
    if (other && other != this && std::find(m_vpLinks.begin(), m_vpLinks.end(), other) == m_vpLinks.end())
        m_vpLinks.push_back(other);
}

void vplLandscapeUpdate::CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const
{
    out.insert(out.end(), m_vInfluence.begin(), m_vInfluence.end());
}

bool vplLandscapeUpdate::FindInfluenceCell(s32& x, s32& y) const
{
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape)
        return false;
    const P3f& at = manager->GetInfluencePoint();
    const P2s32 cell = landscape->WorldToCell(at.x, at.y);
    // Set even for a cell outside the rectangle, so only the returned value tells whether it is
    // usable.
    x = cell.x;
    y = cell.y;
    return IsInside(x, y);
}
