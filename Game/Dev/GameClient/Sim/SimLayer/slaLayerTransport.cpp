#include "slaLayerTransport.h"

#include "cbSave.h"
#include "oxXMLValue.h"

slaLayerTransportBase::slaLayerTransportBase() = default;

slaLayerTransportBase::~slaLayerTransportBase() = default;

bool slaLayerTransportBase::LoadFromXML(const oxXMLElement* node)
{
    const bool result = slaLayerBase::LoadFromXML(node);
    s32 show = 0;
    if (oxXMLReadValue(node, "ShowAsSatisfaction", show))
        m_bShowAsSatisfaction = show != 0;
    return result;
}

bool slaLayerTransportBase::Initialize()
{
    m_uUpdateCounter = 0;
    return true;
}

bool slaLayerTransportBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    if (stream.IsLoading())
        m_uUpdateCounter = 0;
    return slaLayerBase::Serialize(stream, save);
}

slaLayerTransport::slaLayerTransport() = default;

slaLayerTransport::~slaLayerTransport() = default;

bool slaLayerTransport::LoadFromXML(const oxXMLElement* node)
{
    const bool result = slaLayerTransportBase::LoadFromXML(node);
    oxXMLReadValue(node, "FadeTimeFactor", m_fFadeTimeFactor);
    oxXMLReadValue(node, "TrafficJamPenalty", m_fTrafficJamPenalty);
    oxXMLReadValue(node, "DisplayHighlight", m_DisplayHighlight);
    return result;
}

bool slaLayerTransport::Initialize()
{
    m_bComputed = false;
    m_vGroups.resize(1);
    m_vGroups[0].m_iId = 0;
    return slaLayerTransportBase::Initialize();
}

bool slaLayerTransport::Clear()
{
    m_vGroups.clear();
    return slaLayerTransportBase::Clear();
}

bool slaLayerTransport::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading() && version < 100)
    {
        tag.Skip();
        return false;
    }
    const bool result = slaLayerTransportBase::Serialize(stream, save);
    if (stream.IsLoading() && version == 100)
    {
        u32 ignored = 0;
        if (stream.SerializeU32(ignored) != 1)
            return false;
    }
    if (stream.IsLoading())
        m_bComputed = false;
    if (version >= 101)
    {
        u32 count = (u32)m_vGroups.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (stream.IsLoading())
        {
            if ((u64)count * 8u > slaBytesLeft(tag, stream))
            {
                OX_ERROR("SimLayer", "Layer <%s>: %u groups run past the end of the chunk", m_LayerName.c_str(), count);
                return false;
            }
            m_vGroups.resize(count);
        }
        for (slaTransportGroup& group : m_vGroups)
            if (stream.SerializeS32(group.m_iId) != 1 || stream.SerializeS32(group.m_iSlot) != 1)
                return false;
    }
    if (stream.IsLoading() && m_vGroups.empty())
        m_vGroups.resize(1);
    return result;
}

slaLayerTransportDiffusion::slaLayerTransportDiffusion() = default;

slaLayerTransportDiffusion::~slaLayerTransportDiffusion() = default;
