#pragma once
// The frame of the surface-operation tests: a surface manager the records and
// operations find, a parsed design-file text, and record round trips.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"

class ssfOperationTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSurfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(m_pSurfaces->Init());
    }
    void TearDown() override
    {
        m_vDocuments.clear();
        if (m_pSurfaces)
            m_pSurfaces->Exit();
        m_pSurfaces.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    // The root element of the text, kept alive with the fixture.
    oxXMLElement* Parse(const char* text)
    {
        m_vDocuments.push_back(std::make_unique<oxXML>());
        EXPECT_TRUE(m_vDocuments.back()->Parse(text)) << text;
        return m_vDocuments.back()->GetFirstChild();
    }
    // The record's bytes as written.
    template <class Record>
    std::vector<u8> Written(Record& record, bool* ok = nullptr)
    {
        auto out = NewWriter();
        const bool written = record.Serialize(*out);
        if (ok)
            *ok = written;
        return BytesOf(*out);
    }
    // Loads the bytes into record; the read must use every byte when it succeeds.
    template <class Record>
    bool Load(Record& record, const std::vector<u8>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        const bool ok = record.Serialize(*in);
        if (ok)
        {
            EXPECT_EQ(in->GetSize(), in->Tell());
        }
        return ok;
    }
    size_t Errors() const { return m_oLog.Count(oxLogType_ERROR); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ssfSurfaceManager> m_pSurfaces;
    std::vector<std::unique_ptr<oxXML>> m_vDocuments;
    tfRecordingLog m_oLog;
};
