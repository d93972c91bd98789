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

class dtrTrackFilterBase;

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

    bool Exit() override;

private:
    std::vector<std::pair<std::string, std::unique_ptr<dtrTrackFilterBase>>> m_vFilters;
    dtrTrackFilterBase* m_pCurrent = nullptr;
    dtrTrackRenderer m_oRenderer;
};
