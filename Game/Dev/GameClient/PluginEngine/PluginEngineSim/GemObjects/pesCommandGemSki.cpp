/*
 * Turns two texts into a command type, a name and an amount, and later carries the command out.
 * Init fills these three members, which are also registered as properties, and Execute works from
 * them alone, without going back to the texts. Domain counters are moved through a manager found
 * by name. The other actions start from the first selected entity and look for a building or ski
 * line on it, or on the main entity of its company.
 */
#include "pesCommandGemSki.h"

#include <cctype>
#include <cstdint>

#include "ceComponentManager.h"
#include "ceEntity.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxString.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoSkiLine.h"
#include "pesNewManagerTourist.h"
#include "pesViewLinks.h"
#include "sgmCoCompany.h"
#include "sgmCompany.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesCommandGemSki, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(pesCommandGemSki)

void pesCommandGemSki::s_FillPropertySet(mpPropertySet<pesCommandGemSki>& set)
{
    set.AddVariable("CommandType", &pesCommandGemSki::m_eCommandType, 0, "");
    set.AddVariable("Mode", &pesCommandGemSki::m_Mode, 0, "");
    set.AddVariable("Value", &pesCommandGemSki::m_uValue, 0, "");
}

pesCommandGemSki::pesCommandGemSki(ccmCommandDesc* owner) : ccmCommand(owner) {}

pesCommandGemSki::~pesCommandGemSki() { m_Mode = ""; }

// The copy shares the descriptor but starts with default members; type, name and amount are not
// carried over here.
ccmCommand* pesCommandGemSki::Clone() { return OX_NEW(E_POOL) pesCommandGemSki(m_pDesc); }

pesECommandGemSki pesCommandGemSki::GetCommandType() const
{
    // An invalid stored value is reported as the unknown command, which matches no case in
    // Execute.
    return m_eCommandType.IsValid() ? (pesECommandGemSki)m_eCommandType.GetValue() : pesECommandGemSki_UNKNOWNCOMMAND;
}

// Splits without trimming: "A;;3" gives "A", an empty token and "3", while "A;" gives just "A".
// Null or empty text gives an empty list.
std::vector<std::string> pesCommandGemSki::s_SplitTokens(const char* text)
{
    std::vector<std::string> tokens;
    if (!text)
        return tokens;
    std::string current;
    for (const char* c = text; *c; ++c)
    {
        if (*c == ';')
        {
            tokens.push_back(current);
            current.clear();
        }
        else
            current += *c;
    }
    if (!current.empty())
        tokens.push_back(current);
    return tokens;
}

// Reads a signed decimal number and stops at the first character that is not a digit, so "12abc"
// gives 12. "-5" comes back as 4294967291, which Execute casts to -5 again.
u32 pesCommandGemSki::s_ParseAmount(const char* text)
{
    if (!text)
        return 0;
    const char* c = text;
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
        ++c;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    // Saturated while reading, so a long run of digits cannot overflow.
    s64 magnitude = 0;
    // Digits past the bound are still consumed but no longer added. The largest value that can be
    // multiplied is 2147483648, so the result stays below 22 billion, well inside 64 bits, and the
    // clamps below bring it into the 32-bit range.
    for (; *c >= '0' && *c <= '9'; ++c)
        if (magnitude <= (s64)INT32_MAX + 1)
            magnitude = magnitude * 10 + (*c - '0');
    s64 value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return (u32)(s32)value;
}

bool pesCommandGemSki::Init(const oxString* first, const oxString* second)
{
    std::string action = first ? first->c_str() : "";
    // The cast to unsigned char is required, since toupper is undefined for negative character
    // values.
    for (char& c : action)
        c = (char)std::toupper((unsigned char)c);
    s32 value = 0;
    u32 pos = 0;
    const oxString text(action.c_str());
    // The range test is needed as well as the read, because a decimal number may parse and still
    // name no action. Null or unreadable text ends here too, with the type reset to unknown.
    if (!oxEnumReadText(*oxEnumText<pesECommandGemSki>::s_GetInstance(), text, pos, value) ||
        value <= (s32)pesECommandGemSki_UNKNOWNCOMMAND || value > (s32)pesECommandGemSki_RECALLGROOMER)
    {
        m_eCommandType = pesECommandGemSki_UNKNOWNCOMMAND;
        return false;
    }
    // Stored before the second text is looked at, so when the token test below fails the type is
    // already set while the name and amount keep their earlier values.
    m_eCommandType = (pesECommandGemSki)value;
    switch ((pesECommandGemSki)value)
    {
    case pesECommandGemSki_CALLENGINEER:
    case pesECommandGemSki_CALLGROOMER:
    case pesECommandGemSki_INCCOUNTER:
    case pesECommandGemSki_DECCOUNTER:
    case pesECommandGemSki_RECALLGROOMER:
    {
        const std::vector<std::string> tokens = s_SplitTokens(second ? second->c_str() : nullptr);
        // Tokens after the second are ignored: "A;2;9" gives the name "A" and the amount 2.
        if (tokens.size() < 2)
            return false;
        m_Mode = oxFixedString(tokens[0].c_str());
        m_uValue = s_ParseAmount(tokens[1].c_str());
        return true;
    }
    default:
        return true;
    }
}

