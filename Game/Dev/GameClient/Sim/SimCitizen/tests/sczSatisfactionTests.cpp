// The satisfaction tables of a home: the name-value table, the categories, the
// satisfaction of a richness level and the component's save chunks.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "oxMem.h"
#include "sczCitizenWorld.h"
#include "sczSatisfactionCategory.h"
#include "sczSatisfactionRichness.h"
#include "sczSatisfactionTable.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
// Checks how a home's satisfaction data is looked up, reset and carried through save chunks of
// several versions. The fixture sets up layer and resource managers first, because a table accepts
// only names that the manager of its kind knows. Save tests build chunks by hand or with the
// current writer, compare them with golden files, and read them back into objects that already
// hold other values, so that fields a version does not store can be told from fields it does. A
// read is expected to finish at the end of its chunk even when it fails. The last test needs no
// fixture and compares two ways of removing a citizen from a summary.
std::string SatisfactionGolden(const char* file) { return tfGoldenPath("SimCitizen", file); }

using Names = std::vector<std::pair<std::string, f32>>;
// Copies the entries in table order into plain strings and floats, so a comparison checks the
// order and the exact spelling of the names along with the values.
Names EntriesOf(const sczSatisfactionTable& table)
{
    Names out;
    for (const sczSatisfactionTable::Entry& entry : table.GetEntries())
        out.push_back({entry.m_Name.c_str(), entry.m_fValue});
    return out;
}
} // namespace

