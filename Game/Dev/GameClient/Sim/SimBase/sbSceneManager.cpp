/*
 * Keeps one heap-allocated scene per scene type in a vector indexed by the type number, and routes
 * queries, edits and the city save to the right one. Init builds the vector, Ignite and
 * SetCreationSettingsFile fill the scenes from a settings file, and Exit empties it. Lookups by
 * type go through GetScene, whose range check uses the vector's current size, so before Init and
 * after Exit each type counts as unknown and callers get defaults, false or null.
 */
#include "sbSceneManager.h"

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"

namespace
{
// The settings sbSceneManager reads.
constexpr cbSettingDecl kSceneSettings[] = {
    cbSettingDecl::F32("TerrainBorderMargin", "0").Added(),
};
} // namespace

cbSettingTable sbSceneManager::s_GetSettings() { return cbMakeSettingTable(kSceneSettings); }

namespace
{
enum : u32
{
    // Bytes per point in a version 1 chunk; it sizes both the length check and the read buffer in
    // SceneSerialize.
    E_OLD_POINT_SIZE = 12,
};
} // namespace

const char* const sbSceneManager::s_szDefaultCreationSettingsFile = "Data/Config/SceneCreationSettings.cfg";

sbSceneManager::sbSceneManager() : m_sCreationSettingsFile(s_szDefaultCreationSettingsFile)
{
    m_sName = "sbSceneManager";
}

// Frees the scenes still held when Exit did not run; after Exit the vector is empty and the loop
// does nothing.
sbSceneManager::~sbSceneManager()
{
    for (sbScene* scene : m_vpScenes)
        OX_DELETE(scene);
    m_vpScenes.clear();
}

bool sbSceneManager::Init()
{
    // The base result is only passed on: the scenes are built even when it is false.
    const bool result = cmBaseManager::Init();
    // Scenes of an earlier Init are freed first, because assign would overwrite their pointers.
    for (sbScene* scene : m_vpScenes)
        OX_DELETE(scene);
    m_vpScenes.assign(sbESceneType_COUNT, nullptr);
    for (sbScene*& scene : m_vpScenes)
    {
        scene = OX_NEW(E_POOL_SIM) sbScene();
        scene->Init();
    }
    return result;
}

bool sbSceneManager::Exit()
{
    for (sbScene* scene : m_vpScenes)
    {
        // The scene's own Exit deletes its creation settings, so it has to run before the scene is
        // deleted.
        scene->Exit();
        OX_DELETE(scene);
    }
    m_vpScenes.clear();
    cmBaseManager::Exit();
    return true;
}

bool sbSceneManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // The load's result is not part of the return value; when the file cannot be read, the scenes
    // keep what they had.
    LoadCreationSettings(s_szDefaultCreationSettingsFile);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kSceneSettings, "TerrainBorderMargin"), m_fTerrainBorderMargin);
    return result;
}

bool sbSceneManager::Stop()
{
    cmBaseManager::Stop();
    return true;
}

// A type without a scene is ignored and still gives true.
bool sbSceneManager::CanSave(s32 sceneType)
{
    if (sbScene* scene = GetScene(sceneType))
        scene->MarkCreated();
    return true;
}

bool sbSceneManager::Reset(s32 sceneType)
{
    if (sbScene* scene = GetScene(sceneType))
        scene->MarkDestroyed();
    return true;
}

