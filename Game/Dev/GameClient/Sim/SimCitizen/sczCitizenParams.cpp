/*
 * Turns an XML description of what citizens expect into one current set of objectives and hands it
 * to the citizen manager. Ignite loads the file, and Read fills the services, the ranges and the
 * groups in that order. UpdateObjectives then picks two neighbouring ranges for a citizen count,
 * blends their values per richness and publishes the result. Service objectives, in the ranges and
 * in the current set, point at elements of ServiceList, so that list must not grow or be replaced
 * while they are in use. The s_FillPropertySet functions give the property system named paths to
 * the same data.
 */
#include "sczCitizenParams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cbXMLBank.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "slaLayerManager.h"

MP_IMPLEMENT_PROPERTY_SET(sczRichnessValues)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczRichnessValues, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczCitizenService)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczCitizenService, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczEnvironmentObjective)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczEnvironmentObjective, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczWorkObjective)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczWorkObjective, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczServiceObjective)
MP_IMPLEMENT_PROPERTY_SET(sczServicesObjective)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczServicesObjective, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczCitizenObjectives)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczCitizenObjectives, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczCitizenRange)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczCitizenRange, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(sczCitizenParams)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sczCitizenParams, GetIterator)

sczCitizenParams* sczCitizenParams::s_pInstance = nullptr;

namespace
{
constexpr const char* kReadModule = "AppliMain";
constexpr const char* kLoadModule = "PluginEngineSim";
constexpr const char* kUpdateModule = "Sim";

// A member object of Owner seen as its class set under a path.
template <class Owner, class Member>
void sczAggregateMember(mpPropertySet<Owner>& set, Member Owner::*member, const char* path)
{
    // A member class without a property set is left out with no error; the owner's other entries
    // are still added.
    if (mpPropertySet<Member>* inner = sbGetClassPropertySet<Member>())
        set.Aggregate(inner, mpMakeAccessMethod<mpMemberAggregation<Owner, Member>>(member), path);
}

// Element index of a vector of Owner seen under the paths format % (1 to count).
template <class Owner, class Element>
void sczAggregateElements(mpPropertySet<Owner>& set, oxVector<Element> Owner::*member, const char* format, u32 count)
{
    mpPropertySet<Element>* inner = sbGetClassPropertySet<Element>();
    // The paths belong to the class and not to one object, so their number is fixed by count and
    // does not follow the vector's size. Paths count from 1 and elements from 0: "service1" is
    // element 0.
    for (u32 i = 0; inner && i < count; ++i)
    {
        // The longest path formed here, "CitizenParams/Range15", has 21 characters; snprintf would
        // cut a path at 47 rather than overrun the buffer.
        char path[48];
        std::snprintf(path, sizeof(path), format, i + 1);
        set.Aggregate(inner, mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Owner, Element>>(member, i), path);
    }
}

// A decimal number of the file: digits, '+' and '-' only; empty reads 0.
bool sczReadNumber(const char* text, u32& out)
{
    // strspn counts the leading allowed characters, so equality with the full length means there
    // are no others. A space, a line break or a decimal point makes the text fail, and out is then
    // left alone.
    if (!text || std::strspn(text, "0123456789+-") != std::strlen(text))
        return false;
    // Parsing as 64 bits lets the whole u32 range through, 4000000000 included. A negative number
    // wraps in the cast: -1 becomes 4294967295.
    out = (u32)std::strtoll(text, nullptr, 10);
    return true;
}

// False for a missing attribute as well as for text that is not a number; out keeps its value in
// both cases.
bool sczReadAttribute(const oxXMLElement& element, const char* name, u32& out)
{
    const oxXMLAttribute* attribute = element.FindAttribute(name);
    return attribute && sczReadNumber(attribute->GetValue(), out);
}

// The count as a target: rounded half up, kept within u32.
u32 sczToTarget(f32 value)
{
    const f32 shifted = value + 0.5f;
    // The negated test also catches NaN, for which >= is false.
    if (!(shifted >= 0.0f))
        return 0;
    // Casting a float of 2^32 or more to u32 is undefined, so the bound is tested before the cast.
    return shifted >= 4294967296.0f ? 0xFFFFFFFFu : (u32)shifted;
}
} // namespace

