#include "amaSchedulerManager.h"

#include <boost/signals2/connection.hpp>
#include <cmath>

#include "cbPools.h"
#include "cbSettingDecl.h"
#include "cglGraphicsLink.h"
#include "cglSettingsReader.h"
#include "cglTimerSignal.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// The settings amaSchedulerManager reads.
constexpr cbSettingDecl kSchedulerSettings[] = {
    cbSettingDecl::F32("Timer/LimitDeltaCPUTime", "5", 0.0),
};
} // namespace

cbSettingTable amaSchedulerManager::s_GetSettings() { return cbMakeSettingTable(kSchedulerSettings); }

namespace
{
// Collects the handlers of the slots [first, last) in slot order.
cglTimerSignal::HandlerList CollectHandlers(s32 first, s32 last)
{
    cglTimerSignal::HandlerList handlers;
    for (s32 slot = first; slot < last; ++slot)
        if (cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot((cglEFrameSlot)slot))
            handlers.push_back(source());
    return handlers;
}
} // namespace

struct amaSchedulerManager::Connections
{
    cglTimerSignal::ConnectionList m_vConnections;
};

amaSchedulerManager::amaSchedulerManager()
    : m_pFirstSignal(OX_NEW(E_POOL_APPLI) cglTimerSignal())
    , m_pSecondSignal(OX_NEW(E_POOL_APPLI) cglTimerSignal())
    , m_pConnections(OX_NEW(E_POOL_APPLI) Connections())
{
    m_sName = "amaSchedulerManager";
}

amaSchedulerManager::~amaSchedulerManager()
{
    DropConnections();
    OX_DELETE(m_pConnections);
    OX_DELETE(m_pSecondSignal);
    OX_DELETE(m_pFirstSignal);
}

bool amaSchedulerManager::Init()
{
    const bool result = cmBaseManager::Init();

    m_oTimer.SetClock(oxGlobals::GetClock());

    // Read through the game loop's settings link, which tests fill with their own values.
    const cbSettingDecl& setting = cbDeclared(kSchedulerSettings, "Timer/LimitDeltaCPUTime");
    f32 limit = 0.0f;
    cbReadSettingDefault(setting, limit);
    f32 read = limit;
    if (cglSettingsReader::s_GetFloat(setting.m_szPath, read))
    {
        // A negative or not-a-number limit would hand out negative or undefined deltas.
        if (std::isfinite(read) && read >= 0.0f)
            limit = read;
        else
            OX_WARNING("APPLI", "amaSchedulerManager::Init: bad Timer/LimitDeltaCPUTime %g, keeping %g", (double)read,
                       (double)limit);
    }
    m_oTimer.SetDeltaLimit(limit);

    m_pFirstSignal->SetTimer(&m_oTimer);
    m_pSecondSignal->SetTimer(&m_oTimer);

    // While a video is recorded every frame advances by the recorder's frame time.
    m_oTimer.SetDeltaOverride(&cglGraphicsLink::RecorderTime);
    return result;
}

bool amaSchedulerManager::Ignite(const cmIgniteContext& context)
{
    cmBaseManager::Ignite(context);
    DropConnections(); // a second Ignite must not run the handlers twice

    cglTimerSignal::ConnectionList& connections = m_pConnections->m_vConnections;
    m_pFirstSignal->ConnectFront(CollectHandlers(cglEFrameSlot_SCRIPT, cglEFrameSlot_ENTITY), &connections);
    m_pFirstSignal->ConnectBack(CollectHandlers(cglEFrameSlot_ENTITY, cglEFrameSlot_INTERFACE), &connections);
    m_pSecondSignal->ConnectBack(CollectHandlers(cglEFrameSlot_INTERFACE, cglEFrameSlot_COUNT), &connections);
    return true;
}

bool amaSchedulerManager::Stop()
{
    DropConnections();
    return cmBaseManager::Stop();
}

bool amaSchedulerManager::Update()
{
    m_oTimer.Update();
    m_pFirstSignal->Fire();
    m_pSecondSignal->Fire();
    return true;
}

void amaSchedulerManager::DropConnections()
{
    for (boost::signals2::connection& c : m_pConnections->m_vConnections)
        c.disconnect();
    m_pConnections->m_vConnections.clear();
}
