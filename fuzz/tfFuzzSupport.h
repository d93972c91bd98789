#pragma once
// Shared by the fuzz harnesses. The log stays quiet, except that an ErrorBuild (an end of
// the process) raised while reading outside data ends the run as a finding. Harnesses run
// inside a scratch folder (tools/fuzz.sh): their files are relative names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"

class tfFuzzLog : public oxLog
{
public:
    void Post(const oxLogMessage& message, bool) override
    {
        if (message.m_iType != oxLogType_ERROR_BUILD)
            return;
        fprintf(stderr, "ErrorBuild on outside data: %s\n", message.m_szText);
        abort();
    }
    bool PostAssert(const oxLogMessage&) override { return true; }
};

// The process log and the string table the game always has, made once and kept
// (reachable) for the whole run.
inline void tfFuzzSetUp()
{
    static tfFuzzLog* s_pLog = new tfFuzzLog();
    (void)s_pLog;
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

#define TF_FUZZ_CHECK(cond)                                                                                 \
    do                                                                                                      \
    {                                                                                                       \
        if (!(cond))                                                                                        \
        {                                                                                                   \
            fprintf(stderr, "%s:%d: what was written does not read back: %s\n", __FILE__, __LINE__, #cond); \
            abort();                                                                                        \
        }                                                                                                   \
    } while (0)

inline void tfFuzzWriteFile(const char* path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), (std::streamsize)size);
}

inline std::string tfFuzzReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input read byte by byte; past its end every byte reads 0.
struct tfFuzzBytes
{
    const uint8_t* m_pData;
    size_t m_uLeft;
    uint8_t Byte()
    {
        if (!m_uLeft)
            return 0;
        --m_uLeft;
        return *m_pData++;
    }
};

// A memory stream reading the given bytes from their start.
inline std::shared_ptr<oxStreamBin> tfFuzzReadStream(const void* bytes, size_t size)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (size)
        stream->CopyFromBuffer(bytes, (u32)size);
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// A loaded section is written, read back into a fresh one and written again to the same bytes.
template <class Section>
void tfFuzzRewritesTheSame(Section& loaded)
{
    oxStreamBin first;
    first.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(loaded.Serialize(first));
    Section again;
    auto in = tfFuzzReadStream(first.GetBuffer(), first.GetSize());
    TF_FUZZ_CHECK(again.Serialize(*in));
    oxStreamBin second;
    second.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(again.Serialize(second));
    TF_FUZZ_CHECK(first.GetSize() == second.GetSize());
    TF_FUZZ_CHECK(std::memcmp(first.GetBuffer(), second.GetBuffer(), first.GetSize()) == 0);
}

// A prototype section that reads its chunk is written again (after prepare, which
// settles what a finished load would); that is read back and written to the same bytes.
template <class Section, class Prepare>
void tfFuzzSectionRoundTrip(oxStreamBin& stream, Prepare prepare)
{
    Section loaded;
    if (!loaded.Serialize(stream))
        return;
    prepare(loaded);
    tfFuzzRewritesTheSame(loaded);
}

template <class Section>
void tfFuzzSectionRoundTrip(oxStreamBin& stream)
{
    tfFuzzSectionRoundTrip<Section>(stream, [](Section&) {});
}
