/*
 * Keeps the list of tag requests that make up a search, along with the results a scorer writes
 * into it. Requests come in through AddRequest, ReadXML or Serialize, and each of these resolves
 * tag names through the tag manager and drops undeclared ones with a report. Results belong to the
 * requests they were computed from, so Clear and Serialize empty them. Requests hold plain tag
 * pointers and must not be used once the manager has deleted its tags.
 */
#include "ctTagSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "cbSave.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// A null or empty name is reported too, as is any name while no manager exists.
ctTag* FindDeclaredTag(const char* name)
{
    ctTagManager* manager = ctTagManager::s_GetInstance();
    ctTag* tag = (manager && name && *name) ? manager->GetTag(name) : nullptr;
    if (!tag)
        OX_ERROR("CoreTag", "Tag <%s> is not defined in tag list, check Tags.cfg", name ? name : "");
    return tag;
}

// Anything else, such as "2", "on" or a null text, reads as false.
bool ReadFlag(const char* text)
{
    return text && (std::strcmp(text, "1") == 0 || strcasecmp(text, "true") == 0 || strcasecmp(text, "yes") == 0);
}
} // namespace

const char* ctTagRequest::s_GetModeName(s32 mode)
{
    switch (mode)
    {
    case ctETagMode_EXCLUDE:
        return "Exclude";
    case ctETagMode_OPTIONAL:
        return "Optional";
    default:
        return "Include";
    }
}

ctTagSearch::ctTagSearch() : m_bMatchAll(false), m_iState(E_STATE_NOT_RUN) { m_vRequest.reserve(8); }

bool ctTagSearch::AddRequest(const char* tagName, s32 mode, bool exact)
{
    ctTag* tag = FindDeclaredTag(tagName);
    if (!tag)
        return false;
    for (const ctTagRequest& request : m_vRequest)
    {
        // The same tag with the other exactness is a separate request and does not block this one.
        if (request.m_pTag != tag || request.m_bExact != exact)
            continue;
        // A repeated request is refused without a report; false therefore does not always mean an
        // undeclared tag.
        if (request.m_eMode == mode)
            return false;
        // An Include and an Exclude on one tag may stand side by side; the scorer then lets the
        // Exclude win.
        const bool opposite =
            (request.m_eMode == ctTagRequest::ctETagMode_INCLUDE && mode == ctTagRequest::ctETagMode_EXCLUDE) ||
            (request.m_eMode == ctTagRequest::ctETagMode_EXCLUDE && mode == ctTagRequest::ctETagMode_INCLUDE);
        if (opposite)
            break;
    }
    m_vRequest.emplace_back(tag, mode, exact);
    return true;
}

// Leaves m_bMatchAll as it was.
void ctTagSearch::Clear()
{
    m_vRequest.clear();
    m_vpResult.clear();
}

// Groups requests by family, highest first, and keeps the order within a family. The scorer
// collects its Include tags in request order and counts families by runs, so this order affects
// its threshold. Requests without a tag count as family 0.
void ctTagSearch::Sort()
{
    std::stable_sort(m_vRequest.begin(), m_vRequest.end(), [](const ctTagRequest& a, const ctTagRequest& b) {
        const u32 first = a.m_pTag ? a.m_pTag->GetFamily() : 0;
        const u32 second = b.m_pTag ? b.m_pTag->GetFamily() : 0;
        return first > second;
    });
}

void ctTagSearch::ToString(oxString& out) const
{
    out = "";
    for (size_t i = 0; i < m_vRequest.size(); ++i)
    {
        const ctTagRequest& request = m_vRequest[i];
        char item[8192];
        // "=" marks an exact request and ">" one that also reaches related tags, for example
        // "Include=Car","Exclude>Boat". The comma is left off after the last item.
        std::snprintf(item, sizeof(item), "\"%s%c%s\"%s", ctTagRequest::s_GetModeName(request.m_eMode),
                      request.m_bExact ? '=' : '>', request.m_pTag ? request.m_pTag->GetName().c_str() : "",
                      i + 1 < m_vRequest.size() ? "," : "");
        out += item;
    }
}

