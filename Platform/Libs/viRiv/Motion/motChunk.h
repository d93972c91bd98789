#pragma once
// A versioned chunk of the motion file whose end can be checked before it closes: reading
// notes whether the chunk carries markers, so EndFollows can tell a missing end marker from
// a chunk written without markers.
#include <optional>

#include "oxSerializeTag.h"
#include "oxStreamIO.h"

class motChunk
{
public:
    motChunk(oxStreamIO& stream, u32 version);
    motChunk(const motChunk&) = delete;
    motChunk& operator=(const motChunk&) = delete;

    bool IsValid() const { return m_Tag->IsValid(); }
    // The stored version when reading, the written one when writing.
    u32 GetVersion() const { return m_Tag->GetVersion(); }
    // Writing: whether the chunk is still sound. Reading: also that the end marker comes next
    // (the stream stays where it was).
    bool EndFollows();

private:
    oxStreamIO& m_Stream;
    bool m_bMarked = true;
    std::optional<oxSerializeTag> m_Tag;
};

// The smallest stored sizes, the bounds counts are checked against before anything is
// reserved: a chunk header, a float track block, a channel (kind code and a base block).
enum : u32
{
    E_MOT_MIN_CHUNK_BYTES = 4,
    E_MOT_MIN_TRACK_BYTES = 4 + 4 + 12,
    E_MOT_MIN_CHANNEL_BYTES = 4 + 4 + 8,
};

// True when count items of at least itemBytes each fit in what the stream still holds.
bool motFitsInStream(oxStreamIO& stream, u32 count, u32 itemBytes);
