#pragma once
// Memory streams of the landscape tests: what a writer puts in a stream as bytes, bytes
// wrapped for a reader, and the golden files of tests/data.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "oxStreamBin.h"

// The bytes write put into a fresh writing stream; ok tells what write answered.
template <class TWrite>
std::string lndWritten(TWrite write, bool* ok = nullptr)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    const bool written = write(out);
    if (ok)
        *ok = written;
    return out.GetSize() ? std::string((const char*)out.GetBuffer(), out.GetSize()) : std::string();
}

// A reading stream over a copy of the bytes.
class lndReadStream : public oxStreamBin
{
public:
    explicit lndReadStream(const std::string& bytes)
    {
        if (!bytes.empty())
            CopyFromBuffer(bytes.data(), (u32)bytes.size());
        Seek(0, E_SEEK_BEGIN);
        SetSerializeMode(E_IO_READ);
    }
    u32 Left() { return GetSize() - Tell(); }
};

// A reading stream fed 64 bytes at a time from a copy of the bytes, which cannot tell how many
// bytes are left (as a stream over a file being fetched).
class lndStreamedStream : public oxStreamBin
{
public:
    explicit lndStreamedStream(const std::string& bytes) : m_Bytes(bytes)
    {
        Allocate(64);
        SetBuffered(true);
        SetChunkSize(64);
        SetChunkFill(0);
        SetSerializeMode(E_IO_READ);
        SetReadBufferedCallBack([this](void* destination, u32 maximum) -> u32 {
            const u32 n = (u32)std::min<size_t>(maximum, m_Bytes.size() - m_uServed);
            std::memcpy(destination, m_Bytes.data() + m_uServed, n);
            m_uServed += n;
            return n;
        });
    }

private:
    std::string m_Bytes;
    size_t m_uServed = 0;
};

// True when read succeeds on a stream over the bytes and takes every one of them.
template <class TRead>
bool lndReadsAll(const std::string& bytes, TRead read)
{
    lndReadStream in(bytes);
    return read(in) && in.Left() == 0;
}

#ifdef TF_TEST_DATA_DIR
// A file of Landscape/tests/data (the tests' data folder is the Shader tests' one).
inline std::string lndGolden(const std::string& name)
{
    std::ifstream in(std::string(TF_TEST_DATA_DIR) + "/../../../Landscape/tests/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

// The bytes with the 32-bit word at offset replaced.
inline std::string lndWithWord(std::string bytes, size_t at, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (char)(value >> (8 * i));
    return bytes;
}
