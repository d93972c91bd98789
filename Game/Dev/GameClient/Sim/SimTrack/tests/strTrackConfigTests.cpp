/*
 * Checks what the track manager makes of the vehicle tags and of the track parameter file. A test
 * first loads the tags and then starts the tracks, since vehicle names in the parameter file are
 * resolved against the tags; an empty file name starts the manager on its built-in values. Lookups
 * go through the manager by index or by normalised name, and the recording log shows which bad
 * entries were reported and how often. The remaining tests cover compatibility between parameter
 * sets, the render flags exposed as properties, and warnings for misspelt keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "mpIterator.h"
#include "mpProperty.h"
#include "mpVariable.h"
#include "strTrackParams.h"
#include "strTrackTestWorld.h"

namespace
{
// Adds nothing to the shared world; it only gives these tests a suite name of their own.
struct TrackConfigVehicles : strTrackTestWorld
{};

TEST_F(TrackConfigVehicles, IndexIsThePlaceAmongVehicleChildren)
{
    LoadTags(kVehicleTags);
    strTrackManager& tracks = StartTracks("");
    // Taken after the start, so that errors already logged by then do not disturb the counts
    // below.
    const size_t before = m_Log.Count(oxLogType_ERROR_BUILD);
    struct Case
    {
        const char* m_pName;
        u32 m_uIndex;
    };
    // Indexes follow the order of the children, from 0. 0xFFFFFFFF is the answer for a name that
    // is not found, and the Vehicle tag itself is no type, only the parent of them.
    const Case cases[] = {{"Car", 0},
                          {"Bus", 1},
                          {"Pedestrian", 2},
                          {"Truck", 0xFFFFFFFFu},
                          {"Truck2", 0xFFFFFFFFu},
                          {"Building", 0xFFFFFFFFu},
                          {"Vehicle", 0xFFFFFFFFu}};
    // With false as second argument a failed lookup stays silent; the same lookup with true,
    // further down, adds exactly one build error.
    for (const Case& c : cases)
        EXPECT_EQ(c.m_uIndex, tracks.GetVehicleTypeId(c.m_pName, false)) << c.m_pName;
    EXPECT_EQ(before, m_Log.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ(0xFFFFFFFFu, tracks.GetVehicleTypeId("Truck", true));
    EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR_BUILD, "Unknown vehicle <Truck>, check Tags.cfg"));
    EXPECT_EQ(3u, tracks.GetVehicleTypeCount());
    EXPECT_STREQ("Bus", tracks.GetVehicleTypeName(1));
    // Valid indexes are 0 to 2, so the count itself, 3, is already out of range and gives null.
    EXPECT_EQ(nullptr, tracks.GetVehicleTypeName(3));
}

TEST_F(TrackConfigVehicles, WithoutVehicleTagEveryLookupFails)
{
    // Bus sits under Vehicles, which must not be taken for Vehicle: the tag name has to match in
    // full.
    LoadTags("<Tags><Car/><Vehicles><Bus/></Vehicles></Tags>");
    strTrackManager& tracks = StartTracks("");
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "Cannot find tag <Vehicle>, check Tags.cfg"));
    // A top-level tag is no vehicle type either.
    EXPECT_EQ(0xFFFFFFFFu, tracks.GetVehicleTypeId("Car", false));
    EXPECT_EQ(0xFFFFFFFFu, tracks.GetVehicleTypeId("Bus", false));
    EXPECT_EQ(0u, tracks.GetVehicleTypeCount());
    EXPECT_EQ(nullptr, tracks.GetVehicleTypeName(0));
}

TEST_F(TrackConfigVehicles, ColoursFromDefaultAndNamedChildren)
{
    LoadTags(kVehicleTags);
    strTrackManager& tracks = StartTracks(DataFile("TrackConfigParams.cfg"));
    struct Case
    {
        u32 m_uIndex;
        mgColor m_Color;
    };
    // The file gives type 1 a colour of its own, while 0 and 2 share the file's general one.
    // Indexes from 3 on name no type and fall back to the built-in colour, the same one type 0 has
    // when no file is loaded.
    const Case cases[] = {{0, mgColor(10, 20, 30, 40)},
                          {1, mgColor(1, 2, 3, 4)},
                          {2, mgColor(10, 20, 30, 40)},
                          {3, mgColor(128, 56, 175, 200)},
                          {200, mgColor(128, 56, 175, 200)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_Color, tracks.GetVehicleColor(c.m_uIndex)) << c.m_uIndex;
}

TEST_F(TrackConfigVehicles, CapacityReductions)
{
    LoadTags(kVehicleTags);
    {
        strTrackManager& tracks = StartTracks("");
        EXPECT_FLOAT_EQ(0.33333334f, tracks.GetCapacityReduction(smtECapacityReduction_HEAVY));
        EXPECT_FLOAT_EQ(0.6666667f, tracks.GetCapacityReduction(smtECapacityReduction_LIGHT));
        // Both intermediate values in this test fit (heavy + 2 * light) / 3: here (1/3 + 4/3) / 3
        // = 5/9, and with the file (0.2 + 1.0) / 3 = 0.4.
        EXPECT_FLOAT_EQ(0.5555556f, tracks.GetCapacityReduction(smtECapacityReduction_INTERMEDIATE));
        EXPECT_FLOAT_EQ(0.0f, tracks.GetCapacityReduction(smtECapacityReduction_HEAVYWITHFADE));
        EXPECT_EQ(mgColor(128, 56, 175, 200), tracks.GetVehicleColor(0));
    }
    strTrackManager& tracks = StartTracks(DataFile("TrackConfigParams.cfg"));
    EXPECT_FLOAT_EQ(0.2f, tracks.GetCapacityReduction(smtECapacityReduction_HEAVY));
    EXPECT_FLOAT_EQ(0.5f, tracks.GetCapacityReduction(smtECapacityReduction_LIGHT));
    // Always derived from the two others, whatever the file says.
    EXPECT_FLOAT_EQ(0.4f, tracks.GetCapacityReduction(smtECapacityReduction_INTERMEDIATE));
}

struct TrackConfigParams : strTrackTestWorld
{
    // Looks the name up in the running manager, so StartTracks must come first. An ASSERT cannot
    // be used in a function that returns a value, so a missing name is noted as a failure and a
    // shared default object is returned, which lets the test go on without dereferencing null. Do
    // not write to the result, as later calls may get the same object.
    strTrackParams& Params(const char* name)
    {
        strTrackParams* params = m_pTracks->FindParams(name);
        EXPECT_NE(nullptr, params) << name;
        static strTrackParams s_Missing;
        return params ? *params : s_Missing;
    }
};

TEST_F(TrackConfigParams, SpeedsAreHeldInMetresPerSecond)
{
    LoadTags(kVehicleTags);
    StartTracks(DataFile("TrackConfigParams.cfg"));
    // Truck is no vehicle type: reported once and skipped.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "Unknown vehicle <Truck>, check Tags.cfg"));
    strTrackParams& speeds = Params("Speeds");
    // There are four records but only three vehicle types, so the size of this list does not tell
    // which types are allowed; HasVehicle does.
    ASSERT_EQ(4u, speeds.GetVehicleParams().size());
    // The file's 36 km/h is held as 36 / 3.6 = 10.
    EXPECT_FLOAT_EQ(10.0f, speeds.GetMaxSpeed(0));
    EXPECT_FLOAT_EQ(13.9f, speeds.GetMaxSpeed(1));
    EXPECT_FLOAT_EQ(30.0f / 3.6f, speeds.GetMaxSpeed(2));
    // A type without a record gives speed 0 rather than an error.
    EXPECT_FLOAT_EQ(0.0f, speeds.GetMaxSpeed(5));
    EXPECT_TRUE(speeds.HasVehicle(1));
    EXPECT_FALSE(speeds.HasVehicle(3));
    // The property reads back in km/h.
    strTrackVehicleParams car = speeds.GetVehicleParams()[0];
    mpProperty* property = car.GetProperty("MaxSpeed");
    ASSERT_NE(nullptr, property);
    // The cast gives null if the property is not held as f32, and the next line stops the test
    // before it is used.
    auto* variable = dynamic_cast<mpVariable<f32>*>(property->GetVariable(&car));
    ASSERT_NE(nullptr, variable);
    // Compared with a tolerance, because the value has been through the factor 3.6 in both
    // directions.
    EXPECT_NEAR(36.0f, *variable->GetValuePtr(), 1e-4f);
    EXPECT_EQ(4u, speeds.GetCapacity());
    EXPECT_EQ(strETrackClassType_TRAFFIC, speeds.GetClassType());
}

TEST_F(TrackConfigParams, DefaultsAndNames)
{
    LoadTags(kVehicleTags);
    strTrackManager& tracks = StartTracks(DataFile("TrackConfigParams.cfg"));
    strTrackParams& plain = Params("Plain");
    // The values from here to the jam ratio are what an entry has when the file does not set them;
    // the COUNT value of the behaviour means that none was chosen.
    EXPECT_EQ(1u, plain.GetCapacity());
    EXPECT_EQ(strETrackClassType_BASE, plain.GetClassType());
    EXPECT_EQ(stETrafficBehaviour_COUNT, plain.GetTrafficBehaviour());
    EXPECT_FLOAT_EQ(10.0f, plain.GetMaxTrafficJamRatio());
    EXPECT_TRUE(plain.IsTrafficEnabled());
    EXPECT_FALSE(plain.HasVehicle(0));
    EXPECT_EQ(1, plain.GetIndex());
    // The name is the element's text beside its children, normalised.
    EXPECT_STREQ("speeds", Params("SPEEDS").GetName().c_str());
    EXPECT_EQ(strETrackClassType_CONNECTION, Params("path/with/backslashes").GetClassType());
    // Compares addresses: case and the direction of the slashes must not matter, and both
    // spellings have to find the same object, not an equal copy.
    EXPECT_EQ(&Params("path/with/backslashes"), tracks.FindParams("PATH\\With\\BackSlashes"));
    EXPECT_EQ(nullptr, tracks.FindParams("Nothing"));
}

TEST_F(TrackConfigParams, TrackTagTexts)
{
    LoadTags(kVehicleTags);
    StartTracks(DataFile("TrackConfigParams.cfg"));
    struct Case
    {
        const char* m_pName;
        u32 m_uTags;
    };
    const Case cases[] = {{"TagNone", 0}, {"TagZero", 0}, {"TagName", 1}, {"TagOne", 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_uTags, Params(c.m_pName).GetTags()) << c.m_pName;
        // Ties the raw bits to the query: HasTag must answer true exactly where the expected bits
        // are not 0.
        EXPECT_EQ(c.m_uTags != 0, Params(c.m_pName).HasTag(strETrackTag_NOTRACKCONNECTION)) << c.m_pName;
    }
}

TEST_F(TrackConfigParams, JamRatioAtOrBelowZeroIsKeptAtTen)
{
    LoadTags(kVehicleTags);
    StartTracks(DataFile("TrackConfigParams.cfg"));
    // The refused value leaves the default of 10 in place, the same as an entry that sets none.
    EXPECT_FLOAT_EQ(10.0f, Params("Jammed").GetMaxTrafficJamRatio());
    // Searches for the key's name only, so the message may be reworded as long as it still names
    // the key.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("MaxTrafficJamRatio") != std::string::npos;
    }));
}

TEST_F(TrackConfigParams, Compatibility)
{
    // Sets only the class and the vehicles, so the cases differ in nothing else.
    auto make = [](strETrackClassType type, std::initializer_list<s32> vehicles) {
        strTrackParams params;
        params.m_eClassType = type;
        for (s32 v : vehicles)
        {
            strTrackVehicleParams record;
            record.m_iVehicleType = v;
            params.m_vVehicles.push_back(record);
        }
        return params;
    };
    const strTrackParams current = make(strETrackClassType_TRAFFIC, {1, 2});
    struct Case
    {
        strTrackParams m_Restored;
        bool m_bCompatible;
    };
    // The restored set must have the same class and hold every vehicle of the current one; order
    // and extras do not count. {2, 1, 3} covers {1, 2}, while {1} lacks 2. The relation is
    // one-sided, so the two sides must not be swapped.
    const Case cases[] = {{make(strETrackClassType_TRAFFIC, {2, 1, 3}), true},
                          {make(strETrackClassType_TRAFFIC, {1}), false},
                          {make(strETrackClassType_TRAFFICBASE, {2, 1, 3}), false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bCompatible, current.IsCompatibleWith(c.m_Restored));
}

TEST_F(TrackConfigParams, RenderFlagsAreProperties)
{
    LoadTags(kVehicleTags);
    strTrackManager& tracks = StartTracks("");
    const char* paths[] = {"Track/RenderTrackConnection",    "Track/RenderTrackCurved",   "Track/RenderPlug",
                           "Track/RenderMetaTrack",          "Track/RenderMetaJunction",  "Track/RenderMetaTrackSpawn",
                           "Track/RenderMetaLaneConnection", "Track/RenderMetaTrackSpeed"};
    // Runs parallel to the paths above: entry i here must be the field behind path i. A new flag
    // goes into both arrays and raises the loop's limit of 8.
    bool* flags[] = {
        &tracks.m_bRenderTrackConnection,    &tracks.m_bRenderTrackCurved,   &tracks.m_bRenderPlug,
        &tracks.m_bRenderMetaTrack,          &tracks.m_bRenderMetaJunction,  &tracks.m_bRenderMetaTrackSpawn,
        &tracks.m_bRenderMetaLaneConnection, &tracks.m_bRenderMetaTrackSpeed};
    for (u32 i = 0; i < 8; ++i)
    {
        mpProperty* property = tracks.GetProperty(paths[i]);
        ASSERT_NE(nullptr, property) << paths[i];
        auto* variable = dynamic_cast<mpVariable<bool>*>(property->GetVariable(&tracks));
        ASSERT_NE(nullptr, variable) << paths[i];
        variable->SetValue(true);
        // Reads the field directly, to show that setting the property writes the manager's own
        // member and not a copy.
        EXPECT_TRUE(*flags[i]) << paths[i];
    }
    EXPECT_EQ(nullptr, tracks.GetProperty("Track/RenderBuildingCollision"));
}

// A key no part of the track reader takes, in any record of the file (a lane, a vehicle's speed,
// a pattern, its junction, track and plug), is warned about once with the file, its line and the
// key; the keys the records' readers take themselves are not, and a second reading of the file
// adds no warning.
TEST_F(TrackConfigParams, AMisspeltKeyIsWarnedAboutOnceWithItsFileAndLine)
{
    LoadTags(kVehicleTags);
    const std::string file = DataFile("TrackConfigUnknownKeys.cfg");
    StartTracks(file);
    const struct
    {
        const char* m_szKey;
        u32 m_uLine;
    } rows[] = {
        {"SimTracks/TRACKPARAMS/Capacty", 3},
        {"SimTracks/TRACKPARAMS/Vehicle/MaxSped", 4},
        {"SimTracks/TRACKPARAMS/Vehicle/MaxSped", 9},
        {"SimTracks/TRACKPATTERN/TrackWidht", 11},
        {"SimTracks/TRACKPATTERN/Junction0/Dockng", 12},
        {"SimTracks/TRACKPATTERN/Track/Orientaton", 13},
        {"SimTracks/TRACKPATTERN/Plug/LocalDri", 14},
    };
    for (const auto& row : rows)
        EXPECT_EQ(1u, m_Log.Count(oxLogType_WARNING, std::string("The key \"") + row.m_szKey + "\" in \"" + file +
                                                         "\" (line " + std::to_string(row.m_uLine) +
                                                         ") is read by no part of the game (is it misspelt?); it "
                                                         "is ignored"))
            << row.m_szKey << " line " << row.m_uLine;
    // The loop proves that the seven messages are there; this total proves that there are no
    // others.
    EXPECT_EQ(std::size(rows), m_Log.Count(oxLogType_WARNING)) << "the keys the readers take are not warned about";
    // The misspelt speed is not taken: the car keeps the default speed, the bus gets its own.
    strTrackParams& road = Params("road");
    // Taken from a fresh record instead of a literal, so the test follows the default if it
    // changes.
    EXPECT_FLOAT_EQ(strTrackVehicleParams().m_fMaxSpeed, road.GetMaxSpeed(0));
    // 45 km/h is held as 12.5.
    EXPECT_FLOAT_EQ(45.0f / 3.6f, road.GetMaxSpeed(1));

    StartTracks(file);
    EXPECT_EQ(std::size(rows), m_Log.Count(oxLogType_WARNING)) << "warned once";
}
} // namespace
