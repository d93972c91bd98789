// The selection display in the display frame on the GL back end, read back from a PNG file: the
// sample depot, selected, seen from above, is outlined around its footprint in the selection's
// light yellow while its box keeps its own colour; let go, it has no outline.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cglTimeDesc.h"
#include "ceEntityManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbCursorManager.h"
#include "dbCursorSelectionDisplay.h"
#include "dbPsDisplay.h"
#include "dgInstancingCtrl.h"
#include "doDisplayPixelFixture.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"

namespace
{
class CursorDisplayPixels : public doDisplayPixelTest
{
protected:
    CursorDisplayPixels() : doDisplayPixelTest(u"CursorDisplayPixels", 64, 64) {}
    void TearDown() override
    {
        if (m_pDisplay && m_pDisplay->GetCursorDisplay())
            for (std::unique_ptr<ceEntity>& entity : m_vEntities)
                m_pDisplay->GetCursorDisplay()->GetSelectionDisplay()->Remove(entity.get());
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_pEntities)
            m_pEntities->Stop();
        m_pEntities.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        m_oPositionSections.Exit();
        doDisplayPixelTest::TearDown();
    }
    ceEntity* PlaceSampleDepot()
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dbCoBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE, 0, base);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION", "DBCOBUILDINGDISPLAY"});
        m_pEntities = std::make_unique<ceEntityManager>();
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 m_pWorld->GetEntitySectionPool(), &m_oDisplaySections, &m_oPositionSections})
            m_pEntities->AddPrototypeSectionPool(pool);
        m_pEntities->AddEntityPattern(pattern);
        ceEntityPrototype* prototype = m_pEntities->GetPrototype("Data/Design/Buildings/Sample/SampleDepot.class");
        EXPECT_NE(nullptr, prototype);
        if (!prototype)
            return nullptr;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // The pixels of that colour on the ring of the rectangle (columns x0..x1, rows y0..y1) at
    // most one pixel off its edge, and strictly inside it.
    void Count(const std::string& colour, s32 x0, s32 x1, s32 y0, s32 y1, u32& ring, u32& inside) const
    {
        ring = inside = 0;
        for (s32 y = 0; y < 64; ++y)
            for (s32 x = 0; x < 64; ++x)
            {
                if (m_Rows[y][x] != colour)
                    continue;
                const bool within = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
                const bool deep = x > x0 + 1 && x < x1 - 1 && y > y0 + 1 && y < y1 - 1;
                if (deep)
                    ++inside;
                else if (within)
                    ++ring;
            }
    }
    std::string Picture() const
    {
        std::string out;
        for (const auto& row : m_Rows)
        {
            for (const std::string& pixel : row)
                out += pixel == m_sOutline ? 'O' : pixel == m_sYellow ? 'Y' : pixel == m_sFoundation ? 'F' : '.';
            out += '\n';
        }
        return out;
    }

    const std::string m_sOutline = Text(255, 255, 128, 255);
    const std::string m_sYellow = Text(230, 190, 40, 255);
    const std::string m_sFoundation = Text(150, 130, 100, 255);
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

TEST_F(CursorDisplayPixels, ASelectedDepotIsOutlinedAroundItsFootprint)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
    dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
    ceEntity* depot = PlaceSampleDepot();
    ASSERT_NE(nullptr, depot);
    dbCursorSelectionDisplay* selection = m_pDisplay->GetCursorDisplay()->GetSelectionDisplay();
    ASSERT_NE(nullptr, selection);
    m_Camera.m_bOrtho = true;
    m_Camera.m_fOrthoHeight = 32.f; // half a metre a pixel
    m_Camera.m_fAspect = 1.f;
    m_Camera.m_fNear = 1.f;
    m_Camera.m_fFar = 400.f;
    m_Camera.m_Position = P3f(0.f, 0.f, 150.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    cglTimeDesc time;
    // The lot (20 by 10) over columns 12..51 and rows 22..41, the box over columns 16..47 and
    // rows 26..37.
    struct Row
    {
        const char* m_szWhat;
        bool m_bSelected;
    };
    for (const Row& row : {Row{"selected", true}, Row{"let go", false}})
    {
        SCOPED_TRACE(row.m_szWhat);
        if (row.m_bSelected)
            selection->Add(depot);
        else
            selection->Remove(depot);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_TRUE(ThroughPng("CursorDisplayPixels.png"));
        u32 ring = 0, inside = 0;
        Count(m_sOutline, 12, 51, 22, 41, ring, inside);
        if (row.m_bSelected)
        {
            // The four sides round the lot, a corner pixel or so lost to the rasteriser.
            EXPECT_GE(ring, 2u * (40u + 20u) - 4u) << Picture();
        }
        else
        {
            EXPECT_EQ(0u, ring) << Picture();
        }
        EXPECT_EQ(0u, inside) << Picture();
        u32 box = 0, beside = 0;
        Count(m_sYellow, 16, 47, 26, 37, beside, box);
        EXPECT_EQ(28u * 8u, box) << Picture(); // the box's own colour, all of its inside
    }
}
