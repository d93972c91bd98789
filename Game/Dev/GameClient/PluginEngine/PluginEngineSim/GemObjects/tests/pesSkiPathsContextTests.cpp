// The ski path context: its steps, their simplification and normalisation,
// the step score, colour and Lua figures, and its saved chunk in every version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxFixedString.h"
#include "pesGemSkiManager.h"
#include "pesSkiPathsWorld.h"

namespace
{
// Joins the simulation fixture with the parameter kit, which supplies the profiles the tests ask
// for by name. Write and Read use the present serializer, while WriteOld and WriteOldStep lay out
// chunks by hand, so old formats can be tested without the code that once wrote them.
class SkiPathsContext : public sbSimTest, public pesSkiParamsKit
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        OpenParams();
        // Drops whatever OpenParams logged, so that the counts a test checks cover its own actions
        // only.
        m_Log.Clear();
    }
    void TearDown() override
    {
        CloseParams();
        sbSimTest::TearDown();
    }

    static std::vector<u8> Write(pesSkiPathContext& context)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        EXPECT_TRUE(context.Serialize(*out, save));
        return BytesOf(*out);
    }
    // Reads the bytes into the context; false when refused or not read to the end.
    static bool Read(const std::vector<u8>& bytes, pesSkiPathContext& context)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        // The position is compared only if Serialize succeeded. Bytes left over also count as
        // failure, which catches a reader that skips a field at the end.
        return context.Serialize(*in, load) && in->Tell() == in->GetSize();
    }

    // A step chunk as the older versions wrote it: the gauges, the segment
    // from version 1, the money percent from version 2.
    static void WriteOldStep(oxStreamIO& out, u16 version, const std::vector<f32>& gauges, u32 segment, f32 money)
    {
        // The chunk lasts as long as the tag lives, so every field has to be written before the
        // function returns.
        cbSerializeTag tag(out, version);
        // The count is written as given, not forced to six, which lets tests produce steps with
        // too few or too many gauges.
        u32 count = (u32)gauges.size();
        out.SerializeU32(count);
        for (f32 gauge : gauges)
            out.SerializeF32(gauge);
        // Fields are only ever added at the end: version 0 stops after the gauges, version 1 after
        // the segment, version 2 after the money.
        if (version >= 1)
            out.SerializeU32(segment);
        if (version >= 2)
            out.SerializeF32(money);
    }
    // Not every field reaches the bytes: the steps and their version count from context version 2,
    // the initial money from 3 and the richness from 4. Below those versions the values are
    // ignored.
    struct OldContext
    {
        u16 m_uVersion;
        u16 m_uStepVersion;
        const char* m_szProfile;
        std::vector<std::vector<f32>> m_vSteps;
        f32 m_fInitialMoney;
        u32 m_uRichness;
    };
    // A context chunk as the version wrote it.
    static std::vector<u8> WriteOld(const OldContext& old)
    {
        auto out = NewWriter();
        {
            // The inner scope ends the chunk before BytesOf collects the stream.
            cbSerializeTag tag(*out, old.m_uVersion);
            {
                // An empty chunk for the base class, closed at once so that the fields after it
                // belong to the outer chunk.
                cbSerializeTag base(*out, 0);
            }
            oxFixedString name(old.m_szProfile);
            name.Serialize(*out);
            // Only version 0 has these 16 bytes between the name and the list. Their values are
            // distinct, so a reader that fails to skip them goes visibly wrong.
            if (old.m_uVersion == 0)
            {
                u8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
                out->Serialize(bytes, 1, 16);
            }
            // Versions 0 and 1 hold a plain list of floats where later ones hold step chunks.
            // EveryOlderVersionReads expects 7, 8 and 9 to be read past and not to turn into
            // steps.
            if (old.m_uVersion < 2)
            {
                u32 count = 3;
                out->SerializeU32(count);
                for (f32 value : {7.0f, 8.0f, 9.0f})
                    out->SerializeF32(value);
            }
            else
            {
                u32 count = (u32)old.m_vSteps.size();
                out->SerializeU32(count);
                // Segment and money are derived from the index so that steps can be told apart:
                // the first gets segment 3 and 50 percent, the second segment 4 and 51 percent.
                for (u32 i = 0; i < count; ++i)
                    WriteOldStep(*out, old.m_uStepVersion, old.m_vSteps[i], i + 3, 50.0f + (f32)i);
            }
            f32 money = old.m_fInitialMoney;
            if (old.m_uVersion >= 3)
                out->SerializeF32(money);
            u32 richness = old.m_uRichness;
            if (old.m_uVersion >= 4)
                out->SerializeU32(richness);
        }
        return BytesOf(*out);
    }
    static std::string Golden(const std::string& file) { return tfGoldenPath("PluginEngineSim", file.c_str()); }

    tfRecordingLog m_Log;
};

