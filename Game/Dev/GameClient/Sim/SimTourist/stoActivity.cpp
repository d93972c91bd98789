/*
 * Publishes a booked activity's figures as property paths and moves them through one save chunk
 * that encloses the chunks of its slot and gauges. The name is not stored: it is followed from the
 * booked component to its entity and prototype at each read. Saving and loading both need
 * g_pstoDayHolidaySave set beforehand, since the park entrance is written as a reference through
 * that archive.
 */
#include "stoActivity.h"

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoRecordChunk.h"

// Serialize receives only a stream, so the archive reaches it through this global.
cbSave* g_pstoDayHolidaySave = nullptr;

MP_IMPLEMENT_PROPERTY_SET(stoActivity)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoActivity, GetProperties)

void stoActivity::s_FillPropertySet(mpPropertySet<stoActivity>& set)
{
    set.AddVariable("MoneySpent", &stoActivity::m_dMoneySpent, mpEFlag_READONLY);
    set.AddVariable("FunScore", &stoActivity::m_uFunScore, mpEFlag_READONLY);
    set.AddVariable("AttractivenessScore", &stoActivity::m_uAttractivenessScore, mpEFlag_READONLY);
    // The name goes through accessors because no member holds it; the setter has an empty body.
    set.AddVariable("Name", &stoActivity::GetName, &stoActivity::SetName, mpEFlag_READONLY);
    set.Aggregate(
        stoActivitySatisfaction::s_GetPropertySet(),
        mpMakeAccessMethod<mpMemberAggregation<stoActivity, stoActivitySatisfaction>>(&stoActivity::m_Satisfaction),
        "Satisfaction");
    set.Aggregate(stTimeSlot::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<stoActivity, stTimeSlot>>(&stoActivity::m_TimeSlot),
                  "TimeSlot");
}

// A missing component, entity or prototype ends the walk with an empty name, which is also what a
// freshly loaded activity gives.
oxString stoActivity::GetName() const
{
    const ceEntity* entity = m_pTouristActivity ? m_pTouristActivity->GetEntity() : nullptr;
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? prototype->GetFilename() : oxString();
}

bool stoActivity::Serialize(oxStreamIO& stream)
{
    OX_ASSERT_TEXT(g_pstoDayHolidaySave, "APPLI", "g_pstoDayHolidaySave", "g_pstoDayHolidaySave is null");
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoActivity::Serialize");
    stoFieldBlock().F64(m_dMoneySpent, 0.0).Add(m_uFunScore).Transfer(io);
    // A failure stops the nested reads, as the stream position can no longer be relied on.
    if (io.IsOk() && !m_TimeSlot.Serialize(stream))
        io.Fail("holds a damaged time slot");
    if (io.IsOk() && !m_Satisfaction.Serialize(stream))
        io.Fail("holds damaged gauges");
    io.Reference(g_pstoDayHolidaySave, m_pParkEntrance, (u32)stoCoParkEntrance::E_COMPONENT_TYPE);
    // This score comes last, so a version 0 chunk simply ends before it and the member keeps its
    // value.
    if (io.GetVersion() >= 1)
        io.U32(m_uAttractivenessScore);
    // Loading into an activity already in use would otherwise leave it pointing at the component
    // of its former booking.
    if (io.IsLoading())
        m_pTouristActivity = nullptr;
    return io.IsOk();
}
