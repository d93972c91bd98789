#pragma once
// The level entity's component (the landscape): it owns the collision shape of
// the no-build border along the map's edge, which the view can switch off, and the
// level's height and soil maps named by its prototype's LANDSCAPE section
// ("Landscape/Heightmap", "Landscape/Soilmap"), and the bytes of its water record
// ("Landscape/Water"), which the display hands to the graphics' water.
#include <string>

#include "sbCoBasePosition.h"
#include "slvLevelMap.h"

class slvTerrainBorderShape;

class slvCoLevel : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 70, // SLVCOLEVEL
        E_CHUNK_VERSION = 1,
    };
    static constexpr u32 k_MaxRecordBytes = 64 * 1024;

    slvCoLevel();
    ~slvCoLevel() override;

    // The border shape, enabled, and the maps the prototype names; a named map that
    // does not load is an Error naming the file, and the level goes on without it.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Version 1: whether a shape exists, then the shape's chunk. A version-0 chunk
    // takes presence from the shape and lists the component in the save's set.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    sclCollisionShape* GetCollisionShape() override;
    slvTerrainBorderShape* GetBorderShape() const { return m_pShape; }
    // Switches the border shape on or off (kept for a shape made later).
    void SetCollisionOn(bool on);
    bool IsCollisionOn() const { return m_bCollisionOn; }

    // Empty when the prototype names none.
    const slvLevelMap& GetHeightMap() const { return m_HeightMap; }
    const slvLevelMap& GetSoilMap() const { return m_SoilMap; }
    // The water record's bytes as the file holds them (empty when the prototype names none) and
    // how many records were taken so far (each creation that names one counts).
    const std::string& GetWaterRecord() const { return m_sWaterRecord; }
    u32 GetWaterRecordCount() const { return m_uWaterRecords; }
    // The bytes of the file a LANDSCAPE section's path names: false, with an Error, for a path
    // that is not confined below the install folder, a missing file or one above 64 KiB.
    static bool s_LoadRecord(ceEntityPrototype* prototype, const char* path, std::string& bytes);
    // The maps and records the prototype names that did not load at the last creation.
    u32 GetMapFailures() const { return m_uMapFailures; }
    // Reads the map a LANDSCAPE section's path names (nothing for an empty one).
    static bool s_LoadMap(ceEntityPrototype* prototype, const char* path, slvLevelMap& map);

private:
    void CreateShape();
    void DeleteShape();

    slvTerrainBorderShape* m_pShape = nullptr;
    bool m_bCollisionOn = true;
    slvLevelMap m_HeightMap;
    slvLevelMap m_SoilMap;
    std::string m_sWaterRecord;
    u32 m_uWaterRecords = 0;
    u32 m_uMapFailures = 0;
};
