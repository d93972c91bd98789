// A plot's decorations, read from its layout file, drawn by the display frame on the GL back end
// and seen from above: the building's foundation, three present trees and two furniture boxes
// spawned through the layout notifications, one tree entry drawn absent; each present tree's
// centre shows the tree model's colour, the foundation its own around the boxes, the absent
// tree's place the ground, and two runs give the same PNG bytes.
#include <cstdio>
#include <vector>

#include "doDisplayPixelFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "dgInstancingCtrl.h"
#include "doFundationCollection.h"
#include "doFurnitureCollection.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "doTreeCollection.h"
#include "dlActorManager.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryTree.h"
#include "sltLayoutInstance.h"
#include "tfD3D11Control.h"

namespace
{
const char* const kLayoutFile = "Game/Dev/GameClient/Display/DisplayObject/tests/data/decoration_plot.layout";

class PixelLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    sltLayoutInstance* GetLayoutInstance() const override { return m_pCurrent; }
    void Announce(doObjectCollection& collection)
    {
        sltCoLayouts* const outer = s_SetAnnouncing(this);
        collection.OnNotify(E_LAYOUT_CHANGED, 0, nullptr);
        s_SetAnnouncing(outer);
    }
    sltLayoutInstance* m_pCurrent = nullptr;
};

class PixelBinding : public sltLayoutEntryBinding
{
public:
    mmTransform GetPRS(ceEntity*, bool* valid, const mmTransform*, const sltLayoutEntryBinding*, s32) const override
    {
        if (valid)
            *valid = true;
        return m_oTransform;
    }
    mmTransform m_oTransform;
};

class DecorationPixels : public doDisplayPixelTest
{
protected:
    DecorationPixels() : doDisplayPixelTest(u"DecorationPixels", 128, 128) {}

    // The entries of the plot's layout file in file order, each read by its kind.
    static void ReadLayout(std::vector<std::unique_ptr<sltLayoutEntry>>& out)
    {
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(kLayoutFile));
        oxXMLElement* layout = sltLayoutDefinition::FindLayoutNode(&document);
        ASSERT_NE(nullptr, layout);
        for (oxXMLElement* child = layout->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (std::string(child->GetName()) != "LayoutEntry")
                continue;
            const std::string type = child->FindPath("Type")->GetData();
            std::unique_ptr<sltLayoutEntry> entry;
            if (type == "TREE")
                entry = std::make_unique<sltLayoutEntryTree>();
            else if (type == "FURNITURE")
                entry = std::make_unique<sltLayoutEntryFurniture>();
            ASSERT_TRUE(entry) << type;
            ASSERT_TRUE(entry->Serialize(child, false)) << type;
            out.push_back(std::move(entry));
        }
    }

    tfRecordingLog m_Log;
    // The layout entries' class property sets are registered with a property manager, which
    // deletes them at the end of the test (built without one, nobody would).
    ceTestStringTable m_Properties;
};
} // namespace

