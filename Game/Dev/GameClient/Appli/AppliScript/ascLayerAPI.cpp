/*
 * Gives scripts the Layer table: it reads layer values and shapes at a point or an entity, adds,
 * refreshes and removes layers, and picks the layer, track filter or path to display. Layers are
 * found by name at each call, through managers that may be absent. Entity and shape handles come
 * back from Lua as bare pointers, so they are matched against the known objects before use.
 * Gradients are stored as fractions, while scripts can give and read them on a scale of 0 to 255;
 * s_ConvertGradient, GetGradient and SetGradient translate between the two.
 */
#include "ascLayerAPI.h"

#include <cmath>
#include <limits>

#include "ascEntAPI.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbDisplayManager.h"
#include "dbPsDisplay.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "dtrTrackManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "slaCoLayer.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerManager.h"
#include "slaLayerShape.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaShape.h"
#include "vplPSPlacement.h"

namespace
{
const char* const kLayerModule = "AppliScript";
const char* const kLayerSourceUnit = "..\\APPLI\\AppliScript\\ascLayerAPI";
// The base position component (SBCOBASEPOSITION).
constexpr s32 kLayerBasePositionType = 26;
// The texture DisplayLayerTest lays over the Environment layer.
const char* const kLayerTestTexture = "Data/Engine/minigrid.tga";
const char* const kLayerTextureDisplay = "LayerTexture";

// The line is passed in so that the report names the caller's line and not this helper's. Null
// texts print as empty, and a format with a single %s ignores the second.
void LayerReport(s32 line, const char* format, const char* first, const char* second = nullptr)
{
    oxLogReport(kLayerModule, oxLogType_ERROR, kLayerSourceUnit, line, format, first ? first : "",
                second ? second : "");
}

// The track display manager of the display manager; null without either.
dtrTrackManager* LayerTracks()
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    return display ? display->GetTrackManager() : nullptr;
}
} // namespace

ascLayerAPI* ascLayerAPI::ms_pInstance = nullptr;

// The object constructed last becomes the instance that s_FindInstance-style users of the pointer
// see.
ascLayerAPI::ascLayerAPI() { ms_pInstance = this; }

