// The BUDGETAGENT section: what Create takes from a design element, the derived
// city-link layer, and the chunk of every version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpVariable.h"
#include "oxXML.h"
#include "scGoldenSupport.h"
#include "scPsBudgetAgent.h"
#include "slaLayerManager.h"

namespace
{
class BudgetSection : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The layers must be loaded before a section is created, since Create keeps a sensitivity
        // only if its layer is known to the manager.
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        cmIgniteContext context;
        m_pLayers->Ignite(context); // Data/Config/Layers.cfg: "Heightmap", "Soilmap" and others
    }
    void TearDown() override
    {
        // Stop undoes Ignite and Exit undoes Init, so the calls mirror SetUp before the manager is
        // destroyed.
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        sbSimTest::TearDown();
    }
    // A section made from <BudgetAgent> holding body.
    static std::unique_ptr<scPsBudgetAgent> Make(const std::string& body)
    {
        // The document is local and gone when Make returns, so the section may use only what
        // Create took from it while it was alive.
        oxXML document;
        EXPECT_TRUE(document.ParseText(("<BudgetAgent>" + body + "</BudgetAgent>").c_str()));
        auto section = std::make_unique<scPsBudgetAgent>();
        EXPECT_TRUE(section->Create(&document, document.GetFirstChild()));
        return section;
    }

    // Records log messages so that tests can count errors. It lives for a whole test, so a test
    // that counts per row clears it first.
    tfRecordingLog m_Log;
    std::unique_ptr<slaLayerManager> m_pLayers;
};
} // namespace

