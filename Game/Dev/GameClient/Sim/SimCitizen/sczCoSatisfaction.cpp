/*
 * Holds a satisfaction record with its placement score, attractiveness and update countdown, and
 * loads or saves them as one versioned chunk. Serialize picks the path by version: the current
 * layout goes through SerializeState in both directions, while older ones are skipped or partly
 * read. Two free functions at the end pack a satisfaction value into a byte and back.
 */
#include "sczCoSatisfaction.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sczCitizenSatisfaction.h"

sczCoSatisfaction::sczCoSatisfaction() { BindPool("SCZCOSATISFACTION"); }

sczCoSatisfaction::~sczCoSatisfaction() = default;

bool sczCoSatisfaction::OnCreate(ceEntity*, ceEntityPrototype*)
{
    m_Satisfaction.Reset();
    m_fPlacementScore = sczSatisfactionRichness::s_fLargest;
    m_fAttractiveness = 0.0f;
    return true;
}

bool sczCoSatisfaction::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version == E_CHUNK_VERSION)
        return SerializeState(stream, tag);
    // Skipping counts as success, so the load goes on with the values the object already has.
    if (version <= E_LAST_SKIPPED_VERSION || version > E_CHUNK_VERSION)
    {
        tag.Skip();
        return true;
    }
    if (version == E_VERSION_REARMED)
    {
        m_uUpdateCountdown = 0;
        return true;
    }
    // Version 7: the layer values, then stored satisfactions that are read and dropped.
    bool ok = m_LayerValues.Serialize(stream);
    u32 count = 0;
    ok = ok && stream.SerializeU32(count) == 1;
    const u32 left = tag.GetBytesLeft();
    // Widened to 64 bits so a huge count cannot wrap past the check; 0x40000001 * 4 would be 4 in
    // 32 bits.
    ok = ok && (left == cbSerializeTag::E_SIZE_UNKNOWN || (u64)count * 4u <= left);
    for (u32 i = 0; ok && i < count; ++i)
    {
        sczSatisfactionRichness dropped;
        ok = dropped.Serialize(stream);
    }
    if (!ok)
    {
        OX_ERROR("SIMCITIZEN", "sczCoSatisfaction::Serialize : damaged satisfaction chunk (version %u)", (u32)version);
        tag.Skip();
    }
    return ok;
}

bool sczCoSatisfaction::SerializeState(oxStreamIO& stream, cbSerializeTag& tag)
{
    // The flag travels as a byte and is copied back only when loading.
    u8 toUpdate = m_bToUpdate ? 1 : 0;
    sczSatisfactionRichness& record = m_Satisfaction;
    bool ok = stream.SerializeU32(m_uUpdateCountdown) == 1 && stream.SerializeU8(toUpdate) == 1 &&
              stream.SerializeS32(m_iCandidateRichness) == 1 && stream.SerializeF32(m_fPlacementScore) == 1 &&
              stream.SerializeF32(m_fAttractiveness) == 1;
    ok = ok && m_LayerValues.Serialize(stream) && record.Serialize(stream);
    ok = ok && stream.SerializeF32(record.m_fRunningMin) == 1 &&
         stream.SerializeF32(record.m_fEnvironmentReference) == 1 && stream.SerializeF32(record.m_fValue3) == 1;
    if (!stream.IsLoading())
        return ok;
    m_bToUpdate = toUpdate != 0;
    if (!ok)
    {
        // A damaged state starts over as an older save does.
        OX_ERROR("SIMCITIZEN", "sczCoSatisfaction::Serialize : damaged satisfaction chunk (version %u)",
                 (u32)tag.GetVersion());
        m_uUpdateCountdown = 0;
        m_bToUpdate = true;
        tag.Skip();
    }
    return ok;
}

u8 sczSatisfactionToByte(f32 value)
{
    if (value == 3.40282347e38f)
        return 255;
    if (!(value > 0.0f)) // negative and NaN
        return 0;
    if (value >= 254.0f)
        return 254;
    return (u8)std::trunc(value);
}

// Fractions and clamped amounts do not come back; only the 255 marker restores the largest float
// exactly.
f32 sczSatisfactionFromByte(u8 value) { return value == 255 ? 3.40282347e38f : (f32)value; }
