// Golden byte files of the budget agent's chunks: the agent (version 20 written,
// 19, 15, 14, 10 and 9 read from layouts written by hand, 8 skipped), its turn
// record (3 to 0), its layer effect (1 and 0) and its bankruptcy information
// (3 to 0); and the damaged chunks each reader refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cbSave.h"
#include "scBudgetAgentTestSupport.h"
#include "scGoldenSupport.h"

namespace
{
// The fields of the agent the old layouts hold.
struct scOldAgent
{
    // The values differ from one another, so two fields read in the wrong order cannot pass as
    // correct.
    f64 cash = 812.5;
    // The two reserved values have no getter check; they keep their place in the layout and are
    // covered by the byte comparison for version 20.
    f32 reserved1 = 1.5f;
    s32 lastUpdate = 12;
    u32 updateStep = 33;
    f32 reserved2 = 2.5f;
    u32 bankrupt = 0;
    u32 bankruptTurn = 9;
    // The fields from here on are missing from some layouts: missing is written from version 11,
    // creation from 12, serial from 16, range from 18 and bankruptStep from 20.
    u32 missing = 45;
    s32 creation = 3;
    u32 serial = 6;
    u32 range = 11;
    u32 bankruptStep = 27;
};

// Fixture with a hand-written writer for every chunk type under test. The Write functions produce
// a chosen version's layout, the class under test reads it, and the Expect functions compare what
// that version carries. For the newest version the class's own output must also equal the
// hand-written bytes, which ties both descriptions of the layout together.
class BudgetAgentGolden : public scBudgetAgentTest
{
protected:
    // A turn record whose every field differs from the others.
    static scBudgetAgentTurn SampleTurn(f64 base)
    {
        scBudgetAgentTurn turn;
        // The order of this list fixes the sample values. Steps of 1.25 give base 10 a resource
        // sold of 11.25 and, twelve steps on, a net balance of 25. The agent's four records use
        // bases 100 apart, so their values cannot overlap and a swapped record is noticed.
        f64* lines[] = {&turn.m_dResourceSold, &turn.m_dServiceSold,  &turn.m_dUpkeepPaid,   &turn.m_dSalaryPaid,
                        &turn.m_dResourcePaid, &turn.m_dGrossBalance, &turn.m_dGrossSurplus, &turn.m_dGrossDeficit,
                        &turn.m_dDeduction,    &turn.m_dTaxes,        &turn.m_dSubsidy,      &turn.m_dNetBalance};
        f64 value = base;
        for (f64* line : lines)
            *line = (value += 1.25);
        turn.m_fMargin = (f32)base / 4.0f;
        // The flags are opposite, so reading them in the wrong order shows.
        turn.m_bSaleFlag = false;
        turn.m_bPurchaseFlag = true;
        // Two values, to match the two cultures of the test city; a load fits this list to the
        // city's number of cultures.
        turn.m_vJobOccupancyPerCulture = {0.5f, 0.25f};
        turn.m_fJobOccupancy = 0.375f;
        turn.m_iSensitivityPercentBonus = -7;
        turn.m_uProdCapacityPercent = 80;
        return turn;
    }
    static void ExpectSameTurn(const scBudgetAgentTurn& a, const scBudgetAgentTurn& b, u16 version)
    {
        // Exact comparison is right here: the values are stored as raw doubles and pass through no
        // arithmetic. The version limits the later checks to fields its layout holds.
        EXPECT_EQ(a.m_dResourceSold, b.m_dResourceSold);
        EXPECT_EQ(a.m_dGrossDeficit, b.m_dGrossDeficit);
        EXPECT_EQ(a.m_dSubsidy, b.m_dSubsidy);
        EXPECT_EQ(a.m_dNetBalance, b.m_dNetBalance);
        if (version >= 1)
        {
            EXPECT_EQ(a.m_fMargin, b.m_fMargin);
        }
        if (version >= 2)
        {
            EXPECT_EQ(a.m_vJobOccupancyPerCulture, b.m_vJobOccupancyPerCulture);
            EXPECT_EQ(a.m_uProdCapacityPercent, b.m_uProdCapacityPercent);
            EXPECT_EQ(a.m_iSensitivityPercentBonus, b.m_iSensitivityPercentBonus);
            EXPECT_EQ(a.m_bSaleFlag, b.m_bSaleFlag);
        }
        if (version >= 3)
        {
            EXPECT_EQ(a.m_dTaxes, b.m_dTaxes);
        }
    }
    // The turn record's layout of a version, written by hand.
    static void WriteTurn(oxStreamIO& out, scBudgetAgentTurn turn, u16 version)
    {
        // Fields of later versions stand in front of the older ones, so the reader must branch in
        // this same order. The record is taken by value because the stream calls need something
        // they may write to.
        cbSerializeTag tag(out, version);
        if (version >= 3)
            out.Serialize(&turn.m_dTaxes, 8, 1);
        if (version >= 2)
        {
            u8 flags[2] = {(u8)turn.m_bSaleFlag, (u8)turn.m_bPurchaseFlag};
            out.Serialize(flags, 1, 2);
            // The list length comes first; DamagedChunksAreRefused overwrites exactly this count
            // and relies on the taxes and the two flags being all that stands before it.
            u32 count = (u32)turn.m_vJobOccupancyPerCulture.size();
            out.SerializeU32(count);
            for (f32& value : turn.m_vJobOccupancyPerCulture)
                out.SerializeF32(value);
            out.SerializeF32(turn.m_fJobOccupancy);
            out.SerializeS32(turn.m_iSensitivityPercentBonus);
            out.SerializeU32(turn.m_uProdCapacityPercent);
        }
        if (version >= 1)
            out.SerializeF32(turn.m_fMargin);
        // The block is always twelve doubles. The eleventh is a filler of 0.0, and taxes are not
        // in it since version 3 stores them at the front. Dropping the filler would move the net
        // balance by 8 bytes.
        f64 lines[] = {turn.m_dResourceSold,
                       turn.m_dServiceSold,
                       turn.m_dUpkeepPaid,
                       turn.m_dSalaryPaid,
                       turn.m_dResourcePaid,
                       turn.m_dGrossBalance,
                       turn.m_dGrossSurplus,
                       turn.m_dGrossDeficit,
                       turn.m_dDeduction,
                       turn.m_dSubsidy,
                       0.0,
                       turn.m_dNetBalance};
        out.Serialize(lines, 8, 12);
    }
    static void WriteEffect(oxStreamIO& out, const char* layer, f32 percent, f32 threshold, u16 version)
    {
        cbSerializeTag tag(out, version);
        // From version 1 the threshold stands before the name, not at the end of the chunk.
        if (version >= 1)
            out.SerializeF32(threshold);
        oxFixedString name(layer);
        name.Serialize(out);
        out.SerializeF32(percent);
    }
    // These helpers take their value as a copy, which lets the layouts below pass constants to
    // stream calls that work on a variable.
    static void WriteU32(oxStreamIO& out, u32 value) { out.SerializeU32(value); }
    static void WriteS32(oxStreamIO& out, s32 value) { out.SerializeS32(value); }
    static void WriteF32(oxStreamIO& out, f32 value) { out.SerializeF32(value); }
    static void WriteF64(oxStreamIO& out, f64 value) { out.Serialize(&value, 8, 1); }
    // Fills the place of fields these tests give no value, so the fields after them keep their
    // offsets.
    static void WriteZeros(oxStreamIO& out, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
        {
            u8 zero = 0;
            out.SerializeU8(zero);
        }
    }
    // The bankruptcy information's layout of a version, written by hand.
    static void WriteInfo(oxStreamIO& out, u16 version)
    {
        cbSerializeTag tag(out, version);
        // As in the turn record, the newest part comes first: the reason from version 3, the layer
        // effects from 2, the balance figures from 1, then the part common to all versions.
        if (version >= 3)
            WriteU32(out, 61);
        if (version >= 2)
        {
            // A count of one, followed by the effect as a nested chunk with its own version.
            WriteU32(out, 1);
            WriteEffect(out, "noise", -12.0f, 40.0f, 1);
        }
        if (version >= 1)
        {
            u8 negative = 1;
            out.SerializeU8(negative);
            WriteU32(out, 4);
            WriteF64(out, -321.5);
            WriteF32(out, -18.0f);
        }
        WriteF32(out, -30.0f);
        WriteF32(out, 55.0f);
        WriteU32(out, 2);
        WriteS32(out, 50);
        WriteS32(out, 100);
        // Three tables follow one another: resources bought, resources sold and an unused one. The
        // empty third must still write its count of 0.
        const char* tables[3][2] = {{"wood", nullptr}, {"steel", "glass"}, {nullptr, nullptr}};
        // Two rows are enough for three tables, because the third has no entries and its values
        // are not looked up.
        const s32 values[2][2] = {{1, 0}, {4, 3}};
        for (u32 t = 0; t < 3; ++t)
        {
            // Null marks the end of a table's keys: wood alone counts 1, steel and glass count 2,
            // and a null first key counts 0.
            u32 count = tables[t][0] ? (tables[t][1] ? 2 : 1) : 0;
            WriteU32(out, count);
            for (u32 i = 0; i < count; ++i)
            {
                oxString key(tables[t][i]);
                key.SerializeStr(out);
                WriteS32(out, values[t][i]);
            }
        }
    }
    static void ExpectInfo(const scBudgetAgentBankruptInfo& info, u16 version)
    {
        EXPECT_EQ(-30.0f, info.m_fMarginPercent);
        EXPECT_EQ(55.0f, info.m_fProdPercent);
        EXPECT_EQ((oxVector<s32>{50, 100}), info.m_vWorkerPercentByRichness);
        ASSERT_EQ(1u, info.m_vBadResourceBuyState.size());
        EXPECT_EQ(oxString("wood"), info.m_vBadResourceBuyState[0].first);
        EXPECT_EQ(1, info.m_vBadResourceBuyState[0].second);
        ASSERT_EQ(2u, info.m_vBadResourceSellState.size());
        EXPECT_EQ(oxString("glass"), info.m_vBadResourceSellState[1].first);
        EXPECT_EQ(3, info.m_vBadResourceSellState[1].second);
        EXPECT_TRUE(info.m_vUnusedTable.empty());
        // Fields an older version lacks must be at their defaults: false, 0 and no layer effects.
        EXPECT_EQ(version >= 1, info.m_bAllNegative);
        EXPECT_EQ(version >= 1 ? 4u : 0u, info.m_uNbTurnFound);
        EXPECT_EQ(version >= 1 ? -321.5 : 0.0, info.m_dAvgBalance);
        EXPECT_EQ(version >= 2 ? 1u : 0u, info.m_vBadLayerEffects.size());
        EXPECT_EQ(version >= 3 ? 61u : 0u, info.m_uReason);
    }
    // The agent's layout of a version 9 to 20, written by hand, with that many history values.
    // The fields of scOldAgent in the layout of that version; a bankrupt agent's flag set.
    static void WriteAgent(oxStreamIO& out, u16 version, u32 history, bool bankrupt = false)
    {
        scOldAgent old;
        // Just the flag changes for a bankrupt agent; the turn and step of the bankruptcy are
        // written either way.
        old.bankrupt = bankrupt ? 1u : 0u;
        // The four records are told apart by their base: net balances are 115, 215, 315 and 415.
        const scBudgetAgentTurn current = SampleTurn(100.0);
        const scBudgetAgentTurn previous = SampleTurn(200.0);
        const scBudgetAgentTurn since = SampleTurn(300.0);
        const scBudgetAgentTurn before = SampleTurn(400.0);
        cbSerializeTag tag(out, version);
        // From version 16 on, additions are placed before the version 15 body, newest first: the
        // step, the bankruptcy information, the range, the record before the bankruptcy, the
        // serial.
        if (version >= 20)
            WriteU32(out, old.bankruptStep);
        if (version >= 19)
        {
            // One byte says whether the bankruptcy information follows; this layout always
            // includes it.
            u8 present = 1;
            out.SerializeU8(present);
            WriteInfo(out, 3);
        }
        if (version >= 18)
            WriteU32(out, old.range);
        if (version >= 17)
            WriteTurn(out, before, 3);
        if (version >= 16)
            WriteU32(out, old.serial);
        // The nested records carry version 3 whatever the agent's version is, since each has its
        // own tag. The older record layouts are covered by TurnRecordVersions.
        auto turns = [&] {
            WriteTurn(out, current, 3);
            WriteTurn(out, previous, 3);
            WriteTurn(out, since, 3);
        };
        // Balances alternate between -4 and 6 + i, margins run as i - 1. Two entries give -4, 7
        // and -1, 0; with twelve the last balance is 6 + 11 = 17. The position of a value can thus
        // be told from the margin.
        auto histories = [&] {
            WriteU32(out, history);
            for (u32 i = 0; i < history; ++i)
                WriteF64(out, i % 2 ? 6.0 + i : -4.0);
            WriteU32(out, history);
            for (u32 i = 0; i < history; ++i)
                WriteF32(out, (f32)i - 1.0f);
        };
        auto effects = [&] {
            WriteU32(out, 1);
            WriteEffect(out, "noise", -3.0f, 20.0f, 1);
        };
        // Version 15 has a different order, not just more fields: effects and histories stand
        // after the turn records, while versions 13 and 14 have them at the front.
        if (version >= 15)
        {
            WriteS32(out, old.creation);
            WriteZeros(out, 4);
            WriteU32(out, old.missing);
            WriteZeros(out, 8);
            WriteF64(out, old.cash);
            WriteF32(out, old.reserved1);
            WriteS32(out, old.lastUpdate);
            WriteU32(out, old.updateStep);
            WriteF32(out, old.reserved2);
            WriteU32(out, old.bankrupt);
            WriteU32(out, old.bankruptTurn);
            turns();
            effects();
            histories();
            WriteU32(out, 0);
        }
        else if (version >= 10)
        {
            // Within versions 10 to 14 the later additions again come first, and the cash and
            // everything after it is the same in all five.
            if (version >= 14)
                effects();
            if (version >= 13)
            {
                histories();
                WriteZeros(out, 4);
            }
            if (version >= 12)
                WriteS32(out, old.creation);
            if (version >= 11)
            {
                WriteU32(out, 1); // the reserved vector, read and dropped
                WriteF32(out, 9.0f);
                WriteZeros(out, 4);
                WriteU32(out, old.missing);
                WriteZeros(out, 8);
            }
            WriteF64(out, old.cash);
            WriteF32(out, old.reserved1);
            WriteS32(out, old.lastUpdate);
            WriteU32(out, old.updateStep);
            // These eight bytes lie between the update step and the second reserved value in
            // versions 9 to 14, but not from version 15 on.
            WriteZeros(out, 8);
            WriteF32(out, old.reserved2);
            WriteU32(out, old.bankrupt);
            WriteU32(out, old.bankruptTurn);
            turns();
        }
        else
        {
            WriteF64(out, old.cash);
            WriteF32(out, old.reserved1);
            WriteS32(out, old.lastUpdate);
            WriteU32(out, old.updateStep);
            // Version 9 holds the current turn as twelve bare doubles, with no tag and no margin,
            // flags or cultures. It has no previous record, which is why AgentVersions compares
            // that one from version 10 on.
            f64 lines[] = {current.m_dResourceSold,
                           current.m_dServiceSold,
                           current.m_dUpkeepPaid,
                           current.m_dSalaryPaid,
                           current.m_dResourcePaid,
                           current.m_dGrossBalance,
                           current.m_dGrossSurplus,
                           current.m_dGrossDeficit,
                           current.m_dDeduction,
                           current.m_dSubsidy,
                           0.0,
                           current.m_dNetBalance};
            out.Serialize(lines, 8, 12);
            WriteZeros(out, 8);
            WriteF32(out, old.reserved2);
            WriteU32(out, old.bankrupt);
            WriteU32(out, old.bankruptTurn);
        }
    }
    // Bytes of a writer.
    static std::vector<u8> Bytes(const std::function<void(oxStreamIO&)>& write)
    {
        oxStreamBin out;
        // The mode must be set before the callback runs, because the same Serialize calls serve
        // for reading and writing.
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        write(out);
        const u8* p = static_cast<const u8*>(out.GetBuffer());
        // The bytes are copied out because the stream and its buffer end with this function.
        return std::vector<u8>(p, p + out.GetSize());
    }
};

} // namespace