// Data layers "Noise" and "Health", resources "food" and "wood".
class SatisfactionTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The log is in place before the managers, so whatever they report during setup is
        // recorded too.
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        // The fixture keeps no pointer to the two layers and deletes neither; the manager has them
        // from here on.
        m_pLayers->AdoptLayer(new sczCityLinkLayer(1.0f), "Noise");
        m_pLayers->AdoptLayer(new sczCityLinkLayer(2.0f), "Health");
        m_pResources = std::make_unique<srsResourceManager>();
        for (const char* name : {"Food", "wood"})
        {
            srsResourceType* type = OX_NEW(7) srsResourceType();
            // Given as "Food" but found as "food" in the tests below, so expected entries use the
            // lower-case spelling.
            type->GetProto().SetName(name);
            m_pResources->GetResourceTypes().push_back(type);
        }
    }
    void TearDown() override
    {
        m_pResources.reset();
        // The layer manager is shut down before it is destroyed, and the log goes last so that it
        // is still there for both managers.
        m_pLayers->Exit();
        m_pLayers.reset();
        m_pLog.reset();
        sbSimTest::TearDown();
    }
    // Serialize works in both directions and takes its direction from the stream, so the object is
    // passed as non-const even for writing.
    template <class T>
    static std::vector<u8> Write(T& object)
    {
        auto out = NewWriter();
        EXPECT_TRUE(object.Serialize(*out));
        return BytesOf(*out);
    }
    // Returns what Serialize answered and separately expects the stream to stand at its end. This
    // holds for damaged input too: a failed load has to skip the rest of its chunk, or whatever
    // follows it in a save would be read from the wrong place.
    template <class T>
    static bool Read(T& object, const std::vector<u8>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        const bool ok = object.Serialize(*in);
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    // A layer table chunk of these entries, written by hand.
    static void LayerTable(oxStreamIO& out, const Names& entries)
    {
        // The tag opens a chunk of version 0 and lives until the function returns, so the count
        // and all the entries fall inside it.
        cbSerializeTag tag(out, 0);
        sbPut<u32>(out, (u32)entries.size());
        for (const auto& entry : entries)
        {
            sbPutText(out, entry.first.c_str());
            sbPut<f32>(out, entry.second);
        }
    }
    // A richness with a distinct non-zero value in each field it sets, so that a field swapped or
    // lost on loading shows. Health comes first in the categories and has details; Police has only
    // a value.
    static sczSatisfactionRichness Filled()
    {
        sczSatisfactionRichness richness;
        // Has to come first, because a reset clears the values set after it.
        richness.ResetForRichness(2);
        richness.m_LayerSatisfaction.SetValue(oxFixedString("Noise"), 40.0f);
        richness.m_fEnvironmentValue = 1.5f;
        richness.m_fValue1 = 2.5f;
        richness.m_fValue2 = 3.5f;
        richness.m_fEnvironmentSat = 60.0f;
        richness.m_fServicesSat = 70.0f;
        richness.m_fGlobalSat = 80.0f;
        richness.SetCategory(oxFixedString("Health"), 20.0f, oxFixedString("Noise"), 0.5f, 2.0f);
        richness.SetCategoryValue(oxFixedString("Police"), 90.0f);
        return richness;
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<srsResourceManager> m_pResources;
};

using SatisfactionTable = SatisfactionTest;

TEST_F(SatisfactionTable, LookUpsAndReset)
{
    sczSatisfactionTable table;
    const oxFixedString noise("Noise"), health("Health");
    EXPECT_EQ(nullptr, table.Find(noise));
    // Asking for a missing name gives 0 and does not add it, unlike FindOrAdd, which enters it
    // with 0. That is why "Other" is absent from the entries below.
    EXPECT_EQ(0.0f, table.GetValue(noise));
    table.SetValue(noise, 5.0f);
    table.FindOrAdd(health);
    EXPECT_EQ(0.0f, table.GetValue(oxFixedString("Other")));
    EXPECT_EQ((Names{{"Noise", 5.0f}, {"Health", 0.0f}}), EntriesOf(table));
    // Setting a known name replaces its value in place; Noise stays ahead of Health.
    table.SetValue(noise, 7.0f);
    EXPECT_EQ((Names{{"Noise", 7.0f}, {"Health", 0.0f}}), EntriesOf(table));
    // A reset clears the values and changes the kind but keeps the names, even though these two
    // are layers and the table now holds resources.
    table.Reset(sczSatisfactionTable::E_KIND_RESOURCE);
    EXPECT_EQ((Names{{"Noise", 0.0f}, {"Health", 0.0f}}), EntriesOf(table));
    EXPECT_EQ((u32)sczSatisfactionTable::E_KIND_RESOURCE, table.GetKind());
}

TEST_F(SatisfactionTable, ReadXMLKeepsOnlyNamesTheKindsManagerHas)
{
    const struct
    {
        u32 kind;
        const char* xml;
        Names entries;
    } cases[] = {
        {0,
         "<T><Noise>3</Noise><noise>4</noise><Unknown>1</Unknown><Health>2.5</Health></T>",
         {{"Noise", 3.0f}, {"Health", 2.5f}}},
        {1, "<T><Food>3</Food><WOOD>1</WOOD><Stone>2</Stone></T>", {{"food", 3.0f}, {"wood", 1.0f}}},
        {1, "<T><Noise>3</Noise></T>", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        oxXML document;
        ASSERT_TRUE(document.Parse(c.xml));
        sczSatisfactionTable table(c.kind);
        EXPECT_TRUE(table.ReadXML(document.GetFirstChild()));
        EXPECT_EQ(c.entries, EntriesOf(table));
    }
    sczSatisfactionTable table;
    EXPECT_FALSE(table.ReadXML(nullptr));
    // Dropped names are not reported in the log under any type.
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}

TEST_F(SatisfactionTable, LoadedNamesTheManagerLacksAreDroppedAndCountsAreChecked)
{
    const struct
    {
        const char* what;
        u32 kind;
        std::vector<u8> bytes;
        bool ok;
        Names entries;
    } cases[] = {
        {"layers",
         0,
         sbChunkBytes(0,
                      [](oxStreamIO& out) {
                          // The unknown name stands in the middle on purpose. Its value has to be
                          // read and thrown away, otherwise Health would not receive its own 3.
                          sbPut<u32>(out, 3);
                          sbPutText(out, "Noise");
                          sbPut<f32>(out, 1.0f);
                          sbPutText(out, "Gone");
                          sbPut<f32>(out, 2.0f);
                          sbPutText(out, "Health");
                          sbPut<f32>(out, 3.0f);
                      }),
         true,
         {{"Noise", 1.0f}, {"Health", 3.0f}}},
        {"resources",
         1,
         sbChunkBytes(0,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 2);
                          sbPutText(out, "food");
                          sbPut<f32>(out, 1.0f);
                          // A known name of the other kind is dropped just like an unknown one.
                          sbPutText(out, "Noise");
                          sbPut<f32>(out, 2.0f);
                      }),
         true,
         {{"food", 1.0f}}},
        {"a count past the bytes left",
         0,
         sbChunkBytes(0,
                      [](oxStreamIO& out) {
                          // More than 268 million entries are announced and one follows. The load
                          // has to fail, and not even that one entry may be kept.
                          sbPut<u32>(out, 0x10000000);
                          sbPutText(out, "Noise");
                          sbPut<f32>(out, 1.0f);
                      }),
         false,
         {}},
        {"a cut entry",
         0,
         sbChunkBytes(0,
                      [](oxStreamIO& out) {
                          // Here the count of 1 is believable but the entry is not: 40 stands
                          // where the name begins, and only four more bytes follow.
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 40);
                          sbPut<u32>(out, 0);
                      }),
         false,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        sczSatisfactionTable table(c.kind);
        table.SetValue(oxFixedString("Health"), 9.0f); // emptied by the load
        EXPECT_EQ(c.ok, Read(table, c.bytes));
        EXPECT_EQ(c.entries, EntriesOf(table));
    }
}

