// The placement cursor display in the display frame on the GL back end, read back from the
// presented image: a plaza preview's vertex boxes take the rules file's colour of a valid
// placement while it is valid and its invalid colour while it is not.
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "dbCursorPlacement.h"
#include "dbPlacementSnapshot.h"
#include "mpColor.h"
#include "oxXML.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"

namespace
{
dbPlacementSnapshot s_PixelPlacement;
bool PixelPlacement(dbPlacementSnapshot& out)
{
    out = s_PixelPlacement;
    return true;
}

// A plain surface with a square outline and no parts.
class PixelSurface : public ssfSurfaceOperation
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vOutline; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLACEMENTSURFACE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLACEMENTSURFACE; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    oxVector<P3f> m_vOutline;
    oxVector<ssfSurfacePart*> m_vParts;
    ssfPolygon m_Outline;
};

class PixelSurfacePosition : public ssfCoSurfacePosition
{
public:
    ssfSurface* GetSurface() override { return m_pSurface; }
    ssfSurface* m_pSurface = nullptr;
};

class PlacementCursorPixels : public doDisplayPixelTest
{
protected:
    PlacementCursorPixels() : doDisplayPixelTest(u"PlacementCursorPixels", 64, 32) {}
    void SetUp() override
    {
        doDisplayPixelTest::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        dbDisplayLinks::s_Get().m_pfnViewState = []() -> s32 { return 0; };
        dbDisplayLinks::s_Get().m_pfnPlacement = &PixelPlacement;
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<PixelSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
    }
    void TearDown() override
    {
        s_PixelPlacement = dbPlacementSnapshot();
        if (m_pEntity && m_pEntity->IsValid())
            m_pEntity->Destroy();
        m_pEntity.reset();
        if (m_bGl && m_pDisplay)
        {
            m_pDisplay->Stop();
            m_pDisplay->Exit();
            OX_DELETE(m_pDisplay);
            m_pDisplay = nullptr;
        }
        m_pWorld.reset();
        doDisplayPixelTest::TearDown();
    }
    u32 Count(const mgColor& colour) const
    {
        u32 count = 0;
        for (size_t i = 0; i + 3 < m_vPixels.size(); i += 4)
            count += m_vPixels[i] == colour.r && m_vPixels[i + 1] == colour.g && m_vPixels[i + 2] == colour.b;
        return count;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceEntity> m_pEntity;
};
} // namespace

TEST_F(PlacementCursorPixels, APlazaPreviewTakesTheRulesColourOfItsValidity)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_Camera.m_Position = P3f(0.f, -12.f, 12.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 2.f);
    m_Camera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbCursorManager* cursor = m_pDisplay->GetCursorDisplay();
    ASSERT_NE(nullptr, cursor);
    dbCursorPlacement* placement = cursor->GetPlacementDisplay();
    ASSERT_NE(nullptr, placement);
    // The rules: opaque colours, so that the boxes' pixels are their colour divided by 3.
    oxXML rules;
    ASSERT_TRUE(rules.Parse("<PlacementRules><DisplayPlacement><TerraformColors><BoxSize>1</BoxSize></TerraformColors>"
                            "<SurfaceColors><BoxSize>3</BoxSize>"
                            "<ValidColors><Box>0,255,0,255</Box></ValidColors>"
                            "<InvalidColors><Box>255,0,0,255</Box></InvalidColors>"
                            "</SurfaceColors></DisplayPlacement></PlacementRules>"));
    placement->ReadRules(&rules);
    cursor->SetCursorType(dbCursorType_PLACEMENT);

    ceEntityPattern* pattern = m_pWorld->AddPattern("PLAZA", {"SSFCOSURFACEPOSITION"});
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
    m_pEntity = std::make_unique<ceEntity>();
    ASSERT_TRUE(m_pEntity->Init(prototype));
    auto* position =
        dynamic_cast<PixelSurfacePosition*>(m_pEntity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, position);
    PixelSurface surface;
    surface.m_vOutline = {P3f(0.f, 0.f, 2.f)};
    position->m_pSurface = &surface;

    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    const mgColor valid(0, 85, 0, 255);
    const mgColor invalid(85, 0, 0, 255);
    for (bool isValid : {true, false})
    {
        SCOPED_TRACE(isValid ? "valid" : "invalid");
        s_PixelPlacement = dbPlacementSnapshot();
        s_PixelPlacement.m_bActive = true;
        s_PixelPlacement.m_iType = dbPlacementType_PLAZA;
        s_PixelPlacement.m_pEntity = m_pEntity.get();
        s_PixelPlacement.m_bValid = isValid;
        m_pDisplay->OnFrame(time);
        EXPECT_GT(Count(isValid ? valid : invalid), 30u);
        EXPECT_EQ(0u, Count(isValid ? invalid : valid));
    }
    position->m_pSurface = nullptr;
}
