#pragma once
// Decides which queued reports are shown: each processed frame it takes the reports scripts
// queued, keeps the one with the highest priority (equal priorities go to the newer report),
// ages it by simulation turns and publishes the current set to the scripts' global table
// "report" (field "reports", function "synchronize"). It runs only in the PLAY view state while
// the active simulation clock is not paused. It owns the report database. Reports are not saved
// (the base's empty chunk).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "clManagerBase.h"
#include "clSingleton.h"
#include "lsmManagerParts.h"
#include "oxTypes.h"

class cglTimeDesc;
class clSimpleton;
class lsmReport;

class lsmReportManager : public clSingleton<lsmReportManager, clManagerBase>
{
public:
    enum : u32
    {
        E_CHANGE_CLEARED = 1u << 0,   // the published list was cleared
        E_CHANGE_PUBLISHED = 1u << 1, // a report was published
        E_CHANGE_REMOVED = 1u << 2,   // a published report was removed
        E_CHANGE_ANY = E_CHANGE_CLEARED | E_CHANGE_PUBLISHED | E_CHANGE_REMOVED,
    };
    static constexpr u32 s_uListRoom = 16;

    lsmReportManager();
    ~lsmReportManager() override;

    static lsmReportManager* s_GetInstance() { return clSingleton<lsmReportManager, clManagerBase>::s_GetInstance(); }

    // 1 (a view state left): the queue and the published list cleared, the frame step blocked;
    // 2 (entered): the frame step unblocked when the state is PLAY (0); 10 (a turn): ageing.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The base Init, then the report database made and initialised, the published list and the
    // report queue made.
    bool Init() override;
    // The lists deleted, the database destroyed, then the base Exit.
    bool Exit() override;
    // The base Ignite, the frame step connected in group 100 and blocked, the database started.
    bool Ignite(const cmIgniteContext& context) override;
    // The queue and the published list cleared, the database shut down, the frame step
    // disconnected, then the base Stop.
    bool Stop() override;

    // The queue and the published list cleared, and published at once.
    void ResetReports();
    // The published list cleared; the publication follows at the next processed frame.
    void Flush();
    // Every published report one turn older; those with no turn left removed.
    void AgeReports();
    // The frame step: outside PLAY, or with the active clock paused, nothing; else the queue is
    // taken in, and any change published.
    void Process(const cglTimeDesc& time);
    // The published reports to the "report" table: a new "reports" table holding each report's
    // table under its definition's name, then report:synchronize().
    void Publish();

    // Called by the frame step with each report as it joins the published list (none: nothing
    // called). The headless run sets it to print the reports a city run receives.
    using PublishHook = std::function<void(const lsmReport& report)>;
    void SetPublishHook(PublishHook hook) { m_fnPublishHook = std::move(hook); }

    const std::vector<lsmReport*>* GetPublished() const { return m_pCtPublished.get(); }
    u32 GetChanges() const { return m_uChanges; }
    bool IsProcessBlocked() const;

private:
    void ClearQueue();
    void ClearPublished();

    u32 m_uChanges = 0;
    lsmProcessHandler m_oProcess;
    lsmControllerList m_oControllers;
    std::unique_ptr<std::vector<lsmReport*>> m_pCtPublished;
    PublishHook m_fnPublishHook;
};
