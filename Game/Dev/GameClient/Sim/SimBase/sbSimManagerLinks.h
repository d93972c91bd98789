#pragma once
// The managers the simulation's sub-managers reach one another through. The
// simulation manager owns the block and fills it while it creates them; a
// sub-manager keeps the block's address and reads it after construction.
class sbSimManager;
class stTransportManager;
class scCityManager;
class scuCultureManager;

struct sbSimManagerLinks
{
    sbSimManager* m_pSimManager = nullptr;
    stTransportManager* m_pTransportManager = nullptr;
    scCityManager* m_pCityManager = nullptr;
    scuCultureManager* m_pCultureManager = nullptr;
};
