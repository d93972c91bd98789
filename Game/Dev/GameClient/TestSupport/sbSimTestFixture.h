#pragma once
// The frame every simulation test runs in: interned names, manager registries,
// and saves written with the inline chunk layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "oxStreamBin.h"

class sbSimTest : public ::testing::Test
{
protected:
    enum : s32
    {
        E_SAVE_VERSION = 37,
        E_CHUNK_FILE_VERSION = 21,
    };

    void SetUp() override
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = E_CHUNK_FILE_VERSION;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_pRegistry = std::make_unique<cmRegistrySet>();
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        cbSave::s_uCurrentVersion = 0;
    }

    static std::shared_ptr<oxStreamBin> NewWriter()
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        return out;
    }
    static std::shared_ptr<oxStreamBin> ReaderOf(const void* bytes, u32 size)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes, size);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        return in;
    }
    static std::shared_ptr<oxStreamBin> ReaderOf(oxStreamBin& written)
    {
        return ReaderOf(written.GetBuffer(), written.GetSize());
    }
    static std::vector<u8> BytesOf(oxStreamBin& written)
    {
        const u8* p = static_cast<const u8*>(written.GetBuffer());
        return std::vector<u8>(p, p + written.GetSize());
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
};
