// An editor object's marker box in the display frame on the GL back end, read back from the
// presented image in the colour the shipped editor configuration gives its kind.
#include "../../DisplayObject/tests/doDisplayPixelFixture.h"
#include "cglTimeDesc.h"
#include "dbEditorDisplayManager.h"
#include "deObjectBase.h"
#include "doObjectDesc.h"
#include "mpColor.h"
#include "sltLayoutEntry.h"

namespace
{
class EditorObjectPixels : public doDisplayPixelTest
{
protected:
    EditorObjectPixels() : doDisplayPixelTest(u"EditorObjectPixels", 64, 32) {}
    u32 Count(const mgColor& colour) const
    {
        u32 count = 0;
        for (size_t i = 0; i + 3 < m_vPixels.size(); i += 4)
            count += m_vPixels[i] == colour.r && m_vPixels[i + 1] == colour.g && m_vPixels[i + 2] == colour.b;
        return count;
    }
};
} // namespace

TEST_F(EditorObjectPixels, DummyMarkerIsDrawnInItsConfiguredColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
    m_Camera.m_Position = P3f(0.f, -12.f, 12.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbEditorDisplayManager* editor = m_pDisplay->GetEditorDisplay();
    ASSERT_NE(nullptr, editor);
    // The display's Ignite read the shipped file; its first DUMMY entry wins over the later one.
    const dbEditorDisplayParam* param = editor->FindDisplayParam("dummy", "");
    ASSERT_NE(nullptr, param);
    const mgColor marker = param->m_DisplayColor;
    EXPECT_EQ(2.f, param->m_DisplaySize.x);

    deObjectBase object;
    doObjectDesc desc;
    desc.m_strResourceFile = "data/gfx/editor/dummy.sgbin";
    desc.m_iScene = 2;
    ASSERT_TRUE(object.Setup(desc));
    ASSERT_TRUE(object.Start());
    cglTimeDesc time;
    m_pDisplay->OnFrame(time); // the render-settings choice and the first cull
    sltLayoutEntry entry(sltELayoutEntryType_DUMMY);
    struct Row
    {
        const char* m_szWhat;
        bool m_bShown;
        bool m_bSeen;
    };
    const Row rows[] = {
        {"model shown", true, true},
        {"model hidden: no marker", false, false},
        {"shown again", true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        object.ShowModel(row.m_bShown);
        object.UpdateFromEntry(0, &entry);
        m_pDisplay->OnFrame(time);
        if (row.m_bSeen)
        {
            EXPECT_GT(Count(marker), 30u);
        }
        else
        {
            EXPECT_EQ(0u, Count(marker));
        }
    }
    doObject::s_StepDown(object);
}