// ---- property sets --------------------------------------------------------------------

void sczRichnessValues::s_FillPropertySet(mpPropertySet<sczRichnessValues>& set)
{
    set.AddVariable("RiValues", &sczRichnessValues::RiValues, 0);
}

void sczCitizenService::s_FillPropertySet(mpPropertySet<sczCitizenService>& set)
{
    set.AddVariable("ServiceName", &sczCitizenService::ServiceName, 0);
    set.AddVariable("PickingLayerName", &sczCitizenService::PickingLayerName, 0);
}

void sczEnvironmentObjective::s_FillPropertySet(mpPropertySet<sczEnvironmentObjective>& set)
{
    sczAggregateMember(set, &sczEnvironmentObjective::ScoreLayer, "ScoreLayer");
}

void sczWorkObjective::s_FillPropertySet(mpPropertySet<sczWorkObjective>& set)
{
    sczAggregateMember(set, &sczWorkObjective::TravelTime, "TravelTime");
}

void sczServiceObjective::s_FillPropertySet(mpPropertySet<sczServiceObjective>& set)
{
    sczAggregateMember(set, &sczServiceObjective::Values, "");
}

void sczServicesObjective::s_FillPropertySet(mpPropertySet<sczServicesObjective>& set)
{
    sczAggregateElements(set, &sczServicesObjective::Objectives, "service%u", E_SERVICE_VIEWS);
}

void sczCitizenObjectives::s_FillPropertySet(mpPropertySet<sczCitizenObjectives>& set)
{
    sczAggregateMember(set, &sczCitizenObjectives::Environment, "Environment");
    sczAggregateMember(set, &sczCitizenObjectives::Services, "Services");
    sczAggregateMember(set, &sczCitizenObjectives::Work, "Work");
}

void sczCitizenRange::s_FillPropertySet(mpPropertySet<sczCitizenRange>& set)
{
    set.AddVariable("Min", &sczCitizenRange::Min, 0);
    set.AddVariable("Max", &sczCitizenRange::Max, 0);
    sczAggregateMember(set, &sczCitizenRange::Objectives, "");
}

void sczCitizenParams::s_FillPropertySet(mpPropertySet<sczCitizenParams>& set)
{
    // Ranges past the fifteenth are still read and blended; they only get no path here.
    sczAggregateElements(set, &sczCitizenParams::m_vRange, "CitizenParams/Range%u", E_RANGE_VIEWS);
    sczAggregateMember(set, &sczCitizenParams::Objectives, "Objectives");
}

// ---- values ---------------------------------------------------------------------------

bool sczRichnessValues::Read(const oxXMLElement& element)
{
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // Without a culture manager the count is 0 and the read succeeds with no values at all, so the
    // manager must exist before the file is loaded for the objectives to hold anything.
    const u32 count = cultures ? cultures->GetNbRichness() : 0u;
    for (u32 i = 1; i <= count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "r%u", i);
        const oxXMLElement* child = element.FindPath(name);
        u32 value = 0;
        if (!child || !sczReadNumber(child->GetData(), value))
            return false;
        // Values are appended without clearing first, so the target must be a fresh object. The
        // callers here read into newly made ranges and objectives.
        RiValues.push_back(value);
    }
    return true;
}

