/*
 * Gathers the places where one part of the program hands another a callback, class or source into
 * a flat list of rows, and reports the ones that should be filled but are not. Each row holds two
 * separate facts: m_eState says how the seam is classed, m_bFilled whether it counts as filled.
 * amaListSeams rebuilds the rows on each call from the link, frame step, command, component and
 * prototype lists plus the fixed setter table kSetters. amaListSeamsLeftEmpty and amaLogSeams both
 * filter that result for rows classed FILLED whose flag is false. The answer therefore depends on
 * which managers exist at the time of the call.
 */
#include "amaSeams.h"

#include <algorithm>

#include "aenComponentFactory.h"
#include "aenEntityManager.h"
#include "aenEntityTables.h"
#include "amaFrameSteps.h"
#include "amaWireLinks.h"
#include "ceEntityManager.h"
#include "dbDisplayManager.h"
#include "dbFrameSteps.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"

namespace
{
// Module tag shared by the warnings and the summary line of amaLogSeams.
const char* const kSeamsModule = "APPLIMAIN";

// Every setter through which an object is handed a callback or a source from outside it, by name
// and declaring header: the composition root's and the libraries' own calls in the game, and the
// test seams.
const std::vector<amaSetterSeam> kSetters = {
    // The composition root.
    {"SetFrameSteps", "Game/Dev/GameClient/Display/DisplayMain/dbDisplayManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaFrameSteps.cpp"},
    {"s_SetKeyToggledSource", "Game/Dev/GameClient/Appli/AppliInput/ainInputManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaWireLinks.cpp"},
    {"SetLandscapeSource", "Game/Dev/GameClient/View/ViewPlacement/vplLandscapeTerraformingManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetRegionRefresh", "Game/Dev/GameClient/View/ViewPlacement/vplLandscapeTerraformingManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetWaterRebuild", "Game/Dev/GameClient/View/ViewPlacement/vplLandscapeTerraformingManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetOverallProgressCallback", "Game/Dev/GameClient/Core/CoreBase/cbSave.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaSceneFile.cpp"},
    {"SetStepProgressCallback", "Game/Dev/GameClient/Core/CoreBase/cbSave.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaSceneFile.cpp"},
    {"SetVideoModeFilter", "Platform/Libs/viRiv/Graph3D/LowLevel/mgEngineDx.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaMainApplication.cpp"},
    {"SetPublishHook", "Game/Dev/GameClient/Live/LiveSimulation/lsmReportManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliMain/amaHeadlessRunLive.cpp"},
    {"SetSaveIdSource", "Game/Dev/GameClient/Appli/AppliGame/agGameCommandManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliGame/agGameManager.cpp"},
    {"s_SetPluginManagerSource", "Game/Dev/GameClient/Appli/AppliScript/ascPluginMgrAPI.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliGame/agGameManager.cpp"},
    {"SetComputeStateFunction", "Game/Dev/GameClient/Sim/DodIvod/scTimeManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Appli/AppliGame/agGameCommandManager.cpp"},
    // The owners inside their libraries.
    {"SetAvatarEditorSceneCallback", "Game/Dev/GameGraphics/ggManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewDomain/vbStateAvatarEditor.cpp"},
    {"SetCallback", "Platform/Libs/viRiv/Graph3D/Tools/mgScreenShooter.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewDomain/vbStateAvatarEditor.cpp"},
    {"SetCallback", "Game/Dev/GameGraphics/Avatar/ggAvatarHeadRefItem.h", amaESeamState_FILLED,
     "Game/Dev/GameGraphics/Avatar/ggAvatarHeadManager.cpp"},
    {"SetCommandSink", "Game/Dev/GameClient/Core/CoreInterface/ciScaleformManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.cpp"},
    {"SetDrawSink", "Game/Dev/GameClient/Core/CoreInterface/ciScaleformManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.cpp"},
    {"SetDrawSink", "Platform/Compat/GFx/tfGFx.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Core/CoreInterface/ciScaleformManager.cpp"},
    {"SetFactory", "Game/Dev/GameClient/View/ViewInterface/vinPlanetIconTable.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewInterface/vinPlanetIconManager.cpp"},
    {"SetFeedbackSink", "Game/Dev/GameClient/View/ViewPlacement/vplLandscapeTerraformingManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacement/vplPlacementManager.cpp"},
    {"SetCrossingFilter", "Game/Dev/GameClient/Sim/SimTransport/stTransportManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewPlacement/vplPlacementManager.cpp"},
    {"SetHasOutlineSource", "Game/Dev/GameClient/View/ViewPlacementZoning/vplzZoneSurfaceDesc.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapLine.cpp"},
    {"SetOutlineSource", "Game/Dev/GameClient/View/ViewPlacementZoning/vplzZoneSurfaceDesc.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewPlacementZoning/vplzBuildingMapZone.cpp"},
    {"SetRoadCreatedCallback", "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapInterior.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapRadial.cpp"},
    {"SetZoneSurfaceCreatedCallback", "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapInterior.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapRadial.cpp"},
    {"SetPreviewFunction", "Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.cpp"},
    {"SetUpdateMarkedLayersFunction", "Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.cpp"},
    {"SetMarkEntityLayersFunction", "Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.cpp"},
    {"SetFinishComputationFunction", "Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h",
     amaESeamState_FILLED, "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.cpp"},
    {"SetComputeLayerFunction", "Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.cpp"},
    {"SetStepCallback", "Game/Dev/GameClient/Sim/SimTransport/stPathfinder.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/GemObjects/pesSkiPathSearch.cpp"},
    {"SetDurationCallbacks", "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.cpp"},
    {"SetPauseCallbacks", "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.cpp"},
    {"SetScriptTable", "Game/Dev/GameClient/Core/CoreScript/csScriptFunction.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Sim/SimResource/srsResourceManager.cpp"},
    {"SetCallback", "Game/Dev/GameClient/Core/CoreScript/csScriptFunction.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Sim/DodIvod/scTimer.cpp"},
    {"SetComputeStateFunction", "Game/Dev/GameClient/Sim/DodIvod/scTimer.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Sim/DodIvod/scTimeManager.cpp"},
    {"SetCultureCountFunction", "Game/Dev/GameClient/Sim/DodIvod/scCityInfo.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Sim/DodIvod/scCityManager.cpp"},
    {"SetSoilSource", "Game/Dev/GameClient/Sim/SimLayer/slaLayerSoilMap.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Sim/SimLevel/slvLevelManager.cpp"},
    {"SetCallback", "Game/Dev/GameClient/Core/CoreActionMap/camActionMapper.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Display/DisplayBase/dbScreenshotManager.cpp"},
    {"SetMachineSource", "Platform/Libs/viRiv/Benchmark/mbBenchmark.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Display/DisplayMain/dbDisplayManager.cpp"},
    {"SetHandler", "Game/Dev/GameGraphics/SceneGraph/ggVehicle.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Display/DisplayLive/dlVehicle.cpp"},
    {"SetCallback", "Platform/Libs/viRiv/SceneGraph/sgActor.h", amaESeamState_FILLED,
     "Game/Dev/GameClient/Display/DisplayLive/dlStatic.cpp"},
    {"SetDestroyedCallback", "Game/Dev/GameGraphics/Avatar/ggAvatarHeadLight.h", amaESeamState_FILLED,
     "Game/Dev/GameGraphics/Avatar/ggAvatarHeadManager.cpp"},
    {"SetQualityCallback", "Game/Dev/GameGraphics/Landscape/lndTextureContainer.h", amaESeamState_FILLED,
     "Game/Dev/GameGraphics/Landscape/lndManager.cpp"},
    {"SetShaderRebuildCallback", "Game/Dev/GameGraphics/RenderSettings/rsManager.h", amaESeamState_FILLED,
     "Game/Dev/GameGraphics/ggManager.cpp"},
    {"SetSource", "Game/Dev/GameGraphics/Shader/ggCubeMapBlur.h", amaESeamState_FILLED,
     "Game/Dev/GameGraphics/NightDay/ndManager.cpp"},
    {"SetBoneSource", "Platform/Libs/viRiv/Graph3D/Mesh/mshMesh.h", amaESeamState_FILLED,
     "Platform/Libs/viRiv/SceneGraph/sgMesh.cpp"},
    {"SetChunkHook", "Platform/Libs/viRiv/Core/Mem/oxMemAllocator.h", amaESeamState_FILLED,
     "Platform/Libs/viRiv/Core/Mem/oxMemState.h"},
    // The test seams: the test named calls each.
    {"SetAccelerationCallbacks", "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Core/CoreGameLoop/tests/cglTimerTests.cpp"},
    {"SetDeltaCallbacks", "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Core/CoreGameLoop/tests/cglTimerTests.cpp"},
    {"SetActivationCallbacks", "Platform/Libs/viRiv/Graph3D/LowLevel/mgEngineDx.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Graph3D/tests/mgEngineDxTests.cpp"},
    {"SetCallHook", "Game/Dev/GameClient/Sim/DodIvod/scCityManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Sim/DodIvod/tests/scCityOrderTests.cpp"},
    {"SetCallbacks", "Game/Dev/GameClient/Appli/AppliGame/agGameCommandEditionManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliGame/tests/agGameCommandEditionManagerTests.cpp"},
    {"SetCompanyNameSource", "Game/Dev/GameClient/Appli/AppliEntity/aenEntityManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliEntity/tests/aenEntityManagerTests.cpp"},
    {"SetCompletionCallback", "Game/Dev/GameGraphics/Landscape/lndLandscape.h", amaESeamState_TEST,
     "Game/Dev/GameGraphics/Landscape/tests/lndLandscapeTests.cpp"},
    {"SetSimStepSource", "Game/Dev/GameClient/Appli/AppliGame/agGameCommandManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliGame/tests/agGameCommandManagerTests.cpp"},
    {"SetSpeciesTable", "Game/Dev/GameClient/View/ViewPlacement/vplPlacementForest.h", amaESeamState_TEST,
     "Game/Dev/GameClient/View/ViewPlacement/tests/vplForestPlacementTests.cpp"},
    {"SetSystemChangeCallback", "Platform/Libs/viRiv/Graph3D/Particles/psManager.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Graph3D/tests/psFileTests.cpp"},
    {"SetSendTable", "Game/Dev/GameNetwork/Shared/librzcommon/rzservice/rzsThriftManager.h", amaESeamState_TEST,
     "Game/Dev/GameNetwork/tests/vknConnectionTests.cpp"},
    {"SetLoadFailHook", "Platform/Compat/SpeedTree/SpeedWind.h", amaESeamState_TEST,
     "Game/Dev/GameGraphics/SpeedTree/tests/stTreeManagerTests.cpp"},
    {"SetSpreadFunction", "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManagerLayer.h",
     amaESeamState_TEST,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/tests/pesLayerRulesSpreadTests.cpp"},
    {"SetKeyFilter", "Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/View/ViewInterface/tests/vinInterfaceManagerTests.cpp"},
    {"s_SetFactory", "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/tests/pesMainManagerTests.cpp"},
    {"s_SetFactory", "Game/Dev/GameClient/Appli/AppliWorld/awdDomainController.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliWorld/tests/awdDomainControllerTests.cpp"},
    {"s_SetFactory", "Game/Dev/GameClient/Appli/AppliWorld/awdWorldManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliWorld/tests/awdWorldOrderTests.cpp"},
    {"s_SetFrameHook", "Game/Dev/GameClient/Appli/AppliMain/amaHeadlessRun.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Appli/AppliMain/tests/amaCrashLogTests.cpp"},
    {"s_SetManagerMaker", "Game/Dev/GameClient/Live/LiveBase/lbLiveController.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Live/LiveBase/tests/lbLiveControllerTests.cpp"},
    {"s_SetMemberMaker", "Game/Dev/GameGraphics/ggManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Display/DisplayBase/tests/dbCursorManagerTests.cpp"},
    {"s_SetMessageManagerMaker", "Game/Dev/GameClient/Live/LiveSaynete/lsnSayneteManager.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Live/LiveSaynete/tests/lsnSayneteManagerTests.cpp"},
    {"s_SetPlaybackFilter", "Game/Dev/GameClient/Live/LiveSaynete/lsnBEQDefinition.h", amaESeamState_TEST,
     "Game/Dev/GameClient/Live/LiveSaynete/tests/lsnLayoutControllersTests.cpp"},
    {"s_SetShaderCollectionMaker", "Game/Dev/GameGraphics/DynGeom/Instancing/dgInstancingCtrl.h", amaESeamState_TEST,
     "Game/Dev/GameGraphics/DynGeom/tests/dgInstancingTests.cpp"},
    {"SetAnswerHook", "Platform/Libs/viRiv/Core/Log/oxDialog.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxLogTests.cpp"},
    {"SetHooks", "Platform/Libs/viRiv/Core/Log/oxDialog.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxLogTests.cpp"},
    {"SetDebugOutputSink", "Platform/Libs/viRiv/Core/Log/oxLog.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxLogTests.cpp"},
    {"SetTimeOfDaySource", "Platform/Libs/viRiv/Core/Log/oxLog.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxLogTests.cpp"},
    {"SetDateSource", "Platform/Libs/viRiv/Core/Log/oxLog.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxLogConfigTests.cpp"},
    {"SetDebugOutputSink", "Platform/Libs/viRiv/Core/Log/oxError.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxErrorTests.cpp"},
    {"SetTimeOfDaySource", "Platform/Libs/viRiv/Core/Log/oxError.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxErrorTests.cpp"},
    {"SetCounterCallback", "Platform/Libs/viRiv/Core/Profile/oxProbase.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxProfilerTests.cpp"},
    {"SetWorkingSetSource", "Platform/Libs/viRiv/Core/Profile/oxProcessMemProfiler.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxStatisticsTests.cpp"},
    {"SetNotFoundCallback", "Platform/Libs/viRiv/Core/Ini/oxINI.h", amaESeamState_TEST,
     "Platform/Libs/viRiv/Core/tests/oxIniTests.cpp"},
};

// Makes one log-ready text from a list of names, with "none" standing for an empty list so that
// the sentence around it still reads. {"A", "B"} gives "A, B" and {} gives "none".
std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    // The separator is chosen from the text built so far, not from an index. A leading empty name
    // therefore adds nothing and gets no comma after it: {"", "A"} gives "A".
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    // Tests the joined text rather than the list, so a list holding just one empty name also reads
    // "none".
    return text.empty() ? std::string("none") : text;
}

// The cast yields null both when no entity manager exists and when the existing one is of another
// type, so callers need a single null check. The instance is looked up anew on each call and not
// kept, so a manager made or destroyed between two reports is seen correctly.
const aenEntityManager* Entities() { return dynamic_cast<const aenEntityManager*>(ceEntityManager::s_FindInstance()); }
} // namespace

