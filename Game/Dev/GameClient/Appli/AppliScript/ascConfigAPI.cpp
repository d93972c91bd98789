/*
 * Lets scripts read configuration files and read or change graphics options while the game runs.
 * Register fills the preset table from the render settings files, publishes the functions and
 * connects to the render settings' loaded signal, which moves the remembered slider positions. An
 * option call fetches its engine object anew; when that is null, a getter answers a default and a
 * setter leaves it alone. A detail slider other than the landscape's stores its position, blends
 * the four presets by it and writes the results to the engine. The functions returning text share
 * one result buffer, so a returned pointer holds until the next such call.
 */
#include "ascConfigAPI.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "dbDisplayManager.h"
#include "dbRenderPassManager.h"
#include "doRenderModeSettings.h"
#include "ggLodManager.h"
#include "ggManager.h"
#include "ggPlanetManager.h"
#include "ggRenderFlags.h"
#include "ggShadowManager.h"
#include "ggSkyManager.h"
#include "ggVehicle.h"
#include "ggWater.h"
#include "ggWaterState.h"
#include "lgManager.h"
#include "lndManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxXML.h"
#include "pesSimParams.h"
#include "rsManager.h"
#include "shdFXMacro.h"
#include "stTreeManager.h"

namespace
{
// The order is a contract: the index is the preset's column in m_Presets and the number Segment
// returns, with High at 0 and VeryLow at 3. The names are also the file names read by ReadPresets.
const char* const k_aszPresetNames[ascConfigAPI::k_uPresets] = {"High", "Medium", "Low", "VeryLow"};
// The option is on when this macro is defined at all; its value is not looked at here.
const char* const k_szGroundLights = "_GLOBAL_NL";

// May be null, and so may what the helpers below derive from it; they pass the null on and their
// callers test for it.
ggManager* Graphics() { return ggManager::s_GetInstanceIfAny(); }

shdFXMacroMap* Macros()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetFXMacroMap() : nullptr;
}

void RebuildEffects()
{
    if (ggManager* graphics = Graphics())
        graphics->ReloadShaders();
}

ggShadowManager* Shadows()
{
    ggManager* graphics = Graphics();
    return graphics ? graphics->GetShadowManager() : nullptr;
}

ggPlanetManager* Planet()
{
    ggManager* graphics = Graphics();
    return graphics ? graphics->GetPlanetManager() : nullptr;
}

mgTextureCtrl* Textures()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetTextureCtrl() : nullptr;
}

ggWaterState* Water()
{
    // Three links can be missing: the graphics manager, its water and the state behind the water's
    // handle. Either of the first two gives null here, and the handle's own result is handed on
    // untested.
    ggManager* graphics = Graphics();
    ggWater* water = graphics ? graphics->GetWater() : nullptr;
    return water ? water->GetState().Get() : nullptr;
}

lndManager* Landscape()
{
    ggManager* graphics = Graphics();
    return graphics ? graphics->GetLandscapeManager() : nullptr;
}

dbRenderPassManager* Passes()
{
    // The render passes hang on the display manager, not on the graphics manager, so they can be
    // there or missing independently of the other helpers.
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    return display ? display->GetRenderPassManager() : nullptr;
}

// The number an element's text begins with, as far as it reads as one; 0 when it does not.
f32 LeadingNumber(const char* text) { return text ? f32(std::strtod(text, nullptr)) : 0.f; }

// Reads the child's number into the value when the child is there.
void ReadChild(const oxXMLElement* parent, const char* name, f32& value)
{
    // A missing parent or child leaves the value alone, which is how the defaults of ReadPresets
    // survive. A child that is there but does not begin with a number writes 0 over the default.
    if (const oxXMLElement* child = parent ? parent->FindPathNoCase(name) : nullptr)
        value = LeadingNumber(child->GetData());
}

void ReadLods(const oxXMLElement* lods, const char* family, f32 (&table)[ascConfigAPI::k_uLevels][4], u32 preset)
{
    // A family's numbers lie under its Lod element, in children named by the level. Without the
    // family or its Lod element the loop does not run and the column keeps its defaults.
    const oxXMLElement* familyElement = lods ? lods->FindPathNoCase(family) : nullptr;
    const oxXMLElement* lod = familyElement ? familyElement->FindPathNoCase("Lod") : nullptr;
    static const char* const k_aszLevels[ascConfigAPI::k_uLevels] = {"0", "1", "2", "3"};
    // The file holds one preset, so it fills one column: level 2 of Medium (preset 1) goes to
    // table[2][1].
    for (u32 level = 0; lod && level < ascConfigAPI::k_uLevels; ++level)
        ReadChild(lod, k_aszLevels[level], table[level][preset]);
}

