// Emitter instances (plain, editable, orientable) and system instances: kinds, handles and
// their checks, hidden particles, lookups by emitter name.
#include "psInstanceFixture.h"

namespace
{
using ParticleInstance = psInstanceTest;

// An editable instance registered with the manager, as a system instance's would be.
class ParticleEditable : public psInstanceTest
{
protected:
    // The instance is created but not registered, since the tests differ in whether they reserve
    // particles before or after that. The emitter count of 0 leaves it without capacity at first.
    void SetUp() override
    {
        psInstanceTest::SetUp();
        m_pEmitter = MakeEmitter(0, 1.f);
        m_pInstance = psEmitterInstancePtr(OX_NEW(0) psEditableEmitterInstance(m_pEmitter, nullptr));
    }
    // Unregisters before the base class tears down, because the manager is needed for it. It also
    // runs for a test that never registered the instance with the manager, so the call has to
    // accept that.
    void TearDown() override
    {
        Manager().UnregisterEmitterInstance(m_pInstance.Get());
        psInstanceTest::TearDown();
    }
    // The cast holds because SetUp creates exactly this type.
    psEditableEmitterInstance& Editable() { return static_cast<psEditableEmitterInstance&>(*m_pInstance); }
    // Reads what the geometry buffer holds, as opposed to GetParticlePosition, which answers from
    // the instance. The two differ for a hidden particle. A handle is also the index of its record
    // within the range.
    P3f Sent(u32 handle) { return Records(*m_pInstance)[handle].m_vPosition; }

    psEmitterPtr m_pEmitter;
    psEmitterInstancePtr m_pInstance;
};
} // namespace

TEST_F(ParticleEditable, CapacityGrowsByHundreds_HandlesAreReusedLastFirst)
{
    Manager().RegisterEmitterInstance(m_pInstance.Get());
    EXPECT_FALSE(Geo().IsRegistered(*m_pInstance)); // nothing reserved yet
    for (u32 i = 0; i < 150; ++i)
    {
        EXPECT_EQ(Editable().AddParticle(P3f((f32)i, 0.f, 0.f)), i);
        // Handles 0 to 99 fit into the first hundred; adding number 100 raises the capacity to
        // 200.
        EXPECT_EQ(Editable().GetCapacity(), i < 100 ? 100u : 200u);
    }
    Manager().RegisterEmitterInstance(m_pInstance.Get());
    // The range covers the capacity of 200, not the 150 particles in use. The spare records wait
    // at the far point, so they are out of sight until a handle is given out.
    EXPECT_EQ(RangeOf(*m_pInstance).m_uCount, 200u);
    psExpectPoint(Sent(149), P3f(149.f, 0.f, 0.f));
    psExpectPoint(Sent(150), Geo().GetFarPoint());

    Editable().RemoveParticle(5);
    Editable().RemoveParticle(7);
    // A removed particle leaves a gap at the far point instead of pulling later ones forward,
    // which keeps the other handles valid.
    psExpectPoint(Sent(5), Geo().GetFarPoint());
    // 5 was freed first and 7 last, so 7 comes back first, then 5. Only when no freed handle is
    // left does the next new one, 150, follow. The count is 150 - 2 + 3 = 151.
    EXPECT_EQ(Editable().AddParticle(P3f(1.f, 1.f, 1.f)), 7u);
    EXPECT_EQ(Editable().AddParticle(P3f(2.f, 2.f, 2.f)), 5u);
    psExpectPoint(Sent(5), P3f(2.f, 2.f, 2.f));
    EXPECT_EQ(Editable().AddParticle(P3f(3.f, 3.f, 3.f)), 150u);
    EXPECT_EQ(Editable().GetParticleCount(), 151u);
}

