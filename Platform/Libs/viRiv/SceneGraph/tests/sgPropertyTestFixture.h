#pragma once
// Scene-graph tests with the string table, the property manager (made when the process has
// none, destroyed afterwards) and a recording log.
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "mpPropertyManager.h"

class sgPropertyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(true);
            m_bOwnManager = true;
        }
        m_Log.Clear();
    }
    void TearDown() override
    {
        if (m_bOwnManager)
            mpPropertyManager::Destroy();
    }

    tfRecordingLog m_Log;
    bool m_bOwnManager = false;
};
