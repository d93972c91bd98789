// The particle geometry manager: buffer growth per material, ranges and their compaction,
// single particles by handle and hidden positions.
#include "psInstanceFixture.h"

namespace
{
using ParticleGeometry = psInstanceTest;

// Returns a raw pointer; the caller has to put it into a psEmitterInstancePtr, which then owns it.
psEditableEmitterInstance* NewEditable(const psEmitterPtr& emitter)
{
    return OX_NEW(0) psEditableEmitterInstance(emitter, nullptr);
}
} // namespace

TEST_F(ParticleGeometry, BuffersGrowInSteps_OfTheWholeNeedInOneCall)
{
    const struct
    {
        // Capacities are multiples of 4096. An exact fit of 4096 adds no step, one more particle
        // takes the next, and 12289 = 3 * 4096 + 1 needs four steps, reached in a single call
        // rather than one step per call.
        u32 m_uNeeded, m_uCapacity;
    } rows[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {5000, 8192}, {12289, 16384}};
    // A fresh material id for each row, so growth starts from nothing and not from the previous
    // row's buffer.
    u32 id = 10;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uNeeded);
        const psGeometryBufferPtr buffer = Geo().GetBuffers(id, row.m_uNeeded);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->GetCapacity(), row.m_uCapacity);
        EXPECT_NE(buffer->m_pData, nullptr);
        EXPECT_EQ(buffer->m_pBuffer->GetName(), "vtx/ParticlesCPU");
        EXPECT_EQ(buffer->m_pBuffer->GetKind(), (u32)WrapperDx11::BufferKind_STAGING);
        // A record is seven floats, position, velocity and birth time: 7 * 4 = 28 bytes.
        EXPECT_EQ(buffer->m_pBuffer->GetStride(), 28u);
        ++id;
    }
}

TEST_F(ParticleGeometry, GrowthKeepsRecordsAndTheGpuBufferFollows)
{
    psGeometryBufferPtr buffer = Geo().GetBuffers(3, 10);
    ASSERT_TRUE(buffer);
    for (u32 i = 0; i < 10; ++i)
        buffer->m_pData[i] = psParticleRecord{P3f((f32)i, 1.f, 2.f), P3f(0.f, 0.f, 0.f), (f32)i};
    // Writing through m_pData bypasses the manager, so the used count and the dirty mark must be
    // set by hand; otherwise the manager would not know of the ten records.
    buffer->m_pBuffer->SetUsedCount(10);
    buffer->MarkDirty();
    // 5000 does not fit into the first step of 4096, so the buffer grows to 8192. The result is
    // assigned again because the mapping from before the growth must not be relied on.
    buffer = Geo().GetBuffers(3, 5000);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetCapacity(), 8192u);
    // Asking for room does not claim it: the used count stays at 10 until someone fills more.
    EXPECT_EQ(buffer->GetUsedCount(), 10u);
    for (u32 i = 0; i < 10; ++i)
        EXPECT_EQ(buffer->m_pData[i].m_vPosition.x, (f32)i);
    const WrapperDx11::VertexBufferPtr gpu = Geo().FlushToGpu(3);
    ASSERT_TRUE(gpu);
    // The GPU buffer takes over the capacity of the CPU one, not just its used part.
    EXPECT_EQ(gpu->GetCount(), 8192u);
    EXPECT_EQ(gpu->GetUsedCount(), 10u);
    EXPECT_EQ(gpu->GetName(), "vtx/ParticlesGPU");
    EXPECT_FALSE(buffer->m_pBuffer->IsDirty());
    // ReadBack is given no count, so the target has room for the full 8192 records and not only
    // for the ten in use.
    std::vector<psParticleRecord> back(8192);
    ASSERT_TRUE(gpu->ReadBack(back.data()));
    EXPECT_EQ(back[9].m_vPosition.x, 9.f);
    EXPECT_EQ(back[9].m_fBirthTime, 9.f);
}

TEST_F(ParticleGeometry, MoreThan16MillionParticlesInAMaterialAreRefused)
{
    // The limit is 1 << 24 = 16777216 particles, so this is the smallest request that is refused.
    // A refusal returns null and leaves no entry for the material behind.
    EXPECT_FALSE(Geo().GetBuffers(4, (1u << 24) + 1));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "psGeometryManager: material 4 cannot hold 16777217 more particles"));
    EXPECT_EQ(Geo().GetUsedCount(4), 0u);
    EXPECT_FALSE(Geo().GetMappedBuffer(4));
}