TEST_F(ParticleEditable, HiddenParticlesKeepTheirPositionExactly)
{
    Editable().Reserve(10);
    Manager().RegisterEmitterInstance(m_pInstance.Get());
    // Three fillers, so the particle under test has handle 3 and a mix-up with the first record
    // would show.
    for (u32 i = 0; i < 3; ++i)
        Editable().AddParticle(P3f(0.f, 0.f, 0.f));
    const u32 handle = Editable().AddParticle(P3f(10.f, 20.f, 30.f));
    ASSERT_EQ(handle, 3u);

    Editable().SetParticleVisible(handle, false);
    EXPECT_FALSE(Editable().IsParticleVisible(handle));
    // Hiding sends the far point itself, while the instance keeps the real position for the getter
    // and for showing it again.
    psExpectPoint(Sent(handle), Geo().GetFarPoint());
    psExpectPoint(Editable().GetParticlePosition(handle), P3f(10.f, 20.f, 30.f));
    Editable().SetParticleVisible(handle, true);
    psExpectPoint(Sent(handle), P3f(10.f, 20.f, 30.f));

    // A hidden move stays hidden; showing places it at the new position, bit for bit.
    Editable().SetParticleVisible(handle, false);
    // 1.2345 is chosen because it does not survive adding and subtracting 100000; it would come
    // back as 1.234375. The exact match after showing proves that the position is taken from the
    // instance and not worked out from the buffer.
    Editable().SetParticlePosition(handle, P3f(1.2345f, 2.f, 3.f));
    EXPECT_FALSE(Editable().IsParticleVisible(handle));
    // After a move the record holds the new position plus the far point, which IsHidden
    // recognises. The bare far point sent by the first hiding is not hidden by that test.
    EXPECT_TRUE(Geo().IsHidden(Sent(handle)));
    Editable().SetParticleVisible(handle, true);
    psExpectPoint(Sent(handle), P3f(1.2345f, 2.f, 3.f));
    psExpectPoint(Editable().GetParticlePosition(handle), P3f(1.2345f, 2.f, 3.f));

    // A removed particle ignores positions and visibility.
    Editable().RemoveParticle(handle);
    Editable().SetParticlePosition(handle, P3f(4.f, 4.f, 4.f));
    Editable().SetParticleVisible(handle, false);
    psExpectPoint(Sent(handle), Geo().GetFarPoint());
    // The getter answers with the far point for a removed particle, not with its last position.
    psExpectPoint(Editable().GetParticlePosition(handle), Geo().GetFarPoint());
    // The call to hide it was ignored, so the visibility still reads as true.
    EXPECT_TRUE(Editable().IsParticleVisible(handle));
}

TEST_F(ParticleEditable, TheBrakeDrawsAVisibleLightOnlyWhileItIsOn)
{
    Editable().Reserve(4);
    Manager().RegisterEmitterInstance(m_pInstance.Get());
    const P3f at(5.f, 6.f, 7.f);
    const u32 handle = Editable().AddParticle(at);
    psExpectPoint(Sent(handle), at); // never switched: drawn as its visibility says
    // The rows build on each other: a brake or visibility left at -1 keeps its value from the row
    // before, so their order matters.
    struct Row
    {
        const char* m_szStep;
        s32 m_iBrake;   // -1: left as it is
        s32 m_iVisible; // -1: left as it is
        bool m_bDrawn;
    };
    // Once the brake has been switched, a particle is drawn only if it is visible and the brake is
    // on. "shown again" has both and is drawn; "shown, released" is visible, but its brake is
    // still off from the row before.
    const Row rows[] = {
        {"released", 0, -1, false},   {"braking", 1, -1, true},          {"hidden while braking", -1, 0, false},
        {"shown again", -1, 1, true}, {"released, hidden", 0, 0, false}, {"shown, released", -1, 1, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szStep);
        if (row.m_iBrake >= 0)
            Editable().SetParticleBrake(handle, row.m_iBrake == 1);
        if (row.m_iVisible >= 0)
            Editable().SetParticleVisible(handle, row.m_iVisible == 1);
        // Not drawn: the far point (hidden) or the position moved past it (released).
        const P3f sent = Sent(handle);
        // Both forms have to be tested, because IsHidden does not report the far point itself.
        EXPECT_EQ(!Geo().IsHidden(sent) && !(sent == Geo().GetFarPoint()), row.m_bDrawn);
        if (row.m_bDrawn)
            psExpectPoint(Sent(handle), at);
    }
    // A handle handed out again starts unswitched; a removed one ignores the brake.
    Editable().RemoveParticle(handle);
    Editable().SetParticleBrake(handle, true);
    // The brake call on the removed handle had no effect, so it cannot leak into the next particle
    // that gets this handle.
    EXPECT_FALSE(Editable().IsParticleBrakeOn(handle));
    EXPECT_EQ(Editable().AddParticle(at), handle);
    // The last row left the brake off. The particle is drawn at once all the same, so adding it
    // has cleared the switched state.
    psExpectPoint(Sent(handle), at);
}

