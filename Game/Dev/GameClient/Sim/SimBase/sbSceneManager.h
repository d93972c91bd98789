#pragma once
// The simulation's scene manager: the singleton and the choice of the
// scene-creation settings file; it holds no scenes and reads no settings.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"

class sbSceneManager : public cmBaseManager, public cmManagerInstance<sbSceneManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbSceneManager";
    static constexpr const char* s_szInstanceModule = "SimBase";

    sbSceneManager(); // name "sbSceneManager"
    ~sbSceneManager() override;

    // The default file, then the given one when it is not empty and exists; a
    // missing file is reported (module "SimBase") and the default kept.
    void SetCreationSettingsFile(const char* path);
    const oxString& GetCreationSettingsFile() const { return m_sCreationSettingsFile; }

    static const char* const s_szDefaultCreationSettingsFile; // "Data/Config/SceneCreationSettings.cfg"

private:
    oxString m_sCreationSettingsFile;
};