TEST_F(ParticleGeometry, UnregisteringMovesLaterRangesDown_TheLastRemovesTheBuffers)
{
    const psEmitterPtr emitter = MakeEmitter(0, 1.f);
    // The smart pointers own the instances; the references below only give access to the editable
    // interface.
    psEmitterInstancePtr a(NewEditable(emitter)), b(NewEditable(emitter));
    auto& editableA = static_cast<psEditableEmitterInstance&>(*a);
    auto& editableB = static_cast<psEditableEmitterInstance&>(*b);
    editableA.Reserve(100);
    editableB.Reserve(50);
    for (u32 i = 0; i < 50; ++i)
        EXPECT_EQ(editableB.AddParticle(P3f((f32)i, 7.f, 0.f)), i);
    EXPECT_EQ(RangeOf(*a).m_uStart, 0u);
    EXPECT_EQ(RangeOf(*b).m_uStart, 100u);
    const u32 id = (u32)emitter->GetMaterialId();
    EXPECT_EQ(Geo().GetUsedCount(id), 150u);

    Geo().UnregisterInstance(*a);
    EXPECT_FALSE(Geo().IsRegistered(*a));
    // The 100 records of a are closed up: b moves from start 100 to 0 with its count unchanged,
    // and the used count falls from 150 to 50. A start read before the call is stale afterwards.
    EXPECT_EQ(RangeOf(*b).m_uStart, 0u);
    EXPECT_EQ(RangeOf(*b).m_uCount, 50u);
    EXPECT_EQ(Geo().GetUsedCount(id), 50u);
    // The records must travel with the range; a changed start alone would read the old contents of
    // a.
    const std::vector<psParticleRecord> moved = Records(*b);
    ASSERT_EQ(moved.size(), 50u);
    for (u32 i = 0; i < 50; ++i)
        psExpectPoint(moved[i].m_vPosition, P3f((f32)i, 7.f, 0.f));

    Geo().UnregisterInstance(*b);
    // With the last instance gone the material has no buffers, so both lookups return null and
    // callers have to test for it.
    EXPECT_FALSE(Geo().GetMappedBuffer(id));
    EXPECT_FALSE(Geo().FlushToGpu(id));
    EXPECT_TRUE(Geo().GetInstances(id).empty());
}

TEST_F(ParticleGeometry, AnInstanceReRegisteredUnderANewMaterialLeavesTheOthersWhereTheyWere)
{
    const psEmitterPtr emitter = MakeEmitter(10, 1.f);
    psEmitterInstancePtr a(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    psEmitterInstancePtr b(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    Geo().RegisterInstance(*a);
    Geo().RegisterInstance(*b);
    // Taken before the size changes, because the material id depends on the maximum particle size
    // and the old one could not be asked for later.
    const u32 before = (u32)emitter->GetMaterialId();
    emitter->SetMaxParticleSize(3.f);
    // Both instances share the emitter, which already has its new id, while b still sits under the
    // old one. Each range must be released where it was filed, not where the emitter points now.
    Geo().Reregister(*a);
    Geo().Reregister(*b);
    // 0 under the old id and 10 + 10 = 20 under the new one: no range was left behind or filed
    // twice.
    EXPECT_EQ(Geo().GetUsedCount(before), 0u);
    EXPECT_EQ(Geo().GetUsedCount((u32)emitter->GetMaterialId()), 20u);
}

TEST_F(ParticleGeometry, HiddenPositionsAddTheFarPoint)
{
    // The far point is (100000, 100000, 100000). Exactly that point does not count as hidden, so
    // Show keeps it and Hide adds to it again. A point past it is hidden already: Show subtracts,
    // Hide leaves it alone. Large coordinates such as 20000 are not mistaken for hidden ones.
    const struct
    {
        P3f m_vPoint;
        bool m_bHidden;
        P3f m_vShown, m_vHiddenForm;
    } rows[] = {
        {P3f(100000.f, 100000.f, 100000.f), false, P3f(100000.f, 100000.f, 100000.f),
         P3f(200000.f, 200000.f, 200000.f)},
        {P3f(100005.f, 100003.f, 100001.f), true, P3f(5.f, 3.f, 1.f), P3f(100005.f, 100003.f, 100001.f)},
        {P3f(5.f, 3.f, 1.f), false, P3f(5.f, 3.f, 1.f), P3f(100005.f, 100003.f, 100001.f)},
        {P3f(20000.f, 20000.f, 5.f), false, P3f(20000.f, 20000.f, 5.f), P3f(120000.f, 120000.f, 100005.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_vPoint.x);
        EXPECT_EQ(Geo().IsHidden(row.m_vPoint), row.m_bHidden);
        // Whole numbers of this size are exact in a float, so these rows survive the sum.
        // Fractions need not: floats near 100000 are 1/128 apart, so 1.2345 comes back below as
        // 158/128 = 1.234375.
        psExpectPoint(Geo().Show(row.m_vPoint), row.m_vShown);
        psExpectPoint(Geo().Hide(row.m_vPoint), row.m_vHiddenForm);
    }
    // The sum rounds to the float grid near 100000: only a hidden bit keeps the position exact.
    EXPECT_EQ(Geo().Show(Geo().Hide(P3f(1.2345f, 0.f, 0.f))).x, 1.234375f);
}

TEST_F(ParticleGeometry, HandlesPastTheRangeWriteNothing)
{
    const psEmitterPtr emitter = MakeEmitter(0, 1.f);
    psEmitterInstancePtr instance(NewEditable(emitter));
    static_cast<psEditableEmitterInstance&>(*instance).Reserve(100);
    const std::vector<psParticleRecord> before = Records(*instance);
    // 100 particles have the handles 0 to 99, so 100 is the first one outside. In a shared buffer
    // that slot could belong to the next instance.
    Geo().UpdateParticle(*instance, 100, P3f(1.f, 2.f, 3.f));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "UpdateParticle out of bounds : 100 in [0,100]",
                          "vtxStart + _Handle < vtxStart + vtxCount"));
    Geo().SetParticleDirection(*instance, 100, P3f(1.f, 2.f, 3.f));
    const std::vector<psParticleRecord> after = Records(*instance);
    ASSERT_EQ(after.size(), before.size());
    // Compares whole records, so a stray write to a velocity or a birth time is noticed as well as
    // one to a position.
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(psParticleRecord)), 0);
    EXPECT_EQ(Geo().GetUsedCount((u32)emitter->GetMaterialId()), 100u);

    // The last valid handle still works, which pins the check to the exact end of the range. The
    // direction is stored in the velocity of the record.
    Geo().UpdateParticle(*instance, 99, P3f(1.f, 2.f, 3.f));
    Geo().SetParticleDirection(*instance, 99, P3f(0.f, 0.f, 1.f));
    psExpectPoint(Records(*instance)[99].m_vPosition, P3f(1.f, 2.f, 3.f));
    psExpectPoint(Records(*instance)[99].m_vVelocity, P3f(0.f, 0.f, 1.f));
}

