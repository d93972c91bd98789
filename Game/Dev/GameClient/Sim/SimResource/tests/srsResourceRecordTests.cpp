// The resource type state, its saved chunk and its view through the resource type,
// the replacement rule, and the saved deals between flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "srsResourceTransaction.h"
#include "srsResourceType.h"
#include "srsResourceTypeReplacement.h"
#include "srsResourceTypeState.h"
#include "stPath.h"

namespace
{
// GoogleTest builds a new fixture for each test, so m_Log starts empty there. Tests that expect a
// silent load can count its records without clearing it first.
class ResourceRecordTest : public sbSimTest
{
protected:
    // Reads a golden file by its name within the SimResource group. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value, so a failed read marks the test
    // as failed but still returns to the caller. Callers that index into the bytes therefore
    // assert the size first.
    static std::vector<u8> Golden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(tfGoldenPath("SimResource", file), bytes)) << file;
        return bytes;
    }

    tfRecordingLog m_Log;
};

// The state saved in the golden files.
srsResourceTypeState SavedState()
{
    // The numeric fields get values that differ from one another, so two of them read in the wrong
    // order show up as a mismatch. The forced health state, the bonus manager percents and the
    // last problem report are left out because the chunk does not hold them.
    srsResourceTypeState s;
    s.m_fBuyBonusPercent = 2.5f;
    s.m_fSellBonusPercent = 1.5f;
    s.m_eHealthState = srsERessourceHealth_LightOverProduction;
    s.m_uNbStepsSinceStateChanged = 7;
    s.m_iCityConsumptionCurrentPopTheoric = 450;
    s.m_dProductionValue = 1234.5;
    s.m_iCityProductionPotential = 800;
    s.m_iCityConsumptionTotalDemand = 620;
    s.m_iIndexA = 3;
    s.m_bFlagA = true;
    s.m_iIndexB = 5;
    s.m_bFlagB = true;
    s.m_iCityExport = 40;
    s.m_iCityImport = 25;
    // The counters become 1, 2, 3, 4, so a shift by one place in the array is visible.
    for (s32 i = 0; i < 4; ++i)
        s.m_aiStepCounters[i] = i + 1;
    s.m_fCityPrice = 7.25f;
    s.m_iCityProductionCurrent = 700;
    s.m_iCityConsumptionCurrent = 600;
    return s;
}

// Every field with the chunk version that saves it (none: never saved).
struct StateField
{
    // Also the key for the list of kept fields in the Reset test, which finds a field by this
    // exact text, and the label in failure messages.
    const char* name;
    // A chunk of version v is expected to hold the field when since <= v. The value 99 lies above
    // the tested versions 0 to 9, so such a field must keep what it had before the load.
    s32 since;
    // Turns the field into text, so that floats, enums, flags and arrays can all be compared in
    // one loop. Floats go through std::to_string with six decimals, which makes 2.5 "2.500000" and
    // hides smaller differences.
    std::function<std::string(const srsResourceTypeState&)> text;
};
// A field added to the state needs a row here, or neither the Reset test nor the chunk test
// compares it by name. No row has version 8, so chunks of versions 7 and 8 are expected to fill
// the same fields.
std::vector<StateField> StateFields()
{
    using S = srsResourceTypeState;
    // The row functions capture this helper by copy with [=]. They outlive this call, so a capture
    // by reference would dangle.
    auto n = [](auto v) { return std::to_string(v); };
    return {
        {"BuyBonusPercent", 9, [=](const S& s) { return n(s.m_fBuyBonusPercent); }},
        {"SellBonusPercent", 9, [=](const S& s) { return n(s.m_fSellBonusPercent); }},
        {"HealthState", 7, [=](const S& s) { return n((s32)s.m_eHealthState); }},
        {"NbStepsSinceStateChanged", 7, [=](const S& s) { return n(s.m_uNbStepsSinceStateChanged); }},
        {"CityConsumptionCurrentPopTheoric", 6, [=](const S& s) { return n(s.m_iCityConsumptionCurrentPopTheoric); }},
        {"production value", 5, [=](const S& s) { return n(s.m_dProductionValue); }},
        {"CityProductionPotential", 4, [=](const S& s) { return n(s.m_iCityProductionPotential); }},
        {"CityConsumptionTotalDemand", 4, [=](const S& s) { return n(s.m_iCityConsumptionTotalDemand); }},
        {"indices and flags", 3,
         [=](const S& s) { return n(s.m_iIndexA) + n(s.m_bFlagA) + "," + n(s.m_iIndexB) + n(s.m_bFlagB); }},
        {"CityExport", 2, [=](const S& s) { return n(s.m_iCityExport); }},
        {"CityImport", 2, [=](const S& s) { return n(s.m_iCityImport); }},
        {"counters", 2,
         [=](const S& s) {
             // The comma after each counter keeps neighbours apart: 1 and 12 give "1,12,", while
             // 11 and 2 give "11,2,". The saved state gives "1,2,3,4,".
             std::string text;
             for (s32 c : s.m_aiStepCounters)
                 text += n(c) + ",";
             return text;
         }},
        {"_CityPrice", 1, [=](const S& s) { return n(s.m_fCityPrice); }},
        {"CityProductionCurrent", 0, [=](const S& s) { return n(s.m_iCityProductionCurrent); }},
        {"CityConsumptionCurrent", 0, [=](const S& s) { return n(s.m_iCityConsumptionCurrent); }},
        {"ForcedHealthState", 99, [=](const S& s) { return n((s32)s.m_eForcedHealthState); }},
        {"bonus manager percents", 99,
         [=](const S& s) { return n(s.m_fConsumptionBonusPercent) + "," + n(s.m_fProductionBonusPercent); }},
        {"last problem report", 99,
         [=](const S& s) { return n(s.m_uLastProblemTurn) + "," + n(s.m_uLastProblemStep); }},
    };
}

