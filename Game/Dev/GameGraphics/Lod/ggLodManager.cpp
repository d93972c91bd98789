/*
 * Chooses a level of detail from a size on screen. Each category query goes through LevelOf, which
 * returns either the forced level or the first threshold the size exceeds. The threshold sets and
 * the filter are registered as properties under one prefix each, so their values can be edited or
 * loaded from outside. s_Create has to run before s_GetInstance gives anything but null.
 */
#include "ggLodManager.h"

#include "ggLodNodeFilter.h"
#include "mpPropertySet.h"
#include "oxMem.h"

namespace
{
ggLodManager* s_pLodManager = nullptr;

// Adds no separator, so the prefix has to bring its own slash: "Vehicle/" and "Lod/0" make
// "Vehicle/Lod/0".
oxString Join(const oxString& prefix, const char* key)
{
    oxString path = prefix;
    path += key;
    return path;
}
} // namespace

void ggLodSettings::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    static const char* const kKeys[4] = {"Lod/0", "Lod/1", "Lod/2", "Lod/3"};
    for (u32 i = 0; i < 4; ++i)
        set.AddVariable(Join(prefix, kKeys[i]).c_str(), &m_afThresholds[i], 0u,
                        "Screen-size fraction above which this level is shown");
}

s32 ggLodSettings::GetLevel(f32 size) const
{
    // With the defaults, 0.3 gives level 1, and so does exactly 0.5, as the comparison is strict;
    // 0 gives -1. The thresholds should descend, or an earlier low one hides the levels after it.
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
    : m_pBuilding(OX_NEW(0) ggBuildingLodSettings())
    , m_pVehicle(OX_NEW(0) ggLodSettings())
    , m_pCharacter(OX_NEW(0) ggLodSettings())
    , m_pFurniture(OX_NEW(0) ggLodSettings())
    , m_pFilter(std::make_shared<ggLodNodeFilter>())
{}

ggLodManager::~ggLodManager()
{
    m_pFilter.reset();
    m_pBuilding = nullptr;
    m_pVehicle = nullptr;
    m_pCharacter = nullptr;
    m_pFurniture = nullptr;
}

void ggLodManager::s_Create()
{
    // A repeated call keeps the existing instance and its settings.
    if (!s_pLodManager)
        s_pLodManager = OX_NEW(0) ggLodManager();
}

void ggLodManager::s_Destroy()
{
    OX_DELETE(s_pLodManager);
    // Lets s_GetInstance report null and a later s_Create build a new manager.
    s_pLodManager = nullptr;
}

ggLodManager* ggLodManager::s_GetInstance() { return s_pLodManager; }

void ggLodManager::RegisterProperties(mpPropertyTree& set, const oxString& prefix)
{
    m_pVehicle->RegisterProperties(set, Join(prefix, "Vehicle/"));
    m_pBuilding->RegisterProperties(set, Join(prefix, "Building/"));
    m_pCharacter->RegisterProperties(set, Join(prefix, "Character/"));
    m_pFurniture->RegisterProperties(set, Join(prefix, "Furniture/"));
    m_pFilter->RegisterProperties(set, Join(prefix, "LodFilter/"));
}

s32 ggLodManager::LevelOf(const ggLodSettings& settings, f32 size) const
{
    // Modes other than k_ModeForced use the thresholds.
    return m_iMode == k_ModeForced ? m_iForcedLevel : settings.GetLevel(size);
}

s32 ggLodManager::GetBuildingLevel(f32 size) const { return LevelOf(*m_pBuilding, size); }
s32 ggLodManager::GetVehicleLevel(f32 size) const { return LevelOf(*m_pVehicle, size); }
s32 ggLodManager::GetCharacterLevel(f32 size) const { return LevelOf(*m_pCharacter, size); }
