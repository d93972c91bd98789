#pragma once
// The firm statistics of the budget manager: the statistics passes of the budget
// steps over the firms of each firm type. The city holds no firm type here, so a
// pass counts nothing and every firm type query answers none.
#include "oxTypes.h"

class scCoBudgetAgent;

class scFirmsStats
{
public:
    virtual ~scFirmsStats();

    // False when a pass is already open.
    bool BeginPass();
    // Counts the agent in the open pass; false without one.
    bool AddFirm(const scCoBudgetAgent* agent);
    // False when no pass is open.
    bool EndPass();
    bool IsInPass() const { return m_bInPass != 0; }

    // Firm types again from the scripts, then every record reset.
    void RebuildAndReset();
    // Every record reset; the firm types stay.
    void ResetAll();
    void ClearFirmTypes();
    u32 GetFirmTypeCount() const { return 0; }

private:
    u32 m_bInPass = 0;
};
