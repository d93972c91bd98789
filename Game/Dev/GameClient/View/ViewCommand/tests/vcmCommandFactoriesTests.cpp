/*
 * Checks the mapping from command type numbers to factories behind vcmCommandFactories::s_Get and
 * s_Set. The first test walks the whole enum and compares what is made with the expected classes
 * listed here, the second shows that numbers past the enum can be neither read nor filled, and the
 * third swaps one slot and puts it back. The calls are static and carry no object, so a test that
 * changes a slot restores it itself. A command type that gains a factory needs a row in
 * s_aBuiltTypes, or the first test fails.
 */
#include "vcmViewTestReceivers.h"

#include <typeinfo>

#include "vcmCommandGatherStatistics.h"
#include "vcmCommandBlueprint.h"
#include "vcmCommandBudget.h"
#include "vcmCommandBus.h"
#include "vcmCommandChangeCamera.h"
#include "vcmCommandChangeState.h"
#include "vcmCommandCityBudget.h"
#include "vcmCommandConsole.h"
#include "vcmCommandCursorBEPlacement.h"
#include "vcmCommandCursorBuildingEditor.h"
#include "vcmCommandCursorPlacement.h"
#include "vcmCommandCursorPlay.h"
#include "vcmCommandCursorAvatar.h"
#include "vcmCommandCursorVisit.h"
#include "vcmCommandDisplaySimInfo.h"
#include "vcmCommandEditionChangeProperty.h"
#include "vcmCommandEditionClipboard.h"
#include "vcmCommandEditionGroup.h"
#include "vcmCommandEditionMoveEntity.h"
#include "vcmCommandEditionPlaceEntity.h"
#include "vcmCommandFactories.h"
#include "vcmCommandForestEdition.h"
#include "vcmCommandGameMode.h"
#include "vcmCommandGemTourism.h"
#include "vcmCommandLandscapeEdition.h"
#include "vcmCommandMetro.h"
#include "vcmCommandOpenPlacement.h"
#include "vcmCommandPlaybackPlacement.h"
#include "vcmCommandProjectOpenPlacement.h"
#include "vcmCommandResource.h"
#include "vcmCommandScene.h"
#include "vcmCommandScreenshot.h"
#include "vcmCommandSimProfile.h"
#include "vcmCommandSimState.h"
#include "vcmCommandTime.h"
#include "vcmCommandUIMouseClick.h"
#include "vcmECommandType.h"

namespace
{
// Rows are checked in both directions: a listed type must have a factory for exactly this class,
// and a type that is not listed must have none.
struct vcmBuiltType
{
    vcmECommandType type;
    // A pointer, since std::type_info cannot be copied; the object typeid refers to lives until
    // the program ends, so the address stays valid.
    const std::type_info* commandClass;
};

// The command types that have a class, each with the class it makes.
const vcmBuiltType s_aBuiltTypes[] = {
    {vcmECommandType_OPENPLACEMENT, &typeid(vcmCommandOpenPlacement)},
    {vcmECommandType_CURSORPLACEMENT, &typeid(vcmCommandCursorPlacement)},
    {vcmECommandType_CURSORPLAY, &typeid(vcmCommandCursorPlay)},
    {vcmECommandType_CHANGESTATE, &typeid(vcmCommandChangeState)},
    {vcmECommandType_SCENE, &typeid(vcmCommandScene)},
    {vcmECommandType_CONSOLE, &typeid(vcmCommandConsole)},
    {vcmECommandType_TIME, &typeid(vcmCommandTime)},
    {vcmECommandType_DISPLAYSIMINFO, &typeid(vcmCommandDisplaySimInfo)},
    {vcmECommandType_CURSORBUILDINGEDITOR, &typeid(vcmCommandCursorBuildingEditor)},
    {vcmECommandType_CURSORBEPLACEMENT, &typeid(vcmCommandCursorBEPlacement)},
    {vcmECommandType_EDITIONMOVEENTITY, &typeid(vcmCommandEditionMoveEntity)},
    {vcmECommandType_EDITIONPLACEENTITY, &typeid(vcmCommandEditionPlaceEntity)},
    {vcmECommandType_GATHERSTATISTICS, &typeid(vcmCommandGatherStatistics)},
    {vcmECommandType_CITYBUDGET, &typeid(vcmCommandCityBudget)},
    {vcmECommandType_BUDGET, &typeid(vcmCommandBudget)},
    {vcmECommandType_GEMTOURISM, &typeid(vcmCommandGemTourism)},
    {vcmECommandType_RESOURCE, &typeid(vcmCommandResource)},
    {vcmECommandType_BLUEPRINT, &typeid(vcmCommandBlueprint)},
    {vcmECommandType_UIMOUSECLICK, &typeid(vcmCommandUIMouseClick)},
    {vcmECommandType_GAMEMODE, &typeid(vcmCommandGameMode)},
    {vcmECommandType_SIMPROFILE, &typeid(vcmCommandSimProfile)},
    {vcmECommandType_SCREENSHOT, &typeid(vcmCommandScreenshot)},
    {vcmECommandType_LEVELSCREENSHOT, &typeid(vcmCommandLevelScreenshot)},
    {vcmECommandType_MEGASCREENSHOT, &typeid(vcmCommandMegaScreenshot)},
    {vcmECommandType_SIMSTATE, &typeid(vcmCommandSimState)},
    {vcmECommandType_BUS, &typeid(vcmCommandBus)},
    {vcmECommandType_METRO, &typeid(vcmCommandMetro)},
    {vcmECommandType_CURSORAVATAR, &typeid(vcmCommandCursorAvatar)},
    {vcmECommandType_CURSORVISIT, &typeid(vcmCommandCursorVisit)},
    {vcmECommandType_PROJECTOPENPLACEMENT, &typeid(vcmCommandProjectOpenPlacement)},
    {vcmECommandType_PLAYBACKPLACEMENT, &typeid(vcmCommandPlaybackPlacement)},
    {vcmECommandType_CHANGECAMERA, &typeid(vcmCommandChangeCamera)},
    {vcmECommandType_LANDSCAPE, &typeid(vcmCommandLandscapeEdition)},
    {vcmECommandType_CLIPBOARD, &typeid(vcmCommandEditionClipboard)},
    {vcmECommandType_FORESTEDITION, &typeid(vcmCommandForestEdition)},
    {vcmECommandType_EDITIONGROUP, &typeid(vcmCommandEditionGroup)},
    {vcmECommandType_EDITIONCHANGEPROPERTY, &typeid(vcmCommandEditionChangeProperty)},
};

// Returns the first row with this number. Null is a regular answer and means that the type is
// expected to have no factory.
const vcmBuiltType* vcmFindBuiltType(u32 type)
{
    for (const vcmBuiltType& built : s_aBuiltTypes)
        if ((u32)built.type == type)
            return &built;
    return nullptr;
}
} // namespace

