/*
 * Checks how a range of areas and a three-point curve turn a surface area into an efficiency, and
 * how that record is read from XML and from versioned chunks. GetAreaPercent places an area within
 * the limits and GetEfficiency takes that percentage; HasValidLimits tells whether the limits are
 * usable. Two further tests cover the boolean properties of a snap descriptor and the exchange of
 * a project status with a Lua table. The Lua test sets a hook in the shared sbSimLinks object and
 * clears it at its end.
 */
#include <gtest/gtest.h>

#include "LuaPlus.h"
#include "TestSupport/sbChunkBytes.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sbSimLinks.h"
#include "ssfPsAreaInfo.h"
#include "ssfSurfaceOperationTestKit.h"
#include "ssfSurfaceSnapDesc.h"

namespace
{
class SurfaceOperationArea : public ssfOperationTest
{
protected:
    static ssfPsAreaInfo Info(P2f limits, P3f curve)
    {
        ssfPsAreaInfo info;
        info.m_AreaLimits = limits;
        info.m_AreaEfficiency = curve;
        return info;
    }
};

// Reads the flag through the property system and compares its text, taking "1" or "true" as set. A
// missing property or variable leaves the text empty and returns false, but EXPECT_NE has then
// failed the test, so a mistyped name cannot satisfy an EXPECT_FALSE unnoticed.
bool BoolProperty(ssfSurfaceSnapDesc& descriptor, const char* path)
{
    mpProperty* property = descriptor.GetProperty(path);
    mpBaseVariable* variable = property ? property->GetVariable(&descriptor) : nullptr;
    oxString text;
    EXPECT_NE(nullptr, variable) << path;
    if (variable)
        variable->ToString(text);
    return text == "1" || text == "true";
}
} // namespace

TEST_F(SurfaceOperationArea, ConstructorValuesCannotJudge)
{
    const ssfPsAreaInfo info;
    EXPECT_FALSE(info.HasValidLimits());
    EXPECT_FLOAT_EQ(-1.0f, info.m_AreaLimits.x);
    EXPECT_FLOAT_EQ(-1.0f, info.m_AreaEfficiency.z);
    // A negative curve is flat at 1, whatever the percentage.
    EXPECT_FLOAT_EQ(1.0f, info.GetEfficiency(0.0f));
    EXPECT_FLOAT_EQ(1.0f, info.GetEfficiency(0.7f));
}