void ReadMiniquads(const oxXMLElement* root, const char* name, f32& height, f32& distance)
{
    const oxXMLElement* pass = root ? root->FindPathNoCase(name) : nullptr;
    const oxXMLElement* mode = pass ? pass->FindPathNoCase("RenderMode") : nullptr;
    const oxXMLElement* automatic = mode ? mode->FindPathNoCase("AutoRenderMode") : nullptr;
    // When an element on the way is missing, automatic is null and both calls leave their values
    // as they were.
    ReadChild(automatic, "MeshMaxHeight", height);
    ReadChild(automatic, "MeshMaxDistance", distance);
}

// The four levels of one family blended into its level-of-detail set.
void BlendLods(ggLodSettings& settings, const f32 (&table)[ascConfigAPI::k_uLevels][4], f32 x)
{
    // A row of the table holds one level's threshold in the four presets, which is just the array
    // s_Blend takes; hence the level comes first in the index.
    for (u32 level = 0; level < ascConfigAPI::k_uLevels; ++level)
        settings.SetThreshold(level, ascConfigAPI::s_Blend(table[level], x));
}

// The preset segment of a slider value: 3 below 1/3, 2 below 2/3, 1 below 1, else 0.
u32 Segment(f32 x)
{
    // Starts at the lowest preset, so a negative value, which breaks out at once, gives 3 as well.
    u32 segment = 3;
    for (u32 i = 0; i < 4; ++i)
    {
        // For 0.5 the bounds 0 and 1/3 are passed and 2/3 stops the loop, leaving segment 2. A
        // value equal to a bound belongs to the higher preset, so exactly 1 gives 0, as does
        // anything above it.
        if (double(i) / 3.0 > double(x))
            break;
        segment = 3 - i;
    }
    return segment;
}
} // namespace

ascScriptBaseAPI* ascConfigAPI::s_Create() { return OX_NEW(1) ascConfigAPI(); }

// The connected handler captures this object, so it must be gone before the object is.
ascConfigAPI::~ascConfigAPI() { m_LoadedConnection.disconnect(); }

f32 ascConfigAPI::s_Blend(const f32 (&preset)[k_uPresets], f32 x)
{
    const u32 s = Segment(x);
    // High has no better neighbour: with s at 0 the unsigned index s - 1 below would wrap far
    // outside the array. Values of 1 and above therefore end here with High's own number.
    if (s == 0)
        return preset[0];
    const double w = double(x) * 0.33333334;
    return f32(double(preset[s]) + (double(preset[s - 1]) - double(preset[s])) * w);
}

f32 ascConfigAPI::s_SnapPolicy(f32 value)
{
    // From 1 down, the first step within less than 0.125 is the nearest one; a value halfway
    // between two steps or beyond the ends takes the nearest step, the lower one of a tie.
    f32 best = 0.f;
    // The steps of 0.25 are exact in binary, so the loop does reach 1. The strict comparison keeps
    // the earlier step on a tie: 0.625 lies 0.125 from both 0.5 and 0.75 and gives 0.5, while 0.7
    // gives 0.75.
    for (f32 q = 0.f; q <= 1.f; q += 0.25f)
        if (std::fabs(value - q) < std::fabs(value - best))
            best = q;
    return best;
}

