#pragma once
// The ski gem's game command (GEMSKI of the plug-in set "GemSki"): opens and
// closes tourism buildings, shuttle companies and ski lines, calls engineers,
// calls and recalls groomers and moves named counters of the ski domain. It
// acts on the play cursor's selected entity; only the domain counters move
// without a selection. Recorded and replayed through its three properties.
#include <string>
#include <vector>

#include "ccmCommand.h"
#include "oxEnumText.h"
#include "oxFixedString.h"

OX_ENUM(pesECommandGemSki, pesECommandGemSki_UNKNOWNCOMMAND = 0, pesECommandGemSki_OPENBUILDING,
        pesECommandGemSki_CLOSEBUILDING, pesECommandGemSki_OPENSNOWCANNON, pesECommandGemSki_CLOSESNOWCANNON,
        pesECommandGemSki_OPENSKISHUTTLE, pesECommandGemSki_CLOSESKISHUTTLE, pesECommandGemSki_CALLENGINEER,
        pesECommandGemSki_OPENSKILINE, pesECommandGemSki_CLOSESKILINE, pesECommandGemSki_CALLGROOMER,
        pesECommandGemSki_INCCOUNTER, pesECommandGemSki_DECCOUNTER, pesECommandGemSki_RECALLGROOMER)

class ceEntity;
class pesNewManagerTourist;

class pesCommandGemSki : public ccmCommand
{
    CCM_DECLARE_COMMAND_PROPERTIES(pesCommandGemSki)

public:
    enum : u32
    {
        E_POOL = 4, // "_VIEW", as every command
    };
    static constexpr const char* s_szDomainManager = "pesNewManagerTouristGemSki";

    explicit pesCommandGemSki(ccmCommandDesc* owner);
    ~pesCommandGemSki() override;

    // The action by value name (upper-cased first) or decimal number, then for
    // the counter actions the counter name and amount from "name;amount".
    // False for an action outside 1 to 13 or a counter action with fewer than
    // two tokens; a text that is neither name nor number fails without reading
    // an unset action.
    bool Init(const oxString* first, const oxString* second) override;
    // Performs the action; a missing target does nothing. Always true.
    bool Execute() override;
    ccmCommand* Clone() override;

    pesECommandGemSki GetCommandType() const;
    const oxFixedString& GetMode() const { return m_Mode; }
    u32 GetValue() const { return m_uValue; }

    // The ski domain manager by name: the manager registry, then the component
    // manager registry; null when neither holds it.
    static pesNewManagerTourist* s_FindDomainManager();
    // The most relevant entity of the entity's company (its SGMCOCOMPANY
    // component's company); null when any link is missing.
    static ceEntity* s_GetCompanyMostRelevantEntity(ceEntity* entity);
    // The ";" tokens of text: empty ones between separators count, an empty
    // rest after the last one does not.
    static std::vector<std::string> s_SplitTokens(const char* text);
    // Blanks, tabs and line breaks skipped, an optional "-" and decimal digits,
    // saturated to 32 bits, as its two's complement; 0 without digits.
    static u32 s_ParseAmount(const char* text);

private:
    oxFixedString m_Mode;
    oxEnum<pesECommandGemSki> m_eCommandType = pesECommandGemSki_UNKNOWNCOMMAND;
    u32 m_uValue = 0;
};
