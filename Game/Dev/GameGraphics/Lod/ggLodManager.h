#pragma once
// The one object the level-of-detail nodes ask which of their four levels to show for the size
// they cover on screen: one threshold set per category, or one forced level for every query,
// and the filter that strips unwanted levels out of freshly loaded building graphs.
// The graphics root makes it with its singletons and destroys it with them.
#include <memory>

#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class ggLodNodeFilter;
class mpPropertyTree;

// One threshold set: level i is the first whose threshold the size exceeds.
class ggLodSettings : public oxRefCounted
{
public:
    ggLodSettings() = default;
    ~ggLodSettings() override = default;
    // The four thresholds as float variables prefix + "Lod/0" to prefix + "Lod/3".
    virtual void RegisterProperties(mpPropertyTree& set, const oxString& prefix);
    // The first i with threshold i < size; -1 when there is none.
    s32 GetLevel(f32 size) const;
    // Index 0 to 3; another index changes nothing.
    void SetThreshold(u32 index, f32 value);
    f32 GetThreshold(u32 index) const { return index < 4 ? m_afThresholds[index] : 0.f; }

private:
    f32 m_afThresholds[4] = {0.5f, 0.25f, 0.125f, 0.f};
};
typedef oxRefPtr<ggLodSettings> ggLodSettingsPtr;

// The building category's set; its table is carried for the readers outside the level choice.
class ggBuildingLodSettings : public ggLodSettings
{
public:
    u8 GetTableEntry(u32 index) const { return index < 4 ? m_auTable[index] : 0; }

private:
    u8 m_auTable[4] = {0, 0, 1, 2};
};

class ggLodManager
{
public:
    enum : s32
    {
        k_ModeForced = 1
    };

    static void s_Create();
    static void s_Destroy();
    // The instance or null.
    static ggLodManager* s_GetInstance();

    // The forced level in mode 1, else the category's level of the size.
    s32 GetBuildingLevel(f32 size) const;
    s32 GetVehicleLevel(f32 size) const;
    s32 GetCharacterLevel(f32 size) const;

    // The vehicle, building, character and furniture sets under prefix + "Vehicle/",
    // "Building/", "Character/" and "Furniture/", then the filter under prefix + "LodFilter/".
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix);

    void SetMode(s32 mode) { m_iMode = mode; }
    s32 GetMode() const { return m_iMode; }
    void SetForcedLevel(s32 level) { m_iForcedLevel = level; }
    s32 GetForcedLevel() const { return m_iForcedLevel; }
    ggBuildingLodSettings& GetBuildingSettings() { return *m_pBuilding; }
    ggLodSettings& GetVehicleSettings() { return *m_pVehicle; }
    ggLodSettings& GetCharacterSettings() { return *m_pCharacter; }
    ggLodSettings& GetFurnitureSettings() { return *m_pFurniture; }
    ggLodNodeFilter& GetFilter() { return *m_pFilter; }

    ~ggLodManager();

private:
    ggLodManager();
    s32 LevelOf(const ggLodSettings& settings, f32 size) const;

    s32 m_iMode = 0;
    s32 m_iForcedLevel = 0;
    oxRefPtr<ggBuildingLodSettings> m_pBuilding;
    ggLodSettingsPtr m_pVehicle;
    ggLodSettingsPtr m_pCharacter;
    ggLodSettingsPtr m_pFurniture;
    std::shared_ptr<ggLodNodeFilter> m_pFilter;
};
