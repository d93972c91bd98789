#pragma once
// The hardware benchmark's tests share a headless engine, a fixed description of the machine
// and a timer that moves on by a fixed step at every reading.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfHeadlessEngine.h"
#include "TestSupport/tfRecordingLog.h"
#include "mbBenchmark.h"
#include "mpPropertyManager.h"
#include "oxFile.h"
#include "oxMem.h"

inline mbMachineFacts mbTestMachine()
{
    mbMachineFacts m;
    m.m_sCpuName = "Test Cpu 3000";
    m.m_fRegistryFrequency = 2.9f;
    m.m_sAdapter = "Test Adapter";
    m.m_uDeviceId = 7;
    m.m_uMemoryMiB = 8000;
    m.m_uVideoMemoryMB = 1000;
    return m;
}

// A counter that moves on by step ticks (of a 1 GHz clock) at every reading.
inline mbTimer mbTestStepping(u64 step)
{
    mbTimer t;
    auto now = std::make_shared<u64>(0);
    t.m_Read = [now, step] { return *now += step; };
    t.m_fFrequency = 1e9;
    return t;
}

class BenchmarkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
        ASSERT_TRUE(tfStartHeadlessEngine(u"BenchmarkTestClass", m_pEngine, m_hWnd));
    }
    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        tfWin32Reset();
        tfD3D11Reset();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // A record of the machine, as a run on it leaves it.
    static void Describe(mbBenchmark& b, const mbMachineFacts& m)
    {
        b.m_sCpuName = m.m_sCpuName.c_str();
        b.m_fCpuFrequency = m.m_fRegistryFrequency;
        b.m_sGpuAdapter = m.m_sAdapter.c_str();
        b.m_uGpuDeviceId = m.m_uDeviceId;
        b.m_uOsMemory = m.m_uMemoryMiB;
        b.m_uGpuMemory = m.m_uVideoMemoryMB;
    }
    static std::string FileText(const char* path)
    {
        oxFile file;
        if (!file.Open(oxString(path), oxString("rb"), 3))
            return std::string();
        std::string text(file.GetSize(), '\0');
        text.resize(file.Read(text.data(), 1, (u32)text.size()));
        return text;
    }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;
};
