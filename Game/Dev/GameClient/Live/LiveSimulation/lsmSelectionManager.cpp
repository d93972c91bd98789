/*
 * Keeps one weak reference to a behaviour and drives the cursor camera and the actor's visibility
 * from it. OnNotify turns notifications into SetSelection calls; SetSelection settles the cameras
 * and unblocks the frame handlers once something is followed; Process then works frame by frame
 * and notices when the behaviour has expired. Ignite must have connected the signals before a
 * selection is set, because SetSelection asserts the render connection.
 */
#include "lsmSelectionManager.h"

#include <string>

#include "cglTimerSignal.h"
#include "lbLiveLinks.h"
#include "lsnActor.h"
#include "lsnBehaviour.h"
#include "oxLog.h"

namespace
{
constexpr s32 kSelectionGroup = 100;

// The behaviour must not be null; one that has no actor at the moment is passed over.
void ShowActorOf(const std::shared_ptr<lsnBehaviour>& behaviour, bool visible)
{
    if (const lsnActorPtr& actor = behaviour->GetActor())
        actor->SetVisible(visible);
}
} // namespace

lsmSelectionManager::lsmSelectionManager() { m_sName = "lsmSelectionManager"; }

lsmSelectionManager::~lsmSelectionManager()
{
    // A boost connection does not disconnect when it is destroyed, and the process slot captures
    // this, so it must be cut here even if Stop never ran.
    m_pProcessBlock.reset();
    m_pRenderBlock.reset();
    m_oProcessConnection.disconnect();
    m_oRenderConnection.disconnect();
}

bool lsmSelectionManager::Ignite(const cmIgniteContext& context)
{
    const bool result = clManagerBase::Ignite(context);
    // Dropping what an earlier Ignite left keeps a repeated call from leaving a second Process
    // slot on the signal.
    m_pProcessBlock.reset();
    m_pRenderBlock.reset();
    m_oProcessConnection.disconnect();
    m_oRenderConnection.disconnect();
    if (context.m_pFirstSignal)
        m_oProcessConnection = context.m_pFirstSignal->GetSignal().connect(
            kSelectionGroup, [this](const cglTimeDesc& time) { Process(time); });
    // The slot does nothing; the connection serves as the one SetSelection asserts and blocks
    // together with the process one.
    if (context.m_pSecondSignal)
        m_oRenderConnection = context.m_pSecondSignal->GetSignal().connect(kSelectionGroup, [](const cglTimeDesc&) {});
    // Built after connecting, because a block acts on the connection it is given at construction;
    // true makes it start out blocking.
    m_pProcessBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oProcessConnection, true);
    m_pRenderBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oRenderConnection, true);
    return result;
}

bool lsmSelectionManager::Stop()
{
    m_pProcessBlock.reset();
    m_pRenderBlock.reset();
    m_oProcessConnection.disconnect();
    m_oRenderConnection.disconnect();
    return clManagerBase::Stop();
}

bool lsmSelectionManager::IsProcessBlocked() const
{
    return !m_oProcessConnection.connected() || !m_pProcessBlock || m_pProcessBlock->blocking();
}

void lsmSelectionManager::BlockConnections(bool blocked)
{
    for (const auto& block : {m_pProcessBlock.get(), m_pRenderBlock.get()})
    {
        if (!block)
            continue;
        // Blocking is not counted within one block object, so a single unblock undoes repeated
        // calls to block.
        if (blocked)
            block->block();
        else
            block->unblock();
    }
}

void lsmSelectionManager::OnNotify(s32 type, s32 param, void* data)
{
    switch (type)
    {
    case 1:
    case 2:
        SetSelection(std::weak_ptr<lsnBehaviour>());
        break;
    case 9:
    {
        lbLiveCameraData camera;
        const auto describe = lbLiveLinks::s_Get().m_pfnDescribeCameraData;
        // A null data pointer, a missing link or a failed description all turn the flag off, which
        // makes the actor visible again at the next step.
        m_bFirstPerson = data && describe && describe(data, camera) && camera.m_sName == s_szFirstPersonData;
        break;
    }
    case 29:
        // The cast relies on param 2 meaning that data was passed as an lsnActor pointer.
        if (param == 2 && data)
            SetSelection(static_cast<lsnActor*>(data)->GetBehaviour());
        else
            SetSelection(std::weak_ptr<lsnBehaviour>());
        break;
    default:
        break;
    }
}