TEST_F(ParticleGeometry, DumpAndLeftoverReports)
{
    const psEmitterPtr emitter = MakeEmitter(3, 1.f);
    emitter->SetName("Smoke");
    psEmitterInstancePtr instance(OX_NEW(0) psEmitterInstance(emitter, nullptr));
    Geo().RegisterInstance(*instance);
    // Drops what was logged during set-up, so the matches below come from the dump.
    m_Log.Clear();
    Geo().DumpAll();
    const u32 id = (u32)emitter->GetMaterialId();
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "MaterialId " + std::to_string(id) + " : 3 vertices"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "/Smoke] psEmitterInstancePtr="));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Particles=3 (vb start= 0, vb count = 3)"));
    // The instance is still registered on purpose: ClearChecked reports it as a leftover and then
    // drops it.
    Geo().ClearChecked();
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "psGeometryManager is being released with 1 unregistered systems."));
    EXPECT_FALSE(Geo().IsRegistered(*instance));
}

TEST_F(ParticleGeometry, SharedQuadAndInputLayout)
{
    const WrapperDx11::VertexBufferPtr& quad = Geo().GetQuadVertexBuffer();
    ASSERT_TRUE(quad);
    // Filled with a value that is no corner number, so a read that writes nothing cannot pass.
    u32 corners[4] = {9, 9, 9, 9};
    ASSERT_TRUE(quad->ReadBack(corners));
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], i);
    ASSERT_TRUE(Geo().GetQuadIndexBuffer());
    u16 indices[6] = {};
    ASSERT_TRUE(Geo().GetQuadIndexBuffer()->ReadBack(indices));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const u16 expected[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof(indices)), 0);
    const WrapperDx11::VertexDeclaration& layout = *Geo().GetVertexDeclaration();
    EXPECT_EQ(layout.GetElementCount(), 3u);
    // Slot 0 carries one u32 corner number per vertex, slot 1 the particle record of 28 bytes.
    // Offset 12 is the first byte after the three floats of the position.
    EXPECT_EQ(layout.GetStride(0), 4u);
    EXPECT_EQ(layout.GetStride(1), 28u);
    EXPECT_EQ(layout.GetElementOffset(WrapperDx11::VertexUsage_TEXCOORD, 0), 12u);
    const D3D11_INPUT_ELEMENT_DESC* position = layout.FindElement(WrapperDx11::VertexUsage_POSITION, 0);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->InputSlot, 1u);
    // The record advances once per instance, so the four corners of a quad read the same particle.
    EXPECT_EQ(position->InputSlotClass, D3D11_INPUT_PER_INSTANCE_DATA);
}
