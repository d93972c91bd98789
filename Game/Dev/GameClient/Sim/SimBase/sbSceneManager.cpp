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

sbSceneManager::sbSceneManager() : m_sCreationSettingsFile(s_szDefaultCreationSettingsFile)
{
    m_sName = "sbSceneManager";
}

sbSceneManager::~sbSceneManager()
{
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
    // The file is only chosen here: no scene reads it.
}
