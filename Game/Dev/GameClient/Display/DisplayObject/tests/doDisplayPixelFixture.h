#pragma once
// The display frame drawn on the GL back end and read back from the presented image: global
// settings (the Low render settings, then an optional settings body), a registry, display links that show the world
// through the test's camera, and a present reader that keeps the last image's pixels as text.
// The test makes its display in m_pDisplay; tear-down stops, exits and deletes it. The last image
// can be written as a PNG file and the pixels read back from it.
#include <FreeImage.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mpPropertyManager.h"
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
        // The class property sets the display's managers build are the property manager's to free.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        cbGlobalSettings::Create();
        // The Low render settings unless the test's body names others: left to the hardware
        // benchmark, the level (and with it the shadow pass) would follow the machine's speed.
        cbLoadSettingsBody("DisplayPixelsLevel.cfg",
                           "<Application><RenderSettings Type=\"oxString\">"
                           "Data/Config/RenderSettings/Low.xml</RenderSettings></Application>");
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
            if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
                mpPropertyManager::Destroy();
            m_bOwnsProperties = false;
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
            s_Camera() = nullptr;
        }
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }

    // Red, green and blue of a pixel text ("r,g,b,a"), each within 8 of the colour.
    static bool NearColour(const std::string& text, int r, int g, int b)
    {
        int pr = 0, pg = 0, pb = 0, pa = 0;
        if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &pr, &pg, &pb, &pa) != 4)
            return false;
        return std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8;
    }

    // Writes the last presented image as a PNG file, then takes m_Rows from the decoded file. The
    // file's bytes are kept in m_vPng. False when there is no image or the file cannot be written
    // or read.
    bool ThroughPng(const std::string& name)
    {
        m_vPng.clear();
        if (m_Rows.empty() || m_vPixels.size() != (size_t)m_uWidth * m_uHeight * 4)
            return false;
        const std::string path =
            (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name)).string();
        FIBITMAP* image = FreeImage_Allocate((int)m_uWidth, (int)m_uHeight, 32);
        if (!image)
            return false;
        for (u32 y = 0; y < m_uHeight; ++y)
        {
            BYTE* line = FreeImage_GetScanLine(image, (int)(m_uHeight - 1 - y)); // bottom-up
            for (u32 x = 0; x < m_uWidth; ++x)
            {
                const uint8_t* p = &m_vPixels[((size_t)y * m_uWidth + x) * 4];
                line[x * 4 + FI_RGBA_RED] = p[0];
                line[x * 4 + FI_RGBA_GREEN] = p[1];
                line[x * 4 + FI_RGBA_BLUE] = p[2];
                line[x * 4 + FI_RGBA_ALPHA] = p[3];
            }
        }
        const bool saved = FreeImage_Save(FIF_PNG, image, path.c_str(), PNG_DEFAULT) != 0;
        FreeImage_Unload(image);
        if (!saved)
            return false;
        std::ifstream file(path, std::ios::binary);
        m_vPng.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        FIBITMAP* read = FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT);
        std::filesystem::remove(path);
        // A picture without transparency may come back without its alpha channel.
        FIBITMAP* loaded = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        if (read)
            FreeImage_Unload(read);
        if (!loaded)
            return false;
        const bool fits = FreeImage_GetBPP(loaded) == 32 && FreeImage_GetWidth(loaded) == m_uWidth &&
                          FreeImage_GetHeight(loaded) == m_uHeight;
        if (fits)
            for (u32 y = 0; y < m_uHeight; ++y)
            {
                const BYTE* line = FreeImage_GetScanLine(loaded, (int)(m_uHeight - 1 - y));
                for (u32 x = 0; x < m_uWidth; ++x)
                    m_Rows[y][x] = Text(line[x * 4 + FI_RGBA_RED], line[x * 4 + FI_RGBA_GREEN],
                                        line[x * 4 + FI_RGBA_BLUE], line[x * 4 + FI_RGBA_ALPHA]);
            }
        FreeImage_Unload(loaded);
        return fits;
    }

    // An orthographic camera looking straight down on (x, 0) over a square of that side.
    void LookDown(f32 height, f32 side, f32 x = 0.f)
    {
        m_Camera.m_Position = P3f(x, 0.f, height);
        m_Camera.m_Target = P3f(x, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = side;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = height + 100.f;
    }
    // The pixel of the last present over the world point (x, y) of a square of that side centred
    // on the origin, seen by LookDown.
    const std::string& PixelOver(f32 x, f32 y, f32 side) const
    {
        const u32 column = (u32)((x / side + 0.5f) * m_uWidth);
        const u32 row = (u32)((0.5f - y / side) * m_uHeight);
        return m_Rows[row][column];
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    sgNodePtr m_pNode;
    std::vector<std::vector<std::string>> m_Rows; // of the last present, top row first
    std::vector<uint8_t> m_vPixels;               // of the last present, RGBA, top row first
    u32 m_uWidth = 0, m_uHeight = 0;
    std::vector<char> m_vPng; // the bytes of the last file ThroughPng wrote
    bool m_bOwnsProperties = false;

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
        self->m_uWidth = width;
        self->m_uHeight = height;
        self->m_vPixels.resize((size_t)width * height * 4);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                self->m_Rows[y][x] = Text(p[0], p[1], p[2], p[3]);
                std::copy(p, p + 4, &self->m_vPixels[((size_t)y * width + x) * 4]);
            }
    }

    const char* m_szSettingsBody;
};
