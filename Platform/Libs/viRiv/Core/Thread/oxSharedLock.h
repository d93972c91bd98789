#pragma once
// A lock with a fixed number of shared units and an exclusive mode: any number
// of holders (up to the units) share it; LockExclusive waits until every unit
// is back and keeps new holders out until UnlockExclusive.
#include "oxTypes.h"

class oxSharedLock
{
public:
    explicit oxSharedLock(s32 units);
    virtual ~oxSharedLock();
    oxSharedLock(const oxSharedLock&) = delete;
    oxSharedLock& operator=(const oxSharedLock&) = delete;

    void AcquireShared();
    void ReleaseShared();
    void LockShared() { AcquireShared(); }
    void UnlockShared() { ReleaseShared(); }

    // Re-entrant for the owning thread, which may also take shared units meanwhile.
    void LockExclusive();
    void UnlockExclusive();

    s32 GetUnits() const { return m_iUnits; }
    s32 GetAvailable() const;

private:
    struct State;
    s32 m_iUnits;
    State* m_pState;
};
