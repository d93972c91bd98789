#pragma once
// Engine started on the headless stand-ins before each test and checked for leaked
// device objects after it. Fixtures needing more set-up derive and call the base first.
#include <gtest/gtest.h>

#include "mgEngineDx.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxMem.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"

class mgEngineTest : public testing::Test
{
protected:
    explicit mgEngineTest(const char16_t* windowClass) : m_WindowClass(windowClass) {}

    void SetUp() override
    {
        tfWin32Reset();
        tfD3D11Reset();
        m_pEngine = OX_NEW(2) mgEngineDx();
        m_pEngine->CreateControllers();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = m_WindowClass;
        RegisterClassExW(&wc);
        m_hWnd = CreateWindowExW(0, m_WindowClass, u"t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        mgVideoSettings s;
        s.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
        s.m_uWindowWidth = 64;
        s.m_uWindowHeight = 32;
        m_pEngine->SetVideoSettings(s);
        ASSERT_TRUE(m_pEngine->Init(&m_hWnd));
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
};