// A state with the fields that are never saved set, as a loading game has them.
srsResourceTypeState StateBeforeLoad()
{
    // The remaining fields keep their constructor values, and these are what an older chunk must
    // leave in place for a field it does not have.
    srsResourceTypeState s;
    s.m_eForcedHealthState = srsERessourceHealth_HeavyOverProduction;
    s.m_fConsumptionBonusPercent = 12.0f;
    s.m_fProductionBonusPercent = 13.0f;
    s.m_uLastProblemTurn = 14;
    s.m_uLastProblemStep = 15;
    return s;
}
} // namespace

TEST_F(ResourceRecordTest, StateResetAndInitialValues)
{
    // The fields that SavedState leaves out are filled in as well, so that Reset is tried on a
    // state with each row of the table set by hand.
    srsResourceTypeState before = SavedState();
    before.m_eForcedHealthState = srsERessourceHealth_HeavyUnderProduction;
    before.m_fConsumptionBonusPercent = 12.0f;
    before.m_fProductionBonusPercent = 13.0f;
    before.m_uLastProblemTurn = 14;
    before.m_uLastProblemStep = 15;
    srsResourceTypeState state = before;
    // Reset runs on a copy. The untouched original supplies the expected values of the fields that
    // survive it.
    state.Reset();
    const srsResourceTypeState fresh;
    // These five rows must come through Reset unchanged, and the others must match a newly
    // constructed state. A name here must be spelled as in StateFields, or its row is compared
    // with the wrong state.
    const std::vector<std::string> kept = {"CityExport", "CityImport", "ForcedHealthState", "bonus manager percents",
                                           "last problem report"};
    for (const StateField& field : StateFields())
    {
        const bool keeps = std::find(kept.begin(), kept.end(), field.name) != kept.end();
        EXPECT_EQ(field.text(state), field.text(keeps ? before : fresh)) << field.name;
    }
    // The loop above compares Reset with the constructor, so a default changed in both would pass
    // it. These lines pin the actual values.
    EXPECT_EQ(fresh.m_fCityPrice, 5.0f);
    EXPECT_EQ(fresh.m_eHealthState, srsERessourceHealth_Normal);
    EXPECT_EQ(fresh.m_eForcedHealthState, srsERessourceHealth_Undefined);
    EXPECT_EQ(fresh.m_iIndexA, -1);
    EXPECT_EQ(fresh.m_iIndexB, -1);

    const srsResourceTypeReplacement rule(oxFixedString("goods"));
    EXPECT_EQ(rule.m_fChildAcceptParentPercent, 50.0f);
    EXPECT_EQ(rule.m_fParentAcceptChildPercent, 100.0f);
    EXPECT_EQ(rule.m_pLinkedProto, nullptr);
    srsResourceTypeReplacement linked(rule);
    // The pointer is only copied and compared in this test. Any non-null address will do, and no
    // prototype object exists behind it.
    linked.m_pLinkedProto = reinterpret_cast<srsResourceTypeProto*>(&linked);
    const srsResourceTypeReplacement copy(linked);
    EXPECT_EQ(copy.m_pLinkedProto, linked.m_pLinkedProto);
    EXPECT_EQ(copy.m_KeyName, oxFixedString("goods"));
}

