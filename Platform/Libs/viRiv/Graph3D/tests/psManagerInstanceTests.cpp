// The particle manager's instances: registration and waiting instances, bindings, the fixed-step
// clock, reloads that move instances, the soft end of a system instance and shutdown leftovers.
#include <cmath>

#include "mmPrimitives.h"
#include "psInstanceFixture.h"

namespace
{
// Each test files a system with the manager, places instances of it and then drives the manager's
// clock or edits the system, checking the manager's lists against what the geometry side holds.
// MakeEmitter adds to whatever m_pSystem points at, so a test that adds an emitter points
// m_pSystem at its system first and resets it afterwards. Instances are held by the tests' own
// pointers, and several tests depend on when the last of these goes.
class ParticleManagerInstances : public psInstanceTest
{
protected:
    // A system of count emitters e0, e1 ... of n particles and life L each, filed under path.
    psSystemPtr Filed(const char* path, u32 count, u32 n, f32 life)
    {
        // The system is filed only after its emitters exist, so whatever is placed from path finds
        // all of them. A count of 0 files an empty system, to which a test can add an emitter of
        // another type.
        psSystemPtr system(OX_NEW(0) psSystem());
        m_pSystem = system;
        for (u32 i = 0; i < count; ++i)
            MakeEmitter(n, life, psEType_GPU_STATIC_PARTICLES, ("e" + std::to_string(i)).c_str());
        // The fixture lets go here, so that a later MakeEmitter cannot add to this system by
        // accident.
        m_pSystem.Reset();
        Manager().AddParticleSystem(oxString(path), system);
        return system;
    }
    mmTransform At(const P3f& position)
    {
        mmTransform transform;
        transform.SetIdentity();
        transform.m_Position = position;
        return transform;
    }
};
} // namespace

TEST_F(ParticleManagerInstances, FixedStepsOfAFifthOfATenthAndTheRemainder)
{
    // The rows fit a step of 0.05. 0.12 runs two steps and keeps 0.02; 0.03 given twice runs none
    // and then one, since the first remainder is carried over (0.06 = 0.05 + 0.01); 0.04 runs none
    // and is kept whole.
    const struct
    {
        std::vector<f32> m_vSteps;
        f32 m_fClock, m_fRemainder;
    } rows[] = {{{0.12f}, 0.1f, 0.02f}, {{0.03f, 0.03f}, 0.05f, 0.01f}, {{0.04f}, 0.f, 0.04f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fClock);
        // Clock and remainder build up inside the manager, so each row needs a new one. The old
        // manager is released before the next is constructed, because a manager made while another
        // is still the current instance asserts.
        m_pManager->Exit();
        m_pManager.Reset();
        m_pManager = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pManager->Init();
        for (f32 step : row.m_vSteps)
            Manager().UpdateFixedStep(step);
        EXPECT_NEAR(Manager().GetFixedStepClock(), row.m_fClock, 1e-6f);
        EXPECT_NEAR(Manager().GetFixedStepRemainder(), row.m_fRemainder, 1e-6f);
    }
}

TEST_F(ParticleManagerInstances, DynamicInstancesMoveAtEachFixedStep)
{
    // Filed makes static emitters only, so the system starts empty and the dynamic emitter is
    // added by hand, before the instance that is to mirror it is constructed.
    const psSystemPtr system = Filed("data/gfx/particles/dyn.particles", 0, 0, 1.f);
    m_pSystem = system;
    const psEmitterPtr emitter = MakeEmitter(4, 0.1f, psEType_GPU_DYNAMIC_PARTICLES);
    m_pSystem.Reset();
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, false));
    instance->SetTransform(At(P3f(0.f, 0.f, 7.f)));
    Manager().RegisterSystemInstance(instance.Get());
    const psEmitterInstance& dynamic = *instance->GetEmitterInstances()[0];
    // 0.12 holds two whole steps of 0.05, enough to span the life of 0.1.
    Manager().UpdateFixedStep(0.12f);
    // One record at the instance's place is enough; the test does not fix how many of the four are
    // born within these steps.
    u32 placed = 0;
    for (const psParticleRecord& record : Records(const_cast<psEmitterInstance&>(dynamic)))
        placed += record.m_vPosition == P3f(0.f, 0.f, 7.f) ? 1 : 0;
    EXPECT_GT(placed, 0u);
    // New records must also mark the buffer of the emitter's material as dirty, not just change
    // the values in memory.
    EXPECT_TRUE(Geo().GetMappedBuffer((u32)emitter->GetMaterialId())->m_pBuffer->IsDirty());
}

