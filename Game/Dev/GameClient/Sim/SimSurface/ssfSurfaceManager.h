#pragma once
// Ground surfaces. Its surfaces come later; here the manager the simulation
// drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;

class ssfSurfaceManager : public ceComponentManager, public cmManagerInstance<ssfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "ssfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "SimSurface";

    // The links block is read after construction, once the simulation manager filled it.
    explicit ssfSurfaceManager(sbSimLinks* links);
    ~ssfSurfaceManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimLinks* m_pSimLinks;
};
