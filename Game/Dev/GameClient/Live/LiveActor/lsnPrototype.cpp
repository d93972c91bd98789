#include "lsnPrototype.h"

#include "mpPropertySet.h"
#include "oxXML.h"

lsnPrototype::~lsnPrototype() = default;

mpPropertyTree& lsnPrototype::MakePropertySet()
{
    if (!m_pPropertySet)
        m_pPropertySet = std::make_unique<mpPropertyTree>();
    return *m_pPropertySet;
}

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
    SerializeXML(&document, "casting");
    oxString service;
    if (GetPropertyText("casting/service", service) == EText_READ)
        m_sService = service;
}

bool lsnPrototype::GetCastingValue(const std::string& path, std::string& out) const
{
    oxString text;
    if (GetPropertyText(path.c_str(), text) != EText_READ)
        return false;
    out = text.c_str();
    return true;
}
