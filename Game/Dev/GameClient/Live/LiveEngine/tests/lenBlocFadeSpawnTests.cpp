/*
 * Runs FADE and SPAWN blocs, read from XML, on actors of a test scene and steps them by given
 * times. After the steps, the opacity, visibility and placement of the actor, or the motion pause
 * of its display node, are compared with expected values, in tables where there are several cases.
 * Each test first makes the actor named prop, because the blocs refer to it by that name, then
 * calls Start and after it Step.
 */
#include <gtest/gtest.h>

#include <string>

#include "dlActor.h"
#include "lenActionBlocTestSupport.h"
#include "lenBloc_Action.h"
#include "sgNode.h"

namespace
{
class FadeSpawnBlocs : public lenActionBlocTest
{
protected:
    // The reference is fixed to prop, so a test must have an actor of that name. Target and
    // duration are text because they are read from the XML like the rest.
    static std::string Fade(const char* target, const char* duration)
    {
        return std::string("<bloc><type>FADE</type><reference>prop</reference><target>") + target +
               "</target><duration>" + duration + "</duration></bloc>";
    }
};

TEST_F(FadeSpawnBlocs, AFadeMovesTheOpacityLinearlyAndLandsOnTheTarget)
{
    struct Frame
    {
        f32 m_fSeconds;
        lenEBlocStatus m_eStatus;
        f32 m_fOpacity;
        bool m_bVisible;
    };
    struct Row
    {
        const char* m_szName;
        // Opacity set before the fade. It does not count for a hidden actor: the row that starts
        // hidden at 0.7 expects 0.25 after 0.25 s, so its fade begins at 0.
        f32 m_fStart;
        bool m_bStartVisible;
        const char* m_szTarget;
        // Time for a change of a full 1.0, not for the fade at hand: from 0.5 to 1 with a duration
        // of 2 takes 0.5 * 2 = 1 s.
        const char* m_szDuration;
        std::vector<Frame> m_vSteps;
    };
    // From 0.8 to 0.2 the steps of 0.3 and 0.25 s give 0.5 and 0.25; the last 0.1 s would lead to
    // 0.15, but the fade stops at 0.2. An actor that reaches 0 is hidden as well.
    const Row rows[] = {
        {"out over 2 s, hidden at the end",
         1.0f,
         true,
         "0",
         "2",
         {{0.5f, lenEBlocStatus_RUNNING, 0.75f, true},
          {0.5f, lenEBlocStatus_RUNNING, 0.5f, true},
          {0.5f, lenEBlocStatus_RUNNING, 0.25f, true},
          {0.5f, lenEBlocStatus_DONE, 0.0f, false}}},
        {"0.5 up to 1 takes 1 s",
         0.5f,
         true,
         "1",
         "2",
         {{0.25f, lenEBlocStatus_RUNNING, 0.625f, true},
          {0.25f, lenEBlocStatus_RUNNING, 0.75f, true},
          {0.25f, lenEBlocStatus_RUNNING, 0.875f, true},
          {0.25f, lenEBlocStatus_DONE, 1.0f, true}}},
        {"a hidden actor starts from 0 and shows in the first frame",
         0.7f,
         false,
         "1",
         "1",
         {{0.25f, lenEBlocStatus_RUNNING, 0.25f, true}}},
        {"0.8 down to 0.2 takes 0.6 s and passes 0.5 at 0.3 s",
         0.8f,
         true,
         "0.2",
         "1",
         {{0.3f, lenEBlocStatus_RUNNING, 0.5f, true},
          {0.25f, lenEBlocStatus_RUNNING, 0.25f, true},
          {0.1f, lenEBlocStatus_DONE, 0.2f, true}}},
        {"a 10 s step lands exactly on the target", 1.0f, true, "0", "2", {{10.0f, lenEBlocStatus_DONE, 0.0f, false}}},
        {"a duration of 0 is instant", 0.0f, false, "1", "0", {{0.0f, lenEBlocStatus_DONE, 1.0f, true}}},
    };
    lsnActor* prop = Named("prop", "static");
    ASSERT_NE(nullptr, prop);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // One actor serves all rows, and the first row leaves it hidden at 0, so opacity and
        // visibility are both set afresh. The row's visibility comes last, after the opacity.
        prop->SetVisible(true);
        prop->SetOpacity(row.m_fStart);
        prop->SetVisible(row.m_bStartVisible);
        Start(*Read(Fade(row.m_szTarget, row.m_szDuration)));
        for (const Frame& step : row.m_vSteps)
        {
            EXPECT_EQ(step.m_eStatus, lenActionBlocTest::Step(step.m_fSeconds));
            // The step that ends the fade must give the target itself, so it is compared exactly;
            // the values before it are computed and may carry rounding.
            if (step.m_eStatus == lenEBlocStatus_DONE)
                EXPECT_EQ(step.m_fOpacity, prop->GetOpacity());
            else
                EXPECT_NEAR(step.m_fOpacity, prop->GetOpacity(), 1e-5f);
            EXPECT_EQ(step.m_bVisible, prop->IsVisible());
        }
    }
    EXPECT_EQ(0u, Reports());
}