TEST_F(ParticleManagerInstances, BoundNamesGiveTheBoundInstance)
{
    Filed("data/gfx/particles/fire.particles", 1, 3, 1.f);
    // The short name stands for the file's name without folder and extension, and case does not
    // matter: Fire finds fire.particles.
    const psSystemInstancePtr made = Manager().CreateSystemInstanceByName(oxString("Fire"), false);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsRegistered());
    const psSystemInstancePtr placed =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/fire.particles"), P3f(5.f, 0.f, 0.f), false);
    // From here the name yields this very instance, still at x = 5, instead of a new one. The
    // three spellings FIRE, fire and Fire show that binding, lookup and unbinding all ignore case.
    Manager().BindSystemInstance(oxString("FIRE"), placed);
    const psSystemInstancePtr bound = Manager().CreateSystemInstanceByName(oxString("fire"), false);
    EXPECT_EQ(bound.Get(), placed.Get());
    psExpectPoint(bound->GetTransform().m_Position, P3f(5.f, 0.f, 0.f));
    Manager().UnbindSystemInstance(oxString("Fire"));
    // With the binding gone the same name makes a fresh instance again, while a name that matches
    // no filed system gives null.
    EXPECT_NE(Manager().CreateSystemInstanceByName(oxString("fire"), false).Get(), placed.Get());
    EXPECT_FALSE(Manager().CreateSystemInstanceByName(oxString("none"), false));
}

TEST_F(ParticleManagerInstances, AFollowerStartsAfterThreeTimesItsDelayInLeaderLives)
{
    const psSystemPtr system = Filed("data/gfx/particles/chain.particles", 2, 4, 2.f);
    system->GetEmitter(0)->SetNoPrewarm(true);
    // Emitter 1 now waits for emitter 0. This is set before registration, which is where an
    // instance is either started or put on the waiting list.
    system->GetEmitter(1)->SetStartAfter(0);
    system->GetEmitter(1)->SetStartDelay(0.5f);
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, false));
    Manager().RegisterSystemInstance(instance.Get());
    const psEmitterInstancePtr follower = instance->GetEmitterInstances()[1];
    EXPECT_EQ(Manager().GetWaitingCount(), 1u);
    EXPECT_FALSE(follower->IsRegisteredFlag());
    // The wait is 3 x delay x the leader's life = 3 x 0.5 x 2 = 3, and the clock must pass it: at
    // exactly 3 the follower still waits, at 3.01 it runs. The rows share one instance, so their
    // clocks have to rise.
    const struct
    {
        f32 m_fClock;
        bool m_bStarted;
    } rows[] = {{1.f, false}, {3.f, false}, {3.01f, true}};
    for (const auto& row : rows)
    {
        Manager().Update(row.m_fClock);
        EXPECT_EQ(follower->IsRegisteredFlag(), row.m_bStarted) << row.m_fClock;
        // The instance's own flag and the geometry's registration have to change together; a flag
        // alone would leave the follower undrawn.
        EXPECT_EQ(Geo().IsRegistered(*follower), row.m_bStarted) << row.m_fClock;
    }
    EXPECT_EQ(Manager().GetWaitingCount(), 0u);
}

TEST_F(ParticleManagerInstances, AWaitingInstanceLeavesTheListWithItsSystemInstance)
{
    const psSystemPtr system = Filed("data/gfx/particles/wait.particles", 2, 4, 2.f);
    system->GetEmitter(1)->SetStartAfter(0);
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, false));
    Manager().RegisterSystemInstance(instance.Get());
    EXPECT_EQ(Manager().GetWaitingCount(), 1u);
    // Registration does not keep a system instance alive, so this drops the last reference and its
    // end must take the follower off the waiting list.
    instance.Reset();
    EXPECT_EQ(Manager().GetWaitingCount(), 0u);
    // A clock far past any wait would start the follower if an entry had stayed behind.
    Manager().Update(100.f);
    EXPECT_EQ(Manager().GetSystemInstanceEntryCount(), 0u);
}

