/*
 * Gives the traffic tracks and junctions their type tests and default behaviour, mostly by
 * forwarding one level down the hierarchy. IsKindOf compares its own enumerator and then asks the
 * parent class, so a question climbs the chain until a level matches or the base decides.
 * Serialize ends in strTrackBase or strJunctionBase, and the fields added by these classes are not
 * streamed, so a load leaves them as they were. Attaching and detaching traffic does nothing at
 * either root.
 */
#include "strTrackTraffic.h"

bool strTrackTrafficBase::IsKindOf(strETrackClassType classType) const
{
    return classType == strETrackClassType_TRAFFICBASE || strTrackBase::IsKindOf(classType);
}

void strTrackTrafficBase::GetClassType(strETrackClassType& out) const { out = strETrackClassType_TRAFFICBASE; }

bool strTrackTrafficBase::Serialize(oxStreamIO& stream, cbSave& save) { return strTrackBase::Serialize(stream, save); }

// None of the eight arguments is read here or in QueryTrafficValue below; the answers are
// constant.
bool strTrackTrafficBase::QueryTrafficState(void*, void*, void*, void*, void*, void*, void*, void*) { return false; }

f32 strTrackTrafficBase::QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*) { return 0.0f; }

void strTrackTrafficBase::AttachTraffic(void*) {}

void strTrackTrafficBase::DetachTraffic(void*) {}

bool strTrackTraffic::IsKindOf(strETrackClassType classType) const
{
    // A track of this class asked for TRAFFICBASE (1) fails the comparison with 2, then matches in
    // the parent.
    return classType == strETrackClassType_TRAFFIC || strTrackTrafficBase::IsKindOf(classType);
}

void strTrackTraffic::GetClassType(strETrackClassType& out) const { out = strETrackClassType_TRAFFIC; }

bool strTrackTraffic::Serialize(oxStreamIO& stream, cbSave& save)
{
    return strTrackTrafficBase::Serialize(stream, save);
}

void strTrackTraffic::OnTrafficChange(void* first, void* second)
{
    strTrackTrafficBase::OnTrafficChange(first, second);
}

f32 strTrackTraffic::QueryTrafficValue(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h)
{
    return strTrackTrafficBase::QueryTrafficValue(a, b, c, d, e, f, g, h);
}

f32 strTrackTraffic::GetLengthAtJunction(const strJunctionBase* junction) const
{
    return strTrackTrafficBase::GetLengthAtJunction(junction);
}

void strTrackTraffic::DetachTraffic(void* traffic) { strTrackTrafficBase::DetachTraffic(traffic); }

bool strTrackJunctionTraffic::IsKindOf(strEJunctionClassType classType) const
{
    // Junctions have their own enumeration: TRAFFIC is 1 here but 2 for tracks, so raw numbers
    // must not cross over.
    return classType == strEJunctionClassType_TRAFFIC || strJunctionBase::IsKindOf(classType);
}

bool strTrackJunctionTraffic::Serialize(oxStreamIO& stream, cbSave& save)
{
    return strJunctionBase::Serialize(stream, save);
}

void strTrackJunctionTraffic::AttachTraffic(void*) {}

void strTrackJunctionTraffic::DetachTraffic(void*) {}

bool strTrackJunctionTrafficSideway::IsKindOf(strEJunctionClassType classType) const
{
    return classType == strEJunctionClassType_TRAFFICSIDEWAY || strTrackJunctionTraffic::IsKindOf(classType);
}

bool strTrackJunctionTrafficSideway::Serialize(oxStreamIO& stream, cbSave& save)
{
    return strTrackJunctionTraffic::Serialize(stream, save);
}

// The class qualifier makes this a direct call; an unqualified one would dispatch back here and
// recurse without end.
void strTrackJunctionTrafficSideway::AttachTraffic(void* traffic) { strTrackJunctionTraffic::AttachTraffic(traffic); }

void strTrackJunctionTrafficSideway::DetachTraffic(void* traffic) { strTrackJunctionTraffic::DetachTraffic(traffic); }