using SatisfactionRichness = SatisfactionTest;

TEST_F(SatisfactionRichness, CategoriesAndTheLowestOne)
{
    const struct
    {
        std::vector<f32> values;
        const char* lowest; // detail name of the lowest, "" when none
    } cases[] = {
        {{40.0f, 20.0f, 20.0f}, "d1"}, {{}, ""}, {{5.0f}, "d0"}, {{3.0e38f, 3.40282347e38f}, "d0"},
        {{50.0f, 60.0f, -1.0f}, "d2"},
    };
    for (const auto& c : cases)
    {
        sczSatisfactionRichness richness;
        // Category i gets the detail name "d" and i, and the two numbers i and i + 0.5, so the
        // name returned tells which numbers must come with it.
        for (u32 i = 0; i < c.values.size(); ++i)
            richness.SetCategory(oxFixedString(("k" + std::to_string(i)).c_str()), c.values[i],
                                 oxFixedString(("d" + std::to_string(i)).c_str()), (f32)i, (f32)i + 0.5f);
        // The outputs start with values no case expects, so an output left unwritten is noticed
        // even when the list is empty.
        oxFixedString name("x");
        f32 a = -1.0f, b = -1.0f;
        richness.GetLowestCategory(name, a, b);
        EXPECT_STREQ(c.lowest, name.c_str());
        // Takes the digit from the detail name: "d1" means 1 for the first number and 1.5 for the
        // second.
        const f32 expectedA = *c.lowest ? (f32)(c.lowest[1] - '0') : 0.0f;
        EXPECT_EQ(expectedA, a);
        EXPECT_EQ(*c.lowest ? expectedA + 0.5f : 0.0f, b);
    }
    sczSatisfactionRichness richness = Filled();
    oxFixedString name;
    f32 a = 0.0f, b = 0.0f;
    EXPECT_EQ(20.0f, richness.GetCategoryDetails(oxFixedString("Health"), name, a, b));
    EXPECT_STREQ("Noise", name.c_str());
    EXPECT_EQ(0.5f, a);
    EXPECT_EQ(2.0f, b);
    // A missing category must also clear the outputs, which still hold the details of Health from
    // the call above.
    EXPECT_EQ(0.0f, richness.GetCategoryDetails(oxFixedString("Fire"), name, a, b));
    EXPECT_STREQ("", name.c_str());
    EXPECT_EQ(0.0f, a + b);
    richness.SetCategoryValue(oxFixedString("Health"), 30.0f); // in place
    ASSERT_EQ(2u, richness.m_vCategories.size());
    EXPECT_EQ(30.0f, richness.GetCategoryValue(oxFixedString("Health")));
    // Setting only the value drops the details the category had: Health is still first, but its
    // detail name "Noise" is gone.
    EXPECT_STREQ("", richness.m_vCategories[0].m_DetailName.c_str());
}

