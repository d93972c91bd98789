// Booked activities and their gauges: new records, read-only views, the name of
// the booked activity, older chunks, the park entrance through the day archive,
// and a chunk written or read without that archive.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "stoActivity.h"
#include "stoDayHoliday.h"
#include "stoRecordTestSupport.h"
#include "stoStayPlanning.h"

namespace
{
// Runs activities and their satisfaction gauges through in-memory chunks and checks the fields,
// stream positions, log entries and property texts that result. An activity stores its park
// entrance as a reference that is resolved through the global g_pstoDayHolidaySave, so the tests
// set that global around Serialize, mostly with WithDayArchive, while gauges serialize without it.
// Old and damaged chunks are built by hand, value by value, which ties those tests to the order of
// the fields in the stream. Reads often start from an object with non-default values, so that a
// field kept, a field overwritten and a field reset can be told apart.
class BookedActivityTest : public stoRecordTest
{
protected:
    // Sets the day archive for one call.
    static bool WithDayArchive(cbSave& save, const std::function<bool()>& run)
    {
        // The earlier value is put back rather than null, so calls can nest and the global does
        // not leak into a later test that expects it to be null.
        cbSave* previous = g_pstoDayHolidaySave;
        g_pstoDayHolidaySave = &save;
        const bool ok = run();
        g_pstoDayHolidaySave = previous;
        return ok;
    }
};

// An activity that differs from a new one in every saved field.
stoActivity MakeBookedActivity()
{
    // Both pointers stay null here; tests that need an entrance or a tourist activity assign one
    // themselves. Several tests rely on these numbers, above all 63 for AttractivenessScore, to
    // recognise a field that a read left alone.
    stoActivity activity;
    activity.m_dMoneySpent = 45.5;
    activity.m_uFunScore = 17;
    activity.m_uAttractivenessScore = 63;
    activity.m_TimeSlot = stTimeSlot("10-12");
    activity.m_Satisfaction.m_fGlobalActivity = 80.0f;
    activity.m_Satisfaction.m_fFun = 70.0f;
    activity.m_Satisfaction.m_fWC = 60.0f;
    activity.m_Satisfaction.m_fTemperatureComfort = 50.0f;
    activity.m_Satisfaction.m_fSatiety = 40.0f;
    activity.m_Satisfaction.m_fEnergy = 30.0f;
    activity.m_Satisfaction.m_fSecurity = 20.0f;
    activity.m_Satisfaction.m_fMoney = 10.0f;
    return activity;
}

// The version-0 gauge chunk: the six gauges of version 0.
std::vector<u8> OldGaugeBytes(f32 first)
{
    // The values count up from first, so each gauge gets its own: with 1 the chunk holds 1 to 6,
    // GlobalActivity reads 1 and Energy, the last, reads 6.
    return sbChunkBytes(0, [first](oxStreamIO& out) {
        for (u32 i = 0; i < 6; ++i)
            sbPut<f32>(out, first + (f32)i);
    });
}
} // namespace

TEST_F(BookedActivityTest, NewActivity)
{
    stoActivity activity;
    EXPECT_EQ(0.0, activity.m_dMoneySpent);
    EXPECT_EQ(0u, activity.m_uFunScore);
    EXPECT_EQ(0u, activity.m_uAttractivenessScore);
    EXPECT_EQ(nullptr, activity.m_pParkEntrance);
    EXPECT_EQ(nullptr, activity.m_pTouristActivity);
    for (const char* gauge :
         {"GlobalActivity", "Fun", "WC", "TemperatureComfort", "Satiety", "Energy", "Security", "Money"})
        EXPECT_EQ("100", stoPropertyText(activity, (std::string("Satisfaction/") + gauge).c_str())) << gauge;
    // The name is taken from the tourist activity, so a null pointer gives an empty text.
    EXPECT_EQ("", stoPropertyText(activity, "Name"));
    EXPECT_EQ("1", stoPropertyText(activity, "TimeSlot/Unlocked"));
}

TEST_F(BookedActivityTest, NameOfTheBookedActivity)
{
    stoRecordWorld world;
    stoActivity activity;
    activity.m_pTouristActivity = world.NewActivity();
    // The expected name is the filename of the prototype behind the world's activities. It must
    // not be empty, or the comparison would also pass for an activity without a name.
    const std::string name = world.GetActivityPrototype()->GetFilename().c_str();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name, stoPropertyText(activity, "Name"));
    EXPECT_FALSE(stoSetPropertyText(activity, "Name", "other"));
    EXPECT_EQ(name, activity.GetName().c_str());
}

