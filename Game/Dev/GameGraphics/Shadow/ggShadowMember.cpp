/*
 * Ties a shadow manager to the graphics root's lifetime and its options to the render settings.
 * Init copies the manager's values into the settings group, publishes the keys of both under one
 * prefix and connects two signals. From then on a read of the properties pushes the group into the
 * manager, and a load reloads the effects. Exit takes this down in order: signals first, then the
 * keys, then the group whose fields the keys point at.
 */
#include "ggShadowMember.h"

#include "EffectFactory.h"
#include "dgInstancingCtrl.h"
#include "lgManager.h"
#include "mgEngineDx.h"
#include "oxFileUtils.h"
#include "oxMem.h"
#include "rsManager.h"

namespace
{
const char* const k_szShadowsPrefix = "Shadows/";
const char* const k_szBuildingEffect = "Data/Shader/#building.fx";
const char* const k_aszReloadedEffects[] = {"Data/Shader/SimInfosPostProcessFullScreen.fx", k_szBuildingEffect};
} // namespace

ggMemberPtr ggShadowMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggShadowMember()); }

ggShadowMember::ggShadowMember() : m_pManager(OX_NEW(25) ggShadowManager()) {}

// A virtual call in a destructor stays in this class. After an earlier Exit the settings pointer
// is null, so the keys are not removed twice.
ggShadowMember::~ggShadowMember() { Exit(); }

void ggShadowMember::Init(ggManager& root)
{
    m_pManager->Init(root.GetGraphEngine(), root.GetShaderSettings().Get(), root.GetLandscapeManager());
    m_pSettingsGroup = m_pManager->CreateSettings();
    // Done before the keys are registered, so they start from the manager's current values and not
    // from the group's own initialisers.
    m_pSettingsGroup->Sync(false);
    m_pSettings = rsManager::s_GetInstance();
    if (!m_pSettings)
        return;
    mpPropertyTree& properties = m_pSettings->GetProperties();
    m_pManager->RegisterProperties(properties, k_szShadowsPrefix);
    m_pSettingsGroup->RegisterProperties(properties, k_szShadowsPrefix);
    ggShadowSettings* group = m_pSettingsGroup.Get();
    // The slot holds a bare pointer and no reference, so it must be disconnected before the group
    // is released.
    m_PropertiesRead = m_pSettings->GetPropertiesReadSignal().connect([group] { group->Sync(true); });
    m_Loaded = m_pSettings->GetLoadedSignal().connect([] { s_ReloadEffects(); });
}

void ggShadowMember::s_ReloadEffects()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    WrapperDx11::EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    // Without an engine or a factory the instancing variant further down is not reloaded either.
    if (!factory)
        return;
    for (const char* path : k_aszReloadedEffects)
    {
        // An effect the game does not ship is not asked for (the factory would report it).
        if (!oxFileFunc::FileExist(oxString(path)))
            continue;
        if (WrapperDx11::EffectPtr effect = factory->Create(oxString(path), ShaderDx11::shdFXMacroPtr()))
            factory->Reload(effect);
    }
    // The instanced buildings' variant, unless shader instancing compiles its own per batch size.
    if (dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance())
        instancing->ReloadBuildingEffect(oxString(k_szBuildingEffect));
}

void ggShadowMember::Reset()
{
    for (u32 i = 0; i < ggShadowManager::k_uSlices; ++i)
    {
        m_pManager->GetSliceList(i).Clear();
        m_pManager->GetSliceList(i).ClearObjectList();
    }
}

void ggShadowMember::Exit()
{
    Reset();
    m_PropertiesRead.disconnect();
    m_Loaded.disconnect();
    if (m_pSettings)
    {
        m_pManager->UnregisterProperties(m_pSettings->GetProperties(), k_szShadowsPrefix);
        if (m_pSettingsGroup)
            m_pSettingsGroup->UnregisterProperties(m_pSettings->GetProperties(), k_szShadowsPrefix);
    }
    m_pSettings = nullptr;
    m_pSettingsGroup = nullptr;
    if (m_pManager)
        m_pManager->OnLostDevice();
}