TEST_F(BudgetAgentGolden, TurnRecordVersions)
{
    const scBudgetAgentTurn sample = SampleTurn(10.0);
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // Serialize also reads into its object, so it cannot be called on the const sample.
        scBudgetAgentTurn copy = sample;
        ASSERT_TRUE(copy.Serialize(out));
        tfExpectGolden(scGoldenPath("budget_turn_v3.bin"), BytesOf(out));
        // Shows that the hand-written version 3 layout is the one the class writes, beside the
        // check against the stored file.
        EXPECT_EQ(BytesOf(out), Bytes([&](oxStreamIO& o) { WriteTurn(o, sample, 3); }));
    }
    const char* files[] = {"budget_turn_v0.bin", "budget_turn_v1.bin", "budget_turn_v2.bin", "budget_turn_v3.bin"};
    // The version is also the index into the file list, so the two must stay in step.
    for (u16 version = 0; version <= 3; ++version)
    {
        scBudgetAgentTurn read;
        scReadOldGolden(
            files[version], [&](oxStreamIO& out) { WriteTurn(out, sample, version); },
            [&](oxStreamIO& in) { ASSERT_TRUE(read.Serialize(in)); });
        ExpectSameTurn(sample, read, version);
        if (version < 3)
        {
            // Taxes are stored from version 3 on; a record read from an older layout has none.
            EXPECT_EQ(0.0, read.m_dTaxes);
        }
    }
}