TEST_F(ParticleManagerInstances, ReloadMovesPlacedInstancesOntoTheNewEmitters)
{
    // The first path is a placeholder. The system has to exist before it can be saved, and is then
    // filed again under the path of the saved file, which is the one the reload reads.
    const psSystemPtr system = Filed("unused", 2, 5, 1.f);
    const oxString path(PathOf("reload.particles").c_str());
    ASSERT_TRUE(Manager().SaveParticleSystem(path, *system));
    Manager().AddParticleSystem(path, system);
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, false));
    instance->SetTransform(At(P3f(1.f, 2.f, 3.f)));
    Manager().RegisterSystemInstance(instance.Get());

    // The reload builds a new system with new emitter objects; instance was made from the old one
    // and is not touched by the test, so the manager has to move it.
    const psSystemPtr fresh = Manager().ReloadParticleSystem(path);
    ASSERT_TRUE(fresh);
    for (u32 i = 0; i < 2; ++i)
    {
        const psEmitterInstance& moved = *instance->GetEmitterInstances()[i];
        EXPECT_EQ(moved.GetEmitter(), fresh->GetEmitter(i));
        psExpectPoint(moved.GetTransform().m_Position, P3f(1.f, 2.f, 3.f));
        EXPECT_TRUE(Geo().IsRegistered(moved));
        // One instance under the new emitter and none under the old shows a move: a copy would
        // leave the old entry, a second registration would count 2.
        EXPECT_EQ(Manager().GetEmitterInstances(fresh->GetEmitter(i).Get()).size(), 1u);
        EXPECT_TRUE(Manager().GetEmitterInstances(system->GetEmitter(i).Get()).empty());
        // The records are emitted again with the instance's transform, not at the origin.
        psExpectPoint(Records(const_cast<psEmitterInstance&>(moved))[0].m_vPosition, P3f(1.f, 2.f, 3.f));
    }
    // Filed under the old system, it still leaves the registry when it goes.
    instance.Reset();
    EXPECT_EQ(Manager().GetSystemInstanceEntryCount(), 0u);
    EXPECT_EQ(Geo().GetUsedCount((u32)fresh->GetEmitter(0)->GetMaterialId()), 0u);
}

TEST_F(ParticleManagerInstances, AKilledInstanceDrawsUntilItsParticlesExpire)
{
    const psSystemPtr system = Filed("data/gfx/particles/kill.particles", 1, 4, 2.f);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/kill.particles"), P3f(0.f, 0.f, 0.f), false);
    ASSERT_TRUE(instance);
    // The clock stands at 0.25 when the kill comes, so the births are worked out for a cycle
    // already under way.
    Manager().Update(0.25f);
    Manager().KillSystemInstance(instance);
    psEmitterInstance& dying = *instance->GetEmitterInstances()[0];
    // The kill gives the instance a system of its own, filed under the old path with _Dying added,
    // and sets death on its emitters. Other instances of the original system therefore keep
    // running.
    const psSystemPtr dyingSystem = instance->GetSystem();
    EXPECT_STREQ(Manager().GetParticleSystemPath(dyingSystem.Get()).c_str(), "data/gfx/particles/kill.particles_Dying");
    EXPECT_TRUE(dying.GetEmitter()->GetDeath());
    EXPECT_EQ(Manager().GetDyingCount(), 1u);
    // Every birth is brought into the cycle running at 0.25, the newest last.
    const std::vector<psParticleRecord> records = Records(dying);
    ASSERT_EQ(records.size(), 4u);
    // With a life of 2 and a clock of 0.25, each birth lies after -1.75 and not after 0.25, so
    // every particle is alive and has one end: -1.5 ends at 0.5 and 0 ends at 2. The values are
    // exact in binary, so they are compared without a tolerance.
    const f32 births[4] = {-0.5f, -1.5f, -1.f, 0.f};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(records[i].m_fBirthTime, births[i]);
    // Read now, because dying refers into the instance, which may be gone after the updates below.
    const u32 id = (u32)dying.GetEmitter()->GetMaterialId();
    // The test's reference goes, and the manager's list of dying instances alone keeps the
    // particles drawn.
    instance.Reset();
    Manager().Update(1.f);
    EXPECT_EQ(Manager().GetDyingCount(), 1u);
    // At 1 the particle born at -1.5 has expired, yet all four records stay: the range is given
    // back as a whole, once the newest has ended at 2.
    EXPECT_EQ(Geo().GetUsedCount(id), 4u);
    Manager().Update(2.5f);
    EXPECT_EQ(Manager().GetDyingCount(), 0u);
    EXPECT_EQ(Geo().GetUsedCount(id), 0u);
    EXPECT_EQ(Manager().GetSystemInstanceEntryCount(), 0u);
}

