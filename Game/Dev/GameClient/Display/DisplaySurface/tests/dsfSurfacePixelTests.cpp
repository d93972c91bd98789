// The surface display drawn by the display frame on the GL back end and read back from the
// presented image: a square pattern fill's carpet in its material colour inside and the background
// outside; with the outline switched on, a square surface shows blue line pixels along its border
// and none inside or away from it; switched off, no blue pixel at all.
#include <FreeImage.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "dsfCarpetGenerator.h"
#include "dsfCoSurfaceDisplay.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSOPatternFill.h"

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "dsfSurfaceManager.h"
#include "ssfPolygon.h"
#include "ssfSurface.h"

namespace
{
// A plane surface of four outline vertices.
class PixelSquare : public ssfSurface
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLANE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLANE; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    oxVector<ssfSurfacePart*> m_vpParts;
    oxVector<P3f> m_vVertices{P3f(-2, -2, 0), P3f(2, -2, 0), P3f(2, 2, 0), P3f(-2, 2, 0)};
    ssfPolygon m_Outline;
};

// The surface position of a pixel test: the square it is given, no reference height.
class PixelPosition : public ssfCoSurfacePosition
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
    ssfSurface* GetSurface() override { return m_pSurface; }
    void CopyPosition(P3f& out) const override { out = P3f(0, 0, 0); }
    ssfSurface* m_pSurface = nullptr;
};

// The test display with the real surface display manager, whose overlays the frame draws.
class OutlineDisplay : public dbTestDisplay
{
public:
    using dbTestDisplay::dbTestDisplay;

protected:
    cmBaseManager* CreateSubManager(dbESubManager which) override
    {
        if (which == dbESubManager_SURFACE)
            return OX_NEW(2) dsfSurfaceManager();
        return dbTestDisplay::CreateSubManager(which);
    }
};

class SurfaceManagerPixels : public doDisplayPixelTest
{
protected:
    SurfaceManagerPixels() : doDisplayPixelTest(u"SurfaceManagerPixels", 64, 64) {}

    // Counts the blue pixels near the square's border (within a pixel of it) and elsewhere.
    void CountBlue(u32& border, u32& elsewhere) const
    {
        const std::string blue = Text(0, 0, 255, 255);
        border = elsewhere = 0;
        // 8 pixels a unit: the border runs along columns and rows 16 and 48.
        auto nearLine = [](u32 v) { return v >= 15 && v <= 17; };
        auto nearFar = [](u32 v) { return v >= 47 && v <= 49; };
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                if (m_Rows[y][x] != blue)
                    continue;
                const bool onBorder = ((nearLine(x) || nearFar(x)) && y >= 15 && y <= 49) ||
                                      ((nearLine(y) || nearFar(y)) && x >= 15 && x <= 49);
                (onBorder ? border : elsewhere) += 1;
            }
    }
};
} // namespace

