/*
 * Runs show and emitter blocs parsed from short XML elements and checks what they did to the
 * actors of the scene. The running tests hand the definition from Read to Start, advance the bloc
 * with Step and then look at the actors, while the fixture keeps the current bloc in m_pBloc.
 * Blocs find their actors by name in m_Scene.m_Actors, so a test changes a target by changing that
 * map. The last test runs no bloc: it reads a golden file into definitions, checks their values
 * and writes them back.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "lenActionBlocTestSupport.h"
#include "lenBlocDefinition_Transform.h"
#include "lenBloc_Action.h"
#include "lsnActorEmitter.h"

namespace
{
// An emitter that counts the calls it receives.
class lenCountingEmitter : public lsnActorEmitter
{
public:
    lenCountingEmitter() : lsnActorEmitter(lsnEActorClass_PARTICLEEMITTER) {}
    // Answers for the emitter class itself and leaves every other class to the base, so the bloc
    // can tell this actor from a pawn or a static one.
    bool IsKindOf(lsnEActorClass actorClass) const override
    {
        return actorClass == lsnEActorClass_PARTICLEEMITTER || lsnActorEmitter::IsKindOf(actorClass);
    }
    void StartEmission() override { ++m_iStarts; }
    void StopEmission() override { ++m_iStops; }
    // A constant false keeps the counters independent of any emission state. The stop row below
    // still expects one StopEmission, so the bloc must send the call whatever this returns.
    bool IsEmitting() const override { return false; }

    int m_iStarts = 0;
    int m_iStops = 0;
};

class ShowEmitterBlocs : public lenActionBlocTest
{};

TEST_F(ShowEmitterBlocs, AShowBlocShowsOrHidesTheActorWithItsAttachedActors)
{
    struct Row
    {
        const char* m_szElement;
        bool m_bVisible;
    };
    // The first row has no isShowing element and must show the actor, so showing is the default.
    const Row rows[] = {
        {"<bloc><type>SHOW</type><reference>prop</reference></bloc>", true},
        {"<bloc><type>SHOW</type><reference>prop</reference><isShowing>0</isShowing></bloc>", false},
        {"<bloc><type>SHOW</type><reference>prop</reference><isShowing>1</isShowing></bloc>", true},
    };
    lsnActor* prop = Named("prop", "static");
    lsnActor* child = FromFile("static");
    ASSERT_TRUE(prop && child);
    // The deleter does nothing, so releasing this pointer never deletes the child.
    prop->Attach(lsnActorPtr(child, [](lsnActor*) {}), oxString());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szElement);
        // Each row starts from the opposite visibility, otherwise a bloc that did nothing would
        // pass. The assert after it proves that SetVisible on the parent reaches the attached
        // child.
        prop->SetVisible(!row.m_bVisible);
        ASSERT_EQ(!row.m_bVisible, child->IsVisible());
        const lenBlocDefinition* definition = Read(row.m_szElement);
        ASSERT_NE(nullptr, definition);
        Start(*definition);
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
        EXPECT_EQ(row.m_bVisible, prop->IsVisible());
        EXPECT_EQ(row.m_bVisible, child->IsVisible());
        // The actor is let go when the bloc stops.
        EXPECT_EQ(nullptr, static_cast<lenBloc_Show*>(m_pBloc)->GetActor());
    }
    // Undoes the attachment made above, so the link to the child does not outlast the test body.
    child->Detach();
}

// The prop is visible and the SHOW element asks to hide, so a bloc that fell back to another actor
// would be noticed. A missing actor is no error either: the bloc is done in its first step and
// nothing is reported.
TEST_F(ShowEmitterBlocs, AnUnknownReferenceEndsTheBlocAtOnceAndChangesNothing)
{
    lsnActor* prop = Named("prop", "static");
    ASSERT_NE(nullptr, prop);
    prop->SetVisible(true);
    for (const char* element : {"<bloc><type>SHOW</type><reference>nobody</reference><isShowing>0</isShowing></bloc>",
                                "<bloc><type>EMITTER</type><reference>nobody</reference></bloc>"})
    {
        SCOPED_TRACE(element);
        Start(*Read(element));
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
        EXPECT_TRUE(prop->IsVisible());
    }
    EXPECT_EQ(0u, Reports());
}

TEST_F(ShowEmitterBlocs, AnEmitterBlocStartsOrStopsAnEmitterAndEndsOnOtherActors)
{
    lenCountingEmitter emitter;
    // The emitter lives on the stack, hence the deleter that does nothing.
    m_Scene.m_Actors["smoke"] = lsnActorPtr(&emitter, [](lsnActor*) {});
    Named("pawn", "pawn");
    Named("prop", "static");
    struct Row
    {
        const char* m_szElement;
        int m_iStarts;
        int m_iStops;
    };
    // The counts are running totals, as one emitter serves all rows. The first row starts it by
    // default (1, 0), the second stops it (1, 1), the third starts it again (2, 1). The pawn and
    // prop rows must leave 2 and 1 untouched.
    const Row rows[] = {
        {"<bloc><type>EMITTER</type><reference>smoke</reference></bloc>", 1, 0},
        {"<bloc><type>EMITTER</type><reference>smoke</reference><startstop>0</startstop></bloc>", 1, 1},
        {"<bloc><type>EMITTER</type><reference>smoke</reference><startstop>1</startstop></bloc>", 2, 1},
        {"<bloc><type>EMITTER</type><reference>pawn</reference></bloc>", 2, 1},
        {"<bloc><type>EMITTER</type><reference>prop</reference><startstop>0</startstop></bloc>", 2, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szElement);
        Start(*Read(row.m_szElement));
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
        EXPECT_EQ(row.m_iStarts, emitter.m_iStarts);
        EXPECT_EQ(row.m_iStops, emitter.m_iStops);
    }
    // The emitter is a local variable, so the bloc and the scene entry must go before the body
    // ends. The pointer is cleared because the bloc it named is destroyed.
    lenBloc::s_Destroy(m_pBloc);
    m_pBloc = nullptr;
    m_Scene.m_Actors.clear();
    EXPECT_EQ(0u, Reports());
}

TEST_F(ShowEmitterBlocs, AShowInALoopResolvesItsActorAgainAtEachPass)
{
    lsnActor* first = Named("who", "static");
    lsnActor* second = FromFile("static");
    ASSERT_TRUE(first && second);
    first->SetVisible(true);
    second->SetVisible(true);
    // With a count of -1 the loop is still running after each step, and each Step here makes one
    // pass over the show bloc.
    const lenBlocDefinition* loop = Read("<bloc><type>LOOP</type><count>-1</count><bloc><type>SHOW</type>"
                                         "<reference>who</reference><isShowing>0</isShowing></bloc></bloc>");
    ASSERT_NE(nullptr, loop);
    Start(*loop);
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.1f));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    const auto* show = static_cast<const lenBloc_Show*>(m_pBloc->GetChild(0));
    EXPECT_EQ(nullptr, show->GetActor());
    // Gives the same name to another actor between two passes. The second actor gets hidden only
    // if the show bloc looks the name up again instead of keeping the actor of its first pass.
    m_Scene.m_Actors["who"] = lsnActorPtr(second, [](lsnActor*) {});
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.1f));
    EXPECT_FALSE(second->IsVisible());
}
TEST_F(ShowEmitterBlocs, ACodeElementOfEveryActionBlocRoundTripsByteForByte)
{
    const std::string path = tfGoldenPath("LiveEngine", "action_blocs.xml");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(tfReadGolden(path, bytes)) << path;
    const std::string text(bytes.begin(), bytes.end());
    oxXML source;
    ASSERT_TRUE(source.Parse(text.c_str()));
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    // The flag gives the direction: false reads the XML into the definition, true further down
    // writes the definition out.
    ASSERT_TRUE(root.SerializeXML(source.GetFirstChild(), false));
    ASSERT_EQ(1u, root.GetChildCount());
    const lenBlocDefinition& serial = *root.GetChild(0);
    // The order is that of the elements in the golden file. The casts below pick children by index
    // and depend on it.
    const lenEBlocType types[] = {lenEBlocType_SHOW,   lenEBlocType_EMITTER,   lenEBlocType_FADE,
                                  lenEBlocType_SPAWN,  lenEBlocType_TRANSLATE, lenEBlocType_ROTATE,
                                  lenEBlocType_LOOKAT, lenEBlocType_SCALE};
    ASSERT_EQ(std::size(types), serial.GetChildCount());
    for (u32 i = 0; i < serial.GetChildCount(); ++i)
        EXPECT_EQ(types[i], serial.GetChild(i)->GetType()) << i;
    EXPECT_FALSE(static_cast<const lenBlocDefinition_Show*>(serial.GetChild(0))->IsShowing());
    EXPECT_FALSE(static_cast<const lenBlocDefinition_Emitter*>(serial.GetChild(1))->GetStartStop());
    // Exact float comparison works here because 0.25, 1.5, 2.5 and 0.5 have exact binary forms.
    EXPECT_EQ(0.25f, static_cast<const lenBlocDefinition_Fade*>(serial.GetChild(2))->GetTarget());
    const auto* spawn = static_cast<const lenBlocDefinition_Spawn*>(serial.GetChild(3));
    EXPECT_STREQ("Door", spawn->GetTargetPosRot().c_str());
    EXPECT_EQ(1.5f, spawn->GetDuration());
    const auto* translate = static_cast<const lenBlocDefinition_Translate*>(serial.GetChild(4));
    EXPECT_EQ(lenEBlocDefinition_TransformType_DURATION, translate->GetActionType());
    EXPECT_EQ(lenEBlocDefinition_TransformOp_SET, translate->GetActionOperation());
    EXPECT_EQ(2.5f, translate->GetPosition().y);
    EXPECT_EQ(lenEBlocDefinition_TransformType_INSTANT_DT,
              static_cast<const lenBlocDefinition_LookAt*>(serial.GetChild(6))->GetActionType());
    EXPECT_EQ(0.5f, static_cast<const lenBlocDefinition_Scale*>(serial.GetChild(7))->GetScale().z);

    oxXML written;
    // The writer needs an element to fill, so the target document starts as an empty root.
    ASSERT_TRUE(written.Parse("<code/>"));
    ASSERT_TRUE(root.SerializeXML(written.GetFirstChild(), true));
    oxString out;
    ASSERT_TRUE(written.WriteToString(out));
    // Compares the whole text, so a change in element order, white space or number format fails
    // the test as much as a lost value.
    EXPECT_EQ(text, std::string(out.c_str()));
    EXPECT_EQ(0u, Reports());
}
} // namespace
