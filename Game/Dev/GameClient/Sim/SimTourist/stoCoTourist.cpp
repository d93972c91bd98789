/*
 * Ties one tourist to its hotel and park entrances and keeps both ends of each link in step.
 * SetHotel, the entrance methods and the Forget methods change the pointers in the stay, and the
 * first two also tell the tourist's own entity by message. IsLeaving judges from the stay and
 * profile whether the visit is over and stores the cause. The order of the known entrances
 * matters, because the first one picks the company whose gem manager fills a trip request in
 * OnMessage. Serialize saves the profile and stay in one versioned chunk.
 */
#include "stoCoTourist.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbSimMessenger.h"
#include "scuCultureManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "smtSpawnRequest.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

namespace
{
void SendTouristMessage(ceEntity* entity, s32 type, void* first)
{
    // The message goes to the tourist's own entity and is dropped silently when there is no
    // messenger or no entity. Parameter 0 is an untyped pointer, so a receiver must check the
    // message type before casting it.
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger || !entity)
        return;
    cmeMessage message(type, entity);
    message.SetParam<void*>(0, first);
    messenger->SendToEntity(message);
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoCoTourist)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoTourist, GetProperties)

void stoCoTourist::s_FillPropertySet(mpPropertySet<stoCoTourist>& set)
{
    set.Aggregate(stoTouristProfile::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<stoCoTourist, stoTouristProfile>>(&stoCoTourist::m_Profile),
                  "Profile");
    set.Aggregate(stoStay::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<stoCoTourist, stoStay>>(&stoCoTourist::m_Stay), "Stay");
}

stoCoTourist::stoCoTourist()
{
    BindPool("STOCOTOURIST");
    // A tourist not yet given a richness counts as one of the first level.
    m_Profile.m_uRichnessId = 1;
}

stoCoTourist::~stoCoTourist() = default;

bool stoCoTourist::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    m_uMatchingActivityCount = 0;
    return true;
}

bool stoCoTourist::OnDestroy()
{
    stoTouristManager::s_ForgetDestroyed(this);
    // The hotel drops the tourist before the stay drops the hotel, since the stay holds the only
    // pointer used to reach that list.
    if (m_Stay.m_pHotel)
        m_Stay.m_pHotel->RemoveTourist(this);
    m_Stay.SetHotel(nullptr);
    return ceComponent::OnDestroy();
}

void stoCoTourist::OnMessage(s32 code, const cmeMessage& message)
{
    // The type is tested before parameter 0 is read, because messages 4 and 5 carry a hotel or an
    // entrance there instead of a spawn message.
    if (code != 0 || message.GetType() != E_MESSAGE_PATH)
        return;
    const smtSpawnMessage* trip = message.GetParam<smtSpawnMessage*>(0);
    if (!trip || !trip->m_pPath || !trip->m_pRequest)
        return;
    // A richness of 0 names no culture (the index would wrap): the text stays empty.
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 richness = m_Profile.m_uRichnessId;
    // Culture indexes start at 0 and richness ids at 1, so richness 3 reads culture 2. The
    // parameter is set before the entrance is looked at, so a tourist without one still has it.
    trip->m_pRequest->SetParameter("culture",
                                   cultures && richness > 0 ? cultures->GetCultureFixedName(richness - 1).c_str() : "");
    const auto& entrances = m_Stay.m_vpKnownParkEntrance;
    const ceEntity* gate = !entrances.empty() && entrances.front() ? entrances.front()->GetEntity() : nullptr;
    const auto* agent =
        gate ? static_cast<const sgmCoCompanyAgent*>(gate->GetComponentExact(sgmCoCompanyAgent::E_COMPONENT_TYPE))
             : nullptr;
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    if (sgmGemManager* gem = company ? company->GetGemManager() : nullptr)
        gem->FillPathInfo(this, trip->m_pPath, trip->m_pRequest);
}

void stoCoTourist::SetHotel(stoCoTouristHotel* hotel)
{
    // The old hotel is left first even when it is the one being set again, so the tourist is never
    // listed twice through this path.
    if (m_Stay.m_pHotel)
        m_Stay.m_pHotel->RemoveTourist(this);
    m_Stay.SetHotel(hotel);
    if (hotel)
    {
        hotel->AddTourist(this);
        // A hotel that lodges nobody refuses the tourist, who then keeps no
        // hotel: both sides agree, so neither holds the other once it is gone.
        if (!hotel->HasTourist(this))
            m_Stay.SetHotel(nullptr);
    }
    SendTouristMessage(GetEntity(), E_MESSAGE_HOTEL_SET, hotel);
}

void stoCoTourist::OnHotelRemoved(const stoCoTouristHotel* hotel)
{
    // The hotel's RemoveTourist is not called here, as the hotel itself is going. A notice from a
    // hotel other than the current one changes nothing.
    if (hotel && hotel == m_Stay.m_pHotel)
        m_Stay.SetHotel(nullptr);
}

bool stoCoTourist::IsCorrupted() const
{
    const ceEntity* entity = GetEntity();
    if (m_Profile.m_uRichnessId == 0 || !entity)
        return true;
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities && !entities->HasEntity(entity);
}

bool stoCoTourist::IsLeaving()
{
    // The tests run in priority order: a corrupted tourist without a hotel is stored as corrupted.
    // With 3 days planned, the stay is over once a 4th has started. When none holds, the cause
    // stored earlier is left as it is.
    stoETouristLeavingCause cause = stoETouristLeavingCause_Unknown;
    if (IsCorrupted())
        cause = stoETouristLeavingCause_IsCorrupted;
    else if (IsStayOver())
        cause = stoETouristLeavingCause_EndOfStay;
    else if (!m_Stay.m_pHotel)
        cause = stoETouristLeavingCause_NoHotel;
    else if (m_Stay.m_dCurrentMoney <= 0.0)
        cause = stoETouristLeavingCause_NoMoney;
    else
        return false;
    m_eLeavingCause = cause;
    return true;
}