TEST_F(ParticleEditable, BadHandlesChangeNothing)
{
    Editable().Reserve(4);
    Editable().AddParticle(P3f(1.f, 1.f, 1.f));
    const std::vector<psParticleRecord> before = Records(*m_pInstance);
    // Clears the log so that the count below covers only the calls in the loop.
    m_Log.Clear();
    // One particle was added, so only handle 0 is valid. 1 is the first handle not given out yet,
    // and reserving room for it does not make it valid. The largest u32 is the error value that
    // the check names first.
    const u32 handles[] = {0xFFFFFFFFu, 1u, 4u};
    for (u32 handle : handles)
    {
        Editable().SetParticlePosition(handle, P3f(2.f, 2.f, 2.f));
        Editable().SetParticleVisible(handle, false);
        Editable().RemoveParticle(handle);
    }
    // Three handles times three calls: each bad call asserts once and then returns without
    // touching a record.
    EXPECT_EQ(m_Log.Count(oxLogType_ASSERT, "Bad particle handle"), 9u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Bad particle handle",
                          "_Handle != U32_ERROR && _Handle < m_vEmitterParticles.size()"));
    const std::vector<psParticleRecord> after = Records(*m_pInstance);
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(psParticleRecord)), 0);
    // Removing twice would hand the handle out twice.
    Editable().RemoveParticle(0);
    Editable().RemoveParticle(0);
    // Handle 0 is handed out once and the next add gets the fresh handle 1. Had the second removal
    // been recorded, this would be 0 again and two particles would share a record.
    EXPECT_EQ(Editable().AddParticle(P3f(0.f, 0.f, 0.f)), 0u);
    EXPECT_EQ(Editable().AddParticle(P3f(0.f, 0.f, 0.f)), 1u);
}

TEST_F(ParticleInstance, OrientableInstancesWriteDirectionsAsVelocities)
{
    const psEmitterPtr emitter = MakeEmitter(0, 1.f);
    psEmitterInstancePtr instance(OX_NEW(0) psOrientableEmitterInstance(emitter, nullptr));
    auto& orientable = static_cast<psOrientableEmitterInstance&>(*instance);
    // No Reserve is needed: the first AddParticle makes room by itself.
    EXPECT_EQ(orientable.AddParticle(P3f(1.f, 0.f, 0.f)), 0u);
    orientable.AddParticle(P3f(2.f, 0.f, 0.f));
    orientable.SetParticleDirection(1, P3f(0.f, 0.f, 5.f));
    // The direction was given to handle 1 only; a particle without one has a zero direction.
    psExpectPoint(orientable.GetParticleDirection(0), P3f(0.f, 0.f, 0.f));
    Manager().RegisterEmitterInstance(instance.Get());
    const std::vector<psParticleRecord> records = Records(*instance);
    // Positions and directions set before the registration must arrive in the buffer with it.
    psExpectPoint(records[1].m_vPosition, P3f(2.f, 0.f, 0.f));
    psExpectPoint(records[1].m_vVelocity, P3f(0.f, 0.f, 5.f));
    // Two particles were added, yet there is a third record: the range covers spare capacity,
    // parked at the far point.
    psExpectPoint(records[2].m_vPosition, Geo().GetFarPoint());
    // Once registered, a new direction reaches the record straight away, without registering
    // again.
    orientable.SetParticleDirection(0, P3f(1.f, 0.f, 0.f));
    psExpectPoint(Records(*instance)[0].m_vVelocity, P3f(1.f, 0.f, 0.f));
    // Handle 2 has a record in the range but was not given out, so it is refused. The single
    // assert also shows that the valid calls before it raised none.
    orientable.SetParticleDirection(2, P3f(1.f, 0.f, 0.f));
    EXPECT_EQ(m_Log.Count(oxLogType_ASSERT, "Bad particle handle"), 1u);
    // This fixture has no TearDown that would unregister the instance, so the test does it itself.
    Manager().UnregisterEmitterInstance(instance.Get());
}

TEST_F(ParticleInstance, KindsAndCounts)
{
    const struct
    {
        psEType m_eType;
        // The kinds are written as plain numbers, so renumbering the enumeration fails here. Among
        // plain instances only the dynamic type has a kind of its own; CPU and static emitters
        // share 0.
        u32 m_uKind;
    } rows[] = {{psEType_GPU_DYNAMIC_PARTICLES, 3}, {psEType_CPU_PARTICLES, 0}, {psEType_GPU_STATIC_PARTICLES, 0}};
    for (const auto& row : rows)
    {
        const psEmitterPtr emitter = MakeEmitter(7, 1.f, row.m_eType);
        psEmitterInstancePtr plain(OX_NEW(0) psEmitterInstance(emitter, nullptr));
        EXPECT_EQ(plain->GetKind(), row.m_uKind);
        // A plain instance takes its count from the emitter; an editable one counts the particles
        // added to it.
        EXPECT_EQ(plain->GetParticleCount(), 7u);
    }
    const psEmitterPtr emitter = MakeEmitter(7, 1.f);
    // The temporary smart pointer owns the instance until the end of the statement.
    EXPECT_EQ(psEmitterInstancePtr(OX_NEW(0) psEditableEmitterInstance(emitter, nullptr))->GetKind(), 1u);
    EXPECT_EQ(psEmitterInstancePtr(OX_NEW(0) psOrientableEmitterInstance(emitter, nullptr))->GetKind(), 2u);
}

