/*
 * Runs one child at a time and lets code inside that child redirect the switch. OnExecute pushes
 * the switch on a stack shared by all switches, updates the current child and pops it again.
 * During that update s_SwitchCase parses an expression, picks a switch from the stack and leaves
 * the wanted index in its m_iPendingCase. OnExecute applies the index once the child's update has
 * returned, so a child is never reset in the middle of its own update by this path. A request made
 * while no switch is updating finds an empty stack and is refused.
 */
#include "lenBloc_Switch.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "cbPools.h"
#include "lenBlocDefinition.h"
#include "oxLog.h"
#include "oxMem.h"

oxVector<lenBloc_Switch*>* lenBloc_Switch::ms_pCtSwitchStack = nullptr;

namespace
{
constexpr const char* kDelimiters = ":;,./";

// strchr also finds the terminating zero, so a zero character has to be ruled out first.
bool lenIsDelimiter(char c) { return c != 0 && std::strchr(kDelimiters, c) != nullptr; }

bool lenEqualNoCase(const oxString& a, const oxString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    const char* x = a.c_str();
    const char* y = b.c_str();
    for (u32 i = 0; i < a.GetLength(); ++i)
        if (std::tolower((unsigned char)x[i]) != std::tolower((unsigned char)y[i]))
            return false;
    return true;
}

// The tokens between runs of delimiters, at most the first two (the others are ignored).
std::vector<oxString> lenSplit(const char* text, u32 length)
{
    std::vector<oxString> tokens;
    u32 i = 0;
    while (i < length && tokens.size() < 2)
    {
        while (i < length && lenIsDelimiter(text[i]))
            ++i;
        const u32 start = i;
        while (i < length && !lenIsDelimiter(text[i]))
            ++i;
        // Trailing delimiters give no empty token: "a:" yields just "a", and "a:b:c" yields "a"
        // and "b".
        if (i > start)
            tokens.emplace_back(std::string(text + start, i - start).c_str());
    }
    return tokens;
}
} // namespace

void lenBloc_Switch::s_CreateSwitchStack()
{
    // A second call keeps the existing stack, and with it the switches that are on it.
    if (ms_pCtSwitchStack)
        return;
    ms_pCtSwitchStack = OX_NEW(E_POOL_LIVE) oxVector<lenBloc_Switch*>();
    ms_pCtSwitchStack->reserve(8);
}

void lenBloc_Switch::s_DestroySwitchStack()
{
    OX_DELETE(ms_pCtSwitchStack);
    // The null pointer is what OnExecute and s_SwitchCase test to learn that there is no stack.
    ms_pCtSwitchStack = nullptr;
}

bool lenBloc_Switch::OnStart()
{
    const bool ok = lenBloc::OnStart();
    if (!ok)
        return ok;
    if (m_vpChildren.empty())
    {
        OX_ERROR("LIVE", "[lenBloc_Switch] OnStart : empty bloc!");
        return false;
    }
    const lenBlocDefinition_Switch* definition = dynamic_cast<const lenBlocDefinition_Switch*>(m_pDefinition);
    m_uCurrentCase = definition ? definition->GetCase() : 0u;
    if (m_uCurrentCase >= m_vpChildren.size())
    {
        OX_ERROR("LIVE", "[lenBloc_Switch] OnStart : 'case' parameter out of bounds. Reset to 0.");
        m_uCurrentCase = 0;
    }
    return true;
}

