#include "mpDeferredIntersector.h"

#include "oxMem.h"
#include "oxTimer.h"

mpDeferredIntersector::mpDeferredIntersector(oxTimer* clock) : m_pClock(clock)
{
    if (!m_pClock)
        m_pClock = m_pOwnClock = OX_NEW(E_MP_ALLOCATOR) oxTickCountTimer();
}

mpDeferredIntersector::~mpDeferredIntersector()
{
    OX_DELETE(m_pOwnClock);
    m_pOwnClock = nullptr;
}

void mpDeferredIntersector::AddInstance(const mpIterator& instance)
{
    if (m_Instances.count(instance) || !instance.IsValid())
        return;
    m_Queue.push_back(instance);
    m_Instances.insert(instance);
}

void mpDeferredIntersector::RemoveInstance(const mpIterator& instance)
{
    if (!HasInstance(instance))
        return;
    // Its walk still queued would bring its members back after the removal.
    for (auto it = m_Queue.begin(); it != m_Queue.end();)
        it = *it == instance ? m_Queue.erase(it) : it + 1;
    mpIntersector::RemoveInstance(instance);
}

bool mpDeferredIntersector::AskBudget()
{
    const s64 now = m_pClock ? m_pClock->GetTime() : 0;
    if (!m_bHasLastTime)
        m_iBalance += E_BUDGET_PER_STEP;
    else
        m_iBalance -= now - m_iLastTime;
    m_iLastTime = now;
    m_bHasLastTime = true;
    if (m_iBalance > 0)
        return true;
    m_bHasLastTime = false;
    return false;
}

bool mpDeferredIntersector::Update()
{
    while (!m_Queue.empty())
    {
        const mpIterator it = m_Queue.front();
        m_Queue.pop_front();
        AddProperty(it, m_Queue);
        ++m_uProcessed;
        if (!AskBudget() && !m_Queue.empty())
            return false;
    }
    // A later batch starts a fresh step instead of paying for the idle time since.
    m_iBalance = 0;
    m_bHasLastTime = false;
    return true;
}

mpIterator mpDeferredIntersector::GetIntersectionIterator()
{
    return m_Queue.empty() ? mpIntersector::GetIntersectionIterator() : mpIterator();
}

mpIterator mpDeferredIntersector::GetUnionIterator()
{
    return m_Queue.empty() ? mpIntersector::GetUnionIterator() : mpIterator();
}

void mpDeferredIntersector::Clear()
{
    m_Queue.clear();
    m_iBalance = 0;
    m_iLastTime = 0;
    m_bHasLastTime = false;
    m_uProcessed = 0;
    mpIntersector::Clear();
}
