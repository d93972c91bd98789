/*
 * Checks the stored form of a material by writing one to bytes, comparing these with a kept file,
 * reading them into a fresh material and writing that again. Older layouts are not kept as files
 * here: they are cut out of the current bytes or put together field by field, so these tests
 * depend on the exact order and size of the stored fields. Damaged bytes must fail the read and
 * leave a matching report in the fixture's log. The remaining tests cover the specular power curve
 * and the sharing of maps between copied materials.
 */
#include <cmath>

#include <boost/weak_ptr.hpp>

#include "mgFormFixture.h"
#include "shdStdmat.h"

namespace
{
class MaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The table outlives the test that registers it, so later tests in the same process find
        // it here and skip the registration.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    // GoogleTest builds a new fixture for each test, so no message from one test can satisfy a
    // check in another.
    tfRecordingLog m_Log;
};

boost::shared_ptr<shdTexture> Texture(const char* file)
{
    boost::shared_ptr<shdTexture> t(new shdTexture());
    t->m_Name = "map";
    t->m_FileName = file;
    t->m_UVXForm.m_Tiling = P2f(2, 3);
    t->m_vStrings = {oxString("a"), oxString("bc")};
    return t;
}

// A material whose slots hold one map of every kind.
shdStdmatPtr FullMaterial()
{
    shdStdmatPtr m = shdStdmat::s_Create();
    m->m_Name = "brick";
    m->m_fGlossiness = 0.5f;
    m->m_ShaderName = "Wall";
    m->m_aSlots[shdESlot_DIFFUSE].m_pTexmap = Texture("brick.dds");
    boost::shared_ptr<shdColorPair> pair(new shdColorPair());
    pair->m_aColors[1] = P4f(1, 0, 0, 1);
    pair->m_aSlots[0].m_pTexmap = shdTexmapUtil::CreateTexmap(shdTexmap::k_Empty);
    m->m_aSlots[shdESlot_OPACITY].m_pTexmap = pair;
    boost::shared_ptr<shdGradientRamp> ramp(new shdGradientRamp());
    // Entry 63 is the last of the ramp's 64, so a table stored one entry short would lose this
    // value.
    ramp->m_auRamp[63] = 0xAABBCCDD;
    m->m_aSlots[shdESlot_NORMAL].m_pTexmap = ramp;
    boost::shared_ptr<shdCubemap> cube(new shdCubemap());
    cube->m_vFaces = {oxString("px"), oxString("nx"), oxString("py"), oxString("ny"), oxString("pz"), oxString("nz")};
    m->m_aSlots[shdESlot_LIGHTMAP].m_pTexmap = cube;
    boost::shared_ptr<shdComposite> composite(new shdComposite());
    composite->m_vMaps = {Texture("layer.dds"), shdTexmapUtil::CreateTexmap(shdTexmap::k_Empty)};
    m->m_aSlots[shdESlot_DISPLACEMENT].m_pTexmap = composite;
    boost::shared_ptr<shdMix> mix(new shdMix());
    mix->m_fAmount = 0.25f;
    mix->m_abPresent[1] = 1;
    mix->m_aSlots[1].m_pTexmap = Texture("mix.dds");
    m->m_aSlots[shdESlot_SPECULARCOLOR].m_pTexmap = mix;
    return m;
}

// The same Serialize call reads and writes, depending on the stream, which is why the material is
// not taken as const.
mgBytes Write(shdStdmat& m)
{
    return mgWriteForm([&](oxStreamIO& s) { return m.Serialize(s); });
}
} // namespace

