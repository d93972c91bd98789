#pragma once
// The manager of the simulation's data layers (values over the map), which the
// simulation drives and saves.
#include <memory>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimManagerLinks;
class slaLayerBase;

class slaLayerManager : public ceComponentManager, public cmManagerInstance<slaLayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "slaLayerManager";
    static constexpr const char* s_szInstanceModule = "SimLayer";

    // The links block is read after construction, once the simulation manager filled it.
    explicit slaLayerManager(sbSimManagerLinks* links);
    ~slaLayerManager() override;

    // Makes the height-map and soil-map layers.
    bool Init() override;
    bool Exit() override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    // The layer of that layer name value, or none.
    slaLayerBase* FindLayerById(s32 layerName) const;
    // The layer of that name, compared without case, or none.
    slaLayerBase* FindLayerByString(const char* name) const;
    bool HasLayer(const char* name) const { return FindLayerByString(name) != nullptr; }
    // Adds a layer, replacing one of the same layer name.
    void AddLayer(std::unique_ptr<slaLayerBase> layer);

private:
    sbSimManagerLinks* m_pSimLinks;
    std::vector<std::unique_ptr<slaLayerBase>> m_vpLayers;
};
