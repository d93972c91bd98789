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
    set.AddVariable("Stay", &stoStaySatisfaction::m_fStay, 0);
    set.AddVariable("Hotel", &stoStaySatisfaction::m_fHotel, 0);
    set.AddVariable("Money", &stoStaySatisfaction::m_fMoney, 0);
    set.AddVariable("Fun", &stoStaySatisfaction::m_fFun, 0);
    set.AddVariable("Activities", &stoStaySatisfaction::m_fActivities, 0);
}

bool stoStaySatisfaction::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoStaySatisfaction::Serialize");
    stoFieldBlock()
        .F32(m_fStay, s_fInitialStay)
        .F32(m_fHotel, s_fInitialPart)
        .F32(m_fMoney, s_fInitialPart)
        .F32(m_fFun, s_fInitialPart)
        .F32(m_fActivities, s_fInitialPart)
        .Transfer(io);
    return io.IsOk();
}
