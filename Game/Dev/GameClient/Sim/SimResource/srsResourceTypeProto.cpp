/*
 * Reads one resource's description from its XML node and answers whether the resource can stand
 * for another by name. Load takes the name from the tag and then the market values and find mode.
 * MatchesResource walks the replacement lists, whose links Load doesn't fill, so until they are
 * set only the own name matches.
 */
#include "srsResourceTypeProto.h"

#include <string>
#include <vector>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceTypeProto)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceTypeProto, GetIterator)

void srsResourceTypeProto::s_FillPropertySet(mpPropertySet<srsResourceTypeProto>& set)
{
    set.AddVariable("_FixedInternalPrice", &srsResourceTypeProto::m_fMarketInternalPrice, 0);
    set.AddVariable("_FixedMinPrice", &srsResourceTypeProto::m_fMarketMinPrice, 0);
    set.AddVariable("_FixedMaxPrice", &srsResourceTypeProto::m_fMarketMaxPrice, 0);
    set.AddVariable("ResourceSearch", &srsResourceTypeProto::m_FindResource, 0);
}

namespace
{
constexpr const char* kTypeLoadModule = "AppliMain";

// Changes ASCII letters only and treats null as empty text.
std::string Cased(const char* text, bool upper)
{
    std::string out = text ? text : "";
    for (char& c : out)
    {
        if (upper && c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return out;
}

// The text of a child without its surrounding blanks.
std::string ChildText(const oxXMLElement& node, const char* name)
{
    const oxXMLElement* child = node.FindPath(name);
    std::string text = child && child->GetData() ? child->GetData() : "";
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // A non-blank character is known to exist here, so the second search can't fail. For two
    // blanks, "BYROAD" and a line break, first is 2, the last is 7 and the length is 6.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// One search: the own name, then depth first through one list's links.
bool SearchLinks(const srsResourceTypeProto& proto, const oxFixedString& name, bool second,
                 std::vector<const srsResourceTypeProto*>& visited)
{
    if (proto.GetName() == name)
        return true;
    // Prototypes are compared by address, and the list is shared by the whole search, so each one
    // is expanded at most once and links that lead back, such as A to B to A, can't recurse
    // forever.
    for (const srsResourceTypeProto* seen : visited)
        if (seen == &proto)
            return false;
    visited.push_back(&proto);
    const oxVector<srsResourceTypeReplacement>& list =
        second ? proto.m_vSecondReplacements : proto.m_vFirstReplacements;
    // Links without a prototype are skipped, and second is passed on unchanged, which keeps a
    // chain within one kind of list.
    for (const srsResourceTypeReplacement& link : list)
        if (link.m_pLinkedProto && SearchLinks(*link.m_pLinkedProto, name, second, visited))
            return true;
    return false;
}
} // namespace

srsResourceTypeProto::srsResourceTypeProto() : m_FindResource(srsEFindResource_BYSHAPE) {}
srsResourceTypeProto::~srsResourceTypeProto() = default;

// "Wood" gives the name "wood" and the key "LOOD": the first letter is replaced, not preceded, by
// L. A null or empty name gives the key "L".
void srsResourceTypeProto::SetName(const char* name)
{
    m_Name = oxFixedString(Cased(name, false).c_str());
    std::string key = Cased(name, true);
    if (!key.empty())
        key.erase(0, 1);
    m_Key = oxFixedString(("L" + key).c_str());
}

void srsResourceTypeProto::SetSourceName(const char* name) { m_SourceName = Cased(name, false).c_str(); }

bool srsResourceTypeProto::Load(const oxXMLElement& node)
{
    // Set before any check, so even a failed load leaves the prototype renamed.
    SetName(node.GetName());
    // Optional, like Quality below: no presence test, so its absence isn't an error.
    sbReadXMLValue(&node, "MarketAvailable", m_bMarketAvailable);
    const struct
    {
        const char* name;
        f32* value;
    } prices[] = {{"MarketInternalPrice", &m_fMarketInternalPrice},
                  {"MarketMinPrice", &m_fMarketMinPrice},
                  {"MarketMaxPrice", &m_fMarketMaxPrice}};
    // Checked and read one at a time in this order; if MarketMinPrice is missing, the internal
    // price has already been replaced.
    for (const auto& price : prices)
    {
        if (!node.FindPath(price.name))
        {
            OX_ERROR(kTypeLoadModule, "srsResourceTypeProto::Load missing or invalid <%s> in file <%s>", price.name,
                     m_SourceName.c_str());
            return false;
        }
        sbReadXMLValue(&node, price.name, *price.value);
    }
    if (!node.FindPath("MarketBaseQty"))
    {
        OX_ERROR(kTypeLoadModule, "srsResourceTypeProto::Load missing or invalid <MarketBaseQty> in file <%s>",
                 m_SourceName.c_str());
        return false;
    }
    sbReadXMLValue(&node, "MarketBaseQty", m_iMarketBaseQty);
    if (!node.FindPath("FindResource"))
    {
        OX_ERROR(kTypeLoadModule, "srsResourceTypeProto::Load missing or invalid <FindResource> in file <%s>",
                 m_SourceName.c_str());
        return false;
    }
    const std::string mode = ChildText(node, "FindResource");
    // Parsed into a separate value, so that m_FindResource changes only once the text is known to
    // name one of the three modes.
    oxEnum<srsEFindResource> read;
    u32 position = 0;
    // A text that names no mode keeps the one held.
    if (!mode.empty() && read.ReadText(oxString(mode.c_str()), position) && read.IsValid() &&
        read.GetValue() >= srsEFindResource_BYSHAPE && read.GetValue() <= srsEFindResource_INCITY)
        m_FindResource = read;
    sbReadXMLValue(&node, "Quality", m_iQuality);
    return true;
}

// Each search tests the own name first and then follows one kind of list. A link counts at any
// depth, whatever its percentages.
bool srsResourceTypeProto::MatchesResource(const oxFixedString& name) const
{
    std::vector<const srsResourceTypeProto*> visited;
    if (SearchLinks(*this, name, true, visited))
        return true;
    // Needed because this prototype is already in the list after the first search; without the
    // clear, the second one would stop at once.
    visited.clear();
    return SearchLinks(*this, name, false, visited);
}