void lsmSelectionManager::SetSelection(const std::weak_ptr<lsnBehaviour>& reference)
{
    OX_ASSERT_TEXT(m_oRenderConnection.connected(), "LIVE", "m_oRenderConnection.connected()",
                   "[lsmSelectionManager] Corruption!");
    // Blocked first, so an early return leaves the handlers off; only the two paths that end with
    // the requested actor followed unblock them.
    BlockConnections(true);
    const std::shared_ptr<lsnBehaviour> next = reference.lock();
    const std::shared_ptr<lsnBehaviour> current = m_wpSelection.lock();
    // Process may have hidden the old actor for the first-person view, and it will not touch that
    // actor again once another is followed.
    if (current && current != next)
        ShowActorOf(current, true);
    if (!next)
    {
        // Clearing when nothing is followed leaves the camera alone, so a second clear does not
        // move it.
        if (current)
        {
            m_wpSelection.reset();
            ReturnToPreviousCursorCamera();
        }
        return;
    }
    if (next == current)
    {
        // The followed actor picked again: it stays followed, and so does the frame step.
        BlockConnections(false);
        return;
    }
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    std::string active;
    P3f position(0.f, 0.f, 0.f);
    if (!links.m_pfnCursorCamera || !links.m_pfnCursorCamera(active, position) || !links.m_pfnHasCameraManager ||
        !links.m_pfnHasCameraManager())
        return;
    m_wpSelection = next;
    // Picking B while A is followed finds "GAME_CHASE" active and keeps the remembered name.
    // Storing it again would make the chase camera the one to return to.
    if (active != s_szChaseCamera)
    {
        m_sPreviousCursorCamera = active.c_str();
        if (links.m_pfnSwitchCursorCamera)
            links.m_pfnSwitchCursorCamera(s_szChaseCamera, nullptr);
    }
    OX_ASSERT_TEXT(m_oRenderConnection.connected(), "LIVE", "m_oRenderConnection.connected()",
                   "[lsmSelectionManager] Corruption!");
    BlockConnections(false);
}

lsnActorPtr lsmSelectionManager::GetSelectedActor() const
{
    const std::shared_ptr<lsnBehaviour> behaviour = m_wpSelection.lock();
    return behaviour ? behaviour->GetActor() : lsnActorPtr();
}

void lsmSelectionManager::Process(const cglTimeDesc&)
{
    if (const std::shared_ptr<lsnBehaviour> behaviour = m_wpSelection.lock())
    {
        ShowActorOf(behaviour, !m_bFirstPerson);
        return;
    }
    const auto cursorCamera = lbLiveLinks::s_Get().m_pfnCursorCamera;
    std::string active;
    P3f position(0.f, 0.f, 0.f);
    // Once the switch has taken effect this name test fails, so later frames leave the camera
    // alone.
    if (cursorCamera && cursorCamera(active, position) && active == s_szChaseCamera)
        ReturnToPreviousCursorCamera();
}

void lsmSelectionManager::ReturnToPreviousCursorCamera()
{
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    std::string active;
    P3f position(0.f, 0.f, 0.f);
    if (!links.m_pfnCursorCamera || !links.m_pfnCursorCamera(active, position))
        return;
    // Empty when the chase camera became active without a pick having stored another name.
    if (m_sPreviousCursorCamera.IsEmpty())
        m_sPreviousCursorCamera = s_szDefaultCamera;
    if (links.m_pfnSwitchCursorCamera)
        links.m_pfnSwitchCursorCamera(m_sPreviousCursorCamera.c_str(), &position);
}
