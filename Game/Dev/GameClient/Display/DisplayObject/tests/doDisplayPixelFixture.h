#pragma once
// The display frame drawn on the GL back end and read back from the presented image: global
// settings (with an optional settings body), a registry, display links that show the world
// through the test's camera, and a present reader that keeps the last image's pixels as text.
// The test makes its display in m_pDisplay; tear-down stops, exits and deletes it.
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "sgNode.h"
#include "tfD3D11Control.h"

class doDisplayPixelTest : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    doDisplayPixelTest(const char16_t* name, u32 width, u32 height, const char* settingsBody = nullptr)
        : mgGlPixelTestOn<mgEngineTest>(name, width, height)
        , m_szSettingsBody(settingsBody)
    {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1);
        cbGlobalSettings::Create();
        if (m_szSettingsBody)
            cbLoadSettingsBody("DisplayPixels.cfg", m_szSettingsBody);
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        s_Camera() = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &s_ActiveCamera;
        // A view state that shows the world.
        dbDisplayLinks::s_Get().m_pfnViewState = []() -> s32 { return 2; };
        tfD3D11SetPresentReader(&doDisplayPixelTest::s_ReadPresent, this);
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            tfD3D11SetPresentReader(nullptr, nullptr);
            m_pNode = nullptr;
            if (m_pDisplay)
            {
                m_pDisplay->Stop();
                m_pDisplay->Exit();
                OX_DELETE(m_pDisplay);
            }
            m_pRegistry.reset();
            cbGlobalSettings::Destroy();
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
            s_Camera() = nullptr;
        }
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    sgNodePtr m_pNode;
    std::vector<std::vector<std::string>> m_Rows; // of the last present, top row first

private:
    static mgCamera*& s_Camera()
    {
        static mgCamera* s_pCamera = nullptr;
        return s_pCamera;
    }
    static bool s_ActiveCamera(mgCamera& out)
    {
        if (!s_Camera())
            return false;
        out = *s_Camera();
        return true;
    }
    static void s_ReadPresent(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT)
    {
        doDisplayPixelTest* self = static_cast<doDisplayPixelTest*>(user);
        self->m_Rows.assign(height, std::vector<std::string>(width));
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                self->m_Rows[y][x] = Text(p[0], p[1], p[2], p[3]);
            }
    }

    const char* m_szSettingsBody;
};
