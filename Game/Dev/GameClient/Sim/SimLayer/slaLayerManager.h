#pragma once
// The simulation's data layers (values over the map). Layers come later; here
// the manager the simulation drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;

class slaLayerManager : public ceComponentManager, public cmManagerInstance<slaLayerManager>
{
public:
    static constexpr const char* s_szInstanceName = "slaLayerManager";
    static constexpr const char* s_szInstanceModule = "SimLayer";

    // The links block is read after construction, once the simulation manager filled it.
    explicit slaLayerManager(sbSimLinks* links);
    ~slaLayerManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimLinks* m_pSimLinks;
};
