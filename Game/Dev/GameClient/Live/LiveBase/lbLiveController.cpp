/*
 * Drives the live managers as one list: Init fills it, each later step walks it in index order,
 * and Destroy empties it. The controller owns the managers and the random source, and the
 * destructor frees whatever Destroy did not. SceneSerialize both reads and writes, so the order of
 * its statements is the layout of the chunk, and the version decides which parts are present.
 */
#include "lbLiveController.h"

#include <algorithm>

#include "cbPools.h"
#include "cbSave.h"
#include "lmcMacroManager.h"
#include "lmdAmbianceManager.h"
#include "lmdLivePlaylistManager.h"
#include "lmdLiveRandom.h"
#include "lsmMissionManager.h"
#include "lsmReportManager.h"
#include "lsmSelectionManager.h"
#include "lsnSayneteManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
const char* const kLiveModule = "LIVE";

// One maker shared by all controllers, built on first use so that it does not depend on the order
// of static initialisation.
lbLiveController::ManagerMaker& Maker()
{
    static lbLiveController::ManagerMaker s_Maker;
    return s_Maker;
}

// The real manager of each list index, in the fixed order.
cmBaseManager* MakeRealManager(u32 index)
{
    switch (index)
    {
    case 0:
        return OX_NEW(E_POOL_LIVE) lmdLivePlaylistManager();
    case 1:
        return OX_NEW(E_POOL_LIVE) lmdAmbianceManager();
    case 2:
        return OX_NEW(E_POOL_LIVE) lmcMacroManager();
    case 3:
        return OX_NEW(E_POOL_LIVE) lsnSayneteManager();
    case 4:
        return OX_NEW(E_POOL_LIVE) lsmMissionManager();
    case 5:
        return OX_NEW(E_POOL_LIVE) lsmReportManager();
    case 6:
        return OX_NEW(E_POOL_LIVE) lsmSelectionManager();
    default:
        return nullptr;
    }
}
} // namespace

void lbLiveController::s_SetManagerMaker(const ManagerMaker& maker) { Maker() = maker; }

lbLiveController::lbLiveController() = default;

lbLiveController::~lbLiveController()
{
    // Left over after a missing Exit: the controller owns the random source and the managers.
    if (m_pCtManagers)
    {
        for (cmBaseManager* manager : *m_pCtManagers)
            OX_DELETE(manager);
        m_pCtManagers->clear();
    }
    if (m_pLiveRandom)
    {
        OX_DELETE(m_pLiveRandom);
        m_pLiveRandom = nullptr;
    }
}

void lbLiveController::CreateManagers()
{
    m_pCtManagers->reserve(8);
    // The manager of index i lands at position i. Scene data carries no manager names here, so
    // another order would hand saved data to the wrong manager.
    for (u32 index = 0; index < E_MANAGER_COUNT; ++index)
    {
        cmBaseManager* manager = Maker() ? Maker()(index) : nullptr;
        if (!manager)
            manager = MakeRealManager(index);
        m_pCtManagers->push_back(manager);
    }
}

bool lbLiveController::Init()
{
    // Must come first: the list is used below without a null test.
    bool result = clLiveController::Init();
    if (!result)
        return result;
    if (!m_pLiveRandom)
    {
        m_pLiveRandom = OX_NEW(E_POOL_LIVE) lmdLiveRandom();
        m_pLiveRandom->Init();
    }
    // A repeated Init without Destroy initialises the same managers again, and a newly set maker
    // has no effect on them.
    if (m_pCtManagers->empty())
        CreateManagers();
    // The call stands left of && so that it runs even after a refusal: if manager 3 refuses, 4 to
    // 6 are still initialised and the answer is false.
    for (cmBaseManager* manager : *m_pCtManagers)
        result = manager->Init() && result;

    return result;
}

