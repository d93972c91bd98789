#pragma once
// The simulation's scene manager. Its scenes and their creation settings come
// with the simulation issue; here the singleton and the choice of the
// scene-creation settings file.
#include "cmBaseManager.h"
#include "oxString.h"

class sbSceneManager : public cmBaseManager
{
public:
    sbSceneManager(); // name "sbSceneManager"
    ~sbSceneManager() override;

    // The default file, then the given one when it is not empty and exists; a
    // missing file is reported (module "SimBase") and the default kept.
    void SetCreationSettingsFile(const char* path);
    const oxString& GetCreationSettingsFile() const { return m_sCreationSettingsFile; }

    // Reports "NULL pointer!" (condition "ms_pInstance") when missing.
    static sbSceneManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    // For owners that have none of their own yet: allocated from pool 1 and
    // initialised; s_Destroy exits and frees it.
    static sbSceneManager* s_Create();
    static void s_Destroy();

    static const char* const s_szDefaultCreationSettingsFile; // "Data/Config/SceneCreationSettings.cfg"

private:
    oxString m_sCreationSettingsFile;

    static sbSceneManager* ms_pInstance;
};
