// The selection display: its list (one entry per entity, in the order of selection, taken out by
// Remove or by the reset of its scene), the highlight switched on and off through the display's
// highlight service (seen by the entities' editor displays), and the outline drawn for its valid entities only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbCursorSelectionDisplay.h"
#include "cmeMessage.h"
#include "dbDisplayUtils.h"
#include "dtCoTransportLine.h"
#include "dtHighlightState.h"
#include "mgShape3D.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sbSimMessenger.h"

namespace
{
// What the entities' editor displays were told by the highlight service, in order: the entity
// and the road highlight's colour index (NONE when switched off) and opacity.
std::vector<std::pair<ceEntity*, dtEHighlightColor>> s_vHighlights;
std::vector<u8> s_vOpacities;

class RecordingEditorDisplay : public ceComponent
{
public:
    RecordingEditorDisplay() { BindPool("DBCOEDITORDISPLAY"); }
    void OnMessage(s32, const cmeMessage& message) override
    {
        if (message.GetType() != dtCoTransportLine::E_MESSAGE_HIGHLIGHT)
            return;
        const auto* road = message.GetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset);
        const bool on = message.GetParam<u8>(dtCoTransportLine::k_HighlightShowOffset) != 0;
        s_vHighlights.emplace_back(static_cast<ceEntity*>(message.GetData()),
                                   on && road ? road->GetColor() : dtEHighlightColor_NONE);
        s_vOpacities.push_back(road ? road->GetOpacityByte() : 0);
    }
};

class CursorDisplay : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<RecordingEditorDisplay>("DBCOEDITORDISPLAY", dbDisplayUtils::E_EDITOR_DISPLAY_COMPONENT);
        m_apPatterns[0] = m_pWorld->AddPattern("GAMELOT", {"SBCOENTITYPOSITION", "DBCOEDITORDISPLAY"}, {}, 0);
        m_apPatterns[1] = m_pWorld->AddPattern("EDITORLOT", {"SBCOENTITYPOSITION", "DBCOEDITORDISPLAY"}, {}, 2);
        m_pMessenger = std::make_unique<sbSimMessenger>();
        m_oSections.SetName("ENTITYPOSITION");
        m_oSections.SetElementName("EntityPosition");
        m_oSections.SetTypeId(sbPsEntityPosition::E_SECTION_TYPE);
        m_oSections.Init();
        ASSERT_TRUE(m_Display.Init());
        s_vHighlights.clear();
        s_vOpacities.clear();
    }
    void TearDown() override
    {
        for (std::unique_ptr<ceEntity>& entity : m_vEntities)
            if (entity->IsValid())
                entity->Destroy();
        m_vEntities.clear();
        m_pMessenger.reset();
        m_oSections.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // An entity of that scene (0 game, 2 building editor) on a 6 by 4 footprint at height 3.
    ceEntity* NewEntity(u32 scene)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_apPatterns[scene == 0 ? 0 : 1]);
        auto* section = new sbPsEntityPosition();
        section->SetShapeSize(P3f(6.0f, 4.0f, 10.0f));
        prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        if (auto* position =
                dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
            position->SetPosition(P3f(10.f, 20.f, 3.f));
        return entity;
    }
    std::vector<ceEntity*> Selection() const
    {
        return std::vector<ceEntity*>(m_Display.GetSelection().begin(), m_Display.GetSelection().end());
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oSections;
    ceEntityPattern* m_apPatterns[2] = {nullptr, nullptr};
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    dbCursorSelectionDisplay m_Display;
};
} // namespace

