// The city history's gathering in a small city of citizens: the whole city's
// citizen-weighted averages and the per-richness records come from the citizen
// manager and the city information.
#include <gtest/gtest.h>

#include "../../SimCitizen/tests/sczCitizenWorld.h"
#include "scCityManager.h"
#include "scHistoCity.h"

namespace
{
class CityHistoryGather : public sczCitizenWorld
{};
} // namespace

TEST_F(CityHistoryGather, TheWholeCityWeighsEachLevelByItsCitizens)
{
    const struct
    {
        const char* name;
        u32 first;  // citizens of culture 0 (richness 1)
        u32 second; // citizens of culture 1 (richness 2)
        f32 prices;
    } cases[] = {{"25 and 75", 25, 75, 70.0f}, {"none", 0, 0, 100.0f}, {"only the first", 10, 0, 40.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scCityManager city(nullptr);
        city.GetCityInfo(1)->m_fPricesSat = 40.0f;
        city.GetCityInfo(2)->m_fPricesSat = 80.0f;
        city.GetCityInfo(2)->m_fImmigrationRate = 2.0f;
        std::vector<sczCoCitizen*> made;
        for (u32 i = 0; i < c.first; ++i)
            made.push_back(NewCitizen(0));
        for (u32 i = 0; i < c.second; ++i)
            made.push_back(NewCitizen(1));
        scHistoCity& history = m_pHistory->GetCityHistory();
        history.Init();
        history.FetchManagers();
        ASSERT_TRUE(history.Update(0, 0));
        const scHistoStep& step = *history.GetCurrentStep();
        ASSERT_EQ(4u, step.CitizenRichness.size());
        EXPECT_EQ(c.first, step.CitizenRichness[0].NbCitizen);
        EXPECT_EQ(c.second, step.CitizenRichness[1].NbCitizen);
        EXPECT_EQ(c.first + c.second, step.CitizenAll.NbCitizen);
        EXPECT_EQ(c.first + c.second, step.CitizenAll.NbJobless);
        EXPECT_EQ(c.first, step.CitizenRichness[0].NbHomeless);
        EXPECT_FLOAT_EQ(c.prices, step.CitizenAll.Satisfaction.Prices);
        EXPECT_FLOAT_EQ(c.first + c.second ? 2.0f * c.second / (c.first + c.second) : 0.0f,
                        step.CitizenAll.ImmigrationRate);
        EXPECT_EQ(2.0f, step.CitizenRichness[1].ImmigrationRate);
        EXPECT_EQ(3u, history.GetGlobals().CurrentTurn);
        EXPECT_EQ(4u, history.GetGlobals().CurrentStep);
        for (sczCoCitizen* citizen : made)
            m_pManager->DoCitizenLeaveCity(citizen);
    }
}
