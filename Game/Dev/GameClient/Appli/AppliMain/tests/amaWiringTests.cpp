// The links records after the program's real start-up (the composition root that
// townforge builds, headless, in a child process): every entry is filled, or
// listed as waiting for a rendering, display, view, editor or live library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "amaStartApplication.h"
#include "amaWireLinks.h"
#include "ggLightFXManager.h"
#include "ggManager.h"
#include "sbSimLinks.h"
#include "scCityAccount.h"

namespace
{
// The libraries a waiting entry may wait for: those above the simulation that are not built yet.
const char* const kWaitingLibraries[] = {"(gg_gamegraphics)", "(gc_display)", "(gc_view)", "(gc_editor)", "(gc_live)"};

bool NamesAWaitingLibrary(const std::string& provider)
{
    for (const char* library : kWaitingLibraries)
        if (provider.size() >= std::string(library).size() &&
            provider.compare(provider.size() - std::string(library).size(), std::string::npos, library) == 0)
            return true;
    return false;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "; ";
    return text;
}

int WiredScenario()
{
    amaMainApplication* application = StartApplication("");
    const std::vector<std::string> unexpected = amaListUnexpectedEmptyLinks();
    if (!unexpected.empty())
        return Finish(application, TF_CHILD_FAILED(1, "!unexpected.empty()", Join(unexpected)));
    // Every listed entry is one of the records' and is empty: no stale name in the list.
    std::vector<std::string> empty, badProvider;
    for (const cglLinkEntry& entry : amaListLinks())
    {
        const std::string name = std::string(entry.m_pRecord) + ", " + entry.m_pName;
        if (!entry.m_bFilled)
            empty.push_back(name);
        if (!entry.m_bFilled && !NamesAWaitingLibrary(entry.m_pFiller))
            badProvider.push_back(name + " (provider: " + entry.m_pFiller + ")");
    }
    if (empty != amaListWaitingLinks())
        return Finish(application,
                      TF_CHILD_FAILED(2, "empty != amaListWaitingLinks()",
                                      "empty: " << Join(empty) << " listed: " << Join(amaListWaitingLinks())));
    if (!badProvider.empty())
        return Finish(application, TF_CHILD_FAILED(3, "!badProvider.empty()", Join(badProvider)));
    // An entry the program should fill and did not is found, by name.
    sbSimLinks& sim = sbSimLinks::s_Get();
    const auto zoneName = sim.m_pfnZoneName;
    sim.m_pfnZoneName = nullptr;
    const std::vector<std::string> missing = amaListUnexpectedEmptyLinks();
    sim.m_pfnZoneName = zoneName;
    const std::vector<std::string> expected = {"sbSimLinks, zone name (provider: the application entity manager)"};
    if (missing != expected)
        return Finish(application, TF_CHILD_FAILED(4, "missing != expected", Join(missing)));
    return Finish(application, 0);
}
// A city account built in the started program is heard by the graphics root's lighting devices.
int CityBalanceScenario()
{
    amaMainApplication* application = StartApplication("");
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggLightFXManager* lights = root ? root->GetLightFXManager() : nullptr;
    if (!lights)
        return Finish(application, TF_CHILD_FAILED(1, "lights", "no lighting-device manager in the started program"));
    {
        scCityAccount account;
        account.GetCashFlowSignal()(-250.0);
        if (lights->GetBalance() != -250.0)
            return Finish(application, TF_CHILD_FAILED(2, "lights->GetBalance() == -250.0", lights->GetBalance()));
    }
    return Finish(application, 0);
}
} // namespace

TEST(WiringDeathTest, ACityAccountsBalanceReachesTheLightingDevices)
{
    EXPECT_EXIT(std::exit(CityBalanceScenario()), ::testing::ExitedWithCode(0), "");
}

TEST(WiringDeathTest, EveryLinkOfTheStartedProgramIsFilledOrListedAsWaiting)
{
    EXPECT_EXIT(std::exit(WiredScenario()), ::testing::ExitedWithCode(0), "");
}
