/*
 * Plays one motion on several actors at once, with the actor in slot i taking biped i + 1, and
 * checks who walks to a start place first, when the motion starts and when the actors are let go.
 * The fixture writes a small three-biped motion and stands an actor on each start. Tests build the
 * bloc's XML with Element, pass it through Read and Start, and step it with Frame. Walkers appear
 * as child blocs, so the child count tells how many actors are still being brought into place. The
 * last tests check the definitions: reference counts, animation lists and XML round trips.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "dlStatic.h"
#include "lenBlocDefinition_Animation.h"
#include "lenBlocDefinition_Goto.h"
#include "lenBlocDefinition_MultAnimation.h"
#include "lenBloc_Flow.h"
#include "lenBloc_Goto.h"
#include "lenBloc_MultAnimation.h"
#include "lenMotionBlocTestSupport.h"
#include "lsnActorStatic.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sgActor.h"

namespace
{
// Where bipeds 1, 2 and 3 of the trio motion begin.
const P3f kBiped[3] = {P3f(0.0f, 0.0f, 0.0f), P3f(2.0f, 0.0f, 0.0f), P3f(0.0f, 2.0f, 0.0f)};

// Sets up actors a1, a2 and a3, already on the places of their bipeds, and a marker away from them
// to serve as another frame. A test that wants an actor to walk must therefore move the actor or
// the frame first.
class MultAnimationBloc : public lenMotionBlocTest
{
protected:
    void SetUp() override
    {
        lenMotionBlocTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked up here before anything uses what it should have made.
        if (HasFatalFailure())
            return;
        // The two keys of each biped are equal, so the motion keeps every biped in place. A change
        // of position in a test then comes from walking or from the test itself.
        ASSERT_TRUE(lenWriteMotion(
            "Trio.motion", 1.0f,
            {{"Bip01", {kBiped[0], kBiped[0]}}, {"Bip02", {kBiped[1], kBiped[1]}}, {"Bip03", {kBiped[2], kBiped[2]}}}));
        for (int i = 0; i < 3; ++i)
        {
            // Gives a1, a2 and a3, the names Element refers to by default.
            const std::string name = "a" + std::to_string(i + 1);
            m_pActors[i] = dynamic_cast<lsnActorStatic*>(Named(name.c_str(), "pedestrian"));
            ASSERT_NE(nullptr, m_pActors[i]);
            MakeSeen(*m_pActors[i]);
            auto* display = dynamic_cast<dlStatic*>(m_pActors[i]->GetDisplayObject());
            ASSERT_NE(nullptr, display);
            // Without idle motions, and with the current one stopped, a motion found playing later
            // is one a bloc has started.
            display->GetIdleMotions().clear();
            display->StopMotion(true);
            m_pActors[i]->SetPosition(kBiped[i]);
        }
        m_pMarker = Named("marker", "waypoint");
        ASSERT_NE(nullptr, m_pMarker);
        m_pMarker->SetPosition(P3f(5.0f, 5.0f, 0.0f));
    }
    // Builds the XML of one bloc from a comma-separated list of names and derives actorsCount from
    // it. "a1,nobody,a3" gives reference_00 to reference_02 and a count of 3; an empty list gives
    // a count of 0. Extra elements passed as inside are placed before the references.
    static std::string Element(const std::string& inside, const char* references = "a1,a2,a3")
    {
        std::string refs;
        int count = 0;
        for (const char* p = references; *p;)
        {
            // The end pointer stops at a comma or at the terminator. Stepping past a comma but not
            // past the terminator is what ends the outer loop.
            const char* end = p;
            while (*end && *end != ',')
                ++end;
            char name[32];
            std::snprintf(name, sizeof(name), "reference_%02d", count++);
            refs += std::string("<") + name + ">" + std::string(p, end) + "</" + name + ">";
            p = *end ? end + 1 : end;
        }
        return "<bloc><type>MULT_ANIMATION</type><animation>Trio.motion</animation><actorsCount>" +
               std::to_string(count) + "</actorsCount>" + inside + refs + "</bloc>";
    }
    // The cast is unchecked, so this holds only when the last Start made a MULT_ANIMATION bloc.
    // The loop test has a LOOP at the root and takes its child instead.
    lenBloc_MultAnimation* Bloc() const { return static_cast<lenBloc_MultAnimation*>(m_pBloc); }
    // Hides the base Frame so that a test gives just the time step; the three actors are passed
    // along with it.
    lenEBlocStatus Frame(f32 seconds)
    {
        return lenMotionBlocTest::Frame(seconds, {m_pActors[0], m_pActors[1], m_pActors[2]});
    }
    motActorMotionPtr Trio() const
    {
        return mgEngineDx::s_GetInstance()->GetMotionBank()->GetMotion(oxString("Trio.motion"));
    }
    // The biped the actor's node plays, 0 when it plays nothing.
    static u32 Biped(const lsnActor& actor)
    {
        const sgNodePtr node = actor.GetDisplayObject()->GetNodePtr();
        if (!node || !node->IsClassCompatible(sgEObjectClassID_ACTOR))
            return 0;
        auto& played = static_cast<sgActor&>(*node);
        // Bipeds are numbered from 1, which leaves 0 free to mean that no motion is held.
        return played.GetMainPlayer().m_pMotion ? played.GetBipIndex() : 0;
    }

    lsnActorStatic* m_pActors[3] = {};
    lsnActor* m_pMarker = nullptr;
};

TEST_F(MultAnimationBloc, OnlyActorsFartherThanAThirdOfAMetreFromTheirBipedWalkThere)
{
    // The boundary row relies on this length coming out as exactly 0.33f. If rounding made it
    // larger, that row would test the wrong side of the limit.
    ASSERT_EQ(0.33f, P3f(0.33f, 0.0f, 0.0f).Length());
    struct Row
    {
        const char* m_szWhat;
        P3f m_vOffset; // of the first actor from its biped
        u32 m_uWalkers;
    };
    // The first offset is about 0.22 m long (the root of 0.04 + 0.01). The second lies right on
    // the limit, which still counts as near enough.
    const Row rows[] = {
        {"all within 0.33", P3f(0.2f, 0.1f, 0.0f), 0},
        {"exactly 0.33", P3f(0.33f, 0.0f, 0.0f), 0},
        {"beyond", P3f(3.0f, 0.0f, 0.0f), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // The last row's bloc lets its actors go first.
        lenBloc::s_Destroy(m_pBloc);
        m_pBloc = nullptr;
        for (int i = 0; i < 3; ++i)
        {
            static_cast<dlStatic*>(m_pActors[i]->GetDisplayObject())->StopMotion(true);
            // The walk of the previous row may have left the first actor slightly off its place,
            // so all three start again from their bipeds.
            m_pActors[i]->SetPosition(kBiped[i]);
        }
        m_pActors[0]->SetPosition(kBiped[0] + row.m_vOffset);
        Start(*Read(Element("")));
        EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.1f));
        // One child is made for each actor that has to walk, so a count of 0 means that all were
        // near enough.
        ASSERT_EQ(row.m_uWalkers, m_pBloc->GetChildCount());
        ASSERT_TRUE(Trio());
        if (row.m_uWalkers == 0)
        {
            // No walk: the motion starts in the first update on every actor, biped by biped.
            EXPECT_TRUE(Bloc()->HasArrived());
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(Trio(), m_pActors[i]->GetPlayingMotion()) << i;
                EXPECT_EQ((u32)(i + 1), Biped(*m_pActors[i])) << i;
                EXPECT_FALSE(m_pActors[i]->IsFollowingTransform()) << i;
            }
            continue;
        }
        // The first actor walks to its biped's start; the motion waits for it.
        const auto* walker = dynamic_cast<const lenBloc_Goto*>(m_pBloc->GetChild(0));
        ASSERT_NE(nullptr, walker);
        EXPECT_EQ(m_pActors[0], walker->GetActor().get());
        EXPECT_FALSE(Bloc()->HasArrived());
        // The second actor already stands on its place but must not start ahead of the one still
        // walking.
        EXPECT_NE(Trio(), m_pActors[1]->GetPlayingMotion());
        int frames = 0;
        // The cap of 100 frames, 25 seconds of game time, turns a walker that never arrives into a
        // failed check and not an endless test.
        while (!Bloc()->HasArrived() && frames < 100)
        {
            Frame(0.25f);
            ++frames;
        }
        EXPECT_TRUE(Bloc()->HasArrived());
        // Three metres at 1 m/s in steps of 0.25 s take about 12 frames. The looser bound of 8
        // leaves room for stopping a little short, yet still rules out a jump to the place.
        EXPECT_GT(frames, 8); // three metres at 1 m/s
        EXPECT_LT((m_pActors[0]->GetPosition() - kBiped[0]).Length(), 0.05f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Trio(), m_pActors[i]->GetPlayingMotion()) << i;
    }
}

TEST_F(MultAnimationBloc, TheBlocLastsWhileTheLeadActorPlaysAndThenLetsTheActorsGo)
{
    Start(*Read(Element("")));
    int frames = 0;
    // Counts the running updates; the one that returns DONE is not included. With steps of 0.1 s,
    // 8 to 12 of them make a play of about one second.
    while (Frame(0.1f) == lenEBlocStatus_RUNNING && frames < 50)
        ++frames;
    EXPECT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 12);
    // An actor does not follow its transform while the motion holds it. Following it again is the
    // sign that the bloc has let go.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pActors[i]->IsFollowingTransform()) << i;
}

TEST_F(MultAnimationBloc, WithIsPlayingHereTheBlocOnlyFollowsAMotionAlreadyPlaying)
{
    // Nothing plays yet: the bloc ends at its first update and starts nothing.
    Start(*Read(Element("<isPlayingHere>1</isPlayingHere>")));
    EXPECT_EQ(lenEBlocStatus_DONE, Frame(0.1f));
    EXPECT_FALSE(m_pActors[0]->IsMotionPlaying(false));
    // A first bloc starts the motion; a following one with isPlayingHere runs alongside.
    lenBlocDefinition* playing = Read(Element(""));
    // Two blocs must be alive together here, and m_pBloc holds just one. This one is therefore
    // created, started and updated by hand, and the test destroys it at the end.
    lenBloc* first = lenBloc::s_Create(playing->GetType(), playing);
    ASSERT_NE(nullptr, first);
    first->Start(&m_Scene);
    EXPECT_EQ(lenEBlocStatus_RUNNING, first->Update(Live(0.1f)));
    Start(*Read(Element("<isPlayingHere>1</isPlayingHere>")));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.1f));
    // A bloc that only follows a motion sends nobody walking.
    EXPECT_EQ(0u, m_pBloc->GetChildCount());
    lenBloc::s_Destroy(first);
}

TEST_F(MultAnimationBloc, AnUnknownFrameActorKeepsThePreviousFrame)
{
    auto* definition =
        dynamic_cast<lenBlocDefinition_MultAnimation*>(Read(Element("<animReference>nobody</animReference>")));
    ASSERT_NE(nullptr, definition);
    Start(*definition);
    Frame(0.1f);
    // The first run: the origin without rotation.
    EXPECT_TRUE(Bloc()->GetFramePosition() == P3f(0.0f, 0.0f, 0.0f));
    // The rotation is set as well as the position so that both parts of the frame can be checked.
    m_pMarker->SetRotation(P3f(0.0f, 0.0f, 0.5f));
    definition->SetAnimReference("marker");
    // The new reference is written into the definition the bloc already uses. Reset and one more
    // update make the bloc look the frame actor up again.
    m_pBloc->Reset();
    Frame(0.1f);
    EXPECT_TRUE(Bloc()->GetFramePosition() == P3f(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(0.5f, Bloc()->GetFrameRotation().z);
    // Framed at the marker, every actor walks to its biped's place there.
    EXPECT_EQ(3u, m_pBloc->GetChildCount());
    // Back to an unknown name: the frame stays at the marker and does not return to the origin.
    definition->SetAnimReference("nobody");
    m_pBloc->Reset();
    Frame(0.1f);
    EXPECT_TRUE(Bloc()->GetFramePosition() == P3f(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(0.5f, Bloc()->GetFrameRotation().z);
}

TEST_F(MultAnimationBloc, MissingActorsKeepTheOthersOnTheirOwnBipeds)
{
    // No actor at all: the bloc ends after one update.
    Start(*Read("<bloc><type>MULT_ANIMATION</type><animation>Trio.motion</animation><actorsCount>0</actorsCount>"
                "</bloc>"));
    // Checked before the first update: with no actors, Start makes no walkers.
    EXPECT_EQ(0u, m_pBloc->GetChildCount());
    EXPECT_EQ(lenEBlocStatus_DONE, Frame(0.1f));
    EXPECT_TRUE(Bloc()->GetActors().empty());
    // The second of three references names no actor: actors 1 and 3 play bipeds 1 and 3.
    m_pActors[1]->SetPosition(P3f(9.0f, 9.0f, 0.0f));
    Start(*Read(Element("", "a1,nobody,a3")));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.1f));
    ASSERT_EQ(3u, Bloc()->GetActors().size());
    // The missing actor leaves an empty slot, and the list is not closed up. Otherwise a3 would
    // move to slot 1 and play biped 2 in place of biped 3.
    EXPECT_FALSE(Bloc()->GetActors()[1]);
    EXPECT_EQ(1u, Biped(*m_pActors[0]));
    EXPECT_EQ(0u, Biped(*m_pActors[1]));
    EXPECT_EQ(3u, Biped(*m_pActors[2]));
    EXPECT_TRUE(m_pActors[1]->GetPosition() == P3f(9.0f, 9.0f, 0.0f));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ASSERT | oxLogType_ERROR));
}

TEST_F(MultAnimationBloc, InALoopOfThreeTheActorsWalkOnceReplayThriceAndAreLetGoAfterTheLast)
{
    // One metre is beyond the 0.33 m limit, so a3 has to walk in the first pass; the other two are
    // already in place.
    m_pActors[2]->SetPosition(kBiped[2] + P3f(0.0f, 1.0f, 0.0f));
    const lenBlocDefinition* loop =
        Read("<bloc><type>LOOP</type><count>3</count>" + Element("<speed>2</speed>") + "</bloc>");
    ASSERT_NE(nullptr, loop);
    Start(*loop);
    auto* mult = dynamic_cast<lenBloc_MultAnimation*>(m_pBloc->GetChild(0));
    ASSERT_NE(nullptr, mult);
    auto* display = dynamic_cast<dlStatic*>(m_pActors[0]->GetDisplayObject());
    int walkerFrames = 0;
    int plays = 0;
    // Higher than any motion time, so the first frame in which the motion is seen counts as the
    // start of a play. Later starts are found by the time falling, for instance from near the end
    // back to near 0.
    f32 lastTime = 1e9f;
    bool framedBetween = true;
    int frames = 0;
    while (frames < 400)
    {
        const lenEBlocStatus status = Frame(0.05f);
        ++frames;
        if (mult->GetChildCount() > 0)
        {
            ++walkerFrames;
            // Only the first pass has walkers.
            EXPECT_LE(plays, 1) << frames;
        }
        if (m_pActors[0]->GetPlayingMotion() == Trio())
        {
            // A play begins where the motion time falls back.
            if (display->GetMotionTime() < lastTime)
                ++plays;
            lastTime = display->GetMotionTime();
        }
        // The loop ends before the check below because the last update lets the actors go, which
        // is right at that point and would clear framedBetween.
        if (status != lenEBlocStatus_RUNNING)
            break;
        if (plays > 0 && m_pActors[0]->IsFollowingTransform())
            framedBetween = false;
    }
    EXPECT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
    EXPECT_GT(walkerFrames, 0);
    // Fewer than 200 frames of 0.05 s means the walk took under ten seconds.
    EXPECT_LT(walkerFrames, 200);
    EXPECT_EQ(3, plays);
    EXPECT_TRUE(framedBetween);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pActors[i]->IsFollowingTransform()) << i;
}

TEST_F(MultAnimationBloc, TheReferenceCountComesFromTheFileWithinItsBounds)
{
    struct Row
    {
        const char* m_szCount;
        s32 m_iCount;
        bool m_bError;
    };
    // 64 is the highest count accepted. A count outside the range is not cut to the nearest bound:
    // 65 and -1 both give 0 references.
    for (const Row& row :
         {Row{"3", 3, false}, Row{"64", 64, false}, Row{"65", 0, true}, Row{"100000", 0, true}, Row{"-1", 0, true}})
    {
        SCOPED_TRACE(row.m_szCount);
        m_Log.Clear();
        // The references leave a gap at 01. With an accepted count that slot exists and holds an
        // empty name, and a3 keeps its index of 2.
        auto* definition = dynamic_cast<lenBlocDefinition_MultAnimation*>(
            Read(std::string("<bloc><type>MULT_ANIMATION</type><actorsCount>") + row.m_szCount +
                 "</actorsCount><reference_00>a1</reference_00><reference_02>a3</reference_02></bloc>"));
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(row.m_iCount, definition->GetActorsCount());
        EXPECT_EQ((u32)row.m_iCount, definition->GetReferenceCount());
        // A refused count gives exactly one error, which must begin with the class tag and quote
        // the refused number. An accepted count gives none.
        EXPECT_EQ(row.m_bError ? 1u : 0u, m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sModule == "LIVE" &&
                   r.m_sText.find("[lenBlocDefinition_MultAnimation]") == 0 &&
                   r.m_sText.find(row.m_szCount) != std::string::npos;
        }));
        if (row.m_iCount > 0)
        {
            EXPECT_STREQ("a1", definition->GetReference(0).c_str());
            EXPECT_STREQ("", definition->GetReference(1).c_str());
            EXPECT_STREQ("a3", definition->GetReference(2).c_str());
            EXPECT_NE(nullptr, definition->GetProperty("reference_02"));
        }
        // Indexes start at 0, so even with the full count of 64 the last property is reference_63.
        EXPECT_EQ(nullptr, definition->GetProperty("reference_64"));
    }
    // The walking settings the constructor gives, and a count set in code.
    lenBlocDefinition_MultAnimation made;
    EXPECT_EQ(1, made.GetActorsCount());
    EXPECT_EQ(1.0f, made.GetGoto().GetDistance2Ghost());
    EXPECT_FALSE(made.GetGoto().IsLooking());
    EXPECT_TRUE(made.GetGoto().IsUsingPathfind());
    EXPECT_TRUE(made.GetGoto().IsUsingPathfindShortcut());
    // Setting the count in code makes the reference properties available too: 12 gives
    // reference_00 to reference_11.
    made.SetActorsCount(12);
    EXPECT_NE(nullptr, made.GetProperty("reference_11"));
    EXPECT_NE(nullptr, made.GetProperty("goto/speed"));
}

TEST_F(MultAnimationBloc, TheMotionIsCollectedOnceBesideTheAnimationBlocs)
{
    // The two blocs spell the motion name with different case. The names count as the same motion,
    // and the list keeps the spelling met first.
    Start(*Read("<bloc><type>SERIAL</type><bloc><type>ANIMATION</type><animation>trio.MOTION</animation></bloc>" +
                Element("") + "</bloc>"));
    oxVString list;
    m_pBloc->CollectAnimations(list);
    ASSERT_EQ(1u, list.size());
    EXPECT_STREQ("trio.MOTION", list[0].c_str());
}
TEST_F(MultAnimationBloc, TheMotionBlocsOfACodeElementRoundTripByteForByte)
{
    const std::string path = tfGoldenPath("LiveEngine", "motion_blocs.xml");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(tfReadGolden(path, bytes)) << path;
    // The bytes read have no terminator of their own; the string supplies the one Parse needs and
    // is kept for the comparison at the end.
    const std::string text(bytes.begin(), bytes.end());
    oxXML source;
    ASSERT_TRUE(source.Parse(text.c_str()));
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    // The last argument picks the direction: false reads the element into the tree, and true, used
    // further down, writes the tree out.
    ASSERT_TRUE(root.SerializeXML(source.GetFirstChild(), false));
    ASSERT_EQ(1u, root.GetChildCount());
    const lenBlocDefinition& serial = *root.GetChild(0);
    ASSERT_EQ(3u, serial.GetChildCount());

    const auto* walk = dynamic_cast<const lenBlocDefinition_Goto*>(serial.GetChild(0));
    ASSERT_NE(nullptr, walk);
    EXPECT_STREQ("Seller", walk->GetReference().c_str());
    EXPECT_STREQ("Door", walk->GetTarget().c_str());
    EXPECT_EQ(1.5f, walk->GetSpeed());
    EXPECT_STREQ("Stride.motion", walk->GetAnimation().c_str());
    EXPECT_EQ(2.0f, walk->GetDistance2Ghost());
    EXPECT_FALSE(walk->IsLooking());
    EXPECT_FALSE(walk->IsUsingPathfind());
    EXPECT_TRUE(walk->IsUsingPathfindShortcut());
    EXPECT_TRUE(walk->IsInstantNoMotion());

    const auto* play = dynamic_cast<const lenBlocDefinition_Animation*>(serial.GetChild(1));
    ASSERT_NE(nullptr, play);
    EXPECT_STREQ("Nod.motion", play->GetAnimation().c_str());
    EXPECT_EQ(0.25f, play->GetStartTime());
    EXPECT_EQ(2.0f, play->GetSpeed());
    EXPECT_TRUE(play->IsLooping());
    EXPECT_TRUE(play->IsBreakOnLoop());
    EXPECT_FALSE(play->IsRevertToDefault());

    const auto* mult = dynamic_cast<const lenBlocDefinition_MultAnimation*>(serial.GetChild(2));
    ASSERT_NE(nullptr, mult);
    EXPECT_EQ(3, mult->GetActorsCount());
    ASSERT_EQ(3u, mult->GetReferenceCount());
    EXPECT_STREQ("Seller", mult->GetReference(0).c_str());
    // The gap must be kept as an empty name, or Buyer would move to another index and so to
    // another biped.
    EXPECT_STREQ("", mult->GetReference(1).c_str());
    EXPECT_STREQ("Buyer", mult->GetReference(2).c_str());
    EXPECT_EQ(0.5f, mult->GetStartTime());
    EXPECT_TRUE(mult->IsLooping());
    EXPECT_STREQ("Stage", mult->GetAnimReference().c_str());
    EXPECT_EQ(3.0f, mult->GetGoto().GetSpeed());
    EXPECT_STREQ("Stride.motion", mult->GetGoto().GetAnimation().c_str());
    EXPECT_TRUE(mult->GetGoto().IsUsingPathfindShortcut());
    // The walking settings are a GOTO definition held inside this one, with a speed and an
    // animation of their own.
    EXPECT_EQ(lenEBlocType_GOTO, mult->GetGoto().GetType());

    oxXML written;
    // Writing starts from a bare code element, so all that the output holds below it comes from
    // the definition tree.
    ASSERT_TRUE(written.Parse("<code/>"));
    ASSERT_TRUE(root.SerializeXML(written.GetFirstChild(), true));
    oxString out;
    ASSERT_TRUE(written.WriteToString(out));
    EXPECT_EQ(text, std::string(out.c_str()));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ASSERT | oxLogType_ERROR));
}
} // namespace
