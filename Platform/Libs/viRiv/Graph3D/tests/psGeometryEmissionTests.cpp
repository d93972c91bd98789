// Emission into the geometry manager: births with and without pre-warming, bounds from the
// motion law, re-emission of moved static instances, dynamic rebirths and the end of a dying one.
#include "psInstanceFixture.h"

namespace
{
using ParticleEmission = psInstanceTest;

// Keeps the order of the records, so a comparison of the result checks both the birth times and
// the order they are stored in.
std::vector<f32> Births(const std::vector<psParticleRecord>& records)
{
    std::vector<f32> births;
    for (const psParticleRecord& record : records)
        births.push_back(record.m_fBirthTime);
    return births;
}

// SetIdentity comes first so that rotation and scale are defined; the instance then differs from
// the origin only by its translation.
mmTransform At(const P3f& position)
{
    mmTransform transform;
    transform.SetIdentity();
    transform.m_Position = position;
    return transform;
}
} // namespace

TEST_F(ParticleEmission, EvenBirthsStartALifeEarlierUnlessPrewarmIsOff)
{
    // Four births over a life of 2 are 2 / 4 = 0.5 apart. Pre-warmed at clock 10 they begin a life
    // earlier, at 10 - 2 = 8, and end at 9.5; without pre-warming they begin at 10 and end at
    // 11.5. Steps of 0.5 are exact in a float, so the vectors can be compared with EXPECT_EQ.
    const struct
    {
        bool m_bNoPrewarm;
        std::vector<f32> m_vBirths;
    } rows[] = {{false, {8.f, 8.5f, 9.f, 9.5f}}, {true, {10.f, 10.5f, 11.f, 11.5f}}};
    // The clock has to move before the instances register, because the births are laid out around
    // the time of registration.
    Manager().Update(10.f);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_bNoPrewarm);
        const psEmitterPtr emitter = MakeEmitter(4, 2.f);
        emitter->SetNoPrewarm(row.m_bNoPrewarm);
        psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
        Geo().RegisterInstance(*instance);
        EXPECT_EQ(Births(Records(*instance)), row.m_vBirths);
        // Registering also settles the emitter: its dirty flag is cleared and the material id it
        // was filed under is remembered. The start time of the instance is its earliest birth.
        EXPECT_FALSE(emitter->IsDirty());
        EXPECT_EQ(emitter->GetRegisteredMaterialId(), emitter->GetMaterialId());
        EXPECT_EQ(Geo().GetStartTime(*instance), row.m_vBirths[0]);
    }
}

TEST_F(ParticleEmission, RandomBirthsAreSortedWithinOneLife)
{
    // The fixture seeds the global random generator with a fixed value, so the 200 draws are the
    // same in each run.
    const psEmitterPtr emitter = MakeEmitter(200, 2.f);
    emitter->SetEvenBirths(false);
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    Geo().RegisterInstance(*instance);
    const std::vector<f32> births = Births(Records(*instance));
    ASSERT_EQ(births.size(), 200u);
    EXPECT_TRUE(std::is_sorted(births.begin(), births.end()));
    // The clock is still 0 and the life is 2, so pre-warmed births must lie in [-2, 0].
    EXPECT_GE(births.front(), -2.f);
    EXPECT_LE(births.back(), 0.f);
    // The births must span more than half the life; draws bunched in one spot would pass the order
    // and range checks above but fail here.
    EXPECT_LT(births.front() + 1.f, births.back());
}

TEST_F(ParticleEmission, BoundsFollowTheMotionLaw_ACountOfZeroKeepsThem)
{
    const psEmitterPtr emitter = MakeEmitter(1, 1.f);
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    Geo().RegisterInstance(*instance);
    // The emitter's own origin stays inside the box: the particle moves towards +x and -z, so the
    // minimum in x and the maximum in z remain 0.
    psExpectPoint(emitter->GetBounds().GetMax(), P3f(0.5f, 0.f, 0.f));
    psExpectPoint(emitter->GetBounds().GetMin(), P3f(0.f, 0.f, -4.915f));

    const psEmitterPtr empty = MakeEmitter(0, 1.f, psEType_GPU_STATIC_PARTICLES, "e1");
    // An arbitrary box away from the origin: had registration recomputed or reset the bounds,
    // neither corner would still match.
    const mmAABB kept(P3f(1.f, 2.f, 3.f), P3f(4.f, 5.f, 6.f));
    empty->SetBounds(kept);
    psEmitterInstancePtr none(OX_NEW(0) psEmitterInstance(empty, nullptr));
    Geo().RegisterInstance(*none);
    // With no particles there is nothing to file, so the instance gets no range.
    EXPECT_FALSE(Geo().IsRegistered(*none));
    psExpectPoint(empty->GetBounds().GetMin(), kept.GetMin());
    psExpectPoint(empty->GetBounds().GetMax(), kept.GetMax());
}