TEST_F(ParticleManagerInstances, KillingWithALifeOrTimeScaleOfZeroKeepsTheBirths)
{
    // A life or a time scale of zero gives a cycle of no length, into which no birth can be
    // brought; the births must come through the kill unchanged.
    const struct
    {
        f32 m_fLife, m_fScale;
    } rows[] = {{0.f, 1.f}, {2.f, 0.f}};
    for (const auto& row : rows)
    {
        // The life is part of the path, so the two rows file two different systems.
        const std::string path = "data/gfx/particles/zero" + std::to_string(row.m_fLife) + ".particles";
        const psSystemPtr system = Filed(path.c_str(), 1, 4, row.m_fLife);
        system->GetEmitter(0)->SetTimeScale(row.m_fScale);
        psSystemInstancePtr instance =
            Manager().CreateSystemInstance(oxString(path.c_str()), P3f(0.f, 0.f, 0.f), false);
        ASSERT_TRUE(instance);
        const std::vector<psParticleRecord> before = Records(*instance->GetEmitterInstances()[0]);
        Manager().KillSystemInstance(instance);
        // The emitter instance is fetched again, since the kill puts the instance on another
        // system.
        const std::vector<psParticleRecord> after = Records(*instance->GetEmitterInstances()[0]);
        ASSERT_EQ(after.size(), 4u);
        for (u32 i = 0; i < 4; ++i)
        {
            EXPECT_FALSE(std::isnan(after[i].m_fBirthTime));
            EXPECT_EQ(after[i].m_fBirthTime, before[i].m_fBirthTime);
        }
    }
}

TEST_F(ParticleManagerInstances, EmittersSwitchedOffAddedAndSwappedInPlacedInstances)
{
    const psSystemPtr system = Filed("data/gfx/particles/edit.particles", 2, 3, 1.f);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/edit.particles"), P3f(2.f, 0.f, 0.f), false);
    ASSERT_TRUE(instance);
    psEmitter* first = system->GetEmitter(0).Get();
    // Disabling takes the instance out of the geometry but leaves it in the manager's list, which
    // is how enabling finds it again.
    Manager().DisableEmitter(first);
    EXPECT_FALSE(Geo().IsRegistered(*instance->GetEmitterInstances()[0]));
    EXPECT_EQ(Manager().GetEmitterInstances(first).size(), 1u);
    Manager().EnableEmitter(first);
    EXPECT_TRUE(Geo().IsRegistered(*instance->GetEmitterInstances()[0]));

    m_pSystem = system;
    const psEmitterPtr added = MakeEmitter(2, 1.f, psEType_GPU_STATIC_PARTICLES, "e2");
    m_pSystem.Reset();
    // MakeEmitter has changed the system only; this call gives the placed instance its third
    // emitter instance, at the place of the system instance and already registered.
    Manager().AddEmitterToInstances(system.Get(), added);
    ASSERT_EQ(instance->GetEmitterInstances().size(), 3u);
    psExpectPoint(instance->GetEmitterInstances()[2]->GetTransform().m_Position, P3f(2.f, 0.f, 0.f));
    EXPECT_TRUE(instance->GetEmitterInstances()[2]->IsRegisteredFlag());

    // Kept by pointer, as the swap changes what the indices mean. Entry i of an instance has to
    // stay the instance of emitter i of the system.
    const psEmitterInstancePtr a = instance->GetEmitterInstances()[0], b = instance->GetEmitterInstances()[1];
    system->SwapEmitters(0, 1);
    EXPECT_EQ(instance->GetEmitterInstances()[0], b);
    EXPECT_EQ(instance->GetEmitterInstances()[1], a);

    Manager().RemoveEmitterFromInstances(system.Get(), added.Get());
    EXPECT_EQ(instance->GetEmitterInstances().size(), 2u);
    EXPECT_TRUE(Manager().GetEmitterInstances(added.Get()).empty());

    // With its instances removed, e2 is unknown to the manager. Both calls must report that by
    // name and do nothing else, and the cleared log shows that the errors come from them.
    m_Log.Clear();
    Manager().EnableEmitter(added.Get());
    Manager().DisableEmitter(added.Get());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Trying to enable an emitter that was not registered e2"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Trying to disable an emitter that was not registered e2"));
}

TEST_F(ParticleManagerInstances, ChangedEmittersAreEmittedAgainAtTheNextUpdate)
{
    const psSystemPtr system = Filed("data/gfx/particles/dirty.particles", 1, 3, 1.f);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/dirty.particles"), P3f(0.f, 0.f, 0.f), false);
    system->GetEmitter(0)->SetParticleCount(8);
    // The clock does not move, so it is the change alone that has the three records replaced by
    // eight.
    Manager().Update(0.f);
    EXPECT_EQ(RangeOf(*instance->GetEmitterInstances()[0]).m_uCount, 8u);
    // The larger particle size gives the emitter another material, so the id is read before and
    // after. The records must leave the old material's buffer and not be left drawn twice.
    const u32 before = (u32)system->GetEmitter(0)->GetMaterialId();
    system->GetEmitter(0)->SetMaxParticleSize(2.f);
    Manager().Update(0.f);
    EXPECT_EQ(Geo().GetUsedCount(before), 0u);
    EXPECT_EQ(Geo().GetUsedCount((u32)system->GetEmitter(0)->GetMaterialId()), 8u);
    EXPECT_FALSE(system->GetBounds().IsEmpty());
}

