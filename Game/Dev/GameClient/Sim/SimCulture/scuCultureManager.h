#pragma once
// The cultures of the citizens. Its cultures come later; here the manager the
// simulation drives (it is not saved with the simulation).
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;

class scuCultureManager : public ceComponentManager, public cmManagerInstance<scuCultureManager>
{
public:
    static constexpr const char* s_szInstanceName = "scuCultureManager";
    static constexpr const char* s_szInstanceModule = "SimCulture";

    // The links block is read after construction, once the simulation manager filled it.
    explicit scuCultureManager(sbSimLinks* links);
    ~scuCultureManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimLinks* m_pSimLinks;
};
