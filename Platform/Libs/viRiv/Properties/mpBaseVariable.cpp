#include "mpBaseVariable.h"

#include "mmText.h"
#include "mpUtilsTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"

mpBaseVariable::~mpBaseVariable() = default;

bool mpBaseVariable::GetAsF32(f32& out)
{
    oxString text;
    if (!ToString(text))
        return false;
    u32 pos = 0;
    return mpParseNextF32(out, text, pos);
}

bool mpBaseVariable::GetAsS32(s32& out)
{
    oxString text;
    if (!ToString(text))
        return false;
    u32 pos = 0;
    return mpParseNextS32(out, text, pos);
}

bool mpBaseVariable::GetAsU32(u32& out)
{
    oxString text;
    if (!ToString(text))
        return false;
    u32 pos = 0;
    s32 value = 0;
    if (!mpParseNextS32(value, text, pos))
        return false;
    out = (u32)value;
    return true;
}

bool mpBaseVariable::Copy(mpBaseVariable* source)
{
    if (!source)
        return false;
    m_Flags = source->m_Flags;
    m_pRestriction = source->m_pRestriction;
    return true;
}

bool mpBaseVariable::BeginRecord(oxStreamIO& stream, bool skip, u32& position, bool* refused)
{
    bool framed = true;
    mpUtilsTag::Open(stream, 0, &framed);
    const bool reading = stream.GetSerializeMode() == oxStreamIO::E_IO_READ;
    if (reading && !framed)
    {
        // Nothing after a damaged begin marker can be trusted, not even the end position.
        if (refused)
            *refused = true;
        return false;
    }
    // Writing leaves a placeholder that EndRecord replaces with the end position.
    position = stream.Tell();
    u32 word = position;
    if (stream.SerializeU32(word) != 1)
        return false;
    if (reading)
        position = word;
    u32 type = (u32)GetFullType();
    if (stream.SerializeU32(type) != 1)
        return false;
    if (!reading)
        return true; // a record is always written whole
    if (skip)
    {
        stream.Seek((s32)position, oxStream::E_SEEK_BEGIN);
        return false;
    }
    if ((s32)type != GetFullType())
    {
        OX_ERROR("PROPERTIES", "Type is incompatible. Expecting %d, found %d", GetFullType(), (s32)type);
        stream.Seek((s32)position, oxStream::E_SEEK_BEGIN);
        if (refused)
        {
            // The record is stepped over whole, so the next one reads as usual.
            *refused = true;
            mpUtilsTag::CloseTag(stream);
        }
        return false;
    }
    return true;
}

bool mpBaseVariable::EndRecord(oxStreamIO& stream, u32 position, bool payloadWritten)
{
    if (payloadWritten)
    {
        u32 end = stream.Tell();
        stream.Seek((s32)position, oxStream::E_SEEK_BEGIN);
        stream.Serialize(&end, 4, 1);
        stream.Seek((s32)end, oxStream::E_SEEK_BEGIN);
    }
    return mpUtilsTag::CloseTag(stream);
}