// The chunk version picks the path: from 2 on, the scene named by the save's header id handles the
// rest; a loaded version 1 holds a point list to step over; version 0 has nothing more to read and
// succeeds.
bool sbSceneManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const s32 sceneType = save.GetHeaderId();
    if (tag.GetVersion() >= 2)
    {
        sbScene* scene = GetScene(sceneType);
        if (!scene)
        {
            OX_ERROR("SimBase", "[sbSceneManager] : no scene of type %d to save or load", sceneType);
            return false;
        }
        return scene->SceneSerialize(stream, save);
    }
    if (tag.GetVersion() == 1 && stream.IsLoading())
    {
        // An old list of points: read and dropped.
        u32 count = 0;
        if (stream.SerializeU32(count) != 1)
            return false;
        const u32 left = stream.GetBytesLeft();
        // Checks the count before looping on it: 100 points need 1200 bytes, so 1000 left is
        // refused. The product is taken in 64 bits because 400,000,000 * 12 would wrap in 32 and
        // could pass. A left of 0xFFFFFFFF skips the check, leaving the loop to stop at the first
        // failed read.
        if (left != 0xFFFFFFFFu && (u64)count * E_OLD_POINT_SIZE > left)
        {
            OX_ERROR("SimBase", "[sbSceneManager] : %u old scene points cannot fit in %u bytes", count, left);
            tag.Skip();
            return false;
        }
        for (u32 i = 0; i < count; ++i)
        {
            u8 point[E_OLD_POINT_SIZE];
            if (stream.Serialize(point, E_OLD_POINT_SIZE, 1) != 1)
                return false;
        }
    }
    return true;
}

void sbSceneManager::SetCreationSettingsFile(const char* path)
{
    // Reset first, so a file chosen by an earlier call does not survive a null, empty or missing
    // path.
    m_sCreationSettingsFile = s_szDefaultCreationSettingsFile;
    if (path && *path)
    {
        if (oxFileFunc::FileExist(oxString(path)))
            m_sCreationSettingsFile = path;
        else
            OX_ERROR("SimBase", "[sbSceneManager] : \"%s\" SceneCreationConfigFile not exists.", path);
    }
    LoadCreationSettings(m_sCreationSettingsFile.c_str());
}

// True means the file was read, not that each scene found its element: the ReadSettings results
// are dropped. Type 0, for example, looks up "GAME".
bool sbSceneManager::LoadCreationSettings(const char* path)
{
    std::shared_ptr<oxXML> document = sbLoadConfigXML(path);
    if (!document)
        return false;
    for (s32 type = 0; type < (s32)m_vpScenes.size(); ++type)
        m_vpScenes[type]->ReadSettings(document->FindPath(sbGetSceneTypeName(type)));
    return true;
}

sbScene* sbSceneManager::GetScene(s32 sceneType) const
{
    // With the five scene types, 0 to 4 give a scene, while -1 and 5 give null.
    return sceneType >= 0 && sceneType < (s32)m_vpScenes.size() ? m_vpScenes[sceneType] : nullptr;
}

sbSceneDimension sbSceneManager::GetSceneDimension(s32 sceneType) const
{
    const sbScene* scene = GetScene(sceneType);
    return scene ? scene->GetDimension() : sbSceneDimension();
}

bool sbSceneManager::IsSceneCreated(s32 sceneType) const
{
    const sbScene* scene = GetScene(sceneType);
    return scene && scene->IsCreated();
}

u32 sbSceneManager::GetSceneCreationCount(s32 sceneType) const
{
    const sbScene* scene = GetScene(sceneType);
    return scene ? scene->GetCreationCount() : 0;
}

// The scene owns the result, so the pointer must not be kept past Exit or another Init.
sbSceneCreationSettings* sbSceneManager::GetSceneCreationSettings(s32 sceneType) const
{
    const sbScene* scene = GetScene(sceneType);
    return scene ? scene->GetCreationSettings() : nullptr;
}

bool sbSceneManager::SetSceneDimension(s32 sceneType, f32 x, f32 y, f32 z)
{
    sbScene* scene = GetScene(sceneType);
    if (!scene)
        return false;
    scene->SetDimension(x, y, z);
    return true;
}

bool sbSceneManager::SetSceneDimensionByName(const char* sceneTypeName, f32 x, f32 y, f32 z)
{
    s32 type = -1;
    // The && stops at an unknown name, so no scene is touched then.
    return sbFindSceneType(sceneTypeName, type) && SetSceneDimension(type, x, y, z);
}
