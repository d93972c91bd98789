/*
 * Publishes the eight gauges of one booked activity as read-only properties and moves them through
 * a versioned save chunk. Loading overwrites just the gauges the chunk's version holds.
 */
#include "stoActivitySatisfaction.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(stoActivitySatisfaction)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoActivitySatisfaction, GetProperties)

void stoActivitySatisfaction::s_FillPropertySet(mpPropertySet<stoActivitySatisfaction>& set)
{
    set.AddVariable("GlobalActivity", &stoActivitySatisfaction::m_fGlobalActivity, mpEFlag_READONLY);
    set.AddVariable("Fun", &stoActivitySatisfaction::m_fFun, mpEFlag_READONLY);
    set.AddVariable("WC", &stoActivitySatisfaction::m_fWC, mpEFlag_READONLY);
    set.AddVariable("TemperatureComfort", &stoActivitySatisfaction::m_fTemperatureComfort, mpEFlag_READONLY);
    set.AddVariable("Satiety", &stoActivitySatisfaction::m_fSatiety, mpEFlag_READONLY);
    set.AddVariable("Energy", &stoActivitySatisfaction::m_fEnergy, mpEFlag_READONLY);
    set.AddVariable("Security", &stoActivitySatisfaction::m_fSecurity, mpEFlag_READONLY);
    set.AddVariable("Money", &stoActivitySatisfaction::m_fMoney, mpEFlag_READONLY);
}

// Security and Money stand in front of the other gauges, so the version must be known before the
// first gauge is read. A version 0 chunk holds six gauges, a version 1 chunk eight.
bool stoActivitySatisfaction::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoActivitySatisfaction::Serialize");
    stoFieldBlock fields;
    if (io.GetVersion() >= 1)
        fields.F32(m_fSecurity, s_fInitialGauge).F32(m_fMoney, s_fInitialGauge);
    // The order of this list is part of the save format; moving an entry would swap gauges in
    // existing saves.
    for (f32* gauge : {&m_fGlobalActivity, &m_fFun, &m_fWC, &m_fTemperatureComfort, &m_fSatiety, &m_fEnergy})
        fields.F32(*gauge, s_fInitialGauge);
    fields.Transfer(io);
    return io.IsOk();
}
