// The sample city's traffic over six years, read from the list "Game/VehicleListEachTurn" writes
// at each month's start: vehicles never stand inside each other (none within 1 m of another), the
// city's own cars never outnumber what the lanes may hold, and the list's file is new or refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "amaHeadlessRun.h"
#include "amaProcessRun.h"

namespace sample_city_traffic
{
struct Vehicle
{
    std::string m_sClass;
    double m_dX = 0, m_dY = 0;
    int m_iLane = -1;
    double m_dSpeed = 0;
};

struct Lane
{
    int m_iVehicles = 0, m_iBuses = 0, m_iCapacity = 0;
};

// One month's block of the list.
struct Month
{
    int m_iTurn = 0, m_iVehicles = 0, m_iLanes = 0;
    long m_lCapacity = 0;
    std::vector<Lane> m_vLanes;
    std::vector<Vehicle> m_vVehicles;
    std::vector<std::string> m_vUnread;
};

// The list's blocks; a line that is none of its three kinds goes to the block's unread lines.
std::vector<Month> ReadMonths(const std::string& text)
{
    std::vector<Month> months;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        Month head;
        Lane lane;
        int index = -1;
        Vehicle vehicle;
        char cls[64] = {0};
        double z = 0, heading = 0;
        if (std::sscanf(line.c_str(), "turn %d: %d vehicles on %d vehicle lanes of capacity %ld", &head.m_iTurn,
                        &head.m_iVehicles, &head.m_iLanes, &head.m_lCapacity) == 4)
            months.push_back(head);
        else if (months.empty())
            continue;
        else if (std::sscanf(line.c_str(), "lane %d: %d vehicles (%d buses) of capacity %d", &index, &lane.m_iVehicles,
                             &lane.m_iBuses, &lane.m_iCapacity) == 4 &&
                 index == (int)months.back().m_vLanes.size())
            months.back().m_vLanes.push_back(lane);
        else if (std::sscanf(line.c_str(), "%63s %lf %lf %lf %lf lane %d speed %lf", cls, &vehicle.m_dX, &vehicle.m_dY,
                             &z, &heading, &vehicle.m_iLane, &vehicle.m_dSpeed) == 7)
        {
            vehicle.m_sClass = cls;
            months.back().m_vVehicles.push_back(vehicle);
        }
        else
            months.back().m_vUnread.push_back(line);
    }
    return months;
}

// Six years of the sample city with the list, in one fresh process; read once for all the checks.
class SampleCityTraffic : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pRun = new ProcessRun("sample_city_traffic");
        s_pRun->CopyData();
        s_Result =
            s_pRun->Run(SampleCityArguments({"Platform/QuitAfterTurns=72", "Game/VehicleListEachTurn=Traffic.txt"}));
        s_Months = ReadMonths(ReadFile(s_pRun->GetSaves() / "Traffic.txt"));
    }
    static void TearDownTestSuite()
    {
        delete s_pRun;
        s_pRun = nullptr;
    }
    void SetUp() override { ASSERT_EQ(0, s_Result.m_iExitCode) << s_Result.m_sConsole; }

    static ProcessRun* s_pRun;
    static RunResult s_Result;
    static std::vector<Month> s_Months;
};
ProcessRun* SampleCityTraffic::s_pRun = nullptr;
RunResult SampleCityTraffic::s_Result;
std::vector<Month> SampleCityTraffic::s_Months;

// One block a month, numbered in order, whose counts are those of its lane and vehicle lines; the
// grid's lanes are bound from the second month on, and from the third the city's own cars drive.
TEST_F(SampleCityTraffic, EveryMonthListsItsLanesAndVehicles)
{
    ASSERT_EQ(72u, s_Months.size());
    for (size_t m = 0; m < s_Months.size(); ++m)
    {
        const Month& month = s_Months[m];
        SCOPED_TRACE(testing::Message() << "month " << m + 1);
        EXPECT_EQ((int)m + 1, month.m_iTurn);
        EXPECT_EQ(std::vector<std::string>{}, month.m_vUnread);
        EXPECT_EQ(month.m_iLanes, (int)month.m_vLanes.size());
        EXPECT_EQ(month.m_iVehicles, (int)month.m_vVehicles.size());
        long capacity = 0;
        std::vector<int> perLane(month.m_vLanes.size(), 0);
        for (const Lane& lane : month.m_vLanes)
            capacity += lane.m_iCapacity;
        EXPECT_EQ(month.m_lCapacity, capacity);
        for (const Vehicle& vehicle : month.m_vVehicles)
        {
            ASSERT_GE(vehicle.m_iLane, 0);
            ASSERT_LT(vehicle.m_iLane, (int)perLane.size());
            ++perLane[(size_t)vehicle.m_iLane];
        }
        for (size_t l = 0; l < perLane.size(); ++l)
            EXPECT_EQ(month.m_vLanes[l].m_iVehicles, perLane[l]) << "lane " << l;
        if (m >= 1)
        {
            EXPECT_GE(month.m_iLanes, 90);
        }
        int cars = 0;
        for (const Vehicle& vehicle : month.m_vVehicles)
            cars += vehicle.m_sClass == "VEHICLE" ? 1 : 0;
        if (m >= 2)
        {
            EXPECT_GE(cars, 1);
        }
    }
}