TEST_F(BookedActivityTest, PropertiesAreReadOnly)
{
    stoActivity activity = MakeBookedActivity();
    struct Row
    {
        const char* path;
        const char* value;
    };
    const std::vector<Row> rows = {
        {"MoneySpent", "45.5"},          {"FunScore", "17"},
        {"AttractivenessScore", "63"},   {"Satisfaction/GlobalActivity", "80"},
        {"Satisfaction/Security", "20"}, {"Satisfaction/Money", "10"},
        {"TimeSlot/StartTime", "10"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.value, stoPropertyText(activity, row.path)) << row.path;
        // The text 5 differs from the value in each row, so a write that slipped through would
        // change the field.
        EXPECT_FALSE(stoSetPropertyText(activity, row.path, "5")) << row.path;
    }
    EXPECT_EQ(17u, activity.m_uFunScore);
    EXPECT_EQ(80.0f, activity.m_Satisfaction.m_fGlobalActivity);
}

TEST_F(BookedActivityTest, OlderChunksKeepTheFieldsTheyLack)
{
    // Version 0 of the activity: no AttractivenessScore.
    const std::vector<u8> v0 = Written([](oxStreamIO& out, cbSave& save) {
        // The global is set by hand because this lambda writes the fields itself instead of
        // calling Serialize on an activity.
        g_pstoDayHolidaySave = &save;
        cbSerializeTag tag(out, 0);
        sbPut<f64>(out, 12.0);
        sbPut<u32>(out, 3);
        stTimeSlot("8-9").Serialize(out);
        // The gauges are a nested chunk with a version of their own, so a version 0 activity can
        // hold gauges in the current layout.
        stoActivitySatisfaction().Serialize(out);
        // A zero reference stands for no entrance. It is the last value of a version 0 activity.
        sbPut<u32>(out, 0);
        g_pstoDayHolidaySave = nullptr;
    });
    // Starting from filled fields shows both effects: MoneySpent goes from 45.5 to the stored 12,
    // while AttractivenessScore stays 63 because the chunk has no value for it.
    stoActivity activity = MakeBookedActivity();
    EXPECT_TRUE(ReadBack(v0, [&](oxStreamIO& in, cbSave& save) {
        return WithDayArchive(save, [&] { return activity.Serialize(in); });
    }));
    EXPECT_EQ(12.0, activity.m_dMoneySpent);
    EXPECT_EQ(3u, activity.m_uFunScore);
    EXPECT_EQ(8u, activity.m_TimeSlot.m_uStartTime);
    EXPECT_EQ(63u, activity.m_uAttractivenessScore);

    // Version 0 of the gauges: Security and Money keep theirs.
    stoActivitySatisfaction gauges;
    gauges.m_fSecurity = 40.0f;
    gauges.m_fMoney = 41.0f;
    auto in = ReaderOfBytes(OldGaugeBytes(1.0f));
    EXPECT_TRUE(gauges.Serialize(*in));
    // The reader must end exactly at the end of the chunk, or whatever follows it in a larger save
    // would be read from the wrong place.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(40.0f, gauges.m_fSecurity);
    EXPECT_EQ(41.0f, gauges.m_fMoney);
    EXPECT_EQ(1.0f, gauges.m_fGlobalActivity);
    EXPECT_EQ(6.0f, gauges.m_fEnergy);
}

