/*
 * Gives each test the interned-name table, a new registry set and a known chunk version, and
 * offers the stream helpers so that bytes written in a test can be read back. A derived fixture
 * that overrides SetUp or TearDown has to call these versions too.
 */
#pragma once
// The frame every simulation test runs in: interned names, manager registries,
// and saves written with the inline chunk layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/sbChunkBytes.h"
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
        // The version is static and outlives the test, so TearDown puts it back to 0 to keep this
        // value out of later tests.
        cbSave::s_uCurrentVersion = E_CHUNK_FILE_VERSION;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        m_pRegistry = std::make_unique<cmRegistrySet>();
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        cbSave::s_uCurrentVersion = 0;
    }

    static std::shared_ptr<oxStreamBin> NewWriter() { return sbNewWriter(); }
    static std::shared_ptr<oxStreamBin> ReaderOf(const void* bytes, u32 size) { return sbReaderOf(bytes, size); }
    static std::shared_ptr<oxStreamBin> ReaderOf(oxStreamBin& written)
    {
        return ReaderOf(written.GetBuffer(), written.GetSize());
    }
    static std::vector<u8> BytesOf(oxStreamBin& written) { return sbBytesOf(written); }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
};
