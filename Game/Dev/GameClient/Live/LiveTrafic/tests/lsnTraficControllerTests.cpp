// The traffic controller on the demo city's roads and junctions: what it binds, the frame update
// under the layout store's lock, the debug switches and the life cycle of what it owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsnBindingMetaJunction.h"
#include "lsnBindingMetaTrack.h"
#include "lsnBusRegistry.h"
#include "lsnBusSpawnController.h"
#include "lsnCoContext.h"
#include "lsnEActorClass.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLaneKit.h"
#include "lsnMetroRegistry.h"
#include "lsnTraficController.h"
#include "lsnTraficSampler.h"
#include "mpPropertySet.h"
#include "mpVariable.h"
#include "psManager.h"
#include "sltLayoutController.h"
#include "sltLayoutManager.h"
#include "stCoTransportJunction.h"

namespace
{
// A binding that notes, in a journal shared by the test, each of its updates (with whether the
// layout store was locked then), lane stops and lane starts.
class TraficJournalBinding : public lsnBindingMeta
{
public:
    // The journal is held by reference so that several bindings write into the same one, which
    // makes the order of calls between them visible.
    TraficJournalBinding(std::vector<std::string>& journal, std::string name, bool apart = false)
        : m_rJournal(journal)
        , m_sName(std::move(name))
    {
        SetApart(apart);
    }
    void Update(const cglTimeDesc&) override
    {
        // The lock is read at the moment of the call, so the entry shows whether the controller
        // held it during the update. Without a layout manager or its controller the entry says
        // unlocked.
        const sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
        const bool locked = layouts && layouts->GetController() && layouts->GetController()->IsStoreLocked();
        m_rJournal.push_back("update " + m_sName + (locked ? " locked" : " unlocked"));
    }
    // Lane stops and starts are noted without calling the base class, so an entry means that the
    // controller made the call, not that lanes changed.
    void StopLanes() override { m_rJournal.push_back("stop " + m_sName); }
    void StartLanes() override { m_rJournal.push_back("start " + m_sName); }

private:
    std::vector<std::string>& m_rJournal;
    std::string m_sName;
};

// Sets the controller up to the initialised stage on the demo city. Tests make contexts through
// ContextOf, which records them for TearDown; starting the controller is left to the test that
// needs it.
class TraficController : public tfMetaLaneCity
{
protected:
    void SetUp() override
    {
        tfMetaLaneCity::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be looked for here before the world is used.
        if (HasFatalFailure())
            return;
        m_pContexts = m_pWorld->AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE);
        ASSERT_TRUE(m_Controller.Init());
    }
    void TearDown() override
    {
        // The state is read again for the second check, so a started controller goes through both
        // steps. One that the test has already destroyed passes both by.
        if (m_Controller.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Controller.Shutdown();
        if (m_Controller.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Controller.Destroy();
        // The controller goes first, while the contexts its bindings may hang on still exist. Each
        // context then drops what is left in its chain before its component returns to the pool.
        for (lsnCoContext* context : m_vContexts)
        {
            context->RemoveAllBindings();
            m_pContexts->DestroyComponent(context);
        }
        m_vContexts.clear();
        tfMetaLaneCity::TearDown();
    }
    // A context component of the entity (not listed on it: the controller reads only its entity).
    lsnCoContext* ContextOf(ceEntity* entity)
    {
        // The component belongs to the pool, and the list is what lets TearDown give it back; a
        // context made outside this helper would not be destroyed there.
        auto* context = static_cast<lsnCoContext*>(m_pContexts->CreateComponent(entity, nullptr));
        m_vContexts.push_back(context);
        return context;
    }
    // The bindings of the controller in the context's chain.
    size_t BindingsOf(const lsnCoContext* context) const
    {
        // The chain may also hold bindings of other controllers, so each one is compared by its
        // controller pointer.
        size_t count = 0;
        for (const lsnBinding* b = context->GetFirstBinding(); b; b = b->m_pNextBinding)
            count += b->m_pController == &m_Controller ? 1 : 0;
        return count;
    }
    ceEntity* FirstRoad() const { return m_pManager->GetLines()[0]->GetEntity(); }
    // A junction entity of the grid whose metajunction joins the number of metatracks.
    ceEntity* JunctionWith(size_t tracks) const
    {
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        {
            // Connectors with several metajunctions, or with none, are passed over, because the
            // number of joined metatracks is read from a single one. The result is null when no
            // junction fits.
            stConnectorBase* connector = junction->GetConnector();
            if (connector && connector->GetMetaJunctions().size() == 1 &&
                connector->GetMetaJunctions()[0]->GetLanes().size() == tracks)
                return junction->GetEntity();
        }
        return nullptr;
    }

    ceComponentPool* m_pContexts = nullptr;
    std::vector<lsnCoContext*> m_vContexts;
    lsnTraficController m_Controller;
};
} // namespace

namespace
{
// A behaviour that answers the actor class it is given.
class TraficClassBehaviour : public lsnMetaBehaviour
{
public:
    // The class comes from the field and not from the actor, so one car prototype can serve for
    // every class in the test.
    lsnEActorClass GetActorClass() const override { return m_eClass; }
    lsnEActorClass m_eClass = lsnEActorClass_UNDEFINED;
};
} // namespace

// The count and the list walk the lanes of the enabled free bindings once each (a lane two
// bindings hold counts once) and class each behaviour by its actor class: every vehicle class is a
// vehicle, a bus a bus as well, a pedestrian a pedestrian, anything else nothing.
TEST_F(TraficController, TheLanesBehavioursAreCountedAndListedByActorClass)
{
    const std::vector<smtMetaTrack*> tracks = RoadTracks();
    // Each lane made below gets a metatrack of its own, four in all.
    ASSERT_GE(tracks.size(), 4u);
    // Makes a lane on the metatrack, attaches one behaviour per given class in that order and
    // stores the lane in the binding. It returns the lane so that a second binding can share it.
    auto lane = [&](lsnBindingMeta& binding, smtMetaTrack* track, std::vector<lsnEActorClass> classes) {
        lsnMetaLanePtr held = lsnMetaLane::s_Wrap(OX_NEW(10) tfStepLane(track, 0, &binding, 8, (s32)m_uCar, 1.f));
        for (lsnEActorClass actorClass : classes)
        {
            // The raw pointer is kept because the class field is not reachable through the base
            // type of the smart pointer.
            auto* raw = OX_NEW(10) TraficClassBehaviour();
            lsnMetaBehaviourPtr behaviour = lsnMetaBehaviour::s_Wrap(raw);
            raw->Init(tfStepLane::s_NewActor("data/design/actor/vehicle/car"), held.get());
            // Set before the behaviour is attached, so the lane receives it with its final class.
            raw->m_eClass = actorClass;
            held->AttachBehaviour(behaviour);
        }
        binding.m_vLanes.push_back(held);
        return held;
    };
    auto* road = new tfLaneBinding(1);
    auto* junction = new tfLaneBinding(2);
    auto* disabled = new tfLaneBinding(1);
    const lsnMetaLanePtr shared =
        lane(*road, tracks[0], {lsnEActorClass_VEHICLE, lsnEActorClass_VEHICLE_BUS, lsnEActorClass_PEDESTRIAN});
    lane(*road, tracks[1], {lsnEActorClass_VEHICLE_GHOST, lsnEActorClass_STATIC, lsnEActorClass_VEHICLE_METRO});
    // The lane goes into a second binding's list although it was made for the road, which gives
    // the walk a duplicate to leave out.
    junction->m_vLanes.push_back(shared);
    lane(*junction, tracks[2], {lsnEActorClass_PEDESTRIAN, lsnEActorClass_VEHICLE_TUGGING});
    lane(*disabled, tracks[3], {lsnEActorClass_VEHICLE, lsnEActorClass_PEDESTRIAN});
    m_Controller.AddBinding(nullptr, road);
    m_Controller.AddBinding(nullptr, junction);
    m_Controller.AddBinding(nullptr, disabled);
    // Adding activates a binding: the third is disabled after it, as a switch change leaves it.
    disabled->SetEnabled(false);

    // Three lanes remain once the shared one is counted once and the disabled binding skipped. The
    // vehicles are the car and bus of the first, the ghost and metro of the second and the tugging
    // one of the third; the static actor counts as nothing. One pedestrian each on the first and
    // third lanes makes two.
    const lsnTraficCount count = m_Controller.CountByActorClass();
    EXPECT_EQ(3u, count.m_uLanes);
    EXPECT_EQ(5u, count.m_uVehicles);
    EXPECT_EQ(1u, count.m_uBuses);
    EXPECT_EQ(2u, count.m_uPedestrians);
    std::vector<lsnEActorClass> listed;
    for (const lsnMetaBehaviour* behaviour : m_Controller.ListVehicles())
        listed.push_back(behaviour->GetActorClass());
    // The vehicle lanes among them, each once (the step lanes are vehicle lanes).
    EXPECT_EQ(3u, m_Controller.ListVehicleLanes().size());
    EXPECT_EQ(shared.get(), m_Controller.ListVehicleLanes()[0]);
    // The order is part of the check: bindings as they were added, then their lanes, then
    // behaviours as they were attached. The shared lane appears where it is met first.
    EXPECT_EQ(
        (std::vector<lsnEActorClass>{lsnEActorClass_VEHICLE, lsnEActorClass_VEHICLE_BUS, lsnEActorClass_VEHICLE_GHOST,
                                     lsnEActorClass_VEHICLE_METRO, lsnEActorClass_VEHICLE_TUGGING}),
        listed);

    // Runs over the whole enumeration, so a class added to it is expected not to be a vehicle
    // until it is named in the condition below.
    for (u32 c = 0; c < (u32)lsnEActorClass_COUNT; ++c)
    {
        const auto actorClass = (lsnEActorClass)c;
        const bool vehicle = actorClass == lsnEActorClass_VEHICLE || actorClass == lsnEActorClass_VEHICLE_TUGGING ||
                             actorClass == lsnEActorClass_VEHICLE_BUS || actorClass == lsnEActorClass_VEHICLE_GHOST ||
                             actorClass == lsnEActorClass_VEHICLE_METRO;
        EXPECT_EQ(vehicle, lsnTraficController::s_IsVehicleClass(actorClass)) << c;
    }
}

TEST_F(TraficController, BindsRoadsAndJunctionsByTheirComponentsAndABindingOnce)
{
    struct Case
    {
        const char* name;
        ceEntity* entity;
        bool bound;
        s32 kind;
    };
    // Every road gets its track bindings first: the junctions take the roads' lanes.
    std::vector<Case> cases;
    for (stCoTransportLine* line : m_pManager->GetLines())
        cases.push_back({"road", line->GetEntity(), true, 1});
    cases.push_back({"4-arm junction", JunctionWith(4), true, 2});
    cases.push_back({"house without connector", nullptr, false, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ceEntity* entity = c.entity;
        // A null entity in a case stands for the house, which is created here from the building
        // prototype and has no connector to bind.
        if (!entity)
            entity = m_pEntities->CreateEntity(m_pBuildingPrototype, true);
        ASSERT_NE(nullptr, entity);
        lsnCoContext* context = ContextOf(entity);
        EXPECT_EQ(c.bound, m_Controller.TryBind(context, false));
        // Fatal, because the cast below needs a first binding in the chain.
        ASSERT_EQ(c.bound ? 1u : 0u, BindingsOf(context));
        if (!c.bound)
            continue;
        auto* binding = static_cast<lsnBindingMeta*>(context->GetFirstBinding());
        EXPECT_EQ(c.kind, binding->GetKind());
        // Bound again: true, and still one binding.
        EXPECT_TRUE(m_Controller.TryBind(context, false));
        EXPECT_EQ(1u, BindingsOf(context));
    }
    // Each case but the house left exactly one free binding, and the second TryBind calls added
    // none.
    EXPECT_EQ(cases.size() - 1, m_Controller.GetFreeBindings().size());
}

TEST_F(TraficController, ANullContextIsReportedAndABindingThatExtractsNothingIsNotKept)
{
    // A null context is refused with a logged assertion and a false result, so the controller can
    // still be used afterwards.
    EXPECT_FALSE(m_Controller.TryBind(nullptr, false));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTraficController] NULL pointer.", "_pContext"));
    // A road whose connector holds no metatrack: the binding is released and deleted.
    stConnectorBase* connector = lsnTraficController::s_GetConnector(FirstRoad());
    ASSERT_NE(nullptr, connector);
    // A copy of the pointers: clearing the connector's list empties only that list, and the copy
    // serves both to restore it and to check the metatracks.
    oxVector<smtMetaTrack*> kept = connector->GetMetaTracks();
    connector->GetMetaTracks().clear();
    lsnCoContext* context = ContextOf(FirstRoad());
    EXPECT_FALSE(m_Controller.TryBind(context, false));
    // Restored straight after the attempt, so that the road is whole again before any check and
    // for the city's teardown.
    connector->GetMetaTracks() = kept;
    EXPECT_EQ(nullptr, context->GetFirstBinding());
    EXPECT_TRUE(m_Controller.GetFreeBindings().empty());
    // The abandoned binding must leave no link behind, or a metatrack would point to a deleted
    // object.
    for (smtMetaTrack* track : kept)
        EXPECT_EQ(nullptr, lsnBindingMeta::s_GetBinding(track));
}

TEST_F(TraficController, FrameUpdateEmptiesThePendingRemovalsThenUpdatesInListOrderUnderTheStoreLock)
{
    std::vector<std::string> journal;
    // Initialising this local manager makes it the instance that the bindings and the controller
    // find; its store is the one that gets locked.
    sltLayoutManager layouts;
    ASSERT_TRUE(layouts.Init());
    ASSERT_NE(nullptr, sltLayoutManager::s_FindInstance());
    ASSERT_NE(nullptr, layouts.GetController());
    auto* a = new TraficJournalBinding(journal, "a");
    auto* b = new TraficJournalBinding(journal, "b");
    auto* gone = new TraficJournalBinding(journal, "gone");
    auto* apart = new TraficJournalBinding(journal, "apart", true);
    m_Controller.AddBinding(nullptr, a);
    // Placed between a and b, so the expected journal also shows that removing a binding keeps the
    // order of the others.
    m_Controller.AddBinding(nullptr, gone);
    m_Controller.AddBinding(nullptr, b);
    m_Controller.AddBinding(nullptr, apart);
    // Queuing does not remove yet. FrameUpdate empties the queue before it updates, which is why
    // the journal has no entry for this binding, not even a lane stop.
    m_Controller.QueueRemoval(gone);
    m_Controller.FrameUpdate(Frame(0.1f));
    EXPECT_TRUE(m_Controller.GetPendingRemovals().empty());
    // The binding set apart is missing too: it is not among those that FrameUpdate updates.
    EXPECT_EQ((std::vector<std::string>{"update a locked", "update b locked"}), journal);
    // The lock is held for the update only and has to be released by the time the call returns.
    EXPECT_FALSE(layouts.GetController()->IsStoreLocked());
    // Held, the traffic does not move: the removals are still done, no binding is updated.
    journal.clear();
    m_Controller.SetHeld(true);
    EXPECT_TRUE(m_Controller.IsHeld());
    m_Controller.QueueRemoval(b);
    m_Controller.FrameUpdate(Frame(0.1f));
    EXPECT_TRUE(m_Controller.GetPendingRemovals().empty());
    EXPECT_EQ(std::vector<std::string>{}, journal);
    m_Controller.SetHeld(false);
    // With the hold lifted only a is updated, since b was removed during the held frame.
    m_Controller.FrameUpdate(Frame(0.1f));
    EXPECT_EQ(std::vector<std::string>{"update a locked"}, journal);
}

TEST_F(TraficController, ASwitchChangeDisablesEveryFreeBindingOnceAndTheSameValueDoesNothing)
{
    mpPropertyTree settings;
    m_Controller.RegisterSettings(&settings);
    std::vector<std::string> journal;
    m_Controller.AddBinding(nullptr, new TraficJournalBinding(journal, "a"));
    m_Controller.AddBinding(nullptr, new TraficJournalBinding(journal, "b"));
    struct Case
    {
        const char* path;
        stETrafficBehaviour kind;
        bool value;
        std::vector<std::string> journal;
    };
    const std::vector<std::string> both = {"stop a", "stop b"};
    // The rows run in order on the same switches and bindings, so each starts from the state the
    // one before left. The first sets a switch that is already on, and the third repeats the
    // second's value; neither stops anything.
    const Case cases[] = {
        {"Live/Trafic/Debug/EnableVehicle", stETrafficBehaviour_VEHICLE, true, {}},
        {"Live/Trafic/Debug/EnableVehicle", stETrafficBehaviour_VEHICLE, false, both},
        {"Live/Trafic/Debug/EnableVehicle", stETrafficBehaviour_VEHICLE, false, {}},
        {"Live/Trafic/Debug/EnablePedestrian", stETrafficBehaviour_PEDESTRIAN, false, both},
        {"Live/Trafic/Debug/EnableConveyor", stETrafficBehaviour_CONVEYOR, false, both},
        {"Live/Trafic/Debug/EnableSki", stETrafficBehaviour_SKI, false, both},
        {"Live/Trafic/Debug/EnableSki", stETrafficBehaviour_SKI, true, both},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + (c.value ? " on" : " off"));
        journal.clear();
        mpProperty* property = settings.FindByPath(c.path);
        ASSERT_NE(nullptr, property);
        auto* variable = dynamic_cast<mpVariable<bool>*>(property->GetVariable(nullptr));
        ASSERT_NE(nullptr, variable);
        bool value = c.value;
        // Setting the variable is all the test does; the controller reacts through the registered
        // property, within this call, as the journal is read on the next line.
        variable->SetValue(value);
        EXPECT_EQ(c.journal, journal);
        EXPECT_EQ(c.value, lsnTraficController::s_IsEnabled(c.kind));
        // The bindings are active after the first row only. From the second on they stay
        // deactivated, even when the ski switch goes back on, because a change in either direction
        // stops the lanes and does not restart them.
        for (lsnBinding* binding : m_Controller.GetFreeBindings())
            EXPECT_EQ(c.journal.empty() && c.kind == stETrafficBehaviour_VEHICLE && c.value, binding->IsActivated());
    }
    // An activation starts the lanes of a deactivated binding again.
    journal.clear();
    // Only the first binding is activated, so b stays stopped and writes nothing.
    m_Controller.ActivateBinding(m_Controller.GetFreeBindings()[0]);
    EXPECT_EQ(std::vector<std::string>{"start a"}, journal);
    EXPECT_TRUE(m_Controller.GetFreeBindings()[0]->IsActivated());
    // The settings tree is a local of this test, so the controller's properties are taken out of
    // it before it goes.
    m_Controller.UnregisterSettings(&settings);
    EXPECT_EQ(nullptr, settings.FindByPath("Live/Trafic/Debug/EnableVehicle"));
    EXPECT_EQ(nullptr, settings.FindByPath("Live/Trafic/Debug/EnableSki"));
    m_Controller.RegisterSettings(nullptr);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTraficController] NULL pointer.", "( _pPropertySet )"));
    // The switches are static and outlast the controller. Vehicles, pedestrians and conveyors were
    // left off above, and later tests in the same process would find them so.
    for (u32 kind = 0; kind < stETrafficBehaviour_COUNT; ++kind)
        lsnTraficController::s_SetEnabled((stETrafficBehaviour)kind, true);
}

