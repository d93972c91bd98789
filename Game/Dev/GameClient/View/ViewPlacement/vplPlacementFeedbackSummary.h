#pragma once
// What the interface shows beside the placement cursor: the status of the
// placement, one status line, one cost line and the key of the feedback that
// decided the status, refreshed by the placement manager after each update.
// The feedbacks are grouped by definition and sorted ERROR, WARNING, INFO,
// then by greater Priority (DEBUG groups last).
#include <functional>
#include <map>
#include <string>

#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class scnFeedback;
class scnFeedbackDefinition;
class vplPlacementManager;

OX_ENUM(vplEFeedbackType, vplEFeedbackType_NONE = -1, vplEFeedbackType_INFO = 0, vplEFeedbackType_READY = 1,
        vplEFeedbackType_WARNING = 2, vplEFeedbackType_ERROR = 3)

class vplPlacementFeedbackSummary
{
public:
    typedef std::map<const scnFeedbackDefinition*, oxVector<scnFeedback*>> GroupMap;
    typedef const GroupMap::value_type* GroupEntry;
    // The localised text of a key, empty when there is none (the localisation
    // manager's when no other is given).
    typedef std::function<std::u16string(const char* key)> Localizer;

    vplPlacementFeedbackSummary();
    ~vplPlacementFeedbackSummary();

    void SetLocalizer(Localizer localizer) { m_fnLocalizer = std::move(localizer); }
    void Refresh(vplPlacementManager& manager);
    // Back to NONE, 0 and empty texts, without groups.
    void Clear() { Reset(); }

    s32 GetPrice() const { return m_iPrice; }
    const std::u16string& GetStatusText() const { return m_StatusText; }
    const std::u16string& GetCostText() const { return m_CostText; }
    const oxString& GetKey() const { return m_Key; }
    const oxString& GetDetail() const { return m_Detail; }
    vplEFeedbackType GetStatus() const { return m_eStatus; }
    // The name of the status ("READY", ...).
    const char* GetStatusName() const;
    const oxVector<GroupEntry>& GetSortedGroups() const { return m_vSorted; }

    // Whether a comes before b in the feedback order.
    static bool s_Before(const scnFeedbackDefinition* a, const scnFeedbackDefinition* b);
    // The format's first %d, %i or %u replaced by the value ("%%" gives "%").
    static std::u16string s_FormatNumber(const std::u16string& format, s32 value);

private:
    std::u16string Localize(const char* key) const;
    void Reset();

    GroupMap m_Groups;
    oxVector<GroupEntry> m_vSorted;
    s32 m_iPrice = 0;
    std::u16string m_StatusText;
    oxString m_Key;
    oxString m_Detail;
    std::u16string m_CostText;
    vplEFeedbackType m_eStatus = vplEFeedbackType_NONE;
    Localizer m_fnLocalizer;
};
