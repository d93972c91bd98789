/*
 * Maps each built-in command type to a function that creates a command of its class. The declared
 * rows are constant and checked against the enumeration at compile time, while s_Get and s_Set
 * work on a separate writable table that is filled from them on first use. Changing a slot
 * therefore leaves the declaration as it is. The list of tool posts is kept by hand beside the
 * table and is not derived from it.
 */
#include "vcmCommandFactories.h"

#include "oxMem.h"
#include "vcmCommandBase.h"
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
#include "vcmCommandGatherStatistics.h"
#include "vcmCommandTime.h"
#include "vcmCommandUIMouseClick.h"
#include "vcmECommandType.h"

namespace
{
// Each instantiation is a plain function, so its address fits the Factory pointer type. The
// command class must be constructible from the descriptor alone: edition commands qualify because
// their record parameter has a default, which means their prototypes are made with record set to
// true.
template <class Command>
ccmCommand* vcmMakePrototype(ccmCommandDesc* desc)
{
    return OX_NEW(vcmCommandBase::E_POOL) Command(desc);
}

// The type is stored beside its maker instead of being implied by position, which gives the
// compile-time check something to compare with the row's index.
struct vcmFactoryRow
{
    vcmECommandType m_eType;
    // The check looks at the types only, so a row with a null maker compiles and s_Get then
    // returns null for it.
    vcmCommandFactories::Factory m_pMake; // null: the type has no command class
};

// One row per command type, in the order of the enumeration.
constexpr vcmFactoryRow s_aFactoryRows[] = {
    {vcmECommandType_OPENPLACEMENT, &vcmMakePrototype<vcmCommandOpenPlacement>},
    {vcmECommandType_CURSORPLACEMENT, &vcmMakePrototype<vcmCommandCursorPlacement>},
    {vcmECommandType_CURSORPLAY, &vcmMakePrototype<vcmCommandCursorPlay>},
    {vcmECommandType_CHANGESTATE, &vcmMakePrototype<vcmCommandChangeState>},
    {vcmECommandType_SCENE, &vcmMakePrototype<vcmCommandScene>},
    {vcmECommandType_CONSOLE, &vcmMakePrototype<vcmCommandConsole>},
    {vcmECommandType_TIME, &vcmMakePrototype<vcmCommandTime>},
    {vcmECommandType_DISPLAYSIMINFO, &vcmMakePrototype<vcmCommandDisplaySimInfo>},
    {vcmECommandType_CURSORBUILDINGEDITOR, &vcmMakePrototype<vcmCommandCursorBuildingEditor>},
    {vcmECommandType_CURSORBEPLACEMENT, &vcmMakePrototype<vcmCommandCursorBEPlacement>},
    {vcmECommandType_EDITIONMOVEENTITY, &vcmMakePrototype<vcmCommandEditionMoveEntity>},
    {vcmECommandType_EDITIONPLACEENTITY, &vcmMakePrototype<vcmCommandEditionPlaceEntity>},
    {vcmECommandType_SCREENSHOT, &vcmMakePrototype<vcmCommandScreenshot>},
    {vcmECommandType_LANDSCAPE, &vcmMakePrototype<vcmCommandLandscapeEdition>},
    {vcmECommandType_CLIPBOARD, &vcmMakePrototype<vcmCommandEditionClipboard>},
    {vcmECommandType_PLAYBACKPLACEMENT, &vcmMakePrototype<vcmCommandPlaybackPlacement>},
    {vcmECommandType_FORESTEDITION, &vcmMakePrototype<vcmCommandForestEdition>},
    {vcmECommandType_CURSORAVATAR, &vcmMakePrototype<vcmCommandCursorAvatar>},
    {vcmECommandType_CURSORVISIT, &vcmMakePrototype<vcmCommandCursorVisit>},
    {vcmECommandType_LEVELSCREENSHOT, &vcmMakePrototype<vcmCommandLevelScreenshot>},
    {vcmECommandType_PROJECTOPENPLACEMENT, &vcmMakePrototype<vcmCommandProjectOpenPlacement>},
    {vcmECommandType_GATHERSTATISTICS, &vcmMakePrototype<vcmCommandGatherStatistics>},
    {vcmECommandType_BUDGET, &vcmMakePrototype<vcmCommandBudget>},
    {vcmECommandType_CHANGECAMERA, &vcmMakePrototype<vcmCommandChangeCamera>},
    {vcmECommandType_MEGASCREENSHOT, &vcmMakePrototype<vcmCommandMegaScreenshot>},
    {vcmECommandType_CITYBUDGET, &vcmMakePrototype<vcmCommandCityBudget>},
    {vcmECommandType_SIMSTATE, &vcmMakePrototype<vcmCommandSimState>},
    {vcmECommandType_GEMTOURISM, &vcmMakePrototype<vcmCommandGemTourism>},
    {vcmECommandType_RESOURCE, &vcmMakePrototype<vcmCommandResource>},
    {vcmECommandType_BLUEPRINT, &vcmMakePrototype<vcmCommandBlueprint>},
    {vcmECommandType_SIMPROFILE, &vcmMakePrototype<vcmCommandSimProfile>},
    {vcmECommandType_GAMEMODE, &vcmMakePrototype<vcmCommandGameMode>},
    {vcmECommandType_EDITIONGROUP, &vcmMakePrototype<vcmCommandEditionGroup>},
    {vcmECommandType_EDITIONCHANGEPROPERTY, &vcmMakePrototype<vcmCommandEditionChangeProperty>},
    {vcmECommandType_BUS, &vcmMakePrototype<vcmCommandBus>},
    {vcmECommandType_METRO, &vcmMakePrototype<vcmCommandMetro>},
    {vcmECommandType_UIMOUSECLICK, &vcmMakePrototype<vcmCommandUIMouseClick>},
};

// One row per type, each at the index of the type it names: a type added to the
// enumeration without its row here does not compile.
consteval bool vcmEveryTypeHasItsRow()
{
    // Comparing the counts first also keeps the loop below inside the array, since it runs to the
    // enumeration's count and not to the array's size.
    if (sizeof(s_aFactoryRows) / sizeof(s_aFactoryRows[0]) != (size_t)vcmECommandType_COUNT)
        return false;
    // With equal counts and every row at its own index, there can be no gap and no duplicate. If
    // the first two rows were swapped, index 0 would hold CURSORPLACEMENT, whose value is 1, and
    // the build would stop.
    for (u32 index = 0; index < (u32)vcmECommandType_COUNT; ++index)
        if ((u32)s_aFactoryRows[index].m_eType != index)
            return false;
    return true;
}

static_assert(vcmEveryTypeHasItsRow(),
              "the factory table has one row per command type, each at the index of the type it names");

// The slots in use: the declared rows, which tests may refill.
vcmCommandFactories::Factory* vcmFactoryTable()
{
    // Starts with every slot null and lives until the program ends, so the returned pointer stays
    // usable.
    static vcmCommandFactories::Factory s_Table[vcmECommandType_COUNT] = {};
    // The initialiser of a local static runs once, on the first call. Filling the table on each
    // call instead would overwrite whatever s_Set had stored. The lambda needs no capture because
    // s_Table is static too.
    static const bool s_bFilled = [] {
        for (const vcmFactoryRow& row : s_aFactoryRows)
            s_Table[row.m_eType] = row.m_pMake;
        return true;
    }();
    (void)s_bFilled;
    return s_Table;
}
} // namespace