TEST_F(DecorationPixels, TheFoundationTreesAndFurnitureShowTheirModelsAndTheAbsentTreeTheGround)
{
    if (!m_bGl)
        return;
    std::vector<char> runs[2];
    for (auto& run : runs)
    {
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        // The sky off: the frame's clear colour is the background the pixels are compared with.
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
        doTreeCollection* trees = doTreeCollection::s_GetInstance(true)
                                      ? static_cast<doTreeCollection*>(doTreeCollection::s_GetInstance(true))
                                      : nullptr;
        auto* furniture = static_cast<doFurnitureCollection*>(doFurnitureCollection::s_GetInstance(true));
        ASSERT_NE(nullptr, trees);
        ASSERT_NE(nullptr, furniture);

        // The plot's layout file: four trees at the corners of a 40 m plot (the last one absent),
        // two boxes between them, each bound where its entry stands.
        std::vector<std::unique_ptr<sltLayoutEntry>> entries;
        std::vector<std::unique_ptr<PixelBinding>> bindings;
        sltLayoutInstance instance;
        ASSERT_NO_FATAL_FAILURE(ReadLayout(entries));
        ASSERT_EQ(6u, entries.size());
        for (const std::unique_ptr<sltLayoutEntry>& entry : entries)
        {
            bindings.push_back(std::make_unique<PixelBinding>());
            bindings.back()->m_oTransform = entry->GetPRS();
        }
        const P3f treeAt[] = {entries[0]->GetPosition(), entries[1]->GetPosition(), entries[2]->GetPosition(),
                              entries[3]->GetPosition()};
        for (u32 i = 0; i < bindings.size(); ++i)
        {
            bindings[i]->Bind(nullptr, entries[i].get());
            instance.GetBindings().push_back(bindings[i].get());
        }
        ceEntity entity;
        PixelLayouts layouts;
        layouts.Create(&entity, nullptr);
        layouts.m_pCurrent = &instance;
        layouts.Announce(*trees);
        layouts.Announce(*furniture);
        oxVector<dltLayoutVisibilityDecision> records;
        records.push_back({&layouts, 4});
        m_pDisplay->GetActorManager()->OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &records);
        EXPECT_EQ(3u, trees->GetObjectCount());
        EXPECT_EQ(2u, furniture->GetObjectCount());
        // The building's foundation: a flat blue box under the middle of the plot, its top at the
        // ground, with hardware instancing on.
        dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
        doObjectDesc foundationDesc;
        foundationDesc.m_strResourceFile = "Data/Gfx/Placeholder/b_aahop_t3.sgbin";
        foundationDesc.m_strPlaceholderFile = foundationDesc.m_strResourceFile;
        foundationDesc.m_iScene = 0;
        foundationDesc.m_oTransform.m_Position = P3f(0.f, 0.f, -0.5f);
        foundationDesc.m_oTransform.m_Scale = P3f(24.f, 24.f, 1.f);
        doObjectCollection* foundations = doFundationCollection::s_GetInstance(true);
        ASSERT_NE(nullptr, foundations);
        doObject* foundation = foundations->Create(foundationDesc);
        ASSERT_NE(nullptr, foundation);
        ASSERT_TRUE(foundation->GetNodePtr());

        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 64.f; // 2 pixels a metre
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 300.f;
        m_Camera.m_Position = P3f(0.f, 0.f, 150.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
        cglTimeDesc time;
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(128u, m_Rows.size());
        // The picture as a PNG file, read back.
        ASSERT_TRUE(ThroughPng("DecorationPixels.png"));
        run = m_vPng;

        // World (x, y) to the pixel: the image's top row is +y.
        auto pixel = [&](f32 x, f32 y) { return m_Rows[(u32)(64.f - 2.f * y)][(u32)(64.f + 2.f * x)]; };
        const std::string green = Text(40, 200, 60, 255);
        const std::string ground = m_Rows[64][2];
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(green, pixel(treeAt[i].x, treeAt[i].y)) << i;
        EXPECT_EQ(ground, pixel(treeAt[3].x, treeAt[3].y));
        EXPECT_NE(ground, pixel(-8.f, 0.f));
        EXPECT_NE(ground, pixel(8.f, 0.f));
        const std::string blue = Text(50, 80, 230, 255);
        for (const P3f& at : {P3f(0.f, 8.f, 0.f), P3f(0.f, -8.f, 0.f), P3f(-11.f, 11.f, 0.f), P3f(0.f, 0.f, 0.f)})
            EXPECT_EQ(blue, pixel(at.x, at.y)) << at.x << "," << at.y;
        EXPECT_EQ(ground, pixel(-13.f, 0.f));
        EXPECT_EQ(ground, pixel(0.f, 13.f));
        foundations->Remove(foundation);

        instance.GetBindings().clear();
        m_pDisplay->Stop();
        m_pDisplay->Exit();
        OX_DELETE(m_pDisplay);
        m_pDisplay = nullptr;
    }
    ASSERT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}