TEST_F(TraficController, StartAndStopWithoutAParticleManagerAndTheOwnedPartsFollowTheLifeCycle)
{
    // A precondition of the test: with no particle manager, Start has to succeed without making
    // car lights.
    ASSERT_EQ(nullptr, psManager::ms_pInstance);
    ASSERT_NE(nullptr, m_Controller.GetSampler());
    ASSERT_NE(nullptr, m_Controller.GetBusSpawnController());
    // The static instance is the controller's own part, so it must become null when the controller
    // is destroyed, as checked further down.
    EXPECT_EQ(m_Controller.GetBusSpawnController(), lsnBusSpawnController::s_GetInstance());
    ASSERT_NE(nullptr, m_Controller.GetBusRegistry());
    ASSERT_NE(nullptr, m_Controller.GetMetroRegistry());
    m_Controller.Start();
    EXPECT_FALSE(m_Controller.HasCarLights());
    // The sampler follows its owner: started with it, back at the first stage after Shutdown, and
    // gone after Destroy.
    EXPECT_EQ(clSimpleton::EState_STAGE2, m_Controller.GetSampler()->GetInternalState());
    EXPECT_TRUE(m_Controller.Shutdown());
    EXPECT_EQ(clSimpleton::EState_STAGE1, m_Controller.GetSampler()->GetInternalState());
    EXPECT_TRUE(m_Controller.Destroy());
    EXPECT_EQ(nullptr, m_Controller.GetSampler());
    EXPECT_EQ(nullptr, m_Controller.GetBusSpawnController());
    EXPECT_EQ(nullptr, lsnBusSpawnController::s_GetInstance());
    EXPECT_EQ(nullptr, m_Controller.GetBusRegistry());
    EXPECT_EQ(nullptr, m_Controller.GetMetroRegistry());
}