ascLayerAPI::~ascLayerAPI()
{
    // If A is created and then B, the pointer names B; destroying A afterwards must not clear it.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ascScriptBaseAPI* ascLayerAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascLayerAPI(); }

bool ascLayerAPI::Register()
{
    const char* const t = "Layer";
    RegisterTable(t);
    RegisterFunction(t, "GetValue", &ascLayerAPI::GetValue);
    RegisterFunction(t, "GetLayerValueForSelectedBuilding", &ascLayerAPI::GetLayerValueForSelectedBuilding);
    RegisterFunction(t, "GetValueBuilding", &ascLayerAPI::GetValueBuilding);
    RegisterFunction(t, "GetShapeUnderPosition", &ascLayerAPI::GetShapeUnderPosition);
    RegisterFunction(t, "GetShapeInfluence", &ascLayerAPI::GetShapeInfluence);
    RegisterFunction(t, "GetShapeEntity", &ascLayerAPI::GetShapeEntity);
    RegisterFunction(t, "GetLayerNameList", &ascLayerAPI::GetLayerNameList);
    RegisterFunction(t, "DisplayTrack", &ascLayerAPI::DisplayTrack);
    RegisterFunction(t, "DisplayPath", &ascLayerAPI::DisplayPath);
    RegisterFunction(t, "AddLayerTexture", &ascLayerAPI::AddLayerTexture);
    RegisterFunction(t, "AddLayerTexturePlanetResource", &ascLayerAPI::AddLayerTexturePlanetResource);
    RegisterFunction(t, "AddLayerArray", &ascLayerAPI::AddLayerArray);
    RegisterFunction(t, "ForceUpdateLayer", &ascLayerAPI::ForceUpdateLayer);
    RegisterFunction(t, "DeleteLayer", &ascLayerAPI::DeleteLayer);
    RegisterFunction(t, "DisplayLayerTest", &ascLayerAPI::DisplayLayerTest);
    RegisterFunction(t, "DisplayLayerTexture", &ascLayerAPI::DisplayLayerTexture);
    RegisterFunction(t, "GetEntitySelectionLayerName", &ascLayerAPI::GetEntitySelectionLayerName);
    RegisterFunction(t, "GetEntityPlacementLayerName", &ascLayerAPI::GetEntityPlacementLayerName);
    RegisterFunction(t, "IsLayerExist", &ascLayerAPI::IsLayerExist);
    RegisterFunction(t, "GetGradient", &ascLayerAPI::GetGradient);
    RegisterFunction(t, "SetGradient", &ascLayerAPI::SetGradient);
    return ascScriptBaseAPI::Register();
}

f32 ascLayerAPI::s_ConvertGradient(f32 gradient)
{
    // A gradient that is no finite number (a script's 0/0) is stored as 0.
    if (!std::isfinite(gradient))
    {
        OX_ERROR(kLayerModule, "Layer: a gradient that is not a finite number is taken as 0");
        return 0.0f;
    }
    // Values from 1 upward are read on the 0 to 255 scale and smaller ones as fractions: 128
    // becomes about 0.502 and 0.5 stays 0.5. The border value 1 counts as a step of the scale and
    // becomes about 0.0039. Nothing is clamped, so 510 gives 2 and negative values pass unchanged.
    return gradient >= 1.0f ? gradient / 255.0f : gradient;
}

// Returns the handle as a shape only if a layer component still lists that address, so a shape
// that no component lists any more gives null. The search walks the shapes of the components one
// by one, so the cost of a script's query grows with their number.
slaShape* ascLayerAPI::s_CheckShape(const void* handle)
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!handle || !layers)
        return nullptr;
    // Addresses are compared only: a forged handle is never read.
    for (const slaCoLayer* component : layers->GetCoLayers())
        if (component)
            for (slaShape* shape : component->GetShapes())
                if (shape == handle)
                    return shape;
    return nullptr;
}

// Stays silent for a null name, a missing manager and an unknown layer; the caller decides whether
// null deserves a report.
slaLayerBase* ascLayerAPI::FindLayer(const char* name)
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    return layers && name ? layers->FindLayerByName(name) : nullptr;
}

f32 ascLayerAPI::ValueAtEntity(const char* layer, void* handle)
{
    // The handle is checked only once the layer is known. An unknown layer, an invalid entity and
    // an entity without a position all give 0, which a script cannot tell from a real value of 0.
    slaLayerBase* found = FindLayer(layer);
    ceEntity* entity = found ? ascEntAPI::s_CheckEntity(handle) : nullptr;
    // The cast is not checked at run time, so the type number must remain that of
    // sbCoBasePosition.
    auto* position = entity ? static_cast<sbCoBasePosition*>(entity->GetComponent(kLayerBasePositionType)) : nullptr;
    return position ? found->GetValue(position, nullptr) : 0.0f;
}

f32 ascLayerAPI::GetValue(const char* layer, f32 x, f32 y, f32 z)
{
    slaLayerBase* found = FindLayer(layer);
    return found ? found->GetValueAt(P3f(x, y, z)) : 0.0f;
}

f32 ascLayerAPI::GetLayerValueForSelectedBuilding(const char* layer)
{
    ascEntAPI* entities = ascEntAPI::s_FindInstance();
    // The selected entity passes through the same check as a handle given by a script.
    return entities ? ValueAtEntity(layer, entities->GetSingleEntSelected()) : 0.0f;
}

f32 ascLayerAPI::GetValueBuilding(const char* layer, void* entity) { return ValueAtEntity(layer, entity); }