TEST_F(ResourceRecordTest, StatePropertiesThroughTheType)
{
    // The text is written and read back through the property, then the state members are read
    // directly. The second step is needed because a path bound to the wrong field would still
    // return its own text.
    srsResourceType wood("Wood");
    const struct
    {
        const char* path;
        const char* value;
        const char* read; // as the property system writes it back
    } cases[] = {
        {"CityProductionPotential", "-12", "-12"},
        {"CityConsumptionCurrentPopTheoric", "300", "300"},
        {"CityConsumptionTotalDemand", "44", "44"},
        {"_CityPrice", "6.5", "6.5"},
        {"NbStepsSinceStateChanged", "9", "9"},
        {"SellBonusPercent", "1.25", "1.25"},
        {"BuyBonusPercent", "2", "2"},
        {"HealthState", "HeavyUnderProduction", "HeavyUnderProduction"},
        {"ForcedHealthState", "LightOverProduction", "LightOverProduction"},
    };
    for (const auto& c : cases)
    {
        // GetProperty gives null for an unknown path, as the end of this test expects, so the node
        // is checked before use and the ASSERT then names the path.
        mpProperty* node = wood.GetProperty(c.path);
        // The node describes the field, and passing &wood binds the variable to this one object.
        // That is why FromString changes what wood.GetState() returns.
        mpBaseVariable* variable = node ? node->GetVariable(&wood) : nullptr;
        ASSERT_NE(variable, nullptr) << c.path;
        ASSERT_TRUE(variable->FromString(oxString(c.value))) << c.path;
        oxString text;
        ASSERT_TRUE(variable->ToString(text)) << c.path;
        EXPECT_STREQ(text.c_str(), c.read) << c.path;
    }
    const srsResourceTypeState& state = wood.GetState();
    EXPECT_EQ(state.m_iCityProductionPotential, -12);
    EXPECT_EQ(state.m_fCityPrice, 6.5f);
    // The two health fields were given different values, so paths that cross them over fail here.
    EXPECT_EQ(state.m_eHealthState, srsERessourceHealth_HeavyUnderProduction);
    EXPECT_EQ(state.m_eForcedHealthState, srsERessourceHealth_LightOverProduction);
    // The fields without property have no path.
    EXPECT_EQ(wood.GetProperty("IndexA"), nullptr);
    EXPECT_EQ(wood.GetProperty("ProductionValue"), nullptr);
}

TEST_F(ResourceRecordTest, StateChunks)
{
    const srsResourceTypeState saved = SavedState();
    srsResourceType food("food");
    // The state is put into a resource type and written through the type's Serialize, while the
    // loop below reads the same file with the state's own Serialize. The type may therefore add no
    // bytes of its own around the state chunk.
    food.GetState() = saved;
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(food.Serialize(*out, save));
    }
    tfExpectGolden(tfGoldenPath("SimResource", "resource_state_v9.bin"), BytesOf(*out));

    const struct
    {
        const char* file;
        s32 version;
    } chunks[] = {{"resource_state_v9.bin", 9}, {"resource_state_v8.bin", 8}, {"resource_state_v7.bin", 7},
                  {"resource_state_v2.bin", 2}, {"resource_state_v1.bin", 1}, {"resource_state_v0.bin", 0}};
    for (const auto& chunk : chunks)
    {
        const std::vector<u8> bytes = Golden(chunk.file);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        // Each chunk loads into a new state, so nothing read from one version can hide a field
        // missing from the next.
        srsResourceTypeState state = StateBeforeLoad();
        const srsResourceTypeState before = state;
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        EXPECT_TRUE(state.Serialize(*in, save)) << chunk.file;
        // The reader must stop exactly at the end. A field skipped or read twice in one version
        // shows here even when the compared values happen to agree.
        EXPECT_EQ(in->Tell(), in->GetSize()) << chunk.file;
        // For the version 0 file, _CityPrice has since 1, so 5.0 from the constructor is expected
        // instead of the saved 7.25, while CityProductionCurrent has since 0 and must be 700.
        for (const StateField& field : StateFields())
            EXPECT_EQ(field.text(state), field.text(field.since <= chunk.version ? saved : before))
                << chunk.file << " " << field.name;
    }
    // Old versions are normal input, so loading them must log nothing at all, not even a warning.
    EXPECT_EQ(m_Log.m_Records.size(), 0u);

    // A written state reads back to the same bytes.
    srsResourceTypeState again;
    {
        auto in = ReaderOf(*out);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        ASSERT_TRUE(again.Serialize(*in, save));
    }
    // Comparing whole chunks also covers bytes that no row of StateFields looks at.
    auto rewritten = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(rewritten);
    ASSERT_TRUE(again.Serialize(*rewritten, save));
    EXPECT_EQ(BytesOf(*rewritten), BytesOf(*out));
}

