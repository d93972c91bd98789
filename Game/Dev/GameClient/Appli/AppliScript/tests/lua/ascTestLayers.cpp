#include "ascTestLayers.h"

#include <algorithm>
#include <string>

#include "aenEntityManager.h"
#include "ascPlacementAPI.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "dbDisplayManager.h"
#include "dlaLayerDisplayFactory.h"
#include "dlaLayerDisplayManager.h"
#include "dtrPathRenderer.h"
#include "dtrTrackManager.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "scCompanyAccount.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "slaCoLayer.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerManager.h"
#include "slaShape.h"
#include "Texture.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "vplPlacement.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"

namespace
{
// Raises a Lua error with the text (never returns).
int LayerProbeFail(lua_State* L, const char* text)
{
    lua_pushstring(L, text);
    return lua_error(L);
}

slaLayerBase* ProbeLayer(lua_State* L, int index)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const char* name = lua_tostring(L, index);
    return layers && name ? layers->FindLayerByName(name) : nullptr;
}

ceEntity* ProbeEntity(lua_State* L, int index)
{
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    ceEntity* entity = entities ? entities->FindEntityByHandle(u32(lua_tointeger(L, index))) : nullptr;
    return entity && entities->HasEntity(entity) ? entity : nullptr;
}

vplPlacementManager& ProbePlacement(lua_State* L)
{
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    if (!placement)
        LayerProbeFail(L, "no placement manager");
    return *placement;
}

// Test:LayerGradient(name): the stored gradient (0 to 1); nil without such a layer.
int LayerGradient(lua_State* L)
{
    if (slaLayerBase* layer = ProbeLayer(L, 2))
        lua_pushnumber(L, layer->GetGradient());
    else
        lua_pushnil(L);
    return 1;
}

// Test:LayerKind(name): the layer's class type number; nil without such a layer.
int LayerKind(lua_State* L)
{
    if (slaLayerBase* layer = ProbeLayer(L, 2))
        lua_pushinteger(L, (s32)layer->GetClassType());
    else
        lua_pushnil(L);
    return 1;
}

// Test:LayerResource(name): the layer's associated resource; nil without such a layer.
int LayerResource(lua_State* L)
{
    if (slaLayerBase* layer = ProbeLayer(L, 2))
        lua_pushstring(L, layer->GetAssociatedResource().c_str());
    else
        lua_pushnil(L);
    return 1;
}

// Test:SetLayerDuration(name, ms) and Test:LayerDuration(name): the last update duration.
int SetLayerDuration(lua_State* L)
{
    slaLayerBase* layer = ProbeLayer(L, 2);
    if (!layer)
        return LayerProbeFail(L, "SetLayerDuration: no such layer");
    layer->SetLastUpdateDuration(f32(lua_tonumber(L, 3)));
    return 0;
}

int LayerDuration(lua_State* L)
{
    slaLayerBase* layer = ProbeLayer(L, 2);
    if (!layer)
        return LayerProbeFail(L, "LayerDuration: no such layer");
    lua_pushnumber(L, layer->GetLastUpdateDuration());
    return 1;
}

slaLayerArray* ProbeArray(lua_State* L)
{
    slaLayerBase* layer = ProbeLayer(L, 2);
    if (!layer || layer->GetClassType() != slaELayerType_ARRAY)
        LayerProbeFail(L, "no ARRAY layer of that name");
    return static_cast<slaLayerArray*>(layer);
}

// Test:ArraySize(name): width, height and the refresh step modulo of an ARRAY layer.
int ArraySize(lua_State* L)
{
    slaLayerArray* array = ProbeArray(L);
    lua_pushinteger(L, array->GetWidth());
    lua_pushinteger(L, array->GetHeight());
    lua_pushnumber(L, array->GetRefreshStepModulo());
    return 3;
}

// Test:SetArrayCell(name, column, row, value) and Test:ArrayCell(name, column, row).
int SetArrayCell(lua_State* L)
{
    slaLayerArray* array = ProbeArray(L);
    const u32 column = u32(lua_tointeger(L, 3)), row = u32(lua_tointeger(L, 4));
    if (column >= array->GetWidth() || row >= array->GetHeight())
        return LayerProbeFail(L, "SetArrayCell: no such cell");
    array->SetValue(column, row, f32(lua_tonumber(L, 5)));
    return 0;
}

int ArrayCell(lua_State* L)
{
    slaLayerArray* array = ProbeArray(L);
    const u32 column = u32(lua_tointeger(L, 3)), row = u32(lua_tointeger(L, 4));
    if (column >= array->GetWidth() || row >= array->GetHeight())
        return LayerProbeFail(L, "ArrayCell: no such cell");
    lua_pushnumber(L, array->GetGrid()(column, row));
    return 1;
}