TEST_F(ParticleManagerInstances, PickingFindsTheNearestBoxOnTheSegment)
{
    const psSystemPtr system = Filed("data/gfx/particles/pick.particles", 1, 1, 1.f);
    psSystemInstancePtr near =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/pick.particles"), P3f(0.f, 0.f, 0.f), false);
    psSystemInstancePtr far =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/pick.particles"), P3f(10.f, 0.f, 0.f), false);
    // The bounds belong to the system, so one call gives both instances a box, each around its own
    // place: x from -1 to 1 and from 9 to 11.
    system->SetBounds(mmAABB(P3f(-1.f, -1.f, -1.f), P3f(1.f, 1.f, 1.f)));
    P3f hit;
    // The direction carries the length: the segment runs from x = 20 to -20 and crosses both
    // boxes, entering the far one first at x = 11. From the other side the near one comes first,
    // and at y = 5 the segment passes above both.
    EXPECT_EQ(Manager().PickSystemInstance(mmRay(P3f(20.f, 0.f, 0.f), P3f(-40.f, 0.f, 0.f)), hit), far.Get());
    psExpectPoint(hit, P3f(11.f, 0.f, 0.f));
    EXPECT_EQ(Manager().PickSystemInstance(mmRay(P3f(-5.f, 0.f, 0.f), P3f(40.f, 0.f, 0.f)), hit), near.Get());
    EXPECT_EQ(Manager().PickSystemInstance(mmRay(P3f(-5.f, 5.f, 0.f), P3f(40.f, 0.f, 0.f)), hit), nullptr);
}

TEST_F(ParticleManagerInstances, DumpListsEmittersAndInstances)
{
    Filed("data/gfx/particles/dump.particles", 1, 1, 1.f);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/dump.particles"), P3f(0.f, 0.f, 0.f), false);
    m_Log.Clear();
    Manager().Dump("frame 7");
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "frame 7"));
    // An emitter is listed by its name and its system's path, since names such as e0 repeat from
    // system to system.
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, " (e0/data/gfx/particles/dump.particles) has 1 instances"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, " : Instance "));
}

TEST_F(ParticleManagerInstances, LeftoversAtShutdownAssertOnceEach)
{
    Filed("data/gfx/particles/left.particles", 1, 2, 1.f);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/left.particles"), P3f(0.f, 0.f, 0.f), false);
    // With the binding there is one leftover of each kind: a binding, a system instance and an
    // emitter instance.
    Manager().BindSystemInstance(oxString("left"), instance);
    m_Log.Clear();
    Manager().Exit();
    const char* const texts[] = {"Unbound bindings left", "Unregistered particle systems left",
                                 "Unregistered particle emitters left"};
    for (const char* text : texts)
        EXPECT_EQ(m_Log.Count(oxLogType_ASSERT, text), 1u) << text;
    // Exit reports the leftovers and still empties the registry and the geometry, although
    // instance is held until the test ends.
    EXPECT_EQ(Manager().GetSystemInstanceEntryCount(), 0u);
    EXPECT_EQ(Geo().GetUsedCount(0), 0u);
}

TEST_F(ParticleManagerInstances, FinishedInstancesStartAgainOnlyWhenAsked)
{
    const psSystemPtr system = Filed("data/gfx/particles/again.particles", 1, 2, 1.f);
    // Without prewarm the emitter starts at the first update, and with death set it runs for one
    // life of 1, so by 5 it is finished.
    system->GetEmitter(0)->SetNoPrewarm(true);
    system->GetEmitter(0)->SetDeath(true);
    psSystemInstancePtr instance =
        Manager().CreateSystemInstance(oxString("data/gfx/particles/again.particles"), P3f(0.f, 0.f, 0.f), false);
    psEmitterInstance& emitter = *instance->GetEmitterInstances()[0];
    Manager().Update(0.f);
    EXPECT_EQ(emitter.GetStartTime(), 0.f);
    Manager().Update(5.f);
    EXPECT_TRUE(instance->IsFinished());
    EXPECT_EQ(emitter.GetStartTime(), 0.f);
    // Until this is set a finished instance keeps its start time of 0. Afterwards the next update
    // starts it again at the current clock, 6.
    Manager().SetRestartFinished(true);
    Manager().Update(6.f);
    EXPECT_EQ(emitter.GetStartTime(), 6.f);
    EXPECT_FALSE(instance->IsFinished());
}