bool ascConfigAPI::Register()
{
    // Comes before the functions are registered, because the detail setters blend from this table.
    ReadPresets();
    const char* c = "Config";
    RegisterTable(c);
    RegisterFunction(c, "GetString", &ascConfigAPI::GetString);
    RegisterFunction(c, "GetValue", &ascConfigAPI::GetValue);
    RegisterFunction(c, "GetSettingsString", &ascConfigAPI::GetSettingsString);
    RegisterFunction(c, "GetUseShadow", &ascConfigAPI::GetUseShadow);
    RegisterFunction(c, "SetUseShadow", &ascConfigAPI::SetUseShadow);
    RegisterFunction(c, "GetMapSize", &ascConfigAPI::GetMapSize);
    RegisterFunction(c, "SetMapSize", &ascConfigAPI::SetMapSize);
    RegisterFunction(c, "GetBigVehiculeCastShadow", &ascConfigAPI::GetBigVehiculeCastShadow);
    RegisterFunction(c, "SetBigVehiculeCastShadow", &ascConfigAPI::SetBigVehiculeCastShadow);
    RegisterFunction(c, "GetUseReflexion", &ascConfigAPI::GetUseReflexion);
    RegisterFunction(c, "SetUseReflexion", &ascConfigAPI::SetUseReflexion);
    RegisterFunction(c, "GetShowScattering", &ascConfigAPI::GetShowScattering);
    RegisterFunction(c, "SetShowScattering", &ascConfigAPI::SetShowScattering);
    RegisterFunction(c, "GetLODLandscape", &ascConfigAPI::GetLODLandscape);
    RegisterFunction(c, "SetLODLandscape", &ascConfigAPI::SetLODLandscape);
    RegisterFunction(c, "GetLODBuilding", &ascConfigAPI::GetLODBuilding);
    RegisterFunction(c, "SetLODBuilding", &ascConfigAPI::SetLODBuilding);
    RegisterFunction(c, "GetLODTree", &ascConfigAPI::GetLODTree);
    RegisterFunction(c, "SetLODTree", &ascConfigAPI::SetLODTree);
    RegisterFunction(c, "GetLODFurniture", &ascConfigAPI::GetLODFurniture);
    RegisterFunction(c, "SetLODFurniture", &ascConfigAPI::SetLODFurniture);
    RegisterFunction(c, "GetLODVehicle", &ascConfigAPI::GetLODVehicle);
    RegisterFunction(c, "SetLODVehicle", &ascConfigAPI::SetLODVehicle);
    RegisterFunction(c, "GetLODPedestrian", &ascConfigAPI::GetLODPedestrian);
    RegisterFunction(c, "SetLODPedestrian", &ascConfigAPI::SetLODPedestrian);
    RegisterFunction(c, "GetTextureSizeFactor", &ascConfigAPI::GetTextureSizeFactor);
    RegisterFunction(c, "SetTextureSizeFactor", &ascConfigAPI::SetTextureSizeFactor);
    RegisterFunction(c, "GetDrawBeaches", &ascConfigAPI::GetDrawBeaches);
    RegisterFunction(c, "SetDrawBeaches", &ascConfigAPI::SetDrawBeaches);
    RegisterFunction(c, "GetHQRender", &ascConfigAPI::GetHQRender);
    RegisterFunction(c, "SetHQRender", &ascConfigAPI::SetHQRender);
    RegisterFunction(c, "GetShadowMapSizes", &ascConfigAPI::GetShadowMapSizes);
    RegisterFunction(c, "GetTextureSizeFactors", &ascConfigAPI::GetTextureSizeFactors);
    RegisterFunction(c, "GetShowParticles", &ascConfigAPI::GetShowParticles);
    RegisterFunction(c, "SetShowParticles", &ascConfigAPI::SetShowParticles);
    RegisterFunction(c, "GetShowGroundLightning", &ascConfigAPI::GetShowGroundLightning);
    RegisterFunction(c, "SetShowGroundLightning", &ascConfigAPI::SetShowGroundLightning);
    RegisterFunction(c, "GetShowCitizenMoves", &ascConfigAPI::GetShowCitizenMoves);
    RegisterFunction(c, "SetShowCitizenMoves", &ascConfigAPI::SetShowCitizenMoves);
    // Dropping an earlier connection first keeps a repeated Register from leaving the handler
    // attached twice.
    m_LoadedConnection.disconnect();
    // Without a render settings manager there is nothing to connect to; the functions are
    // registered all the same, and the sliders then move by script calls alone.
    if (rsManagerPtr settings = rsManager::s_GetInstance())
        m_LoadedConnection = settings->GetLoadedSignal().connect([this] { OnRenderSettingsLoaded(); });
    return ascScriptBaseAPI::Register();
}

bool ascConfigAPI::Unregister()
{
    // From here on loaded settings no longer move the slider positions, though the object may live
    // on.
    m_LoadedConnection.disconnect();
    return ascScriptBaseAPI::Unregister();
}

