// Every stored form of the material's texture maps against its file in tests/data/forms:
// a current form written equals its file and reads back to the same bytes; an older file
// reads to the fields its version carries and rewrites as the current form.
#include <functional>

#include "TestSupport/tfGolden.h"
#include "mgFormFixture.h"
#include "shdStdmat.h"

namespace
{
// A form's object kept alive together with its serialize call.
struct MapFormObject
{
    // A shared pointer to void still destroys the object as its real type, so forms with no common
    // base fit in one struct.
    boost::shared_ptr<void> m_pKeep;
    std::function<bool(oxStreamIO&)> m_Serialize;
};

// The lambda captures the pointer by value, so the call can't outlive its object. When T is the
// base map type, as in MapFormKind, Serialize must dispatch virtually to reach the form of the
// actual kind.
template <class T>
MapFormObject MapFormWrap(const boost::shared_ptr<T>& p)
{
    return {p, [p](oxStreamIO& s) { return p->Serialize(s); }};
}

std::string MapFormFile(const char* name) { return tfGoldenPath("Graph3D", (std::string("forms/") + name).c_str()); }

mgBytes MapFormBytes(const char* name)
{
    std::vector<unsigned char> bytes;
    tfReadGolden(MapFormFile(name), bytes);
    return bytes;
}

shdUVXForm MapFormUV()
{
    shdUVXForm uv;
    uv.m_iChannel = 2;
    uv.m_Offset = P2f(0.25f, -0.5f);
    uv.m_Tiling = P2f(2.f, 3.f);
    uv.m_fAngle = 0.75f;
    // A new transform has this flag true, so false is what shows that the flag was really stored
    // and read. Flag B equals its default and can't show that.
    uv.m_bFlagA = false;
    uv.m_bFlagB = true;
    return uv;
}

// The numbers all differ, so two fields swapped between reading and writing change the bytes. It
// fills by reference because the cube map sample uses it too, for the texture part it inherits.
void MapFormFillTexture(shdTexture& t)
{
    t.m_Name = "bark";
    t.m_FileName = "bark.dds";
    t.m_iValue = 5;
    t.m_auValues[0] = 11;
    t.m_auValues[1] = 12;
    t.m_UVXForm = MapFormUV();
    t.m_auMoreValues[0] = 13;
    t.m_auMoreValues[1] = 14;
    t.m_bFlag = true;
    t.m_vStrings = {oxString("a"), oxString("bc")};
}

boost::shared_ptr<shdTexture> MapFormTexture()
{
    boost::shared_ptr<shdTexture> t(new shdTexture());
    MapFormFillTexture(*t);
    return t;
}

shdTexmapPtr MapFormEmpty()
{
    shdTexmapPtr e = shdTexmapUtil::CreateTexmap(shdTexmap::k_Empty);
    e->m_Name = "none";
    return e;
}

MapFormObject MapFormColorPair()
{
    boost::shared_ptr<shdColorPair> p(new shdColorPair());
    p->m_Name = "pair";
    p->m_aSlots[0].m_fAmount = 0.5f;
    p->m_aSlots[0].m_pTexmap = MapFormEmpty();
    // This slot gets an amount but no map, so the pair covers both a slot with a map and one
    // without.
    p->m_aSlots[1].m_fAmount = 0.25f;
    p->m_aColors[0] = P4f(1.f, 0.f, 0.f, 1.f);
    p->m_aColors[1] = P4f(0.f, 0.5f, 1.f, 0.75f);
    return MapFormWrap(p);
}

MapFormObject MapFormRamp()
{
    boost::shared_ptr<shdGradientRamp> r(new shdGradientRamp());
    for (u32 i = 0; i < 64; ++i)
        r->m_auRamp[i] = 0x01020304u * (i + 1);
    return MapFormWrap(r);
}

MapFormObject MapFormCube()
{
    boost::shared_ptr<shdCubemap> c(new shdCubemap());
    MapFormFillTexture(*c);
    c->m_vFaces = {oxString("px"), oxString("nx"), oxString("py"), oxString("ny"), oxString("pz"), oxString("nz")};
    return MapFormWrap(c);
}

MapFormObject MapFormComposite()
{
    boost::shared_ptr<shdComposite> c(new shdComposite());
    // The last map is itself a composite with no maps, which covers both nesting and a count of 0.
    c->m_vMaps = {MapFormTexture(), MapFormEmpty(), shdTexmapUtil::CreateTexmap(shdTexmap::k_Composite)};
    return MapFormWrap(c);
}

MapFormObject MapFormMix()
{
    boost::shared_ptr<shdMix> m(new shdMix());
    m->m_fAmount = 0.25f;
    m->m_aColors[0] = P4f(1.f, 1.f, 0.f, 1.f);
    m->m_aColors[1] = P4f(0.f, 0.f, 1.f, 0.5f);
    // Slots 0 and 2 are marked present and slot 1 is not, so a reader that took the stored slots
    // as consecutive would put the last one in the wrong place. Slot 2 has no map, only an amount.
    m->m_abPresent[0] = 1;
    m->m_aSlots[0].m_fAmount = 0.75f;
    m->m_aSlots[0].m_pTexmap = MapFormEmpty();
    m->m_abPresent[2] = 1;
    m->m_aSlots[2].m_fAmount = 2.f;
    return MapFormWrap(m);
}

// Gives an object of the kind with its default fields, made by the factory from the number alone,
// as the target to read a file into.
MapFormObject MapFormKind(s32 type) { return MapFormWrap(shdTexmapUtil::CreateTexmap(type)); }

class MapFormTest : public testing::Test
{
protected:
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(MapFormTest, CurrentFormsEqualTheirFilesAndReadBack)
{
    struct Case
    {
        const char* m_pFile;
        // Both members are functions, so the objects are made inside the loop, while the fixture's
        // log exists, and each case gets its own.
        std::function<MapFormObject()> m_Sample;
        std::function<MapFormObject()> m_Fresh;
    };
    const Case cases[] = {
        {"texmap_v104.bin", [] { return MapFormWrap(MapFormTexture()); }, [] { return MapFormKind(0); }},
        {"uvxform_v101.bin", [] { return MapFormWrap(boost::shared_ptr<shdUVXForm>(new shdUVXForm(MapFormUV()))); },
         [] { return MapFormWrap(boost::shared_ptr<shdUVXForm>(new shdUVXForm())); }},
        {"colorpair.bin", MapFormColorPair, [] { return MapFormKind(shdTexmap::k_ColorPair); }},
        {"empty.bin", [] { return MapFormWrap(MapFormEmpty()); }, [] { return MapFormKind(shdTexmap::k_Empty); }},
        {"ramp_v101.bin", MapFormRamp, [] { return MapFormKind(shdTexmap::k_GradientRamp); }},
        {"cubemap.bin", MapFormCube, [] { return MapFormKind(shdTexmap::k_Cubemap); }},
        {"composite.bin", MapFormComposite, [] { return MapFormKind(shdTexmap::k_Composite); }},
        {"mix.bin", MapFormMix, [] { return MapFormKind(shdTexmap::k_Mix); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pFile);
        MapFormObject sample = c.m_Sample();
        // Starts false so that the check below passes only if the write reports success.
        bool written = false;
        tfExpectGolden(MapFormFile(c.m_pFile), mgWriteForm(sample.m_Serialize, &written));
        EXPECT_TRUE(written);
        // The read starts from the stored file and not from the bytes just written, so it proves
        // that the file on disk still loads.
        const mgBytes file = MapFormBytes(c.m_pFile);
        MapFormObject back = c.m_Fresh();
        ASSERT_TRUE(mgReadForm(file, back.m_Serialize));
        EXPECT_EQ(file, mgWriteForm(back.m_Serialize));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Equal bytes can't tell which member a value landed in, so this test reads the same files and
// checks members by name. The objects are made directly as their own types, without the factory.
TEST_F(MapFormTest, ReadFormsKeepTheirTrees)
{
    shdCubemap cube;
    ASSERT_TRUE(mgReadForm(MapFormBytes("cubemap.bin"), [&](oxStreamIO& s) { return cube.Serialize(s); }));
    EXPECT_EQ(shdTexmap::k_Cubemap, cube.m_iType);
    ASSERT_EQ(6u, cube.m_vFaces.size());
    EXPECT_STREQ("pz", cube.m_vFaces[4].c_str());
    EXPECT_STREQ("bark.dds", cube.m_FileName.c_str());

    shdComposite composite;
    ASSERT_TRUE(mgReadForm(MapFormBytes("composite.bin"), [&](oxStreamIO& s) { return composite.Serialize(s); }));
    ASSERT_EQ(3u, composite.m_vMaps.size());
    const s32 kinds[] = {shdTexmap::k_Texture, shdTexmap::k_Empty, shdTexmap::k_Composite};
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(kinds[i], composite.m_vMaps[i]->m_iType) << i;

    shdMix mix;
    ASSERT_TRUE(mgReadForm(MapFormBytes("mix.bin"), [&](oxStreamIO& s) { return mix.Serialize(s); }));
    EXPECT_EQ(1, mix.m_abPresent[0]);
    EXPECT_EQ(0, mix.m_abPresent[1]);
    EXPECT_EQ(nullptr, mix.m_aSlots[1].m_pTexmap);
    // The amount arrives although this slot has no map: a slot marked present is stored even when
    // it is empty.
    EXPECT_EQ(2.f, mix.m_aSlots[2].m_fAmount);
    ASSERT_NE(nullptr, mix.m_aSlots[0].m_pTexmap);
    EXPECT_STREQ("none", mix.m_aSlots[0].m_pTexmap->m_Name.c_str());

    shdColorPair pair;
    ASSERT_TRUE(mgReadForm(MapFormBytes("colorpair.bin"), [&](oxStreamIO& s) { return pair.Serialize(s); }));
    EXPECT_EQ(0.75f, pair.m_aColors[1].w);
    EXPECT_EQ(shdTexmap::k_Empty, pair.m_aSlots[0].m_pTexmap->m_iType);
    EXPECT_EQ(nullptr, pair.m_aSlots[1].m_pTexmap);
}

TEST_F(MapFormTest, OlderTextureMapsReadTheirFieldsAndRewriteAsCurrent)
{
    // What each older file carries; the rest keeps its default.
    struct Case
    {
        s32 m_iVersion;
        // The first of these stands for the two flags of the nested UV transform, which has a
        // version of its own; the last is the texture's own flag.
        bool m_bFlags, m_bMoreValues, m_bFlag;
        s32 m_iValue;
    };
    // Version 101 brings the transform's flags and the second pair of values, 102 is the first
    // whose integer is kept, and 103 adds the texture's flag. The strings are in none of them.
    const Case cases[] = {
        {100, false, false, false, 0},
        {101, true, true, false, 0},
        {102, true, true, false, 5},
        {103, true, true, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iVersion);
        shdTexture back;
        const std::string name = "texmap_v" + std::to_string(c.m_iVersion) + ".bin";
        ASSERT_TRUE(mgReadForm(MapFormBytes(name.c_str()), [&](oxStreamIO& s) { return back.Serialize(s); }));
        // Starts from the full current sample and takes away what the version lacks. For version
        // 100 that leaves integer 0, both transform flags true, the second values 0, the flag
        // false and no strings.
        boost::shared_ptr<shdTexture> expected = MapFormTexture();
        expected->m_iValue = c.m_iValue;
        if (!c.m_bFlags)
            expected->m_UVXForm.m_bFlagA = expected->m_UVXForm.m_bFlagB = true;
        if (!c.m_bMoreValues)
            expected->m_auMoreValues[0] = expected->m_auMoreValues[1] = 0;
        expected->m_bFlag = c.m_bFlag;
        expected->m_vStrings.clear();
        // These members are also checked directly, because the comparison below writes both
        // objects with the same Serialize and would miss a member that it leaves out.
        EXPECT_EQ(c.m_iValue, back.m_iValue);
        EXPECT_EQ(c.m_bFlag, back.m_bFlag);
        EXPECT_TRUE(back.m_vStrings.empty());
        EXPECT_EQ(mgWriteForm([&](oxStreamIO& s) { return expected->Serialize(s); }),
                  mgWriteForm([&](oxStreamIO& s) { return back.Serialize(s); }));
    }

    shdUVXForm uv;
    ASSERT_TRUE(mgReadForm(MapFormBytes("uvxform_v100.bin"), [&](oxStreamIO& s) { return uv.Serialize(s); }));
    shdUVXForm expectedUV = MapFormUV();
    expectedUV.m_bFlagA = true; // not stored: the default stays
    EXPECT_TRUE(uv.m_bFlagA);
    EXPECT_EQ(2, uv.m_iChannel);
    EXPECT_EQ(mgWriteForm([&](oxStreamIO& s) { return expectedUV.Serialize(s); }),
              mgWriteForm([&](oxStreamIO& s) { return uv.Serialize(s); }));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(MapFormTest, OldGradientRampIsRefused)
{
    shdGradientRamp ramp;
    // A marker to show that the refusal comes before the table is touched: the 7 must still be
    // there after the failed read.
    ramp.m_auRamp[0] = 7;
    EXPECT_FALSE(mgReadForm(MapFormBytes("ramp_v100.bin"), [&](oxStreamIO& s) { return ramp.Serialize(s); }));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "gradient ramp binary format is too old, please re-export"));
    EXPECT_EQ(7u, ramp.m_auRamp[0]);
}