TEST_F(BudgetAgentGolden, LayerEffectVersions)
{
    for (u16 version : {(u16)0, (u16)1})
    {
        scBudgetAgentLayerEffect effect;
        scReadOldGolden(
            version ? "budget_layer_effect_v1.bin" : "budget_layer_effect_v0.bin",
            [&](oxStreamIO& out) { WriteEffect(out, "pollution", -20.0f, 35.0f, version); },
            [&](oxStreamIO& in) { ASSERT_TRUE(effect.Serialize(in)); });
        EXPECT_EQ(oxFixedString("pollution"), effect.m_Layer);
        EXPECT_EQ(-20.0f, effect.m_fPercent);
        // Version 0 has no threshold, and the effect then keeps 0.
        EXPECT_EQ(version ? 35.0f : 0.0f, effect.m_fThresholdPercent);
        if (version == 1)
        {
            // Version 1 is what the effect writes, so its output can be compared with that layout
            // alone.
            EXPECT_EQ(Bytes([&](oxStreamIO& o) { WriteEffect(o, "pollution", -20.0f, 35.0f, 1); }),
                      Bytes([&](oxStreamIO& o) { effect.Serialize(o); }));
        }
    }
}

TEST_F(BudgetAgentGolden, BankruptInfoVersions)
{
    const char* files[] = {"budget_bankrupt_info_v0.bin", "budget_bankrupt_info_v1.bin", "budget_bankrupt_info_v2.bin",
                           "budget_bankrupt_info_v3.bin"};
    for (u16 version = 0; version <= 3; ++version)
    {
        scBudgetAgentBankruptInfo info;
        scReadOldGolden(
            files[version], [&](oxStreamIO& out) { WriteInfo(out, version); },
            [&](oxStreamIO& in) { ASSERT_TRUE(info.Serialize(in)); });
        ExpectInfo(info, version);
        if (version == 3)
        {
            // Covers the parts ExpectInfo does not look at one by one, such as the fields inside
            // the layer effect.
            EXPECT_EQ(Bytes([&](oxStreamIO& o) { WriteInfo(o, 3); }), Bytes([&](oxStreamIO& o) { info.Serialize(o); }));
        }
    }
    scBudgetAgentBankruptInfo info;
    info.m_uReason = 5;
    info.m_vWorkerPercentByRichness = {1};
    scBudgetAgentBankruptInfo::s_Set(info.m_vBadResourceBuyState, "wood", 1);
    // Setting a key again replaces its value. The entry stays in the table even with 0, so there
    // is still one entry and not two or none.
    scBudgetAgentBankruptInfo::s_Set(info.m_vBadResourceBuyState, "wood", 0);
    EXPECT_EQ(1u, info.m_vBadResourceBuyState.size());
    EXPECT_EQ(0, info.m_vBadResourceBuyState[0].second);
    info.Clear();
    EXPECT_EQ(0u, info.m_uReason);
    EXPECT_TRUE(info.m_vWorkerPercentByRichness.empty());
    EXPECT_TRUE(info.m_vBadResourceBuyState.empty());
}