void ascConfigAPI::ReadPresets()
{
    // What a preset file lacks keeps the engine objects' own starting values.
    const ggLodSettings defaults;
    // The whole table is filled before a file is opened. The reading below overwrites just what it
    // finds, so a missing file, family or level leaves a usable number instead of an unset one.
    for (u32 preset = 0; preset < k_uPresets; ++preset)
    {
        for (u32 level = 0; level < k_uLevels; ++level)
        {
            const f32 value = defaults.GetThreshold(level);
            m_Presets.m_aBuilding[level][preset] = value;
            m_Presets.m_aVehicle[level][preset] = value;
            m_Presets.m_aCharacter[level][preset] = value;
            m_Presets.m_aFurniture[level][preset] = value;
        }
        const doAutoRenderModeSettings defaultsOfMode;
        m_Presets.m_aVehicleMeshDistance[preset] = defaultsOfMode.GetMeshMaxDistance();
        m_Presets.m_aCharacterMeshDistance[preset] = defaultsOfMode.GetMeshMaxDistance();
        m_Presets.m_aVehicleMeshHeight[preset] = defaultsOfMode.GetMeshMaxHeight();
        m_Presets.m_aCharacterMeshHeight[preset] = defaultsOfMode.GetMeshMaxHeight();
        // The tree numbers are written out here, not taken from a default object as the ones above
        // are.
        m_Presets.m_aTreeNear[preset] = 50.f;
        m_Presets.m_aTreeFar[preset] = 400.f;
        m_Presets.m_aTreePolicy[preset] = 1.f;
    }
    // Leaving here is no failure: the table already holds the defaults, and the sliders then blend
    // between equal presets.
    if (!cbXMLBank::s_HasInstance())
        return;
    for (u32 preset = 0; preset < k_uPresets; ++preset)
    {
        oxString path("Data/Config/RenderSettings/");
        path += k_aszPresetNames[preset];
        path += ".xml";
        // A preset without a file is skipped alone; the remaining ones are still read, and its
        // column keeps the defaults.
        if (!oxFileFunc::FileExist(path))
            continue;
        oxXMLPtr document = cbXMLBank::s_GetInstance()->GetXML(path.c_str(), true);
        const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
        if (!root)
            continue;
        const oxXMLElement* lods = root->FindPathNoCase("Lods");
        ReadLods(lods, "Building", m_Presets.m_aBuilding, preset);
        ReadLods(lods, "Vehicle", m_Presets.m_aVehicle, preset);
        ReadLods(lods, "Character", m_Presets.m_aCharacter, preset);
        ReadLods(lods, "Furniture", m_Presets.m_aFurniture, preset);
        // The vehicles take their mesh limits from the Miniquads element and the characters take
        // theirs from MiniquadsCharacter. Both pairs are passed by reference and written in place.
        ReadMiniquads(root, "Miniquads", m_Presets.m_aVehicleMeshHeight[preset],
                      m_Presets.m_aVehicleMeshDistance[preset]);
        ReadMiniquads(root, "MiniquadsCharacter", m_Presets.m_aCharacterMeshHeight[preset],
                      m_Presets.m_aCharacterMeshDistance[preset]);
        const oxXMLElement* trees = root->FindPathNoCase("SpeedTree");
        // The trees have no level table: three plain numbers a preset, and a null element leaves
        // all three at their defaults.
        ReadChild(trees, "NearLod", m_Presets.m_aTreeNear[preset]);
        ReadChild(trees, "FarLod", m_Presets.m_aTreeFar[preset]);
        ReadChild(trees, "PolicyQuality", m_Presets.m_aTreePolicy[preset]);
    }
}

void ascConfigAPI::OnRenderSettingsLoaded()
{
    rsManagerPtr settings = rsManager::s_GetInstance();
    if (!settings)
        return;
    const s32 level = s32(settings->GetGraphicLevel());
    // A level outside the four presets moves no slider; the earlier positions stay.
    if (level < 0 || level > 3)
        return;
    // Turns a level into the slider position of the preset with the same index: level 0 gives 1
    // and so High, level 1 gives 2/3 and so Medium, level 3 gives 0 and so VeryLow.
    const f32 position = f32(3 - level) / 3.f;
    // Only the remembered positions change. No blend is computed and nothing is written to the
    // engine here, and the landscape, which has no position in this list, is not touched.
    m_fBuilding = m_fVehicle = m_fPedestrian = m_fFurniture = m_fTree = position;
}

