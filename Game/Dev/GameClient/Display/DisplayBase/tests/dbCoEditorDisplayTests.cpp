// The editor display component: its display object made on demand and after a refresh, the shown
// flag it hands on and saves in one byte, the highlight messages and the selection queries.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "dbCoEditorDisplay.h"
#include "dbDisplayTestSupport.h"
#include "dbEditorDisplayManager.h"
#include "dbPsDisplay.h"
#include "deObjectBase.h"
#include "deObjectBaseCollection.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpPropertyManager.h"
#include "oxFileSystem.h"
#include "sbCoEditorPosition.h"
#include "sbSimLinks.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sltCoEditableData.h"
#include "sltLayoutEntry.h"
#include "cmeMessage.h"

namespace
{
class EditorDisplay : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_editor_display_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "models");
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        sgNodePtr holder = sgNode::s_Create();
        sgGraphicPtr node = sgGraphic::s_Create();
        node->SetName("crate");
        holder->AddChild(sgNodePtr(node));
        ASSERT_TRUE(engine->SaveGraph(oxString((m_Dir / "models/crate.sgbin").string().c_str()), holder));
        StartDisplay();
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_pCollection = deObjectBaseCollection::s_Find();
        ASSERT_NE(nullptr, m_pCollection);
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<dbCoEditorDisplay>("DBCOEDITORDISPLAY", dbCoEditorDisplay::E_COMPONENT_TYPE, 2);
        m_pPattern =
            m_pWorld->AddPattern("SHOWN", {"SBCOEDITORPOSITION", "DBCOEDITORDISPLAY", "SLTCOEDITABLEDATA"}, {}, 2);
        m_Log.Clear();
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_pCollection)
            for (doObject* object : m_pCollection->GetObjects())
                m_pCollection->Remove(object);
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        dbDisplayTest::TearDown();
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // A disabled element entity with a dummy entry; with a DISPLAY section unless asked otherwise
    // (without one the collection makes no object for it).
    dbCoEditorDisplay* MakeDisplay(bool withModel = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        if (withModel)
        {
            auto* display = new dbPsDisplay();
            display->m_sModel = "models/crate.sgbin";
            prototype->AddSection(display);
        }
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        auto* data = static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
        if (data)
            data->SetEntry(new sltLayoutEntry(sltELayoutEntryType_DUMMY));
        return static_cast<dbCoEditorDisplay*>(entity->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
    }

    bool m_bOwnsProperties = false;
    std::filesystem::path m_Home, m_Dir;
    deObjectBaseCollection* m_pCollection = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

// One refresh leaves the flag and a new object at the opposite of the flag before it; two in a
// row bring the flag back. Without an object to make, the flag falls to false.
TEST_F(EditorDisplay, RefreshMakesANewObjectAndTwoKeepTheShownFlag)
{
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown);
        dbCoEditorDisplay* display = MakeDisplay();
        ASSERT_NE(nullptr, display);
        if (shown)
            display->SetShown(true);
        ASSERT_EQ(shown, display->IsShown());
        display->Refresh(0);
        ASSERT_NE(nullptr, display->GetDisplayObject());
        EXPECT_EQ(!shown, display->IsShown());
        EXPECT_EQ(display, display->GetDisplayObject()->GetOwner());
        display->Refresh(0);
        EXPECT_EQ(shown, display->IsShown());
        EXPECT_EQ(1u, m_pCollection->GetObjectCount()); // the old object handed back each time
        EXPECT_TRUE(display->OnDestroy());
        EXPECT_EQ(nullptr, display->GetDisplayObject());
        EXPECT_EQ(0u, m_pCollection->GetObjectCount());
    }
    dbCoEditorDisplay* bare = MakeDisplay(false);
    bare->SetShown(true);
    EXPECT_FALSE(bare->IsShown());
    EXPECT_EQ(nullptr, bare->GetDisplayObject());
    mmAABB box;
    deObjectPickInfo pick;
    EXPECT_FALSE(bare->GetBoundingBox(box));
    EXPECT_FALSE(bare->GetSelectionInfo(pick));
}