void ascLayerAPI::GetShapeUnderPosition(LuaPlus::LuaObject result, const char* layer, f32 x, f32 y, f32 z)
{
    // The list is a member reused between calls; clearing it first keeps shapes of the previous
    // query out, also when one of the checks below returns early.
    m_vpShapes.clear();
    if (!result.IsTable())
    {
        OX_ERROR("SCRIPT", "Layer:GetShapeUnderPosition: the result argument is not a table, nothing appended");
        return;
    }
    slaLayerBase* found = FindLayer(layer);
    if (!found)
    {
        LayerReport(__LINE__, "GetShapeUnderPosition: Layer <%s> not found or invalid layer type", layer);
        return;
    }
    // Must come before the cast to slaLayerShape further down, which does not check the type
    // itself.
    if (found->GetClassType() != slaELayerType_SHAPE)
    {
        // The enum's text may be missing for a value, in which case the report shows an empty
        // kind.
        const oxFixedString* kind = oxEnumText<slaELayerType>::s_GetInstance()->GetText((s32)found->GetClassType());
        LayerReport(__LINE__, "GetShapeUnderPosition: Layer <%s> is not a valid layer type (<%s>)", layer,
                    kind ? kind->c_str() : "");
        return;
    }
    const P3f point(x, y, z);
    // Collects candidates only; the IsInside test in the loop then decides which of them really
    // contain the point.
    static_cast<slaLayerShape*>(found)->CollectShapesAt(point, m_vpShapes);
    // Hits are added after what the table already holds: with two entries in it, the first shape
    // goes to index 3. They are stored as light userdata, bare addresses that GetShapeInfluence
    // and GetShapeEntity take back and check, so holding one in Lua does not keep the shape alive.
    for (slaShape* shape : m_vpShapes)
        if (shape->IsInside(point))
            result.SetLightUserData(result.GetN() + 1, shape);
}

f32 ascLayerAPI::GetShapeInfluence(void* handle, f32 x, f32 y, f32 z)
{
    slaShape* shape = s_CheckShape(handle);
    OX_ASSERT_TEXT(shape, kLayerModule, "_pShape!=0", "ascLayerAPI::GetShapeInfluence: shape parameter is null");
    // The null test stays behind the assertion, so a handle that is not a known shape answers 0 if
    // execution goes on.
    return shape ? shape->GetInfluence(P3f(x, y, z)) : 0.0f;
}

void* ascLayerAPI::GetShapeEntity(void* handle)
{
    slaShape* shape = s_CheckShape(handle);
    OX_ASSERT_TEXT(shape, kLayerModule, "_pShape!=0", "ascLayerAPI::GetShapeEntity: shape parameter is null");
    return shape ? shape->GetEntity() : nullptr;
}

void ascLayerAPI::GetLayerNameList(LuaPlus::LuaObject result)
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!layers || !result.IsTable())
        return;
    oxVector<oxFixedString> names;
    layers->GetLayerNames(names);
    // Names are added after the existing entries, so a script that wants the layer names alone has
    // to pass an empty table.
    for (const oxFixedString& name : names)
        result.SetString(result.GetN() + 1, name.c_str());
}

void ascLayerAPI::DisplayTrack(const char* filter, bool)
{
    // The second argument is not used, and a null filter is handed on as an empty text.
    if (dtrTrackManager* tracks = LayerTracks())
        tracks->SetCurrentFilter(filter ? filter : "");
}

void ascLayerAPI::DisplayPath(const char* vehicleTag)
{
    if (dtrTrackManager* tracks = LayerTracks())
        tracks->SetPathVehicleType(vehicleTag ? vehicleTag : "");
}

void ascLayerAPI::AddLayerTexture(const char* layer, const char* textureFile, f32 gradient)
{
    slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::AddLayerTexture: manager is null");
    if (pLayerManager)
        pLayerManager->AddBitmapLayer(layer, textureFile, s_ConvertGradient(gradient), true);
}

