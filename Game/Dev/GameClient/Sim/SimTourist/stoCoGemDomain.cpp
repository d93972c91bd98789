/*
 * Keeps the park entrances, activities and tourists of one gem domain and spreads arriving
 * tourists over the entrances. Members join through OnChildAdded, or are found in the current
 * tourist set by Refresh when their section names this domain. A tourist who enters is offered to
 * the entrances in turn; the one that takes him is recorded on both sides, and OnTouristExit
 * undoes this from the tourist's own list. The counters and the cash flow are computed by walking
 * the member lists, and several of these steps consider only the entrance that stands for its
 * company.
 */
#include "stoCoGemDomain.h"

#include <algorithm>
#include <cstdio>

#include <lua.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoActivity.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoPsGemDomain.h"
#include "stoPsParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
constexpr s32 kDomainPathComponent = 3; // STCOPATH
constexpr s32 kDomainMessageBuilt = 3;
constexpr s32 kDomainMessageLuaInfo = 13;

// Gives the component of another type on the same entity. A null component, one without an entity
// and an entity lacking that type give null, so callers can test the result alone. The static cast
// relies on the type number belonging to the class asked for.
template <class Component>
Component* DomainPartOf(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}

// The remaining members keep their order, which the numbered property paths and the entrance
// cursor depend on.
template <class T>
void DomainDropNulls(oxVector<T*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

template <class T>
bool DomainLists(const oxVector<T*>& list, const ceComponent* member)
{
    return std::find(list.begin(), list.end(), member) != list.end();
}

// Removes each occurrence and not just the first, so no pointer to a leaving member stays behind;
// a member that is not listed changes nothing.
template <class T>
void DomainEraseAll(oxVector<T*>& list, const ceComponent* member)
{
    list.erase(std::remove(list.begin(), list.end(), member), list.end());
}
} // namespace

