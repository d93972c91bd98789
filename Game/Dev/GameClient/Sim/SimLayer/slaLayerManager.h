#pragma once
// Owner of every data layer: creates the layers of Layers.cfg at Ignite, lets scripts
// add and remove bitmap and array layers, answers lookups by name or by layer name
// value, files the shapes of layer components into their layers, binds update
// functions, re-initialises layers with the scene and saves them with the city.
#include <functional>

#include <boost/signals2/signal.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "slaLayerBase.h"

struct sbSimManagerLinks;
class oxXMLElement;
class slaCoLayer;
class slaLayerArray;
class slaLayerBitmap;
class slaLayerTransportManager;

class slaLayerManager : public ceComponentManager, public cmManagerInstance<slaLayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "slaLayerManager";
    static constexpr const char* s_szInstanceModule = "SimLayer";
    static constexpr const char* s_szDefaultConfigFile = "Data/Config/Layers.cfg";
    static constexpr u32 E_PROPERTY_LAYERS = 200; // "LayerManager/Layer000" to "Layer199"
    static constexpr u32 E_NOT_FOUND = 0xFFFFFFFFu;
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : s32
    {
        E_COMPONENT_TYPE = 8,            // SLACOLAYER
        E_NOTIFY_SCENE_LOADING = 13,     // scene loading begins
        E_NOTIFY_SCENE_CREATED = 15,     // the scene has been created
        E_NOTIFY_NEW_SCENE_MADE = 4,     // the world manager made a new scene and its entities
        E_NOTIFY_POINTERS_RESOLVED = 14, // a load has read the whole city and resolved its pointers
    };
    typedef std::function<bool(slaLayerArray*, s32)> UpdateFunction;
    // Told right before a layer leaves the manager (removed, dropped with the scene, or
    // at Stop); holders of layer pointers forget theirs.
    typedef boost::signals2::signal<void(slaLayerBase*)> RemovalSignal;

    // The links block is read after construction, once the simulation manager filled it.
    explicit slaLayerManager(sbSimManagerLinks* links);
    ~slaLayerManager() override;
    CM_DECLARE_MANAGER_PROPERTIES(slaLayerManager)

    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    // Creates the layers of the configuration file; false when it cannot be read.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 flag) override;
    bool Reset(s32 flag) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The file Ignite reads (tests point it elsewhere).
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    const oxString& GetConfigFile() const { return m_sConfigFile; }
    // Budget of one layers file, a fixed ceiling on the cells of the ARRAY grids it asks
    // for together (each cell 4 bytes, and a byte of its texture): 32 grids of the default
    // 1024 x 1024. The shipped file asks for 65,536 cells.
    static constexpr u64 E_MAX_FILE_CELLS = 32ull * 1024 * 1024;

    // Reads the Layer elements of a parsed configuration (Ignite's step). A file whose
    // grids hold more than E_MAX_FILE_CELLS is refused, named (fileName) in an Error: none
    // of its layers is kept, and the answer is false.
    bool LoadLayers(const oxXMLElement* root, const char* fileName = "");

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    // Exact lookups: the first layer of that interned name, or none.
    slaLayerBase* FindLayer(const oxFixedString& name) const;
    slaLayerBase* FindLayerByName(const char* name) const;
    slaLayerBase* FindLayerByString(const oxString& name) const { return FindLayerByName(name.c_str()); }
    // The layer named after the value's name ("Heightmap"), or none.
    slaLayerBase* FindLayerById(slaELayerName name) const;
    // True when a layer's name equals the text without regard to case.
    bool HasLayer(const char* name) const;
    u32 GetLayerIndex(const oxFixedString& name) const;
    u32 GetLayerCount() const { return (u32)m_vpLayers.size(); }
    slaLayerBase* GetLayer(u32 position) const { return m_vpLayers[position]; }
    const oxVector<slaLayerBase*>& GetLayers() const { return m_vpLayers; }
    u32 GetCoLayerCount() const { return (u32)m_vpCoLayers.size(); }
    const oxVector<slaCoLayer*>& GetCoLayers() const { return m_vpCoLayers; }
    // Every name but "Heightmap", in list order.
    void GetLayerNames(oxVector<oxFixedString>& out) const;

    // A bitmap layer over a texture file (a relative path inside Data/); null, reported,
    // for another path or when a layer of that name is of another kind.
    slaLayerBitmap* AddBitmapLayer(const char* name, const char* textureFile, f32 gradient, bool flip);
    bool AddArrayLayer(const char* name, const char* parentLayer, f32 gradient, u32 width, u32 height,
                       bool renderToTexture, bool autoRange, f32 rangeMin, f32 rangeMax, u32 refreshStepModulo,
                       bool updateIfVisibleOnly);
    // The layer leaves the list (removal signalled first), is shut down and deleted.
    void RemoveLayer(const char* name);
    bool BindUpdateFunction(const char* name, const UpdateFunction& function);

    RemovalSignal& GetRemovalSignal() { return m_RemovalSignal; }
    slaLayerTransportManager* GetTransportLayerManager() const { return m_pTransportManager; }
    void SetResourceRestriction(bool restricted) { m_bResourceRestriction = restricted; }
    // False only while the planet-resource restriction is on and does not list the name.
    bool IsPlanetResourceAllowed(const oxFixedString& resource) const;
    oxVector<oxFixedString>& GetAvailableResources() { return m_vAvailableResources; }

    // A new layer of that kind (not in the list); null for an unknown kind.
    static slaLayerBase* s_CreateLayer(slaELayerType kind);
    // Lists a layer made by the caller under that name; the manager owns it from then on.
    void AdoptLayer(slaLayerBase* layer, const char* name)
    {
        if (layer)
            AppendLayer(layer, name);
    }

private:
    void AppendLayer(slaLayerBase* layer, const char* name);
    // Out of the list, signalled, cleared when asked, shut down and deleted.
    void DestroyLayerAt(u32 position, bool clear);
    void DropBitmapLayers(bool keepUsed);
    void FileShapedPrototypes();

    sbSimManagerLinks* m_pSimLinks;
    bool m_bResourceRestriction = false;
    oxVector<oxFixedString> m_vAvailableResources;
    oxVector<slaLayerBase*> m_vpLayers;
    slaLayerTransportManager* m_pTransportManager = nullptr;
    oxVector<slaCoLayer*> m_vpCoLayers;
    oxString m_sConfigFile;
    RemovalSignal m_RemovalSignal;
    u32 m_uNbLayer = 0;   // "LayerManager/NbLayer"
    u32 m_uNbCoLayer = 0; // "LayerManager/NbCoLayer"
};