TEST_F(ResourceRecordTest, DamagedStateChunks)
{
    const std::vector<u8> v7 = Golden("resource_state_v7.bin");
    // The cases below write to bytes 3 and 4, so the size is asserted before they index the
    // vector. The 78 bytes are 4 in front of the first field and 74 of fields, the number named in
    // the short chunk report.
    ASSERT_EQ(v7.size(), 78u);
    const struct
    {
        const char* name;
        std::function<void(std::vector<u8>&)> damage;
        // The result expected from Serialize. A bad health state is repaired and the load goes on,
        // while a chunk that is too short fails as a whole.
        bool read;
        srsERessourceHealth health;
        // The expected error text, or null where nothing may be logged. Value 5 is the stored form
        // of Undefined and is accepted in silence, but 9 lies outside the enum. In the short case
        // a size of 20 is reported as 17 bytes, 3 fewer than the size states.
        const char* report;
    } cases[] = {
        {"health state 9", [](std::vector<u8>& b) { b[4] = 9; }, true, srsERessourceHealth_Normal,
         "srsResourceTypeState::Serialize: saved HealthState 9 is out of range, read as Normal"},
        {"health state 5", [](std::vector<u8>& b) { b[4] = 5; }, true, srsERessourceHealth_Undefined, nullptr},
        // The size says 20 bytes where version 7 needs 74: nothing is read.
        {"short chunk", [](std::vector<u8>& b) { b[3] = 20; }, false, srsERessourceHealth_Normal,
         "srsResourceTypeState::Serialize: chunk of version 7 holds 17 bytes where 74 are needed"},
    };
    for (const auto& c : cases)
    {
        // Without this, the report of an earlier case would break the check for an empty log in
        // the next one.
        m_Log.Clear();
        std::vector<u8> bytes = v7;
        c.damage(bytes);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        srsResourceTypeState state;
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        EXPECT_EQ(state.Serialize(*in, save), c.read) << c.name;
        EXPECT_EQ(state.m_eHealthState, c.health) << c.name;
        // 700 shows that the fields after the repaired health state were still read. 0 shows that
        // the short chunk left the state as constructed.
        EXPECT_EQ(state.m_iCityProductionCurrent, c.read ? 700 : 0) << c.name;
        if (c.report)
            EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, c.report)) << c.name;
        else
            EXPECT_EQ(m_Log.m_Records.size(), 0u) << c.name;
    }
}