// The index-th activity, park entrance, or the section of the domain.
class stoDomainActivityAccess : public mpAggregationAccessMethod<stoCoGemDomain, stoCoTouristActivity>
{
public:
    explicit stoDomainActivityAccess(u32 index) : m_uIndex(index) {}
    stoCoTouristActivity* GetMember(stoCoGemDomain* domain) const override
    {
        // The property set is shared by the class while the lists differ from domain to domain and
        // change in play, so the bounds are tested at each access. A number past the end gives
        // null.
        return domain && m_uIndex < domain->GetActivities().size() ? domain->GetActivities()[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};
class stoDomainEntranceAccess : public mpAggregationAccessMethod<stoCoGemDomain, stoCoParkEntrance>
{
public:
    explicit stoDomainEntranceAccess(u32 index) : m_uIndex(index) {}
    stoCoParkEntrance* GetMember(stoCoGemDomain* domain) const override
    {
        return domain && m_uIndex < domain->GetParkEntrances().size() ? domain->GetParkEntrances()[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};
class stoDomainSectionAccess : public mpAggregationAccessMethod<stoCoGemDomain, stoPsGemDomain>
{
public:
    stoPsGemDomain* GetMember(stoCoGemDomain* domain) const override
    {
        // The section comes from the prototype, and a domain created without one gives null here.
        return domain ? domain->GetPrototype() : nullptr;
    }
};

MP_IMPLEMENT_PROPERTY_SET(stoCoGemDomain)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoGemDomain, GetProperties)

void stoCoGemDomain::s_FillPropertySet(mpPropertySet<stoCoGemDomain>& set)
{
    char path[32];
    // Paths count from 1 and the lists from 0: "GemDomain/Activity001" reads index 0. The paths
    // are bound to positions, so after a removal the same path can show another activity.
    for (u32 n = 1; n <= E_ACTIVITY_PATHS; ++n)
    {
        std::snprintf(path, sizeof(path), "GemDomain/Activity%03u", n);
        set.Aggregate(stoCoTouristActivity::s_GetPropertySet(), mpMakeAccessMethod<stoDomainActivityAccess>(n - 1),
                      path);
    }
    for (u32 n = 1; n <= E_PARK_ENTRANCE_PATHS; ++n)
    {
        std::snprintf(path, sizeof(path), "GemDomain/ParkEntrance%02u", n);
        set.Aggregate(stoCoParkEntrance::s_GetPropertySet(), mpMakeAccessMethod<stoDomainEntranceAccess>(n - 1), path);
    }
    set.Aggregate(stoPsGemDomain::s_GetPropertySet(), mpMakeAccessMethod<stoDomainSectionAccess>(), "GemDomain");
}

stoCoGemDomain::stoCoGemDomain() { BindPool("STOCOGEMDOMAIN"); }

stoCoGemDomain::~stoCoGemDomain() = default;

// The manager must forget this domain while the component is still whole, hence before the base
// class.
bool stoCoGemDomain::OnDestroy()
{
    stoTouristManager::s_ForgetDestroyed(this);
    return ceComponent::OnDestroy();
}

bool stoCoGemDomain::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section = prototype ? prototype->GetSection(stoPsGemDomain::E_SECTION_TYPE, true) : nullptr;
    // A missing section or one of another class gives null, and the domain then has no section and
    // an empty name.
    m_pProto = dynamic_cast<stoPsGemDomain*>(section);
    m_strName = m_pProto ? m_pProto->GetName() : oxFixedString();
    // These sizes only spare reallocations while the domain fills; they do not limit the lists.
    m_vpActivities.reserve(100);
    m_vpParkEntrances.reserve(20);
    m_vpTourists.reserve(200);
    m_uParkEntranceCursor = 0;
    return true;
}

const oxFixedString& stoCoGemDomain::GetName() const { return m_strName; }

bool stoCoGemDomain::MatchesName(const oxFixedString& name) const { return name == m_strName; }

// Tourists are not looked up: a tourist listed by the domain still gives false.
bool stoCoGemDomain::HasMember(const ceComponent* member) const
{
    return member && (DomainLists(m_vpParkEntrances, member) || DomainLists(m_vpActivities, member));
}

// An entrance belongs here if its section enables a domain and names this one, or if its parent is
// already this domain. The second way admits an entrance whose section does not name the domain.
// Joining again gives true without listing it twice. The entrance must not be null.
bool stoCoGemDomain::JoinParkEntrance(stoCoParkEntrance* entrance)
{
    const stoPsParkEntrance* section = entrance->GetPrototype();
    const bool named = section && section->IsDomainEnabled() && MatchesName(section->GetParentDomain());
    if (!named && entrance->GetParentDomain() != this)
        return false;
    if (!DomainLists(m_vpParkEntrances, entrance))
        m_vpParkEntrances.push_back(entrance);
    // The parent is set even when the entrance was already listed, which repairs the link of a
    // member that came with the list but without a parent.
    entrance->SetParentDomain(this);
    return true;
}

// Follows the same two ways in as JoinParkEntrance, with the activity's own section and list. The
// activity must not be null.
bool stoCoGemDomain::JoinActivity(stoCoTouristActivity* activity)
{
    const stoPsTouristActivity* section = activity->GetSection();
    const bool named = section && section->IsDomainEnabled() && MatchesName(section->GetParentDomain());
    if (!named && activity->GetParentDomain() != this)
        return false;
    if (!DomainLists(m_vpActivities, activity))
        m_vpActivities.push_back(activity);
    activity->SetParentDomain(this);
    return true;
}

// The component's class decides what happens, and other classes are ignored. The slot matters only
// to a tourist. A tourist already listed is not sent to an entrance again, which would otherwise
// book him twice.
void stoCoGemDomain::OnChildAdded(ceEntity*, ceComponent* component, const stTimeSlot* slot)
{
    if (auto* entrance = dynamic_cast<stoCoParkEntrance*>(component))
        JoinParkEntrance(entrance);
    else if (auto* activity = dynamic_cast<stoCoTouristActivity*>(component))
        JoinActivity(activity);
    else if (auto* tourist = dynamic_cast<stoCoTourist*>(component); tourist && !DomainLists(m_vpTourists, tourist))
    {
        m_vpTourists.push_back(tourist);
        OnTouristEnter(tourist, slot);
    }
}

// An entrance leaves the list first and is then taken from the tourists of the current set, so
// that none of them still refers to it. Without a manager or a current set only the list changes.
void stoCoGemDomain::OnChildRemoved(ceEntity*, ceComponent* component)
{
    if (auto* entrance = dynamic_cast<stoCoParkEntrance*>(component))
    {
        DomainEraseAll(m_vpParkEntrances, entrance);
        // Every tourist forgets it, members or not.
        const stoTouristManager* manager = stoTouristManager::s_FindInstance();
        const stoTouristSet* set = manager ? manager->GetCurrentTouristSet() : nullptr;
        if (set)
            for (stoCoTourist* tourist : set->GetTourists())
                if (tourist)
                    tourist->RemoveParkEntrance(entrance);
    }
    else if (dynamic_cast<stoCoTouristActivity*>(component))
        DomainEraseAll(m_vpActivities, component);
    else if (auto* tourist = dynamic_cast<stoCoTourist*>(component))
    {
        // The tourist is unlisted before his entrances are released. The release runs whether or
        // not he was in the list.
        DomainEraseAll(m_vpTourists, tourist);
        OnTouristExit(tourist);
    }
}

// Scans the current set for entrances and activities whose section names this domain and which are
// not listed yet. It can run at each refresh, since members already listed are passed over.
// Nothing is removed here.
void stoCoGemDomain::RegisterMatchingChildren()
{
    const stoTouristManager* manager = stoTouristManager::s_FindInstance();
    const stoTouristSet* set = manager ? manager->GetCurrentTouristSet() : nullptr;
    if (!set)
        return;
    // The cast filters the set's general component list; the null slot is harmless because only
    // tourists use it.
    for (ceComponent* component : set->GetParkEntrances())
    {
        auto* entrance = dynamic_cast<stoCoParkEntrance*>(component);
        const stoPsParkEntrance* section = entrance ? entrance->GetPrototype() : nullptr;
        if (section && section->IsDomainEnabled() && MatchesName(section->GetParentDomain()) &&
            !DomainLists(m_vpParkEntrances, entrance))
            OnChildAdded(entrance->GetEntity(), entrance, nullptr);
    }
    for (stoCoTouristActivity* activity : set->GetActivities())
    {
        const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
        if (section && section->IsDomainEnabled() && MatchesName(section->GetParentDomain()) &&
            !DomainLists(m_vpActivities, activity))
            OnChildAdded(activity->GetEntity(), activity, nullptr);
    }
}

// Clears the parent link held by the entrances and activities. The domain's lists stay as they
// are, and the tourists are not touched.
void stoCoGemDomain::DetachChildren()
{
    for (stoCoParkEntrance* entrance : m_vpParkEntrances)
        if (entrance)
            entrance->ClearParentDomain();
    for (stoCoTouristActivity* activity : m_vpActivities)
        if (activity)
            activity->ClearParentDomain();
}

// Tries to place the tourist in one entrance for the slot. False means that he was not booked
// there and that the caller may go on to the next entrance.
bool stoCoGemDomain::TryParkEntrance(stoCoParkEntrance* entrance, stoCoTourist* tourist, const stTimeSlot& slot)
{
    OX_ASSERT_TEXT((nullptr != entrance), kstoRecordModule, "( NULL != pCoParkentrance )",
                   "stoCoGemDomain::OnTouristEnter : NULL park entrance component found");
    if (!entrance)
        return false;
    auto* activity = DomainPartOf<stoCoTouristActivity>(entrance);
    OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoTouristActivity )",
                   "stoCoGemDomain::OnTouristEnter : park entrance component has no tourist activity component "
                   "associated with");
    // Only a selectable entrance lets tourists in; the room test comes before
    // AddTourist, which appends.
    if (!activity || !IsSelectableParkEntrance(entrance) || !activity->HasRoomInSlot(slot) ||
        !entrance->AddTourist(tourist))
        return false;
    // The tourist notes the entrance only after it has accepted him; OnTouristExit later uses this
    // note to find what to release.
    tourist->AddParkEntrance(entrance);
    activity->SubscribeTourist(slot, tourist->GetRichnessId(), false);
    // The dearer the entrance, the less satisfaction it adds: a price percent of 0.25 gives 75,
    // and 1 gives 0. The value is therefore a fraction and not a number up to 100.
    activity->AddSatisfaction(100.0f - 100.0f * activity->GetPricePercent());
    return true;
}