// ---- Files and settings ----

bool ascConfigAPI::FindElementText(const char* file, const char* key, oxString& out, oxString& path)
{
    // Built before the name is checked, since the check takes the finished path too; a null name
    // counts as empty. The name "Sounds" would give Data/Config/Sounds.cfg.
    path = "Data/Config/";
    path += file ? file : "";
    path += ".cfg";
    // A file name stays in the configuration folder.
    if (!file || !*file || std::strpbrk(file, "/\\:") || std::strstr(file, "..") || !oxIsConfinedPath(path.c_str()))
    {
        // Reached by a null or empty name, one with a slash, backslash or colon, one with two dots
        // in a row, or a path that is not confined. No file has been opened at this point.
        OX_ERROR("SCRIPTAPI", "ascConfigAPI: \"%s\" is not a file name of Data/Config/", file ? file : "");
        return false;
    }
    // Declared outside the test so that a missing file, a missing bank and a document that cannot
    // be had end in the same null test below.
    oxXMLPtr document;
    if (oxFileFunc::FileExist(path) && cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path.c_str(), true);
    if (!document)
    {
        OX_ASSERT_TEXT(false, "SCRIPTAPI", "0", "Can't load <%s>", path.c_str());
        return false;
    }
    // A null or empty key is never searched for; it is reported as an element that was not found.
    const oxXMLElement* element = key && *key ? document->FindPath(key) : nullptr;
    if (!element)
    {
        OX_ASSERT_TEXT(false, "SCRIPTAPI", "0", "GetEntityType: value info not accessible, key <%s> in <%s>",
                       key ? key : "", path.c_str());
        return false;
    }
    // The text is taken over while the document is still held; the caller gets its own string and
    // no pointer into the document.
    out = element->GetData();
    return true;
}

const char* ascConfigAPI::GetString(const char* file, const char* key)
{
    // Cleared first, so a failed lookup answers an empty text and not the result of the call
    // before. The lookup fills a local string, and the buffer changes again only on success.
    m_sResult.Clear();
    oxString path;
    oxString text;
    if (FindElementText(file, key, text, path))
        m_sResult = text;
    return m_sResult.c_str();
}

f32 ascConfigAPI::GetValue(const char* file, const char* key)
{
    oxString path;
    oxString text;
    if (!FindElementText(file, key, text, path))
        return 0.f;
    // LeadingNumber would answer 0 for blank text just as for a real 0. Stepping over the blanks
    // here lets an element without content be told apart and reported.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    if (!*p)
    {
        // The key can go into the message without a null test: FindElementText succeeds only with
        // a key that is not empty.
        OX_ASSERT_TEXT(false, "SCRIPTAPI", "0", "GetEntityType: value info not accessible, key <%s> in <%s>", key,
                       path.c_str());
        return 0.f;
    }
    // What follows the number is ignored, so "12.5 m" gives 12.5, and text that does not begin
    // with a number gives 0 without a report.
    return LeadingNumber(p);
}

const char* ascConfigAPI::GetSettingsString(const char* path)
{
    m_sResult.Clear();
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Absent settings or an empty path answer the buffer just cleared. Unlike GetString, a failure
    // here is not reported.
    if (!settings || !path || !*path)
        return m_sResult.c_str();
    oxString value;
    if (settings->GetString(path, value))
        m_sResult = value;
    return m_sResult.c_str();
}

// ---- Graphics options ----

bool ascConfigAPI::GetUseShadow()
{
    ggShadowManager* shadows = Shadows();
    return shadows && shadows->GetUseShadow();
}

void ascConfigAPI::SetUseShadow(bool on)
{
    // The shadow manager changes the "_SHADOW" macro and rebuilds the effects once per change.
    if (ggShadowManager* shadows = Shadows())
        shadows->SetUseShadow(on);
}

u32 ascConfigAPI::GetMapSize()
{
    ggShadowManager* shadows = Shadows();
    // 0 stands for no shadow manager, so a script can tell it from a size in use.
    return shadows ? shadows->GetMapSize() : 0;
}

