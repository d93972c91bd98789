#pragma once
// Prototype section CITYBONUS: what a building gives the city while it is in
// service. Satisfaction per richness level and per service, token quantities, and
// percents on resources (firm production, consumption, buying and selling price,
// city consumption) keyed by lower-case resource name.
#include "cePrototypeSection.h"
#include "oxVector.h"
#include "scBonusTable.h"

class scPsBonus : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 33, // sbEPrototypeSection_CITYBONUS
    };
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    scPsBonus();
    ~scPsBonus() override;

    // Reads the section element; an entry without its name or value is reported and
    // skipped. Answers true.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // Version 3 written; 1 to 3 read, each member from the version that holds it. A
    // newer or damaged chunk is reported and leaves the section as it was.
    bool Serialize(oxStreamIO& stream) override;

    const oxVector<f32>& GetGlobal() const { return m_vGlobal; }
    const scBonusTable& GetServices() const { return m_mServices; }
    const scBonusTable& GetTokens() const { return m_mToken; }
    const scBonusTable& GetFirmProduction() const { return m_mFirmProduction; }
    const scBonusTable& GetFirmConsumption() const { return m_mFirmConsumption; }
    const scBonusTable& GetFirmBuyPrice() const { return m_mFirmBuyPrice; }
    const scBonusTable& GetFirmSellPrice() const { return m_mFirmSellPrice; }
    const scBonusTable& GetCityConsumption() const { return m_mCityConsumption; }

    oxVector<f32> m_vGlobal;
    scBonusTable m_mServices;
    scBonusTable m_mToken;
    scBonusTable m_mFirmProduction;
    scBonusTable m_mFirmConsumption;
    scBonusTable m_mFirmBuyPrice;
    scBonusTable m_mFirmSellPrice;
    scBonusTable m_mCityConsumption;

private:
    void ReadTokens(const oxXMLElement* tokens, const char* prototype);
    void ReadSatisfaction(const oxXMLElement* satisfaction);
    void ReadResources(const oxXMLElement* resource, const char* prototype);
};