TEST_F(SatisfactionRichness, ResetKeepsNamesAndCategories)
{
    sczSatisfactionRichness richness = Filled();
    // Filled leaves these fields at their reset state, so they are changed here to make the reset
    // visible for them as well.
    richness.m_fRunningMin = 4.0f;
    richness.m_fEnvironmentReference = 5.0f;
    richness.m_fValue3 = 6.0f;
    richness.m_LayerSatisfaction.SetKind(sczSatisfactionTable::E_KIND_RESOURCE);
    richness.Reset();
    EXPECT_EQ((u32)sczSatisfactionRichness::E_NO_RICHNESS, richness.m_uRichnessID);
    EXPECT_EQ((Names{{"Noise", 0.0f}}), EntriesOf(richness.m_LayerSatisfaction));
    // Whatever kind the table had before, a reset of the richness makes it a layer table again.
    EXPECT_EQ((u32)sczSatisfactionTable::E_KIND_LAYER, richness.m_LayerSatisfaction.GetKind());
    const f32 zeros[] = {richness.m_fEnvironmentValue,     richness.m_fValue1,      richness.m_fValue2,
                         richness.m_fEnvironmentSat,       richness.m_fServicesSat, richness.m_fGlobalSat,
                         richness.m_fEnvironmentReference, richness.m_fValue3};
    for (f32 value : zeros)
        EXPECT_EQ(0.0f, value);
    // The running minimum goes to the largest finite f32 instead of 0. Starting from 0, no
    // positive value could ever become the minimum.
    EXPECT_EQ(3.40282347e38f, richness.m_fRunningMin);
    EXPECT_EQ(2u, richness.m_vCategories.size());
    richness.ResetForRichness(3);
    // ResetForRichness sets the level, where a plain Reset leaves none.
    EXPECT_EQ(3u, richness.m_uRichnessID);
}

using SatisfactionGoldenFiles = SatisfactionTest;

TEST_F(SatisfactionGoldenFiles, RichnessVersion3RoundTripsOlderOnesFillTheirFields)
{
    sczSatisfactionRichness written = Filled();
    const std::vector<u8> v3 = Write(written);
    // The golden file fixes the bytes of the current layout, so a change to the writer that alters
    // the format fails here.
    tfExpectGolden(SatisfactionGolden("satisfaction_richness_v3.bin"), v3);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(SatisfactionGolden("satisfaction_richness_v3.bin"), golden));
    sczSatisfactionRichness loaded;
    ASSERT_TRUE(Read(loaded, golden));
    // Writing the loaded object again must give the same bytes, which covers the stored fields
    // that are not checked one by one.
    EXPECT_EQ(golden, Write(loaded));
    EXPECT_EQ(2u, loaded.m_uRichnessID);
    EXPECT_EQ(3.5f, loaded.m_fValue2);
    // Older layouts: the fields of their version, the others kept.
    for (u16 version = 0; version <= 2; ++version)
    {
        SCOPED_TRACE(version);
        // Built by hand because the current writer produces version 3. Versions 0 to 2 share the
        // layer table, the level and two values; version 1 adds the global satisfaction and
        // version 2 the list of categories.
        const std::vector<u8> bytes = sbChunkBytes(version, [version](oxStreamIO& out) {
            LayerTable(out, {{"Noise", 10.0f}});
            sbPut<u32>(out, 4);
            sbPut<f32>(out, 11.0f);
            sbPut<f32>(out, 12.0f);
            if (version >= 1)
                sbPut<f32>(out, 13.0f);
            if (version >= 2)
            {
                sbPut<u32>(out, 1);
                // Each category is a chunk of its own behind the count, holding its name, value,
                // detail name and two numbers.
                cbSerializeTag tag(out, 0);
                sbPutText(out, "Fire");
                sbPut<f32>(out, 14.0f);
                sbPutText(out, "");
                sbPut<f32>(out, 0.0f);
                sbPut<f32>(out, 0.0f);
            }
        });
        tfExpectGolden(SatisfactionGolden(("satisfaction_richness_v" + std::to_string(version) + ".bin").c_str()),
                       bytes);
        // Loading into a filled object shows which fields a version leaves alone; a fresh one
        // could not tell untouched from zero.
        sczSatisfactionRichness richness = Filled();
        ASSERT_TRUE(Read(richness, bytes));
        EXPECT_EQ(4u, richness.m_uRichnessID);
        EXPECT_EQ(11.0f, richness.m_fEnvironmentSat);
        EXPECT_EQ(12.0f, richness.m_fServicesSat);
        // Version 0 does not store the global satisfaction, so the 80 from Filled stays.
        EXPECT_EQ(version >= 1 ? 13.0f : 80.0f, richness.m_fGlobalSat);
        // A stored list replaces the old one: version 2 leaves one category, not three. Below
        // version 2 the two from Filled remain.
        EXPECT_EQ(version >= 2 ? 1u : 2u, (u32)richness.m_vCategories.size());
        // None of the three older layouts carries this value, so it keeps its 1.5.
        EXPECT_EQ(1.5f, richness.m_fEnvironmentValue);
    }
}

