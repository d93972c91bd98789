#pragma once
// The Lua events of the placement tools: one chunk per event, read from the
// "PlacementLua" section of the placement rules file. Opening, closing and
// clicking run their chunk at the script manager's next update; the others run
// at once. The delete event calls the Lua function the file names with the
// entity's number, as an argument (no call text is built): a name that is not
// a plain Lua name is refused when read.
#include "oxEnumText.h"
#include "oxString.h"
#include "oxVector.h"

class oxXMLElement;

OX_ENUM(vplEPlacementLuaFunction, vplEPlacementLuaFunction_ONPLACEMENTCLOSE = 0,
        vplEPlacementLuaFunction_ONPLACEMENTOPEN, vplEPlacementLuaFunction_ONPLACEMENTCLICKED,
        vplEPlacementLuaFunction_ONPLACEMENTDONE, vplEPlacementLuaFunction_ONPLACEMENTUPDATED,
        vplEPlacementLuaFunction_ONPLACEMENTCOMPUTESTART, vplEPlacementLuaFunction_ONPLACEMENTCOMPUTEEND,
        vplEPlacementLuaFunction_ONPLACEMENTSUPPR, vplEPlacementLuaFunction_COUNT)

class vplPlacementLua
{
public:
    static constexpr const char* s_szRulesFile = "Data/Config/PlacementRules.cfg";

    vplPlacementLua() = default;
    vplPlacementLua(const vplPlacementLua&) = delete;
    vplPlacementLua& operator=(const vplPlacementLua&) = delete;
    virtual ~vplPlacementLua() = default;

    bool Init() { return true; }
    // Eight entries (new ones empty, present ones kept), then the texts of the
    // file's section; true whatever the file holds.
    bool Load(const char* path = s_szRulesFile);
    // The same from a parsed document (its root element's "PlacementLua").
    void LoadFromDocument(const oxXMLElement* document);
    // Empties the list: every event does nothing afterwards.
    bool Stop();
    bool Exit() { return true; }

    // Nothing with fewer than two entries or a value past them.
    void Run(vplEPlacementLuaFunction function, bool immediate);
    void OnPlacementClose() { Run(vplEPlacementLuaFunction_ONPLACEMENTCLOSE, false); }
    void OnPlacementOpen() { Run(vplEPlacementLuaFunction_ONPLACEMENTOPEN, false); }
    void OnPlacementClicked() { Run(vplEPlacementLuaFunction_ONPLACEMENTCLICKED, false); }
    void OnPlacementDone() { Run(vplEPlacementLuaFunction_ONPLACEMENTDONE, true); }
    void OnPlacementUpdated() { Run(vplEPlacementLuaFunction_ONPLACEMENTUPDATED, true); }
    void OnPlacementComputeStart() { Run(vplEPlacementLuaFunction_ONPLACEMENTCOMPUTESTART, true); }
    void OnPlacementComputeEnd() { Run(vplEPlacementLuaFunction_ONPLACEMENTCOMPUTEEND, true); }
    // The named function called with n; nothing before loading, after Stop or
    // without a name.
    void OnPlacementSuppr(s32 n);

    // The delete event's function name, empty when none (or refused).
    const char* GetSupprFunction() const;
    const oxVString& GetTexts() const { return m_vTexts; }
    // Letters, digits, '_', '.' and ':' only, not empty.
    static bool s_IsPlainName(const char* text);

private:
    oxVString m_vTexts;
};