TEST_F(TraficController, DestroyLeavesNoBindingInAnyListAndNoMetatrackLinked)
{
    std::vector<std::string> journal;
    std::vector<smtMetaTrack*> tracks;
    // The roads are bound before the junction, whose binding takes the lanes of the roads that
    // meet there.
    for (stCoTransportLine* line : m_pManager->GetLines())
        EXPECT_TRUE(m_Controller.TryBind(ContextOf(line->GetEntity()), false));
    lsnCoContext* junction = ContextOf(JunctionWith(4));
    EXPECT_TRUE(m_Controller.TryBind(junction, false));
    m_Controller.AddBinding(nullptr, new TraficJournalBinding(journal, "apart", true));
    // Leaves a binding in the pending queue as well as in the free list, so clearing has to drop
    // both references to the same object.
    m_Controller.QueueRemoval(m_Controller.GetFreeBindings()[0]);
    // Shows that this list has something in it before the clearing; otherwise the check for an
    // empty list at the end would prove nothing.
    ASSERT_FALSE(m_Controller.GetAlwaysVisibleBindings().empty());
    for (smtMetaTrack* track : RoadTracks())
        ASSERT_NE(nullptr, lsnBindingMeta::s_GetBinding(track));
    // ClearBindings: every track binding's metatracks forget their link.
    m_Controller.ClearBindings();
    for (smtMetaTrack* track : RoadTracks())
        EXPECT_EQ(nullptr, lsnBindingMeta::s_GetBinding(track));
    EXPECT_TRUE(m_Controller.Destroy());
    EXPECT_TRUE(m_Controller.GetFreeBindings().empty());
    EXPECT_TRUE(m_Controller.GetAlwaysVisibleBindings().empty());
    EXPECT_TRUE(m_Controller.GetPendingRemovals().empty());
    // The contexts outlive the controller here, so their chains must no longer lead to its deleted
    // bindings when TearDown walks them.
    for (lsnCoContext* context : m_vContexts)
        EXPECT_EQ(nullptr, context->GetFirstBinding());
}
