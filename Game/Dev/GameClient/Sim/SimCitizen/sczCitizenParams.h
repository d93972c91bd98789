#pragma once
// What the city's citizens expect of it, read from Data/Config/citizens.xml: the
// services they care about, the objectives of each richness level for their
// environment, each service and their travel time to work, given for ranges of
// citizen counts and blended for the current count, and named groups of services.
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxStringMap.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class oxXMLElement;
class slaLayerBase;

// One value per richness id (entry id - 1).
struct sczRichnessValues
{
    MP_DECLARE_PROPERTY_SET(sczRichnessValues)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczRichnessValues() = default;

    // The children "r1" to "rN" (N the richness count), each of digits, '+' and '-'
    // only (empty reads 0), appended in order; false at a missing child or another
    // character.
    bool Read(const oxXMLElement& element);
    // The blend of lo and hi for count c between the keys kl and kh (lo's values when
    // the keys are equal); as many entries as lo, the entries hi lacks keep lo's value.
    static void Interpolate(sczRichnessValues& out, u32 c, u32 kl, u32 kh, const sczRichnessValues& lo,
                            const sczRichnessValues& hi);

    oxVector<u32> RiValues;
};

struct sczCitizenService
{
    MP_DECLARE_PROPERTY_SET(sczCitizenService)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczCitizenService() = default;

    oxString ServiceName;
    oxString PickingLayerName;
    slaLayerBase* Layer = nullptr; // not owned; null when no layer has the name
};

struct sczEnvironmentObjective
{
    MP_DECLARE_PROPERTY_SET(sczEnvironmentObjective)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczEnvironmentObjective() = default;

    sczRichnessValues ScoreLayer;
};

struct sczWorkObjective
{
    MP_DECLARE_PROPERTY_SET(sczWorkObjective)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczWorkObjective() = default;

    sczRichnessValues TravelTime;
};

// A plain element, seen through its values.
struct sczServiceObjective
{
    MP_DECLARE_PROPERTY_SET(sczServiceObjective)

    sczRichnessValues Values;
    const sczCitizenService* Service = nullptr; // the service of the same name, or null
};

class sczCitizenParams;

struct sczServicesObjective
{
    enum : u32
    {
        E_SERVICE_VIEWS = 50,
    };
    MP_DECLARE_PROPERTY_SET(sczServicesObjective)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczServicesObjective() = default;

    // One objective per child, named after its service (found in params' list).
    bool Read(const oxXMLElement& element, const sczCitizenParams& params);

    oxVector<sczServiceObjective> Objectives;
};

struct sczCitizenObjectives
{
    MP_DECLARE_PROPERTY_SET(sczCitizenObjectives)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczCitizenObjectives() = default;

    // "neighborhood", "services" and "work" must exist; the three are all read.
    bool Read(const oxXMLElement& element, const sczCitizenParams& params);

    sczEnvironmentObjective Environment;
    sczServicesObjective Services;
    sczWorkObjective Work;
};

struct sczCitizenRange
{
    MP_DECLARE_PROPERTY_SET(sczCitizenRange)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sczCitizenRange() = default;

    bool Read(const oxXMLElement& element, const sczCitizenParams& params);

    u32 Min = 0;
    u32 Max = 0;
    sczCitizenObjectives Objectives;
};

class sczCitizenParams
{
public:
    static constexpr const char* s_szFileName = "Data/Config/citizens.xml";
    enum : u32
    {
        E_RANGE_VIEWS = 15,
        E_PUBLISHED_RICHNESS = 4,
    };
    MP_DECLARE_PROPERTY_SET(sczCitizenParams)
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    sczCitizenParams();
    virtual ~sczCitizenParams();
    sczCitizenParams(const sczCitizenParams&) = delete;
    sczCitizenParams& operator=(const sczCitizenParams&) = delete;

    // Reads the file; the next update recomputes in any case.
    virtual bool Ignite();
    bool IsIgnited() const { return m_bIgnited; }
    // The document at path through the XML bank, then its "citizens" element.
    bool LoadFile(const char* path);
    // Replaces the services, ranges and groups with the element's; false at the first
    // failure, what was read before it kept.
    bool Read(const oxXMLElement& citizens);
    void ResolveServiceLayers();
    // The first service of that name, letter case ignored; null when none has it.
    const sczCitizenService* FindService(const char* name) const;
    sczServicesObjective* GetFirstRangeServices();
    u32 GetServiceCount() const { return (u32)ServiceList.size(); }
    // Blends the objectives for the citizen count and publishes them to the citizen
    // manager; nothing for an unchanged count unless an update is forced.
    void UpdateObjectives(u32 citizenCount);
    // The two ranges around the count; false without ranges.
    bool FindRangePair(u32 citizenCount, u32& lo, u32& hi) const;
    void ApplyObjectives(u32 citizenCount, const sczCitizenRange& lo, const sczCitizenRange& hi);

    // The process-wide citizen parameters: the last constructed, null once destroyed.
    static sczCitizenParams* s_GetInstance() { return s_pInstance; }

    oxVector<sczCitizenRange> m_vRange;
    u32 LastCitizenCount = 0;
    sczCitizenObjectives Objectives;
    bool ForceUpdate = true;
    oxVector<sczCitizenService> ServiceList;
    oxStringHashMapOf<oxVector<oxFixedString>> ServiceGroups;

private:
    void Publish() const;

    bool m_bIgnited = false;
    static sczCitizenParams* s_pInstance;
};
