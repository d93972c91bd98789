// Closing the window of a run that has months to play and a city to save at its end: the run ends
// at once as an interrupt ends it, with one line on standard output saying the window was closed,
// how many months were played and that the city was not saved, and no save is written.
// Without Xvfb the tests are skipped with a message; without GL they are skipped too.
#include <gtest/gtest.h>

#include "amaWindowRun.h"

using namespace amaWindow;

namespace
{
class SampleCityWindowClose : public SampleCityWindow
{};
} // namespace

TEST_F(SampleCityWindowClose, ClosingTheWindowBeforeTheRunsEndSaysSoAndWhatWasNotSaved)
{
    // The input does nothing: the window is closed once the city is shown.
    const auto input = [](tfXvfbDisplay&, unsigned long, int, int) {};
    const WindowRun run = RunInWindow(m_Display, "sample_city_window_close", input,
                                      {"Platform/QuitAfterTurns=12", "Game/SaveCityAtQuit=W.sav"});
    ASSERT_TRUE(run.m_bShown) << run.m_Result.m_sConsole;
    EXPECT_EQ(0, run.m_Result.m_iExitCode) << run.m_Result.m_sOutput << run.m_Result.m_sConsole;
    // A start city named in the install folder is saved beside it, and shown by that name.
    const std::string line =
        "The window was closed after 0 of 12 months: the city was not saved (W.sav was not written)\n";
    EXPECT_EQ(1u, CountOccurrences(run.m_Result.m_sOutput, line)) << run.m_Result.m_sOutput;
    EXPECT_EQ(1u, CountOccurrences(run.m_Result.m_sOutput, "The window was closed")) << run.m_Result.m_sOutput;
    EXPECT_EQ(std::string::npos, run.m_Result.m_sOutput.find("The city is saved")) << run.m_Result.m_sOutput;
}
