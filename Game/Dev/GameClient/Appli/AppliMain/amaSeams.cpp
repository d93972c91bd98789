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
const char* const kSeamsModule = "APPLIMAIN";

// Every setter through which an object is handed a callback or a source from outside it: the
// composition root's and the libraries' own calls in the game, and the test seams.
const std::vector<amaSetterSeam> kSetters = {
    // The composition root.
    {"SetFrameSteps", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaFrameSteps.cpp"},
    {"s_SetKeyToggledSource", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaWireLinks.cpp"},
    {"SetLandscapeSource", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetRegionRefresh", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetWaterRebuild", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaMainController.cpp"},
    {"SetOverallProgressCallback", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaSceneFile.cpp"},
    {"SetStepProgressCallback", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaSceneFile.cpp"},
    {"SetSaveIdSource", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliGame/agGameManager.cpp"},
    {"s_SetPluginManagerSource", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliGame/agGameManager.cpp"},
    {"SetComputeStateFunction", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliGame/agGameCommandManager.cpp"},
    {"SetPublishHook", amaESeamState_FILLED, "Game/Dev/GameClient/Appli/AppliMain/amaHeadlessRunLive.cpp"},
    // The owners inside their libraries.
    {"SetAvatarEditorSceneCallback", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewBase/vbStateAvatarEditor.cpp"},
    {"SetCommandSink", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.cpp"},
    {"SetDrawSink", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.cpp"},
    {"SetDrawSink", amaESeamState_FILLED, "Game/Dev/GameClient/Core/CoreInterface/ciScaleformManager.cpp"},
    {"SetFactory", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewInterface/vinPlanetIconManager.cpp"},
    {"SetFeedbackSink", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacement/vplPlacementManager.cpp"},
    {"SetHasOutlineSource", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapLine.cpp"},
    {"SetOutlineSource", amaESeamState_FILLED, "Game/Dev/GameClient/View/ViewPlacementZoning/vplzBuildingMapZone.cpp"},
    {"SetRoadCreatedCallback", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapRadial.cpp"},
    {"SetZoneSurfaceCreatedCallback", amaESeamState_FILLED,
     "Game/Dev/GameClient/View/ViewPlacementZoning/vplzRoadmapRadial.cpp"},
    {"SetDurationCallbacks", amaESeamState_FILLED, "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.cpp"},
    {"SetPauseCallbacks", amaESeamState_FILLED, "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.cpp"},
    {"SetScriptTable", amaESeamState_FILLED, "Game/Dev/GameClient/Sim/SimResource/srsResourceManager.cpp"},
    {"SetSoilSource", amaESeamState_FILLED, "Game/Dev/GameClient/Sim/SimLevel/slvLevelManager.cpp"},
    {"SetStepCallback", amaESeamState_FILLED,
     "Game/Dev/GameClient/PluginEngine/PluginEngineSim/GemObjects/pesSkiPathSearch.cpp"},
    {"SetCallback", amaESeamState_FILLED, "Game/Dev/GameClient/Display/DisplayBase/dbScreenshotManager.cpp"},
    {"SetHandler", amaESeamState_FILLED, "Game/Dev/GameClient/Display/DisplayLive/dlVehicle.cpp"},
    {"SetDestroyedCallback", amaESeamState_FILLED, "Game/Dev/GameGraphics/Avatar/ggAvatarHeadManager.cpp"},
    {"SetQualityCallback", amaESeamState_FILLED, "Game/Dev/GameGraphics/Landscape/lndManager.cpp"},
    {"SetShaderRebuildCallback", amaESeamState_FILLED, "Game/Dev/GameGraphics/ggManager.cpp"},
    {"SetSource", amaESeamState_FILLED, "Game/Dev/GameGraphics/NightDay/ndManager.cpp"},
    {"SetBoneSource", amaESeamState_FILLED, "Platform/Libs/viRiv/SceneGraph/sgMesh.cpp"},
    {"SetMachineSource", amaESeamState_FILLED, "Game/Dev/GameClient/Display/DisplayBase/dbDisplayManager.cpp"},
    // The test seams.
    {"SetAccelerationCallbacks", amaESeamState_TEST, "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h"},
    {"SetDeltaCallbacks", amaESeamState_TEST, "Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h"},
    {"SetActivationCallbacks", amaESeamState_TEST, "Platform/Libs/viRiv/Graph3D/LowLevel/mgEngineDx.h"},
    {"SetCallHook", amaESeamState_TEST, "Game/Dev/GameClient/Sim/DodIvod/scCityManager.h"},
    {"SetCallbacks", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliGame/agGameCommandEditionManager.h"},
    {"SetChangeCallback", amaESeamState_TEST, "Game/Dev/GameGraphics/Avatar/ggAvatarHeadBone.h"},
    {"SetCompanyNameSource", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliEntity/aenEntityManager.h"},
    {"SetCompletionCallback", amaESeamState_TEST, "Game/Dev/GameGraphics/Landscape/lndLandscape.h"},
    {"SetSimStepSource", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliGame/agGameCommandManager.h"},
    {"SetSpeciesTable", amaESeamState_TEST, "Game/Dev/GameClient/View/ViewPlacement/vplPlacementForest.h"},
    {"SetSystemChangeCallback", amaESeamState_TEST, "Platform/Libs/viRiv/Graph3D/Particles/psManager.h"},
    {"SetLevelCallback", amaESeamState_TEST, "Game/Dev/GameGraphics/Landscape/Edition/ledManager.h"},
    {"SetSendTable", amaESeamState_TEST, "Game/Dev/GameNetwork/Shared/librzcommon/rzservice/rzsThriftManager.h"},
    {"SetLoadFailHook", amaESeamState_TEST, "Platform/Compat/SpeedTree/SpeedWind.h"},
    {"SetGemConnection", amaESeamState_TEST, "Game/Dev/GameClient/Live/LiveTrafic/lsnTraficController.h"},
    {"s_SetFactory", amaESeamState_TEST, "Game/Dev/GameClient/PluginEngine/PluginEngineSim/CityRules/pesManager.h"},
    {"s_SetFactory", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliWorld/awdDomainController.h"},
    {"s_SetFactory", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliWorld/awdWorldManager.h"},
    {"s_SetFrameHook", amaESeamState_TEST, "Game/Dev/GameClient/Appli/AppliMain/amaHeadlessRun.h"},
    {"s_SetManagerMaker", amaESeamState_TEST, "Game/Dev/GameClient/Live/LiveBase/lbLiveController.h"},
    {"s_SetMemberMaker", amaESeamState_TEST, "Game/Dev/GameGraphics/ggManager.h"},
    {"s_SetMessageManagerMaker", amaESeamState_TEST, "Game/Dev/GameClient/Live/LiveSaynete/lsnSayneteManager.h"},
    {"s_SetPlaybackFilter", amaESeamState_TEST, "Game/Dev/GameClient/Live/LiveSaynete/lsnBEQDefinition.h"},
    {"s_SetShaderCollectionMaker", amaESeamState_TEST, "Game/Dev/GameGraphics/DynGeom/Instancing/dgInstancingCtrl.h"},
};

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? std::string("none") : text;
}

const aenEntityManager* Entities() { return dynamic_cast<const aenEntityManager*>(ceEntityManager::s_FindInstance()); }
} // namespace

const std::vector<amaSetterSeam>& amaListSetterSeams() { return kSetters; }

std::vector<amaSeamRow> amaListSeams()
{
    std::vector<amaSeamRow> rows;
    const std::vector<std::string>& waitingLinks = amaListWaitingLinks();
    const std::vector<amaEmptyLink>& emptyLinks = amaListEmptyByDesignLinks();
    for (const cglLinkEntry& entry : amaListLinks())
    {
        amaSeamRow row;
        row.m_sKind = "link";
        row.m_sName = std::string(entry.m_pRecord) + ", " + entry.m_pName;
        const bool waiting = std::find(waitingLinks.begin(), waitingLinks.end(), row.m_sName) != waitingLinks.end();
        const auto empty = std::find_if(emptyLinks.begin(), emptyLinks.end(),
                                        [&](const amaEmptyLink& link) { return row.m_sName == link.m_pName; });
        row.m_eState = waiting ? amaESeamState_WAITING : amaESeamState_FILLED;
        row.m_sWho = entry.m_pFiller;
        if (empty != emptyLinks.end())
        {
            row.m_eState = amaESeamState_EMPTY_BY_DESIGN;
            row.m_sWho = empty->m_pReason;
        }
        row.m_bFilled = entry.m_bFilled;
        rows.push_back(row);
    }

    // Without a display no step is filled: every row reads empty.
    const dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    const dbFrameSteps none;
    const std::vector<std::string>& waitingSteps = amaListWaitingFrameSteps();
    for (const amaFrameStepEntry& entry : amaListFrameSteps(display ? display->GetFrameSteps() : none))
    {
        const bool waiting = std::find(waitingSteps.begin(), waitingSteps.end(), entry.m_sName) != waitingSteps.end();
        rows.push_back({"frame step", entry.m_sName, waiting ? amaESeamState_WAITING : amaESeamState_FILLED,
                        entry.m_pFiller, entry.m_bFilled});
    }

    const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
    for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
    {
        const oxFixedString* name = names.GetText((s32)id);
        const bool filled = vcmCommandFactories::s_Get(id) != nullptr;
        rows.push_back({"command factory", name ? name->c_str() : std::to_string(id),
                        filled ? amaESeamState_FILLED : amaESeamState_WAITING,
                        filled ? "vcmCommandFactories" : "its command class", filled});
    }

    for (const std::string& name : aenComponentFactory::s_GetWaitingPools())
    {
        const aenComponentFactory* factory = aenComponentFactory::s_GetInstance();
        bool present = false;
        for (s32 id = 0; factory && id < aenComponentFactory::E_BUILTIN_COUNT; ++id)
            present = present || (name == aenComponentFactory::s_GetRow(id).m_pName && factory->GetPool(id));
        rows.push_back({"component pool", name, amaESeamState_WAITING, "its component class", present});
    }
    const aenEntityManager* entities = Entities();
    for (const std::string& tag : aenWaitingSectionTags())
    {
        bool present = false;
        for (u32 kind = 0; entities && kind < (u32)sbEPrototypeSection_COUNT; ++kind)
            present = present || (tag == aenSectionTag(kind) && entities->GetPrototypeSectionPool(kind));
        rows.push_back({"prototype section", tag, amaESeamState_WAITING, "its section class", present});
    }

    for (const amaSetterSeam& setter : kSetters)
        rows.push_back(
            {"setter", setter.m_pName, setter.m_eState, setter.m_pFile, setter.m_eState == amaESeamState_FILLED});
    return rows;
}

std::vector<std::string> amaListSeamsLeftEmpty()
{
    std::vector<std::string> out;
    for (const amaSeamRow& row : amaListSeams())
        if (row.m_eState == amaESeamState_FILLED && !row.m_bFilled)
            out.push_back(row.m_sKind + " " + row.m_sName + " (filled by: " + row.m_sWho + ")");
    return out;
}

void amaLogSeams()
{
    // The links have their own report (amaLogUnfilledLinks); the other kinds are named here.
    for (const amaSeamRow& row : amaListSeams())
        if (row.m_sKind != "link" && row.m_eState == amaESeamState_FILLED && !row.m_bFilled)
            OX_WARNING(kSeamsModule, "Seam left empty: %s %s (filled by: %s)", row.m_sKind.c_str(), row.m_sName.c_str(),
                       row.m_sWho.c_str());
    const aenComponentFactory* factory = aenComponentFactory::s_GetInstance();
    const aenEntityManager* entities = Entities();
    const std::vector<std::string> noNames;
    const std::vector<std::string>& pools = factory ? factory->GetMissingWaitingPools() : noNames;
    const std::vector<std::string>& sections = entities ? entities->GetMissingWaitingSections() : noNames;
    if (!pools.empty() || !sections.empty())
        OX_INFO(kSeamsModule, "Classes waiting for their subsystems: component pools %s; prototype sections %s",
                Join(pools).c_str(), Join(sections).c_str());
}
