/*
 * Creates reports from named definitions, keeps new ones in a static queue and takes them down
 * through their stages. s_CreateQueue must run before s_Create can succeed, and
 * s_DestroyAllPending belongs before s_DeleteQueue, which drops the pointers alone. The queued
 * flag mirrors membership of the queue and tells s_Destroy whether to search it.
 */
#include "lsmReport.h"

#include <algorithm>
#include <utility>

#include "cbPools.h"
#include "lsmDBReport.h"
#include "oxLog.h"
#include "oxMem.h"

std::vector<lsmReport*>* lsmReport::ms_pCtReports = nullptr;

lsmReport::lsmReport() = default;

lsmReport::lsmReport(lsmReportDefinitionPtr definition) : m_pDefinition(std::move(definition)) {}

lsmReport::~lsmReport()
{
    // The definition goes first; the staged object's destructor then checks the stage.
    m_pDefinition.reset();
}

bool lsmReport::Init(const lsmReportDefinitionPtr& definition)
{
    const bool result = clSimpleton::Init();
    // The definition is taken only once the base stage has succeeded; a null one is accepted and
    // gives 0 turns.
    if (result)
    {
        m_pDefinition = definition;
        m_iPersistance = definition ? definition->GetPersistance() : 0;
    }
    return result;
}

lsmReport* lsmReport::s_Create(const char* name)
{
    if (!lsmDBReport::s_HasInstance())
        return nullptr;
    const lsmReportDefinitionPtr definition = lsmDBReport::s_GetInstance()->Resolve(name);
    // The queue is checked before anything is allocated, so no report is started without a place
    // to go.
    if (!definition || !ms_pCtReports)
        return nullptr;
    lsmReport* report = OX_NEW(E_POOL_LIVE) lsmReport();
    OX_ASSERT_TEXT(clSimpleton::EState_INSTANCE == report->GetInternalState(), "LIVE",
                   "( clSimpleton::EState_INSTANCE == pInstance->GetInternalState() )", "[lsmReport] Corruption!");
    if (report->Init(definition) && report->Start())
    {
        report->SetQueued(true);
        ms_pCtReports->push_back(report);
        return report;
    }
    // Not queued yet, so this only steps down whatever stage Init or Start reached and deletes the
    // object.
    s_Destroy(report);
    return nullptr;
}

void lsmReport::s_Destroy(lsmReport* report)
{
    if (!report)
        return;
    if (report->IsQueued() && ms_pCtReports)
    {
        auto found = std::find(ms_pCtReports->begin(), ms_pCtReports->end(), report);
        if (found != ms_pCtReports->end())
            ms_pCtReports->erase(found);
        report->SetQueued(false);
    }
    if (report->GetInternalState() == clSimpleton::EState_STAGE2)
        report->Shutdown();
    // The state is read afresh, so a report that Shutdown has brought down to STAGE1 is also
    // destroyed before deletion.
    if (report->GetInternalState() == clSimpleton::EState_STAGE1)
        report->Destroy();
    OX_DELETE(report);
}

void lsmReport::s_DestroyAllPending()
{
    if (!ms_pCtReports)
        return;
    std::vector<lsmReport*> queued;
    queued.swap(*ms_pCtReports);
    for (lsmReport* report : queued)
    {
        // With the flag cleared, s_Destroy skips its search of the queue, which the swap has
        // already emptied.
        report->SetQueued(false);
        s_Destroy(report);
    }
}

void lsmReport::s_CreateQueue(u32 room)
{
    // Calling this again replaces the queue instead of leaking the previous one.
    s_DeleteQueue();
    ms_pCtReports = OX_NEW(E_POOL_LIVE) std::vector<lsmReport*>();
    ms_pCtReports->reserve(room);
}

void lsmReport::s_DeleteQueue()
{
    OX_DELETE(ms_pCtReports);
    ms_pCtReports = nullptr;
}