TEST_F(MaterialTest, CurrentFormEqualsItsFileAndReadsBack)
{
    shdStdmatPtr m = FullMaterial();
    const mgBytes bytes = Write(*m);
    // The file pins the layout itself. A field order changed alike in reading and writing would
    // still pass the round trip below, but not this comparison.
    mgExpectFormFile(bytes, "material_v105.bin");
    shdStdmatPtr back = shdStdmat::s_Create();
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back->Serialize(s); }));
    EXPECT_EQ(bytes, Write(*back));
    EXPECT_STREQ("brick.dds", back->GetTextureFileName(shdESlot_DIFFUSE));
    EXPECT_TRUE(back->m_ShaderName == "Wall");
    // The cast is unchecked and relies on FullMaterial putting a cube map in the light map slot,
    // as the one below relies on the ramp in the normal slot.
    const auto* cube = static_cast<const shdCubemap*>(back->m_aSlots[shdESlot_LIGHTMAP].m_pTexmap.get());
    ASSERT_EQ(6u, cube->m_vFaces.size());
    EXPECT_STREQ("nz", cube->m_vFaces[5].c_str());
    const auto* ramp = static_cast<const shdGradientRamp*>(back->m_aSlots[shdESlot_NORMAL].m_pTexmap.get());
    EXPECT_EQ(0xAABBCCDDu, ramp->m_auRamp[63]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(MaterialTest, OlderVersionsCarryTheirSlots)
{
    // A material with a distinct amount in every slot, written, then cut to each older layout.
    shdStdmatPtr m = shdStdmat::s_Create();
    for (u32 s = 0; s < shdESlot_COUNT; ++s)
        m->m_aSlots[s].m_fAmount = (f32)(s + 1);
    m->m_ShaderName = "Wall";
    // The maps stay empty and the name blank so that every part has a known size, which the
    // offsets below are computed from.
    const mgBytes current = Write(*m);
    // Fixed part: version, empty name, colours, factors, A, B, flag; then the colour flag (101+).
    const size_t head = 4 + 5 + 16 * 3 + 8 + 16 + 4 + 4 + 4 + 1;
    const size_t slot = 9; // an empty slot: version, amount, no-map byte
    auto slots = [&](std::initializer_list<u32> order) {
        mgBytes out;
        for (u32 s : order)
        {
            // Slots 8 and 9 are stored right after slot 5, ahead of 6 and 7, so the stored place
            // differs from the slot number. With head at 94 bytes, slot 8 is the seventh stored
            // and starts at 94 + 1 + 6 * 9 = 149.
            const size_t at = head + 1 + (s <= 5 ? s : (s == 8 ? 6 : (s == 9 ? 7 : s + 2))) * slot;
            out.insert(out.end(), current.begin() + at, current.begin() + at + slot);
        }
        return out;
    };
    EXPECT_EQ(9u, slot);
    struct Case
    {
        s32 m_iVersion;
        // Case has to stay an aggregate: brace initialisation then keeps the lists' backing arrays
        // alive as long as the cases array. Passed through a constructor, they would be gone
        // before the loop runs.
        std::initializer_list<u32> m_Slots;
        bool m_bColourFlag, m_bShader;
    };
    const Case cases[] = {
        {100, {0, 1, 2, 3, 4, 5}, false, false},     {101, {0, 1, 2, 3, 4, 5}, true, false},
        {102, {0, 1, 2, 3, 4, 5, 8}, true, false},   {103, {0, 1, 2, 3, 4, 5, 8}, true, true},
        {104, {0, 1, 2, 3, 4, 5, 8, 9}, true, true},
    };
    for (const Case& c : cases)
    {
        // Version 100 stops right before the colour flag and later ones take that one byte more,
        // 94 against 95 bytes, before the slots follow.
        mgBytes old(current.begin(), current.begin() + head + (c.m_bColourFlag ? 1 : 0));
        std::memcpy(old.data(), &c.m_iVersion, 4);
        const mgBytes s = slots(c.m_Slots);
        old.insert(old.end(), s.begin(), s.end());
        // The shader name ends the current form. A string takes its characters plus 5 bytes, so
        // "Wall" is the last 9.
        if (c.m_bShader)
            old.insert(old.end(), current.end() - 9, current.end());
        shdStdmatPtr back = shdStdmat::s_Create();
        ASSERT_TRUE(mgReadForm(old, [&](oxStreamIO& st) { return back->Serialize(st); })) << c.m_iVersion;
        for (u32 k = 0; k < shdESlot_COUNT; ++k)
        {
            bool present = false;
            for (u32 x : c.m_Slots)
                present = present || x == k;
            // A stored slot k comes back with k + 1, for instance 9 for slot 8; a slot the version
            // lacks keeps the default amount of 1.
            EXPECT_EQ(present ? (f32)(k + 1) : 1.f, back->m_aSlots[k].m_fAmount) << c.m_iVersion << " slot " << k;
        }
        EXPECT_EQ(c.m_bShader, back->m_ShaderName == "Wall") << c.m_iVersion;
    }
}

TEST_F(MaterialTest, SpecularPowerFromGlossiness)
{
    shdStdmatPtr m = shdStdmat::s_Create();
    const f32 gloss[] = {0.f, 0.5f, 1.f};
    // The expected values follow 2^(2 + 10 g): 2^2 = 4 at gloss 0, 2^7 = 128 at 0.5 and 2^12 =
    // 4096 at 1.
    const f32 power[] = {4.f, 128.f, 4096.f};
    for (int i = 0; i < 3; ++i)
    {
        m->m_fGlossiness = gloss[i];
        EXPECT_FLOAT_EQ(power[i], m->GetSpecPower());
    }
    // Asking an empty slot for a file name gives null and also logs an assert, which the next
    // check looks for.
    EXPECT_EQ(nullptr, m->GetTextureFileName(shdESlot_DIFFUSE));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "this material slot is not a texture", "pTex"));
}

