#include "lsnPrototype.h"

#include <cctype>

#include "oxXML.h"

namespace
{
std::string PrototypeLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}
} // namespace

bool lsnPrototype::IsKindOf(lsnEActorClass) const { return false; }

bool lsnPrototype_Static::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_STATIC || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_WayPoint::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_WAYPOINT || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_Pawn::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PAWN || lsnPrototype_Static::IsKindOf(actorClass);
}

bool lsnPrototype_Vehicle::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_VEHICLE || lsnPrototype_Pawn::IsKindOf(actorClass);
}

bool lsnPrototype_Pedestrian::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PEDESTRIAN || lsnPrototype_Pawn::IsKindOf(actorClass);
}

bool lsnPrototype_Avatar::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_AVATAR || lsnPrototype_Pedestrian::IsKindOf(actorClass);
}

bool lsnPrototype_Saynete::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_SAYNETE || lsnPrototype_Static::IsKindOf(actorClass);
}

bool lsnPrototype_Emitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_EMITTER || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_ParticleEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PARTICLEEMITTER || lsnPrototype_Emitter::IsKindOf(actorClass);
}

bool lsnPrototype_SoundEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_SOUNDEMITTER || lsnPrototype_Emitter::IsKindOf(actorClass);
}

void lsnPrototype::ReadCasting(const oxXMLElement& document)
{
    m_mapCasting.clear();
    const oxXMLElement* casting = document.FindPath("casting");
    if (!casting)
        return;
    for (u32 i = 0; i < casting->GetChildCount(); ++i)
        if (const oxXMLElement* child = casting->GetChild(i))
            m_mapCasting[PrototypeLower(std::string("casting/") + child->GetName())] = child->GetData();
    if (auto service = m_mapCasting.find("casting/service"); service != m_mapCasting.end())
        m_sService = service->second.c_str();
}

bool lsnPrototype::GetCastingValue(const std::string& path, std::string& out) const
{
    auto found = m_mapCasting.find(PrototypeLower(path));
    if (found == m_mapCasting.end())
        return false;
    out = found->second;
    return true;
}
