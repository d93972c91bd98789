#pragma once
// The vehicle brands of the city's traffic: read from "Data/Commercials/vehicles.xml", each with
// a weight used while the city has none of its car dealerships and one used while it has at
// least one. Car-dealer buildings carry the MKTCOBUILDING marker; the manager counts them per
// brand as they come and go, and draws a brand by weight for the vehicle queries.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"

class oxXML;

struct mktVehicleBrand
{
    // A text occurring in the prototype names of the brand's dealership buildings.
    oxString m_sFileName;
    // The brand key of the actor prototype queries.
    oxString m_sBrand;
    f32 m_fPDMWithoutCarDealer = 0.0f;
    f32 m_fPDMWithCarDealer = 0.0f;
    s32 m_iCarDealerCount = 0;
};

class mktVehicleManager : public ceComponentManager, public cmManagerInstance<mktVehicleManager>
{
public:
    static constexpr const char* s_szInstanceName = "mktVehicleManager";
    static constexpr const char* s_szInstanceModule = "Marketing";
    static constexpr const char* s_szBrandFile = "Data/Commercials/vehicles.xml";
    enum : s32
    {
        E_MARKER_COMPONENT = 74, // MKTCOBUILDING
        E_NOTIFY_WORLD_RESET = 5,
    };

    // The brands of s_szBrandFile read at Init.
    mktVehicleManager();
    // The brands of listFile read at Init (none when null).
    explicit mktVehicleManager(const char* listFile);
    ~mktVehicleManager() override;

    // Loads the brand file, then the base Init.
    bool Init() override;
    bool Exit() override;
    // A world reset sets every car-dealer count to 0.
    void OnNotify(s32 type, s32 param, void* data) override;
    // An entity holding the marker component exactly: every brand whose file name occurs in the
    // entity's prototype name (case kept) gains (added) or loses (removed) one dealership.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The brands of the document text, every top-level element one brand in order; broken XML
    // is the assertion "Could not load '%s'" and no brand. Returns the number of brands.
    u32 LoadBrands(const char* text, u32 length, const char* source);
    // With-dealer weight while the brand has a dealership, else the without-dealer weight.
    static f32 GetBrandWeight(const mktVehicleBrand& brand);
    // Appends ";/mkt==" and the first brand (file order) at which the running sum of weights
    // passes a uniform draw in [0, 1] of the live random generator, with ";/cardealer!=1" when it
    // has no dealership; "none" when no brand passes. Without a live random generator (reported
    // by its accessor) the draw is 1.
    void AddMarketingFilter(oxString& query);
    // The same with a given draw.
    void AddMarketingFilter(oxString& query, f32 draw) const;

    const oxVector<mktVehicleBrand>& GetBrands() const { return m_vBrands; }

private:
    void LoadBrandFile(const char* file);
    u32 ReadBrands(const oxXML& xml);
    void CountDealer(ceEntity* entity, ceComponent* component, s32 step);

    const char* m_szListFile;
    oxVector<mktVehicleBrand> m_vBrands;
};