// The six gauges of a row, Fun first.
std::vector<f32> SkiRow(f32 fun, f32 security, f32 wc, f32 heat, f32 satiety, f32 energy)
{
    return {fun, security, wc, heat, satiety, energy};
}
} // namespace

TEST_F(SkiPathsContext, InitLeavesOneZeroStepAndStepsTakeTheCurrentSegment)
{
    pesSkiPathContext context;
    // This step is added before Init so that the size of 1 below proves Init discards earlier
    // steps.
    context.AddStep(Step({1, 2, 3, 4, 5, 6}));
    context.Init(Profile("Cruiser"));
    ASSERT_EQ(1u, context.GetSteps().size());
    EXPECT_EQ(std::vector<f32>(6, 0.0f), Gauges(context.GetLastStep()));
    EXPECT_EQ(0u, context.GetCurrentSegment());
    EXPECT_EQ(Profile("Cruiser"), context.GetProfile());
    context.SetCurrentSegment(4);
    // The step arrives with segment 99, but AddStep overwrites it with the context's current
    // segment, 4.
    context.AddStep(Step({1, 2, 3, 4, 5, 6}, 99));
    EXPECT_EQ(4u, context.GetLastStep().m_uSegment);
    EXPECT_EQ(SkiRow(1, 2, 3, 4, 5, 6), Gauges(context.GetLastStep()));

    pesSkiPathContext copy;
    context.SetMoney(12.0f);
    context.SetInitialMoney(40.0f);
    context.SetRichnessId(3);
    context.SetHour(10);
    // Assignment has to carry the money, hour and current segment along with the steps; each was
    // given a non-default value above so that a forgotten field shows.
    copy = context;
    EXPECT_EQ(context.GetProfile(), copy.GetProfile());
    EXPECT_EQ(12.0f, copy.GetMoney());
    EXPECT_EQ(40.0f, copy.GetInitialMoney());
    EXPECT_EQ(3u, copy.GetRichnessId());
    EXPECT_EQ(10, copy.GetHour());
    EXPECT_EQ(context.GetSteps(), copy.GetSteps());
    EXPECT_EQ(4u, copy.GetCurrentSegment());
    EXPECT_STREQ(pesGemSkiManager::s_szInstanceName, copy.GetMakerName());
}

TEST_F(SkiPathsContext, SimplifyKeepsTheEndsAndStepsFarFromTheLastOneKept)
{
    // A middle step stays when its gauge differences from the last kept step add up to 12 or more.
    // In the sixth row 6 and 11 are both within 12 of 0 and go, 13 is far enough and stays, and 30
    // stays as the end. Comparing neighbours instead would drop 13 too, being only 2 from 11.
    const struct
    {
        const char* m_szCase;
        std::vector<f32> m_vFun;
        std::vector<f32> m_vEnergy;
        std::vector<f32> m_vKept;
    } rows[] = {
        {"one step", {0}, {0}, {0}},
        {"two close steps", {0, 1}, {0, 0}, {0, 1}},
        {"close middle dropped", {0, 11.9f, 30}, {0, 0, 0}, {0, 30}},
        {"exactly 12 kept", {0, 12, 30}, {0, 0, 0}, {0, 12, 30}},
        {"summed over the gauges", {0, 6, 30}, {0, 6, 0}, {0, 6, 30}},
        {"compared with the step kept", {0, 6, 11, 13, 30}, {0, 0, 0, 0, 0}, {0, 13, 30}},
        {"last kept even when close", {0, 20, 21}, {0, 0, 0}, {0, 20, 21}},
    };
    for (const auto& row : rows)
    {
        pesSkiPathContext context;
        // Starts from an empty list so that only the row's own steps are simplified.
        context.GetSteps().clear();
        for (u32 i = 0; i < row.m_vFun.size(); ++i)
            context.GetSteps().push_back(Step(SkiRow(row.m_vFun[i], 0, 0, 0, 0, row.m_vEnergy[i])));
        context.SimplifySteps();
        std::vector<f32> kept;
        for (const pesSkiGaugeStep& step : context.GetSteps())
            kept.push_back(step.m_vfGauges[stoETouristGauge_Fun]);
        EXPECT_EQ(row.m_vKept, kept) << row.m_szCase;
    }
}