// The id is unsigned, so one comparison covers the whole range: an id equal to the count already
// gives null. Callers cannot tell an id out of range from an empty slot by the result.
vcmCommandFactories::Factory vcmCommandFactories::s_Get(u32 typeId)
{
    return typeId < (u32)vcmECommandType_COUNT ? vcmFactoryTable()[typeId] : nullptr;
}

// Going through vcmFactoryTable makes sure the declared rows are in place before the write;
// otherwise a later first use would fill over it.
void vcmCommandFactories::s_Set(u32 typeId, Factory factory)
{
    if (typeId < (u32)vcmECommandType_COUNT)
        vcmFactoryTable()[typeId] = factory;
}

// A type posted by several tools has one row for each of them: EDITIONPLACEENTITY appears under
// both v3CursorBuildingEditor and vplPlacementEditorElement. Nothing at compile time ties this
// list to the tools, so a tool that starts posting another type needs its row added by hand. The
// list is built on the first call and the returned reference stays valid afterwards.
const std::vector<vcmCommandFactories::ToolPost>& vcmCommandFactories::s_GetToolPosts()
{
    static const std::vector<ToolPost> s_vPosts = {
        {"v3CursorPlacement", vcmECommandType_CURSORPLACEMENT},
        {"v3CursorBuildingEditor", vcmECommandType_CURSORBUILDINGEDITOR},
        {"v3CursorBuildingEditor", vcmECommandType_CURSORBEPLACEMENT},
        {"v3CursorBuildingEditor", vcmECommandType_EDITIONPLACEENTITY},
        {"v3CursorLandscape", vcmECommandType_LANDSCAPE},
        {"v3CursorAvatar", vcmECommandType_CURSORAVATAR},
        {"v3CursorVisit", vcmECommandType_CURSORVISIT},
        {"vplPlacementEditorElement", vcmECommandType_EDITIONMOVEENTITY},
        {"vplPlacementEditorElement", vcmECommandType_EDITIONPLACEENTITY},
        {"vplPlacementForest", vcmECommandType_FORESTEDITION},
        {"dbScreenshotManager", vcmECommandType_SCREENSHOT},
        {"dbScreenshotManager", vcmECommandType_LEVELSCREENSHOT},
        {"dbScreenshotManager", vcmECommandType_MEGASCREENSHOT},
    };
    return s_vPosts;
}
