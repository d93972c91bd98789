#include "vplLandscapeTerraformingManager.h"

#include "ceEntity.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sclCollisionShape.h"
#include "sltCoLayouts.h"
#include "vplLandscapeUpdate.h"

namespace
{
enum : s32
{
    E_BASE_POSITION_COMPONENT = 26, // SBCOBASEPOSITION
};
} // namespace

bool vplTerrainSample::Propose(const P2f& point, f32& height, f32& found, bool& free) const
{
    if (point.x < m_oMin.x || point.x > m_oMax.x || point.y < m_oMin.y || point.y > m_oMax.y)
        return false;
    if (!vplLandscapeTerraformingManager::s_Combine(m_fHeight, height, m_fWeight, true))
        return false;
    height = m_fHeight;
    found = m_fWeight;
    free = false;
    return true;
}

bool vplTerrainRecord::ShapeContains(s32 x, s32 y, const P2f& point) const
{
    if (!m_pShape)
        return false;
    if (!m_bCoverageKnown)
        return m_pShape->ContainsPoint(point);
    const u32 column = (u32)(x - m_oCell0.x), row = (u32)(y - m_oCell0.y);
    if (column >= m_oCellCount.x || row >= m_oCellCount.y)
        return m_pShape->ContainsPoint(point);
    return m_vCoverage[column + row * m_oCellCount.x] != 0;
}

vplLandscapeTerraformingManager::vplLandscapeTerraformingManager() { m_sName = "vplLandscapeTerraformingManager"; }

vplLandscapeTerraformingManager::~vplLandscapeTerraformingManager() { Clear(); }

bool vplLandscapeTerraformingManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    Clear();
    return result;
}

void vplLandscapeTerraformingManager::SetLandscape(lndHeightMap* landscape) { m_pLandscape = landscape; }

f32 vplLandscapeTerraformingManager::GetTerrainHeight(u32 x, u32 y) const
{
    return m_pLandscape ? m_pLandscape->GetHeight(x, y) : 0.0f;
}

void vplLandscapeTerraformingManager::AddUpdate(vplLandscapeUpdate* update)
{
    if (!update)
        return;
    for (vplLandscapeUpdate* pending : m_vpUpdates)
        if (pending->Intersects(*update))
            update->Link(pending);
    m_vpUpdates.push_back(update);
}

f32 vplLandscapeTerraformingManager::GetHeight(u32 x, u32 y, bool* found, const vplLandscapeUpdate* within) const
{
    const oxVector<vplLandscapeUpdate*>& candidates = within ? within->GetLinks() : m_vpUpdates;
    bool any = false;
    f32 lowest = 0.0f;
    for (const vplLandscapeUpdate* update : candidates)
    {
        const f32 height = update->GetHeight((s32)x, (s32)y);
        if (height == vplLandscapeUpdate::s_fNoHeight)
            continue;
        if (!any || height < lowest)
            lowest = height;
        any = true;
    }
    if (found)
        *found = any;
    return any ? lowest : GetTerrainHeight(x, y);
}

void vplLandscapeTerraformingManager::Clear()
{
    for (vplLandscapeUpdate* update : m_vpUpdates)
    {
        update->Clear();
        OX_DELETE(update);
    }
    m_vpUpdates.clear();
    m_Records.clear();
    m_pDebugRecord = nullptr;
    m_pDebugSample = nullptr;
}

vplTerrainRecord* vplLandscapeTerraformingManager::GetTerrainRecord(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    std::unique_ptr<vplTerrainRecord>& slot = m_Records[entity];
    if (slot)
        return slot.get();
    slot = std::make_unique<vplTerrainRecord>();
    slot->m_pEntity = entity;
    slot->m_pPosition = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(E_BASE_POSITION_COMPONENT));
    slot->m_pShape = slot->m_pPosition ? slot->m_pPosition->GetCollisionShape() : nullptr;
    if (slot->m_pShape)
    {
        sclBox2D box;
        slot->m_pShape->GetBoundingBox(box, 0.0f);
        slot->m_oMin = P2f(box.x0, box.y0);
        slot->m_oMax = P2f(box.x1, box.y1);
        BuildCoverage(*slot);
    }
    slot->m_pLayouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    return slot.get();
}

void vplLandscapeTerraformingManager::BuildCoverage(vplTerrainRecord& record) const
{
    if (!m_pLandscape || !record.m_pShape ||
        !(record.m_oMax.x >= record.m_oMin.x && record.m_oMax.y >= record.m_oMin.y))
        return;
    // The grid points of the bounds, one more on each side, clipped to the landscape.
    const P2s32 low = m_pLandscape->WorldToCell(record.m_oMin.x, record.m_oMin.y);
    const P2s32 high = m_pLandscape->WorldToCell(record.m_oMax.x, record.m_oMax.y);
    const P2u32 grid = m_pLandscape->GetGridSize();
    const s32 x0 = low.x > 0 ? low.x - 1 : 0, y0 = low.y > 0 ? low.y - 1 : 0;
    const s32 x1 = high.x + 1 < (s32)grid.x ? high.x + 1 : (s32)grid.x - 1;
    const s32 y1 = high.y + 1 < (s32)grid.y ? high.y + 1 : (s32)grid.y - 1;
    if (x1 < x0 || y1 < y0)
        return;
    const u64 width = (u64)(x1 - x0) + 1, height = (u64)(y1 - y0) + 1;
    if (width * height > E_MAX_COVERAGE_CELLS)
        return;
    record.m_oCell0 = P2s32(x0, y0);
    record.m_oCellCount = P2u32((u32)width, (u32)height);
    record.m_vCoverage.assign((size_t)(width * height), 0);
    u32 k = 0;
    for (s32 y = y0; y <= y1; ++y)
        for (s32 x = x0; x <= x1; ++x, ++k)
            record.m_vCoverage[k] = record.m_pShape->ContainsPoint(m_pLandscape->GridToWorld((u32)x, (u32)y)) ? 1 : 0;
    record.m_bCoverageKnown = true;
}

bool vplLandscapeTerraformingManager::s_Combine(f32 proposed, f32 current, f32 weight, bool flag)
{
    if (!flag || !(weight > 0.0f) || proposed == vplLandscapeUpdate::s_fNoHeight || proposed != proposed)
        return false;
    return current == vplLandscapeUpdate::s_fNoHeight || proposed < current;
}

void vplLandscapeTerraformingManager::QueryEntities(const P2f& min, const P2f& max, oxVector<ceEntity*>& out) const
{
    if (m_fnEntityQuery)
        m_fnEntityQuery(min, max, out);
}
