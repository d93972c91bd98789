#include "lsnPrototype.h"

#include "oxXML.h"

bool lsnPrototype::IsKindOf(lsnEActorClass) const { return false; }

bool lsnPrototype_Static::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_STATIC || lsnPrototype::IsKindOf(actorClass);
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
