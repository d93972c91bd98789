/*
 * Moves missions from a shared queue into a running and a suspended list, updates the running ones
 * each frame and saves or restores them with the scene. Init makes the lists and the queue, Ignite
 * connects the frame step, Stop destroys the missions and Exit frees the containers, so the calls
 * must come in that order. Notifications block or unblock the frame step and shift missions
 * between the lists, while Process alone takes missions out of the queue. The lists hold raw
 * pointers that this class destroys, so a mission must leave its list before or as it is
 * destroyed.
 */
#include "lsmMissionManager.h"

#include <algorithm>
#include <string>

#include "cbPools.h"
#include "cbSave.h"
#include "cglTimerSignal.h"
#include "lbLiveLinks.h"
#include "lsmDBMission.h"
#include "lsmMission.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxString.h"

namespace
{
constexpr s32 kMissionGroup = 100;
constexpr s32 kMissionLastRunningState = 1; // SCREENGENERIC

// The list is emptied by the swap before the first mission is destroyed, so code that runs during
// a destruction finds no pointer to a dead mission in it.
void DestroyMissions(std::vector<lsmMission*>& list)
{
    std::vector<lsmMission*> missions;
    missions.swap(list);
    for (lsmMission* mission : missions)
        lsmMission::s_Destroy(mission);
}
} // namespace

lsmMissionManager::lsmMissionManager() { m_sName = "lsmMissionManager"; }

lsmMissionManager::~lsmMissionManager()
{
    // The connected callback captures this manager, so it is cut before anything else goes away.
    m_oProcess.Disconnect();
    // Missions still listed when the manager goes without its Stop are freed with it.
    if (m_pCtCtMissions)
        for (std::vector<lsmMission*>& list : *m_pCtCtMissions)
            DestroyMissions(list);
}

bool lsmMissionManager::Init()
{
    // A failed base Init does not stop the rest: the members are still made, and the base result
    // is what the caller gets.
    const bool result = clManagerBase::Init();
    m_oControllers.Add(OX_NEW(E_POOL_LIVE) lsmDBMission());
    m_pCtCtMissions = std::make_unique<lsmMissionLists>();
    for (std::vector<lsmMission*>& list : *m_pCtCtMissions)
        list.reserve(s_uListRoom);
    lsmMission::s_CreateQueue(s_uQueueRoom);
    return result;
}

bool lsmMissionManager::Exit()
{
    // Stop has destroyed the missions.
    m_pCtCtMissions.reset();
    lsmMission::s_DeleteQueue();
    m_oControllers.Delete();
    return clManagerBase::Exit();
}

bool lsmMissionManager::Ignite(const cmIgniteContext& context)
{
    const bool result = clManagerBase::Ignite(context);
    m_oProcess.Connect(context, kMissionGroup, [this](const cglTimeDesc& time) { Process(time); });
    m_oControllers.Start();
    return result;
}

bool lsmMissionManager::Stop()
{
    // Missions go first, queued then listed, while the database controller is still up; only then
    // is it shut down. The two emptied lists themselves stay until Exit.
    lsmMission::s_DestroyAll(nullptr);
    if (m_pCtCtMissions)
        for (std::vector<lsmMission*>& list : *m_pCtCtMissions)
            DestroyMissions(list);
    m_oControllers.Shutdown();
    m_oProcess.Disconnect();
    return clManagerBase::Stop();
}

bool lsmMissionManager::IsProcessBlocked() const { return m_oProcess.IsBlocked(); }

s32 lsmMissionManager::CurrentViewState()
{
    // Without a link the state is -1, which Resume and Process hand to HasStateType like any other
    // number.
    const auto viewState = lbLiveLinks::s_Get().m_pfnViewState;
    return viewState ? viewState() : -1;
}

