#pragma once
// Prototype section TOURISTACTIVITY: the time slots of an activity's day, its
// price range, the tourists one slot takes, what a visit does to a tourist's
// gauges, the activity's attractiveness and the gem domain it belongs to.
#include "cePrototypeSection.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "stTimeSlot.h"

class stoChunkIO;

class stoPsTouristActivity : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(stoPsTouristActivity)
public:
    enum : s32
    {
        E_SECTION_TYPE = 24, // sbEPrototypeSection_TOURISTACTIVITY
        E_GAUGE_COUNT = 6,
        E_ATTRACTIVENESS_COUNT = 5,
        // Attractiveness values that can be the main one (Richness never is).
        E_MAIN_CANDIDATES = 4,
        E_MAX_HOUR = 24,
    };
    static constexpr u16 E_CHUNK_VERSION = 6;

    stoPsTouristActivity();
    ~stoPsTouristActivity() override;

    // Reads the section node; a missing or broken key is logged and keeps its
    // initial value (the slot list ends at the first broken slot). Always true.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // One chunk of version 6; older chunks read what they hold. False for a
    // damaged chunk.
    bool Serialize(oxStreamIO& stream) override;

    const oxVector<stTimeSlot>& GetTimeSlots() const { return m_vTimeSlots; }
    u32 GetTimeSlotCount() const { return (u32)m_vTimeSlots.size(); }
    u32 GetMaxCustomerCapacityPerDay() const { return GetTimeSlotCount() * m_uCustomerCapacity; }
    const oxVector<f32>& GetGauges() const { return m_vGauges; }
    f32 GetGauge(u32 index) const { return index < m_vGauges.size() ? m_vGauges[index] : 0.0f; }
    const oxVector<u32>& GetAttractivenessVector() const { return m_vAttractiveness; }
    u32 GetAttractiveness(u32 index) const { return index < m_vAttractiveness.size() ? m_vAttractiveness[index] : 0; }
    void GetMainAttractiveness(u32& out) const { out = m_uMainAttractiveness; }
    u32 GetMainAttractiveness() const { return m_uMainAttractiveness; }
    f32 GetCustomerPriceDefault() const { return m_fCustomerPrice; }
    f32 GetCustomerMinPrice() const { return m_fCustomerMinPrice; }
    f32 GetCustomerMaxPrice() const { return m_fCustomerMaxPrice; }
    u32 GetCustomerCapacity() const { return m_uCustomerCapacity; }
    u32 GetEntertainmentPoints() const { return m_uEntertainmentPoints; }
    u32 GetRedundancyMalus() const { return m_uRedundancyMalus; }
    bool IsDomainEnabled() const { return m_bDomainEnabled; }
    const oxFixedString& GetParentDomain() const { return m_strParentDomain; }

    // tourist[i] += gauge[i] * factor for the six gauges, then raised to 0.0.
    // Nothing when the tourist's vector holds fewer than six values.
    void ApplyGauges(oxVector<f32>& tourist, f32 factor) const;

    // The main attractiveness from the first four values: the first strictly
    // greater than the running maximum (from 0); unchanged when none is above 0.
    void UpdateMainAttractiveness();

    oxVector<stTimeSlot> m_vTimeSlots;
    oxVector<f32> m_vGauges;
    oxVector<u32> m_vAttractiveness;
    u32 m_uEntertainmentPoints = 0;
    f32 m_fCustomerPrice = 0.0f;
    u32 m_uCustomerCapacity = 0;
    u32 m_uRedundancyMalus = 0;
    f32 m_fCustomerMinPrice = 0.0f;
    f32 m_fCustomerMaxPrice = 0.0f;
    // Consumer until Create or a load finds a larger value.
    u32 m_uMainAttractiveness = 0;
    bool m_bDomainEnabled = false;
    oxFixedString m_strParentDomain;

private:
    // Reads the "Time/Slot%d" nodes up to the first missing or broken one.
    void ReadTimeSlots(const oxXMLElement& section, const char* file);
    void ReadAttractiveness(const oxXMLElement& section, const char* file);
    void ReadScalars(const oxXMLElement& section, const char* file);
    void CheckPrices();
    void ReadDomain(const oxXMLElement& section, const char* file);
    bool SerializeTimeSlots(stoChunkIO& io);
    u32 IgnoreCount() const { return 0; }
    void IgnoreValue(u32) {}
    void IgnoreGauge(f32) {}
    template <u32 I>
    u32 AttractivenessAt() const
    {
        return GetAttractiveness(I);
    }
    template <u32 I>
    f32 GaugeAt() const
    {
        return GetGauge(I);
    }
};

// The "Activity" block of a gem domain's section: how the domain's capacity
// follows its tourists or its tracks, and the extra workers of each type.
class stoPsDynamicActivityParameters
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    enum : u32
    {
        E_WORKER_TYPES = 4,
    };

    stoPsDynamicActivityParameters() = default;
    virtual ~stoPsDynamicActivityParameters() = default;

    // Reads the "Activity" child of the section node; missing keys are logged.
    // Always true.
    virtual bool Create(oxXML* document, oxXMLElement* element);
    // One chunk of version 1. False for a damaged chunk.
    virtual bool Serialize(oxStreamIO& stream);

    bool IsDefined() const { return m_bDefined; }
    f32 GetUpkeepIncreasePercentage() const { return m_fUpkeepIncreasePercentage; }
    f32 GetTouristPercentage() const { return m_fTouristPercentage; }
    f32 GetTrackPercentage() const { return m_fTrackPercentage; }
    // Worker type 1 to 4; 0 for any other.
    u32 GetAdditionalWorkers(u32 type) const
    {
        return type >= 1 && type <= E_WORKER_TYPES ? m_auAdditionalWorkers[type - 1] : 0;
    }

    bool m_bDefined = false;
    f32 m_fUpkeepIncreasePercentage = 0.0f;
    f32 m_fTouristPercentage = 0.0f;
    f32 m_fTrackPercentage = 0.0f;
    u32 m_auAdditionalWorkers[E_WORKER_TYPES] = {0, 0, 0, 0};
};