// Test:RefileShapes(id): the entity's layer shapes filed again at its current place.
int RefileShapes(lua_State* L)
{
    ceEntity* entity = ProbeEntity(L, 2);
    auto* component = entity ? dynamic_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE)) : nullptr;
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!component || !layers)
        return LayerProbeFail(L, "RefileShapes: no entity with a layer component");
    for (slaShape* shape : component->GetShapes())
        if (slaLayerBase* layer = layers->FindLayer(shape->GetLayerName()))
            layer->AddShape(shape);
    lua_pushinteger(L, (s32)component->GetShapes().size());
    return 1;
}

// Test:EntityShape(id, n): the entity's n-th layer shape (from 1) as light userdata.
int EntityShape(lua_State* L)
{
    ceEntity* entity = ProbeEntity(L, 2);
    auto* component = entity ? dynamic_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE)) : nullptr;
    const u32 n = u32(lua_tointeger(L, 3));
    if (!component || n < 1 || n > component->GetShapes().size())
        return LayerProbeFail(L, "EntityShape: no such shape");
    lua_pushlightuserdata(L, component->GetShapes()[n - 1]);
    return 1;
}

// Test:LayerDisplay(layer, display): whether the layer display holds that display of the
// layer, the current display name, the display gradient, and whether the renderer's texture
// is the layer's own (a BITMAP layer; false otherwise), then the renderer texture's name and
// width.
int LayerDisplay(lua_State* L)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    if (!display)
        return LayerProbeFail(L, "LayerDisplay: no layer display manager");
    slaLayerBase* layer = ProbeLayer(L, 2);
    const char* name = lua_tostring(L, 3);
    lua_pushboolean(L, layer && name && display->FindDisplay(layer, oxString(name)) != nullptr);
    lua_pushstring(L, display->GetCurrentDisplayName().c_str());
    lua_pushnumber(L, *display->GetGradient());
    const bool own = layer && layer->GetClassType() == slaELayerType_BITMAP && display->GetFactory() &&
                     static_cast<slaLayerBitmap*>(layer)->GetTexture() &&
                     display->GetFactory()->GetTexture() == static_cast<slaLayerBitmap*>(layer)->GetTexture();
    lua_pushboolean(L, own);
    // The renderer's texture: its name and width, nil and 0 without one.
    const WrapperDx11::TexturePtr texture =
        display->GetFactory() ? display->GetFactory()->GetTexture() : WrapperDx11::TexturePtr();
    if (texture)
        lua_pushstring(L, texture->GetName().c_str());
    else
        lua_pushnil(L);
    lua_pushinteger(L, texture ? (s32)texture->GetWidth() : 0);
    return 6;
}

// Test:ClearLayerDisplays(): every layer display removed, the gradient set to 0.
int ClearLayerDisplays(lua_State* L)
{
    dlaLayerDisplayManager* display = dlaLayerDisplayManager::s_FindInstance();
    if (!display)
        return LayerProbeFail(L, "ClearLayerDisplays: no layer display manager");
    display->ClearDisplays();
    const f32 zero = 0.0f;
    display->SetGradient(&zero);
    return 0;
}

dtrTrackManager& ProbeTracks(lua_State* L)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    dtrTrackManager* tracks = display ? display->GetTrackManager() : nullptr;
    if (!tracks)
        LayerProbeFail(L, "no track display manager");
    return *tracks;
}

// Test:TrackFilter(): the name of the current track filter, nil without one.
int TrackFilter(lua_State* L)
{
    dtrTrackManager& tracks = ProbeTracks(L);
    for (const std::string& name : tracks.GetFilterNames())
        if (tracks.FindFilter(name.c_str()) == tracks.GetCurrentFilter() && tracks.GetCurrentFilter())
        {
            lua_pushstring(L, name.c_str());
            return 1;
        }
    lua_pushnil(L);
    return 1;
}

// Test:PathVehicleType(): the vehicle type the path display draws; Test:SetPathVehicleType(n).
int PathVehicleType(lua_State* L)
{
    dtrPathRenderer* paths = ProbeTracks(L).GetPathRenderer();
    if (!paths)
        return LayerProbeFail(L, "PathVehicleType: no path renderer");
    lua_pushinteger(L, paths->GetVehicleType());
    return 1;
}

int SetPathVehicleType(lua_State* L)
{
    dtrPathRenderer* paths = ProbeTracks(L).GetPathRenderer();
    if (!paths)
        return LayerProbeFail(L, "SetPathVehicleType: no path renderer");
    paths->SetVehicleType(s32(lua_tointeger(L, 2)));
    return 0;
}

