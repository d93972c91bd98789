/*
 * Keeps one shared table of per-kind cut-offs and tests whether two points lie far enough apart
 * for it. The setters store a distance and its square together, and the cull's static test reads
 * them through the single instance, so it answers false before s_Create and after s_Destroy.
 */
#include "ggMiniquadsManager.h"

#include "oxMem.h"
#include "sgCullContext.h"

ggMiniquadsManager* ggMiniquadsManager::ms_pInstance = nullptr;

void ggMiniquadsManager::s_Create()
{
    if (!ms_pInstance)
        ms_pInstance = OX_NEW(0) ggMiniquadsManager();
}

void ggMiniquadsManager::s_Destroy()
{
    if (ms_pInstance)
        OX_DELETE(ms_pInstance);
    ms_pInstance = nullptr;
}

void ggMiniquadsManager::SetDistance(f32 distance, u32 kind)
{
    if (kind >= E_ENTRY_COUNT)
        return;
    m_aEntries[kind].m_fDistance = distance;
    m_aEntries[kind].m_fSquaredDistance = distance * distance;
}

void ggMiniquadsManager::SetForce(bool force, u32 kind)
{
    if (kind < E_ENTRY_COUNT)
        m_aEntries[kind].m_bForce = force;
}

void ggMiniquadsManager::Set(EEntry which, bool force, f32 distance)
{
    SetForce(force, which);
    SetDistance(distance, which);
}

bool ggMiniquadsManager::IsBeyond(const P3f& a, const P3f& b, u32 kind) const
{
    if (kind >= E_ENTRY_COUNT)
        return false;
    const Entry& entry = m_aEntries[kind];
    if (entry.m_bForce)
        return true;
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Comparing squares needs no root. With the default 250, an offset of (150, 200, 0) gives
    // 22500 + 40000 = 62500, equal to the stored square, so it already counts as beyond.
    return dx * dx + dy * dy + dz * dz >= entry.m_fSquaredDistance;
}

bool ggMiniquadsManager::s_IsBeyond(const sgCullContext& context, const P3f& position, u32 kind)
{
    if (context.m_bNoDistanceEffects || !ms_pInstance)
        return false;
    return ms_pInstance->IsBeyond(context.GetCameraPosition(), position, kind);
}
