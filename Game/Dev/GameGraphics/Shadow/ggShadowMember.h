#pragma once
// The shadow manager as one of the graphics root's objects: initialised at the root's Init over
// its graph engine, shading state and landscape manager, with "Shadows/UseShadow",
// "Shadows/MapSize" and the settings group's "Shadows/Shadow/..." keys in the render settings.
// Each load of the render settings applies the group and reloads the effects that depend on the
// shadow settings.
#include <boost/signals2/connection.hpp>

#include "ggManager.h"
#include "ggShadowManager.h"
#include "ggShadowSettings.h"

class rsManager;

class ggShadowMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggShadowMember();
    ~ggShadowMember() override;
    void Init(ggManager& root) override;
    // The slices' lists of the last frame go with the level.
    void Reset() override;
    void Exit() override;
    ggShadowManager& GetManager() { return *m_pManager; }
    ggShadowSettings* GetSettings() const { return m_pSettingsGroup.Get(); }
    // After a load of the render settings: the effects reading the shadow settings, again.
    static void s_ReloadEffects();

private:
    ggShadowManagerPtr m_pManager;
    oxRefPtr<ggShadowSettings> m_pSettingsGroup;
    oxRefPtr<rsManager> m_pSettings; // while the keys are published in its properties
    boost::signals2::scoped_connection m_PropertiesRead;
    boost::signals2::scoped_connection m_Loaded;
};