void sczRichnessValues::Interpolate(sczRichnessValues& out, u32 c, u32 kl, u32 kh, const sczRichnessValues& lo,
                                    const sczRichnessValues& hi)
{
    const oxVector<u32>& low = lo.RiValues;
    const oxVector<u32>& high = hi.RiValues;
    // The blend is built aside and swapped in at the end, so out may be the same object as lo or
    // hi.
    oxVector<u32> blended(low.size(), 0u);
    const f32 fc = (f32)c;
    const f32 fl = (f32)kl;
    const f32 fh = (f32)kh;
    for (size_t i = 0; i < low.size(); ++i)
    {
        // The bounds also protect the division: the last branch needs fl < fc < fh, so fh - fl is
        // above 0 even when two different keys round to the same f32.
        if (kl == kh || i >= high.size() || fc <= fl)
            blended[i] = low[i];
        else if (fc >= fh)
            blended[i] = high[i];
        else
            blended[i] = sczToTarget((f32)low[i] + ((f32)high[i] - (f32)low[i]) * (fc - fl) / (fh - fl));
    }
    out.RiValues.swap(blended);
}

// ---- objectives -----------------------------------------------------------------------

bool sczServicesObjective::Read(const oxXMLElement& element, const sczCitizenParams& params)
{
    // The file order of the children is kept, and it matters: ApplyObjectives pairs the objectives
    // of two ranges by position.
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
    {
        sczServiceObjective objective;
        if (!objective.Values.Read(*child))
            return false;
        // An unknown service name does not fail the read; the objective stays with a null Service
        // and Publish passes over it.
        objective.Service = params.FindService(child->GetName());
        Objectives.push_back(objective);
    }
    return true;
}

bool sczCitizenObjectives::Read(const oxXMLElement& element, const sczCitizenParams& params)
{
    const oxXMLElement* neighborhood = element.FindPath("neighborhood");
    const oxXMLElement* services = element.FindPath("services");
    const oxXMLElement* work = element.FindPath("work");
    if (!neighborhood || !services || !work)
        return false;
    const oxXMLElement* environment = neighborhood->FindPath("Environment");
    const oxXMLElement* travel = work->FindPath("TravelTime");
    // Separate results keep && from skipping the later parts once an earlier one has failed.
    const bool environmentRead = environment && Environment.ScoreLayer.Read(*environment);
    const bool servicesRead = Services.Read(*services, params);
    const bool workRead = travel && Work.TravelTime.Read(*travel);
    return environmentRead && servicesRead && workRead;
}

bool sczCitizenRange::Read(const oxXMLElement& element, const sczCitizenParams& params)
{
    // Both bounds are inclusive, as FindRangePair compares them. The first failing part stops the
    // read.
    return sczReadAttribute(element, "min", Min) && sczReadAttribute(element, "max", Max) &&
           Objectives.Read(element, params);
}

// ---- parameters -----------------------------------------------------------------------

sczCitizenParams::sczCitizenParams() { s_pInstance = this; }