// Validating a moved element moves its object through the simulation's editor-node entry: the
// object's root then stands where the element's position says; without the entry it stays.
TEST_F(EditorDisplay, AValidatedElementMovesItsObjectThroughTheSimulationsEntry)
{
    dbCoEditorDisplay* display = MakeDisplay();
    ASSERT_NE(nullptr, display);
    display->Refresh(0);
    ASSERT_NE(nullptr, display->GetDisplayObject());
    auto* object = dynamic_cast<deObjectBase*>(display->GetDisplayObject());
    ASSERT_NE(nullptr, object);
    ASSERT_TRUE(object->GetRootNode());
    auto* position =
        static_cast<sbCoEditorPosition*>(display->GetEntity()->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, position);
    const auto rootAt = [&] { return object->GetRootNode()->GetWorldMatrix().GetTranslation(); };

    sbSimLinks::s_Get().m_pfnEditorNodeTransform = nullptr;
    position->SetPosition(P3f(5.f, 6.f, 7.f));
    position->Validate();
    EXPECT_NE(P3f(5.f, 6.f, 7.f), rootAt()) << "no entry: the object stays";

    sbSimLinks::s_Get().m_pfnEditorNodeTransform = &dbCoEditorDisplay::s_LinkNodeTransform;
    position->SetPosition(P3f(12.5f, -4.f, 3.f));
    position->Validate();
    mmMatrix44 expected;
    position->GetMatrix(expected, false);
    const mmMatrix44& world = object->GetRootNode()->GetWorldMatrix();
    for (u32 i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], world[i], 1e-5f) << i;
    EXPECT_NEAR(12.5f, rootAt().x, 1e-5f);
    // An entity without the component is left alone.
    dbCoEditorDisplay::s_LinkNodeTransform(nullptr, mmTransform());
    sbSimLinks::s_Get().m_pfnEditorNodeTransform = nullptr;
}

// The saved chunk: version 0 holding the shown byte, byte for byte the golden file; read back
// into another component; a chunk too short for its byte changes nothing.
TEST_F(EditorDisplay, ShownFlagRoundTripsThroughItsChunk)
{
    dbCoEditorDisplay* display = MakeDisplay();
    display->SetShown(true);
    auto out = sbNewWriter();
    EXPECT_TRUE(display->Serialize(*out, nullptr));
    const std::vector<u8> bytes = sbBytesOf(*out);
    tfExpectGolden(tfGoldenPath("DisplayBase", "editor_display_v0.bin"),
                   std::vector<unsigned char>(bytes.begin(), bytes.end()));

    dbCoEditorDisplay* other = MakeDisplay();
    ASSERT_FALSE(other->IsShown());
    auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_TRUE(other->Serialize(*in, nullptr));
    EXPECT_TRUE(other->IsShown());
    EXPECT_EQ(bytes.size(), (size_t)in->Tell());

    const std::vector<u8> empty = sbChunkBytes(0, [](oxStreamIO&) {});
    dbCoEditorDisplay* third = MakeDisplay();
    auto shortIn = sbReaderOf(empty.data(), (u32)empty.size());
    EXPECT_TRUE(third->Serialize(*shortIn, nullptr));
    EXPECT_FALSE(third->IsShown());
    EXPECT_EQ(empty.size(), (size_t)shortIn->Tell());
}

// Highlight messages: switched on, the state's colour and opacity are taken; off, cleared; other
// codes, types and a missing state change nothing.
TEST_F(EditorDisplay, HighlightMessagesSetOrClearTheState)
{
    dbCoEditorDisplay* display = MakeDisplay();
    display->SetShown(true);
    dtHighlightState red;
    red.SetColor(dtEHighlightColor_RED);
    red.SetOpacityByte(128);
    const struct Row
    {
        const char* m_pszName;
        s32 m_iCode;
        s32 m_iType;
        u8 m_uOn;
        const dtHighlightState* m_pState;
        dtEHighlightColor m_eColor;
        u8 m_uOpacity;
    } rows[] = {
        {"on", 0, 9, 1, &red, dtEHighlightColor_RED, 128},
        {"other code", 1, 9, 0, &red, dtEHighlightColor_RED, 128},
        {"other type", 0, 8, 0, &red, dtEHighlightColor_RED, 128},
        {"no state", 0, 9, 0, nullptr, dtEHighlightColor_RED, 128},
        {"off", 0, 9, 0, &red, dtEHighlightColor_NONE, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        cmeMessage message(row.m_iType, display->GetEntity());
        message.SetParam<u8>(0, row.m_uOn);
        message.SetParam<const dtHighlightState*>(1, row.m_pState);
        display->OnMessage(row.m_iCode, message);
        EXPECT_EQ(row.m_eColor, display->GetHighlight().GetColor());
        EXPECT_EQ(row.m_uOpacity, display->GetHighlight().GetOpacityByte());
    }
    deObjectPickInfo pick;
    EXPECT_TRUE(display->GetSelectionInfo(pick));
    EXPECT_EQ(1, pick.m_uValid);
}