bool lenBloc_Switch::OnExecute(cglTimeDesc time)
{
    // Checked again in each update because the index is used on m_vpChildren directly below.
    if (m_uCurrentCase >= m_vpChildren.size())
    {
        OX_ERROR("LIVE", "[lenBloc_Switch] OnExecute : 'case' parameter out of bounds.");
        return false;
    }
    lenBloc* child = m_vpChildren[m_uCurrentCase];
    // Without a stack (no saynete manager) no script can reach this switch.
    if (ms_pCtSwitchStack)
        ms_pCtSwitchStack->push_back(this);
    const lenEBlocStatus status = child->Update(time);
    // Tested afresh, since the child's update ran other code after the push.
    if (ms_pCtSwitchStack && !ms_pCtSwitchStack->empty())
        ms_pCtSwitchStack->pop_back();
    // A pending request outranks the child's status: even if the old case has just finished, the
    // switch goes on, and the new case gets its first update next time. Asking for the case
    // already running restarts it, as it is reset too.
    if (m_iPendingCase != -1)
    {
        child->Reset();
        m_uCurrentCase = (u32)m_iPendingCase;
        m_iPendingCase = -1;
        return true;
    }
    return status != lenEBlocStatus_DONE;
}

u64 lenBloc_Switch::FindCase(const oxString& token) const
{
    const char* text = token.c_str();
    if (text[0] == '#')
    {
        // A signed decimal: blanks, one sign, digits up to the first other character; no
        // digits read as 0. Beyond 32 bits it is out of range rather than wrapped.
        const char* p = text + 1;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        u64 value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + (u64)(*p - '0');
            // Checked after each digit, so value stays small enough for the next multiplication
            // and an accepted index fits the signed m_iPendingCase.
            if (value > 0x7FFFFFFFull)
                return ~0ull;
        }
        // "#2" gives 2, "#12abc" gives 12, "#" and "#-0" give 0; "#-1" gives the largest u64,
        // which the caller's range test rejects.
        return (negative && value != 0) ? ~0ull : value;
    }
    for (u32 i = 0; i < m_vpChildren.size(); ++i)
        if (m_vpChildren[i]->GetDefinition() && lenEqualNoCase(m_vpChildren[i]->GetDefinitionName(), token))
            return i;
    // One past the last index means not found, and fails the same range test in s_SwitchCase.
    return m_vpChildren.size();
}

void lenBloc_Switch::s_SwitchCase(oxString expression)
{
    const char* text = expression.c_str();
    const u32 length = expression.GetLength();
    const std::vector<oxString> tokens = lenSplit(text, length);
    // A leading delimiter means that no switch is named: ":a:b" asks the innermost switch for case
    // "a" and ignores "b", while "a:b" asks switch "a" for case "b".
    const bool leadingDelimiter = length == 0 || lenIsDelimiter(text[0]);
    const oxString* name = nullptr;
    const oxString* token = nullptr;
    if (leadingDelimiter)
        token = tokens.empty() ? nullptr : &tokens[0];
    else if (tokens.size() >= 2)
    {
        name = &tokens[0];
        token = &tokens[1];
    }
    else if (!tokens.empty())
        token = &tokens[0];
    if (!token)
    {
        OX_ERROR_BUILD("LIVE", "[lenBloc_Switch] s_SwitchCase : no case found in expression '%s'", text);
        return;
    }

    lenBloc_Switch* target = nullptr;
    if (ms_pCtSwitchStack && !ms_pCtSwitchStack->empty())
    {
        if (!name)
            target = ms_pCtSwitchStack->back();
        else
            for (size_t i = ms_pCtSwitchStack->size(); i-- > 0 && !target;)
            {
                lenBloc_Switch* candidate = (*ms_pCtSwitchStack)[i];
                if (candidate && candidate->GetDefinition() && lenEqualNoCase(candidate->GetDefinitionName(), *name))
                    target = candidate;
            }
    }
    if (!target)
    {
        OX_ERROR_BUILD("LIVE", "[lenBloc_Switch] s_SwitchCase : no matching switch bloc found in expression '%s'",
                       text);
        return;
    }

    const u64 index = target->FindCase(*token);
    if (index >= target->m_vpChildren.size())
    {
        // A request out of range also cancels a valid one made earlier in the same update.
        target->m_iPendingCase = -1;
        OX_ERROR_BUILD("LIVE", "[lenBloc_Switch] s_SwitchCase : switch case out of range in expression '%s'", text);
        return;
    }
    // Of several valid requests in one update the last one counts.
    target->m_iPendingCase = (s32)index;
}
