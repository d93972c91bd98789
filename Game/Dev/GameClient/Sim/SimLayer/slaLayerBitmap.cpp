#include "slaLayerBitmap.h"

#include <cctype>
#include <string>

#include "cbSave.h"
#include "oxXMLValue.h"

slaLayerBitmap::slaLayerBitmap() = default;

slaLayerBitmap::~slaLayerBitmap() = default;

bool slaLayerBitmap::LoadFromXML(const oxXMLElement* node)
{
    if (!node)
        return true;
    slaLayerBase::LoadFromXML(node);
    oxString file;
    if (oxXMLReadValue(node, "TextureFilename", file))
    {
        std::string lower(file.c_str());
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        SetTextureFilename(oxFixedString(lower.c_str()));
    }
    oxXMLReadValue(node, "NeedHorizontalFlip", m_bNeedHorizontalFlip);
    m_uUseCounter = E_FROM_FILE;
    m_bNeedReload = true;
    return true;
}

bool slaLayerBitmap::Clear()
{
    if (m_uUseCounter != E_FROM_FILE)
        m_uUseCounter = 0;
    return slaLayerBase::Clear();
}

void slaLayerBitmap::SetTextureFilename(const oxFixedString& name)
{
    if (m_uUseCounter != E_FROM_FILE)
        m_uUseCounter = 1;
    if (!(name == m_AssociatedTextureFilename))
    {
        m_bNeedReload = true;
        m_AssociatedTextureFilename = name;
    }
}

bool slaLayerBitmap::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (stream.IsLoading() && tag.GetVersion() == 1)
    {
        u8 dropped[20];
        return stream.Serialize(dropped, 1, 20) == 20;
    }
    return true;
}
