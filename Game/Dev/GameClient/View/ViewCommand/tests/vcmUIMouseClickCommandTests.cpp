/*
 * Checks how the mouse click command turns two texts into a press or a release at a position, how
 * its factory slot builds and clones it, and that it runs without an interface. The tests use the
 * shared fixture of the view commands, whose descriptor and InitWith serve each command made here.
 */
#include "vcmViewTestReceivers.h"

#include "vcmCommandFactories.h"
#include "vcmCommandUIMouseClick.h"

TEST_F(vcmViewCommandFixture, UIMouseClickReadsPressAndReleaseFromItsTwoTexts)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool accepted;
        vcmECommandEventType event;
        s32 x;
        // The texts are x and y. When both are at least 100000 the click is a release and 100000
        // is taken off each: 100640 and 100480 give 640 and 480. With one below the limit it is a
        // press and both stay as they are. Text that is no number reads as 0, and a number too
        // large is held at 2147483647.
        s32 y;
    } cases[] = {
        {"640", "480", true, vcmECommandEventType_MOUSEDOWNLEFT, 640, 480},
        {"100640", "100480", true, vcmECommandEventType_MOUSEUPLEFT, 640, 480},
        {"100640", "480", true, vcmECommandEventType_MOUSEDOWNLEFT, 100640, 480},
        {"abc", "12", true, vcmECommandEventType_MOUSEDOWNLEFT, 0, 12},
        {"100000", "100000", true, vcmECommandEventType_MOUSEUPLEFT, 0, 0},
        {"99999", "-5", true, vcmECommandEventType_MOUSEDOWNLEFT, 99999, -5},
        {"99999999999", "3", true, vcmECommandEventType_MOUSEDOWNLEFT, 2147483647, 3},
        {nullptr, "480", false, vcmECommandEventType_MOUSEDOWNLEFT, 0, 0},
        {"640", nullptr, false, vcmECommandEventType_MOUSEDOWNLEFT, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first ? c.first : "(none)") + " " + (c.second ? c.second : "(none)"));
        vcmCommandUIMouseClick command(&m_Desc);
        ASSERT_EQ(c.accepted, InitWith(command, c.first, c.second));
        // A refused command has no values to compare; the event and position in those rows are
        // fillers.
        if (!c.accepted)
            continue;
        EXPECT_EQ((s32)c.event, command.GetCommandType().GetValue());
        EXPECT_EQ(c.x, command.GetMousePos().x);
        EXPECT_EQ(c.y, command.GetMousePos().y);
    }
}

TEST_F(vcmViewCommandFixture, UIMouseClickIsTheSlotOfItsTypeAndClonesItsDescriptor)
{
    vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(vcmECommandType_UIMOUSECLICK);
    ASSERT_NE(nullptr, factory);
    ccmCommand* prototype = factory(&m_Desc);
    ASSERT_NE(nullptr, dynamic_cast<vcmCommandUIMouseClick*>(prototype));
    ccmCommand* copy = prototype->Clone();
    ASSERT_NE(nullptr, dynamic_cast<vcmCommandUIMouseClick*>(copy));
    // The copy shares the descriptor by address, so the descriptor must outlive both commands. The
    // caller frees the prototype and the copy separately.
    EXPECT_EQ(&m_Desc, copy->GetDesc());
    EXPECT_FALSE(copy->IsBlocking());
    OX_DELETE(copy);
    OX_DELETE(prototype);
}

TEST_F(vcmViewCommandFixture, UIMouseClickWithoutAnInterfaceDoesNothingAndSucceeds)
{
    vcmCommandUIMouseClick command(&m_Desc);
    ASSERT_TRUE(InitWith(command, "100640", "100480"));
    EXPECT_TRUE(command.Execute());
}