// Offers the tourist to the entrances in turn and stops at the first that takes him. If none does,
// he stays in the domain's list without an entrance.
void stoCoGemDomain::OnTouristEnter(stoCoTourist* tourist, const stTimeSlot* slot)
{
    const u32 count = (u32)m_vpParkEntrances.size();
    // Without a slot no activity has room.
    if (count == 0 || !tourist || !slot)
        return;
    // The list may have shrunk under the cursor: each entrance is still tried once.
    m_uParkEntranceCursor %= count;
    for (u32 tries = 0; tries < count; ++tries)
    {
        // The cursor moves before the attempt, so the search starts after the entrance used last.
        // With three entrances and a cursor of 2, the order is 0, 1, 2. On success the cursor
        // stays on the entrance that accepted; if each one refuses, it ends where it began.
        m_uParkEntranceCursor = (m_uParkEntranceCursor + 1) % count;
        if (TryParkEntrance(m_vpParkEntrances[m_uParkEntranceCursor], tourist, *slot))
            return;
    }
}

// Releases the entrances the tourist knows, provided that the manager has this release enabled;
// otherwise both sides keep their records.
void stoCoGemDomain::OnTouristExit(stoCoTourist* tourist)
{
    if (!tourist || tourist->GetStay().m_vpKnownParkEntrance.empty())
        return;
    const stoTouristManager* manager = stoTouristManager::s_FindInstance();
    if (!manager || !manager->IsTouristExitReleaseEnabled())
        return;
    // The list is copied because RemoveParkEntrance is called on the same tourist during the loop,
    // and changing the list being walked would invalidate the iteration.
    const oxVector<stoCoParkEntrance*> entrances = tourist->GetStay().m_vpKnownParkEntrance;
    for (stoCoParkEntrance* entrance : entrances)
    {
        OX_ASSERT_TEXT((nullptr != entrance), kstoRecordModule, "( NULL != pCoParkentrance )",
                       "stoCoGemDomain::OnTouristExit : NULL park entrance component found");
        if (!entrance)
            continue;
        // Both sides must drop the link, or one would keep naming the other after the exit.
        entrance->RemoveTourist(tourist);
        tourist->RemoveParkEntrance(entrance);
    }
}

