#pragma once
// Shared by the tree, set, iterator and manager tests: a log that records
// reports, one string table for the whole run, and a fixture that runs each
// test with a fresh property manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpPropertyManager.h"
#include "mpRestrictionManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

class mpTreeTestLog : public oxLog
{
public:
    struct Record
    {
        s32 m_iType;
        std::string m_sModule;
        std::string m_sText;
        std::string m_sCondition;
    };

    void Post(const oxLogMessage& message, bool) override { Keep(message, message.m_iType); }
    bool PostAssert(const oxLogMessage& message) override
    {
        Keep(message, oxLogType_ASSERT);
        return true; // every site keeps reporting
    }

    size_t CountAsserts() const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == oxLogType_ASSERT;
        return n;
    }
    // Asserts whose text begins with prefix.
    size_t CountAsserts(const std::string& prefix) const
    {
        size_t n = 0;
        for (const Record& r : m_Records)
            n += r.m_iType == oxLogType_ASSERT && r.m_sText.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    const Record* FindAssert(const std::string& prefix) const
    {
        for (const Record& r : m_Records)
            if (r.m_iType == oxLogType_ASSERT && r.m_sText.compare(0, prefix.size(), prefix) == 0)
                return &r;
        return nullptr;
    }
    void Clear() { m_Records.clear(); }

    std::vector<Record> m_Records;

private:
    void Keep(const oxLogMessage& message, s32 type)
    {
        const oxLogModule* module = GetModule(message.m_uModule);
        m_Records.push_back(Record{type, module ? module->m_sName : std::string(), message.m_szText,
                                   message.m_pCondition ? message.m_pCondition : ""});
    }
};

// Interned names must outlive every test (enumeration tables keep theirs for the run):
// one table, destroyed with the core's global objects at exit.
inline void mpTreeEnsureStringTable()
{
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
}

class mpTreeTest : public ::testing::Test
{
protected:
    // Before the members of the test classes exist, and after they are gone: nothing
    // of the property pool may be left.
    mpTreeTest()
    {
        mpTreeEnsureStringTable();
        m_uBlocksAtStart = PropertyBlocks();
    }
    ~mpTreeTest() override { EXPECT_EQ(m_uBlocksAtStart, PropertyBlocks()) << "property pool blocks leaked"; }

    void SetUp() override
    {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_Log.Clear();
    }
    void TearDown() override
    {
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }

    // Live blocks of the property pool (nodes, variables, sets, access methods).
    static u32 PropertyBlocks() { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(38); }

    mpTreeTestLog m_Log;
    u32 m_uBlocksAtStart = 0;
};
