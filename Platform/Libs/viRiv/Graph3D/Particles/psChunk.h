#pragma once
// The versioned chunk of the particle records (oxSerializeTag) with an explicit close: the
// caller learns whether the body and both markers passed. Plain fields are moved with the
// helpers below, each returning false once the stream ran short.
#include "mmPntFwd.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

class psChunk
{
public:
    psChunk(oxStreamIO& stream, u32 version) : m_Tag(stream, version), m_rStream(stream) {}
    u32 GetVersion() const { return m_Tag.GetVersion(); }
    bool IsOpen() const { return m_Tag.IsValid(); }
    // True when the body passed and, when loading, the end marker comes next (it is read when
    // the chunk goes out of scope).
    bool Close(bool bodyOk);

private:
    oxSerializeTag m_Tag;
    oxStreamIO& m_rStream;
};

bool psField(oxStreamIO& stream, u32& value);
bool psField(oxStreamIO& stream, s32& value);
bool psField(oxStreamIO& stream, f32& value);
// A bool stored as one byte (any non-zero byte reads as true).
bool psField(oxStreamIO& stream, bool& value);
bool psField(oxStreamIO& stream, P3f& value);
bool psField(oxStreamIO& stream, P4f& value);
