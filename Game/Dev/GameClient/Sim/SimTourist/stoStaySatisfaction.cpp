/*
 * Publishes the five stay figures as writable properties and moves them through one versioned
 * chunk; the stay figure goes through its own write on both routes, so its hotel's mean is marked
 * stale.
 */
#include "stoStaySatisfaction.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(stoStaySatisfaction)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoStaySatisfaction, GetProperties)

void stoStaySatisfaction::s_FillPropertySet(mpPropertySet<stoStaySatisfaction>& set)
{
    // Through its accessors: a write marks the hotel's mean stale as the figure's own writes do.
    set.AddVariable("Stay", &stoStaySatisfaction::GetStay, &stoStaySatisfaction::SetStay, 0);
    set.AddVariable("Hotel", &stoStaySatisfaction::m_fHotel, 0);
    set.AddVariable("Money", &stoStaySatisfaction::m_fMoney, 0);
    set.AddVariable("Fun", &stoStaySatisfaction::m_fFun, 0);
    set.AddVariable("Activities", &stoStaySatisfaction::m_fActivities, 0);
}

bool stoStaySatisfaction::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoStaySatisfaction::Serialize");
    // The field block works on plain floats, so the stay figure travels through a local copy.
    f32 stay = m_fStay;
    stoFieldBlock()
        .F32(stay, s_fInitialStay)
        .F32(m_fHotel, s_fInitialPart)
        .F32(m_fMoney, s_fInitialPart)
        .F32(m_fFun, s_fInitialPart)
        .F32(m_fActivities, s_fInitialPart)
        .Transfer(io);
    // Written back only on loading: assigning after a save would mark the hotel's mean stale
    // though nothing changed.
    if (io.IsLoading())
        m_fStay = stay;
    return io.IsOk();
}