TEST_F(MaterialTest, AssignedCopySharesItsMaps)
{
    shdStdmatPtr m = FullMaterial();
    // A weak pointer watches the map without owning it, so it expires exactly when the last
    // material holding the map is gone.
    boost::weak_ptr<shdTexmap> diffuse = m->m_aSlots[0].m_pTexmap;
    {
        shdStdmatPtr copy = shdStdmat::s_Create();
        *copy = *m;
        EXPECT_EQ(m->m_aSlots[0].m_pTexmap.get(), copy->m_aSlots[0].m_pTexmap.get());
        EXPECT_EQ(Write(*m), Write(*copy));
        m.reset();
        // The original is destroyed by now, so only the copy's share keeps the map alive; it ends
        // with the block.
        EXPECT_FALSE(diffuse.expired());
    }
    EXPECT_TRUE(diffuse.expired());
}

TEST_F(MaterialTest, OldMapFormsAndKinds)
{
    // A texture map of version 101 (no flag, no strings): its integer becomes 0.
    mgByteWriter w;
    // The name and one integer come before the version. After the version follow the file name,
    // the integer 7 that is expected to be dropped, and the two values 1 and 2.
    w.Str("old").U32(0).U32(101).Str("a.dds").U32(7).U32(1).U32(2);
    w.U32(100).U32(3).F32(0.5f).F32(0.5f).F32(2).F32(2).F32(1); // UV transform v100: no flags
    w.U32(8).U32(9);
    shdTexture t;
    ASSERT_TRUE(mgReadForm(w.m_Bytes, [&](oxStreamIO& s) { return t.Serialize(s); }));
    EXPECT_EQ(0, t.m_iValue);
    EXPECT_EQ(3, t.m_UVXForm.m_iChannel);
    EXPECT_TRUE(t.m_UVXForm.m_bFlagA);
    EXPECT_EQ(9u, t.m_auMoreValues[1]);
    EXPECT_STREQ("a.dds", t.m_FileName.c_str());

    EXPECT_EQ(0, shdTexmapUtil::CreateTexmap(7)->m_iType);
    EXPECT_EQ(nullptr, shdTexmapUtil::CreateTexmap(8));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Unknow enum value, don't know how to create texmap."));

    // A ramp of version 100 is refused.
    shdGradientRamp ramp;
    EXPECT_FALSE(mgReadForm(mgByteWriter().Tag(100).Close().m_Bytes, [&](oxStreamIO& s) { return ramp.Serialize(s); }));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "gradient ramp binary format is too old, please re-export"));
}

TEST_F(MaterialTest, DamagedTreesFailTheRead)
{
    auto slotWithType = [](s32 type) { return mgByteWriter().U32(100).F32(1).U8(1).U32((u32)type).m_Bytes; };
    // Composites inside composites, one level past the limit.
    mgByteWriter deep;
    // The slot's own composite is followed by 17 more, each the single map of the one before. The
    // last pair written after the loop gives the innermost a count of 0.
    deep.U32(100).F32(1).U8(1).U32(5);
    for (int i = 0; i < 17; ++i)
        deep.U32(100).U32(1).U32(5);
    deep.U32(100).U32(0);
    struct Case
    {
        const char* m_pName;
        mgBytes m_Bytes;
        const char* m_pReport;
    };
    // The composite count 0x40000000 is 1073741824; at only four bytes a map that is 2^32, which
    // wraps to 0 in 32 bits. In the string list case each field before the count is well formed,
    // so the read gets as far as the 99999.
    const Case cases[] = {
        {"unknown type", slotWithType(8), "Unknow enum value"},
        {"nested too deep", deep.m_Bytes, "nested deeper than 16"},
        {"composite count", mgByteWriter().U32(100).F32(1).U8(1).U32(5).U32(100).U32(0x40000000).m_Bytes,
         "1073741824 maps do not fit"},
        {"string list count",
         mgByteWriter()
             .U32(100)
             .F32(1)
             .U8(1)
             .U32(4)
             .Str("")
             .U32(4)
             .U32(104)
             .Str("")
             .U32(0)
             .U32(0)
             .U32(0)
             .U32(101)
             .U32(0)
             .F32(0)
             .F32(0)
             .F32(1)
             .F32(1)
             .F32(0)
             .U8(1)
             .U8(1)
             .U32(0)
             .U32(0)
             .U8(0)
             .U32(99999)
             .m_Bytes,
         "shdTexture: 99999 strings do not fit"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, since a report left by an earlier case could otherwise satisfy
        // the check below.
        m_Log.Clear();
        shdStdmatSlot slot;
        EXPECT_FALSE(mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return slot.Serialize(s); })) << c.m_pName;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.m_pReport)) << c.m_pName;
    }
    m_Log.Clear();
    shdStdmatSlot slot;
    // The result was already checked in the loop; this run is for the assert it logs and for the
    // slot, whose map must stay null.
    mgReadForm(slotWithType(8), [&](oxStreamIO& s) { return slot.Serialize(s); });
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "unkown texmap type, couldn't allocated any class instance", "m_pTexmap"));
    EXPECT_EQ(nullptr, slot.m_pTexmap);
}