TEST_F(BudgetSection, SensitivitiesComeFromKnownLayersAndTheTaxMalus)
{
    // Without a threshold in the file, the result is half of the percentage: 40 gives 20, a tax
    // range of -10 to 0 gives -5 and 0 to 6 gives 3. A threshold that is given, such as 3 beside
    // -8, is kept. Entries with an unknown layer or none are dropped, and the tax entry comes
    // after those read from the element.
    const struct
    {
        const char* body;
        u32 count;
        const char* layer; // of the last entry
        f32 maxPercent;
        f32 minPercent;
        f32 threshold;
    } cases[] = {
        {"<UpkeepCost>5</UpkeepCost>", 0, nullptr, 0, 0, 0},
        {"<TaxesMinMalus>-10</TaxesMinMalus><TaxesMaxMalus>0</TaxesMaxMalus>", 1, "tax", 0.0f, -10.0f, -5.0f},
        {"<Sensitivity><S><Layer>Nowhere</Layer><Percent>40</Percent></S></Sensitivity>", 0, nullptr, 0, 0, 0},
        {"<Sensitivity><S><Layer>Soilmap</Layer><Percent>40</Percent></S></Sensitivity>", 1, "Soilmap", 40.0f, 0.0f,
         20.0f},
        {"<Sensitivity><S><Layer>Heightmap</Layer><Percent>-8</Percent><WarningPercentThreshold>3</"
         "WarningPercentThreshold></S><S><Percent>5</Percent></S></Sensitivity>",
         1, "Heightmap", -8.0f, 0.0f, 3.0f},
        {"<Sensitivity><S><Layer>Soilmap</Layer><Percent>10</Percent></S></Sensitivity><TaxesMaxMalus>6</"
         "TaxesMaxMalus>",
         2, "tax", 6.0f, 0.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        auto section = Make(c.body);
        // Stops the test on a wrong size, since back() below needs a list that is not empty.
        ASSERT_EQ(c.count, (u32)section->GetSensitivities().size());
        // Path numbers start at 01, so this is the first entry. The variable must exist exactly
        // when the list has one.
        mpBaseVariable* first = section->GetProperty("BudgetAgent/Sensitivity01/Layer");
        EXPECT_EQ(c.count > 0, first != nullptr);
        if (c.count == 0)
            continue;
        const scBudgetAgentSensitivity& last = section->GetSensitivities().back();
        EXPECT_STREQ(c.layer, last.m_Layer.c_str());
        EXPECT_EQ(c.maxPercent, last.m_fMaxPercent);
        EXPECT_EQ(c.minPercent, last.m_fMinPercent);
        EXPECT_EQ(c.threshold, last.m_fWarningPercentThreshold);
    }
    // An index beyond the entries of an empty section gives a null variable.
    EXPECT_EQ(nullptr, Make("")->GetProperty("BudgetAgent/Sensitivity30/Layer"));
}

TEST_F(BudgetSection, ExpenseCategoriesCityLinksBlueprintsAndLimits)
{
    // Categories are read just for public buildings, split at semicolons and trimmed, tab
    // included. For city links, "no" gives no layer, "rail" its own, and "air", "-2" and "bogus"
    // fall back to road, with an error logged for "bogus" alone. The next step file counts only
    // when a blueprint is named; its quotes are removed, backslashes become slashes and letters
    // lower case.
    const struct
    {
        const char* body;
        u32 categories;
        const char* cityLinkLayer;
        bool blueprint;
        const char* nextStep;
        s32 maxBenefit;
        bool logged;
    } cases[] = {
        {"<IsPublicBuilding>1</IsPublicBuilding><BudgetExpenseCategory> Roads ; Police\t</BudgetExpenseCategory>", 2,
         "", false, "", 0x7FFFFFFF, false},
        {"<BudgetExpenseCategory> Roads ; Police </BudgetExpenseCategory>", 0, "", false, "", 0x7FFFFFFF, false},
        {"<IsCityLink>rail</IsCityLink>", 0, "ActiveCityLinkInterCity_rail", false, "", 0x7FFFFFFF, false},
        {"<IsCityLink>air</IsCityLink>", 0, "ActiveCityLinkInterCity_road", false, "", 0x7FFFFFFF, false},
        {"<IsCityLink>no</IsCityLink>", 0, "", false, "", 0x7FFFFFFF, false},
        {"<IsCityLink>bogus</IsCityLink>", 0, "ActiveCityLinkInterCity_road", false, "", 0x7FFFFFFF, true},
        {"<IsCityLink>-2</IsCityLink>", 0, "ActiveCityLinkInterCity_road", false, "", 0x7FFFFFFF, false},
        {"<Blueprint></Blueprint><BlueprintFileNextStep>Data/Next.xml</BlueprintFileNextStep>", 0, "", false, "",
         0x7FFFFFFF, false},
        {"<Blueprint>Tower</Blueprint><BlueprintFileNextStep>\"Data\\Design\\Next.xml\"</BlueprintFileNextStep>", 0, "",
         true, "data/design/next.xml", 0x7FFFFFFF, false},
        {"<MaxMonthlyBenefit>5000</MaxMonthlyBenefit>", 0, "", false, "", 5000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        // Cleared before the section is made, so the error count below belongs to this row alone.
        m_Log.Clear();
        auto section = Make(c.body);
        EXPECT_EQ(c.categories, (u32)section->GetBudgetExpenseCategory().size());
        // Only the first row yields two names, and both must have lost the spaces and the tab
        // around them.
        if (c.categories == 2)
        {
            EXPECT_STREQ("Roads", section->GetBudgetExpenseCategory()[0].c_str());
            EXPECT_STREQ("Police", section->GetBudgetExpenseCategory()[1].c_str());
        }
        EXPECT_STREQ(c.cityLinkLayer, section->GetCityLinkLayer().c_str());
        EXPECT_EQ(c.blueprint, section->IsBlueprint());
        EXPECT_STREQ(c.nextStep, section->GetBlueprintFileNextStep().c_str());
        EXPECT_EQ(c.maxBenefit, section->m_iMaxMonthlyBenefit);
        // None of the rows gives a deficit limit, so the field must keep its default, the largest
        // signed 32-bit value, even in the row that sets the benefit limit.
        EXPECT_EQ(0x7FFFFFFF, section->m_iMaxMonthlyDeficit);
        EXPECT_EQ(c.logged ? 1u : 0u, m_Log.Count(oxLogType_ERROR));
    }
    auto section = Make("");
    // The accessor returns a reference that can be written to, so the indices are set directly and
    // the lookup is tested without any design element.
    section->GetFirmTypeIndices() = {3, 7};
    EXPECT_TRUE(section->HasFirmType(7));
    EXPECT_FALSE(section->HasFirmType(4));
}

namespace
{
const char* const k_FullAgent =
    "<UnlockCondition>pop 100</UnlockCondition><UpkeepCost>-12</UpkeepCost><IsPublicBuilding>1</IsPublicBuilding>"
    "<IsAnnexBuilding>1</IsAnnexBuilding><HasFinancialProtection>1</HasFinancialProtection>"
    "<CitizenProvider>1</CitizenProvider><TaxesMinMalus>-4</TaxesMinMalus><TaxesMaxMalus>8</TaxesMaxMalus>"
    "<IsCityLink>sea</IsCityLink><CityLinkPlanetRange>9</CityLinkPlanetRange>"
    "<ForceMaxEfficiency>1</ForceMaxEfficiency><BudgetIgnoreSalaryCosts>1</BudgetIgnoreSalaryCosts>"
    "<BudgetIgnoreResourcesSold>1</BudgetIgnoreResourcesSold><MaxMonthlyBenefit>700</MaxMonthlyBenefit>"
    "<MaxMonthlyDeficit>-300</MaxMonthlyDeficit><Blueprint>Park</Blueprint><BlueprintStep>2</BlueprintStep>"
    "<BlueprintFileNextStep>Data/Park3.xml</BlueprintFileNextStep>"
    "<BudgetExpenseCategory>Parks;Roads</BudgetExpenseCategory>"
    "<Sensitivity><S><Layer>Soilmap</Layer><Percent>10</Percent></S></Sensitivity>";
} // namespace

namespace
{
// The chunk of one version written field by field as the layout gives it.
void scWriteAgentChunk(oxStreamIO& out, u16 version)
{
    // The tag wraps everything written while it is in scope, so it is declared first and lives
    // until the function returns.
    cbSerializeTag tag(out, version);
    // The stream calls serve reading as well as writing and take their argument by reference, so
    // even constants have to be held in variables.
    u32 zero = 0;
    u8 byteZero = 0;
    u8 yes = 1;
    oxString unlock("pop 100");
    s32 upkeep = -12;
    out.SerializeU32(zero);
    unlock.SerializeStr(out);
    out.SerializeS32(upkeep);
    out.SerializeU8(byteZero);
    out.SerializeU8(yes); // public
    out.SerializeU32(zero);
    // A list that is no longer used: a count of 1 and one string. The reader has to step over
    // both, or every later field would be read from the wrong place.
    u32 obsolete = 1;
    oxFixedString dropped("old");
    out.SerializeU32(obsolete);
    dropped.Serialize(out);
    out.SerializeU32(zero);
    // The version checks are cumulative. A version 8 chunk contains every block from 2 to 8 and
    // stops there, so a new field can only go after the last block.
    if (version >= 2)
        out.SerializeU8(yes); // citizen provider
    // Versions 3 and 4 each added one 32-bit value. Version 3 writes one of them, version 4 and
    // later write two, versions 1 and 2 none.
    for (u16 v = 3; v <= 4 && v <= version; ++v)
        out.SerializeU32(zero);
    if (version >= 5)
    {
        oxFixedString blueprint("park");
        u32 step = 2;
        blueprint.Serialize(out);
        out.SerializeU32(step);
    }
    if (version >= 6)
    {
        oxFixedString next("data/park3.xml");
        next.Serialize(out);
    }
    if (version >= 7)
    {
        // The chunk stores just the kind of link. The layer name "ActiveCityLinkInterCity_rail" is
        // not written; the section derives it after reading.
        s32 rail = scETransportInterCity_rail;
        out.SerializeU8(byteZero);
        out.SerializeS32(rail);
        out.SerializeU32(zero);
    }
    if (version >= 8)
    {
        u32 range = 9;
        out.SerializeU32(range);
    }
    if (version >= 9)
    {
        // The minimum comes first, then the maximum. The array is written as two items of 4 bytes
        // each.
        f32 taxes[2] = {-4.0f, 8.0f};
        out.Serialize(taxes, 4, 2);
    }
    if (version >= 10)
    {
        u32 count = 1;
        oxFixedString parks("Parks");
        out.SerializeU32(count);
        parks.Serialize(out);
    }
    if (version >= 11)
        out.SerializeU8(yes); // annex
    if (version >= 12)
        out.SerializeU8(yes); // protection
    if (version >= 13)
    {
        // Two entries follow, each in a tag of its own. The inner braces end the first tag before
        // the second begins, so the entries lie side by side and not one inside the other.
        u32 count = 2;
        out.SerializeU32(count);
        {
            cbSerializeTag entry(out, 1);
            oxFixedString layer("Soilmap");
            // The last of the three values is the warning threshold, 5, which the reading test
            // checks.
            f32 values[3] = {10.0f, 0.0f, 5.0f};
            layer.Serialize(out);
            out.Serialize(values, 4, 3);
        }
        // A version 0 entry without any fields. It still counts as an entry, and reading it leaves
        // the threshold at the unset value. Its tag ends with the enclosing block, before the
        // flags of version 14.
        cbSerializeTag empty(out, 0);
    }
    if (version >= 14)
        for (int i = 0; i < 4; ++i)
            out.SerializeU8(yes);
    if (version >= 15)
    {
        // The benefit limit comes first, then the deficit limit.
        s32 limits[2] = {700, -300};
        out.Serialize(limits, 4, 2);
    }
}
} // namespace

TEST_F(BudgetSection, ChunksOfEveryVersionReadAndTheCurrentOneRoundTrips)
{
    // Version 15 has every block, 13 ends with the sensitivities, 8 ends with the city-link range
    // and 1 has just the common part.
    const struct
    {
        u16 version;
        const char* golden;
    } cases[] = {{15, "budget_agent_v15.bin"},
                 {13, "budget_agent_v13.bin"},
                 {8, "budget_agent_v8.bin"},
                 {1, "budget_agent_v1.bin"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A new section for each version, so a field the chunk lacks shows its default and not a
        // value left by the row before.
        scPsBudgetAgent section;
        scReadOldGolden(
            c.golden, [&](oxStreamIO& out) { scWriteAgentChunk(out, c.version); },
            [&](oxStreamIO& in) { EXPECT_TRUE(section.Serialize(in)); });
        // The expectations follow the same version limits as the writer. Version 8, for instance,
        // must give a range of 9 but a tax malus of 0 and no categories, because those blocks came
        // later.
        const u16 v = c.version;
        EXPECT_STREQ("pop 100", section.GetUnlockCondition().c_str());
        EXPECT_EQ(-12, section.GetUpkeepCost());
        EXPECT_TRUE(section.m_bIsPublicBuilding);
        EXPECT_EQ(v >= 2, section.m_bCitizenProvider);
        EXPECT_STREQ(v >= 5 ? "park" : "", section.GetBlueprint().c_str());
        EXPECT_STREQ(v >= 6 ? "data/park3.xml" : "", section.GetBlueprintFileNextStep().c_str());
        EXPECT_STREQ(v >= 7 ? "ActiveCityLinkInterCity_rail" : "", section.GetCityLinkLayer().c_str());
        EXPECT_EQ(v >= 8 ? 9u : 0u, section.m_uCityLinkPlanetRange);
        EXPECT_EQ(v >= 9 ? -4.0f : 0.0f, section.m_fTaxesMinMalus);
        EXPECT_EQ(v >= 10 ? 1u : 0u, (u32)section.GetBudgetExpenseCategory().size());
        EXPECT_EQ(v >= 11, section.m_bIsAnnexBuilding);
        EXPECT_EQ(v >= 12, section.m_bHasFinancialProtection);
        // Asserted, because the entries are indexed below.
        ASSERT_EQ(v >= 13 ? 2u : 0u, (u32)section.GetSensitivities().size());
        if (v >= 13)
        {
            EXPECT_STREQ("Soilmap", section.GetSensitivities()[0].m_Layer.c_str());
            EXPECT_EQ(5.0f, section.GetSensitivities()[0].m_fWarningPercentThreshold);
            // The second entry was written empty, so its threshold must stay at the marker for
            // "not set"; it is not computed from the percentages as Create does.
            EXPECT_EQ(scBudgetAgentSensitivity::s_fUnsetThreshold,
                      section.GetSensitivities()[1].m_fWarningPercentThreshold);
        }
        EXPECT_EQ(v >= 14, section.m_bIgnoreResourcesSold);
        EXPECT_EQ(v >= 15 ? 700 : 0x7FFFFFFF, section.m_iMaxMonthlyBenefit);
        EXPECT_EQ(v >= 15 ? -300 : 0x7FFFFFFF, section.m_iMaxMonthlyDeficit);
        if (v == scPsBudgetAgent::E_CHUNK_VERSION)
        {
            // Rewritten unchanged, but for the obsolete list, written empty.
            auto again = NewWriter();
            EXPECT_TRUE(section.Serialize(*again));
            scPsBudgetAgent reread;
            auto in = ReaderOf(*again);
            EXPECT_TRUE(reread.Serialize(*in));
            auto third = NewWriter();
            EXPECT_TRUE(reread.Serialize(*third));
            // The two rewrites are compared with each other, not with the input, whose obsolete
            // list held one string. Once that is gone, reading and writing again must not change a
            // byte.
            EXPECT_EQ(BytesOf(*again), BytesOf(*third));
        }
    }
}

TEST_F(BudgetSection, ListsThatCannotFitAreRefusedAndTheStreamEndsAfterTheChunk)
{
    // A sensitivity count far past the chunk's bytes.
    auto out = NewWriter();
    {
        // A version 13 chunk written by hand up to the sensitivity count and ended there. The
        // braces close the tag before the marker is written, so the marker lies outside the chunk.
        cbSerializeTag tag(*out, 13);
        u32 zero = 0;
        oxString unlock;
        s32 upkeep = 3;
        out->SerializeU32(zero);
        unlock.SerializeStr(*out);
        out->SerializeS32(upkeep);
        // Two zero bytes in one call take the place of the two separate flag bytes that follow the
        // upkeep cost.
        u8 bytes[2] = {0, 0};
        out->Serialize(bytes, 1, 2);
        out->SerializeU32(zero);
        out->SerializeU32(zero); // obsolete list
        u8 provider = 0;
        out->SerializeU8(provider);
        out->SerializeU32(zero);
        out->SerializeU32(zero);
        oxFixedString empty;
        empty.Serialize(*out);
        out->SerializeU32(zero);
        empty.Serialize(*out);
        out->SerializeU8(provider);
        s32 kind = 0;
        out->SerializeS32(kind);
        out->SerializeU32(zero);
        out->SerializeU32(zero); // range
        f32 taxes[2] = {0.0f, 0.0f};
        out->Serialize(taxes, 4, 2);
        out->SerializeU32(zero); // categories
        out->Serialize(bytes, 1, 2);
        // This is 268435456 entries, while no byte of the chunk follows the count. The list must
        // be refused and stay empty.
        u32 huge = 0x10000000u;
        out->SerializeU32(huge);
    }
    // A known value right behind the chunk shows where the stream stands after the failed read.
    u32 marker = 0xC0FFEEu;
    out->SerializeU32(marker);
    scPsBudgetAgent section;
    auto in = ReaderOf(*out);
    m_Log.Clear();
    EXPECT_FALSE(section.Serialize(*in));
    // The refusal is reported once, not once per missing entry.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, (u32)section.GetSensitivities().size());
    u32 after = 0;
    in->SerializeU32(after);
    // Reading the marker back proves that the stream was moved to the end of the chunk despite the
    // failure, so a caller could go on with the next data.
    EXPECT_EQ(marker, after);
}

TEST_F(BudgetSection, VersionZeroChunkHoldsThePropertySet)
{
    // Only these two values differ from the defaults. The deficit limit is left out so that its
    // default can be checked after the round trip.
    auto full = Make("<UpkeepCost>44</UpkeepCost><MaxMonthlyBenefit>9</MaxMonthlyBenefit>");
    scPsBudgetAgent section;
    scReadOldGolden(
        "budget_agent_v0.bin",
        [&](oxStreamIO& out) {
            cbSerializeTag tag(out, 0);
            mpIterator iterator;
            // A version 0 chunk has no fixed field layout. The iterator walks the properties of
            // the filled section and writes them, and the reader must find the same set.
            full->GetIterator(iterator);
            EXPECT_TRUE(iterator.SerializeAll(out, 3));
        },
        [&](oxStreamIO& in) { EXPECT_TRUE(section.Serialize(in)); });
    EXPECT_EQ(44, section.GetUpkeepCost());
    EXPECT_EQ(9, section.m_iMaxMonthlyBenefit);
    EXPECT_EQ(0x7FFFFFFF, section.m_iMaxMonthlyDeficit);
}

TEST_F(BudgetSection, TheCityManagerHarnessSeedReadsAndItsSetsBelongToThePropertyManager)
{
    // The harness's first byte picks its reader: 4 reads the rest as a BUDGETAGENT chunk.
    std::vector<u8> seed;
    ASSERT_TRUE(tfReadGolden(scGoldenPath("fuzz_citymgr_leak_seed6.bin"), seed));
    // At least two bytes are needed, one to choose the reader and one or more of chunk data; the
    // size minus one below relies on it.
    ASSERT_GE(seed.size(), 2u);
    // The reader is chosen by the remainder of the first byte divided by 6, not by the byte
    // itself, so 4 and 10 would pick the same one.
    EXPECT_EQ(4, seed[0] % 6);
    auto in = std::make_shared<oxStreamBin>();
    // Copies from the second byte on, leaving the selector out, so the chunk starts at offset 0 of
    // the stream.
    in->CopyFromBuffer(seed.data() + 1, (u32)seed.size() - 1);
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    // Serialize works in both directions, and the mode set here makes it read into the section.
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    scPsBudgetAgent section;
    EXPECT_TRUE(section.Serialize(*in));
    // The position equals the size, so the chunk accounts for every byte of the seed after the
    // selector.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(44, section.GetUpkeepCost());
    EXPECT_EQ(9, section.m_iMaxMonthlyBenefit);
    // The set the version-0 chunk is read through is the property manager's, which frees
    // it when it goes (the harness destroys its manager at exit).
    mpPropertyManager* manager = mpPropertyManager::s_GetInstance();
    ASSERT_NE(nullptr, manager);
    // Asked after the section was read, when its property set has been in use. Being registered is
    // what ties the set's lifetime to the manager.
    EXPECT_TRUE(manager->IsRegistered(scPsBudgetAgent::s_GetPropertySet()));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