TEST_F(SkiPathsContext, NormaliseMapsEveryGaugeThroughItsRange)
{
    // Fun rises with its value and the other five are turned round. With the range 100 to 300, fun
    // 200 gives (200 - 100) / 200 = 50 percent, while security 150 gives (300 - 150) / 200 = 75.
    // Toilets, heat and satiety use 0 to 100, so 30 becomes 70. Values outside a range are
    // clamped, and without a profile all six use 0 to 100.
    const struct
    {
        const char* m_szCase;
        const char* m_szProfile;
        std::vector<f32> m_vIn;
        std::vector<f32> m_vOut;
    } rows[] = {
        // Cruiser's fun range is 100 to 300: energy and security use it too.
        {"inside", "Cruiser", SkiRow(200, 150, 30, 60, 80, 250), SkiRow(50, 75, 70, 40, 20, 25)},
        {"below", "Cruiser", SkiRow(50, 0, -5, 0, 0, 100), SkiRow(0, 100, 100, 100, 100, 100)},
        {"above", "Cruiser", SkiRow(400, 300, 100, 150, 100, 900), SkiRow(100, 0, 0, 0, 0, 0)},
        {"no profile", nullptr, SkiRow(40, 10, 30, 60, 80, 25), SkiRow(40, 90, 70, 40, 20, 75)},
    };
    for (const auto& row : rows)
    {
        pesSkiPathContext context;
        // Two equal steps, so that a pass that changes only the first or the last one fails.
        context.GetSteps().assign(2, Step(row.m_vIn));
        context.NormaliseSteps(row.m_szProfile ? Profile(row.m_szProfile) : nullptr);
        for (const pesSkiGaugeStep& step : context.GetSteps())
            EXPECT_EQ(row.m_vOut, Gauges(step)) << row.m_szCase;
    }
}

TEST_F(SkiPathsContext, ScoreWeighsTheGaugesAndClampsWhenTheWeightsCancel)
{
    // The score is the weighted sum divided by the sum of the weights, held to 0 to 100: (1 * 40 +
    // 3 * 80) / 4 = 70. When the weights add up to 0 there is no division and the sum itself is
    // clamped: 70 - 30 = 40, 180 - 20 = 160 becomes 100, and 10 - 30 = -20 becomes 0.
    const struct
    {
        const char* m_szCase;
        std::string m_sWeights;
        std::vector<f32> m_vGauges;
        f32 m_fScore;
    } rows[] = {
        {"mean of the weighted", "<Fun>1</Fun><Energy>3</Energy>", SkiRow(40, 0, 0, 0, 0, 80), 70.0f},
        {"clamped above", "<Fun>1</Fun><Energy>1</Energy>", SkiRow(300, 0, 0, 0, 0, 100), 100.0f},
        {"weights summing to 0: the sum itself", "<Fun>1</Fun><WC>-1</WC>", SkiRow(70, 0, 30, 0, 0, 0), 40.0f},
        {"weights summing to 0: clamped above", "<Fun>2</Fun><WC>-2</WC>", SkiRow(90, 0, 10, 0, 0, 0), 100.0f},
        {"weights summing to 0: clamped below", "<Fun>1</Fun><WC>-1</WC>", SkiRow(10, 0, 30, 0, 0, 0), 0.0f},
    };
    for (const auto& row : rows)
    {
        // The parameters are read again for each row, as the weights differ between rows.
        ReadParams(std::string("<PFParams><SatisfactionParams>") + row.m_sWeights + "</SatisfactionParams></PFParams>");
        EXPECT_EQ(row.m_fScore, pesSkiStepScore(Step(row.m_vGauges), *m_pParams)) << row.m_szCase;
    }
}

