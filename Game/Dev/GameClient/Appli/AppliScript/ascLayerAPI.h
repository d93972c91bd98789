#pragma once
// The script table Layer: the data layers of the layer manager read at a point or
// at an entity, the influence shapes under a point, bitmap and array layers made,
// recomputed and deleted at run time, and what the layer, track and path displays
// show. Layers are named by their LayerName; entities and shapes travel as light
// userdata and are looked up among the live ones before they are read.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"
#include "oxVector.h"

class slaLayerBase;
class slaShape;

class ascLayerAPI : public ascScriptBaseAPI
{
public:
    ascLayerAPI();
    ~ascLayerAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The one instance while it lives, else null.
    static ascLayerAPI* s_GetInstance() { return ms_pInstance; }

    bool Register() override;

    // Reading layers and shapes; a layer that does not exist answers 0.
    f32 GetValue(const char* layer, f32 x, f32 y, f32 z);
    f32 GetLayerValueForSelectedBuilding(const char* layer);
    f32 GetValueBuilding(const char* layer, void* entity);
    // Appends to result every shape of the SHAPE layer that contains the point.
    void GetShapeUnderPosition(LuaPlus::LuaObject result, const char* layer, f32 x, f32 y, f32 z);
    // A handle that is no shape of a layer component answers 0 and null.
    f32 GetShapeInfluence(void* shape, f32 x, f32 y, f32 z);
    void* GetShapeEntity(void* shape);
    void GetLayerNameList(LuaPlus::LuaObject result);

    // The track display's filter (an empty name hides the current one) and the vehicle
    // type whose paths it draws.
    void DisplayTrack(const char* filter, bool flag);
    void DisplayPath(const char* vehicleTag);

    // Creating, recomputing and deleting layers.
    void AddLayerTexture(const char* layer, const char* textureFile, f32 gradient);
    void AddLayerTexturePlanetResource(const char* layer, const char* textureFile, f32 gradient, const char* resource);
    void AddLayerArray(const char* layer, const char* parent, f32 gradient, s32 size, s32 refreshStepModulo,
                       bool updateIfVisibleOnly);
    void ForceUpdateLayer(const char* layer);
    void DeleteLayer(const char* layer);

    // The layer display: the test grid over the Environment layer, or a BITMAP layer
    // shown with its own texture. The placement tool calls DisplayLayerTexture too.
    void DisplayLayerTest();
    void DisplayLayerTexture(const char* layer);

    // The layer names of the entity's DISPLAY and PLACEMENT sections; "" (and an Error for
    // a handle that is no live entity) when there is none.
    const char* GetEntitySelectionLayerName(void* entity);
    const char* GetEntityPlacementLayerName(void* entity);

    bool IsLayerExist(const char* layer);
    // The layer's gradient as 0 to 255; -1 for no such layer.
    s32 GetGradient(const char* layer);
    void SetGradient(const char* layer, s32 value);

    // The gradient argument of the creating functions: 1 or more is divided by 255.
    static f32 s_ConvertGradient(f32 gradient);
    // The shape behind a handle when a layer component of the layer manager holds it;
    // null otherwise. The handle is not read before that test.
    static slaShape* s_CheckShape(const void* handle);

private:
    static slaLayerBase* FindLayer(const char* name);
    // The value at the entity's base position; 0 without layer, entity or position.
    static f32 ValueAtEntity(const char* layer, void* entity);

    static ascLayerAPI* ms_pInstance;
    // Refilled by every GetShapeUnderPosition; the shapes are the layer's.
    oxVector<slaShape*> m_vpShapes;
};