// The first registry that holds the name decides. If its manager is of another class the result is
// null, and the second registry is not asked.
pesNewManagerTourist* pesCommandGemSki::s_FindDomainManager()
{
    const oxFixedString name(s_szDomainManager);
    if (cmManagerRegistry* managers = cmManagerRegistry::s_GetInstance())
        if (cmBaseManager* manager = managers->Find(name))
            return dynamic_cast<pesNewManagerTourist*>(manager);
    if (cmComponentManagerRegistry* components = cmComponentManagerRegistry::s_GetInstance())
        if (ceComponentManager* manager = components->Find(name))
            return dynamic_cast<pesNewManagerTourist*>(static_cast<cmBaseManager*>(manager));
    return nullptr;
}

ceEntity* pesCommandGemSki::s_GetCompanyMostRelevantEntity(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    auto* component = dynamic_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    sgmCompany* company = component ? component->GetCompany() : nullptr;
    return company ? company->GetMostRelevantEntity() : nullptr;
}

namespace
{
// Accepts a null entity, so the result of s_GetCompanyMostRelevantEntity can be passed in
// directly.
pesCoGemTourismBuilding* pesCommandBuildingOf(ceEntity* entity)
{
    return entity ? dynamic_cast<pesCoGemTourismBuilding*>(
                        entity->GetComponentByName(pesCoGemTourismBuilding::s_szPoolName))
                  : nullptr;
}

pesCoSkiLine* pesCommandSkiLineOf(ceEntity* entity)
{
    return entity ? dynamic_cast<pesCoSkiLine*>(entity->GetComponentByName(pesCoSkiLine::s_szPoolName)) : nullptr;
}
} // namespace

bool pesCommandGemSki::Execute()
{
    const pesViewLinks& links = pesViewLinks::s_Get();
    const pesECommandGemSki type = GetCommandType();
    // Restores the sign that the unsigned property carries as two's complement.
    const s32 amount = (s32)m_uValue;
    // Handled before the selection is looked up, because these two actions need no selected
    // entity.
    if (type == pesECommandGemSki_INCCOUNTER || type == pesECommandGemSki_DECCOUNTER)
    {
        if (pesNewManagerTourist* domain = s_FindDomainManager())
        {
            if (type == pesECommandGemSki_INCCOUNTER)
                domain->IncCounter(m_Mode.c_str(), amount);
            else
                domain->DecCounter(m_Mode.c_str(), amount);
        }
        return true;
    }
    ceEntity* selected = links.m_pfnFirstSelectedEntity ? links.m_pfnFirstSelectedEntity() : nullptr;
    if (!selected)
        return true;
    switch (type)
    {
    case pesECommandGemSki_OPENBUILDING:
    case pesECommandGemSki_CLOSEBUILDING:
        // Each open and close pair shares one branch, and the comparison supplies the flag: true
        // for the open type, false for the close type.
        if (pesCoGemTourismBuilding* building = pesCommandBuildingOf(selected))
            building->SetOpen(type == pesECommandGemSki_OPENBUILDING);
        break;
    case pesECommandGemSki_OPENSKISHUTTLE:
    case pesECommandGemSki_CLOSESKISHUTTLE:
        // Here the building is sought on the main entity of the selected entity's company, not on
        // the selected entity itself.
        if (pesCoGemTourismBuilding* building = pesCommandBuildingOf(s_GetCompanyMostRelevantEntity(selected)))
            building->SetOpen(type == pesECommandGemSki_OPENSKISHUTTLE);
        break;
    case pesECommandGemSki_CALLENGINEER:
        if (pesCoGemTourismBuilding* building = pesCommandBuildingOf(s_GetCompanyMostRelevantEntity(selected)))
            building->IncCounter(m_Mode.c_str(), amount);
        break;
    case pesECommandGemSki_OPENSKILINE:
    case pesECommandGemSki_CLOSESKILINE:
        if (pesCoSkiLine* line = pesCommandSkiLineOf(selected))
            line->SetOpen(type == pesECommandGemSki_OPENSKILINE);
        break;
    case pesECommandGemSki_CALLGROOMER:
    case pesECommandGemSki_RECALLGROOMER:
        if (pesCoSkiLine* line = pesCommandSkiLineOf(selected))
        {
            // Calling raises the line's named counter and enables the lanes; recalling lowers it
            // by the amount and disables them.
            const bool call = type == pesECommandGemSki_CALLGROOMER;
            if (call)
                line->IncCounter(m_Mode, amount);
            else
                line->DecCounter(m_Mode, amount);
            // The view link is optional: without it the counter still moves and only the lanes
            // stay as they are.
            if (links.m_pfnSetSkiLanesEnabled)
                links.m_pfnSetSkiLanesEnabled(selected, call);
        }
        break;
    default:
        break;
    }
    return true;
}
