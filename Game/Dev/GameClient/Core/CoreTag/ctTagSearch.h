#pragma once
// A list of tag requests run by the entity manager over its prototypes; the
// prototypes found, best first, and whether the last run found any.
#include "ctTagRequest.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntityPrototype;
class oxStreamIO;
class oxXMLElement;

class ctTagSearch
{
public:
    enum : s32
    {
        E_STATE_NOT_RUN = -1,
        E_STATE_EMPTY = 0,
        E_STATE_FOUND = 1,
    };

    ctTagSearch();

    // Not declared: reported and nothing added. The same tag, exactness and mode is
    // added once.
    bool AddRequest(const char* tagName, s32 mode, bool exact);
    bool AddRequest(const oxFixedString& tagName, s32 mode, bool exact)
    {
        return AddRequest(tagName.c_str(), mode, exact);
    }
    // Empties requests and results; the state stays.
    void Clear();
    // By the tags' root bit, highest first.
    void Sort();
    // "Include=Zone","Optional>Park": '=' for exact requests, '>' for the others.
    void ToString(oxString& out) const;
    // The element named "TagSearch" (or its child of that name) and its "Request"
    // children; false when disabled or when there is none.
    bool ReadXML(const oxXMLElement* element, bool enable);
    // Match-all flag and requests; the results are emptied both ways. Requests naming a
    // tag that is not declared are reported and dropped on reading.
    bool Serialize(oxStreamIO& stream);

    const oxVector<ctTagRequest>& GetRequests() const { return m_vRequest; }
    oxVector<ceEntityPrototype*>& GetResults() { return m_vpResult; }
    const oxVector<ceEntityPrototype*>& GetResults() const { return m_vpResult; }
    s32 GetState() const { return m_iState; }
    void SetState(s32 state) { m_iState = state; }
    bool IsMatchAll() const { return m_bMatchAll; }
    void SetMatchAll(bool matchAll) { m_bMatchAll = matchAll; }

    bool m_bMatchAll;
    s32 m_iState;
    oxFixedString m_SourceName;
    oxString m_SourceText;
    oxVector<ceEntityPrototype*> m_vpResult;
    oxVector<ctTagRequest> m_vRequest;
    oxString m_LastRequestText;
};
