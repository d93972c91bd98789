/*
 * Turns the manager's placement state and feedbacks into a status, a status line and a cost line.
 * Refresh starts from a reset, groups the feedbacks by definition, sorts the groups, sets a status
 * from validity and completeness, and then lets one deciding group replace the key and the text.
 * The cost line is built last because it contains the final status line. The sorted entries point
 * into the group map, so they hold only until the next Refresh or Clear.
 */
#include "vplPlacementFeedbackSummary.h"

#include <algorithm>

#include "cloLocalizationManager.h"
#include "scnFeedback.h"
#include "vplPlacementManager.h"

namespace
{
// ERROR 2, WARNING 1, INFO 0; DEBUG and unknown types after them.
s32 SummaryRankOf(const scnFeedbackDefinition* definition)
{
    // Null definitions share rank -1 with DEBUG, below INFO's 0, so they sort last.
    if (!definition || !definition->HasValidType() || definition->GetType() == scnEFeedbackType_DEBUG)
        return -1;
    return (s32)definition->GetType();
}

// A UTF-8 text as UTF-16 (a malformed byte stands for itself).
std::u16string SummaryWiden(const char* text)
{
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p)
    {
        u32 code = *p;
        // The lead byte tells how many continuation bytes follow, and the mask below keeps its
        // payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9.
        u32 extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (code >= 0x80 && code < 0xC0)
            extra = 0;
        else if (extra)
            code &= 0x3Fu >> extra;
        bool ok = true;
        // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // text stops here and nothing past the end is read.
        for (u32 k = 1; k <= extra; ++k)
            if ((p[k] & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
        if (!ok)
        {
            out.push_back((char16_t)*p++);
            continue;
        }
        for (u32 k = 1; k <= extra; ++k)
            code = (code << 6) | (p[k] & 0x3Fu);
        p += extra + 1;
        if (code >= 0x10000)
        {
            // Code points above FFFF need a surrogate pair: 1F600 less 10000 is F600, which gives
            // D83D and DE00.
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back((char16_t)code);
    }
    return out;
}
} // namespace

vplPlacementFeedbackSummary::vplPlacementFeedbackSummary() = default;

vplPlacementFeedbackSummary::~vplPlacementFeedbackSummary() = default;

const char* vplPlacementFeedbackSummary::GetStatusName() const
{
    const oxFixedString* name = oxEnumText<vplEFeedbackType>::s_GetInstance()->GetText((s32)m_eStatus);
    return name ? name->c_str() : "";
}

bool vplPlacementFeedbackSummary::s_Before(const scnFeedbackDefinition* a, const scnFeedbackDefinition* b)
{
    const s32 ra = SummaryRankOf(a), rb = SummaryRankOf(b);
    // Rank outweighs priority: a WARNING of priority 1 comes before an INFO of priority 9.
    if (ra != rb)
        return ra > rb;
    // Both ranks are -1 here and either pointer may be null, so this must return before the
    // priorities are read. Such groups count as equal.
    if (ra < 0)
        return false;
    return a->GetPriority() > b->GetPriority();
}

std::u16string vplPlacementFeedbackSummary::s_FormatNumber(const std::u16string& format, s32 value)
{
    std::u16string out;
    bool done = false;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // A percent sign at the very end has no kind after it and is copied as it is.
        if (format[i] != u'%' || i + 1 >= format.size())
        {
            out.push_back(format[i]);
            continue;
        }
        const char16_t kind = format[i + 1];
        if (kind == u'%')
        {
            out.push_back(u'%');
            ++i;
        }
        else if (!done && (kind == u'd' || kind == u'i' || kind == u'u'))
        {
            // With %u a negative value is shown as its unsigned pattern, -1 as 4294967295.
            const std::string digits = kind == u'u' ? std::to_string((u32)value) : std::to_string(value);
            out += SummaryWiden(digits.c_str());
            done = true;
            ++i;
        }
        else
            out.push_back(format[i]);
    }
    return out;
}

std::u16string vplPlacementFeedbackSummary::Localize(const char* key) const
{
    // A given localizer replaces the manager entirely; an empty answer from it is not looked up
    // again.
    if (m_fnLocalizer)
        return m_fnLocalizer(key);
    const cloLocalizationManager* localization = cloLocalizationManager::s_FindInstance();
    const oxUniString* text = localization ? localization->GetText(key) : nullptr;
    return text ? std::u16string(text->c_str()) : std::u16string();
}

void vplPlacementFeedbackSummary::Reset()
{
    m_eStatus = vplEFeedbackType_NONE;
    m_iPrice = 0;
    m_StatusText.clear();
    m_CostText.clear();
    m_Key.Clear();
    m_Detail.Clear();
    m_vSorted.clear();
    m_Groups.clear();
}

void vplPlacementFeedbackSummary::Refresh(vplPlacementManager& manager)
{
    // Comes before the early return so that an inactive or click-blocked placement shows no
    // leftovers from the previous update.
    Reset();
    if (!manager.IsActive() || manager.IsClickBlocked())
        return;
    const vplPlacementState& state = manager.GetState();
    // Prices above the signed range show as its largest value.
    m_iPrice = state.m_uPrice > 0x7FFFFFFFu ? 0x7FFFFFFF : (s32)state.m_uPrice;
    oxVector<scnFeedback*> feedbacks;
    manager.GetFeedbacks(feedbacks);
    // Feedbacks with the same definition share one entry, and a null definition is a key like the
    // others.
    for (scnFeedback* feedback : feedbacks)
        if (feedback)
            m_Groups[feedback->GetDefinition()].push_back(feedback);
    for (const GroupMap::value_type& group : m_Groups)
        m_vSorted.push_back(&group);
    // Groups that compare equal keep the map's order, which is that of the definition pointers.
    std::stable_sort(m_vSorted.begin(), m_vSorted.end(),
                     [](GroupEntry a, GroupEntry b) { return s_Before(a->first, b->first); });

    const bool valid = state.IsValid(), complete = state.IsComplete();
    // As the groups are sorted, the first match is a WARNING if one is wanted and present, and the
    // one of greatest priority within its type. Groups without a long text are skipped because
    // that text becomes the key.
    auto firstOf = [this](bool warning, bool info) -> GroupEntry {
        for (GroupEntry group : m_vSorted)
        {
            const scnFeedbackDefinition* definition = group->first;
            if (!definition || definition->GetLongText().IsEmpty() || !definition->HasValidType())
                continue;
            const scnEFeedbackType type = definition->GetType();
            if ((warning && type == scnEFeedbackType_WARNING) || (info && type == scnEFeedbackType_INFO))
                return group;
        }
        return nullptr;
    };
    // The first feedback of a group speaks for the whole group.
    auto textOf = [](GroupEntry group) -> oxString {
        if (!group->first || group->second.empty())
            return oxString();
        return group->first->GetText(group->second[0]);
    };
    if (valid && complete)
    {
        m_eStatus = vplEFeedbackType_READY;
        m_Key = "PLCMNT_VALID";
        m_StatusText = Localize("PLCMNT_VALID");
        // An INFO group changes the status and fills the detail, while the key and the status line
        // stay those of PLCMNT_VALID.
        if (GroupEntry info = firstOf(false, true))
        {
            m_eStatus = vplEFeedbackType_INFO;
            m_Detail = textOf(info);
        }
    }
    else if (valid)
        m_eStatus = vplEFeedbackType_INFO;
    else
    {
        m_eStatus = vplEFeedbackType_ERROR;
        m_Key = "PLCMNT_ERROR";
        m_StatusText = Localize("PLCMNT_ERROR");
    }

    GroupEntry decider = nullptr;
    // A leading ERROR group decides an invalid placement. Failing that, an incomplete one takes
    // its best WARNING or INFO: the status stays ERROR when invalid, else it follows the type
    // found. An invalid but complete placement without an ERROR group keeps the general
    // PLCMNT_ERROR text.
    if (!valid && !m_vSorted.empty() && SummaryRankOf(m_vSorted[0]->first) == (s32)scnEFeedbackType_ERROR)
        decider = m_vSorted[0];
    else if (!complete)
        if ((decider = firstOf(true, true)) != nullptr)
            m_eStatus = !valid                                                  ? vplEFeedbackType_ERROR
                        : decider->first->GetType() == scnEFeedbackType_WARNING ? vplEFeedbackType_WARNING
                                                                                : vplEFeedbackType_INFO;
    if (decider)
    {
        m_Key = decider->first->GetLongText();
        std::u16string text = Localize(m_Key.c_str());
        // A key without a translation is shown itself behind an ampersand, so KEY appears as &KEY.
        if (text.empty())
            text = u"&" + SummaryWiden(m_Key.c_str());
        const oxString detail = textOf(decider);
        if (!detail.IsEmpty())
        {
            m_Detail = detail;
            m_StatusText = text + u" " + SummaryWiden(detail.c_str());
        }
        else
            m_StatusText = text;
    }

    const std::u16string format = Localize("PLCMNT_COST");
    const std::u16string cost = format.empty() ? std::u16string() : s_FormatNumber(format, m_iPrice);
    // A status of "Blocked" and a cost of "Cost: 50" give "Blocked - Cost: 50"; without a status
    // line the cost stands alone.
    m_CostText = m_StatusText.empty() ? cost : m_StatusText + u" - " + cost;
}