// Test:PrototypeLoaded(path): whether the entity manager holds the prototype of that file.
int PrototypeLoaded(lua_State* L)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const char* path = lua_tostring(L, 2);
    lua_pushboolean(L, entities && path &&
                           entities->FindPrototype(ceEntityManager::s_NormalisePath(path).c_str()) != nullptr);
    return 1;
}

// Test:OpenPlacement(file[, tool]): the placement manager places a new entity of that design
// file, with the tool of that type number when given (else the one the prototype asks for);
// whether it opened. Test:ClosePlacement() ends it; Test:PlacementCloses() counts the ends.
int OpenPlacement(lua_State* L)
{
    vplPlacementManager& placement = ProbePlacement(L);
    ceEntityPrototype* prototype = placement.LoadPlacementPrototype(lua_tostring(L, 2));
    if (lua_isnumber(L, 3))
        lua_pushboolean(L, prototype && placement.GetState().PrepareFromPrototype(prototype) &&
                               placement.OpenPlacement(s32(lua_tointeger(L, 3))));
    else
        lua_pushboolean(L, prototype && placement.OpenForPrototype(prototype));
    return 1;
}

int ClosePlacement(lua_State* L)
{
    ProbePlacement(L).ClosePlacement();
    return 0;
}

int PlacementCloses(lua_State* L)
{
    lua_pushinteger(L, (s32)ProbePlacement(L).GetCloseCount());
    return 1;
}

// Test:ValidatePlacement(): the current tool's validation of the placement state.
int ValidatePlacement(lua_State* L)
{
    vplPlacementManager& placement = ProbePlacement(L);
    const s32 type = placement.GetCurrentPlacementType();
    vplPlacement* tool = type >= 0 ? placement.GetPlacement((u32)type) : nullptr;
    if (!tool)
        return LayerProbeFail(L, "ValidatePlacement: no current tool");
    lua_pushboolean(L, tool->Validate(&placement.GetState()));
    return 1;
}

// Test:PricePlacement(cost): the placement state's build cost becomes cost and the manager
// prices it; the state's price.
int PricePlacement(lua_State* L)
{
    vplPlacementManager& placement = ProbePlacement(L);
    placement.GetState().m_fBuildCost = f32(lua_tonumber(L, 2));
    placement.ComputePrice();
    lua_pushnumber(L, placement.GetState().m_uPrice);
    return 1;
}

// Test:ZoneLists(): the result lists the Placement table keeps.
int ZoneLists(lua_State* L)
{
    ascPlacementAPI* table = ascPlacementAPI::s_GetInstance();
    if (!table)
        return LayerProbeFail(L, "ZoneLists: no Placement table");
    lua_pushinteger(L, (s32)table->CountCachedLists());
    return 1;
}

// Test:RestrictPlanetResources(on, names): the layer manager's planet-resource list is in
// use (or not) and holds the names of the table.
int RestrictPlanetResources(lua_State* L)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!layers)
        return LayerProbeFail(L, "RestrictPlanetResources: no layer manager");
    layers->SetResourceRestriction(lua_toboolean(L, 2) != 0);
    layers->GetAvailableResources().clear();
    if (lua_istable(L, 3))
        for (int i = 1;; ++i)
        {
            lua_rawgeti(L, 3, i);
            const char* name = lua_tostring(L, -1);
            if (!name)
            {
                lua_pop(L, 1);
                break;
            }
            layers->GetAvailableResources().push_back(oxFixedString(name));
            lua_pop(L, 1);
        }
    return 0;
}

// Test:PlacementEntity(): the entity being placed as light userdata (null without one).
int PlacementEntity(lua_State* L)
{
    lua_pushlightuserdata(L, ProbePlacement(L).GetState().GetEntity());
    return 1;
}

// Test:SetPlacementOutline(n): the outline of the placed entity's surface becomes n points
// of a square's corners and sides; the number of outline points it then holds.
int SetPlacementOutline(lua_State* L)
{
    ceEntity* entity = ProbePlacement(L).GetState().GetEntity();
    auto* surface =
        entity ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
               : nullptr;
    if (!surface)
        return LayerProbeFail(L, "SetPlacementOutline: the placed entity has no surface position");
    const s32 n = s32(lua_tointeger(L, 2));
    oxVector<P3f> points;
    for (s32 i = 0; i < n; ++i)
        points.push_back(P3f(200.0f + 10.0f * f32(i), 300.0f + 7.0f * f32(i * i % 5), 0.0f));
    surface->SetOutline(points);
    ssfSurface* shape = surface->GetSurface();
    lua_pushinteger(L, shape ? (s32)shape->GetVertices().size() : -1);
    return 1;
}