// Hands out the table itself, not a copy; the reference stays valid until the program's static
// objects are destroyed. The vector is built during static initialization, so static initializers
// in other source files must not call this. A name alone does not identify an entry: "SetCallback"
// and "SetTimeOfDaySource" occur under several headers, and it takes name and header together to
// tell them apart.
const std::vector<amaSetterSeam>& amaListSetterSeams() { return kSetters; }

// Builds the rows kind by kind in a fixed order: links, frame steps, command factories, component
// pools, prototype sections, setters. Only links and frame steps get their state and their flag
// from independent sources, so only these two can come out as FILLED with a false flag. Command
// factories and setters derive both from one fact, and pools and sections are classed WAITING
// throughout.
std::vector<amaSeamRow> amaListSeams()
{
    std::vector<amaSeamRow> rows;
    const std::vector<std::string>& waitingLinks = amaListWaitingLinks();
    // Taken by reference and kept for the whole function, because the iterator found in the loop
    // points into this list and its reason text is read from there.
    const std::vector<amaEmptyLink>& emptyLinks = amaListEmptyByDesignLinks();
    for (const cglLinkEntry& entry : amaListLinks())
    {
        // A fresh row for each link, so a state or reason set for one link cannot carry over to
        // the next.
        amaSeamRow row;
        row.m_sKind = "link";
        // The text "record, name" is also the key for both searches below, so the waiting list and
        // the empty-by-design list must spell their links exactly this way, comma and space
        // included. Record "R" with name "N" is found only as "R, N". Changing the format here
        // without changing both lists would turn their links into FILLED ones and report them as
        // left empty.
        row.m_sName = std::string(entry.m_pRecord) + ", " + entry.m_pName;
        const bool waiting = std::find(waitingLinks.begin(), waitingLinks.end(), row.m_sName) != waitingLinks.end();
        // Comparing with a std::string on the left compares the characters, not the addresses, so
        // the names in the list need not be the same literals as those of the links.
        const auto empty = std::find_if(emptyLinks.begin(), emptyLinks.end(),
                                        [&](const amaEmptyLink& link) { return row.m_sName == link.m_pName; });
        // First classification; the empty-by-design check below may still replace it.
        row.m_eState = waiting ? amaESeamState_WAITING : amaESeamState_FILLED;
        row.m_sWho = entry.m_pFiller;
        // Runs after the waiting check and wins over it: a link on both lists ends as
        // EMPTY_BY_DESIGN.
        if (empty != emptyLinks.end())
        {
            row.m_eState = amaESeamState_EMPTY_BY_DESIGN;
            // For these rows the "who" column carries the reason for the gap instead of the
            // filler, since nobody is expected to fill the link.
            row.m_sWho = empty->m_pReason;
        }
        // Copied whatever the state, so a waiting or empty-by-design link that does get filled
        // shows it in its flag while its state stays the same.
        row.m_bFilled = entry.m_bFilled;
        rows.push_back(row);
    }

    // Without a display no step is filled: every row reads empty.
    const dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    // Stands in for the display's steps when there is no display. It is a named object declared
    // ahead of the loop, so it stays alive while the entries are walked.
    const dbFrameSteps none;
    const std::vector<std::string>& waitingSteps = amaListWaitingFrameSteps();
    // With no display, each step that is not on the waiting list becomes FILLED with a false flag.
    // Both reports then list all of those steps, so they say something useful only once the
    // display exists and its steps are set.
    for (const amaFrameStepEntry& entry : amaListFrameSteps(display ? display->GetFrameSteps() : none))
    {
        // Frame steps are matched by their bare name, without the record prefix that links carry.
        const bool waiting = std::find(waitingSteps.begin(), waitingSteps.end(), entry.m_sName) != waitingSteps.end();
        // The braces fill the row by position: kind, name, state, who, filled. The same order is
        // used for the rows further down, so reordering the fields of amaSeamRow would break them
        // all.
        rows.push_back({"frame step", entry.m_sName, waiting ? amaESeamState_WAITING : amaESeamState_FILLED,
                        entry.m_pFiller, entry.m_bFilled});
    }

    const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
    // Walks every value from 0 up to the count, so each id gets a row, even one with neither a
    // text nor a factory.
    for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
    {
        const oxFixedString* name = names.GetText((s32)id);
        // One lookup decides state, who and flag together. A command without a factory is WAITING,
        // never FILLED with a false flag, so it shows in the full list but not in the left-empty
        // reports.
        const bool filled = vcmCommandFactories::s_Get(id) != nullptr;
        // An id without an enum text is named by its number, so id 12 would read "12". One branch
        // is a char pointer and the other a std::string, so the expression as a whole is a
        // std::string and the row owns its name.
        rows.push_back({"command factory", name ? name->c_str() : std::to_string(id),
                        filled ? amaESeamState_FILLED : amaESeamState_WAITING,
                        filled ? "vcmCommandFactories" : "its command class", filled});
    }

    // Only the pools listed as waiting get a row. They stay WAITING even when the pool turns up;
    // just the flag changes, which tells the maintainer that the name can leave the waiting list.
    for (const std::string& name : aenComponentFactory::s_GetWaitingPools())
    {
        const aenComponentFactory* factory = aenComponentFactory::s_GetInstance();
        bool present = false;
        // Finds the pool by its name among the built-in component ids, as the waiting list holds
        // names and not ids. Without a factory the loop does not run and the pool reads absent.
        // There is no early exit, but once present is true the short-circuit skips the remaining
        // lookups.
        for (s32 id = 0; factory && id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
            present = present || (name == aenComponentFactory::s_GetRow(id).m_pName && factory->GetPool(id));
        rows.push_back({"component pool", name, amaESeamState_WAITING, "its component class", present});
    }
    // Fetched once for all tags; null leaves each section row with a false flag.
    const aenEntityManager* entities = Entities();
    // Same scheme as the component pools: the state is fixed to WAITING and the flag tells whether
    // a pool for the section exists now.
    for (const std::string& tag : aenWaitingSectionTags())
    {
        bool present = false;
        // The tag is matched against the tag of each section kind, and the pool is asked for only
        // where they agree. A tag that belongs to no kind simply reads absent.
        for (u32 kind = 0; entities && kind < (u32)sbEPrototypeSection_COUNT; ++kind)
            present = present || (tag == aenSectionTag(kind) && entities->GetPrototypeSectionPool(kind));
        rows.push_back({"prototype section", tag, amaESeamState_WAITING, "its section class", present});
    }

    // Nothing is measured here: the flag repeats what the table declares. A setter whose call is
    // moved or removed keeps reading as filled until its entry in kSetters is edited, so the two
    // must be changed together. A FILLED row names the file that makes the call, a TEST row the
    // header that declares the setter.
    for (const amaSetterSeam& setter : kSetters)
        rows.push_back({"setter", setter.m_pName, setter.m_eState,
                        setter.m_eState == amaESeamState_TEST ? setter.m_pHeader : setter.m_pFile,
                        setter.m_eState == amaESeamState_FILLED});
    return rows;
}

// Formats each gap as kind, name and filler, for example "frame step X (filled by: Y)". Unlike
// amaLogSeams it includes the links. An empty result means that no seam classed FILLED was found
// empty at this moment.
std::vector<std::string> amaListSeamsLeftEmpty()
{
    std::vector<std::string> out;
    // The loop runs over a list built for this call, so the texts are put together as new strings
    // and do not refer to the rows.
    for (const amaSeamRow& row : amaListSeams())
        if (row.m_eState == amaESeamState_FILLED && !row.m_bFilled)
            out.push_back(row.m_sKind + " " + row.m_sName + " (filled by: " + row.m_sWho + ")");
    return out;
}

// Writes one warning for each gap, then at most one information line about classes still being
// waited for. With links left out, and the other kinds unable to be FILLED with a false flag, the
// warnings come from frame steps. Like the list itself, it reflects the managers alive when it is
// called.
void amaLogSeams()
{
    // The links have their own report (amaLogUnfilledLinks); the other kinds are named here.
    for (const amaSeamRow& row : amaListSeams())
        if (row.m_sKind != "link" && row.m_eState == amaESeamState_FILLED && !row.m_bFilled)
            OX_WARNING(kSeamsModule, "Seam left empty: %s %s (filled by: %s)", row.m_sKind.c_str(), row.m_sName.c_str(),
                       row.m_sWho.c_str());
    // Waiting pools and sections never pass the filter above, so they are reported separately from
    // the lists kept by the factory and the entity manager.
    const aenComponentFactory* factory = aenComponentFactory::s_GetInstance();
    const aenEntityManager* entities = Entities();
    // Gives the two references below something to bind to when the factory or the entity manager
    // is absent. It must be declared before them and in the same scope, or they could be left
    // referring to a dead object.
    const std::vector<std::string> noNames;
    const std::vector<std::string>& pools = factory ? factory->GetMissingWaitingPools() : noNames;
    // A missing entity manager counts as having no missing sections, so the absence of both
    // objects leads to silence, not to a message.
    const std::vector<std::string>& sections = entities ? entities->GetMissingWaitingSections() : noNames;
    // One non-empty list is enough to log, and the other then reads "none": pools {"A", "B"} with
    // no sections gives "component pools A, B; prototype sections none". When both are empty
    // nothing is written.
    if (!pools.empty() || !sections.empty())
        OX_INFO(kSeamsModule, "Classes waiting for their subsystems: component pools %s; prototype sections %s",
                Join(pools).c_str(), Join(sections).c_str());
}