// A negative size is passed on as 0. A plain cast would turn -1 into 4294967295.
void ascConfigAPI::SetMapSize(s32 size)
{
    // A size the shadow map cannot take is refused by it with a Warning.
    if (ggShadowManager* shadows = Shadows())
        shadows->SetMapSize(size < 0 ? 0u : u32(size));
}

// The flag is a static of the vehicle class, so reading and writing it works without a graphics
// manager.
bool ascConfigAPI::GetBigVehiculeCastShadow() { return ggVehicle::s_bBigVehicleCastShadow; }

void ascConfigAPI::SetBigVehiculeCastShadow(bool on) { ggVehicle::s_bBigVehicleCastShadow = on; }

bool ascConfigAPI::GetUseReflexion()
{
    ggWaterState* water = Water();
    return water && water->UsesReflection();
}

void ascConfigAPI::SetUseReflexion(bool on)
{
    if (ggWaterState* water = Water())
        water->m_uReflection = on ? 1 : 0;
}

bool ascConfigAPI::GetShowScattering()
{
    ggManager* graphics = Graphics();
    ggSkyManager* sky = graphics ? graphics->GetSkyManager() : nullptr;
    return sky && sky->IsScattering();
}

void ascConfigAPI::SetShowScattering(bool on)
{
    // The sky switches "_SCATTERING" and has the effects rebuilt on every call.
    ggManager* graphics = Graphics();
    if (ggSkyManager* sky = graphics ? graphics->GetSkyManager() : nullptr)
        sky->SetScattering(on);
}

f32 ascConfigAPI::GetTextureSizeFactor()
{
    mgTextureCtrl* textures = Textures();
    // Without an engine the answer is 1, the same factor that the list of GetTextureSizeFactors
    // gives for High.
    return textures ? textures->GetSizeFactor() : 1.f;
}

void ascConfigAPI::SetTextureSizeFactor(f32 factor)
{
    if (mgTextureCtrl* textures = Textures())
        textures->SetSizeFactor(factor);
}

bool ascConfigAPI::GetDrawBeaches()
{
    ggPlanetManager* planet = Planet();
    return planet && planet->GetDrawBeaches();
}

void ascConfigAPI::SetDrawBeaches(bool on)
{
    if (ggPlanetManager* planet = Planet())
        planet->SetDrawBeaches(on);
}

// The engine keeps the opposite flag, quick rendering, so the getter and the setter both negate.
// The getter reads a static and needs no planet manager, while the setter does nothing without
// one.
bool ascConfigAPI::GetHQRender() { return !ggPlanetManager::s_IsQuickRender(); }

void ascConfigAPI::SetHQRender(bool on)
{
    if (ggPlanetManager* planet = Planet())
        planet->SetQuickRender(!on);
}

const char* ascConfigAPI::GetShadowMapSizes()
{
    // Entries are separated by two bars, and a label from its value by one. The appended entry has
    // to bring its own leading separator.
    m_sResult = "&GFXLow|512||&GFXMedium|1024||&GFXHigh|2048";
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The largest entry depends on the device; without an engine the list ends at 2048.
    if (engine && engine->GetMaxTextureWidth() > 4096)
        m_sResult += "||&GFXVeryHigh|8192";
    return m_sResult.c_str();
}

const char* ascConfigAPI::GetTextureSizeFactors()
{
    // The text is constant but still goes through the shared buffer, so this call too replaces
    // what an earlier text function returned.
    m_sResult = "&GFXLow|0.25||&GFXMedium|0.5||&GFXHigh|1.0";
    return m_sResult.c_str();
}

bool ascConfigAPI::GetShowParticles()
{
    ggManager* graphics = Graphics();
    return graphics && graphics->GetRenderFlags().Get(ggERenderFlag_ShowParticles);
}

void ascConfigAPI::SetShowParticles(bool on)
{
    if (ggManager* graphics = Graphics())
        graphics->GetRenderFlags().Set(ggERenderFlag_ShowParticles, on);
}

bool ascConfigAPI::GetShowGroundLightning()
{
    shdFXMacroMap* macros = Macros();
    return macros && macros->IsDefined(k_szGroundLights);
}

void ascConfigAPI::SetShowGroundLightning(bool on)
{
    if (shdFXMacroMap* macros = Macros())
    {
        // The map is touched only when the state differs, so a repeated call neither defines the
        // macro again nor removes one that is not there.
        if (on && !macros->IsDefined(k_szGroundLights))
            macros->Set(k_szGroundLights, "1");
        else if (!on && macros->IsDefined(k_szGroundLights))
            macros->Undefine(k_szGroundLights);
    }
    // Runs on every call, even when the macro was already as asked, so a script pays for a full
    // reload each time it sets the option.
    RebuildEffects();
}

