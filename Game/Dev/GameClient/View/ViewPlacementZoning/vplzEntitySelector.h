#pragma once
// What fills the zone being placed with buildings: the counts it still misses,
// whether its zone is finished, and its refreshes.
#include "mmPnt.h"
#include "oxTypes.h"

class vplzEntitySelector
{
public:
    vplzEntitySelector() = default;
    virtual ~vplzEntitySelector() = default;

    // Nothing is missing any more, or the zone is finished.
    virtual bool IsDone() const { return m_bZoneDone || (m_oMissing.x <= 0 && m_oMissing.y <= 0); }
    virtual void GetMissing(P2s32& out) const { out = m_oMissing; }
    void SetMissing(const P2s32& missing) { m_oMissing = missing; }
    virtual void Refresh(bool carpet)
    {
        ++m_uRefreshes;
        m_bLastCarpet = carpet;
    }
    virtual void SetZoneDone() { m_bZoneDone = true; }
    // Before destruction: the selector lets its zone go.
    virtual void Release() { m_bZoneDone = true; }

    u32 GetRefreshCount() const { return m_uRefreshes; }
    bool GetLastCarpet() const { return m_bLastCarpet; }

private:
    P2s32 m_oMissing{0, 0};
    u32 m_uRefreshes = 0;
    bool m_bLastCarpet = false;
    bool m_bZoneDone = false;
};
