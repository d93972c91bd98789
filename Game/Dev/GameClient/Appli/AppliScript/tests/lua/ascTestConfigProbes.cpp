// The probes of the Config table's rows (bound as TestDisplay functions): the level-of-detail
// sets, the miniquad switches and the tree settings the sliders write, the engine's shader
// macros, the effect compilations so far and the planet's quick-render switch.
#include <cstdio>
#include <cstring>

#include "Effect.h"
#include "EffectFactory.h"
#include "ascTestDisplayAPI.h"
#include "dbDisplayManager.h"
#include "dbRenderPassManager.h"
#include "doRenderModeSettings.h"
#include "ggLodManager.h"
#include "ggPlanetManager.h"
#include "mgEngineDx.h"
#include "shdFXMacro.h"
#include "stTreeManager.h"

f32 ascTestDisplayAPI::Lod(const char* family, u32 level)
{
    ggLodManager* lods = ggLodManager::s_GetInstance();
    if (!lods || !family)
        return -1.f;
    if (std::strcmp(family, "Building") == 0)
        return lods->GetBuildingSettings().GetThreshold(level);
    if (std::strcmp(family, "Vehicle") == 0)
        return lods->GetVehicleSettings().GetThreshold(level);
    if (std::strcmp(family, "Character") == 0)
        return lods->GetCharacterSettings().GetThreshold(level);
    if (std::strcmp(family, "Furniture") == 0)
        return lods->GetFurnitureSettings().GetThreshold(level);
    return -1.f;
}

const char* ascTestDisplayAPI::Miniquads(bool characters)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    dbRenderPassManager* passes = display ? display->GetRenderPassManager() : nullptr;
    const doAutoRenderModeSettings* pass =
        passes ? (characters ? passes->GetCharactersMiniquads() : passes->GetObjectsMiniquads()) : nullptr;
    m_sText.clear();
    if (!pass)
        return m_sText.c_str();
    char text[64];
    std::snprintf(text, sizeof(text), "%.9g %.9g", double(pass->GetMeshMaxDistance()),
                  double(pass->GetMeshMaxHeight()));
    m_sText = text;
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::Trees()
{
    stTreeManager* trees = stTreeManager::s_GetInstance();
    m_sText.clear();
    if (!trees)
        return m_sText.c_str();
    char text[96];
    std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", double(trees->m_fNearLod), double(trees->m_fFarLod),
                  double(trees->m_fPolicyQuality));
    m_sText = text;
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::Macro(const char* name)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const shdFXMacroMap* macros = engine ? engine->GetFXMacroMap() : nullptr;
    if (!macros || !name || !macros->IsDefined(name))
        return nullptr;
    // The engine's table as a list, the undefined marks among its entries.
    ShaderDx11::shdFXMacroPtr list = macros->ToMacroList();
    const char* definition = list ? list->Get(name) : nullptr;
    m_sText = definition ? definition : "";
    return m_sText.c_str();
}

namespace
{
// One shipped effect held by the probe; every rebuild of the engine's effects reloads it.
struct ReloadWatch
{
    WrapperDx11::EffectPtr m_pEffect;
    boost::signals2::scoped_connection m_Connection;
    u32 m_uReloads = 0;
};
ReloadWatch g_Reloads;
} // namespace

u32 ascTestDisplayAPI::EffectRebuilds()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!g_Reloads.m_pEffect && engine && engine->GetEffectFactory())
    {
        g_Reloads.m_pEffect =
            engine->GetEffectFactory()->Create(oxString("Data/Shader/Balloon.fx"), ShaderDx11::shdFXMacroPtr());
        if (g_Reloads.m_pEffect)
            g_Reloads.m_Connection = g_Reloads.m_pEffect->ConnectOnReload([] { ++g_Reloads.m_uReloads; });
    }
    return g_Reloads.m_uReloads;
}

bool ascTestDisplayAPI::QuickRender() { return ggPlanetManager::s_IsQuickRender(); }
