#pragma once
// Engine started on the headless stand-ins before each test and checked for leaked
// device objects after it. Fixtures needing more set-up derive and call the base first.
#include <gtest/gtest.h>

#include "mgEngineDx.h"
#include "TestSupport/tfHeadlessEngine.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

class mgEngineTest : public testing::Test
{
protected:
    explicit mgEngineTest(const char16_t* windowClass, u32 width = 64, u32 height = 32)
        : m_WindowClass(windowClass)
        , m_uWidth(width)
        , m_uHeight(height)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(tfStartHeadlessEngine(m_WindowClass, m_pEngine, m_hWnd, m_uWidth, m_uHeight));
        m_Log.Clear();
    }
    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        EXPECT_EQ(0, tfD3D11GetLiveObjectCount());
        tfWin32Reset();
        tfD3D11Reset();
    }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;

private:
    const char16_t* m_WindowClass;
    u32 m_uWidth, m_uHeight;
};
