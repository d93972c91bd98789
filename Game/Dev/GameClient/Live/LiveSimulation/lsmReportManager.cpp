/*
 * Moves queued reports into a published list, ages them by turns and hands the result to Lua.
 * Process drains the static queue of lsmReport and lets each report compete with the one shown.
 * Process, AgeReports and ClearPublished record what they changed as bits in m_uChanges, and
 * Process calls Publish when one is set. The published list holds raw pointers, so a report taken
 * out of it goes to lsmReport::s_Destroy. Init makes the lists before frames run, and Stop must
 * empty them before Exit.
 */
#include "lsmReportManager.h"

#include "LuaPlus.h"
#include "cbPools.h"
#include "cglTimerSignal.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lbLiveLinks.h"
#include "lsmDBReport.h"
#include "lsmReport.h"
#include "oxLog.h"
#include "oxMem.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
constexpr s32 kReportGroup = 100;
// Compared both with the parameter of notification 2 and with the view state read in Process, so
// the two must share one numbering.
constexpr s32 kReportStatePlay = 0;
} // namespace

lsmReportManager::lsmReportManager() { m_sName = "lsmReportManager"; }

lsmReportManager::~lsmReportManager() = default;

bool lsmReportManager::Init()
{
    const bool result = clManagerBase::Init();
    m_oControllers.Add(OX_NEW(E_POOL_LIVE) lsmDBReport());
    m_pCtPublished = std::make_unique<std::vector<lsmReport*>>();
    m_pCtPublished->reserve(s_uListRoom);
    lsmReport::s_CreateQueue(s_uListRoom);
    return result;
}

bool lsmReportManager::Exit()
{
    // Stop has emptied both lists.
    m_pCtPublished.reset();
    lsmReport::s_DeleteQueue();
    m_oControllers.Delete();
    return clManagerBase::Exit();
}

bool lsmReportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = clManagerBase::Ignite(context);
    m_oProcess.Connect(context, kReportGroup, [this](const cglTimeDesc& time) { Process(time); });
    m_oControllers.Start();
    return result;
}

bool lsmReportManager::Stop()
{
    ClearQueue();
    ClearPublished();
    m_oControllers.Shutdown();
    m_oProcess.Disconnect();
    return clManagerBase::Stop();
}

bool lsmReportManager::IsProcessBlocked() const { return m_oProcess.IsBlocked(); }

void lsmReportManager::OnNotify(s32 type, s32 param, void* data)
{
    switch (type)
    {
    case 1:
        OX_ASSERT_TEXT(m_oProcess.IsConnected(), "LIVE", "m_oProcessConnection.connected()", "Corruption!");
        ClearQueue();
        ClearPublished();
        // The step is blocked with the cleared bit still set, so Lua learns of the empty list only
        // at the first processed frame after PLAY is entered again.
        m_oProcess.Block();
        break;
    case 2:
        OX_ASSERT_TEXT(m_oProcess.IsConnected(), "LIVE", "m_oProcessConnection.connected()", "Corruption!");
        if (param == kReportStatePlay)
            m_oProcess.Unblock();
        break;
    case 10:
        AgeReports();
        break;
    default:
        break;
    }
}

void lsmReportManager::ClearQueue() { lsmReport::s_DestroyAllPending(); }

void lsmReportManager::ClearPublished()
{
    if (!m_pCtPublished)
        return;
    std::vector<lsmReport*> published;
    // The swap empties the member list before the first s_Destroy, so nothing that runs during
    // destruction can find a dying report in it.
    published.swap(*m_pCtPublished);
    for (lsmReport* report : published)
        lsmReport::s_Destroy(report);
    m_uChanges |= E_CHANGE_CLEARED;
}

void lsmReportManager::ResetReports()
{
    ClearQueue();
    ClearPublished();
    // Publish leaves m_uChanges alone, so the bit set by ClearPublished makes the next processed
    // frame publish once more.
    Publish();
}