TEST_F(vcmViewCommandFixture, FactoryMakesTheClassOfEachTypeAndNothingForTheOthers)
{
    const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
    // The bound is the enum's own count, so a value added before it is covered without touching
    // the loop.
    for (u32 type = 0; type < (u32)vcmECommandType_COUNT; ++type)
    {
        const oxFixedString* name = names.GetText((s32)type);
        ASSERT_NE(nullptr, name) << type;
        SCOPED_TRACE(name->c_str());
        vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(type);
        const vcmBuiltType* built = vcmFindBuiltType(type);
        if (!built)
        {
            EXPECT_EQ(nullptr, factory);
            continue;
        }
        ASSERT_NE(nullptr, factory);
        // The prototype and its clone both keep the address of this local, so it has to outlive
        // them; both are deleted before the loop body ends.
        ccmCommandDesc desc(*name, (s32)type);
        ccmCommand* prototype = factory(&desc);
        ASSERT_NE(nullptr, prototype);
        // typeid of the dereferenced pointer gives the class of the object itself, so a factory
        // that made a base class of the expected one fails here.
        EXPECT_TRUE(typeid(*prototype) == *built->commandClass) << typeid(*prototype).name();
        EXPECT_EQ(&desc, prototype->GetDesc());
        // A class that inherited Clone without overriding it would hand back another class, which
        // the check of the prototype alone would not show.
        ccmCommand* copy = prototype->Clone();
        ASSERT_NE(nullptr, copy);
        EXPECT_TRUE(typeid(*copy) == *built->commandClass) << typeid(*copy).name();
        EXPECT_EQ(&desc, copy->GetDesc());
        OX_DELETE(copy);
        OX_DELETE(prototype);
    }
}

TEST_F(vcmViewCommandFixture, FactoryRefusesTypesOutOfRangeForReadingAndFilling)
{
    // The first number past the enum, the one after it, the largest positive s32, and a value that
    // turns into -1 as an s32 and would pass a signed check of the upper bound alone.
    const u32 outside[] = {(u32)vcmECommandType_COUNT, (u32)vcmECommandType_COUNT + 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
    vcmCommandFactories::Factory kept = vcmCommandFactories::s_Get(0);
    ASSERT_NE(nullptr, kept);
    for (u32 type : outside)
    {
        SCOPED_TRACE(type);
        // A real factory is written, not null, so that a write that went through would show in the
        // read that follows.
        vcmCommandFactories::s_Set(type, kept);
        EXPECT_EQ(nullptr, vcmCommandFactories::s_Get(type));
    }
    EXPECT_EQ(kept, vcmCommandFactories::s_Get(0));
}

TEST_F(vcmViewCommandFixture, FactorySlotCanBeFilledAndEmptiedAgain)
{
    const u32 slot = (u32)vcmECommandType_PLAYBACKPLACEMENT;
    // Read before the slot is emptied, because the last step needs it to put the slot back.
    const vcmCommandFactories::Factory own = vcmCommandFactories::s_Get(slot);
    ASSERT_NE(nullptr, own);
    vcmCommandFactories::s_Set(slot, nullptr);
    EXPECT_EQ(nullptr, vcmCommandFactories::s_Get(slot));
    // The factory of another type, so that the read back cannot be mistaken for the slot's
    // original content.
    vcmCommandFactories::Factory maker = vcmCommandFactories::s_Get(vcmECommandType_TIME);
    vcmCommandFactories::s_Set(slot, maker);
    EXPECT_EQ(maker, vcmCommandFactories::s_Get(slot));
    vcmCommandFactories::s_Set(slot, own);
    EXPECT_EQ(own, vcmCommandFactories::s_Get(slot));
}