void lsmMissionManager::OnNotify(s32 type, s32 param, void* data)
{
    const s32 other = (s32)(intptr_t)data;
    switch (type)
    {
    case 1:
        OX_ASSERT_TEXT(m_oProcess.IsConnected(), "LIVE", "m_oProcessConnection.connected()", "Corruption!");
        m_oProcess.Block();
        // Equal indices mean the same state is left and entered again: the frame step pauses, but
        // the missions stay in their lists.
        if (param != other)
            SuspendAll();
        break;
    case 2:
        OX_ASSERT_TEXT(m_oProcess.IsConnected(), "LIVE", "m_oProcessConnection.connected()", "Corruption!");
        // Going from state 0 to 5 blocks on leaving and stops here on entering, so the missions
        // stay suspended. Going on from 5 to 1 passes this test, unblocks and resumes.
        if (param > kMissionLastRunningState)
            break;
        m_oProcess.Unblock();
        if (param != other)
            Resume();
        break;
    case 10:
        // A bit, not a counter: several turns notified before the next Process, for instance while
        // the step is blocked, reach the missions as one.
        m_uTurnFlag |= 1u;
        break;
    default:
        break;
    }
}

void lsmMissionManager::SuspendAll()
{
    if (!m_pCtCtMissions)
        return;
    std::vector<lsmMission*>& running = (*m_pCtCtMissions)[E_LIST_RUNNING];
    std::vector<lsmMission*>& suspended = (*m_pCtCtMissions)[E_LIST_SUSPENDED];
    suspended.insert(suspended.end(), running.begin(), running.end());
    running.clear();
}

void lsmMissionManager::Resume()
{
    if (!m_pCtCtMissions)
        return;
    // The state comes from the live link and not from the notification, so the link must already
    // give the new state when the entry is notified.
    const s32 state = CurrentViewState();
    std::vector<lsmMission*>& running = (*m_pCtCtMissions)[E_LIST_RUNNING];
    std::vector<lsmMission*>& suspended = (*m_pCtCtMissions)[E_LIST_SUSPENDED];
    std::vector<lsmMission*> kept;
    for (lsmMission* mission : suspended)
        (mission->HasStateType(state) ? running : kept).push_back(mission);
    suspended.swap(kept);
}

void lsmMissionManager::Flush(const char* filter)
{
    if (!m_pCtCtMissions)
        return;
    for (std::vector<lsmMission*>& list : *m_pCtCtMissions)
    {
        // Sorted into two groups first, so that the list holds only the survivors by the time the
        // first selected mission is destroyed. Missions still in the queue are not reached from
        // here.
        std::vector<lsmMission*> kept;
        std::vector<lsmMission*> removed;
        for (lsmMission* mission : list)
            (lsmMission::s_IsSelected(mission->GetDefinition().get(), filter) ? removed : kept).push_back(mission);
        list.swap(kept);
        for (lsmMission* mission : removed)
            lsmMission::s_Destroy(mission);
    }
}

void lsmMissionManager::Process(const cglTimeDesc& time)
{
    if (!m_pCtCtMissions)
        return;
    std::vector<lsmMission*>* queue = lsmMission::s_GetQueue();
    if (queue && !queue->empty())
    {
        const s32 state = CurrentViewState();
        std::vector<lsmMission*> queued;
        // Taking the whole queue at once leaves it empty, so a mission queued later in this frame,
        // during an update, waits for the next Process.
        queued.swap(*queue);
        for (lsmMission* mission : queued)
        {
            mission->SetQueued(false);
            (*m_pCtCtMissions)[mission->HasStateType(state) ? E_LIST_RUNNING : E_LIST_SUSPENDED].push_back(mission);
        }
    }
    // A turn began when the city clock notified one since the last frame; the flag is spent here.
    const bool turn = (m_uTurnFlag & 1u) != 0;
    // Cleared before the updates, so a turn notified while they run is kept for the next frame.
    m_uTurnFlag &= ~1u;
    // A copy: an objective's script may flush missions while the list is walked.
    const std::vector<lsmMission*> running = (*m_pCtCtMissions)[E_LIST_RUNNING];
    for (lsmMission* mission : running)
    {
        // The live list is searched again before each update, because an earlier one may have
        // destroyed or suspended this mission; the pointer is only compared until it is found
        // there.
        const std::vector<lsmMission*>& now = (*m_pCtCtMissions)[E_LIST_RUNNING];
        if (std::find(now.begin(), now.end(), mission) != now.end())
            mission->Update(time, turn);
    }
}

bool lsmMissionManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    OX_ASSERT_TEXT(m_pCtCtMissions, "LIVE", "m_pCtCtMissions", "[lsmMissionManager] NULL pointer.");
    return stream.IsLoading() ? ReadMissions(stream, save) : WriteMissions(stream, save);
}

