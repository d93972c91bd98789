#include "sbSceneManager.h"

#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
enum : u32
{
    E_POOL_APPLI = 1,
};
} // namespace

const char* const sbSceneManager::s_szDefaultCreationSettingsFile = "Data/Config/SceneCreationSettings.cfg";

sbSceneManager* sbSceneManager::ms_pInstance = nullptr;

sbSceneManager::sbSceneManager() : m_sCreationSettingsFile(s_szDefaultCreationSettingsFile)
{
    OX_ASSERT(!ms_pInstance, "SimBase", "sbSceneManager: an instance exists already");
    ms_pInstance = this;
    m_sName = "sbSceneManager";
}

sbSceneManager::~sbSceneManager()
{
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

sbSceneManager* sbSceneManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "SimBase", "NULL pointer!");
    return ms_pInstance;
}

sbSceneManager* sbSceneManager::s_Create()
{
    if (ms_pInstance)
        return ms_pInstance;
    sbSceneManager* manager = OX_NEW(E_POOL_APPLI) sbSceneManager();
    manager->Init();
    return manager;
}

void sbSceneManager::s_Destroy()
{
    sbSceneManager* manager = ms_pInstance;
    if (!manager)
        return;
    manager->Exit();
    OX_DELETE(manager);
}

void sbSceneManager::SetCreationSettingsFile(const char* path)
{
    m_sCreationSettingsFile = s_szDefaultCreationSettingsFile;
    if (!path || !*path)
        return;
    if (oxFileFunc::FileExist(oxString(path)))
        m_sCreationSettingsFile = path;
    else
        OX_ERROR("SimBase", "[sbSceneManager] : \"%s\" SceneCreationConfigFile not exists.", path);
    // Reading the chosen settings into the scenes comes with the simulation's scenes.
}
