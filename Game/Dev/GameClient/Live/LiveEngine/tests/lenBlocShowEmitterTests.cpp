#include <gtest/gtest.h>

#include <string>

#include "lenActionBlocTestSupport.h"
#include "lenBloc_Action.h"
#include "lsnActorEmitter.h"

namespace
{
// An emitter that counts the calls it receives.
class lenCountingEmitter : public lsnActorEmitter
{
public:
    lenCountingEmitter() : lsnActorEmitter(lsnEActorClass_PARTICLEEMITTER) {}
    bool IsKindOf(lsnEActorClass actorClass) const override
    {
        return actorClass == lsnEActorClass_PARTICLEEMITTER || lsnActorEmitter::IsKindOf(actorClass);
    }
    void StartEmission() override { ++m_iStarts; }
    void StopEmission() override { ++m_iStops; }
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
    const Row rows[] = {
        {"<bloc><type>SHOW</type><reference>prop</reference></bloc>", true},
        {"<bloc><type>SHOW</type><reference>prop</reference><isShowing>0</isShowing></bloc>", false},
        {"<bloc><type>SHOW</type><reference>prop</reference><isShowing>1</isShowing></bloc>", true},
    };
    lsnActor* prop = Named("prop", "static");
    lsnActor* child = FromFile("static");
    ASSERT_TRUE(prop && child);
    prop->Attach(lsnActorPtr(child, [](lsnActor*) {}), oxString());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szElement);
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
    child->Detach();
}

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
    m_Scene.m_Actors["smoke"] = lsnActorPtr(&emitter, [](lsnActor*) {});
    Named("pawn", "pawn");
    Named("prop", "static");
    struct Row
    {
        const char* m_szElement;
        int m_iStarts;
        int m_iStops;
    };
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
    const lenBlocDefinition* loop = Read("<bloc><type>LOOP</type><count>-1</count><bloc><type>SHOW</type>"
                                         "<reference>who</reference><isShowing>0</isShowing></bloc></bloc>");
    ASSERT_NE(nullptr, loop);
    Start(*loop);
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.1f));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    const auto* show = static_cast<const lenBloc_Show*>(m_pBloc->GetChild(0));
    EXPECT_EQ(nullptr, show->GetActor());
    m_Scene.m_Actors["who"] = lsnActorPtr(second, [](lsnActor*) {});
    EXPECT_EQ(lenEBlocStatus_RUNNING, Step(0.1f));
    EXPECT_FALSE(second->IsVisible());
}
} // namespace