TEST_F(SurfaceOperationArea, PercentAndEfficiencyCurve)
{
    struct Case
    {
        const char* label;
        P3f curve;
        f32 percent;
        f32 expected;
    };
    const P3f rising(0.2f, 0.6f, 1.0f);
    // Each half of the percentage range is one straight segment. With the rising curve 0.25 gives
    // 0.2 + 0.4 * 0.5 = 0.4 and 0.75 gives 0.6 + 0.4 * 0.5 = 0.8. At -0.5 the first segment would
    // reach 0.2 - 0.4 = -0.2, which is clamped to 0.
    const Case cases[] = {
        {"below 0 the first segment goes on, clamped", rising, -0.5f, 0.0f},
        {"0 gives e.x", rising, 0.0f, 0.2f},
        {"a quarter", rising, 0.25f, 0.4f},
        {"exactly a half uses the second segment: e.y", P3f(0.0f, 0.5f, 0.9f), 0.5f, 0.5f},
        {"three quarters", rising, 0.75f, 0.8f},
        {"beyond 1 stays at e.z", rising, 1.5f, 1.0f},
        {"e.z above 1 is clamped", P3f(0.2f, 0.6f, 1.4f), 1.5f, 1.0f},
        {"a negative point makes the curve flat", P3f(0.2f, -0.1f, 0.4f), 0.25f, 1.0f},
        {"falling curve", P3f(1.0f, 0.5f, 0.1f), 0.75f, 0.3f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, Info(P2f(100, 200), c.curve).GetEfficiency(c.percent), 1e-5f) << c.label;

    const ssfPsAreaInfo info = Info(P2f(100, 200), P3f(0.2f, 0.6f, 0.9f));
    // The percentage itself is not clamped: (250 - 100) / 100 = 1.5 and (50 - 100) / 100 = -0.5.
    // GetEfficiency has to cope with values outside 0 to 1.
    EXPECT_FLOAT_EQ(1.5f, info.GetAreaPercent(250.0f));
    EXPECT_FLOAT_EQ(-0.5f, info.GetAreaPercent(50.0f));
    EXPECT_FLOAT_EQ(0.9f, info.GetEfficiency(info.GetAreaPercent(250.0f)));
}

TEST_F(SurfaceOperationArea, LimitsThatCanJudge)
{
    struct Case
    {
        P2f limits;
        bool valid;
    };
    // The limits must ascend from a minimum of at least 0 and keep a minimum distance. A gap of
    // 0.0005 is refused while 0.001 is accepted, so rows near that border must keep their exact
    // values.
    const Case cases[] = {
        {P2f(100, 500), true}, {P2f(100, 100.0005f), false}, {P2f(0, 0.001f), true}, {P2f(200, 100), false},
        {P2f(-1, 100), false}, {P2f(-5, -1), false},         {P2f(0, 0), false},     {P2f(10, 10.002f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, Info(c.limits, P3f(1, 1, 1)).HasValidLimits()) << c.limits.x << " " << c.limits.y;
}

TEST_F(SurfaceOperationArea, ReadsBothPropertiesFromTheNode)
{
    ssfPsAreaInfo info;
    EXPECT_TRUE(info.ReadXML(Parse("<SurfaceOperation><AreaLimits>100 400</AreaLimits>"
                                   "<AreaEfficiency>0.1 0.5 0.8</AreaEfficiency></SurfaceOperation>")));
    EXPECT_FLOAT_EQ(400.0f, info.m_AreaLimits.y);
    EXPECT_FLOAT_EQ(0.5f, info.m_AreaEfficiency.y);
    ssfPsAreaInfo broken;
    // A value that does not parse logs one error and leaves the member at its constructor value.
    EXPECT_FALSE(broken.ReadXML(Parse("<SurfaceOperation><AreaLimits>many</AreaLimits></SurfaceOperation>")));
    EXPECT_EQ(1u, Errors());
    EXPECT_FLOAT_EQ(-1.0f, broken.m_AreaLimits.x);
}

TEST_F(SurfaceOperationArea, ChunkOfVersionZeroHasNoCurve)
{
    ssfPsAreaInfo info = Info(P2f(10, 20), P3f(0.3f, 0.4f, 0.5f));
    ssfPsAreaInfo back;
    ASSERT_TRUE(Load(back, Written(info)));
    EXPECT_FLOAT_EQ(20.0f, back.m_AreaLimits.y);
    EXPECT_FLOAT_EQ(0.4f, back.m_AreaEfficiency.y);

    ssfPsAreaInfo old;
    // A version 0 body holds the two limits only. The curve stays at its constructor value of -1,
    // which GetEfficiency treats as a flat 1.
    ASSERT_TRUE(Load(old, sbChunkBytes(0, [](oxStreamIO& s) {
                         sbPut<f32>(s, 5.0f);
                         sbPut<f32>(s, 9.0f);
                     })));
    EXPECT_FLOAT_EQ(9.0f, old.m_AreaLimits.y);
    EXPECT_FLOAT_EQ(-1.0f, old.m_AreaEfficiency.x);

    std::vector<u8> cut = Written(info);
    // Four bytes are one f32, so the chunk ends one value short.
    cut.resize(cut.size() - 4);
    ssfPsAreaInfo damaged;
    EXPECT_FALSE(Load(damaged, cut));
    EXPECT_GE(Errors(), 1u);
}

TEST_F(SurfaceOperationArea, NewSnapDescriptorSnapsTheAltitudeOnly)
{
    ssfSurfaceSnapDesc descriptor;
    EXPECT_FALSE(BoolProperty(descriptor, "Curve"));
    EXPECT_FALSE(BoolProperty(descriptor, "SnapDirection"));
    EXPECT_FALSE(BoolProperty(descriptor, "SnapPosition"));
    EXPECT_TRUE(BoolProperty(descriptor, "SnapAltitude"));
    // Setting the member and reading it back by name shows that the property refers to this
    // descriptor's own field.
    descriptor.m_bSnapPosition = true;
    EXPECT_TRUE(BoolProperty(descriptor, "SnapPosition"));
    EXPECT_EQ(nullptr, descriptor.GetProperty("Snap"));
}

TEST_F(SurfaceOperationArea, ProjectStatusThroughLua)
{
    LuaPlus::LuaState* state = LuaPlus::LuaState::Create(true);
    sbSimLinks& links = sbSimLinks::s_Get();
    // The hook is a plain function pointer in a shared object, so the lambda cannot capture
    // anything. Mapping null to 0 and an entity to 7 makes both cases visible in the table.
    links.m_pfnEntityHandle = [](ceEntity* entity) -> u32 { return entity ? 7u : 0u; };
    vplzProjectStatus status;
    ceEntity placed;
    status.vPlacedEntities.push_back(&placed);
    status.vPlacedEntities.push_back(nullptr);
    status.vFeedbacks.push_back(oxString("kept until read back"));
    status.bIsValid = true;
    status.pProjectEntity = &placed;

    {
        // The Lua objects live in an inner scope so that they are gone before the state they refer
        // to is destroyed.
        LuaPlus::LuaObject table;
        table.AssignNewTable(state->GetCState());
        ASSERT_TRUE(status.ExchangeLua(table, true));
        EXPECT_EQ(7, table.GetByName("pProjectEntity").GetInteger());
        LuaPlus::LuaObject list = table.GetByName("vPlacedEntities");
        ASSERT_TRUE(list.IsTable());
        // A null entity keeps its place as handle 0 instead of leaving a gap. Lua indices start at
        // 1, so element 0 of the vector is found at index 1.
        EXPECT_EQ(2, list.GetN());
        EXPECT_EQ(7, list.GetByIndex(1).GetInteger());
        EXPECT_EQ(0, list.GetByIndex(2).GetInteger());
        EXPECT_FALSE(list.GetByIndex(1).IsLightUserData());
        EXPECT_EQ(0, table.GetByName("vCurrentEntities").GetN());
        // The status holds one feedback text, yet writing gives Lua an empty list: feedbacks
        // travel only from Lua back to the status.
        EXPECT_EQ(0, table.GetByName("vFeedbacks").GetN());
        EXPECT_TRUE(table.GetByName("bIsValid").GetBoolean());

        // Read back: texts in index order, a non-string element as an empty text.
        LuaPlus::LuaObject feedbacks = table.GetByName("vFeedbacks");
        feedbacks.SetString(1, "too steep");
        feedbacks.SetNumber(2, 12.0);
        feedbacks.SetString(3, "no road");
        table.SetBoolean("bIsValid", false);
        ASSERT_TRUE(status.ExchangeLua(table, false));
        // The three texts replace the one held before, otherwise there would be four. The placed
        // entities are not read back and keep their count of 2.
        ASSERT_EQ(3u, status.vFeedbacks.size());
        EXPECT_STREQ("too steep", status.vFeedbacks[0].c_str());
        EXPECT_STREQ("", status.vFeedbacks[1].c_str());
        EXPECT_STREQ("no road", status.vFeedbacks[2].c_str());
        EXPECT_FALSE(status.bIsValid);
        EXPECT_EQ(2u, status.vPlacedEntities.size());

        LuaPlus::LuaObject none;
        EXPECT_FALSE(status.ExchangeLua(none, false));
        EXPECT_TRUE(status.Reset());
        EXPECT_TRUE(status.vPlacedEntities.empty());
        EXPECT_TRUE(status.vFeedbacks.empty());
    }
    links.m_pfnEntityHandle = nullptr;
    LuaPlus::LuaState::Destroy(state);
}
