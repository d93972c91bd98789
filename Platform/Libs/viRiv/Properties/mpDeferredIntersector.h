#pragma once
// An intersector that spreads its work over frames: AddInstance only queues the
// object; Update, called once a frame, adds properties until the step's time
// budget is spent. While work is queued no iterator is handed out.
#include "mpIntersector.h"

class oxTimer;

class mpDeferredIntersector : public mpIntersector
{
public:
    enum : s32
    {
        E_BUDGET_PER_STEP = 20, // in the clock's unit (milliseconds for the default tick clock)
    };

    // clock (not owned) measures the budget; null uses a millisecond tick clock of our own.
    explicit mpDeferredIntersector(oxTimer* clock = nullptr);
    ~mpDeferredIntersector() override;

    void AddInstance(const mpIterator& instance) override;
    mpIterator GetIntersectionIterator() override;
    mpIterator GetUnionIterator() override;
    void Clear() override;
    void RemoveInstance(const mpIterator& instance) override;

    // Works through the queue within the budget; true when nothing is left queued.
    bool Update();

    bool IsPending() const { return !m_Queue.empty(); }
    u32 GetProcessedCount() const { return m_uProcessed; }
    s64 GetBalance() const { return m_iBalance; }

protected:
    // One ask per processed property: false once the step's budget is spent.
    bool AskBudget();

    WorkQueue m_Queue;
    oxTimer* m_pClock;
    oxTimer* m_pOwnClock = nullptr;
    s64 m_iLastTime = 0;
    bool m_bHasLastTime = false;
    s64 m_iBalance = 0;
    u32 m_uProcessed = 0;
};
