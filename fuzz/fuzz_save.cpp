// Save chunks: the input is a chunk (an oxSerializeTag around a block, a vector of words,
// a vector of strings and a string), read from a buffered stream that cannot tell its
// length, as a save streamed out of a pack is, and from a memory stream. What reads is
// written again and reads back equal.
#include <algorithm>
#include <cstring>
#include <vector>

#include "oxBuffer.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "oxVector.h"
#include "tfFuzzSupport.h"

namespace
{
struct Chunk
{
    oxBuffer m_Block;
    oxVector<u32> m_Words;
    oxVString m_Texts;
    oxString m_Text;
};

// The end marker is checked (and reported) by the tag's destructor.
bool Serialize(oxStreamIO& stream, Chunk& chunk)
{
    oxSerializeTag tag(stream, 2);
    if (!tag.IsValid())
        return false;
    return chunk.m_Block.Serialize(stream) && chunk.m_Words.Serialize(stream) && chunk.m_Texts.Serialize(stream) &&
           chunk.m_Text.SerializeStr(stream);
}

bool ReadStreamed(const u8* data, size_t size, Chunk& chunk)
{
    oxStreamBin stream;
    stream.Allocate(256);
    stream.SetBuffered(true);
    stream.SetChunkSize(256);
    stream.SetChunkFill(0);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    size_t served = 0;
    stream.SetReadBufferedCallBack([&](void* destination, u32 maximum) -> u32 {
        const u32 n = (u32)std::min<size_t>(maximum, size - served);
        if (n)
            memcpy(destination, data + served, n);
        served += n;
        return n;
    });
    return Serialize(stream, chunk);
}

// A block read from memory points into the stream: the stream outlives the chunk.
bool ReadMemory(oxStreamBin& stream, const u8* data, size_t size, Chunk& chunk)
{
    if (size)
        stream.CopyFromBuffer(data, (u32)size);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return Serialize(stream, chunk);
}

bool Same(const Chunk& a, const Chunk& b)
{
    if (a.m_Block.GetSize() != b.m_Block.GetSize() ||
        (a.m_Block.GetSize() && memcmp(a.m_Block.GetData(), b.m_Block.GetData(), a.m_Block.GetSize()) != 0))
        return false;
    if (a.m_Words != b.m_Words || a.m_Texts.size() != b.m_Texts.size() || !(a.m_Text == b.m_Text))
        return false;
    for (size_t i = 0; i < a.m_Texts.size(); ++i)
        if (!(a.m_Texts[i] == b.m_Texts[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    Chunk streamed;
    const bool streamedOk = ReadStreamed(data, size, streamed);
    oxStreamBin memoryStream;
    Chunk memory;
    const bool memoryOk = ReadMemory(memoryStream, data, size, memory);
    // Both streams see the same bytes: they agree.
    TF_FUZZ_CHECK(streamedOk == memoryOk);
    if (!memoryOk)
        return 0;
    TF_FUZZ_CHECK(Same(streamed, memory));

    oxStreamBin written;
    written.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(Serialize(written, memory));
    std::vector<u8> bytes(written.GetBuffer(), written.GetBuffer() + written.GetSize());
    oxStreamBin againStream;
    Chunk again;
    TF_FUZZ_CHECK(ReadMemory(againStream, bytes.data(), bytes.size(), again));
    TF_FUZZ_CHECK(Same(again, memory));
    return 0;
}
