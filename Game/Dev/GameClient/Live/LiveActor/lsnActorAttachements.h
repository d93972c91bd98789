#pragma once
// The actors attached to one actor, in attachment order. Holding a child here keeps it alive;
// lsnActor's Attach, Detach and DetachAll keep the list in step with the children's parent
// pointers and display nodes. The list itself is made on the first Add.
#include <vector>

#include <boost/shared_ptr.hpp>

#include "oxTypes.h"

class lsnActor;
// An actor handle; the factory's handles release their actor through lsnFactory::ReleaseActor.
typedef boost::shared_ptr<lsnActor> lsnActorPtr;

class lsnActorAttachements
{
public:
    lsnActorAttachements() = default;
    ~lsnActorAttachements();
    lsnActorAttachements(const lsnActorAttachements&) = delete;
    lsnActorAttachements& operator=(const lsnActorAttachements&) = delete;

    // Appended at the end; a null child is reported ("LIVE") and appended all the same, and
    // every walk over the children skips it.
    void Add(const lsnActorPtr& child);
    // The first entry holding the child erased (the later ones keep their order) and its
    // reference released; nothing for null or an absent child.
    void Remove(const lsnActor* child);
    // A copy of the first reference to the child; empty when absent.
    lsnActorPtr Find(const lsnActor* child) const;
    // Every reference handed out, the list left empty.
    std::vector<lsnActorPtr> TakeAll();

    u32 GetCount() const { return m_pChildren ? (u32)m_pChildren->size() : 0u; }
    // The child at the index; empty past the end.
    lsnActorPtr Get(u32 index) const;

private:
    std::vector<lsnActorPtr>* m_pChildren = nullptr;
};