TEST_F(ResourceRecordTest, TransactionChunks)
{
    // The contact is checked by address alone, so eight aligned bytes stand in for the agent and
    // no scCoResourceAgent is constructed.
    alignas(8) char agentStorage[8] = {};
    scCoResourceAgent* agent = reinterpret_cast<scCoResourceAgent*>(agentStorage);
    stPath path;

    srsResourceTransaction deal;
    deal.m_uQuantity = 12;
    deal.m_iPrice = 345;
    deal.m_uContactFlowId = 6;
    deal.m_pContact = agent;
    deal.m_pPath = &path;
    EXPECT_TRUE(deal.IsValid());
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        // Registering also writes to the stream: the two calls put 8 bytes in front of the deal. A
        // load must therefore register the same objects in the same order, as the loop below does.
        save.RegisterObject(agent, srsESaveTag_RESOURCEAGENT);
        save.RegisterObject(&path, stPath::E_SAVE_TAG);
        ASSERT_TRUE(deal.Serialize(*out, save));
    }
    tfExpectGolden(tfGoldenPath("SimResource", "resource_transaction_v3.bin"), BytesOf(*out));

    const struct
    {
        const char* file;
        s32 version;
    } chunks[] = {{"resource_transaction_v3.bin", 3},
                  {"resource_transaction_v2.bin", 2},
                  {"resource_transaction_v1.bin", 1},
                  {"resource_transaction_v0.bin", 0}};
    for (const auto& chunk : chunks)
    {
        const std::vector<u8> bytes = Golden(chunk.file);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        srsResourceTransaction read;
        // The numbers start at values that no file holds, so a field missing from an old version
        // is seen to stay untouched.
        read.m_uQuantity = 99;
        read.m_iPrice = 98;
        read.m_uContactFlowId = 97;
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        save.RegisterObject(agent, srsESaveTag_RESOURCEAGENT);
        save.RegisterObject(&path, stPath::E_SAVE_TAG);
        // Both objects are registered before the deal is read, so its pointers are found at once
        // and Serialize returns true without a call to ResolvePointers.
        EXPECT_TRUE(read.Serialize(*in, save)) << chunk.file;
        EXPECT_EQ(in->Tell(), in->GetSize()) << chunk.file;
        EXPECT_EQ(read.m_pContact, agent) << chunk.file;
        // The contact is in each version, the path since 1, the quantity since 2, and the price
        // and flow id since 3. A version 1 file thus gives both pointers but leaves 99, 98 and 97.
        EXPECT_EQ(read.m_pPath, chunk.version >= 1 ? &path : nullptr) << chunk.file;
        EXPECT_EQ(read.m_uQuantity, chunk.version >= 2 ? 12u : 99u) << chunk.file;
        EXPECT_EQ(read.m_iPrice, chunk.version >= 3 ? 345 : 98) << chunk.file;
        EXPECT_EQ(read.m_uContactFlowId, chunk.version >= 3 ? 6u : 97u) << chunk.file;
    }
    EXPECT_EQ(m_Log.m_Records.size(), 0u);
}

TEST_F(ResourceRecordTest, TransactionPointersToMissingObjects)
{
    alignas(8) char agentStorage[8] = {};
    scCoResourceAgent* agent = reinterpret_cast<scCoResourceAgent*>(agentStorage);
    stPath path;
    const std::vector<u8> golden = Golden("resource_transaction_v3.bin");
    // The offsets of 8 below depend on this layout: 8 bytes of registrations, then 24 bytes of the
    // deal.
    ASSERT_EQ(golden.size(), 32u);
    // The chunk alone, without the two registrations in front of it.
    const std::vector<u8> chunk(golden.begin() + 8, golden.end());

    // Nothing registered: false, and null once the load ends.
    {
        auto in = ReaderOf(chunk.data(), (u32)chunk.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        srsResourceTransaction read;
        // False here means that pointers are still open, not that reading stopped: the quantity,
        // 12, has arrived.
        EXPECT_FALSE(read.Serialize(*in, save));
        EXPECT_EQ(read.m_uQuantity, 12u);
        EXPECT_FALSE(save.ResolvePointers(true));
        EXPECT_EQ(read.m_pContact, nullptr);
        EXPECT_EQ(read.m_pPath, nullptr);
        EXPECT_FALSE(read.IsValid());
    }
    // Objects that register after the deal are still found.
    {
        std::vector<u8> bytes = chunk;
        // The 8 registration bytes move behind the deal, because RegisterObject takes them from
        // the stream at the point where it is called.
        bytes.insert(bytes.end(), golden.begin(), golden.begin() + 8);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        // ResolvePointers fills in the pointers of this object later, so it must stay alive and in
        // place until then.
        srsResourceTransaction read;
        EXPECT_FALSE(read.Serialize(*in, save));
        save.RegisterObject(agent, srsESaveTag_RESOURCEAGENT);
        save.RegisterObject(&path, stPath::E_SAVE_TAG);
        EXPECT_TRUE(save.ResolvePointers(true));
        EXPECT_EQ(read.m_pContact, agent);
        EXPECT_EQ(read.m_pPath, &path);
    }
    // An object of another kind under the id: null, reported.
    {
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        // The agent is registered with the path's tag, so its id is found but the kind does not
        // match.
        save.RegisterObject(agent, stPath::E_SAVE_TAG);
        save.RegisterObject(&path, stPath::E_SAVE_TAG);
        srsResourceTransaction read;
        read.Serialize(*in, save);
        EXPECT_EQ(read.m_pContact, nullptr);
        EXPECT_EQ(read.m_pPath, &path);
        // The log is not cleared between the blocks, so a single error also means that the two
        // blocks above, with objects missing or late, reported none.
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
    }
}