TEST_F(BookedActivityTest, DayKeepsItsOrderAndMapsTheEntrances)
{
    stoRecordWorld world;
    stoCoParkEntrance* first = world.NewEntrance();
    stoCoParkEntrance* second = world.NewEntrance();
    stoDayHoliday day;
    for (u32 i = 0; i < 3; ++i)
    {
        stoActivity activity = MakeBookedActivity();
        activity.m_uFunScore = i + 1;
        activity.m_pParkEntrance = i == 1 ? second : first;
        activity.m_pTouristActivity = world.NewActivity();
        day.m_vActivities.push_back(activity);
    }
    // The three activities now refer to the first entrance, the second entrance and none.
    day.m_vActivities[2].m_pParkEntrance = nullptr;
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        // One entrance is written before the day and one after it, so the day holds a reference to
        // a component already in the stream and one to a component still to come.
        first->SerializeChunk(out, &save);
        EXPECT_TRUE(WithDayArchive(save, [&] { return day.Serialize(out); }));
        second->SerializeChunk(out, &save);
    });
    // The loaded components stand elsewhere; the second registers after the day.
    stoCoParkEntrance* loadedFirst = world.NewEntrance();
    stoCoParkEntrance* loadedSecond = world.NewEntrance();
    stoDayHoliday loaded;
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
        // The && chain reads in the order of writing and stops at the first failure.
        return loadedFirst->SerializeChunk(in, &save) && WithDayArchive(save, [&] { return loaded.Serialize(in); }) &&
               loadedSecond->SerializeChunk(in, &save);
    }));
    ASSERT_EQ(3u, loaded.GetNbActivity());
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, loaded.m_vActivities[i].m_uFunScore);
        // The tourist activity is not restored by loading, which also leaves the name empty.
        EXPECT_EQ(nullptr, loaded.m_vActivities[i].m_pTouristActivity);
        EXPECT_EQ("", stoPropertyText(loaded.m_vActivities[i], "Name"));
    }
    // The pointers must lead to the newly loaded components, not to those that were saved. The
    // second can be checked only after the whole read, since its component comes after the day.
    EXPECT_EQ(loadedFirst, loaded.m_vActivities[0].m_pParkEntrance);
    EXPECT_EQ(loadedSecond, loaded.m_vActivities[1].m_pParkEntrance);
    EXPECT_EQ(nullptr, loaded.m_vActivities[2].m_pParkEntrance);
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(BookedActivityTest, EntranceOfAnotherKindReadsAsNull)
{
    stoRecordWorld world;
    stoCoTouristHotel* hotel = world.NewBareHotel();
    stoActivity activity = MakeBookedActivity();
    // A hotel saved where an entrance is expected.
    activity.m_pParkEntrance = reinterpret_cast<stoCoParkEntrance*>(static_cast<ceComponent*>(hotel));
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        hotel->SerializeChunk(out, &save);
        WithDayArchive(save, [&] { return activity.Serialize(out); });
    });
    stoActivity loaded;
    stoCoTouristHotel* loadedHotel = world.NewBareHotel();
    // A reference to the wrong kind of component does not fail the read; it is logged and dropped.
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) {
        return loadedHotel->SerializeChunk(in, &save) && WithDayArchive(save, [&] { return loaded.Serialize(in); });
    }));
    EXPECT_EQ(nullptr, loaded.m_pParkEntrance);
    // A new activity has a null entrance anyway, so this log entry is what shows that the
    // reference was found and refused.
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, "not of the expected kind"));
}

TEST_F(BookedActivityTest, WithoutDayArchive)
{
    stoRecordWorld world;
    stoActivity activity = MakeBookedActivity();
    activity.m_pParkEntrance = world.NewEntrance();
    ASSERT_EQ(nullptr, g_pstoDayHolidaySave);
    auto out = NewWriter();
    // Writing still succeeds without the archive; the missing global is reported as an assert in
    // the log.
    EXPECT_TRUE(activity.Serialize(*out));
    EXPECT_TRUE(m_pLog->Has(oxLogType_ASSERT, "g_pstoDayHolidaySave is null", "g_pstoDayHolidaySave"));
    const std::vector<u8> bytes = BytesOf(*out);
    // Four zero bytes stand for the entrance, right before AttractivenessScore.
    ASSERT_GE(bytes.size(), 8u);
    // The last eight bytes are the entrance reference followed by the four bytes of
    // AttractivenessScore, so the range from end - 8 to end - 4 is the reference alone.
    EXPECT_EQ(std::vector<u8>(4, 0), std::vector<u8>(bytes.end() - 8, bytes.end() - 4));

    // Read back without the archive: the four bytes are dropped, the chunk stays aligned.
    stoActivity loaded;
    // The entrance is set beforehand so that the null expected below proves that reading clears
    // it.
    loaded.m_pParkEntrance = activity.m_pParkEntrance;
    auto in = ReaderOfBytes(bytes);
    EXPECT_TRUE(loaded.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(nullptr, loaded.m_pParkEntrance);
    EXPECT_EQ(63u, loaded.m_uAttractivenessScore);

    // A planning sets the archive for its days only and puts the earlier value back.
    stoStayPlanning planning;
    planning.m_vDays.resize(1);
    planning.m_vDays[0].m_vActivities.push_back(activity);
    cbSave save(E_SAVE_VERSION, 0);
    auto planned = NewWriter();
    save.SetStream(planned);
    // The assert logged by the write without an archive has to go first, or the count of asserts
    // below would include it.
    m_pLog->Clear();
    EXPECT_TRUE(planning.Serialize(*planned, &save));
    EXPECT_EQ(nullptr, g_pstoDayHolidaySave);
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(BookedActivityTest, DamagedGauges)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    stoActivitySatisfaction gauges;
    // With 5 in place beforehand, the 100 expected below shows that a damaged gauge falls back to
    // the default and does not keep its earlier value.
    gauges.m_fFun = 5.0f;
    // Version 1 stores Security and Money ahead of the six older gauges. Here Security is NaN,
    // Money is infinite, and index 1 of the loop, Fun, is NaN; the others are 50.
    auto in = ReaderOfBytes(sbChunkBytes(1, [nan](oxStreamIO& out) {
        sbPut<f32>(out, nan);
        sbPut<f32>(out, std::numeric_limits<f32>::infinity());
        for (u32 i = 0; i < 6; ++i)
            sbPut<f32>(out, i == 1 ? nan : 50.0f);
    }));
    EXPECT_TRUE(gauges.Serialize(*in));
    EXPECT_EQ(100.0f, gauges.m_fSecurity);
    EXPECT_EQ(100.0f, gauges.m_fMoney);
    EXPECT_EQ(100.0f, gauges.m_fFun);
    EXPECT_EQ(50.0f, gauges.m_fGlobalActivity);
    // Three damaged values in one chunk give a single error entry.
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR));

    m_pLog->Clear();
    // One value where version 1 needs eight.
    auto cut = ReaderOfBytes(sbChunkBytes(1, [](oxStreamIO& out) { sbPut<f32>(out, 1.0f); }));
    EXPECT_FALSE(gauges.Serialize(*cut));
    // Even after a failed read the stream stands at the end of the chunk.
    EXPECT_EQ(cut->GetSize(), cut->Tell());
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, "is cut off"));
}