bool lbLiveController::Ignite(const cmIgniteContext& context)
{
    // Started before the base step, so it is already running when the managers ignite.
    if (m_pLiveRandom)
        m_pLiveRandom->Start();
    bool result = clLiveController::Ignite(context);
    if (!result)
        return result;
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            result = manager->Ignite(context) && result;
    return result;
}

bool lbLiveController::Shutdown()
{
    if (m_pLiveRandom)
        m_pLiveRandom->Shutdown();
    // The managers' answers are dropped; only the base step decides the result.
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            manager->Stop();
    return clLiveController::Shutdown();
}

bool lbLiveController::Reset(s32 arg)
{
    if (m_pCtManagers)
        for (cmBaseManager* manager : *m_pCtManagers)
            manager->Reset(arg);
    return true;
}

bool lbLiveController::Destroy()
{
    if (m_pLiveRandom)
    {
        m_pLiveRandom->Destroy();
        OX_DELETE(m_pLiveRandom);
        m_pLiveRandom = nullptr;
    }
    if (m_pCtManagers)
    {
        for (cmBaseManager* manager : *m_pCtManagers)
        {
            // The random source is already freed here, so a manager's Exit must not draw from it.
            manager->Exit();
            OX_DELETE(manager);
        }
        // Leaves no freed pointers behind and meets the check for an empty list made on exit.
        m_pCtManagers->clear();
    }
    return clLiveController::Destroy();
}

bool lbLiveController::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // When writing, the version is the current one, so every part below is written; when reading,
    // it comes from the chunk.
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version > E_SCENE_CHUNK_VERSION)
    {
        // A later game's chunk: its layout is unknown here, so the city loads without live state.
        OX_ERROR(kLiveModule, "[lbLiveController] scene chunk of version %u is newer than %u: skipped.",
                 (unsigned)version, (unsigned)E_SCENE_CHUNK_VERSION);
        // Moves to the end of the chunk, so whatever follows it in the stream still loads.
        tag.Skip();
        return true;
    }
    if (version < 2)
    {
        OX_ERROR(kLiveModule, "[lbLiveController] scene serialization was skipped due to an older version.");
        tag.Skip();
        return true;
    }

    static const std::vector<cmBaseManager*> s_vNone;
    const std::vector<cmBaseManager*>& managers = m_pCtManagers ? *m_pCtManagers : s_vNone;
    bool result = true;
    if (version >= 4)
        for (cmBaseManager* manager : managers)
            result = manager->SceneSerialize(stream, save) && result;

    // A field is read only when the chunk still holds its bytes.
    const bool reading = stream.IsLoading();
    // Stays 0 for version 2, which stores no seed, and the generator then restarts from 0.
    u32 seed = 0;
    if (version >= 3)
    {
        if (!reading && m_pLiveRandom)
            seed = m_pLiveRandom->GetSeed();
        // The length test comes first because a read with fewer than four bytes left would run
        // into the data after the chunk.
        if ((reading && tag.GetBytesLeft() < 4) || stream.SerializeU32(seed) != 1)
        {
            OX_ERROR(kLiveModule, "[lbLiveController] scene chunk ends before its random seed.");
            if (reading)
                tag.Skip();
            return false;
        }
    }
    if (reading && m_pLiveRandom)
        m_pLiveRandom->Reseed(seed);

    // The stored count only bounds the second pass: nothing is made from it.
    u32 count = (u32)managers.size();
    if ((reading && tag.GetBytesLeft() < 4) || stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kLiveModule, "[lbLiveController] scene chunk ends before its manager count.");
        if (reading)
            tag.Skip();
        return false;
    }
    // With seven managers, a stored 3 gives three passes and a stored 9 gives seven. When writing,
    // both numbers are equal.
    const size_t passes = std::min<size_t>(count, managers.size());
    for (size_t i = 0; i < passes; ++i)
        managers[i]->SceneSerialize(stream, save);
    // Reflects the first pass alone, so versions 2 and 3, which have none, answer true here.
    return result;
}
