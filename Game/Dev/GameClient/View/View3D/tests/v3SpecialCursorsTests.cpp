// The landscape, planet-editor, earth-view and avatar cursors: one stroke for both buttons and
// at most one LandscapeEdition command a stroke, the hover threshold on the planet, the keys
// the earth view takes from its camera, and the avatar view's focused node switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camEvent.h"
#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "cglTimeDesc.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "ledManager.h"
#include "oxMem.h"
#include "TestSupport/tfStringTable.h"
#include "sgNode.h"
#include "v3CursorAvatar.h"
#include "v3CursorEV.h"
#include "v3CursorLandscape.h"
#include "v3CursorPlanetEditor.h"
#include "vcmECommandType.h"

namespace
{
// A command that only keeps its first text.
class v3KeptCommand : public ccmCommand
{
public:
    explicit v3KeptCommand(ccmCommandDesc* desc) : ccmCommand(desc) {}
    bool Execute() override { return true; }
    ccmCommand* Clone() override { return OX_NEW(1) v3KeptCommand(m_pDesc); }
    bool Init(const oxString* first, const oxString*) override
    {
        m_Text = first ? first->c_str() : "<none>";
        return true;
    }
    std::string m_Text;
};

// A command manager whose every type makes a kept command; what the cursors post stays queued.
class v3KeptCommands : public ccmCommandManager
{
public:
    v3KeptCommands()
    {
        for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
        {
            m_vDescs.push_back(OX_NEW(1) ccmCommandDesc(oxFixedString("KEPT"), (s32)id));
            m_vPrototypes.push_back(OX_NEW(1) v3KeptCommand(m_vDescs.back()));
        }
    }
    ~v3KeptCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    // "<type> <text>" of every queued command.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> out;
        for (ccmCommand* command : m_vPending)
            out.push_back(std::to_string(command->GetDesc()->GetTypeId()) + " " +
                          static_cast<v3KeptCommand*>(command)->m_Text);
        return out;
    }
};

// The landscape cursor over an editor of its own whose strokes give a record when told to.
class v3TestLandscapeCursor : public v3CursorLandscape
{
public:
    ledManager* FindBrush() const override { return m_bLandscape ? m_pBrush.Get() : nullptr; }
    ledEditRecordPtr TakeEdit(ledManager&) override
    {
        ++m_uTaken;
        return m_bChanges ? ledEditRecordPtr(OX_NEW(2) ledEditRecord(nullptr, nullptr, nullptr)) : ledEditRecordPtr();
    }
    oxRefPtr<ledManager> m_pBrush{OX_NEW(2) ledManager()};
    bool m_bLandscape = true;
    bool m_bChanges = true;
    u32 m_uTaken = 0;
};

// The planet editor over a planet of its own, the mouse always over one scripted point.
class v3TestPlanetCursor : public v3CursorPlanetEditor
{
public:
    ggPlanetManager* FindPlanet() const override { return m_pPlanet.Get(); }
    bool CastMouseRay(const camEvent&, P3f& hit) const override
    {
        hit = m_Hit;
        return m_bHit;
    }
    oxRefPtr<ggPlanetManager> m_pPlanet{OX_NEW(0) ggPlanetManager()};
    P3f m_Hit = P3f(10.f, 0.f, 0.f);
    bool m_bHit = true;
};

camEvent KeyEvent(u32 key)
{
    camEvent event;
    event.m_uCode = camEvent::s_MakeKeyCode(2, key);
    return event;
}

class SpecialCursors : public ::testing::Test
{
protected:
    void SetUp() override { v3CursorLandscape::s_ForgetUpdateCounter(); }
    tfStringTableLog log;
};
} // namespace