// Several entrances can share a company, but at most one of them sits on the company's most
// relevant entity, and only that one is selectable. This keeps a company from being offered or
// counted more than once. A null entrance has no agent and gives false before it is read.
bool stoCoGemDomain::IsSelectableParkEntrance(const stoCoParkEntrance* entrance)
{
    auto* agent = DomainPartOf<sgmCoCompanyAgent>(entrance);
    OX_ASSERT_TEXT((nullptr != agent), kstoRecordModule, "( NULL != pCoCompanyAgent )",
                   "stoCoGemDomain::IsSelectableParkEntrance : tourist activity component has no company agent "
                   "component associated with");
    if (!agent)
        return false;
    const sgmCompany* company = agent->GetCompany();
    OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCompany )",
                   "stoCoGemDomain::IsSelectableParkEntrance : tourist activity component has no company associated "
                   "with");
    return company && company->GetMostRelevantEntity() == entrance->GetEntity();
}

// Tells whether a selectable entrance has room at the hour, stopping at the first one found. It
// only asks: no tourist is booked and the cursor does not move.
bool stoCoGemDomain::HasActiveParkEntrance(u32 hour) const
{
    for (stoCoParkEntrance* entrance : m_vpParkEntrances)
    {
        OX_ASSERT_TEXT((nullptr != entrance), kstoRecordModule, "( NULL != pCoParkEntrance )",
                       "stoCoGemDomain::HasActiveParkEntrance : NULL park entrance component found");
        if (!entrance || !IsSelectableParkEntrance(entrance))
            continue;
        auto* activity = DomainPartOf<stoCoTouristActivity>(entrance);
        OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                       "stoCoGemDomain::HasActiveParkEntrance : park entrance component has no tourist activity "
                       "component component associated with");
        if (activity && activity->HasRoomAtTime(hour))
            return true;
    }
    return false;
}