void lsmReportManager::Flush() { ClearPublished(); }

void lsmReportManager::AgeReports()
{
    if (!m_pCtPublished)
        return;
    // The index moves only past a survivor: when A in [A, B] runs out, B slides into slot 0 and is
    // aged next, neither skipped nor aged twice.
    for (size_t i = 0; i < m_pCtPublished->size();)
    {
        lsmReport* report = (*m_pCtPublished)[i];
        if (report->Age() > 0)
        {
            ++i;
            continue;
        }
        m_pCtPublished->erase(m_pCtPublished->begin() + (std::ptrdiff_t)i);
        lsmReport::s_Destroy(report);
        m_uChanges |= E_CHANGE_REMOVED;
    }
}

void lsmReportManager::Process(const cglTimeDesc&)
{
    // Returning early leaves the queue and the change bits as they are, so they wait for the next
    // frame that gets through.
    const auto viewState = lbLiveLinks::s_Get().m_pfnViewState;
    if (!viewState || viewState() != kReportStatePlay)
        return;
    // A missing time manager or active clock counts as running; only a clock that says it is
    // paused stops the step.
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
        if (const scTimer* clock = time->GetActiveTimer(); clock && clock->IsPaused())
            return;
    std::vector<lsmReport*>* queue = lsmReport::s_GetQueue();
    if (queue && m_pCtPublished && !queue->empty())
    {
        std::vector<lsmReport*> queued;
        // Working on a swapped copy keeps the loop valid if a report is queued meanwhile: it lands
        // in the emptied queue and waits for the next frame.
        queued.swap(*queue);
        for (lsmReport* report : queued)
        {
            report->SetQueued(false);
            const s32 priority = report->GetDefinition() ? report->GetDefinition()->GetPriority() : 0;
            bool refused = false;
            // An accepted report first empties the list, so at most one is ever published. With
            // 10, 20 and 10 queued in that order, the first 10 is published, 20 replaces it, and
            // the last 10 is refused and destroyed. A report without a definition competes with
            // priority 0.
            while (!m_pCtPublished->empty())
            {
                lsmReport* published = m_pCtPublished->front();
                const s32 shown = published->GetDefinition() ? published->GetDefinition()->GetPriority() : 0;
                if (shown > priority)
                {
                    refused = true;
                    break;
                }
                m_pCtPublished->erase(m_pCtPublished->begin());
                lsmReport::s_Destroy(published);
                m_uChanges |= E_CHANGE_REMOVED;
            }
            if (refused)
            {
                lsmReport::s_Destroy(report);
                continue;
            }
            m_pCtPublished->push_back(report);
            m_uChanges |= E_CHANGE_PUBLISHED;
            // Runs before Lua is told, and also for a report that a later one in the same pass
            // replaces.
            if (m_fnPublishHook)
                m_fnPublishHook(*report);
        }
    }
    if (m_uChanges & E_CHANGE_ANY)
    {
        Publish();
        m_uChanges &= ~E_CHANGE_ANY;
    }
}

void lsmReportManager::Publish()
{
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!lsmReport::s_GetQueue() || !m_pCtPublished || !state || !state->GetLuaState())
        return;
    LuaPlus::LuaObject table = state->GetLuaState()->GetGlobal("report");
    if (!table.IsTable())
    {
        OX_ERROR("LIVE", "[lsmReportManager] Publisher : 'report' table not found.");
        return;
    }
    LuaPlus::LuaObject reports = table.CreateTable("reports");
    for (const lsmReport* report : *m_pCtPublished)
    {
        const lsmReportDefinitionPtr& definition = report->GetDefinition();
        if (definition && definition->GetLuaObject())
            reports.SetObject(definition->GetName().c_str(), *definition->GetLuaObject());
    }
    // Called for an empty list too, which is how the scripts learn that the last report has gone.
    state->vaCall(&table, nullptr, "synchronize", "");
}