// Version 9 keeps the home's state between two updates, so a loaded home goes on
// where the saved one stood; the older versions start over as they always did.
TEST_F(SatisfactionGoldenFiles, ComponentVersion9KeepsItsStateOlderVersionsStartOver)
{
    sczCoSatisfaction component;
    component.m_uUpdateCountdown = 37;
    // Starting over sets this flag to true, so false is the value that proves it was loaded.
    component.m_bToUpdate = false;
    component.m_iCandidateRichness = 2;
    component.m_fPlacementScore = 12.5f;
    component.m_fAttractiveness = 40.0f;
    component.m_LayerValues.SetValue(oxFixedString("Noise"), 3.5f);
    component.m_LayerValues.SetValue(oxFixedString("Health"), 2.0f);
    component.m_Satisfaction = Filled();
    component.m_Satisfaction.m_fRunningMin = 4.0f;
    component.m_Satisfaction.m_fEnvironmentReference = 6.0f;
    component.m_Satisfaction.m_fValue3 = 0.25f;
    auto written = NewWriter();
    EXPECT_TRUE(component.Serialize(*written, nullptr));
    const std::vector<u8> v9 = BytesOf(*written);
    tfExpectGolden(SatisfactionGolden("satisfaction_component_v9.bin"), v9);
    {
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(SatisfactionGolden("satisfaction_component_v9.bin"), golden));
        sczCoSatisfaction loaded;
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        EXPECT_TRUE(loaded.Serialize(*in, nullptr));
        // Nothing may be left unread, or the reader and the writer disagree about the layout.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(37u, loaded.m_uUpdateCountdown);
        EXPECT_FALSE(loaded.m_bToUpdate);
        EXPECT_EQ(2, loaded.m_iCandidateRichness);
        EXPECT_EQ(12.5f, loaded.m_fPlacementScore);
        EXPECT_EQ(40.0f, loaded.m_fAttractiveness);
        EXPECT_EQ((Names{{"Noise", 3.5f}, {"Health", 2.0f}}), EntriesOf(loaded.m_LayerValues));
        EXPECT_EQ(2u, loaded.m_Satisfaction.m_uRichnessID);
        EXPECT_EQ(80.0f, loaded.m_Satisfaction.m_fGlobalSat);
        EXPECT_EQ(2u, (u32)loaded.m_Satisfaction.m_vCategories.size());
        EXPECT_EQ(4.0f, loaded.m_Satisfaction.m_fRunningMin);
        EXPECT_EQ(6.0f, loaded.m_Satisfaction.m_fEnvironmentReference);
        EXPECT_EQ(0.25f, loaded.m_Satisfaction.m_fValue3);
        auto again = NewWriter();
        EXPECT_TRUE(loaded.Serialize(*again, nullptr));
        // Saving a loaded home again gives the same bytes, so repeated saving and loading does not
        // drift.
        EXPECT_EQ(v9, BytesOf(*again));
    }

    // Version 8 has an empty body: there is nothing to restore, and the home begins anew.
    const std::vector<u8> v8 = sbChunkBytes(8, [](oxStreamIO&) {});
    const std::vector<u8> v7 = sbChunkBytes(7, [](oxStreamIO& out) {
        // "Gone" is not a layer the manager has, so it is dropped and the other two values
        // survive.
        LayerTable(out, {{"Noise", 3.5f}, {"Gone", 1.0f}, {"Health", 2.0f}});
        sbPut<u32>(out, 1);
        // The stored satisfaction has to be read through to reach the end of the chunk, although
        // nothing of it is kept.
        sczSatisfactionRichness stored = Filled();
        stored.Serialize(out);
    });
    const std::vector<u8> v6 = sbChunkBytes(6, [](oxStreamIO& out) {
        sbPut<u32>(out, 0xFFFFFFFF);
        sbPut<u32>(out, 12345);
    });
    tfExpectGolden(SatisfactionGolden("satisfaction_component_v8.bin"), v8);
    tfExpectGolden(SatisfactionGolden("satisfaction_component_v7.bin"), v7);
    tfExpectGolden(SatisfactionGolden("satisfaction_component_v6.bin"), v6);
    const struct
    {
        const char* file;
        Names layerValues;
        u32 countdown; // re-armed by version 8 only
    } cases[] = {{"satisfaction_component_v8.bin", {}, 0},
                 {"satisfaction_component_v7.bin", {{"Noise", 3.5f}, {"Health", 2.0f}}, 5},
                 {"satisfaction_component_v6.bin", {}, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(SatisfactionGolden(c.file), golden));
        sczCoSatisfaction loaded;
        // Set to 5 beforehand to separate the versions: version 8 puts the countdown to 0, while 7
        // and 6 leave the 5 alone.
        loaded.m_uUpdateCountdown = 5;
        // Starts without a level, so a level appearing after the load could only have come from
        // the file.
        loaded.m_Satisfaction.ResetForRichness(sczSatisfactionRichness::E_NO_RICHNESS);
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        EXPECT_TRUE(loaded.Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.layerValues, EntriesOf(loaded.m_LayerValues));
        // An older save's stored satisfaction is never restored.
        EXPECT_EQ((u32)sczSatisfactionRichness::E_NO_RICHNESS, loaded.m_Satisfaction.m_uRichnessID);
        EXPECT_TRUE(loaded.m_Satisfaction.m_vCategories.empty());
        EXPECT_EQ(c.countdown, loaded.m_uUpdateCountdown);
        // Written again as version 9, it reads back the same.
        auto out = NewWriter();
        EXPECT_TRUE(loaded.Serialize(*out, nullptr));
        const std::vector<u8> rewritten = BytesOf(*out);
        ASSERT_FALSE(rewritten.empty());
        // The chunk begins with its version, so an old home is shown to be saved in the new
        // layout.
        EXPECT_EQ(9u, rewritten[0]);
        sczCoSatisfaction back;
        auto reread = ReaderOf(rewritten.data(), (u32)rewritten.size());
        EXPECT_TRUE(back.Serialize(*reread, nullptr));
        EXPECT_EQ(c.countdown, back.m_uUpdateCountdown);
        EXPECT_EQ(c.layerValues, EntriesOf(back.m_LayerValues));
    }
    // Loading an old version or dropping an unknown layer is ordinary and must not be logged as an
    // error.
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