TEST_F(CursorDisplay, SelectionListsEachEntityOnceInItsOrder)
{
    ceEntity* a = NewEntity(0);
    ceEntity* b = NewEntity(0);
    ceEntity* unlisted = NewEntity(0);
    // Each row: the list after the step, and the highlight switch it asked for (NONE: off;
    // COUNT: none asked).
    const dtEHighlightColor none = dtEHighlightColor_COUNT;
    struct Row
    {
        const char* m_szWhat;
        void (dbCursorSelectionDisplay::*m_pfnStep)(ceEntity*);
        ceEntity* m_pEntity;
        std::vector<ceEntity*> m_Expected;
        dtEHighlightColor m_eHighlight;
    };
    const Row rows[] = {
        {"added", &dbCursorSelectionDisplay::Add, a, {a}, dtEHighlightColor_WHITE},
        {"another added", &dbCursorSelectionDisplay::Add, b, {a, b}, dtEHighlightColor_WHITE},
        {"added twice", &dbCursorSelectionDisplay::Add, a, {a, b}, none},
        {"removing one not listed", &dbCursorSelectionDisplay::Remove, unlisted, {a, b}, none},
        {"removing null", &dbCursorSelectionDisplay::Remove, nullptr, {a, b}, none},
        {"adding null", &dbCursorSelectionDisplay::Add, nullptr, {a, b}, none},
        {"removed", &dbCursorSelectionDisplay::Remove, a, {b}, dtEHighlightColor_NONE},
        {"added again, last", &dbCursorSelectionDisplay::Add, a, {b, a}, dtEHighlightColor_WHITE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        s_vHighlights.clear();
        s_vOpacities.clear();
        (m_Display.*row.m_pfnStep)(row.m_pEntity);
        EXPECT_EQ(row.m_Expected, Selection());
        if (row.m_eHighlight == none)
        {
            EXPECT_TRUE(s_vHighlights.empty());
        }
        else
        {
            ASSERT_EQ(1u, s_vHighlights.size());
            EXPECT_EQ(row.m_pEntity, s_vHighlights[0].first);
            EXPECT_EQ(row.m_eHighlight, s_vHighlights[0].second);
            if (row.m_eHighlight == dtEHighlightColor_WHITE)
            {
                EXPECT_EQ(153u, s_vOpacities[0]); // 0.6 of 255
            }
        }
    }
    EXPECT_EQ(mgColor(255, 255, 255, 255), m_Display.GetHighlightColour());
}

TEST_F(CursorDisplay, ResetTakesOutOnlyThatScenesEntities)
{
    ceEntity* game1 = NewEntity(0);
    ceEntity* editor = NewEntity(2);
    ceEntity* game2 = NewEntity(0);
    for (ceEntity* entity : {game1, editor, game2})
        m_Display.Add(entity);
    s_vHighlights.clear();
    m_Display.Reset(1); // no entity of that scene
    EXPECT_EQ((std::vector<ceEntity*>{game1, editor, game2}), Selection());
    m_Display.Reset(0);
    EXPECT_EQ((std::vector<ceEntity*>{editor}), Selection());
    m_Display.Reset(2);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(s_vHighlights.empty()); // the highlights stay as they were
}

TEST_F(CursorDisplay, AnIdleEntityIsNotOutlinedButStaysSelected)
{
    ceEntity* kept = NewEntity(0);
    ceEntity* idle = NewEntity(0);
    m_Display.Add(kept);
    m_Display.Add(idle);
    mgShape3D shapes; // without a device: the lines are kept in order
    m_Display.RenderOn(shapes);
    // Two closed footprints of four sides at the position's height plus 0.5, in light yellow.
    ASSERT_EQ(8u, shapes.GetLines().size());
    for (const mgShape3D::Line& line : shapes.GetLines())
    {
        EXPECT_FLOAT_EQ(3.5f, line.m_From.z);
        EXPECT_FLOAT_EQ(3.5f, line.m_To.z);
        EXPECT_EQ(mgColor(255, 255, 128, 255), line.m_FromColor);
    }
    // The four sides run round the 6 by 4 rectangle about (10, 20) and close on the first corner.
    f32 perimeter = 0.f;
    for (u32 i = 0; i < 4; ++i)
    {
        const mgShape3D::Line& line = shapes.GetLines()[i];
        perimeter += (line.m_To - line.m_From).Length();
        EXPECT_EQ(line.m_To, shapes.GetLines()[(i + 1) % 4].m_From);
    }
    EXPECT_NEAR(20.f, perimeter, 1e-3f);
    idle->Destroy(); // idle from now on
    ASSERT_FALSE(idle->IsValid());
    shapes.ClearLines();
    m_Display.RenderOn(shapes);
    EXPECT_EQ(4u, shapes.GetLines().size());
    EXPECT_EQ((std::vector<ceEntity*>{kept, idle}), Selection());
}