bool lsmMissionManager::WriteMissions(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // The count is written ahead of the chunks, so this pass and the writing loop must use the
    // same IsSaveable test; a difference would make the reader expect the wrong number of
    // missions.
    u32 count = 0;
    if (m_pCtCtMissions)
        for (const std::vector<lsmMission*>& list : *m_pCtCtMissions)
            for (const lsmMission* mission : list)
                count += mission->IsSaveable(stream, save) ? 1u : 0u;
    stream.SerializeU32(count);
    // The count is still written for such a save, and ReadMissions accordingly reads it before it
    // skips the rest.
    if (save.IsFromViewState() || !m_pCtCtMissions)
        return true;
    bool result = true;
    for (const std::vector<lsmMission*>& list : *m_pCtCtMissions)
        for (lsmMission* mission : list)
        {
            if (!mission->IsSaveable(stream, save))
                continue;
            cbSerializeTag chunk(stream, E_MISSION_CHUNK_VERSION);
            oxString name(mission->GetDefinition()->GetName().c_str());
            oxString text(mission->GetName().c_str());
            // The call stands on the left of the && so that it runs even after an earlier failure;
            // swapped, the remaining fields would be missing from the chunk.
            result = name.SerializeStr(stream) && result;
            result = text.SerializeStr(stream) && result;
            result = mission->Serialize(stream) && result;
        }
    return result;
}

bool lsmMissionManager::ReadMissions(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return true;
    if (tag.GetVersion() != E_CHUNK_VERSION)
    {
        // The manager base's empty chunk holds nothing; a later version is not understood.
        if (tag.GetVersion() > E_CHUNK_VERSION)
            OX_ERROR("LIVE", "[lsmMissionManager] SceneSerialize : unknown chunk version %u, the missions are skipped.",
                     (u32)tag.GetVersion());
        tag.Skip();
        return true;
    }
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR("LIVE", "[lsmMissionManager] SceneSerialize : the mission count is missing.");
        tag.Skip();
        return true;
    }
    if (save.IsFromViewState())
    {
        tag.Skip();
        return true;
    }
    // The count comes from the file: it must fit in what the chunk holds before anything is made.
    const u32 left = stream.GetBytesLeft();
    // Dividing avoids the overflow that multiplying a corrupt count could cause. At 6 bytes a
    // mission, 20 bytes left allow 3, so a count of 4 is refused. A left of 0xFFFFFFFF bypasses
    // the test.
    if (left != 0xFFFFFFFFu && count > left / s_uLeastMissionBytes)
    {
        OX_ERROR("LIVE", "[lsmMissionManager] SceneSerialize : %u missions cannot fit in the %u bytes left; skipped.",
                 count, left);
        tag.Skip();
        return true;
    }
    for (u32 i = 0; i < count; ++i)
    {
        cbSerializeTag chunk(stream, E_MISSION_CHUNK_VERSION);
        if (!chunk.IsValid())
        {
            OX_ERROR("LIVE", "[lsmMissionManager] Mission serialization has failed.");
            break;
        }
        oxString name;
        if (!name.SerializeStr(stream))
        {
            OX_ERROR("LIVE", "[lsmMissionManager] Mission serialization has failed.");
            chunk.Skip();
            continue;
        }
        const std::string file = std::string(name.c_str()) + ".mission";
        oxString text;
        // The instance text came with chunk version 2; for a version 1 chunk nothing is read and
        // the text stays empty.
        if (chunk.GetVersion() >= 2 && !text.SerializeStr(stream))
        {
            OX_ERROR("LIVE", "[lsmMissionManager] Mission serialization has failed.");
            chunk.Skip();
            continue;
        }
        lsmMission* mission = lsmMission::s_Create(file.c_str(), text.c_str());
        if (!mission)
            OX_ERROR("LIVE", "[lsmMissionManager] Unable to resolve mission prototype \"%s\".", file.c_str());
        // A mission that cannot be made or read costs only its own chunk: the rest is skipped and
        // the loop goes on with the next one.
        if (!mission || !mission->Serialize(stream))
        {
            OX_ERROR("LIVE", "[lsmMissionManager] Mission serialization has failed.");
            chunk.Skip();
        }
    }
    return true;
}