bool ctTagSearch::ReadXML(const oxXMLElement* element, bool enable)
{
    // Accepts either the TagSearch element itself or an element that contains it.
    if (element && std::strcmp(element->GetName(), "TagSearch") != 0)
        element = element->FindPath("TagSearch");
    // Has to come before Clear, so that a disabled or absent section leaves the present requests
    // in place.
    if (!enable || !element)
        return false;
    Clear();
    for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "Request") != 0)
            continue;
        m_LastRequestText = child->GetData();
        s32 mode = ctTagRequest::ctETagMode_INCLUDE;
        // A missing or unknown Type leaves the request an Include.
        if (const oxXMLAttribute* type = child->FindAttribute("Type"))
        {
            if (strcasecmp(type->GetValue(), "EXCLUDE") == 0)
                mode = ctTagRequest::ctETagMode_EXCLUDE;
            else if (strcasecmp(type->GetValue(), "OPTIONAL") == 0)
                mode = ctTagRequest::ctETagMode_OPTIONAL;
        }
        // Exact by default, but once the attribute is present only a text ReadFlag accepts keeps
        // it so.
        bool exact = true;
        if (const oxXMLAttribute* flag = child->FindAttribute("Exact"))
            exact = ReadFlag(flag->GetValue());
        // The outcome is ignored on purpose of the return value: an undeclared or repeated tag is
        // left out and ReadXML still returns true.
        if (!m_LastRequestText.IsEmpty())
            AddRequest(m_LastRequestText.c_str(), mode, exact);
    }
    return true;
}

// Writes and reads the same sequence: the match-all flag, the count, then exactness, mode and tag
// name for each request. The two branches must change together.
bool ctTagSearch::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 0);
    const bool reading = stream.IsLoading();
    u8 matchAll = m_bMatchAll ? 1 : 0;
    stream.SerializeU8(matchAll);
    m_bMatchAll = matchAll != 0;
    u32 count = (u32)m_vRequest.size();
    stream.SerializeU32(count);
    if (!reading)
    {
        for (ctTagRequest& request : m_vRequest)
        {
            u8 exact = request.m_bExact ? 1 : 0;
            stream.SerializeU8(exact);
            stream.SerializeS32(request.m_eMode);
            // A request without a tag is written with an empty name, which finds no tag on reading
            // and is dropped there.
            oxString name(request.m_pTag ? request.m_pTag->GetName().c_str() : "");
            name.SerializeStr(stream);
        }
        // Writing empties the results as well, so they have to be computed again after a save.
        m_vpResult.clear();
        return true;
    }
    // Each request takes at least 9 bytes.
    const u32 left = stream.GetBytesLeft();
    // Refuses a count the stream cannot hold before looping over it: 3 requests need 27 bytes. A
    // left of 0xFFFFFFFF means the size is unknown and skips the size test.
    if (!tag.IsValid() || (left != 0xFFFFFFFFu && (u64)count * 9u > left))
    {
        OX_ERROR("CoreTag", "ctTagSearch: %u requests cannot fit in %u bytes", count, left);
        tag.Skip();
        m_vRequest.clear();
        m_vpResult.clear();
        return false;
    }
    m_vRequest.clear();
    bool result = true;
    for (u32 i = 0; i < count && result; ++i)
    {
        u8 exact = 1;
        s32 mode = 0;
        oxString name;
        // The chain stops at the first field that cannot be read, so a half-read request is not
        // added. Requests read before it stay in the list although false is returned.
        result = stream.SerializeU8(exact) == 1 && stream.SerializeS32(mode) == 1 && name.SerializeStr(stream);
        if (!result)
            break;
        // A tag the tree no longer declares cannot be sorted, shown or scored.
        if (ctTag* found = FindDeclaredTag(name.c_str()))
            m_vRequest.emplace_back(found, mode, exact != 0);
    }
    if (!result)
        tag.Skip();
    m_vpResult.clear();
    return result;
}
