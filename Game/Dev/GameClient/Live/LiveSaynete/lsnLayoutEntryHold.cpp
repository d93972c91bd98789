/*
 * Keeps a weak reference inside the deleter of a shared pointer that points at a scene or actor
 * without owning it. Both lsnHoldInEntry overloads store such a pointer in the entry, and the
 * other functions get the deleter back by its type to reach the object or learn that it is gone.
 */
#include "lsnLayoutEntryHold.h"

#include <boost/shared_ptr.hpp>

#include "lsnActor.h"
#include "lsnSaynete.h"
#include "sltLayoutEntryBinding.h"

namespace
{
// The deleter of the shared data: it deletes nothing and carries the weak reference.
struct lsnEntryHold
{
    std::weak_ptr<lsnSaynete> m_pScene;
    boost::weak_ptr<lsnActor> m_pActor;
    void operator()(void*) const {}
    // The member that was not set is an empty weak pointer and counts as expired, so the other one
    // decides.
    bool IsGone() const { return m_pScene.expired() && m_pActor.expired(); }
};

const lsnEntryHold* lsnFindHold(const sltLayoutEntryBinding& entry)
{
    // The match is on the exact deleter type, so empty shared data or data stored with another
    // deleter gives null.
    return boost::get_deleter<lsnEntryHold>(entry.GetSharedData());
}
} // namespace

void lsnHoldInEntry(sltLayoutEntryBinding& entry, const std::shared_ptr<lsnSaynete>& scene)
{
    lsnEntryHold hold;
    hold.m_pScene = scene;
    entry.SetSharedData(boost::shared_ptr<void>(static_cast<void*>(scene.get()), hold));
}

void lsnHoldInEntry(sltLayoutEntryBinding& entry, const lsnActorPtr& actor)
{
    lsnEntryHold hold;
    hold.m_pActor = actor;
    entry.SetSharedData(boost::shared_ptr<void>(static_cast<void*>(actor.get()), hold));
}

bool lsnEntryHoldsObject(sltLayoutEntryBinding& entry)
{
    if (!entry.GetSharedData())
        return false;
    const lsnEntryHold* hold = lsnFindHold(entry);
    if (hold && hold->IsGone())
    {
        entry.SetSharedData(boost::shared_ptr<void>());
        return false;
    }
    return true;
}

lsnActorPtr lsnEntryActor(const sltLayoutEntryBinding& entry)
{
    const lsnEntryHold* hold = lsnFindHold(entry);
    return hold ? hold->m_pActor.lock() : lsnActorPtr();
}

std::shared_ptr<lsnSaynete> lsnEntryScene(const sltLayoutEntryBinding& entry)
{
    const lsnEntryHold* hold = lsnFindHold(entry);
    return hold ? hold->m_pScene.lock() : std::shared_ptr<lsnSaynete>();
}
