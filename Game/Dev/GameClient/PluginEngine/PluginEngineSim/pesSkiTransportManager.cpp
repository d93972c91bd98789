#include "pesSkiTransportManager.h"

#include "cmNotificationIds.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"

namespace
{
constexpr s32 k_NotifySkiListed = 37;
constexpr s32 k_NotifySkiUnlisted = 38;
} // namespace

pesSkiTransportManager::pesSkiTransportManager() { m_sName = s_szInstanceName; }

pesSkiTransportManager::~pesSkiTransportManager() = default;

void pesSkiTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    if (type == E_NOTIFY_POINTERS_RESOLVED)
    {
        m_oSavedLines.Adopt(m_vpSkiLines, pesCoSkiLine::s_szPoolName, s_szInstanceName);
        m_oSavedSlopes.Adopt(m_vpSkiSlopes, pesCoSkiSlope::s_szPoolName, s_szInstanceName);
    }
    ceComponentManager::OnNotify(type, param, data);
}

bool pesSkiTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_SkiLineFilter = pesCoSkiLine::s_szPoolName;
    m_SkiSlopeFilter = pesCoSkiSlope::s_szPoolName;
    m_bSkiLinesChanged = true;
    return result;
}

bool pesSkiTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, E_CHUNK_VERSION);
    if (!chunk.IsValid())
        return false;
    if (save.GetHeaderId() != 0)
        return true;
    if (!m_oSavedLines.Serialize(stream, save, chunk, m_vpSkiLines, s_szInstanceName))
        return false;
    // Chunks of version 0 hold the lines only: the slopes stay as they are.
    if (chunk.GetVersion() >= 1 && !m_oSavedSlopes.Serialize(stream, save, chunk, m_vpSkiSlopes, s_szInstanceName))
    {
        m_oSavedLines.Discard(save);
        return false;
    }
    return true;
}

bool pesSkiTransportManager::CanSave(s32) { return true; }

bool pesSkiTransportManager::Reset(s32 flag)
{
    if (flag == 0)
    {
        m_vpSkiLines.clear();
        m_vpSkiSlopes.clear();
    }
    return true;
}

void pesSkiTransportManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (Update(component, true))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiListed, 0, component);
}

void pesSkiTransportManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (Update(component, false))
        cmNotification::SendAll(E_NOTIFY_ALL, k_NotifySkiUnlisted, 0, component);
}

bool pesSkiTransportManager::Update(ceComponent* component, bool add)
{
    bool matched = false;
    auto* line = dynamic_cast<pesCoSkiLine*>(component);
    if (line && pesIsOfPool(component, m_SkiLineFilter))
    {
        if (add)
            m_vpSkiLines.push_back(line);
        if (add || pesEraseFirst(m_vpSkiLines, component))
        {
            m_bSkiLinesChanged = true;
            matched = true;
        }
    }
    auto* slope = dynamic_cast<pesCoSkiSlope*>(component);
    if (slope && pesIsOfPool(component, m_SkiSlopeFilter))
    {
        if (add)
            m_vpSkiSlopes.push_back(slope);
        if (add || pesEraseFirst(m_vpSkiSlopes, component))
            matched = true;
    }
    return matched;
}