// A version-9 chunk cut short is reported and the home starts over.
TEST_F(SatisfactionGoldenFiles, ShortVersion9ChunkIsReportedAndTheHomeStartsOver)
{
    // The chunk holds a countdown and a flag and then ends, well short of the full state.
    const std::vector<u8> bytes = sbChunkBytes(9, [](oxStreamIO& out) {
        sbPut<u32>(out, 37);
        sbPut<u8>(out, 0);
    });
    sczCoSatisfaction loaded;
    // The chunk stores 0 for this flag as well, so the true expected below can only come from
    // starting over.
    loaded.m_bToUpdate = false;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    EXPECT_FALSE(loaded.Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
    // The 37 was there to be read but must not survive. A damaged chunk gives a fresh home, not a
    // half-loaded one.
    EXPECT_EQ(0u, loaded.m_uUpdateCountdown);
    EXPECT_TRUE(loaded.m_bToUpdate);
    EXPECT_TRUE(m_pLog->Has(oxLogType_ERROR, "sczCoSatisfaction::Serialize : damaged satisfaction chunk (version 9)"));
}

TEST_F(SatisfactionGoldenFiles, DamagedListsStopWithoutTouchingWhatCameBefore)
{
    // A category count that the stream cannot hold leaves the list unchanged.
    sczSatisfactionRichness richness = Filled();
    const std::vector<u8> bytes = sbChunkBytes(2, [](oxStreamIO& out) {
        LayerTable(out, {});
        sbPut<u32>(out, 1);
        sbPut<f32>(out, 1.0f);
        sbPut<f32>(out, 1.0f);
        sbPut<f32>(out, 1.0f);
        // Over a thousand million categories are announced with no bytes behind them. The count
        // has to be refused before the existing list is cleared or resized.
        sbPut<u32>(out, 0x40000000);
    });
    EXPECT_FALSE(Read(richness, bytes));
    EXPECT_EQ(2u, richness.m_vCategories.size());
    // A count of stored satisfactions past the chunk fails the version-7 component.
    const std::vector<u8> v7 = sbChunkBytes(7, [](oxStreamIO& out) {
        LayerTable(out, {});
        sbPut<u32>(out, 0x40000000);
    });
    sczCoSatisfaction component;
    // Read by hand instead of through the Read helper because the component's Serialize takes a
    // second argument.
    auto in = ReaderOf(v7.data(), (u32)v7.size());
    EXPECT_FALSE(component.Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(1u,
              m_pLog->Count(oxLogType_ERROR, "sczCoSatisfaction::Serialize : damaged satisfaction chunk (version 7)"));
}

// The sums of many departures take each value as a departure alone does: truncated,
// with NaN, the infinities and values out of the 32-bit range (-2^31 itself too) as 0.
TEST(SatisfactionSums, ValuesAreTakenAsOneDepartureTakesThem)
{
    const f32 inf = std::numeric_limits<f32>::infinity();
    // 254.9 is taken as 254 and -3.7 as -3, toward zero. 2147483520 is the largest f32 below 2^31,
    // so it and its negative are the last values taken as they are; the next ones count as 0.
    // 16777217 has no exact f32 and is already 16777216 here.
    const f32 values[] = {254.9f,         -0.5f,         -3.7f,          2147483520.0f,
                          -2147483520.0f, 2147483648.0f, -2147483648.0f, 3.0e9f,
                          -3.0e9f,        inf,           -inf,           std::numeric_limits<f32>::quiet_NaN(),
                          16777217.0f,    0.0f,          1.0f,           -1.0e-30f};
    for (const f32 value : values)
    {
        SCOPED_TRACE(value);
        // The tested value stands next to ordinary ones, so a field that spoils its neighbour
        // shows up.
        const f32 others[] = {value, 7.9f, value, -8.2f};
        // Each round shifts the assignment by one field. In round 1 Global gets 7.9, Job the
        // value, Environment -8.2 and Services the value, so over the rounds every field meets
        // every entry.
        for (u32 place = 0; place < 4; ++place)
        {
            sczCitizenSatisfaction satisfaction;
            f32* fields[] = {&satisfaction.Global, &satisfaction.Job, &satisfaction.Environment,
                             &satisfaction.Services};
            for (u32 k = 0; k < 4; ++k)
                *fields[k] = others[(k + place) % 4];
            sczSatisfactionSummary alone;
            alone.GlobalSum = alone.JobSum = alone.EnvironmentSum = alone.ServicesSum = 11;
            // Copied before the citizen is removed, so both summaries start from the same 11 in
            // each sum.
            sczSatisfactionSummary atOnce = alone;
            alone.RemoveCitizen(satisfaction);
            sczSatisfactionSums sums;
            // One citizen goes through the summing path, so its result has to equal the direct
            // removal exactly, in all four sums.
            sums.Add(satisfaction);
            atOnce.RemoveSums(sums);
            EXPECT_EQ(std::vector<s32>({alone.GlobalSum, alone.JobSum, alone.EnvironmentSum, alone.ServicesSum}),
                      std::vector<s32>({atOnce.GlobalSum, atOnce.JobSum, atOnce.EnvironmentSum, atOnce.ServicesSum}))
                << place;
        }
    }
}
