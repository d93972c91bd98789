#include "lsnActorPool.h"

#include "cbGlobalSettings.h"
#include "dlActor.h"
#include "dlPedestrian.h"
#include "dlVehicle.h"
#include "doTObjectCollection.h"
#include "ggNodeKinds.h"
#include "ggLodDynamic.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "oxLog.h"

namespace
{
const char* const kPoolChannel = "LIVE";

template <class T>
void LinkInCollection(dlActor* display, bool link)
{
    doTObjectCollection<T>* collection = doTObjectCollection<T>::s_GetInstance(true);
    if (!collection || !collection->Holds(display))
        return;
    if (link)
        collection->Link(display);
    else
        collection->Unlink(display);
}
// A parked pedestrian stands in its prototype's default motion, played from its start.
void PlayDefaultMotion(lsnActor& actor)
{
    // The class first: the pool parks far more actors than pedestrians, and the cast costs more.
    if (actor.GetActorClass() != lsnEActorClass_PEDESTRIAN)
        return;
    auto* pedestrian = dynamic_cast<lsnActorStatic*>(&actor);
    if (!pedestrian)
        return;
    const auto* prototype = dynamic_cast<const lsnPrototype_Static*>(pedestrian->GetPrototype().get());
    if (!prototype)
        return;
    if (const motActorMotionPtr motion = pedestrian->GetMotion(prototype->m_strDefaultAnimation.c_str()))
        pedestrian->PlayMotion(motion, 0.0f, 1.0f, 1, 0, 1);
}

// A parked level-of-detail actor shows its coarsest level, as the graphics root shows every such
// node's (avatar heads keep theirs): the cull after its reuse picks the level it is drawn at.
void ShowWorstLevel(const dlActor& display)
{
    const sgNodePtr& node = display.GetNode();
    if (!node || !node->IsClassCompatible(ggEClassID_LOD_ACTOR) || node->GetClassID() == ggEClassID_AVATAR_HEAD)
        return;
    if (auto* levels = dynamic_cast<ggLodDynamic*>(node.Get()))
        levels->ShowWorstLod();
}
} // namespace

lsnActorPool::lsnActorPool(u32 limit) : m_uLimit(limit) {}

lsnActorPool::~lsnActorPool() { Clear(); }

bool lsnActorPool::Holds(const lsnActor* actor) const
{
    if (!actor)
        return false;
    const s32 index = actor->GetPoolIndex();
    return index >= 0 && (size_t)index < m_vSlots.size() && m_vSlots[(size_t)index] == actor;
}

bool lsnActorPool::IsReleased(const lsnActor* actor) const
{
    return Holds(actor) && m_vReleased[(size_t)actor->GetPoolIndex()];
}

void lsnActorPool::LinkDisplay(lsnActor& actor, bool link)
{
    dlActor* display = actor.GetDisplayObject();
    if (!display)
        return;
    if (actor.GetActorClass() == lsnEActorClass_PEDESTRIAN)
        LinkInCollection<dlPedestrian>(display, link);
    else if (actor.GetActorClass() == lsnEActorClass_VEHICLE)
        LinkInCollection<dlVehicle>(display, link);
}

lsnActor* lsnActorPool::Acquire(const lsnPrototype* prototype, const lsnEActorClass* actorClass)
{
    for (auto it = m_lFree.begin(); it != m_lFree.end(); ++it)
    {
        lsnActor* actor = *it;
        if (actor->GetPrototype().get() != prototype)
            continue;
        if (actorClass && actor->GetActorClass() != *actorClass)
            continue;
        if (!actor->GetDisplayObject())
            continue;
        m_lFree.erase(it);
        m_vReleased[(size_t)actor->GetPoolIndex()] = false;
        ++m_uHits;
        LinkDisplay(*actor, true);
        return actor;
    }
    ++m_uMisses;
    return nullptr;
}

bool lsnActorPool::Release(lsnActor* actor)
{
    if (!Holds(actor))
        return false;
    if (m_vReleased[(size_t)actor->GetPoolIndex()])
        return true;
    PlayDefaultMotion(*actor);
    actor->SetVisible(false);
    if (const dlActor* display = actor->GetDisplayObject())
        ShowWorstLevel(*display);
    LinkDisplay(*actor, false);
    m_lFree.push_back(actor);
    m_vReleased[(size_t)actor->GetPoolIndex()] = true;
    return true;
}

bool lsnActorPool::Register(lsnActor* actor)
{
    if (!actor)
        return false;
    if (actor->GetPoolIndex() != -1)
        return true;
    if (m_vSlots.size() < (size_t)m_uLimit)
    {
        actor->SetPoolIndex((s32)m_vSlots.size());
        m_vSlots.push_back(actor);
        m_vReleased.push_back(false);
        return true;
    }
    if (m_lFree.empty())
        return false;
    // The oldest released actor leaves the free list first, then is destroyed: nothing keeps a
    // pointer to it once it is freed.
    lsnActor* old = m_lFree.front();
    m_lFree.pop_front();
    const s32 index = old->GetPoolIndex();
    old->SetPoolIndex(-1);
    m_vSlots[(size_t)index] = actor;
    m_vReleased[(size_t)index] = false;
    actor->SetPoolIndex(index);
    lsnFactory::DestroyActor(old);
    return true;
}

void lsnActorPool::Clear()
{
    // Taken out first, so that destroying one actor never sees a half-cleared pool.
    std::vector<lsnActor*> slots;
    slots.swap(m_vSlots);
    std::vector<bool> released;
    released.swap(m_vReleased);
    m_lFree.clear();
    for (size_t index = 0; index < slots.size(); ++index)
    {
        lsnActor* actor = slots[index];
        actor->SetPoolIndex(-1);
        if (released[index])
            lsnFactory::DestroyActor(actor);
    }
}

bool lsnActorPool::IsFull() const { return m_vSlots.size() >= (size_t)m_uLimit && m_lFree.empty(); }

u32 lsnActorPool::GetAvailableCount() const
{
    if (IsFull())
        return 0;
    const u64 room = (u64)m_uLimit + m_lFree.size();
    return room > m_vSlots.size() ? (u32)(room - m_vSlots.size()) : 0u;
}

void lsnActorPool::ReadSize()
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        s32 value = 0;
        if (settings->GetInt(s_szSizeSetting, value))
        {
            if (value < 0)
                OX_ERROR(kPoolChannel, "[lsnActorPool] ReadSize : \"%s\" is negative (%d); the limit stays %u.",
                         s_szSizeSetting, value, m_uLimit);
            else
                m_uLimit = (u32)value;
        }
    }
    // A setting far above the default does not reserve its whole size at once.
    const size_t room = m_uLimit < s_uReserveCap ? (size_t)m_uLimit : (size_t)s_uReserveCap;
    m_vSlots.reserve(room);
    m_vReleased.reserve(room);
}