TEST_F(BookedActivityTest, GoldenChunks)
{
    stoActivitySatisfaction gauges = MakeBookedActivity().m_Satisfaction;
    const std::vector<u8> gaugeBytes = Written([&](oxStreamIO& out, cbSave&) { gauges.Serialize(out); });
    ExpectGolden("stoActivitySatisfaction_v1.bin", gaugeBytes);
    stoActivitySatisfaction readGauges;
    // The read starts from the stored file, and writing the result again must give the same bytes,
    // which covers the gauges not checked one by one.
    EXPECT_TRUE(ReadBack(Golden("stoActivitySatisfaction_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return readGauges.Serialize(in); }));
    EXPECT_EQ(gaugeBytes, Written([&](oxStreamIO& out, cbSave&) { readGauges.Serialize(out); }));
    ExpectGolden("stoActivitySatisfaction_v0.bin", OldGaugeBytes(7.0f));
    stoActivitySatisfaction oldGauges;
    EXPECT_TRUE(ReadBack(Golden("stoActivitySatisfaction_v0.bin"),
                         [&](oxStreamIO& in, cbSave&) { return oldGauges.Serialize(in); }));
    EXPECT_EQ(7.0f, oldGauges.m_fGlobalActivity);
    // Version 0 has no Security, so the default of a new object remains.
    EXPECT_EQ(100.0f, oldGauges.m_fSecurity);

    stoActivity activity = MakeBookedActivity();
    const std::vector<u8> bytes =
        Written([&](oxStreamIO& out, cbSave& save) { WithDayArchive(save, [&] { return activity.Serialize(out); }); });
    ExpectGolden("stoActivity_v1.bin", bytes);
    stoActivity read;
    EXPECT_TRUE(ReadBack(Golden("stoActivity_v1.bin"), [&](oxStreamIO& in, cbSave& save) {
        return WithDayArchive(save, [&] { return read.Serialize(in); });
    }));
    EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave& save) {
                  WithDayArchive(save, [&] { return read.Serialize(out); });
              }));
    // The same layout as a version 0 activity written by hand above. The entrance is a plain zero,
    // so no archive is needed to write it.
    const std::vector<u8> v0 = sbChunkBytes(0, [](oxStreamIO& out) {
        sbPut<f64>(out, 3.5);
        sbPut<u32>(out, 9);
        stTimeSlot("13-15").Serialize(out);
        stoActivitySatisfaction().Serialize(out);
        sbPut<u32>(out, 0);
    });
    ExpectGolden("stoActivity_v0.bin", v0);
    stoActivity old = MakeBookedActivity();
    EXPECT_TRUE(ReadBack(Golden("stoActivity_v0.bin"), [&](oxStreamIO& in, cbSave& save) {
        return WithDayArchive(save, [&] { return old.Serialize(in); });
    }));
    EXPECT_EQ(3.5, old.m_dMoneySpent);
    EXPECT_EQ(13u, old.m_TimeSlot.m_uStartTime);
    EXPECT_EQ(63u, old.m_uAttractivenessScore);
}