TEST_F(SpecialCursors, BothButtonsMakeOneStrokeThatEndsWithTheSecondRelease)
{
    const std::string edition = std::to_string((s32)vcmECommandType_LANDSCAPE) + " <none>";
    struct Row
    {
        const char* name;
        const char* buttons; // L/R press, l/r release
        bool changes;
        u32 taken;  // strokes ended
        u32 posted; // LandscapeEdition commands
        s32 kind;   // the editor's stroke kind at the end
    } rows[] = {
        {"left then right, left released first", "LRlr", true, 1, 1, 0},
        {"right then left, right released first", "RLrl", true, 1, 1, 1},
        {"one released: the stroke goes on", "LRl", true, 0, 0, 0},
        {"a second press of the same button is ignored", "LLl", true, 1, 1, 1},
        {"a stroke without a record posts nothing", "Ll", false, 1, 0, 1},
        {"two strokes", "LlRr", true, 2, 2, 0},
    };
    for (const Row& row : rows)
    {
        v3KeptCommands queue;
        v3TestLandscapeCursor cursor;
        cursor.m_bChanges = row.changes;
        const camEvent event;
        for (const char* c = row.buttons; *c; ++c)
        {
            switch (*c)
            {
            case 'L':
                cursor.OnMouseDownLeft(event);
                break;
            case 'R':
                cursor.OnMouseDownRight(event);
                break;
            case 'l':
                cursor.OnMouseUpLeft(event);
                break;
            case 'r':
                cursor.OnMouseUpRight(event);
                break;
            }
        }
        EXPECT_EQ(row.taken, cursor.m_uTaken) << row.name;
        EXPECT_EQ(std::vector<std::string>(row.posted, edition), queue.Queued()) << row.name;
        EXPECT_EQ(row.kind, cursor.m_pBrush->GetStrokeKind()) << row.name;
        EXPECT_EQ(row.changes && row.taken > 0, (bool)cursor.GetLastEdit()) << row.name;
    }
    // Without a landscape nothing happens.
    v3KeptCommands queue;
    v3TestLandscapeCursor none;
    none.m_bLandscape = false;
    none.OnMouseDownLeft(camEvent());
    none.OnMouseUpLeft(camEvent());
    EXPECT_FALSE(none.IsLeftDown());
    EXPECT_EQ(0u, none.m_uTaken);
    EXPECT_TRUE(queue.Queued().empty());
}

