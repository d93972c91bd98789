/*
 * Copies live info records and reads or writes them as nested, versioned chunks. All kinds share
 * SerializeBase for the common fields; the saynete and animation records wrap it in one more
 * chunk, and the balloon adds its own fields after it. The same calls serve saving and loading, so
 * their order is the file format. Loaded values are gathered in locals and assigned only at the
 * end, which leaves a record unchanged when a read fails.
 */
#include "lviLiveInfo.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

// The identifier is copied as well, so a caller that needs a distinct record must assign its own
// afterwards, as the container's AddInfo does.
void lviLiveInfo::CopyFrom(const lviLiveInfo& other)
{
    m_iId = other.m_iId;
    m_uOrder = other.m_uOrder;
    m_fDuration = other.m_fDuration;
    m_fElapsed = other.m_fElapsed;
    m_eInfoType = other.m_eInfoType;
    m_bHeld = other.m_bHeld;
}

bool lviLiveInfo::SerializeBase(oxStreamIO& stream, cbSave* save, lviLiveInfo& fields)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // A newer chunk was reported by the chunk layer; its layout is unknown here.
    if (!tag.IsValid() || tag.GetVersion() > E_CHUNK_VERSION)
        return false;
    // Registers this object, not the fields argument: the balloon passes a temporary there, whose
    // address would mean nothing to the save once the call ends.
    if (save)
        save->RegisterObject(this);
    s32 id = fields.m_iId;
    u32 order = fields.m_uOrder;
    f32 duration = fields.m_fDuration;
    f32 elapsed = fields.m_fElapsed;
    s32 kind = fields.m_eInfoType;
    u8 held = fields.m_bHeld ? 1 : 0;
    // The && chain stops at the first value that fails. The locals were seeded from the record, so
    // one chain both writes the current values and receives the loaded ones.
    const bool complete = stream.Serialize(id) == 1 && stream.Serialize(order) == 1 &&
                          stream.Serialize(duration) == 1 && stream.Serialize(elapsed) == 1 &&
                          stream.Serialize(kind) == 1 && stream.Serialize(held) == 1;
    if (!stream.IsLoading())
        return complete;
    if (!complete)
        return false;
    // Kinds 0 to 3 pass; a stored 4 or -1 is refused before it can reach code that picks a list by
    // kind.
    if (kind < E_KIND_NONE || kind >= E_KIND_COUNT)
    {
        OX_ERROR("LIVE", "[lviLiveInfo] Serialize : kind %d is not a live info kind (0 to 3).", kind);
        return false;
    }
    fields.m_iId = id;
    fields.m_uOrder = order;
    fields.m_fDuration = duration;
    fields.m_fElapsed = elapsed;
    fields.m_eInfoType = kind;
    fields.m_bHeld = held != 0;
    return true;
}

bool lviLiveInfo::Serialize(oxStreamIO& stream, cbSave* save) { return SerializeBase(stream, save, *this); }

// The outer chunk carries the version of the derived type and the inner one that of the base
// layout, so the two can change independently.
bool lviLiveInfo::SerializeWrapped(oxStreamIO& stream, cbSave* save, u16 version)
{
    cbSerializeTag tag(stream, version);
    if (!tag.IsValid() || tag.GetVersion() > version)
        return false;
    return SerializeBase(stream, save, *this);
}

bool lviLiveInfoSaynete::Serialize(oxStreamIO& stream, cbSave* save)
{
    return SerializeWrapped(stream, save, E_CHUNK_VERSION);
}

bool lviLiveInfoAnimation::Serialize(oxStreamIO& stream, cbSave* save)
{
    return SerializeWrapped(stream, save, E_CHUNK_VERSION);
}

void lviLiveInfoBalloon::CopyFrom(const lviLiveInfo& other)
{
    lviLiveInfo::CopyFrom(other);
    // A source that is not a balloon supplies only the base fields; this record's text, colours
    // and other balloon values stay as they were.
    const lviLiveInfoBalloon* balloon = dynamic_cast<const lviLiveInfoBalloon*>(&other);
    if (!balloon)
        return;
    m_TextKey = balloon->m_TextKey;
    m_Second = balloon->m_Second;
    m_uTextColour = balloon->m_uTextColour;
    m_uBalloonColour = balloon->m_uBalloonColour;
    m_uIcon = balloon->m_uIcon;
    m_uStyle1 = balloon->m_uStyle1;
    m_uStyle2 = balloon->m_uStyle2;
    m_uFadeIn = balloon->m_uFadeIn;
    m_uFadeOut = balloon->m_uFadeOut;
    m_uAnchor = balloon->m_uAnchor;
    m_bFollow = balloon->m_bFollow;
}

bool lviLiveInfoBalloon::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_BALLOON_CHUNK_VERSION);
    if (!tag.IsValid() || tag.GetVersion() > E_BALLOON_CHUNK_VERSION)
        return false;
    // The base fields go through a temporary because SerializeBase fills its target as soon as the
    // inner chunk is read. Reading straight into this record would leave it half changed if a
    // balloon field failed afterwards.
    lviLiveInfo base;
    base.lviLiveInfo::CopyFrom(*this);
    if (!SerializeBase(stream, save, base))
        return false;
    oxFixedString text = m_TextKey;
    oxFixedString second = m_Second;
    // The order of this array is the stored order, and index 6, the fade-out, is used again below.
    u32 values[7] = {m_uTextColour, m_uBalloonColour, m_uIcon, m_uStyle1, m_uStyle2, m_uFadeIn, m_uFadeOut};
    u8 follow = m_bFollow ? 1 : 0;
    bool complete = true;
    // A version 0 chunk has the base part only; the locals then still hold the current balloon
    // values, so assigning them below changes nothing. Version 1 takes the fade-out from the array
    // loop, version 2 replaces it with the extra copy.
    if (tag.GetVersion() >= 1)
    {
        complete = text.Serialize(stream) && second.Serialize(stream);
        for (u32& value : values)
            complete = complete && stream.Serialize(value) == 1;
        complete = complete && stream.Serialize(follow) == 1;
    }
    // The fade-out again; a read keeps this second copy.
    if (tag.GetVersion() >= 2)
        complete = complete && stream.Serialize(values[6]) == 1;
    if (!stream.IsLoading() || !complete)
        return complete;
    // The anchor is missing from these assignments because the chunk does not contain it; it keeps
    // its value across a load.
    lviLiveInfo::CopyFrom(base);
    m_TextKey = text;
    m_Second = second;
    m_uTextColour = values[0];
    m_uBalloonColour = values[1];
    m_uIcon = values[2];
    m_uStyle1 = values[3];
    m_uStyle2 = values[4];
    m_uFadeIn = values[5];
    m_uFadeOut = values[6];
    m_bFollow = follow != 0;
    return true;
}