// Has the company's gem manager check the tourist's path for the first entrance he knows; his
// other entrances are not considered. If the entrance, path component, company or gem manager is
// missing, the activity is left untouched.
void stoCoGemDomain::ProcessTouristActivity(stoCoTourist* tourist, stoActivity& activity)
{
    const oxVector<stoCoParkEntrance*>* entrances = tourist ? &tourist->GetStay().m_vpKnownParkEntrance : nullptr;
    if (!entrances || entrances->empty() || !(*entrances)[0] || !tourist->GetEntity())
        return;
    ceComponent* path = tourist->GetEntity()->GetComponent(kDomainPathComponent);
    if (!path)
        return;
    stoCoParkEntrance* first = (*entrances)[0];
    auto* agent = DomainPartOf<sgmCoCompanyAgent>(first);
    sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
    if (!gem)
        return;
    // The entrance is lent to the activity for the duration of CheckPath. Afterwards the pointer
    // is null, even if it held an entrance before the call.
    activity.m_pParkEntrance = first;
    gem->CheckPath(activity, path, tourist);
    activity.m_pParkEntrance = nullptr;
}

// Updates each member company in two passes, first the plain activities and then the entrances. An
// entity with both components is skipped in the first pass, so its flows are not updated twice. Of
// three activities, one of them on an entrance, two are updated in the first loop and the third in
// the second.
void stoCoGemDomain::UpdateChildrenCashFlow()
{
    for (stoCoTouristActivity* activity : m_vpActivities)
    {
        OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                       "stoCoGemDomain::UpdateChildrenCashFlow : NULL tourist activity component found");
        if (!activity)
            continue;
        auto* company = DomainPartOf<stoCoGemCompany>(activity);
        OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                       "stoCoGemDomain::UpdateChildrenCashFlow : tourist activity component has no gem small "
                       "component component associated with");
        // An activity of a park entrance is updated with the entrance.
        if (company && !DomainPartOf<stoCoParkEntrance>(activity))
            company->UpdateCashFlow();
    }
    for (stoCoParkEntrance* entrance : m_vpParkEntrances)
    {
        OX_ASSERT_TEXT((nullptr != entrance), kstoRecordModule, "( NULL != pCoParkEntrance )",
                       "stoCoGemDomain::UpdateChildrenCashFlow : NULL park entrance component found");
        if (!entrance)
            continue;
        auto* company = DomainPartOf<stoCoGemCompany>(entrance);
        OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                       "stoCoGemDomain::UpdateChildrenCashFlow : park entrance component has no gem small component "
                       "component associated with");
        if (company)
            company->UpdateCashFlow();
    }
}

// Counts afresh from zero, so it can be called at any time without adding up. Only selectable
// entrances count, which keeps entrances sharing a company from each adding to the totals.
void stoCoGemDomain::UpdateTrackCounters()
{
    m_fTotalTrackLength = 0.0f;
    m_uUnavailableTrackCount = 0;
    for (stoCoParkEntrance* entrance : m_vpParkEntrances)
    {
        if (!entrance || !IsSelectableParkEntrance(entrance))
            continue;
        // An entrance without a connected line counts as unavailable.
        if (entrance->GetConnectedLineCount() == 0)
            ++m_uUnavailableTrackCount;
        m_fTotalTrackLength += entrance->GetConnectedLineLength();
    }
}

// Counts the activities whose job provider reports no current worker. An activity without a job
// provider is not counted, as it has no posts to fill.
void stoCoGemDomain::UpdateStaffCounters()
{
    m_uUnstaffedActivityCount = 0;
    for (stoCoTouristActivity* activity : m_vpActivities)
    {
        OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                       "stoCoGemDomain::UpdateStaffCounters : NULL tourist activity component found");
        if (!activity)
            continue;
        // The company is only checked here; the count below does not depend on it.
        OX_ASSERT_TEXT((nullptr != DomainPartOf<stoCoGemCompany>(activity)), kstoRecordModule,
                       "( NULL != pCoSmallCompany )",
                       "stoCoGemDomain::UpdateStaffCounters : tourist activity component has no gem small component "
                       "component associated with");
        const stoCoParkEntrance* entrance = DomainPartOf<stoCoParkEntrance>(activity);
        const auto* jobs = DomainPartOf<stoCoGemTourismJobProvider>(activity);
        // An activity on an entrance counts only if that entrance is selectable; one without an
        // entrance needs no such test.
        if ((!entrance || IsSelectableParkEntrance(entrance)) && jobs && jobs->GetNbCurrentWorkers() == 0)
            ++m_uUnstaffedActivityCount;
    }
}