TEST_F(ParticleEmission, MovingAStaticInstanceEmitsAgainOnlyWhenTheTransformChanges)
{
    const psEmitterPtr emitter = MakeEmitter(4, 2.f);
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    instance->SetTransform(At(P3f(1.f, 0.f, 0.f)));
    Geo().RegisterInstance(*instance);
    // The instance went straight to the geometry manager, so the flag that marks it as registered
    // is set by hand here and taken back at the end of the test.
    instance->SetRegisteredFlag(true);
    const u32 id = (u32)emitter->GetMaterialId();
    Geo().FlushToGpu(id);
    const std::vector<psParticleRecord> first = Records(*instance);
    // Flushed once more after the records were read, so a dirty buffer two lines below could only
    // come from SetTransform.
    Geo().FlushToGpu(id);
    // Equal in value to the current transform though built anew: the comparison is by content, and
    // no new emission follows.
    instance->SetTransform(At(P3f(1.f, 0.f, 0.f)));
    EXPECT_FALSE(Geo().GetMappedBuffer(id)->m_pBuffer->IsDirty());
    psExpectPoint(first[0].m_vPosition, P3f(1.f, 0.f, 0.f));

    instance->SetTransform(At(P3f(0.f, 3.f, 0.f)));
    const std::vector<psParticleRecord> moved = Records(*instance);
    for (u32 i = 0; i < 4; ++i)
    {
        psExpectPoint(moved[i].m_vPosition, P3f(0.f, 3.f, 0.f));
        // A move rewrites the positions but keeps the birth times, so the particles go on in their
        // cycle instead of starting over.
        EXPECT_EQ(moved[i].m_fBirthTime, first[i].m_fBirthTime);
    }
    instance->SetRegisteredFlag(false);
}

TEST_F(ParticleEmission, DynamicRebirths)
{
    // A dynamic range starts out of sight: registration writes the far point.
    const psEmitterPtr emitter = MakeEmitter(2, 2.f, psEType_GPU_DYNAMIC_PARTICLES);
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    EXPECT_EQ(instance->GetKind(), (u32)psEmitterInstance::k_KindDynamic);
    instance->SetTransform(At(P3f(4.f, 0.f, 0.f)));
    Geo().RegisterInstance(*instance);
    for (const psParticleRecord& record : Records(*instance))
        psExpectPoint(record.m_vPosition, Geo().GetFarPoint());

    const struct
    {
        const char* m_sCase;
        psParticleRecord m_aIn[2];
        // Births are measured against m_fStep: in the second row birth 10 has age 2 at 12, not yet
        // more than the life, and stays, although its age at m_fNow = 14 would be 4.
        f32 m_fStep, m_fNow;
        f32 m_afBirth[2];
        P3f m_aPosition[2];
    } rows[] = {
        // Age 5 in a life of 2: the latest birth of its cycle is s - 1; the first particle
        // starts at the emitter.
        {"age 5",
         {{P3f(9.f, 9.f, 9.f), P3f(0.f, 0.f, 0.f), 7.f}, {P3f(9.f, 9.f, 9.f), P3f(0.f, 0.f, 0.f), 13.f}},
         12.f,
         12.f,
         {11.f, 13.f},
         {P3f(4.f, 0.f, 0.f), P3f(9.f, 9.f, 9.f)}},
        // Born again at 12, halfway between the reference's birth 10 and now (14): halfway
        // between the reference's place and the emitter.
        {"halfway",
         {{P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f), 10.f}, {P3f(5.f, 5.f, 5.f), P3f(0.f, 0.f, 0.f), 8.f}},
         12.f,
         14.f,
         {10.f, 12.f},
         {P3f(0.f, 0.f, 0.f), P3f(2.f, 0.f, 0.f)}},
    };
    // First row: birth 7 has age 5 at 12, two whole lives have passed, so it becomes 7 + 2 * 2 =
    // 11; birth 13 is still ahead and its record is left alone. Second row: birth 8 becomes 8 + 2
    // * 2 = 12, and (12 - 10) / (14 - 10) = 0.5 puts it halfway from x = 0 to x = 4.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_sCase);
        // Overwrites the records of the same instance, so a row does not depend on what the
        // previous one left.
        Geo().RegisterInstanceWithData(*instance, row.m_aIn, 2);
        const psGeometryBufferPtr buffer = Geo().GetMappedBuffer((u32)emitter->GetMaterialId());
        ASSERT_TRUE(buffer);
        Geo().UpdateDynamicInstance(*buffer, *instance, row.m_fStep, row.m_fNow);
        const std::vector<psParticleRecord> out = Records(*instance);
        for (u32 i = 0; i < 2; ++i)
        {
            EXPECT_EQ(out[i].m_fBirthTime, row.m_afBirth[i]);
            psExpectPoint(out[i].m_vPosition, row.m_aPosition[i]);
        }
    }
}

TEST_F(ParticleEmission, AStaticInstanceExpiresALifeAfterItsLastBirth)
{
    const psEmitterPtr emitter = MakeEmitter(2, 2.f);
    emitter->SetNoPrewarm(true);
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    EXPECT_TRUE(Geo().IsExpired(*instance)); // no buffer for its material
    Geo().RegisterInstance(*instance);       // births 0 and 1
    // The last birth is 1 and the life 2, so the end is at 3. The limit itself still counts as
    // alive; only a later clock expires the instance.
    const struct
    {
        f32 m_fClock;
        bool m_bExpired;
    } rows[] = {{2.5f, false}, {3.f, false}, {3.5f, true}};
    for (const auto& row : rows)
    {
        Manager().Update(row.m_fClock);
        EXPECT_EQ(Geo().IsExpired(*instance), row.m_bExpired) << row.m_fClock;
    }
    psEmitterInstancePtr dynamic(
        OX_NEW(0) psEmitterInstance(MakeEmitter(2, 2.f, psEType_GPU_DYNAMIC_PARTICLES, "d"), nullptr));
    // This one was never registered either, yet it is not expired as the static one was before its
    // registration: dynamic particles are born again, so their instance has no last birth to wait
    // for.
    EXPECT_FALSE(Geo().IsExpired(*dynamic));
}
