#pragma once
// The housing part of a residential building: its residents, its richness id (the
// richness most represented among them, or its section's when empty) and its
// occupancy ratios, overall and per culture.
#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"

class sczCoCitizen;
class sczPsCitizenHome;

class sczCoCitizenHome : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 4, // SCZCOCITIZENHOME
        E_CHUNK_VERSION = 3,
    };

    sczCoCitizenHome();
    ~sczCoCitizenHome() override;

    // Binds the CITIZENHOME section and takes its richness.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The activity query (18): bit 2 while someone lives here.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // Version 3; reads 0 to 2. Counts are checked against the chunk's bytes.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Stamps the current turn (or the given one); ids 1 to 4 are stored (true), others
    // reported (false).
    bool SetRichnessId(u32 richness);
    bool SetRichnessId(u32 richness, u32 turn);
    void AddResident(sczCoCitizen* citizen);
    // Without refresh only the list changes and the home is marked: the caller ends a
    // run of departures with RefreshAfterDepartures.
    void RemoveResident(sczCoCitizen* citizen, bool refresh = true);
    bool IsRefreshPending() const { return m_bRefreshPending; }
    // Richness, occupancy and connected lines once after removals made without refresh.
    void RefreshAfterDepartures();
    // Notes a resident moved out without leaving the list (a run of departures) and marks
    // the home for RemoveMovedOutResidents; true once as many moved out as it lists.
    bool NoteMovedOut()
    {
        m_bRefreshPending = true;
        return ++m_uMovedOut >= m_vpResidents.size();
    }
    // The residents that no longer name this home leave the list in one pass, order of
    // the rest kept; then RefreshAfterDepartures, with the given turn (the run's, the
    // current one) as the richness stamp of a home left empty.
    void RemoveMovedOutResidents(u32 turn);
    // Whether a run of departures holds the home in its list; true when newly set.
    bool MarkRunListed();
    void ClearRunListed() { m_bRunListed = false; }
    void ClearResidents();
    void UpdateRichness();
    void UpdateOccupancy();

    // -1 for all cultures; 0 for an index outside the table.
    f32 GetOccupancy(s32 culture) const;
    u32 GetJoblessResidentCount() const;
    u32 GetJoblessResidentCountOfRichness(u32 richness) const;
    u32 GetResidentCountByRichness(u32 richness) const;
    f32 GetJoblessResidentRatio() const;
    // The last resident among those of the smallest richness id; null without residents.
    sczCoCitizen* GetPoorestResident() const;
    u32 GetTurnsSinceRichnessStamp() const;

    const oxVector<sczCoCitizen*>& GetResidents() const { return m_vpResidents; }
    // For the load check: residents that name no live citizen become null, then go.
    oxVector<sczCoCitizen*>& GetResidentSlots() { return m_vpResidents; }
    u32 GetRichnessId() const { return m_uRichness; }
    const oxFixedString& GetRichnessName() const { return m_RichnessName; }
    u32 GetRichnessStamp() const { return m_uRichnessStamp; }
    f32 GetOccupancyValue() const { return m_fOccupancy; }
    const oxVector<f32>& GetOccupancyByCulture() const { return m_vOccupancyByCulture; }
    sczPsCitizenHome* GetSection() const { return m_pSection; }
    void SetSection(sczPsCitizenHome* section) { m_pSection = section; }
    // The section's MaxCitizen; 0 without a section.
    u32 GetMaxCitizen() const;

private:
    // Without residents: the section's richness stamped with the turn, occupancy and shares 0.
    void SettleEmpty(u32 turn);
    void RefreshPosition();
    void RefreshRichnessName();

    f32 m_fOccupancy = 0.0f;
    oxVector<f32> m_vOccupancyByCulture;
    u32 m_uRichness = 0;
    oxFixedString m_RichnessName;
    u32 m_uRichnessStamp = 0xFFFFFFFFu;
    oxVector<sczCoCitizen*> m_vpResidents;
    sczPsCitizenHome* m_pSection = nullptr;
    bool m_bRefreshPending = false;
    bool m_bRunListed = false;
    u32 m_uMovedOut = 0;
};