TEST_F(SkiPathsContext, ColourComesFromTheProfileElseTheBaseColour)
{
    pesSkiPathContext context;
    // A context that was never given a profile must still return a colour.
    EXPECT_EQ(mgColor(128, 128, 0, 255), context.GetColor());
    context.Init(Profile("Cruiser"));
    EXPECT_EQ(mgColor(10, 20, 30, 40), context.GetColor());
}

TEST_F(SkiPathsContext, LuaFiguresAreTheLastStepTruncatedAndTheMoneyPercent)
{
    // Money is the current amount as a percent of the initial one: 30 of 40 gives 75. An initial
    // amount of 0 must give 0 and not a division by zero.
    const struct
    {
        const char* m_szCase;
        f32 m_fMoney;
        f32 m_fInitial;
        s32 m_iMoney;
    } rows[] = {
        {"three quarters left", 30.0f, 40.0f, 75},
        {"came without money", 0.0f, 0.0f, 0},
    };
    for (const auto& row : rows)
    {
        pesSkiPathContext context;
        // The fractions tell truncation from rounding: 10.9 becomes 10 and 40.99 becomes 40. The
        // negative value tells it from rounding down, since -3.7 becomes -3 and not -4.
        context.AddStep(Step(SkiRow(10.9f, 20.5f, 30.1f, 40.99f, 50.0f, -3.7f)));
        context.SetMoney(row.m_fMoney);
        context.SetInitialMoney(row.m_fInitial);
        lua_State* state = luaL_newstate();
        lua_newtable(state);
        // The new table is the only value on the stack, hence index 1 here and in the lookups.
        context.FillLua(state, 1);
        const struct
        {
            const char* m_szKey;
            s32 m_iValue;
        } keys[] = {{"Fun", 10},    {"Security", 20}, {"Toilets", 30},        {"Heat", 40},
                    {"Hungry", 50}, {"Energy", -3},   {"Money", row.m_iMoney}};
        for (const auto& key : keys)
        {
            lua_getfield(state, 1, key.m_szKey);
            EXPECT_EQ(key.m_iValue, (s32)lua_tointeger(state, -1)) << row.m_szCase << " " << key.m_szKey;
            // Each value is popped again so that the stack does not grow with every key.
            lua_pop(state, 1);
        }
        lua_close(state);
    }
}

TEST_F(SkiPathsContext, TheChunkRoundTripsByteForByte)
{
    pesSkiPathContext context;
    // Init leaves its zero step in place, so the chunk holds three steps: that one and the two
    // added below.
    context.Init(Profile("Racer"));
    context.SetInitialMoney(120.0f);
    // The current money is not compared after loading; the version 4 layout in WriteOld has a
    // field for the initial money only.
    context.SetMoney(80.0f);
    context.SetRichnessId(3);
    context.SetCurrentSegment(2);
    context.AddStep(Step(SkiRow(1.5f, 2, 3, 4, 5, 6), 0, 90.0f));
    context.SetCurrentSegment(5);
    context.AddStep(Step(SkiRow(7, 8, 9, 10, 11, 12.25f), 0, 66.5f));
    const std::vector<u8> bytes = Write(context);
    // The stored file pins the format itself. A round trip alone would still pass if writer and
    // reader changed together.
    tfExpectGolden(Golden("ski_path_context_v4.bin"), bytes);

    pesSkiPathContext loaded;
    ASSERT_TRUE(Read(bytes, loaded));
    EXPECT_EQ(Profile("Racer"), loaded.GetProfile());
    EXPECT_EQ(context.GetSteps(), loaded.GetSteps());
    EXPECT_EQ(120.0f, loaded.GetInitialMoney());
    EXPECT_EQ(3u, loaded.GetRichnessId());
    // Writing the loaded context again covers every field in the chunk, including those without a
    // check of their own above.
    EXPECT_EQ(bytes, Write(loaded));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_WARNING));
}