// Works on the domain's own entity, not on its members: its activity and its job provider receive
// the same parameters from the section. Both components must be present, or neither is changed.
// Without a section both receive null.
void stoCoGemDomain::ShareDynamicParameters()
{
    auto* activity = DomainPartOf<stoCoTouristActivity>(this);
    auto* jobs = DomainPartOf<stoCoGemTourismJobProvider>(this);
    if (!activity || !jobs)
        return;
    stoPsDynamicActivityParameters* parameters = m_pProto ? m_pProto->GetDynamicParameters() : nullptr;
    activity->SetDynamicParameters(parameters);
    jobs->SetDynamicParameters(parameters);
}

// The base class goes first, so that the refresh works on a component whose own loading step is
// done.
void stoCoGemDomain::PostLoad(cbSave* save)
{
    ceComponent::PostLoad(save);
    Refresh();
}

// Null entries are dropped before new members are appended, so the numbered paths start on real
// members. Members found in this way are registered before the parameters are shared. Repeating
// the call adds no duplicates.
void stoCoGemDomain::Refresh()
{
    DomainDropNulls(m_vpActivities);
    DomainDropNulls(m_vpTourists);
    DomainDropNulls(m_vpParkEntrances);
    RegisterMatchingChildren();
    ShareDynamicParameters();
}

void stoCoGemDomain::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() == kDomainMessageBuilt)
    {
        ceEntity* entity = GetEntity();
        const auto* state = entity ? static_cast<const scnCoConstructionState*>(
                                         entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE))
                                   : nullptr;
        // The message alone is not enough: the parameters are shared again only when the
        // construction state reads normal. An entity without that component is passed over.
        if (state && state->GetState() == scnEConstructionState_NORMAL)
            ShareDynamicParameters();
    }
    else if (message.GetType() == kDomainMessageLuaInfo)
    {
        lua_State* L = message.GetParam<lua_State*>(0);
        // The sender must leave its table on top of the Lua stack; with anything else there,
        // nothing is written.
        if (!L || !lua_istable(L, -1))
            return;
        lua_newtable(L);
        GetLuaInfo(L, -1);
        // The new table is on top and the sender's lies below it at -2. Setting the field pops the
        // new table, so the sender finds its own on top again.
        lua_setfield(L, -2, "GemDomain");
    }
}

// Saves the three member lists as references through the archive. The name, section, cursor and
// counters are not in the chunk.
bool stoCoGemDomain::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoGemDomain::Serialize");
    // A version 0 chunk holds no lists, so the present ones are kept.
    if (io.GetVersion() < 1)
        return io.IsOk();
    // One helper serves the three lists, with the component type telling the archive what each
    // reference must be.
    const auto list = [&](auto& pointers, u32 kind, const char* what) {
        return io.Entries(pointers, 4, what, stoChunkIO::ListDamage::E_LEAVE, nullptr,
                          [&](auto*& pointer) { return io.Reference(save, pointer, kind); });
    };
    // The chain stops at the first list that fails, because the next one could not be read from
    // the right position. Its order is the order in the chunk. The outcome is taken from io below,
    // not from this expression.
    list(m_vpTourists, (u32)stoCoTourist::E_COMPONENT_TYPE, "tourists") &&
        list(m_vpActivities, (u32)stoCoTouristActivity::E_COMPONENT_TYPE, "activities") &&
        list(m_vpParkEntrances, (u32)stoCoParkEntrance::E_COMPONENT_TYPE, "park entrances");
    return io.IsOk();
}
