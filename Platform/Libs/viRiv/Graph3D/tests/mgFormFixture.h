#pragma once
// Engine on the headless stand-in plus helpers for stored forms: write an object into bytes,
// read bytes into an object, and compare with the files of tests/data. With
// TF_WRITE_FORM_FILES=1 in the environment a missing-or-different file is written instead
// (used once to make the files, which are then checked by hand).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

typedef std::vector<u8> mgBytes;

inline std::string mgFormPath(const std::string& name)
{
    // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
    // temporary of a long concatenation is moved.
    std::string path = TF_TEST_DATA_DIR "/forms/";
    path += name;
    return path;
}

inline mgBytes mgReadFormFile(const std::string& name) { return tfReadBytes<mgBytes>(mgFormPath(name)); }

// The bytes equal the file; writes the file instead when asked to.
inline void mgExpectFormFile(const mgBytes& bytes, const std::string& name)
{
    const char* write = std::getenv("TF_WRITE_FORM_FILES");
    if (write && std::strcmp(write, "1") == 0 && mgReadFormFile(name) != bytes)
    {
        FILE* f = std::fopen(mgFormPath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(mgReadFormFile(name), bytes) << name;
}

template <class F>
mgBytes mgWriteForm(F&& serialize, bool* result = nullptr)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    const bool ok = serialize(stream);
    if (result)
        *result = ok;
    return mgBytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

template <class F>
bool mgReadForm(const mgBytes& bytes, F&& serialize)
{
    oxStreamBin stream;
    stream.CopyFromBuffer(bytes.empty() ? "" : (const void*)bytes.data(), (u32)bytes.size());
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return serialize(stream);
}

// Little-endian byte builder for hand-made fixtures.
struct mgByteWriter
{
    mgBytes m_Bytes;
    mgByteWriter& U8(u8 v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    mgByteWriter& U16(u16 v) { return Raw(&v, 2); }
    mgByteWriter& U32(u32 v) { return Raw(&v, 4); }
    mgByteWriter& F32(f32 v) { return Raw(&v, 4); }
    mgByteWriter& Raw(const void* p, size_t n)
    {
        const u8* b = static_cast<const u8*>(p);
        m_Bytes.insert(m_Bytes.end(), b, b + n);
        return *this;
    }
    // Opening of a versioned chunk; Close writes its end marker.
    mgByteWriter& Tag(u32 version) { return U32(version | 0x80000000u).U16(0xBEBE); }
    mgByteWriter& Close() { return U16(0xEDED); }
    mgByteWriter& Str(const char* s)
    {
        U32((u32)std::strlen(s) + 1);
        return Raw(s, std::strlen(s) + 1);
    }
};

// Form tests also need the shared string table.
class mgEngineFixture : public mgEngineTest
{
protected:
    mgEngineFixture() : mgEngineTest(u"FormTestClass") {}
    void SetUp() override
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        mgEngineTest::SetUp();
    }
};