// Test:RefusePlacement(): the placement state is marked invalid and the feedback summary
// refreshed; the summary's status name, key, detail, status text and cost text.
int RefusePlacement(lua_State* L)
{
    vplPlacementManager& placement = ProbePlacement(L);
    placement.GetState().SetValid(false);
    placement.GetFeedbackSummary().Refresh(placement);
    const vplPlacementFeedbackSummary& summary = placement.GetFeedbackSummary();
    lua_pushstring(L, summary.GetStatusName());
    lua_pushstring(L, summary.GetKey().c_str());
    lua_pushstring(L, summary.GetDetail().c_str());
    lua_pushwstring(L, summary.GetStatusText().c_str());
    lua_pushwstring(L, summary.GetCostText().c_str());
    return 5;
}

// Test:ClickPlacement(x, y): the placement's ray comes straight down over (x, y) and the
// manager takes the click there; the handle of the entity the click placed into the city,
// 0 when it placed none.
int ClickPlacement(lua_State* L)
{
    vplPlacementManager& placement = ProbePlacement(L);
    vplPlacementRay ray;
    ray.m_Origin = P3f(f32(lua_tonumber(L, 2)), f32(lua_tonumber(L, 3)), 1000.0f);
    ray.m_Direction = P3f(0.0f, 0.0f, -1.0f);
    ceEntity* preview = placement.GetState().GetEntity();
    placement.Click(&ray);
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    const bool placed = preview && entities && entities->HasEntity(preview) && preview->IsEnabled() &&
                        placement.GetState().GetEntity() != preview;
    lua_pushinteger(L, placed ? (lua_Integer)entities->GetEntityHandle(preview) : 0);
    return 1;
}

// Test:CompanyOf(entity): the company the entity's company agent holds, given the entity's
// handle or the entity itself (light userdata): its gem's name ("" for a company of the
// city), whether the entity is one of its members, whether it is its gem's top-level
// company and its account's cash (nil without an account); nil without a company.
int CompanyOf(lua_State* L)
{
    ceEntity* entity = lua_islightuserdata(L, 2) ? static_cast<ceEntity*>(lua_touserdata(L, 2)) : ProbeEntity(L, 2);
    const auto* agent =
        entity ? dynamic_cast<const sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
               : nullptr;
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    if (!company)
    {
        lua_pushnil(L);
        return 1;
    }
    const sgmGemManager* gem = company->GetGemManager();
    lua_pushstring(L, gem ? gem->GetGemName().c_str() : "");
    const oxVector<sgmCoCompanyAgent*>& members = company->GetMembers();
    lua_pushboolean(L, std::find(members.begin(), members.end(), agent) != members.end());
    lua_pushboolean(L, company->IsTopLevel());
    if (const scCompanyAccount* account = company->GetAccount())
        lua_pushnumber(L, account->GetMoney());
    else
        lua_pushnil(L);
    return 4;
}
} // namespace

void ascRegisterLayerProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("LayerGradient", &LayerGradient);
    meta.Register("LayerKind", &LayerKind);
    meta.Register("LayerResource", &LayerResource);
    meta.Register("SetLayerDuration", &SetLayerDuration);
    meta.Register("LayerDuration", &LayerDuration);
    meta.Register("ArraySize", &ArraySize);
    meta.Register("SetArrayCell", &SetArrayCell);
    meta.Register("ArrayCell", &ArrayCell);
    meta.Register("RefileShapes", &RefileShapes);
    meta.Register("EntityShape", &EntityShape);
    meta.Register("LayerDisplay", &LayerDisplay);
    meta.Register("ClearLayerDisplays", &ClearLayerDisplays);
    meta.Register("TrackFilter", &TrackFilter);
    meta.Register("PathVehicleType", &PathVehicleType);
    meta.Register("SetPathVehicleType", &SetPathVehicleType);
    meta.Register("PrototypeLoaded", &PrototypeLoaded);
    meta.Register("OpenPlacement", &OpenPlacement);
    meta.Register("ClosePlacement", &ClosePlacement);
    meta.Register("PlacementCloses", &PlacementCloses);
    meta.Register("PlacementEntity", &PlacementEntity);
    meta.Register("PricePlacement", &PricePlacement);
    meta.Register("ZoneLists", &ZoneLists);
    meta.Register("RestrictPlanetResources", &RestrictPlanetResources);
    meta.Register("ValidatePlacement", &ValidatePlacement);
    meta.Register("SetPlacementOutline", &SetPlacementOutline);
    meta.Register("RefusePlacement", &RefusePlacement);
    meta.Register("ClickPlacement", &ClickPlacement);
    meta.Register("CompanyOf", &CompanyOf);
}
