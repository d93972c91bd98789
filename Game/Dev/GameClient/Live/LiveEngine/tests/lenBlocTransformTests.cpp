/*
 * Runs translate, scale, rotate and look-at blocs on a waypoint actor and compares its transform
 * with values worked out by hand. The blocs come from XML elements built by Bloc, are started from
 * their definition and advanced with Step using a chosen time step. A second actor, the marker,
 * serves as the target that a bloc may name. The cases cover when a timed bloc ends, when its
 * offset is taken, and which settings change nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lenActionBlocTestSupport.h"
#include "lenBlocDefinition_Transform.h"
#include "lenBloc_Transform.h"

namespace
{
class TransformBlocs : public lenActionBlocTest
{
protected:
    void SetUp() override
    {
        lenActionBlocTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before its results are used.
        if (HasFatalFailure())
            return;
        m_pActor = Named("actor", "waypoint");
        m_pMarker = Named("marker", "waypoint");
        ASSERT_TRUE(m_pActor && m_pMarker);
    }
    // A bloc element of the type with the given inner elements after the reference.
    static std::string Bloc(const char* type, const std::string& inner)
    {
        return std::string("<bloc><type>") + type + "</type><reference>actor</reference>" + inner + "</bloc>";
    }
    // Compares each component within 1e-5, as the steps add up rounding errors. The trace names
    // the vector in the failure message.
    static void ExpectNear(const P3f& expected, const P3f& actual, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(expected.x, actual.x, 1e-5f);
        EXPECT_NEAR(expected.y, actual.y, 1e-5f);
        EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    }

    lsnActor* m_pActor = nullptr;
    lsnActor* m_pMarker = nullptr;
};

TEST_F(TransformBlocs, TheDurationSchemesStepAsTheirOrderOfTestAndStepSays)
{
    struct Row
    {
        const char* m_szType;
        const char* m_szVector;
        u32 m_uEndingExecution;
        f32 m_fShare;
    };
    // Three steps of 0.3 for a move or a resize (tested after the step), four for a turn.
    const Row rows[] = {
        {"TRANSLATE", "<position>1,2,3</position>", 4, 0.9f},
        {"SCALE", "<scale>1,2,3</scale>", 4, 0.9f},
        {"ROTATE", "<rotation>0.1,0.2,0.3</rotation>", 5, 1.2f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szType);
        // Rows share one actor, so each begins with a default transform.
        m_pActor->SetTransform(mmTransform(), false);
        // A resize adds to the scale the actor already has, so its expected value needs the
        // starting one.
        const P3f before = std::string(row.m_szType) == "SCALE" ? m_pActor->GetScale() : P3f(0.f, 0.f, 0.f);
        Start(*Read(Bloc(row.m_szType, std::string("<actionType>DURATION</actionType><actionOperation>ADD"
                                                   "</actionOperation><duration>1</duration>") +
                                           row.m_szVector)));
        // A move adds 0.3 in executions 1 to 3 and ends in the fourth, where 1.2 is past the
        // duration, without adding: y ends at 2 * 0.9 = 1.8. A turn still adds in the fourth and
        // ends in the fifth: x ends at 0.1 * 1.2 = 0.12.
        for (u32 execution = 1; execution < row.m_uEndingExecution; ++execution)
            EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.3f)) << execution;
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.3f));
        const std::string type(row.m_szType);
        if (type == "TRANSLATE")
            ExpectNear(P3f(1.f, 2.f, 3.f) * row.m_fShare, m_pActor->GetPosition(), "position");
        else if (type == "SCALE")
            ExpectNear(before + P3f(1.f, 2.f, 3.f) * row.m_fShare, m_pActor->GetScale(), "scale");
        else
            ExpectNear(P3f(0.1f, 0.2f, 0.3f) * row.m_fShare, m_pActor->GetRotation(), "rotation");
    }
}

TEST_F(TransformBlocs, ASetOffsetIsTakenOnceAtTheStart)
{
    // From the origin the offset is 2, and a step of 0.25 over a duration of 1 adds 0.5.
    m_pMarker->SetPosition(P3f(2.f, 0.f, 0.f));
    Start(*Read(Bloc("TRANSLATE", "<actionType>DURATION</actionType><actionOperation>SET</actionOperation>"
                                  "<duration>1</duration><target>marker</target>")));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.25f));
    ExpectNear(P3f(0.5f, 0.f, 0.f), m_pActor->GetPosition(), "first step");
    // Moving the target during the run must have no effect, since the bloc keeps the offset of 2
    // from its start. Three steps give 1.5, and the fourth reaches the duration and ends without
    // adding its share.
    m_pMarker->SetPosition(P3f(10.f, 0.f, 0.f));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.25f));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.25f));
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.25f));
    ExpectNear(P3f(1.5f, 0.f, 0.f), m_pActor->GetPosition(), "end");
    ExpectNear(P3f(2.f, 0.f, 0.f), static_cast<lenBloc_Transform*>(m_pBloc)->GetValue(), "value");
}

TEST_F(TransformBlocs, ASetTurnTakesTheShortestWay)
{
    // The arguments are the rotation from and to. The direct way is 6.2 - 0.1 = 6.1, more than
    // half a turn, so a full turn comes off and about -0.183 remains.
    EXPECT_NEAR(-0.18318567f, lenBloc_Transform::s_ShortestTurn(P3f(0.f, 0.f, 0.1f), P3f(0.f, 0.f, 6.2f)).z, 1e-6f);
    m_pActor->SetRotation(P3f(0.1f, 0.f, 0.f));
    Start(*Read(Bloc("ROTATE", "<actionType>DURATION</actionType><actionOperation>SET</actionOperation>"
                               "<duration>1</duration><rotation>6.2,0,0</rotation>")));
    // The step is short so that the bloc is still running when its value is read. That value is
    // the whole turn, not the tenth already made.
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.1f));
    ExpectNear(P3f(-0.18318567f, 0.f, 0.f), static_cast<lenBloc_Transform*>(m_pBloc)->GetValue(), "turn");
}

TEST_F(TransformBlocs, ALookAtFacesTheTargetOrEndsWithoutOne)
{
    struct Row
    {
        const char* m_szTarget;
        P3f m_vMarker;
        P3f m_vRotation;
    };
    // With the actor at the origin, z in the marker rows is atan2(y, x) of the marker plus a
    // quarter turn. A marker on the actor gives 0 + pi/2, and one at y = 5 gives pi/2 + pi/2 = pi.
    // The unknown target leaves the rotation as it was.
    const Row rows[] = {
        {"marker", P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 1.5707964f)},
        {"marker", P3f(0.f, 5.f, 0.f), P3f(0.f, 0.f, 3.1415927f)},
        {"nobody", P3f(0.f, 5.f, 0.f), P3f(0.f, 0.f, 0.f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szTarget);
        m_pActor->SetRotation(P3f(0.f, 0.f, 0.f));
        m_pMarker->SetPosition(row.m_vMarker);
        Start(*Read(Bloc("LOOKAT", std::string("<actionType>INSTANT</actionType><actionOperation>SET"
                                               "</actionOperation><target>") +
                                       row.m_szTarget + "</target>")));
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
        ExpectNear(row.m_vRotation, m_pActor->GetRotation(), "rotation");
    }
}

TEST_F(TransformBlocs, InstantSchemesAndBadValuesChangeWhatTheySay)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szType;
        std::string m_sInner;
        f32 m_fDt;
        P3f m_vPosition;
    };
    const std::string to345 = "<position>3,4,5</position>";
    // The actor starts each row at (1, 1, 1). SET with INSTANT_DT goes part of the way: the offset
    // to (3, 4, 5) is (2, 3, 4), half of it is (1, 1.5, 2), and the result is (2, 2.5, 3). A row
    // without an operation adds, and one without an action type does nothing. A known target
    // replaces the element's own position; an unknown one leaves it in use.
    const Row rows[] = {
        {"SET INSTANT places", "TRANSLATE",
         "<actionType>INSTANT</actionType><actionOperation>SET</actionOperation>" + to345, 0.5f, P3f(3.f, 4.f, 5.f)},
        {"SET INSTANT_DT adds the offset times dt", "TRANSLATE",
         "<actionType>INSTANT_DT</actionType><actionOperation>SET</actionOperation>" + to345, 0.5f,
         P3f(2.f, 2.5f, 3.f)},
        {"ADD INSTANT adds", "TRANSLATE", "<actionType>INSTANT</actionType>" + to345, 0.5f, P3f(4.f, 5.f, 6.f)},
        {"INSTANT_DT with dt 0 changes nothing", "TRANSLATE", "<actionType>INSTANT_DT</actionType>" + to345, 0.0f,
         P3f(1.f, 1.f, 1.f)},
        {"UNDEFINED changes nothing", "TRANSLATE", to345, 0.5f, P3f(1.f, 1.f, 1.f)},
        {"DURATION 0 changes nothing", "TRANSLATE", "<actionType>DURATION</actionType><duration>0</duration>" + to345,
         0.5f, P3f(1.f, 1.f, 1.f)},
        {"DURATION below 0 changes nothing", "TRANSLATE",
         "<actionType>DURATION</actionType><duration>-1</duration>" + to345, 0.5f, P3f(1.f, 1.f, 1.f)},
        {"an unknown target leaves the own vector", "TRANSLATE",
         "<actionType>INSTANT</actionType><actionOperation>SET</actionOperation><target>nobody</target>" + to345, 0.5f,
         P3f(3.f, 4.f, 5.f)},
        {"a marker target gives its vector", "TRANSLATE",
         "<actionType>INSTANT</actionType><actionOperation>SET</actionOperation><target>marker</target>" + to345, 0.5f,
         P3f(7.f, 8.f, 9.f)},
        {"without a position nothing moves", "TRANSLATE", "<actionType>INSTANT</actionType>", 0.5f, P3f(1.f, 1.f, 1.f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_pActor->SetPosition(P3f(1.f, 1.f, 1.f));
        m_pMarker->SetPosition(P3f(7.f, 8.f, 9.f));
        Start(*Read(Bloc(row.m_szType, row.m_sInner)));
        // Every row is done after one step, the ones with unusable values too, so a bad duration
        // cannot keep a bloc running.
        EXPECT_EQ(lenEBlocStatus_DONE, Step(row.m_fDt));
        ExpectNear(row.m_vPosition, m_pActor->GetPosition(), "position");
    }
}

TEST_F(TransformBlocs, TheDefinitionsHaveTheirDefaultsAndAnUnknownActorEndsTheBloc)
{
    // These definitions are built without any XML, so the values are what an element gets when it
    // leaves the setting out.
    const lenBlocDefinition_Scale scale;
    EXPECT_EQ(1.f, scale.GetScale().x);
    EXPECT_EQ(1.f, scale.GetScale().z);
    const lenBlocDefinition_Translate translate;
    EXPECT_EQ(0.f, translate.GetPosition().y);
    EXPECT_EQ(lenEBlocDefinition_TransformOp_ADD, translate.GetActionOperation());
    EXPECT_EQ(lenEBlocDefinition_TransformType_UNDEFINED, translate.GetActionType());
    const lenBlocDefinition_LookAt look;
    EXPECT_EQ(lenEBlocType_LOOKAT, look.GetType());
    EXPECT_EQ(0.f, look.GetRotation().z);

    // Sets a known scale, so that the bloc with the unknown reference can be seen to change
    // nothing.
    m_pActor->SetScale(P3f(1.f, 1.f, 1.f));
    Start(*Read("<bloc><type>SCALE</type><reference>nobody</reference><actionType>INSTANT</actionType>"
                "<scale>3,3,3</scale></bloc>"));
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    EXPECT_EQ(1.f, m_pActor->GetScale().x);
    // A resize by ADD INSTANT adds to the scale.
    Start(*Read(Bloc("SCALE", "<actionType>INSTANT</actionType><scale>1,1,1</scale>")));
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    // The scale is still 1 from above, and adding 1 to each axis gives 2. Multiplying would have
    // left it at 1.
    ExpectNear(P3f(2.f, 2.f, 2.f), m_pActor->GetScale(), "scale");
    EXPECT_EQ(0u, Reports());
}
} // namespace