// At every month's start no two vehicles stand within 1 m of each other. A lane's queue holds its
// vehicles bumper to bumper, their centres their half lengths and the standing room apart (5 m
// for two of the sample's cars), so no queue holds two that near either: two of one lane standing
// that near stand inside each other.
TEST_F(SampleCityTraffic, NoTwoVehiclesStandWithinAMetreOfEachOther)
{
    ASSERT_EQ(72u, s_Months.size());
    for (size_t m = 0; m < s_Months.size(); ++m)
    {
        const std::vector<Vehicle>& vehicles = s_Months[m].m_vVehicles;
        int near = 0;
        std::ostringstream first;
        for (size_t i = 0; i < vehicles.size(); ++i)
            for (size_t k = i + 1; k < vehicles.size(); ++k)
            {
                const Vehicle& a = vehicles[i];
                const Vehicle& b = vehicles[k];
                if (std::hypot(a.m_dX - b.m_dX, a.m_dY - b.m_dY) >= 1.0)
                    continue;
                if (++near <= 3)
                    first << "\n  " << a.m_sClass << " " << a.m_dX << " " << a.m_dY << " lane " << a.m_iLane
                          << " speed " << a.m_dSpeed << " and " << b.m_sClass << " " << b.m_dX << " " << b.m_dY
                          << " lane " << b.m_iLane << " speed " << b.m_dSpeed;
            }
        EXPECT_EQ(0, near) << "pairs within 1 m at the start of month " << m + 1 << ", the first:" << first.str();
    }
}

// At every month's start the city's own vehicles (all but the buses, which follow their line) are
// no more than the lanes' capacity at its most, so their count cannot grow past it.
TEST_F(SampleCityTraffic, TheCitysVehiclesStayWithinTheLanesCapacity)
{
    ASSERT_EQ(72u, s_Months.size());
    for (size_t m = 0; m < s_Months.size(); ++m)
    {
        const Month& month = s_Months[m];
        int buses = 0;
        for (const Vehicle& vehicle : month.m_vVehicles)
            buses += vehicle.m_sClass == "VEHICLE_BUS" ? 1 : 0;
        EXPECT_LE(month.m_iVehicles - buses, month.m_lCapacity) << "month " << m + 1;
    }
}

// The turn's block as the run writes it: the head line, every lane, then every vehicle in lane
// order with its lane and speed.
TEST(SampleCityTrafficText, ATurnsBlockListsItsLanesThenItsVehicles)
{
    std::vector<amaHeadlessRun::LaneEntry> lanes(3);
    lanes[0].m_uCapacity = 2;
    lanes[1].m_uCapacity = 4;
    lanes[1].m_uBuses = 1;
    lanes[1].m_vVehicles = {{"VEHICLE_BUS", 5.f, 2.f, 0.5f, 90.f}, {"VEHICLE", -3.25f, 7.f, 0.f, 180.f}};
    lanes[1].m_vSpeeds = {10.f, 0.f};
    lanes[2].m_vVehicles = {{"VEHICLE", 1.f, -1.f, 0.f, 0.f}};
    lanes[2].m_vSpeeds = {12.5f};
    EXPECT_EQ("turn 7: 3 vehicles on 3 vehicle lanes of capacity 6\n"
              "lane 0: 0 vehicles (0 buses) of capacity 2\n"
              "lane 1: 2 vehicles (1 buses) of capacity 4\n"
              "lane 2: 1 vehicles (0 buses) of capacity 0\n"
              "VEHICLE_BUS 5.000 2.000 0.500 90.00 lane 1 speed 10.00\n"
              "VEHICLE -3.250 7.000 0.000 180.00 lane 1 speed 0.00\n"
              "VEHICLE 1.000 -1.000 0.000 0.00 lane 2 speed 12.50\n",
              amaHeadlessRun::s_TurnTrafficText(7, lanes));
    EXPECT_EQ("turn 1: 0 vehicles on 0 vehicle lanes of capacity 0\n", amaHeadlessRun::s_TurnTrafficText(1, {}));
    const std::vector<Month> read = ReadMonths(amaHeadlessRun::s_TurnTrafficText(7, lanes));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(3u, read[0].m_vLanes.size());
    EXPECT_EQ(3u, read[0].m_vVehicles.size());
    EXPECT_TRUE(read[0].m_vUnread.empty());
}

// A list already there is neither replaced nor added to: the run says so in an Error and plays on.
TEST(SampleCityTrafficFile, AListAlreadyThereIsRefused)
{
    ProcessRun run("sample_city_traffic_file");
    run.CopyData();
    const RunResult first =
        run.Run(SampleCityArguments({"Platform/QuitAfterTurns=2", "Game/VehicleListEachTurn=Traffic.txt"}));
    ASSERT_EQ(0, first.m_iExitCode) << first.m_sConsole;
    const std::string written = ReadFile(run.GetSaves() / "Traffic.txt");
    EXPECT_EQ(2u, ReadMonths(written).size());
    const RunResult second =
        run.Run(SampleCityArguments({"Platform/QuitAfterTurns=2", "Game/VehicleListEachTurn=Traffic.txt"}));
    ASSERT_EQ(0, second.m_iExitCode) << second.m_sConsole;
    EXPECT_EQ(written, ReadFile(run.GetSaves() / "Traffic.txt"));
    std::istringstream log(second.m_sLog);
    int errors = 0;
    for (std::string line; std::getline(log, line);)
        errors += line.find("\tError") != std::string::npos &&
                  line.find("Game/VehicleListEachTurn: the vehicle list") != std::string::npos;
    EXPECT_EQ(1, errors) << second.m_sLog;
}
} // namespace sample_city_traffic