sczCitizenParams::~sczCitizenParams()
{
    // A newer instance may have taken over the pointer; destroying the older one must not
    // unregister it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool sczCitizenParams::Ignite()
{
    const bool read = LoadFile(s_szFileName);
    if (!read)
        OX_ERROR(kReadModule, "sczCitizenParams::Ignite loading xml has FAILED for <%s>", s_szFileName);
    // The citizen count may be unchanged while the ranges are new, so the count test in
    // UpdateObjectives has to be bypassed once.
    ForceUpdate = true;
    // Set after a failed load too: IsIgnited tells that Ignite has run, and the return value tells
    // whether the file was read.
    m_bIgnited = true;
    return read;
}

bool sczCitizenParams::LoadFile(const char* path)
{
    oxXMLPtr document;
    // Without a bank the document stays null and takes the same error path as a file that could
    // not be loaded.
    if (cbXMLBank::s_HasInstance())
        document = cbXMLBank::s_GetInstance()->GetXML(path, true);
    if (!document)
    {
        OX_ERROR(kLoadModule, "Can't load <%s>", path);
        return false;
    }
    const oxXMLElement* citizens = document->FindPath("citizens");
    return citizens && Read(*citizens);
}

bool sczCitizenParams::Read(const oxXMLElement& citizens)
{
    // The current objectives point into the service list that is replaced.
    Objectives.Services.Objectives.clear();
    // When the list is missing, the old services and ranges stay in place and still match each
    // other; only the current service objectives are gone.
    const oxXMLElement* services = citizens.FindPath("serviceslist");
    if (!services)
        return false;
    ServiceList.clear();
    for (const oxXMLElement* child = services->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "service") != 0)
            continue;
        sczCitizenService service;
        service.ServiceName = child->GetData();
        const oxXMLAttribute* layer = child->FindAttribute("pickinglayername");
        // The service's own name serves as the layer name when the attribute is absent.
        service.PickingLayerName = layer ? oxString(layer->GetValue()) : service.ServiceName;
        // push_back may move the elements, so the addresses FindService returns are taken only
        // after this loop, when the ranges are read.
        ServiceList.push_back(service);
    }
    // A second read replaces the ranges: appending would double them.
    m_vRange.clear();
    const oxXMLElement* needs = citizens.FindPath("needs");
    if (!needs)
        return false;
    for (const oxXMLElement* child = needs->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "citizenrange") != 0)
            continue;
        sczCitizenRange range;
        // The range looks its services up in this object's ServiceList, which is why the services
        // come first. On failure the ranges already added stay and the groups are not touched.
        if (!range.Read(*child, *this))
            return false;
        m_vRange.push_back(range);
    }
    // The element name must match the data file letter for letter. A failure at this point comes
    // after the services and ranges were replaced, and before their layers are resolved.
    const oxXMLElement* groups = citizens.FindPath("safisfactionservicesgroups");
    if (!groups)
        return false;
    ServiceGroups.clear();
    for (const oxXMLElement* group = groups->GetFirstChild(); group; group = group->GetNextSibling())
    {
        const oxXMLAttribute* name =
            std::strcmp(group->GetName(), "group") == 0 ? group->FindAttribute("name") : nullptr;
        if (!name)
            continue;
        // A group with no usable service is still stored, with an empty list; a later group of the
        // same name replaces the earlier one.
        oxVector<oxFixedString> members;
        for (const oxXMLElement* service = group->GetFirstChild(); service; service = service->GetNextSibling())
            if (std::strcmp(service->GetName(), "service") == 0 && service->GetData()[0] != '\0')
                members.push_back(oxFixedString(service->GetData()));
        ServiceGroups[oxString(name->GetValue())] = members;
    }
    ResolveServiceLayers();
    return true;
}

void sczCitizenParams::ResolveServiceLayers()
{
    // Each call overwrites all the layers, with null when there is no layer manager, so it can be
    // run again once the layers have changed.
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    for (sczCitizenService& service : ServiceList)
        service.Layer = layers ? layers->FindLayerByString(service.PickingLayerName) : nullptr;
}

// The result points into ServiceList and is valid only until that list changes.
const sczCitizenService* sczCitizenParams::FindService(const char* name) const
{
    for (const sczCitizenService& service : ServiceList)
        if (name && service.ServiceName.EqualsNoCase(name))
            return &service;
    return nullptr;
}

// Gives access to the source values of the first range, not to the blended ones: a change shows in
// Objectives only after an update that recomputes, so with an unchanged count ForceUpdate must be
// set.
sczServicesObjective* sczCitizenParams::GetFirstRangeServices()
{
    if (m_vRange.empty())
    {
        OX_ASSERT_TEXT(false, kReadModule, "m_vRange.size() > 0", "NULL pointer!");
        return nullptr;
    }
    return &m_vRange[0].Objectives.Services;
}

// With ranges 0-100, 101-500 and 501-2000, count 50 gives the pair 0 and 0, count 300 gives 0 and
// 1, and count 9000 gives 2 and 2. An equal pair means there is nothing to blend. The ranges must
// be stored in ascending order, since the first and the last stand for the two ends.
bool sczCitizenParams::FindRangePair(u32 citizenCount, u32& lo, u32& hi) const
{
    const u32 count = (u32)m_vRange.size();
    if (count == 0)
        return false;
    lo = hi = 0;
    if (citizenCount <= m_vRange[0].Max)
        return true;
    for (u32 i = 1; i < count; ++i)
        if (m_vRange[i].Min <= citizenCount && citizenCount <= m_vRange[i].Max)
        {
            lo = i - 1;
            hi = i;
            return true;
        }
    // Reached when no range holds the count; the last range then applies alone.
    lo = hi = count - 1;
    return true;
}

