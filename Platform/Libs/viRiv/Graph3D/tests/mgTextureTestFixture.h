#pragma once
// Engine on the headless stand-in with its texture controller, a folder of test images and
// a way to hold the texture pool's workers so a test sees a placeholder before its job ran.
#include <cmath>
#include <filesystem>
#include <future>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "mgEngineTestFixture.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"

class mgTextureTest : public mgEngineTest
{
protected:
    explicit mgTextureTest(const char16_t* windowClass) : mgEngineTest(windowClass) {}

    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_Dir = std::filesystem::path(tfTestTempRoot()) / ("tex" + std::to_string(s_iRun++));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        ReleaseWorkers();
        mgEngineTest::TearDown();
    }

    mgTextureCtrl& Ctrl() { return *m_pEngine->GetTextureCtrl(); }

    // The colour whose 32-bit word puts red, green, blue, alpha in byte order, as an
    // R8G8B8A8 surface holds them.
    static mgColor Rgba(mgColor c) { return mgColor(c.b, c.g, c.r, c.a); }

    // A one-colour image file (format by extension); its path.
    std::string WriteImage(const std::string& name, u32 width, u32 height, mgColor colour)
    {
        const std::string path = (m_Dir / name).string();
        WrapperDx11::SurfacePtr s = mgTextureUtils::FillColor(
            WrapperDx11::Surface::s_Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM), Rgba(colour));
        EXPECT_TRUE(mgTextureUtils::SaveAs(path.c_str(), mgTextureUtils::GetImageFileType(path.c_str()), s)) << path;
        return path;
    }

    // Every worker of the pool waits until ReleaseWorkers.
    void HoldWorkers()
    {
        m_Release = std::promise<void>();
        std::shared_future<void> gate = m_Release.get_future().share();
        for (u32 i = 0; i < mgTextureCtrl::k_PoolWorkers; ++i)
            Ctrl().PostJob(oxJobPtr(new Gate(gate)));
        m_bHeld = true;
    }
    void ReleaseWorkers()
    {
        if (!m_bHeld)
            return;
        m_bHeld = false;
        m_Release.set_value();
        if (m_pEngine && m_pEngine->GetTextureCtrl())
            Ctrl().WaitForJobs();
    }

    std::filesystem::path m_Dir;

private:
    struct Gate : oxJob
    {
        explicit Gate(std::shared_future<void> gate) : m_Gate(std::move(gate)) {}
        bool Run() override
        {
            m_Gate.wait();
            return true;
        }
        std::shared_future<void> m_Gate;
    };
    std::promise<void> m_Release;
    bool m_bHeld = false;
    static inline int s_iRun = 0;
};
