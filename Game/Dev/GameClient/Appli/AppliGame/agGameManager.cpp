/*
 * Creates five sub-managers through a replaceable factory, holds them as base pointers and passes
 * the life-cycle calls on to them. Init makes them in a fixed order, and Stop and Exit walk them
 * in the reverse order, Exit also deleting them. Results are gathered so that one failure is
 * reported without cutting the rest short. The file's other job is the level save, started by
 * writing a property: it checks the name, resets the simulation, then hands the path to a
 * replaceable saver.
 */
#include "agGameManager.h"

#include <cstring>

#include "agGameCommandEditionManager.h"
#include "agGameCommandManager.h"
#include "agTagManager.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "apPluginManager.h"
#include "ascPluginMgrAPI.h"
#include "cbPools.h"
#include "cbSave.h"
#include "lsmMissionManager.h"
#include "mktCommercialManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "scBudgetManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "splPlayerManager.h"

namespace
{
const char* const kGameManagerModule = "APPLI";

agGameFactory& GameFactory()
{
    // Built on the first call, so a factory can be set before a game manager exists; it outlives
    // the managers and serves later Init calls too.
    static agGameFactory s_Factory;
    return s_Factory;
}

// The command files name the city they were recorded on by the city scene's save counter.
s32 CitySaveCounter()
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    return scenes ? (s32)scenes->GetSceneCreationCount(sbESceneType_GAME) : 0;
}

agGameManager::LevelSaver& LevelSaverSlot()
{
    static agGameManager::LevelSaver s_Saver;
    return s_Saver;
}

// The made sub-manager, or the real one when the factory leaves it open.
template <class Real>
cmBaseManager* MakeSubManager(const std::function<cmBaseManager*()>& make)
{
    // The function may itself return null: the member then stays null, which is why the life-cycle
    // methods test the pointers.
    if (make)
        return make();
    return OX_NEW(E_POOL_APPLI) Real();
}

// A level saved through the main controller: scene 0, every array, no digest, install folder.
bool SaveLevelThroughController(const char* path)
{
    amaMainApplication* application = amaMainApplication::s_GetInstance();
    amaMainController* controller = application ? application->GetMainController() : nullptr;
    return controller && controller->SaveScene(path, 0, true, nullptr, 0);
}

// The plug-in script table reaches the plug-in manager through the game manager.
apPluginManager* CurrentPluginManager()
{
    // Looked up at each call because the source registered in Init is not withdrawn in Exit;
    // without a game manager the answer is null.
    agGameManager* game = agGameManager::s_FindInstance();
    return game ? game->GetPluginManager() : nullptr;
}

bool EndsWithLvl(const oxString& name)
{
    const u32 length = name.GetLength();
    if (length < 4)
        return true; // too short to carry an extension: left as it is
    const char* tail = name.c_str() + length - 4;
    const char lvl[] = ".lvl";
    for (u32 i = 0; i < 4; ++i)
    {
        // Only A to Z are folded, so "City.LVL" gives the tail ".lvl" and matches, while "Default"
        // gives "ault" and fails on its first character.
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != lvl[i])
            return false;
    }
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(agGameManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(agGameManager)

void agGameManager::s_FillPropertySet(mpPropertySet<agGameManager>& set)
{
    set.AddVariable("LevelName", &agGameManager::m_sLevelName, 0);
    // Works as a button: writing true runs the whole level save inside the setter, and reading it
    // back gives false.
    set.AddVariable("SaveAsLevelResetSim", &agGameManager::GetSaveAsLevelFlag, &agGameManager::SetSaveAsLevelFlag, 0,
                    "Reset Simulation and save as level in Data\\Level\\ with LevelName as file name");
}

agGameManager::agGameManager() { m_sName = "agGameManager"; }

agGameManager::~agGameManager()
{
    // Covers a manager destroyed without Exit. Exit nulls the pointers, so after a normal Exit
    // this does nothing.
    if (m_pPluginManager || m_pCommandManager || m_pCommandEditionManager || m_pTagManager || m_pCommercialManager)
        Exit();
}

void agGameManager::s_SetFactory(const agGameFactory& factory) { GameFactory() = factory; }

void agGameManager::s_ResetFactory() { GameFactory() = agGameFactory(); }

void agGameManager::s_SetLevelSaver(const LevelSaver& saver) { LevelSaverSlot() = saver; }

// Null when the factory supplied another type, even though that object still gets its life-cycle
// calls through the base pointer. The other typed getters behave alike.
apPluginManager* agGameManager::GetPluginManager() const { return dynamic_cast<apPluginManager*>(m_pPluginManager); }

agGameCommandManager* agGameManager::GetCommandManager() const
{
    return dynamic_cast<agGameCommandManager*>(m_pCommandManager);
}

agGameCommandEditionManager* agGameManager::GetCommandEditionManager() const
{
    return dynamic_cast<agGameCommandEditionManager*>(m_pCommandEditionManager);
}

agTagManager* agGameManager::GetTagManager() const { return dynamic_cast<agTagManager*>(m_pTagManager); }

bool agGameManager::Init()
{
    bool result = cmBaseManager::Init();
    const agGameFactory& factory = GameFactory();
    // Each one is initialised before the next one exists.
    auto make = [&result](cmBaseManager*& member, cmBaseManager* made) {
        // Stored before its Init runs, so the getters already find the manager during that call.
        member = made;
        if (member)
            result = member->Init() && result;
    };
    make(m_pPluginManager, MakeSubManager<apPluginManager>(factory.m_fnPlugin));
    make(m_pCommandManager, MakeSubManager<agGameCommandManager>(factory.m_fnCommand));
    // A command manager of another type from the factory gets no save counter.
    if (agGameCommandManager* commands = GetCommandManager())
        commands->SetSaveIdSource(&CitySaveCounter);
    make(m_pCommandEditionManager, MakeSubManager<agGameCommandEditionManager>(factory.m_fnCommandEdition));
    make(m_pTagManager, MakeSubManager<agTagManager>(factory.m_fnTag));
    make(m_pCommercialManager, MakeSubManager<mktCommercialManager>(factory.m_fnCommercial));
    ascPluginMgrAPI::s_SetPluginManagerSource(&CurrentPluginManager);
    return result;
}

bool agGameManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // The tag manager is ignited by the main controller.
    for (cmBaseManager* manager : {m_pPluginManager, m_pCommandManager, m_pCommandEditionManager, m_pCommercialManager})
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

bool agGameManager::Stop()
{
    bool result = true;
    // Reverse of the creation order, with the base class last. The tag manager is stopped here
    // although Ignite leaves it out.
    for (cmBaseManager* manager :
         {m_pCommercialManager, m_pTagManager, m_pCommandEditionManager, m_pCommandManager, m_pPluginManager})
        if (manager)
            result = manager->Stop() && result;
    return cmBaseManager::Stop() && result;
}

bool agGameManager::Exit()
{
    bool result = true;
    // Addresses of the members, so that each can be nulled after deletion. A manager is exited and
    // deleted before the one created ahead of it, and a second Exit finds nothing left to delete.
    for (cmBaseManager** member :
         {&m_pCommercialManager, &m_pTagManager, &m_pCommandEditionManager, &m_pCommandManager, &m_pPluginManager})
    {
        if (!*member)
            continue;
        result = (*member)->Exit() && result;
        OX_DELETE(*member);
        *member = nullptr;
    }
    return cmBaseManager::Exit() && result;
}

bool agGameManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    bool result = true;
    // Command data comes before the tags in the chunk; changing this order would break reading of
    // existing saves.
    if (m_pCommandManager)
        result = m_pCommandManager->Serialize(stream, save) && result;
    // Older chunks hold the command data only: the tags stay as they are.
    if (tag.GetVersion() >= 1 && m_pTagManager)
        result = m_pTagManager->Serialize(stream, save) && result;
    return result;
}

