#include "vinSimInfoManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <strings.h>

#include "cbXMLBank.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "oxLog.h"
#include "oxXML.h"
#include "vinCoSimInfo.h"

namespace
{
// A decimal integer (optional sign) that fits 32 bits.
bool ReadSimInfoInteger(const oxString& text, s32& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = (s32)value;
    return true;
}
} // namespace

vinSimInfoManager::vinSimInfoManager() { m_sName = s_szInstanceName; }

vinSimInfoManager::~vinSimInfoManager() = default;

bool vinSimInfoManager::Ignite(const cmIgniteContext& context)
{
    const bool ignited = ceComponentManager::Ignite(context);
    if (!LoadCatalogue(s_szCatalogue))
        OX_ERROR(s_szInstanceModule, "Corrupted file <%s>", s_szCatalogue);
    return ignited;
}

bool vinSimInfoManager::Reset(s32 flag)
{
    if (!flag)
        m_vpComponents.clear();
    return true;
}

void vinSimInfoManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (component && component->IsKindOf(vinCoSimInfo::E_COMPONENT_TYPE))
        if (auto* info = dynamic_cast<vinCoSimInfo*>(component))
            m_vpComponents.push_back(info);
}

void vinSimInfoManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    m_vpComponents.erase(std::remove(m_vpComponents.begin(), m_vpComponents.end(), component), m_vpComponents.end());
}

bool vinSimInfoManager::LoadCatalogue(const char* path)
{
    oxXMLPtr document;
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, true);
    else
    {
        document = std::make_shared<oxXML>();
        if (!document->LoadFromFile(path))
            document.reset();
    }
    if (!document)
    {
        OX_ERROR("PluginEngineSim", "Can't serialize <%s>", path);
        return false;
    }
    return ReadCatalogue(document.get());
}

bool vinSimInfoManager::ReadCatalogue(const oxXMLElement* root)
{
    const oxXMLElement* list = root ? root->FindPathNoCase("messagelist") : nullptr;
    if (!list)
        return false;
    for (const oxXMLElement* message = list->GetFirstChild(); message; message = message->GetNextSibling())
    {
        if (strcasecmp(message->GetName(), "message") != 0)
            continue;
        oxString id, category, priority, duration, type, comment;
        vinSimInfoMessageProto proto;
        if (!message->GetChildText("messageid", id) || !message->GetChildText("categoryid", category) ||
            !message->GetChildText("priority", priority) || !message->GetChildText("duration", duration) ||
            !message->GetChildText("typeid", type) || !message->GetChildText("textcomment", comment) ||
            !ReadSimInfoInteger(priority, proto.m_iPriority) || !ReadSimInfoInteger(duration, proto.m_iDuration))
            return false;
        std::string key = id.c_str();
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return (char)std::toupper(c); });
        proto.m_strCategoryId = category;
        proto.m_strTypeId = type;
        proto.m_strComment = comment;
        m_oProtos[key] = proto;
    }
    return true;
}

const vinSimInfoMessageProto* vinSimInfoManager::GetMessageProto(const char* id) const
{
    auto found = id ? m_oProtos.find(id) : m_oProtos.end();
    return found != m_oProtos.end() ? &found->second : nullptr;
}
