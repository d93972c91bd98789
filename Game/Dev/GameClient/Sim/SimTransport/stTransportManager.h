#pragma once
// The road network. Its network comes later; here the manager the simulation
// drives and saves.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;

class stTransportManager : public ceComponentManager, public cmManagerInstance<stTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    // The links block is read after construction, once the simulation manager filled it.
    explicit stTransportManager(sbSimLinks* links);
    ~stTransportManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimLinks* m_pSimLinks;
};
