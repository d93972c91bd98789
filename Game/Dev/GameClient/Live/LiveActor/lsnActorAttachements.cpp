/*
 * Keeps an actor's children as counted pointers in a vector that is made at the first Add, so an
 * actor without children carries just a null pointer. The other methods treat that null as an
 * empty list.
 */
#include "lsnActorAttachements.h"

#include <algorithm>

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"

lsnActorAttachements::~lsnActorAttachements()
{
    if (m_pChildren)
        OX_DELETE(m_pChildren);
}

void lsnActorAttachements::Add(const lsnActorPtr& child)
{
    OX_ASSERT_TEXT(!!child, "LIVE", "!! _ptrChild", "[lsnActorAttachements] NULL pointer!");
    if (!m_pChildren)
    {
        m_pChildren = OX_NEW(E_POOL_LIVE) std::vector<lsnActorPtr>();
        m_pChildren->reserve(4);
    }
    m_pChildren->push_back(child);
}

void lsnActorAttachements::Remove(const lsnActor* child)
{
    if (!child || !m_pChildren)
        return;
    auto found = std::find_if(m_pChildren->begin(), m_pChildren->end(),
                              [child](const lsnActorPtr& held) { return held.get() == child; });
    // Takes out the first match only; the children behind it move up one index.
    if (found != m_pChildren->end())
        m_pChildren->erase(found);
}

lsnActorPtr lsnActorAttachements::Find(const lsnActor* child) const
{
    if (!child || !m_pChildren)
        return lsnActorPtr();
    for (const lsnActorPtr& held : *m_pChildren)
        if (held.get() == child)
            return held;
    return lsnActorPtr();
}

std::vector<lsnActorPtr> lsnActorAttachements::TakeAll()
{
    std::vector<lsnActorPtr> taken;
    // The swap empties the list at once and keeps the vector object for later Adds.
    if (m_pChildren)
        taken.swap(*m_pChildren);
    return taken;
}

lsnActorPtr lsnActorAttachements::Get(u32 index) const
{
    // An index past the end gives an empty pointer, so a caller's loop survives a list that
    // shrinks meanwhile.
    return m_pChildren && index < m_pChildren->size() ? (*m_pChildren)[index] : lsnActorPtr();
}