TEST_F(SpecialCursors, ThePlanetEditorHoversOnlyAboveTheDotThreshold)
{
    struct Row
    {
        const char* name;
        std::vector<P3f> directions;
        s32 hovered;
    } rows[] = {
        {"exactly 0.995 is not enough", {P3f(0.995f, 0.0998749f, 0.f)}, -1},
        {"just above it is", {P3f(0.9951f, 0.0989f, 0.f)}, 0},
        {"the nearest wins", {P3f(0.9951f, 0.0989f, 0.f), P3f(0.999f, 0.0447f, 0.f)}, 1},
        {"on equal values the later one", {P3f(1.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}, 1},
        {"the far side", {P3f(-1.f, 0.f, 0.f)}, -1},
    };
    for (const Row& row : rows)
    {
        v3TestPlanetCursor cursor;
        for (const P3f& d : row.directions)
        {
            ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
            continent->SetDirection(d);
            cursor.m_pPlanet->AddContinent(continent);
        }
        camEvent move;
        cursor.OnMouseMove(move);
        EXPECT_EQ(row.hovered, cursor.m_pPlanet->GetPicked()) << row.name;
        EXPECT_EQ(row.hovered >= 0, cursor.HasItemHit()) << row.name;
        // A press selects what is hovered.
        cursor.OnMouseDownLeft(move);
        EXPECT_EQ(row.hovered, cursor.m_pPlanet->GetSelected()) << row.name;
        cursor.OnMouseUpLeft(move);
        EXPECT_FALSE(cursor.HasItemHit());
    }
}

TEST_F(SpecialCursors, ThePlanetEditorTurnsScalesAndDeletesTheSelectedContinent)
{
    v3TestPlanetCursor cursor;
    for (const P3f& d : {P3f(1.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f)})
    {
        ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
        continent->SetDirection(d);
        cursor.m_pPlanet->AddContinent(continent);
    }
    ggPlanetManager& planet = *cursor.m_pPlanet;
    camEvent event;
    cursor.OnMouseDownLeft(event);
    cursor.OnMouseUpLeft(event);
    ASSERT_EQ(0, planet.GetSelected());
    planet.SetEditorMode(1);
    cursor.OnMouseDownRight(event);
    event.m_iDX = 30;
    event.m_iDY = 15;
    const f32 angle = planet.GetSelectedAngle();
    cursor.OnMouseMove(event);
    EXPECT_FLOAT_EQ(angle + 45.f * v3CursorPlanetEditor::k_fTurnPerPixel, planet.GetSelectedAngle());
    planet.SetEditorSubMode(1);
    const f32 scale = planet.GetSelectedScale();
    cursor.OnMouseMove(event);
    EXPECT_FLOAT_EQ(scale + 45.f * v3CursorPlanetEditor::k_fScalePerPixel, planet.GetSelectedScale());
    EXPECT_TRUE(cursor.OnMouseUpRight(event));
    EXPECT_TRUE(cursor.OnCursorArrow(KeyEvent(0x25))) << "the arrows never move the camera here";

    // Suppr deletes the selected one; nothing is selected afterwards, and a second Suppr
    // deletes nothing.
    cursor.OnCursorSuppr(event);
    ASSERT_EQ(1u, planet.GetContinentCount());
    EXPECT_EQ(P3f(0.f, 1.f, 0.f), planet.GetContinent(0)->GetDirection());
    EXPECT_EQ(-1, planet.GetSelected());
    cursor.OnCursorSuppr(event);
    EXPECT_EQ(1u, planet.GetContinentCount());
}

TEST_F(SpecialCursors, TheEarthViewTakesOnlyPageUpAndPageDownFromItsCamera)
{
    struct Row
    {
        u32 key;
        bool taken;
    } rows[] = {{0x21, true}, {0x22, true}, {0x25, false}, {0x26, false}, {0x27, false}, {0x28, false}};
    v3CursorEV cursor;
    for (const Row& row : rows)
        EXPECT_EQ(row.taken, cursor.OnCursorArrow(KeyEvent(row.key))) << std::hex << row.key;
}

TEST_F(SpecialCursors, TheAvatarCursorSwitchesTheFocusedNodeOffEveryFrame)
{
    v3KeptCommands commands;
    v3CursorAvatar cursor;
    ASSERT_TRUE(cursor.Ignite());
    EXPECT_EQ(2u, cursor.GetReferences().size());
    sgNodePtr root(OX_NEW(0) sgNode());
    sgNodePtr child(OX_NEW(0) sgNode());
    ASSERT_TRUE(root->AddChild(child));
    cglTimeDesc time;
    cursor.Update(time); // no node: nothing to do
    cursor.SetFocusedNode(root);
    for (int frame = 0; frame < 3; ++frame)
    {
        root->SetStateRecursive(1);
        ASSERT_EQ(1u, child->GetState());
        cursor.Update(time);
        EXPECT_EQ(0u, root->GetState()) << frame;
        EXPECT_EQ(0u, child->GetState()) << frame;
    }
    root->SetStateRecursive(1);
    cursor.Activate(true);
    EXPECT_EQ(0u, child->GetState());

    cursor.OnMouseDownLeft(camEvent());
    cursor.OnMouseDownRight(camEvent());
    const std::string avatar = std::to_string((s32)vcmECommandType_CURSORAVATAR);
    EXPECT_EQ((std::vector<std::string>{avatar + " MouseDownLeft", avatar + " MouseDownRight"}), commands.Queued());

    ASSERT_TRUE(cursor.Stop());
    EXPECT_FALSE(cursor.GetFocusedNode());
    EXPECT_TRUE(cursor.GetReferences().empty());
}

TEST_F(SpecialCursors, TheLandscapeBrushPaintsOncePerInputUpdateAndNeverOnTheFirstMove)
{
    // Each step: a button change or a move in an input update; the strengths painted.
    struct Step
    {
        char act; // 'L' left down, 'R' right down, 'l' / 'r' up, 'm' move
        u32 frame;
        const char* painted; // what the whole run painted after this step
    } steps[] = {
        {'L', 1, ""},   {'m', 1, ""},   // the first counter seen: it paints nothing
        {'m', 2, "+"},                  // a new update paints
        {'m', 2, "+"},                  // the same update once only
        {'l', 2, "+"},  {'m', 3, "+"},  // no button: no paint
        {'R', 3, "+"},  {'m', 3, "+-"}, // the last paint was in update 2; the right button paints negative
        {'m', 3, "+-"}, {'m', 4, "+--"}, {'L', 4, "+--"}, {'m', 5, "+---"}, // both down: the right one's sign
    };
    class Painting : public v3TestLandscapeCursor
    {
    public:
        void Paint(ledManager&, f32 strength) override
        {
            m_Painted += strength == 0.5f ? "+" : strength == -0.5f ? "-" : "?";
        }
        std::string m_Painted;
    } cursor;
    cglTimeDesc time;
    time.m_fDeltaTime = 0.5f;
    camEvent event;
    event.m_pTimeDesc = &time;
    for (const Step& step : steps)
    {
        time.m_uFrame = step.frame;
        switch (step.act)
        {
        case 'L':
            cursor.OnMouseDownLeft(event);
            break;
        case 'R':
            cursor.OnMouseDownRight(event);
            break;
        case 'l':
            cursor.OnMouseUpLeft(event);
            break;
        case 'r':
            cursor.OnMouseUpRight(event);
            break;
        default:
            cursor.OnMouseMove(event);
            break;
        }
        EXPECT_EQ(step.painted, cursor.m_Painted) << step.act << step.frame;
    }
}