bool agGameManager::CanSave(s32 sceneId)
{
    // Replaces a name set earlier, so a custom level name has to be set after this call.
    m_sLevelName = "Default";
    return cmBaseManager::CanSave(sceneId);
}

bool agGameManager::Reset(s32 value)
{
    // Without an edition manager there is nothing to reset, which counts as success.
    return m_pCommandEditionManager ? m_pCommandEditionManager->Reset(value) : true;
}

void agGameManager::ResetSimulation()
{
    // Each service is reset only if it exists, so this also works when some of them are not
    // running.
    if (scTimeManager* time = scTimeManager::s_FindInstance())
        time->ResetTimers();
    if (scHistoryManager* history = scHistoryManager::s_FindInstance())
        history->ClearHistory();
    if (lsmMissionManager::s_HasInstance())
        lsmMissionManager::s_GetInstance()->Flush("");
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
        budget->ResetSimulation();
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->ResetLevelConditions();
}

oxString agGameManager::s_MakeLevelPath(const oxString& levelName)
{
    // A name that is itself a path could leave the level folder: refused.
    const char* name = levelName.c_str();
    // An empty result means refusal and callers must test for it. "City" gives "Data/Level/City",
    // while "a/b", "a\b" and "a..b" are refused.
    if (levelName.IsEmpty() || strchr(name, '/') || strchr(name, '\\') || strstr(name, ".."))
        return oxString();
    oxString path(s_szLevelFolder);
    path += levelName;
    return path;
}

void agGameManager::SaveAsLevelResetSim(bool value)
{
    if (!value)
        return;
    if (m_sLevelName.IsEmpty())
        m_sLevelName = "Default";
    bool bValid = false;
    // A refused name changes nothing: no reset, no file.
    if (!s_MakeLevelPath(m_sLevelName).IsEmpty())
    {
        // Must come before the save, so that the file holds the reset state.
        ResetSimulation();
        // The member itself is extended: "City" becomes "City.lvl" and keeps that form, so a
        // second save does not add the extension again.
        if (!EndsWithLvl(m_sLevelName))
            m_sLevelName += ".lvl";
        // Built again because the name may have just gained its extension.
        const oxString path = s_MakeLevelPath(m_sLevelName);
        const LevelSaver& saver = LevelSaverSlot();
        bValid = saver ? saver(path.c_str()) : SaveLevelThroughController(path.c_str());
    }
    static bool s_bSite = true;
    // Reached both for a refused name and for a saver that returned false; in the second case the
    // simulation has already been reset.
    if (!bValid)
        oxLogReportAssert(&s_bSite, kGameManagerModule, __FILE__, __LINE__, "bValid", "Level saving error");
}
