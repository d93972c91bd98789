/*
 * Plays ANIMATION blocs on the actors of a test scene and checks how long each bloc runs and what
 * its actor plays meanwhile. A test writes the bloc as XML, turns it into a definition with Read,
 * makes and starts the runtime bloc with Start, then steps it with Frame, which is also given the
 * walker. The bloc's status and the walker's own motion state are then compared. SetUp leaves the
 * walker motionless, so a motion seen afterwards was started by the test or its bloc. The last two
 * tests step nothing: they look at the collected motion names and at the definition's values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlStatic.h"
#include "lenBlocDefinition_Animation.h"
#include "lenBloc_Animation.h"
#include "lenMotionBlocTestSupport.h"
#include "lsnActorStatic.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"

namespace
{
class AnimationBloc : public lenMotionBlocTest
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base SetUp only leaves that function, so the failure has to
        // be asked for here before going on.
        lenMotionBlocTest::SetUp();
        if (HasFatalFailure())
            return;
        // A 1 s nod and a 1 s sway played looping.
        ASSERT_TRUE(lenWriteMotion("Nod.motion", 1.0f, {{"Bip01", {P3f(0, 0, 0), P3f(0, 0, 0.2f)}}}));
        ASSERT_TRUE(lenWriteMotion("Sway.motion", 1.0f, {{"Bip01", {P3f(0, 0, 0), P3f(0.3f, 0, 0)}}}));
        // Named gives null when the file makes no actor, and the cast gives null for an actor of
        // another class. The one ASSERT below catches both.
        m_pWalker = dynamic_cast<lsnActorStatic*>(Named("walker", "pedestrian"));
        m_pProp = dynamic_cast<lsnActorStatic*>(Named("prop", "static"));
        Named("marker", "waypoint");
        ASSERT_TRUE(m_pWalker && m_pProp);
        MakeSeen(*m_pWalker);
        // The walker stands still: its default walk is stopped and no idle motion follows.
        if (auto* display = dynamic_cast<dlStatic*>(m_pWalker->GetDisplayObject()))
        {
            display->GetIdleMotions().clear();
            display->SetIdleMotion(motActorMotionPtr());
            display->StopMotion(true);
        }
        ASSERT_FALSE(m_pWalker->IsMotionPlaying(false));
    }
    // The inner text goes in as raw XML, so it must be well formed. An empty string gives a bloc
    // with default properties.
    static std::string Element(const std::string& inside)
    {
        return "<bloc><type>ANIMATION</type>" + inside + "</bloc>";
    }

    lsnActorStatic* m_pWalker = nullptr;
    lsnActorStatic* m_pProp = nullptr;
};

TEST_F(AnimationBloc, ABlocWithoutAPlayableActorEndsInTheUpdateItStartsWithoutExecuting)
{
    const char* rows[] = {
        "",                                                               // all defaults
        "<reference>nobody</reference><animation>Nod.motion</animation>", // not in the scene
        "<reference>marker</reference><animation>Nod.motion</animation>", // a waypoint, no static actor
    };
    for (const char* row : rows)
    {
        SCOPED_TRACE(row);
        const lenBlocDefinition* definition = Read(Element(row));
        ASSERT_NE(nullptr, definition);
        // Start destroys the bloc of the row before, so each row runs a fresh one.
        Start(*definition);
        EXPECT_EQ(lenEBlocStatus_DONE, Frame(0.1f, {m_pWalker}));
        EXPECT_FALSE(m_pWalker->IsMotionPlaying(false));
    }
    // Without a context nothing resolves either.
    const lenBlocDefinition* definition =
        Read(Element("<reference>walker</reference><animation>Nod.motion</animation>"));
    // Start hands over the scene, so a bloc without one is made by hand. The old bloc goes first,
    // because m_pBloc is the pointer TearDown destroys it through.
    lenBloc::s_Destroy(m_pBloc);
    m_pBloc = lenBloc::s_Create(definition->GetType(), definition);
    ASSERT_NE(nullptr, m_pBloc);
    // Actor and motion are both good names here, which leaves the null scene as the reason to end.
    m_pBloc->Start(nullptr);
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    EXPECT_FALSE(m_pWalker->IsMotionPlaying(false));
}

TEST_F(AnimationBloc, TheBlocLastsWhileTheMotionPlaysFromItsStartTime)
{
    const lenBlocDefinition* definition = Read(Element(
        "<reference>walker</reference><animation>Nod.motion</animation><startTime>0.5</startTime><speed>1</speed>"));
    ASSERT_NE(nullptr, definition);
    Start(*definition);
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.1f, {m_pWalker}));
    const motActorMotionPtr nod = mgEngineDx::s_GetInstance()->GetMotionBank()->GetMotion(oxString("Nod.motion"));
    ASSERT_TRUE(nod);
    // The bloc plays the bank's own motion object, so the two pointers are equal.
    EXPECT_EQ(nod, m_pWalker->GetPlayingMotion());
    // Half of the 1 s motion is left: the bloc ends once it has played.
    int frames = 1;
    // The count starts at 1 for the frame above, and the frame that returns DONE is not counted.
    // With 0.5 s left at speed 1 and steps of 0.1 s that is about 5, and 4 to 7 leaves room for
    // rounding. The limit of 50 keeps a bloc that does not end from hanging the test.
    while (Frame(0.1f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 50)
        ++frames;
    EXPECT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 7);
    EXPECT_FALSE(m_pWalker->IsMotionPlaying(false));
}

TEST_F(AnimationBloc, ALoopingMotionRunsOnOrEndsTheBlocAfterItsFirstCycle)
{
    struct Row
    {
        bool m_bBreakOnLoop;
        bool m_bEnds;
    };
    for (const Row& row : {Row{false, false}, Row{true, true}})
    {
        SCOPED_TRACE(row.m_bBreakOnLoop);
        const lenBlocDefinition* definition =
            Read(Element(std::string("<reference>walker</reference><animation>Sway.motion</animation>"
                                     "<isLooping>1</isLooping><isBreakOnLoop>") +
                         (row.m_bBreakOnLoop ? "1" : "0") + "</isBreakOnLoop>"));
        ASSERT_NE(nullptr, definition);
        Start(*definition);
        int frames = 0;
        // Counts the running frames alone. A 1 s cycle in steps of 0.1 s is about 10 of them,
        // hence 8 to 12 for the bloc that breaks. The other reaches the limit of 40, four whole
        // cycles.
        while (Frame(0.1f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 40)
            ++frames;
        if (row.m_bEnds)
        {
            EXPECT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
            EXPECT_GE(frames, 8);
            EXPECT_LE(frames, 12);
        }
        else
        {
            EXPECT_EQ(lenEBlocStatus_RUNNING, m_pBloc->GetStatus());
            EXPECT_EQ(40, frames);
        }
        // The actor goes on looping the motion either way.
        EXPECT_TRUE(m_pWalker->IsMotionPlaying(false));
        ASSERT_TRUE(m_pWalker->GetPlayingMotion());
        // The motion's name is the file name in capitals without its extension.
        EXPECT_STREQ("SWAY", m_pWalker->GetPlayingMotion()->GetName().c_str());
        // The loop outlives its bloc, so it is stopped here to let the next row begin with a still
        // walker.
        if (auto* display = dynamic_cast<dlStatic*>(m_pWalker->GetDisplayObject()))
            display->StopMotion(true);
    }
}

TEST_F(AnimationBloc, WithoutAMotionToPlayTheBlocFollowsWhatTheDisplayPlays)
{
    // An unknown motion on a pedestrian standing still, and a static prop that plays nothing.
    for (const char* row : {"<reference>walker</reference><animation>Missing.motion</animation>",
                            "<reference>prop</reference><animation>Nod.motion</animation>"})
    {
        SCOPED_TRACE(row);
        Start(*Read(Element(row)));
        EXPECT_EQ(lenEBlocStatus_DONE, Frame(0.1f, {m_pWalker}));
        EXPECT_FALSE(m_pWalker->IsMotionPlaying(false));
        EXPECT_FALSE(m_pProp->IsMotionPlaying(false));
    }
    // An unknown motion while the walker plays its walk: the bloc follows the walk.
    m_pWalker->PlayLoopMotion(m_pWalker->GetMotion("walk"));
    ASSERT_TRUE(m_pWalker->IsMotionPlaying(true));
    Start(*Read(Element("<reference>walker</reference><animation>Missing.motion</animation>")));
    // The motion asked for does not exist, so the status comes from the display: still walker,
    // DONE; walking walker, RUNNING.
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.1f, {m_pWalker}));
}

TEST_F(AnimationBloc, TheMotionsOfAProgramAreCollectedOnceInTheirFirstSpelling)
{
    const lenBlocDefinition* serial =
        Read("<bloc><type>SERIAL</type>" + Element("<reference>walker</reference><animation>Nod.motion</animation>") +
             Element("<reference>prop</reference><animation>nod.MOTION</animation>") + Element("") +
             Element("<animation>Sway.motion</animation>") + "</bloc>");
    ASSERT_NE(nullptr, serial);
    ASSERT_EQ(4u, serial->GetChildCount());
    Start(*serial);
    oxVString list;
    // The list already holds one name before the call. The fourth bloc's "Sway.motion" differs
    // from it in case alone and is not added, nor is "nod.MOTION" after "Nod.motion". The bloc
    // without an animation adds no empty name, so two names remain.
    list.push_back(oxString("SWAY.motion"));
    m_pBloc->CollectAnimations(list);
    std::vector<std::string> names;
    for (const oxString& name : list)
        names.push_back(name.c_str());
    EXPECT_EQ((std::vector<std::string>{"SWAY.motion", "Nod.motion"}), names);
}

TEST_F(AnimationBloc, TheDefinitionKeepsItsDefaultsAndItsStartTimeInRange)
{
    lenBlocDefinition_Animation definition;
    EXPECT_EQ(lenEBlocType_ANIMATION, definition.GetType());
    EXPECT_EQ(0.0f, definition.GetStartTime());
    EXPECT_EQ(1.0f, definition.GetSpeed());
    EXPECT_FALSE(definition.IsLooping());
    EXPECT_FALSE(definition.IsBreakOnLoop());
    EXPECT_TRUE(definition.IsRevertToDefault());
    EXPECT_FALSE(definition.HasDynProperties());
    struct Row
    {
        const char* m_szText;
        f32 m_fStored;
    };
    // Set through the property system, a time outside 0 to 10000 is brought to the range.
    for (const Row& row : {Row{"2.5", 2.5f}, Row{"20000", 10000.0f}, Row{"-3", 0.0f}, Row{"10000", 10000.0f}})
    {
        SCOPED_TRACE(row.m_szText);
        mpProperty* property = definition.GetProperty("startTime");
        ASSERT_NE(nullptr, property);
        mpBaseVariable* variable = property->GetVariable(&definition);
        ASSERT_NE(nullptr, variable);
        ASSERT_NE(nullptr, variable->GetRestriction().get());
        // The restriction acts on this path: "20000" is stored as 10000 and "-3" as 0, while
        // "10000" is inside the range and stays.
        variable->FromString(oxString(row.m_szText));
        EXPECT_EQ(row.m_fStored, definition.GetStartTime());
    }
}
} // namespace
