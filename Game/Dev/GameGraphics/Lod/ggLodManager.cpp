#include "ggLodManager.h"

#include "oxMem.h"

namespace
{
ggLodManager* s_pLodManager = nullptr;
}

s32 ggLodSettings::GetLevel(f32 size) const
{
    for (s32 i = 0; i < 4; ++i)
        if (m_afThresholds[i] < size)
            return i;
    return -1;
}

void ggLodSettings::SetThreshold(u32 index, f32 value)
{
    if (index < 4)
        m_afThresholds[index] = value;
}

ggLodManager::ggLodManager()
    : m_pBuilding(OX_NEW(0) ggLodSettings())
    , m_pVehicle(OX_NEW(0) ggLodSettings())
    , m_pCharacter(OX_NEW(0) ggLodSettings())
    , m_pFurniture(OX_NEW(0) ggLodSettings())
{}

ggLodManager::~ggLodManager() = default;

void ggLodManager::s_Create()
{
    if (!s_pLodManager)
        s_pLodManager = OX_NEW(0) ggLodManager();
}

void ggLodManager::s_Destroy()
{
    OX_DELETE(s_pLodManager);
    s_pLodManager = nullptr;
}

ggLodManager* ggLodManager::s_GetInstance() { return s_pLodManager; }

s32 ggLodManager::LevelOf(const ggLodSettings& settings, f32 size) const
{
    return m_iMode == k_ModeForced ? m_iForcedLevel : settings.GetLevel(size);
}

s32 ggLodManager::GetBuildingLevel(f32 size) const { return LevelOf(*m_pBuilding, size); }
s32 ggLodManager::GetVehicleLevel(f32 size) const { return LevelOf(*m_pVehicle, size); }
s32 ggLodManager::GetCharacterLevel(f32 size) const { return LevelOf(*m_pCharacter, size); }
