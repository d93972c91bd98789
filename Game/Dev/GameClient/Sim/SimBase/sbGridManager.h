#pragma once
// Places entities: owns the collision grid and announces moves. Its grid and
// placement rules come later; here the manager the simulation drives.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbSimLinks;

class sbGridManager : public ceComponentManager, public cmManagerInstance<sbGridManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbGridManager";
    static constexpr const char* s_szInstanceModule = "SimBase";

    // The links block is read after construction, once the simulation manager filled it.
    explicit sbGridManager(sbSimLinks* links);
    ~sbGridManager() override;

    sbSimLinks* GetSimLinks() const { return m_pSimLinks; }

private:
    sbSimLinks* m_pSimLinks;
};