void ascLayerAPI::AddLayerTexturePlanetResource(const char* layer, const char* textureFile, f32 gradient,
                                                const char* resource)
{
    slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::AddLayerTexture: manager is null");
    if (!pLayerManager)
        return;
    const oxFixedString name(resource ? resource : "");
    // Tested before anything is created, so a resource that is not allowed adds no layer.
    if (!pLayerManager->IsPlanetResourceAllowed(name))
        return;
    // The layer is tied to its resource only if the manager returned one; a null result ends the
    // call quietly.
    if (slaLayerBitmap* bitmap = pLayerManager->AddBitmapLayer(layer, textureFile, s_ConvertGradient(gradient), true))
        bitmap->SetAssociatedResource(name);
}

void ascLayerAPI::AddLayerArray(const char* layer, const char* parent, f32 gradient, s32 size, s32 refreshStepModulo,
                                bool updateIfVisibleOnly)
{
    slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::AddLayerArray: manager is null");
    if (!pLayerManager)
        return;
    // A grid side comes from the script: none or a negative one makes no grid.
    if (size <= 0 || (u32)size > slaLayerArray::E_MAX_SIDE)
    {
        oxLogReport(kLayerModule, oxLogType_ERROR, kLayerSourceUnit, __LINE__,
                    "AddLayerArray: Layer <%s>: the size %d is not from 1 to %u", layer ? layer : "", size,
                    slaLayerArray::E_MAX_SIDE);
        return;
    }
    // The grid is square: a size of 64 makes 64 by 64, or 4096 cells. The casts to unsigned rely
    // on the range test above, since a size of -1 would otherwise turn into 4294967295.
    pLayerManager->AddArrayLayer(layer, parent, s_ConvertGradient(gradient), (u32)size, (u32)size, true, true, 0.0f,
                                 100.0f, (u32)refreshStepModulo, updateIfVisibleOnly);
}

void ascLayerAPI::ForceUpdateLayer(const char* layer)
{
    slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::ForceUpdateLayer: manager is null");
    slaLayerBase* found = pLayerManager && layer ? pLayerManager->FindLayerByName(layer) : nullptr;
    if (!found)
        return;
    const slaELayerType kind = found->GetClassType();
    // An array layer updates itself, while a transport layer is updated by the transport manager,
    // which needs the derived type and is skipped if the cast fails. Other kinds of layer are left
    // as they are.
    if (kind == slaELayerType_ARRAY)
        static_cast<slaLayerArray*>(found)->Update();
    else if (kind == slaELayerType_TRANSPORT)
        if (slaLayerTransportManager* transport = pLayerManager->GetTransportLayerManager())
            if (auto* network = dynamic_cast<slaLayerTransport*>(found))
                transport->ForceUpdateLayer(network);
}

void ascLayerAPI::DeleteLayer(const char* layer)
{
    slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::DeleteLayer: manager is null");
    if (pLayerManager && layer)
        pLayerManager->RemoveLayer(layer);
}

void ascLayerAPI::DisplayLayerTest()
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    if (!display)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The texture is replaced only when the factory, the engine and its texture control all exist;
    // otherwise the display below is still switched on, with the factory's texture left alone.
    if (dlaLayerDisplayFactory* factory = display->GetFactory(); factory && engine && engine->GetTextureCtrl())
        factory->SetTexture(engine->GetTextureCtrl()->LoadTexture(oxString(kLayerTestTexture)));
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (slaLayerBase* environment = layers ? layers->FindLayerById(slaELayerName_Environment) : nullptr)
        display->SetLayerDisplay(environment, oxString(kLayerTextureDisplay), true);
    const f32 half = 0.5f;
    // Set even if the Environment layer was not found.
    display->SetGradient(&half);
}