bool ascConfigAPI::GetShowCitizenMoves()
{
    pesSimParams* params = pesSimParams::s_FindInstance();
    return params && params->m_bShowCitizenMoves;
}

void ascConfigAPI::SetShowCitizenMoves(bool on)
{
    if (pesSimParams* params = pesSimParams::s_FindInstance())
        params->m_bShowCitizenMoves = on;
}

// ---- Level-of-detail sliders ----

f32 ascConfigAPI::GetLODLandscape()
{
    lndManager* landscape = Landscape();
    // Read straight from the landscape manager: this slider keeps no copy here, and 0 stands for a
    // missing manager.
    return landscape ? landscape->GetDistanceOffset() : 0.f;
}

// No preset takes part: the value is the distance offset itself and is handed on as given.
void ascConfigAPI::SetLODLandscape(f32 value)
{
    if (lndManager* landscape = Landscape())
        landscape->SetDistanceOffset(value);
}

void ascConfigAPI::SetLODBuilding(f32 value)
{
    // Stored before the manager is asked for, so the position is kept even when there is no
    // manager to apply it. It is stored as given, without being limited to 0 to 1.
    m_fBuilding = value;
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
        BlendLods(lods->GetBuildingSettings(), m_Presets.m_aBuilding, value);
}

void ascConfigAPI::SetLODFurniture(f32 value)
{
    m_fFurniture = value;
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
        BlendLods(lods->GetFurnitureSettings(), m_Presets.m_aFurniture, value);
}

void ascConfigAPI::SetLODVehicle(f32 value)
{
    m_fVehicle = value;
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
        BlendLods(lods->GetVehicleSettings(), m_Presets.m_aVehicle, value);
    // The second half of the slider's effect, independent of the first: the render pass is reached
    // through the display manager and is updated even when the detail manager is missing.
    dbRenderPassManager* passes = Passes();
    if (doAutoRenderModeSettings* pass = passes ? passes->GetObjectsMiniquads() : nullptr)
    {
        // Distance and height are blended at the same position as the thresholds above, so the
        // three stay in step with the slider.
        pass->SetMeshMaxDistance(s_Blend(m_Presets.m_aVehicleMeshDistance, value));
        pass->SetMeshMaxHeight(s_Blend(m_Presets.m_aVehicleMeshHeight, value));
    }
}

void ascConfigAPI::SetLODPedestrian(f32 value)
{
    m_fPedestrian = value;
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
        BlendLods(lods->GetCharacterSettings(), m_Presets.m_aCharacter, value);
    dbRenderPassManager* passes = Passes();
    // Characters have a miniquad pass of their own, so moving this slider leaves the vehicles'
    // mesh limits unchanged.
    if (doAutoRenderModeSettings* pass = passes ? passes->GetCharactersMiniquads() : nullptr)
    {
        pass->SetMeshMaxDistance(s_Blend(m_Presets.m_aCharacterMeshDistance, value));
        pass->SetMeshMaxHeight(s_Blend(m_Presets.m_aCharacterMeshHeight, value));
    }
}

void ascConfigAPI::SetLODTree(f32 value)
{
    m_fTree = value;
    stTreeManager* trees = stTreeManager::s_GetInstance();
    // The position has been stored by now; without a tree manager nothing else is left to do.
    if (!trees)
        return;
    // The tree manager's fields are written directly, with no setter between, so the new distances
    // stand there as soon as these lines have run.
    trees->m_fNearLod = s_Blend(m_Presets.m_aTreeNear, value);
    trees->m_fFarLod = s_Blend(m_Presets.m_aTreeFar, value);
    // Needed in both cases below. If High's policy were 0.9, a slider at 1 would write 0.9 as it
    // is, while a blend that came to 0.9 at a lower position would be written as 1.
    const f32 policy = s_Blend(m_Presets.m_aTreePolicy, value);
    // A blended policy is written as one of its steps; High's own value as it stands.
    trees->m_fPolicyQuality = Segment(value) == 0 ? policy : s_SnapPolicy(policy);
}
