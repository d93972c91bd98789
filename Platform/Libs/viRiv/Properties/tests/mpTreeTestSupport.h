#pragma once
// Shared by the tree, set, iterator and manager tests: a log that records
// reports, one string table for the whole run, and a fixture that runs each
// test with a fresh property manager.
#include <gtest/gtest.h>

#include <string>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestrictionManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxString.h"
#include "TestSupport/tfStringTable.h"

using mpTreeTestLog = tfRecordingLog;

// The variable at path, or null.
inline mpBaseVariable* Variable(mpPropertyTree& tree, const char* path)
{
    mpProperty* node = tree.FindByPath(path);
    return node ? node->GetRawVariable() : nullptr;
}

// The text of the variable at path ("" when there is none).
inline std::string Text(mpPropertyTree& tree, const char* path)
{
    oxString text;
    if (mpBaseVariable* variable = Variable(tree, path))
        variable->ToString(text);
    return text.c_str();
}

class mpTreeTest : public ::testing::Test
{
protected:
    // Before the members of the test classes exist, and after they are gone: nothing
    // of the property pool may be left.
    mpTreeTest()
    {
        tfEnsureStringTable();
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