void ascLayerAPI::DisplayLayerTexture(const char* layer)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    slaLayerBase* found = display ? FindLayer(layer) : nullptr;
    // Only a bitmap layer has the texture used here, and the test also makes the cast below valid.
    // Other kinds and unknown names change nothing and log nothing.
    if (!found || found->GetClassType() != slaELayerType_BITMAP)
        return;
    auto* bitmap = static_cast<slaLayerBitmap*>(found);
    // A layer made at run time loads its texture file on first use.
    if (bitmap->GetNeedReload())
        bitmap->Initialize();
    // Has to follow the reload above, so that the factory receives the loaded texture.
    if (dlaLayerDisplayFactory* factory = display->GetFactory())
        factory->SetTexture(bitmap->GetTexture());
    display->SetLayerDisplay(bitmap, oxString(kLayerTextureDisplay), true);
    // Uses the layer's own gradient, replacing one left by an earlier display such as the 0.5 of
    // DisplayLayerTest.
    display->SetGradient(&bitmap->GetGradient());
}

const char* ascLayerAPI::GetEntitySelectionLayerName(void* handle)
{
    ceEntity* entity = ascEntAPI::s_CheckEntity(handle);
    if (!entity)
    {
        OX_ERROR("SCRIPTAPI", "GetEntityInfo: invalid Entity");
        return "";
    }
    ceEntityPrototype* prototype = entity->GetPrototype();
    // A prototype without a display section, or with a section of another class, gives null and
    // ends as "". Only an invalid entity is logged.
    const auto* display =
        prototype ? dynamic_cast<const dbPsDisplay*>(prototype->GetSection(sbEPrototypeSection_DISPLAY, false))
                  : nullptr;
    return display ? display->GetSelectionLayer()->c_str() : "";
}

const char* ascLayerAPI::GetEntityPlacementLayerName(void* handle)
{
    ceEntity* entity = ascEntAPI::s_CheckEntity(handle);
    if (!entity)
    {
        OX_ERROR("SCRIPTAPI", "GetEntityInfo: invalid Entity");
        return "";
    }
    ceEntityPrototype* prototype = entity->GetPrototype();
    // Follows the same steps as GetEntitySelectionLayerName, with the placement section in place
    // of the display section.
    const auto* placement =
        prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                  : nullptr;
    return placement ? placement->GetLayerDisplay().c_str() : "";
}

bool ascLayerAPI::IsLayerExist(const char* layer)
{
    const slaLayerManager* pLayerManager = slaLayerManager::s_FindInstance();
    OX_ASSERT_TEXT(pLayerManager, kLayerModule, "pLayerManager", "ascLayerAPI::IsLayerExist: manager is null");
    return pLayerManager && pLayerManager->HasLayer(layer);
}

s32 ascLayerAPI::GetGradient(const char* layer)
{
    slaLayerBase* found = FindLayer(layer);
    // Tells an unknown layer apart from a gradient of 0, since stored fractions from 0 to 1 read
    // as 0 to 255; 0.5 gives 127.5 and is returned as 127.
    if (!found)
        return -1;
    // Truncated toward zero; a stored value that no integer holds reads as the nearest
    // bound (0 for one that is no number).
    const f32 scaled = found->GetGradient() * 255.0f;
    // Comes first because comparisons with NaN are false: it would slip past both bounds and reach
    // the cast, whose result is then undefined.
    if (std::isnan(scaled))
        return 0;
    // As a float this bound rounds up to 2147483648, the first value too large for s32. The next
    // float below it is 2147483520, which fits, so the cast at the end stays within range.
    if (scaled >= 2147483647.0f)
        return std::numeric_limits<s32>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<s32>::min();
    return (s32)scaled;
}

void ascLayerAPI::SetGradient(const char* layer, s32 value)
{
    // The value is taken on the 0 to 255 scale without clamping: 51 is stored as 0.2 and 300 as
    // about 1.18. An unknown layer is ignored.
    if (slaLayerBase* found = FindLayer(layer))
        found->SetGradient((f32)value / 255.0f);
}
