#pragma once
// Test support of the geometry tests: a log that keeps the reports instead of
// writing them, memory streams, and the fixed-string table the enumeration
// tables need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

class mmGeometryTestLog : public oxLog
{
public:
    struct Record
    {
        s32 m_iType;
        std::string m_sCondition;
        std::string m_sText;
    };

    void Post(const oxLogMessage& message, bool) override { m_Records.push_back({message.m_iType, "", message.m_szText}); }
    bool PostAssert(const oxLogMessage& message) override
    {
        m_Records.push_back({oxLogType_ASSERT, message.m_pCondition ? message.m_pCondition : "", message.m_szText});
        return true; // every site keeps reporting
    }
    std::vector<std::string> Conditions() const
    {
        std::vector<std::string> out;
        for (const Record& r : m_Records)
            if (r.m_iType == oxLogType_ASSERT)
                out.push_back(r.m_sCondition);
        return out;
    }

    std::vector<Record> m_Records;
};

inline void mmEnsureFixedStringTable()
{
    // Registered before any enumeration table, so destroyed after them at shutdown.
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

#define MM_EXPECT_P3_NEAR(expected, actual, tolerance)        \
    do                                                        \
    {                                                         \
        const P3f mmE = (expected);                           \
        const P3f mmA = (actual);                             \
        EXPECT_NEAR(mmE.x, mmA.x, (tolerance)) << "x";        \
        EXPECT_NEAR(mmE.y, mmA.y, (tolerance)) << "y";        \
        EXPECT_NEAR(mmE.z, mmA.z, (tolerance)) << "z";        \
    } while (0)

#define MM_EXPECT_P2_NEAR(expected, actual, tolerance)        \
    do                                                        \
    {                                                         \
        const P2f mmE = (expected);                           \
        const P2f mmA = (actual);                             \
        EXPECT_NEAR(mmE.x, mmA.x, (tolerance)) << "x";        \
        EXPECT_NEAR(mmE.y, mmA.y, (tolerance)) << "y";        \
    } while (0)