TEST_F(SurfaceManagerPixels, APatternFillsCarpetShowsItsMaterialColourInsideAndTheBackgroundOutside)
{
    if (!m_bGl)
        return;
    // The carpet's diffuse texture: one colour, written as a file the texture control loads.
    const std::string texture =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_carpet.png")).string();
    FIBITMAP* image = FreeImage_Allocate(4, 4, 32);
    ASSERT_NE(nullptr, image);
    for (u32 y = 0; y < 4; ++y)
    {
        BYTE* line = FreeImage_GetScanLine(image, (int)y);
        for (u32 x = 0; x < 4; ++x)
        {
            line[x * 4 + FI_RGBA_RED] = 40;
            line[x * 4 + FI_RGBA_GREEN] = 160;
            line[x * 4 + FI_RGBA_BLUE] = 90;
            line[x * 4 + FI_RGBA_ALPHA] = 255;
        }
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, texture.c_str(), PNG_DEFAULT));
    FreeImage_Unload(image);

    m_pDisplay = OX_NEW(2) OutlineDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetSceneManager()->GetGameSceneGrid()->SetLandscapeExtent(2000.f, 2000.f);
    dsfSurfaceManager* surfaces = m_pDisplay->GetSurfaceManager();
    ASSERT_NE(nullptr, surfaces);
    surfaces->SetOutlineDrawn(false);
    ASSERT_TRUE(*surfaces->IsCarpetGenerated());

    auto world = std::make_unique<ceTestWorld>();
    world->AddPool<PixelPosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
    ceComponentPool* base = world->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
    world->AddPool<dsfCoSurfaceDisplay>("DSFCOSURFACEDISPLAY", dsfCoSurfaceDisplay::E_COMPONENT_TYPE, 0, base,
                                        surfaces);
    ceEntityPattern* pattern = world->AddPattern("SURFACE", {"SSFCOSURFACEPOSITION", "DSFCOSURFACEDISPLAY"});

    // A 4 x 4 square at the origin filled with one carpet entry.
    sltLayoutDefinition definition;
    auto* entry = new sltLayoutEntryCarpetPattern();
    entry->SetTesselationType(sltETesselationType_NONEWPOINTS);
    entry->SetDiffuseTexture(oxString(texture.c_str()));
    definition.AddEntry(entry);
    const oxVector<P3f> square{P3f(-2, -2, 0), P3f(2, -2, 0), P3f(2, 2, 0), P3f(-2, 2, 0)};
    auto* fill = OX_NEW(E_POOL_SIM) ssfSOPatternFill();
    ASSERT_TRUE(fill->Create(square));
    ASSERT_TRUE(fill->LinkTo(&definition));
    PixelSquare plane;
    plane.m_vVertices = square;
    std::vector<std::unique_ptr<ceEntity>> entities;
    entities.push_back(std::make_unique<ceEntity>());
    ceEntity* entity = entities.back().get();
    ASSERT_TRUE(entity->Init(world->AddPrototype(pattern)));
    auto* position = static_cast<PixelPosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    position->m_pSurface = &plane;
    position->GetSurfaces().push_back(fill);
    entity->Enable();
    const auto* display =
        static_cast<const dsfCoSurfaceDisplay*>(entity->GetComponent(dsfCoSurfaceDisplay::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, display);
    EXPECT_GT(display->GetCarpets().GetCount(), 0u);

    LookDown(20.f, 8.f);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    ASSERT_EQ(64u, m_Rows.size());
    const std::string material = Text(40, 160, 90, 255), background = PixelOver(-3.5f, -3.5f, 8.f);
    EXPECT_NE(material, background);
    const struct
    {
        f32 x, y;
        bool inside;
    } points[] = {{0, 0, true},  {-1.5f, 1.5f, true}, {1.5f, -1.5f, true},
                  {3, 0, false}, {0, -3, false},      {-3, 3, false}};
    for (const auto& point : points)
        EXPECT_EQ(point.inside ? material : background, PixelOver(point.x, point.y, 8.f)) << point.x << "," << point.y;

    ceTestWorld::DestroyEntities(entities);
    world.reset();
    std::filesystem::remove(texture);
}

TEST_F(SurfaceManagerPixels, ASquaresOutlineShowsBlueOnItsBorderOnlyWhileSwitchedOn)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) OutlineDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    dsfSurfaceManager* surfaces = m_pDisplay->GetSurfaceManager();
    ASSERT_NE(nullptr, surfaces);
    PixelSquare square;
    surfaces->AddExtraSurface(&square);

    // Seen from above, 8 units high: the 4 x 4 square's border runs 16 pixels in from each side.
    m_Camera.m_Position = P3f(0.f, 0.f, 20.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 8.f;
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 100.f;
    cglTimeDesc time;
    const struct
    {
        bool on;
        u32 minBorder;
    } rows[] = {{true, 4u * 30u}, {false, 0u}};
    for (const auto& row : rows)
    {
        surfaces->SetOutlineDrawn(row.on);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_Rows.size());
        u32 border = 0, elsewhere = 0;
        CountBlue(border, elsewhere);
        EXPECT_GE(border, row.minBorder) << row.on;
        if (!row.on)
        {
            EXPECT_EQ(0u, border);
        }
        EXPECT_EQ(0u, elsewhere) << row.on;
    }
    surfaces->RemoveExtraSurface(&square);
}