bool stoCoTourist::HasVisitedParkEntrance(const stoCoParkEntrance* entrance) const
{
    const auto& list = m_Stay.m_vpKnownParkEntrance;
    return std::find(list.begin(), list.end(), entrance) != list.end();
}

void stoCoTourist::AddParkEntrance(stoCoParkEntrance* entrance)
{
    if (HasVisitedParkEntrance(entrance))
        return;
    // Appending keeps the first entrance at the front, where OnMessage looks for the company.
    m_Stay.m_vpKnownParkEntrance.push_back(entrance);
    SendTouristMessage(GetEntity(), E_MESSAGE_PARK_ENTRANCE_ADDED, entrance);
}

void stoCoTourist::RemoveParkEntrance(stoCoParkEntrance* entrance)
{
    // An entrance that is not in the known list ends the call here, before the bookings are
    // searched.
    if (!entrance || !HasVisitedParkEntrance(entrance))
        return;
    auto& list = m_Stay.m_vpKnownParkEntrance;
    list.erase(std::remove(list.begin(), list.end(), entrance), list.end());
    // The bookings stay in their day and lose only the pointer, so the day's list keeps its
    // length.
    for (stoDayHoliday& day : m_Stay.m_Planning.m_vDays)
        for (stoActivity& activity : day.m_vActivities)
            if (activity.m_pParkEntrance == entrance)
                activity.m_pParkEntrance = nullptr;
}

void stoCoTourist::ForgetActivity(const stoCoTouristActivity* component)
{
    // The booking itself remains; only its link to the activity goes. Passing null changes
    // nothing, as it matches only links that are null already.
    for (stoDayHoliday& day : m_Stay.m_Planning.m_vDays)
        for (stoActivity& activity : day.m_vActivities)
            if (activity.m_pTouristActivity == component)
                activity.m_pTouristActivity = nullptr;
}

void stoCoTourist::ForgetParkEntrance(const stoCoParkEntrance* entrance)
{
    // Unlike RemoveParkEntrance, this also searches the bookings when the entrance is not in the
    // known list, so no booking of the stay keeps a pointer to it.
    if (!entrance)
        return;
    auto& list = m_Stay.m_vpKnownParkEntrance;
    list.erase(std::remove(list.begin(), list.end(), entrance), list.end());
    for (stoDayHoliday& day : m_Stay.m_Planning.m_vDays)
        for (stoActivity& activity : day.m_vActivities)
            if (activity.m_pParkEntrance == entrance)
                activity.m_pParkEntrance = nullptr;
}

void stoCoTourist::LeaveAll()
{
    // The stay keeps its hotel pointer, so a later OnDestroy or SetHotel asks the same hotel to
    // remove this tourist a second time.
    if (m_Stay.m_pHotel)
        m_Stay.m_pHotel->RemoveTourist(this);
    for (stoCoParkEntrance* entrance : m_Stay.m_vpKnownParkEntrance)
        if (entrance)
            entrance->RemoveTourist(this);
}

void stoCoTourist::ReportZeroDivisor(const char* what)
{
    // One flag serves all divisors: after the first report, a different one that is 0 stays silent
    // too.
    if (m_bReportedZeroDivisor)
        return;
    m_bReportedZeroDivisor = true;
    OX_WARNING(kstoRecordModule, "stoCoTourist::ProcessDaySatisfaction : %s is 0, its sample counts 0", what);
}

bool stoCoTourist::Serialize(oxStreamIO& stream, cbSave* save)
{
    // The same calls read and write, so their order is the file format. A new field goes at the
    // end behind a higher version test.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoTourist::Serialize");
    ceComponent::Serialize(stream, save);
    u32 reserved = 0;
    io.U32(m_uCreationStep);
    io.U32(reserved);
    const u16 version = io.GetVersion();
    // The cause is not part of the chunk, so a loaded tourist starts with none until IsLeaving or
    // SetLeavingCause stores one.
    if (io.IsLoading())
        m_eLeavingCause = stoETouristLeavingCause_Unknown;
    // Version 0 holds nothing usable after the first two words; on loading, the rest of the chunk
    // is skipped.
    if (version == 0)
    {
        if (io.IsLoading())
            tag.Skip();
        return io.IsOk();
    }
    if (io.IsOk() && !m_Profile.Serialize(stream))
        io.Fail("holds a damaged profile");
    // The stay is read only after a sound profile, because a failed read leaves the stream at an
    // unknown position.
    if (io.IsOk() && !m_Stay.Serialize(stream, save))
        io.Fail("holds a damaged stay");
    if (version >= 2)
        io.U32(m_uCreationTurn);
    if (version >= 3)
    {
        // The enum travels as a u32, and a loaded value outside its range becomes Consumer rather
        // than an invalid enum value.
        u32 preferred = (u32)m_ePreferredAttractiveness;
        if (io.U32(preferred) && io.IsLoading())
            m_ePreferredAttractiveness = preferred < (u32)stoETouristAttractiveness_COUNT
                                             ? (stoETouristAttractiveness)preferred
                                             : stoETouristAttractiveness_Consumer;
        io.U32(m_uMatchingActivityCount);
    }
    return io.IsOk();
}