TEST_F(BudgetAgentGolden, AgentVersions)
{
    const scOldAgent old;
    const scBudgetAgentTurn current = SampleTurn(100.0);
    const scBudgetAgentTurn previous = SampleTurn(200.0);
    const scBudgetAgentTurn before = SampleTurn(400.0);
    // Two history values and two cultures are within what a load keeps, so nothing is trimmed and
    // version 20 can be compared byte for byte.
    auto write = [&](oxStreamIO& out, u16 version) { WriteAgent(out, version, 2); };
    const struct
    {
        u16 version;
        const char* file;
    } cases[] = {{20, "budget_agent_component_v20.bin"}, {19, "budget_agent_component_v19.bin"},
                 {15, "budget_agent_component_v15.bin"}, {14, "budget_agent_component_v14.bin"},
                 {10, "budget_agent_component_v10.bin"}, {9, "budget_agent_component_v9.bin"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A new agent for each version, so no value left by the previous load can satisfy a check.
        scCoBudgetAgent* agent = NewAgent(Building());
        // Marks for the layouts without these fields: a load of a version below 16 must keep the
        // serial 77, and one below 12 the creation turn -5.
        agent->SetBlueprintSerial(77);
        agent->SetCreationTurn(-5);
        scReadOldGolden(
            c.file, [&](oxStreamIO& out) { write(out, c.version); },
            [&](oxStreamIO& in) { ASSERT_TRUE(agent->Serialize(in, nullptr)); });
        const u16 v = c.version;
        EXPECT_EQ(old.cash, agent->GetCash());
        EXPECT_EQ(old.lastUpdate, agent->GetLastUpdateTurn());
        EXPECT_EQ(old.updateStep, agent->GetUpdateStep());
        EXPECT_EQ(old.bankruptTurn, agent->GetBankruptTurn());
        // Unlike the serial and the creation turn, the step, the range and the missing percentage
        // are 0 when the layout does not hold them.
        EXPECT_EQ(v >= 20 ? old.bankruptStep : 0u, agent->GetBankruptStep());
        EXPECT_EQ(v >= 19, agent->GetBankruptInfo() != nullptr);
        EXPECT_EQ(v >= 18 ? old.range : 0u, agent->GetCityLinkInterCityRange());
        EXPECT_EQ(v >= 16 ? old.serial : 77u, agent->GetBlueprintSerial());
        EXPECT_EQ(v >= 12 ? old.creation : -5, agent->GetCreationTurn());
        EXPECT_EQ(v >= 11 ? old.missing : 0u, agent->GetMissingPercentResourceOneToOne());
        EXPECT_EQ(v >= 13 ? 2u : 0u, agent->GetBalanceHistory().size());
        EXPECT_EQ(v >= 14 ? 1u : 0u, agent->GetLayerEffects().size());
        // The current turn's net balance is present in every layout, in version 9 as the last of
        // the bare doubles.
        EXPECT_EQ(current.m_dNetBalance, agent->GetCurrentTurn().m_dNetBalance);
        // The 3 is the version of the nested record, not of the agent, so taxes are compared too.
        if (v >= 10)
            ExpectSameTurn(previous, agent->GetPreviousTurn(), 3);
        if (v >= 17)
            ExpectSameTurn(before, agent->GetBeforeBankrupt(), 3);
        if (v == 20)
        {
            // This also covers what no getter above checks, such as the reserved values and the
            // third turn record, since they must be written back unchanged.
            EXPECT_EQ(Bytes([&](oxStreamIO& o) { write(o, 20); }),
                      Bytes([&](oxStreamIO& o) { agent->Serialize(o, nullptr); }));
        }
    }
    // Version 8 is skipped whole.
    scCoBudgetAgent* agent = NewAgent(Building());
    agent->SetUpdateStep(4);
    // The chunk carries a cash of 99 and still loads with success: the stream ends up past it, the
    // update step stays 4 and the cash stays 0.
    const std::vector<u8> v8 = Bytes([&](oxStreamIO& out) {
        cbSerializeTag tag(out, 8);
        WriteF64(out, 99.0);
        WriteU32(out, 1);
    });
    auto in = ReaderOf(v8.data(), (u32)v8.size());
    EXPECT_TRUE(agent->Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(4u, agent->GetUpdateStep());
    EXPECT_DOUBLE_EQ(0.0, agent->GetCash());
}

// A bankrupt firm's last update turn is saved and read as it is: a save neither changes
// the running agent nor gives the loaded one a turn the building rules would handle again.
TEST_F(BudgetAgentGolden, ABankruptAgentsLastUpdateTurnIsSavedAndReadAsItIs)
{
    scCoBudgetAgent* agent = NewAgent(Building());
    agent->SetLastUpdateTurn(7);
    agent->SetBankrupt(true);
    auto out = NewWriter();
    ASSERT_TRUE(agent->Serialize(*out, nullptr));
    // Checked after the save, because the turn must not be cleared in the running agent just to
    // write it.
    EXPECT_EQ(7, agent->GetLastUpdateTurn());
    scCoBudgetAgent* read = NewAgent(Building());
    // A turn other than 7, so the value found after the load must come from the chunk.
    read->SetLastUpdateTurn(3);
    ASSERT_TRUE(read->Serialize(*ReaderOf(*out), nullptr));
    EXPECT_TRUE(read->IsBankrupt());
    EXPECT_EQ(7, read->GetLastUpdateTurn());
    // Every layout keeps the turn it holds (a chunk written cleared holds -1).
    struct Row
    {
        u16 version;
        s32 lastUpdate; // after the load
    };
    const scOldAgent saved;
    // The versions cover the three body layouts: 9 alone, 10 and 14, 15 and 20. All must give back
    // turn 12.
    for (const Row& row : {Row{9, saved.lastUpdate}, Row{10, saved.lastUpdate}, Row{14, saved.lastUpdate},
                           Row{15, saved.lastUpdate}, Row{20, saved.lastUpdate}})
    {
        SCOPED_TRACE(row.version);
        const std::vector<u8> bytes = Bytes([&](oxStreamIO& o) { WriteAgent(o, row.version, 0, true); });
        scCoBudgetAgent* old = NewAgent(Building());
        ASSERT_TRUE(old->Serialize(*ReaderOf(bytes.data(), (u32)bytes.size()), nullptr));
        EXPECT_TRUE(old->IsBankrupt());
        EXPECT_EQ(row.lastUpdate, old->GetLastUpdateTurn());
    }
}

TEST_F(BudgetAgentGolden, LoadedHistoriesKeepTenAndCulturesFit)
{
    // Twelve history values and turn records of three cultures, in a city of two.
    const std::vector<u8> bytes = Bytes([&](oxStreamIO& o) { WriteAgent(o, 20, 12); });
    scCoBudgetAgent* read = NewAgent(Building());
    ASSERT_TRUE(read->Serialize(*ReaderOf(bytes.data(), (u32)bytes.size()), nullptr));
    // The oldest two of the twelve values are dropped. The front is then entry 2, with balance -4
    // and margin 2 - 1 = 1, and the back is entry 11.
    ASSERT_EQ(10u, read->GetBalanceHistory().size());
    ASSERT_EQ(10u, read->GetMarginHistory().size());
    EXPECT_DOUBLE_EQ(6.0 + 11, read->GetBalanceHistory().back());
    EXPECT_DOUBLE_EQ(-4.0, read->GetBalanceHistory().front()); // the third value of twelve
    EXPECT_FLOAT_EQ(1.0f, read->GetMarginHistory().front());
    EXPECT_EQ(2u, read->GetCurrentTurn().m_vJobOccupancyPerCulture.size());
    // The count and the culture's configuration are raised together, so the city then has three
    // cultures with indices 0 to 2.
    scuCultureManager::s_uNbCultures = 3;
    m_pCultures->AddConfigCulture([] {
        scuConfigCulture third;
        third.m_uIndex = 2;
        third.m_uRichness = 3;
        return third;
    }());
    ASSERT_TRUE(read->Serialize(*ReaderOf(bytes.data(), (u32)bytes.size()), nullptr));
    // The same bytes now give three values: the chunk's 0.5 and 0.25, and 0 for the culture it
    // knows nothing of.
    EXPECT_EQ((oxVector<f32>{0.5f, 0.25f, 0.0f}), read->GetCurrentTurn().m_vJobOccupancyPerCulture);
}

TEST_F(BudgetAgentGolden, DamagedChunksAreRefused)
{
    scCoBudgetAgent* source = NewAgent(Building());
    source->GetCurrentTurn().m_dNetBalance = 5.0;
    source->CloseTurn();
    const std::vector<u8> good = Bytes([&](oxStreamIO& o) { source->Serialize(o, nullptr); });
    // A turn record whose per-culture count cannot fit.
    std::vector<u8> turnBytes = Bytes([&](oxStreamIO& o) { WriteTurn(o, SampleTurn(1.0), 3); });
    // Measures where the culture count lies: a chunk with the same tag, the 8 bytes of taxes and
    // the two flags is as long as the offset of the count. A change to the front of the version 3
    // record has to be repeated here, or the next write hits another field.
    const std::vector<u8> countAt = Bytes([&](oxStreamIO& o) {
        cbSerializeTag tag(o, 3);
        WriteF64(o, 0.0);
        WriteZeros(o, 2);
    });
    // This many floats of 4 bytes make exactly 2 to the power 32 bytes, which wraps to 0 in 32-bit
    // arithmetic. A size check that multiplied in 32 bits would let it pass.
    const u32 bigCount = 0x40000000u;
    std::memcpy(&turnBytes[countAt.size()], &bigCount, 4);
    // A turn record holding a NaN.
    scBudgetAgentTurn nanTurn = SampleTurn(1.0);
    // The net balance is the last double of the record, so the fields before it have been read by
    // the time the bad value is met.
    nanTurn.m_dNetBalance = std::numeric_limits<f64>::quiet_NaN();
    const std::vector<u8> nanBytes = Bytes([&](oxStreamIO& o) { WriteTurn(o, nanTurn, 3); });
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
        // A function per row, because the chunks belong to different classes; each call reads into
        // a new object.
        std::function<bool(oxStreamIO&)> read;
        const char* error;
    } cases[] = {
        {"cut agent", std::vector<u8>(good.begin(), good.end() - 9),
         [&](oxStreamIO& in) { return NewAgent(Building())->Serialize(in, nullptr); }, ""},
        {"culture count", turnBytes,
         [](oxStreamIO& in) {
             scBudgetAgentTurn turn;
             return turn.Serialize(in);
         },
         "damaged turn record"},
        {"not a number", nanBytes,
         [](oxStreamIO& in) {
             scBudgetAgentTurn turn;
             return turn.Serialize(in);
         },
         "damaged turn record"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto in = ReaderOf(c.bytes.data(), (u32)c.bytes.size());
        // The log is not cleared between rows, so the test asks for more matching errors than
        // before instead of a fixed number.
        const size_t before = Errors(c.error);
        EXPECT_FALSE(c.read(*in));
        EXPECT_LT(before, Errors(c.error));
        EXPECT_EQ(in->GetSize(), in->Tell()); // the stream past the refused chunk
    }
    // A refused agent chunk leaves the agent as it was.
    scCoBudgetAgent* kept = NewAgent(Building());
    kept->SetUpdateStep(12);
    // Nine bytes are missing from the end, so the fields at the front of the chunk can still be
    // read. The update step of 12 and the empty history show that none of them was taken over.
    const std::vector<u8> cut(good.begin(), good.end() - 9);
    EXPECT_FALSE(kept->Serialize(*ReaderOf(cut.data(), (u32)cut.size()), nullptr));
    EXPECT_EQ(12u, kept->GetUpdateStep());
    EXPECT_TRUE(kept->GetBalanceHistory().empty());
}

// A fuzzed agent chunk of an old version: what its reader takes is written, read into a
// fresh agent and written again to the same bytes, so a save stays the same save.
TEST_F(BudgetAgentGolden, AnOldChunkReadWrittenAndReadAgainWritesTheSameBytes)
{
    std::vector<u8> input;
    ASSERT_TRUE(tfReadGolden(scGoldenPath("fuzz_budget_agent_roundtrip.bin"), input));
    // One byte for the harness and at least one for the chunk; the read below starts at the second
    // byte.
    ASSERT_GE(input.size(), 2u);
    // The harness's first byte: 0 reads the rest as an agent chunk.
    ASSERT_EQ(0, input[0] % 4);
    // Writes an agent into a new stream and returns a copy of the bytes, so the two saves can be
    // compared after their streams are gone.
    auto written = [](scCoBudgetAgent& agent) {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(agent.Serialize(out, nullptr));
        return std::vector<u8>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    };
    // Built directly and not through NewAgent, so the load has to work for an agent that was given
    // no building.
    scCoBudgetAgent loaded;
    auto in = ReaderOf(input.data() + 1, (u32)input.size() - 1);
    ASSERT_TRUE(loaded.Serialize(*in, nullptr));
    const std::vector<u8> first = written(loaded);
    scCoBudgetAgent again;
    auto back = ReaderOf(first.data(), (u32)first.size());
    ASSERT_TRUE(again.Serialize(*back, nullptr));
    // The two written chunks are compared with each other and not with the input, which is in an
    // older layout. Whatever the first load trims or fills in must therefore already be settled in
    // the first save.
    EXPECT_EQ(first, written(again));
    // The chunk is of a bankrupt agent: the written chunk holds its last update turn as read.
    EXPECT_TRUE(loaded.IsBankrupt());
    EXPECT_TRUE(again.IsBankrupt());
    EXPECT_EQ(loaded.GetLastUpdateTurn(), again.GetLastUpdateTurn());
}