TEST_F(ParticleInstance, SystemInstancesHoldOneInstancePerEmitterInOrder)
{
    const psSystemPtr system = MakeSystem(3);
    // Set before the instances are created, because the shape decides which class the system
    // instance makes for the emitter.
    system->GetEmitter(2)->SetShapeType(psEShapeType_ORIENTED_BILLBOARD);
    const struct
    {
        bool m_bEditable;
        // The shape matters only in an editable system, where the oriented billboard gets the
        // orientable kind 2 and the others kind 1. In a plain system the same emitter is kind 0
        // like its neighbours.
        u32 m_auKinds[3];
    } rows[] = {{false, {0, 0, 0}}, {true, {1, 1, 2}}};
    for (const auto& row : rows)
    {
        psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, row.m_bEditable));
        ASSERT_EQ(instance->GetEmitterInstances().size(), 3u);
        for (u32 i = 0; i < 3; ++i)
        {
            EXPECT_EQ(instance->GetEmitterInstances()[i]->GetEmitter(), system->GetEmitter(i));
            EXPECT_EQ(instance->GetEmitterInstances()[i]->GetKind(), row.m_auKinds[i]);
            EXPECT_EQ(instance->GetEmitterInstances()[i]->GetSystemInstance(), instance.Get());
        }
        EXPECT_EQ(instance->GetSystem(), system);
        EXPECT_FALSE(instance->IsRegistered());
    }
    // A system without emitters is not kept: the instance reports no system and is finished from
    // the start, so callers must expect null from GetSystem.
    psSystemInstancePtr empty(OX_NEW(0) psSystemInstance(psSystemPtr(OX_NEW(0) psSystem()), false));
    EXPECT_FALSE(empty->GetSystem());
    EXPECT_TRUE(empty->IsFinished());
}

TEST_F(ParticleInstance, EmitterNamesAreFoundWithoutCase_AMissIsLoggedOnce)
{
    const psSystemPtr system = MakeSystem(2);
    system->GetEmitter(1)->SetName("Sparks");
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, true));
    EXPECT_EQ(instance->FindEmitterInstance("sPARKS"), instance->GetEmitterInstances()[1]);
    m_Log.Clear();
    // Two different names miss, but only the first is logged: the report is made once, not once
    // per name. The fixture resets it in SetUp, otherwise an earlier test could have used it up.
    EXPECT_FALSE(instance->FindEmitterInstance("smoke"));
    EXPECT_FALSE(instance->FindEmitterInstance("fire"));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Emitter not found : smoke"));
    // A miss gives harmless values instead of failing: the far point for a position, 0 for a count
    // and -1 for a handle.
    psExpectPoint(instance->GetParticlePosition("smoke", 0), P3f(100000.f, 100000.f, 100000.f));
    EXPECT_EQ(instance->GetParticleCount("smoke"), 0u);
    EXPECT_EQ(instance->AddParticle("missing", P3f(0.f, 0.f, 0.f)), -1);

    // The result is signed so that -1 can stand for failure; 0 is a valid first handle.
    EXPECT_EQ(instance->AddParticle("sparks", P3f(1.f, 2.f, 3.f)), 0);
    EXPECT_EQ(instance->GetParticleCount("Sparks"), 1u);
    psExpectPoint(instance->GetParticlePosition("sparks", 0), P3f(1.f, 2.f, 3.f));
    instance->SetParticleVisible("sparks", 0, false);
    EXPECT_FALSE(instance->IsParticleVisible("sparks", 0));
}

TEST_F(ParticleInstance, PlainInstancesHaveNoParticlesByHandle)
{
    const psSystemPtr system = MakeSystem(1);
    // The count belongs to the emitter, and the plain instance passes it on in the last count
    // check.
    system->GetEmitter(0)->SetParticleCount(5);
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, false));
    // Here the emitter exists but its instance is not editable. The answers are the same as for an
    // unknown name: -1, not visible and the far point.
    EXPECT_EQ(instance->AddParticle("e0", P3f(0.f, 0.f, 0.f)), -1);
    EXPECT_FALSE(instance->IsParticleVisible("e0", 0));
    psExpectPoint(instance->GetParticlePosition("e0", 0), P3f(100000.f, 100000.f, 100000.f));
    EXPECT_EQ(instance->GetParticleCount("e0"), 5u);
    // Asking a plain instance by handle is allowed and raises no assert, unlike a bad handle on an
    // editable one.
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}
