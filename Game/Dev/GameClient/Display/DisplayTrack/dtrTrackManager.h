#pragma once
// The track display manager: the track filters by registered name (it owns
// them), the current filter that the interface chose, and the segment renderer
// every registered filter draws through.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dtrTrackRenderer.h"
#include "oxVector.h"

struct cbSettingTable;
class dtrPathRenderer;
class dtrTrackFilterBase;
class dtrTrackFilterTraffic;
class mgRenderContext;
class sgNode;
class strTrackBase;

class dtrTrackManager : public cmBaseManager, public cmManagerInstance<dtrTrackManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtrTrackManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dtrTrackManager();
    ~dtrTrackManager() override;

    // Takes the filter under that name and gives it the segment renderer. A taken
    // or empty name, or no filter, is refused and logged (the filter is freed).
    bool RegisterFilter(const char* name, std::unique_ptr<dtrTrackFilterBase> filter);
    // Frees the filter of that name (the current one is disabled and cleared
    // first); false when none is registered so.
    bool UnregisterFilter(const char* name);
    void UnregisterAll();
    dtrTrackFilterBase* FindFilter(const char* name) const;
    u32 GetFilterCount() const { return (u32)m_vFilters.size(); }
    // The registered names, in registration order.
    std::vector<std::string> GetFilterNames() const;

    // The filter of that name becomes current and is enabled, after the previous
    // one is disabled; an empty name disables and clears it; an unknown name
    // changes nothing (false).
    bool SetCurrentFilter(const char* name);
    dtrTrackFilterBase* GetCurrentFilter() const { return m_pCurrent; }

    dtrTrackRenderer& GetRenderer() { return m_oRenderer; }
    dtrPathRenderer* GetPathRenderer() const { return m_pPathRenderer.get(); }
    // The built-in traffic filter ("TrafficFilter"); null before Ignite.
    dtrTrackFilterTraffic* GetTrafficFilter() const;

    // The built-in filter names.
    static constexpr const char* s_szTrafficFilter = "TrafficFilter";
    static constexpr const char* s_szTraffic = "Traffic";
    static constexpr const char* s_szPaths = "Paths";
    static constexpr const char* s_szPedestrian = "Pedestrian";
    static cbSettingTable s_GetSettings();

    // The path renderer is made and initialised.
    bool Init() override;
    // The built-in filters ("TrafficFilter", "Traffic" without the pedestrian tracks, "Paths"),
    // none current, then the path renderer's Ignite.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Exit() override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    // The path renderer's vehicle type: the index of the name, -1 for an unknown one.
    void SetPathVehicleType(const char* name);
    // The per-entity pass over a displayed transport object's tracks: nothing without a current
    // filter or while it is suppressed; else the current filter's collection pass.
    void ApplyToDisplayedEntity(const oxVector<strTrackBase*>& tracks);
    // The per-entity pass over a displayed node: nothing without a current filter or while it
    // is suppressed; else, for a road or junction node or a transport building's node, the
    // transport object of the entity behind the node's owner record goes to the current filter.
    void ApplyToDisplayedEntity(const sgNode* node);
    // The frame: the current filter's Update, the segments drawn and emptied, then the paths.
    void Render(mgRenderContext* context);

private:
    std::vector<std::pair<std::string, std::unique_ptr<dtrTrackFilterBase>>> m_vFilters;
    dtrTrackFilterBase* m_pCurrent = nullptr;
    dtrTrackRenderer m_oRenderer;
    std::unique_ptr<dtrPathRenderer> m_pPathRenderer;
};