TEST_F(SkiPathsContext, EveryOlderVersionReads)
{
    const std::vector<f32> six = SkiRow(1, 2, 3, 4, 5, 6);
    // Expected values follow from WriteOld's numbering. The version 3 row writes two steps, so the
    // last has segment 4 and money 51; the version 4 row writes one, giving 3 and 50. Fields a
    // step chunk lacks are expected as 0, and versions 0 and 1 end with the single zero step.
    const struct
    {
        const char* m_szFile;
        OldContext m_Old;
        u32 m_uSteps;
        std::vector<f32> m_vLastGauges;
        u32 m_uLastSegment;
        f32 m_fLastMoney;
        f32 m_fInitialMoney;
        u32 m_uRichness;
    } rows[] = {
        {"ski_path_context_v0.bin", {0, 0, "Cruiser", {}, 0, 0}, 1, std::vector<f32>(6, 0.0f), 0, 0.0f, 0.0f, 0},
        {"ski_path_context_v1.bin", {1, 0, "Cruiser", {}, 0, 0}, 1, std::vector<f32>(6, 0.0f), 0, 0.0f, 0.0f, 0},
        // Step chunks of version 0 hold the gauges only: four are padded to six.
        {"ski_path_context_v2_steps_v0.bin",
         {2, 0, "Cruiser", {six, {9, 8, 7, 6}}, 0, 0},
         2,
         SkiRow(9, 8, 7, 6, 0, 0),
         0,
         0.0f,
         0.0f,
         0},
        // Version 1 adds the segment; eight gauges are cut to six.
        {"ski_path_context_v2_steps_v1.bin",
         {2, 1, "Cruiser", {{1, 2, 3, 4, 5, 6, 7, 8}}, 0, 0},
         1,
         six,
         3,
         0.0f,
         0.0f,
         0},
        {"ski_path_context_v3.bin", {3, 2, "Racer", {six, six}, 55.0f, 0}, 2, six, 4, 51.0f, 55.0f, 0},
        {"ski_path_context_v4_written.bin", {4, 2, "Racer", {six}, 55.0f, 2}, 1, six, 3, 50.0f, 55.0f, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        const std::vector<u8> bytes = WriteOld(row.m_Old);
        // Checks the hand-written bytes against the stored file, so that an accidental change to
        // WriteOld is noticed and not mistaken for a change in the reader.
        tfExpectGolden(Golden(row.m_szFile), bytes);
        pesSkiPathContext loaded;
        // Chunks before version 4 carry no richness, so the context is given a known 0 for those
        // rows to expect.
        loaded.SetRichnessId(0);
        ASSERT_TRUE(Read(bytes, loaded));
        EXPECT_EQ(Profile(row.m_Old.m_szProfile), loaded.GetProfile());
        ASSERT_EQ(row.m_uSteps, loaded.GetSteps().size());
        // Short and long gauge lists must both come out with six entries, since the gauges are
        // indexed by type.
        for (const pesSkiGaugeStep& step : loaded.GetSteps())
            EXPECT_EQ(6u, step.m_vfGauges.size());
        EXPECT_EQ(row.m_vLastGauges, Gauges(loaded.GetLastStep()));
        EXPECT_EQ(row.m_uLastSegment, loaded.GetLastStep().m_uSegment);
        EXPECT_EQ(row.m_fLastMoney, loaded.GetLastStep().m_fMoneyPercent);
        EXPECT_EQ(row.m_fInitialMoney, loaded.GetInitialMoney());
        EXPECT_EQ(row.m_uRichness, loaded.GetRichnessId());
    }
}

TEST_F(SkiPathsContext, AnUnknownProfileLeavesNoneAndTheBaseColour)
{
    const std::vector<u8> bytes = WriteOld({4, 2, "Snowboarder", {SkiRow(1, 1, 1, 1, 1, 1)}, 10.0f, 2});
    pesSkiPathContext loaded;
    // Starts with a profile set, so the null below shows that loading cleared it and did not
    // merely leave the context as it was.
    loaded.Init(Profile("Racer"));
    // An unknown name does not make the load fail: the rest of the chunk is still read, and
    // exactly one warning is logged.
    ASSERT_TRUE(Read(bytes, loaded));
    EXPECT_EQ(nullptr, loaded.GetProfile());
    EXPECT_EQ(mgColor(128, 128, 0, 255), loaded.GetColor());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING,
                              "pesSkiPathContext::Serialize : no skier profile <Snowboarder>, the path keeps none"));
}

