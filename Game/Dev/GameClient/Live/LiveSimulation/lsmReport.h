#pragma once
// A queued or published report: a staged live object holding a shared reference to its
// definition and the turns it still stays published. The class keeps the queue of new reports
// (made and deleted by the report manager); s_Create resolves a definition through the report
// database and appends the started report to that queue.
#include <memory>
#include <vector>

#include "clSimpleton.h"
#include "lsmReportDefinition.h"
#include "oxTypes.h"

typedef std::shared_ptr<lsmReportDefinition> lsmReportDefinitionPtr;

class lsmReport : public clSimpleton
{
public:
    enum : u32
    {
        E_FLAG_QUEUED = 1u, // the report is in the queue
    };

    lsmReport();
    explicit lsmReport(lsmReportDefinitionPtr definition);
    ~lsmReport() override;
    lsmReport(const lsmReport&) = delete;
    lsmReport& operator=(const lsmReport&) = delete;

    using clSimpleton::Init;
    // The staged step; then the definition kept and its persistance taken as the turns left.
    bool Init(const lsmReportDefinitionPtr& definition);

    // The report of the definition the report database resolves for the name, initialised,
    // started and queued; null without a definition, a database or a queue.
    static lsmReport* s_Create(const char* name);
    // Out of the queue when queued, stepped down from its stage, deleted; null is ignored.
    static void s_Destroy(lsmReport* report);
    // Every queued report unflagged and destroyed, the queue emptied.
    static void s_DestroyAllPending();

    // The queue, made with room for that many reports; deleting it destroys no report.
    static void s_CreateQueue(u32 room);
    static void s_DeleteQueue();
    // Null while the report manager has not made it.
    static std::vector<lsmReport*>* s_GetQueue() { return ms_pCtReports; }

    const lsmReportDefinitionPtr& GetDefinition() const { return m_pDefinition; }
    u32 GetFlags() const { return m_uFlags; }
    bool IsQueued() const { return (m_uFlags & E_FLAG_QUEUED) != 0; }
    void SetQueued(bool queued) { m_uFlags = queued ? (m_uFlags | E_FLAG_QUEUED) : (m_uFlags & ~E_FLAG_QUEUED); }
    s32 GetPersistance() const { return m_iPersistance; }
    // One turn less; the turns left.
    s32 Age() { return --m_iPersistance; }

private:
    u32 m_uFlags = 0;
    s32 m_iPersistance = 0;
    lsmReportDefinitionPtr m_pDefinition;

    static std::vector<lsmReport*>* ms_pCtReports;
};
