#pragma once
// The manager of the citizens' cultures: the simulation drives it (it is not
// saved with the simulation); it holds no culture.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimManagerLinks;

class scuCultureManager : public ceComponentManager, public cmManagerInstance<scuCultureManager>
{
public:
    static constexpr const char* s_szInstanceName = "scuCultureManager";
    static constexpr const char* s_szInstanceModule = "SimCulture";

    // The links block is read after construction, once the simulation manager filled it.
    explicit scuCultureManager(sbSimManagerLinks* links);
    ~scuCultureManager() override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimManagerLinks* m_pSimLinks;
};
