// The schedule order of two simulation functions, and the unsigned trigger
// step and sub-step that a file's -1 fills with every bit.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "scClockTestSupport.h"
#include "scSimFunction.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
class SimFunctionOrder : public sbSimTest
{};

// Both probes carry the same name and differ only in the two values passed in, so nothing but
// trigger and sub-step can decide the comparison.
scSimFunction OrderProbe(u32 trigger, u32 subStep)
{
    scSimFunction function("Probe");
    function.SetSimTriggerStep(trigger);
    function.SetSimSubStep(subStep);
    return function;
}
} // namespace

TEST_F(SimFunctionOrder, TriggerStepThenSubStepDecide)
{
    // Serves as the sub-step value for a function that runs in every sub-step, and in the last two
    // rows also as the trigger that a file's -1 turns into. As a signed number it would sort
    // before 7; the rows demand that it sorts after.
    const u32 every = scSimFunction::s_uEverySubStep;
    const struct
    {
        const char* label;
        u32 aTrigger, aSub, bTrigger, bSub;
        bool before;
    } cases[] = {
        {"trigger 3 before 5", 3, 0, 5, 0, true},
        {"trigger 5 not before 3", 5, 0, 3, 0, false},
        {"trigger decides over sub-steps", 3, 9, 5, 0, true},
        {"equal triggers, sub-step 1 before 2", 4, 1, 4, 2, true},
        {"equal triggers, sub-step 2 not before 1", 4, 2, 4, 1, false},
        {"equal triggers and sub-steps", 4, 1, 4, 1, false},
        {"every sub-step never before", 4, every, 4, 2, false},
        {"every sub-step never before every sub-step", 4, every, 4, every, false},
        {"a sub-step before every sub-step", 4, 2, 4, every, true},
        {"compared unsigned: a file's -1 trigger comes last", every, 0, 7, 0, false},
        {"any trigger before a -1 trigger", 7, 0, every, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const scSimFunction a = OrderProbe(c.aTrigger, c.aSub);
        const scSimFunction b = OrderProbe(c.bTrigger, c.bSub);
        // Only one direction is asked per row, so the table lists pairs both ways round. Equal
        // keys must give false, also when both are the every-sub-step value, because a strict
        // ordering may never place an element before itself.
        EXPECT_EQ(c.before, a.IsBefore(b));
    }
}

TEST_F(SimFunctionOrder, FileMinusOneReadsAsAllBits)
{
    // The last row leaves both elements out and expects the same values as the first: a missing
    // trigger step cannot be told from a written -1, while a missing sub-step means 0 and not
    // every sub-step.
    const struct
    {
        const char* label;
        const char* elements;
        u32 trigger, subStep;
    } cases[] = {
        {"-1 trigger step", "<SimTriggerStep>-1</SimTriggerStep>", 0xFFFFFFFFu, 0u},
        {"-1 sub-step", "<SimTriggerStep>2</SimTriggerStep><SimSubStep>-1</SimSubStep>", 2u, 0xFFFFFFFFu},
        {"defaults", "", 0xFFFFFFFFu, 0u},
    };
    u32 file = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ++file;
        const std::string settings =
            scWriteSettings("order_settings" + std::to_string(file) + ".cfg", "<TurnStepCount>4</TurnStepCount>");
        // The function's name is the bare text in front of the child elements, here "Read", which
        // is the name looked up below.
        const std::string functions = scWriteTestFile("order_functions" + std::to_string(file) + ".cfg",
                                                      std::string("<SimFunction>Read") + c.elements + "</SimFunction>");
        scTimer timer;
        timer.SetConfig(scTimerConfig("Order", functions.c_str(), settings.c_str()));
        ASSERT_TRUE(timer.Init());
        oxFixedString name;
        name = "Read";
        const scSimFunction* function = timer.FindSimFunction(name);
        ASSERT_NE(nullptr, function);
        // A property that cannot be read leaves its function disabled, so this shows that -1 was
        // accepted as a number and did not merely leave a default behind.
        EXPECT_TRUE(function->IsEnabled());
        EXPECT_EQ(c.trigger, function->GetSimTriggerStep());
        EXPECT_EQ(c.subStep, function->GetSimSubStep());
        timer.Exit();
    }
}
