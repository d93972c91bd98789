#pragma once
// The simulation's scenes, one per scene type: their dimensions, whether they
// exist, and the settings (entities) they are created with, read from the
// scene-creation settings file.
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "sbScene.h"

struct cbSettingTable;

class sbSceneManager : public cmBaseManager, public cmManagerInstance<sbSceneManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbSceneManager";
    static constexpr const char* s_szInstanceModule = "SimBase";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };

    sbSceneManager(); // name "sbSceneManager"
    ~sbSceneManager() override;

    // Base Init, then one scene per scene type.
    bool Init() override;
    bool Exit() override;
    // Reads the default settings file and the terrain border margin.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // The scene of the save's header id follows the chunk (from version 2).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate: marks that scene created
    bool Reset(s32 sceneType) override;   // SceneDestroy: unmarks it

    // The default file, then the given one when it is not empty and exists; a
    // missing file is reported (module "SimBase") and the default kept. Then the
    // chosen file is read.
    void SetCreationSettingsFile(const char* path);
    const oxString& GetCreationSettingsFile() const { return m_sCreationSettingsFile; }
    // Every scene reads its element (named after its type); false when the file
    // cannot be read (nothing changes then).
    bool LoadCreationSettings(const char* path);

    // By scene type; out of range: the defaults, false or null.
    sbSceneDimension GetSceneDimension(s32 sceneType) const;
    bool IsSceneCreated(s32 sceneType) const;
    u32 GetSceneCreationCount(s32 sceneType) const;
    sbSceneCreationSettings* GetSceneCreationSettings(s32 sceneType) const;
    sbScene* GetScene(s32 sceneType) const;
    bool SetSceneDimension(s32 sceneType, f32 x, f32 y, f32 z);
    // A name that is not a scene type does nothing and gives false.
    bool SetSceneDimensionByName(const char* sceneTypeName, f32 x, f32 y, f32 z);
    // The no-build band along the map's edge ("TerrainBorderMargin", read at Ignite).
    f32 GetTerrainBorderMargin() const { return m_fTerrainBorderMargin; }
    void SetTerrainBorderMargin(f32 margin) { m_fTerrainBorderMargin = margin; }

    static const char* const s_szDefaultCreationSettingsFile; // "Data/Config/SceneCreationSettings.cfg"

private:
    f32 m_fTerrainBorderMargin = 0.0f;
    std::vector<sbScene*> m_vpScenes;
    oxString m_sCreationSettingsFile;
};