TEST_F(SkiPathsContext, DamagedChunksAreRefusedWithAnError)
{
    std::vector<u8> good = WriteOld({4, 2, "Racer", {SkiRow(1, 2, 3, 4, 5, 6)}, 10.0f, 2});
    // The step count follows the chunk's 4-byte header, the empty base chunk
    // (4 bytes) and the profile's name.
    auto name = NewWriter();
    // The name is serialized on its own to measure it, so the offset does not depend on how
    // oxFixedString stores its text.
    oxFixedString("Racer").Serialize(*name);
    const u32 at = 8 + (u32)BytesOf(*name).size();
    ASSERT_LT(at + 4, good.size());
    // Confirms the offset before it is used: the chunk was written with one step, so the low byte
    // of the count must be 1.
    ASSERT_EQ(1u, good[at]);
    const struct
    {
        const char* m_szCase;
        std::vector<u8> m_vBytes;
    } rows[] = {
        {"a count past the chunk",
         [&] {
             // Overwrites the little-endian count with 0x0FFFFFFF, about 268 million steps, far
             // more than the remaining bytes could hold.
             std::vector<u8> bytes = good;
             bytes[at] = 0xFF;
             bytes[at + 1] = 0xFF;
             bytes[at + 2] = 0xFF;
             bytes[at + 3] = 0x0F;
             return bytes;
         }()},
        {"cut short", std::vector<u8>(good.begin(), good.end() - 6)},
    };
    for (const auto& row : rows)
    {
        // Cleared for each row, or the error of the first case would satisfy the check for the
        // second.
        m_Log.Clear();
        pesSkiPathContext loaded;
        auto in = ReaderOf(row.m_vBytes.data(), (u32)row.m_vBytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        EXPECT_FALSE(loaded.Serialize(*in, load)) << row.m_szCase;
        EXPECT_LE(1u, m_Log.CountTypes(oxLogType_ERROR)) << row.m_szCase;
        // Even after a refused load a step must remain, so that GetLastStep still has something to
        // return.
        EXPECT_FALSE(loaded.GetSteps().empty()) << row.m_szCase;
    }
}

TEST_F(SkiPathsContext, StepChunksOfEveryVersionRead)
{
    // Every row is written with segment 9 and money 33.5, but only the versions that have those
    // fields store them, so the expected values differ. Three gauges are padded with zeros to six,
    // and seven are cut to six.
    const struct
    {
        const char* m_szFile;
        u16 m_uVersion;
        std::vector<f32> m_vWritten;
        std::vector<f32> m_vRead;
        u32 m_uSegment;
        f32 m_fMoney;
    } rows[] = {
        {"ski_gauge_step_v0.bin", 0, {1, 2, 3}, SkiRow(1, 2, 3, 0, 0, 0), 0, 0.0f},
        {"ski_gauge_step_v1.bin", 1, {1, 2, 3, 4, 5, 6, 7}, SkiRow(1, 2, 3, 4, 5, 6), 9, 0.0f},
        {"ski_gauge_step_v2.bin", 2, SkiRow(1, 2, 3, 4, 5, 6), SkiRow(1, 2, 3, 4, 5, 6), 9, 33.5f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        auto out = NewWriter();
        WriteOldStep(*out, row.m_uVersion, row.m_vWritten, 9, 33.5f);
        const std::vector<u8> bytes = BytesOf(*out);
        tfExpectGolden(Golden(row.m_szFile), bytes);
        pesSkiGaugeStep step;
        // Versions 0 and 1 hold no money, so the field is set to 0 first to make the expected
        // value certain.
        step.m_fMoneyPercent = 0.0f;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(step.Serialize(*in));
        // The reader must consume the whole chunk, including gauges beyond the six it keeps.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(row.m_vRead, Gauges(step));
        EXPECT_EQ(row.m_uSegment, step.m_uSegment);
        EXPECT_EQ(row.m_fMoney, step.m_fMoneyPercent);
        // Only the present version can be compared this way, because an older step would be
        // written back in the newer layout.
        if (row.m_uVersion == pesSkiGaugeStep::E_CHUNK_VERSION)
        {
            // The present writer gives the same bytes.
            auto again = NewWriter();
            ASSERT_TRUE(step.Serialize(*again));
            EXPECT_EQ(bytes, BytesOf(*again));
        }
    }
}