void sczCitizenParams::UpdateObjectives(u32 citizenCount)
{
    if (!ForceUpdate && citizenCount == LastCitizenCount)
        return;
    // Flag and count are recorded before the search, so a missing range is reported once per count
    // and not at each call.
    ForceUpdate = false;
    LastCitizenCount = citizenCount;
    u32 lo = 0, hi = 0;
    if (!FindRangePair(citizenCount, lo, hi))
    {
        OX_ERROR(kUpdateModule, "sczCitizenParams::UpdateObjectives : can't find objectives for citizen");
        return;
    }
    ApplyObjectives(citizenCount, m_vRange[lo], m_vRange[hi]);
}

void sczCitizenParams::ApplyObjectives(u32 citizenCount, const sczCitizenRange& lo, const sczCitizenRange& hi)
{
    // The keys are the upper bounds, so a range's values are met exactly at its Max. Between 0-100
    // and 101-500, count 300 lies at (300 - 100) / (500 - 100), halfway.
    const u32 kl = lo.Max;
    const u32 kh = hi.Max;
    const sczCitizenObjectives& from = lo.Objectives;
    const sczCitizenObjectives& to = hi.Objectives;
    sczRichnessValues::Interpolate(Objectives.Environment.ScoreLayer, citizenCount, kl, kh, from.Environment.ScoreLayer,
                                   to.Environment.ScoreLayer);
    sczRichnessValues::Interpolate(Objectives.Work.TravelTime, citizenCount, kl, kh, from.Work.TravelTime,
                                   to.Work.TravelTime);
    // The lower range decides which services exist and in what order; an objective found only in
    // the upper range is left out of this blend.
    const oxVector<sczServiceObjective>& low = from.Services.Objectives;
    const oxVector<sczServiceObjective>& high = to.Services.Objectives;
    oxVector<sczServiceObjective>& current = Objectives.Services.Objectives;
    current.clear();
    for (size_t j = 0; j < low.size(); ++j)
    {
        sczServiceObjective objective;
        objective.Service = low[j].Service;
        // A service objective the upper range lacks keeps the lower range's values.
        sczRichnessValues::Interpolate(objective.Values, citizenCount, kl, kh, low[j].Values,
                                       j < high.size() ? high[j].Values : low[j].Values);
        current.push_back(objective);
    }
    Publish();
}

void sczCitizenParams::Publish() const
{
    // Without a manager the blended values are kept but not sent, and the count is already
    // recorded: a manager created later receives them at the next change of count or forced
    // update.
    sczCitizenManager* manager = sczCitizenManager::s_FindInstance();
    if (!manager)
        return;
    static const oxFixedString s_environment("Environment");
    const oxVector<u32>& environment = Objectives.Environment.ScoreLayer.RiValues;
    // Richness ids start at 1 and the entries at 0. At most four ids are sent, fewer when the file
    // gave fewer values. The travel time is not sent from here.
    for (u32 r = 1; r <= E_PUBLISHED_RICHNESS && r <= environment.size(); ++r)
        manager->SetObjective(s_environment, r, (s32)environment[r - 1]);
    for (const sczServiceObjective& objective : Objectives.Services.Objectives)
    {
        if (!objective.Service)
            continue;
        const oxFixedString name(objective.Service->ServiceName.c_str());
        for (u32 r = 1; r <= E_PUBLISHED_RICHNESS && r <= objective.Values.RiValues.size(); ++r)
            manager->SetObjective(name, r, (s32)objective.Values.RiValues[r - 1]);
    }
}