TEST_F(FadeSpawnBlocs, AFadeToTheAlphaAlreadyHeldEndsInItsStartUntouched)
{
    lsnActor* prop = Named("prop", "static");
    ASSERT_NE(nullptr, prop);
    prop->SetOpacity(0.5f);
    Start(*Read(Fade("0.5", "3")));
    // There is no opacity left to cover, so the 3 s are not waited for and the first step returns
    // DONE.
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    EXPECT_EQ(0.5f, prop->GetOpacity());
    EXPECT_TRUE(prop->IsVisible());
    EXPECT_EQ(0.0f, static_cast<lenBloc_Fade*>(m_pBloc)->GetRemainingTime());
    // The base stop did not run, so the actor is still held.
    EXPECT_NE(nullptr, static_cast<lenBloc_Fade*>(m_pBloc)->GetActor());
}

TEST_F(FadeSpawnBlocs, ASpawnTakesTheMarkersPlacementOrEndsUntouched)
{
    lsnActor* prop = Named("prop", "static");
    lsnActor* marker = Named("marker", "waypoint");
    // An actor that exists but does not serve as a marker, which sets this case apart from an
    // unknown name.
    Named("smoke", "particleemitter");
    ASSERT_TRUE(prop && marker);
    // These values differ from those the prop gets below, so a part that was not taken over shows
    // up.
    marker->SetPosition(P3f(4.f, -2.f, 1.f));
    marker->SetRotation(P3f(0.f, 0.f, 1.f));
    marker->SetScale(P3f(2.f, 2.f, 2.f));
    struct Row
    {
        const char* m_szTargetPosRot;
        bool m_bMoved;
        bool m_bFaded;
    };
    // An empty target means no move, and the fade runs in place. A target that is named but can't
    // be used stops the whole bloc: the prop is neither moved nor shown.
    const Row rows[] = {
        {"", false, true},
        {"marker", true, true},
        {"nobody", false, false},
        {"smoke", false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szTargetPosRot);
        // Undoes the rotation and scale left by the marker row; the rows after it expect a scale
        // of 1.
        prop->SetTransform(mmTransform(), false);
        prop->SetPosition(P3f(1.f, 1.f, 0.f));
        prop->SetVisible(false);
        Start(*Read(std::string("<bloc><type>SPAWN</type><reference>prop</reference><target>1</target>"
                                "<duration>0</duration><targetPosRot>") +
                    row.m_szTargetPosRot + "</targetPosRot></bloc>"));
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
        // With a duration of 0 the fade is instant, so visibility tells after a single step
        // whether it ran.
        EXPECT_EQ(row.m_bFaded, prop->IsVisible());
        if (row.m_bMoved)
        {
            EXPECT_NEAR(4.f, prop->GetPosition().x, 1e-4f);
            EXPECT_NEAR(-2.f, prop->GetPosition().y, 1e-4f);
            EXPECT_NEAR(1.f, prop->GetPosition().z, 1e-4f);
            EXPECT_NEAR(1.f, prop->GetRotation().z, 1e-4f);
            EXPECT_NEAR(2.f, prop->GetScale().x, 1e-4f);
            EXPECT_NEAR(2.f, prop->GetScale().z, 1e-4f);
        }
        else
        {
            EXPECT_EQ(1.f, prop->GetPosition().x);
            EXPECT_EQ(1.f, prop->GetScale().x);
        }
    }
    EXPECT_EQ(0u, Reports());
}
TEST_F(FadeSpawnBlocs, AFadeEndingOnAVehicleDisplayPausesItsNodesMotionAndLeavesOthersAlone)
{
    struct Row
    {
        const char* m_szFile;
        f32 m_fStart;
        const char* m_szTarget;
        bool m_bPaused;
    };
    const Row rows[] = {
        {"vehicle", 0.0f, "1", true},
        {"vehicle", 1.0f, "0.5", true},
        // Nothing to fade: the bloc ends in its start and the wheels keep their motion.
        {"vehicle", 1.0f, "1", false},
        {"pawn", 0.0f, "1", false},
        {"static", 0.0f, "1", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szFile) + " to " + row.m_szTarget);
        lsnActor* actor = Named("prop", row.m_szFile);
        ASSERT_NE(nullptr, actor);
        ASSERT_NE(nullptr, actor->GetDisplayObject());
        const sgNodePtr node = actor->GetDisplayObject()->GetNodePtr();
        ASSERT_TRUE(node);
        // Makes sure that the vehicle file gives a vehicle display and the others don't; otherwise
        // the pause could not be tied to the class.
        EXPECT_EQ(row.m_szFile == std::string("vehicle"),
                  actor->GetDisplayObject()->IsActorClass(dlActor::E_CLASS_VEHICLE));
        EXPECT_FALSE(node->IsMotionPaused());
        actor->SetOpacity(row.m_fStart);
        Start(*Read(Fade(row.m_szTarget, "1")));
        // With equal start and target there is nothing to fade, and the first step already ends
        // the bloc.
        const bool fades = row.m_fStart != std::stof(row.m_szTarget);
        EXPECT_EQ(fades ? lenEBlocStatus_RUNNING : lenEBlocStatus_DONE, Step(0.25f));
        if (fades)
        {
            // The fade is still under way: the shorter one, from 1 to 0.5, takes 0.5 s and only
            // 0.25 s have passed. The pause comes with the end, not with the start.
            EXPECT_FALSE(node->IsMotionPaused());
            EXPECT_EQ(lenEBlocStatus_DONE, Step(1.0f));
        }
        EXPECT_EQ(row.m_bPaused, node->IsMotionPaused());
    }
    EXPECT_EQ(0u, Reports());
}
} // namespace
