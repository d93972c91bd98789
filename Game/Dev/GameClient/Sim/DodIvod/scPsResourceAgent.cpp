/*
 * Fills a building's lists of needed and made resources from its prototype XML, exposes them as
 * properties and saves or loads them. Create passes each list element to ReadEntries, which
 * appends to the matching vector. Serialize goes through SerializeEntriesAt, which stores both
 * vectors inside one tag, requirements first.
 */
#include "scPsResourceAgent.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "srsResourceChunk.h"
#include "srsResourceType.h"

CE_IMPLEMENT_SECTION_PROPERTIES(scPsResourceAgent, cePrototypeSection)

void scPsResourceAgent::s_FillPropertySet(mpPropertySet<scPsResourceAgent>& set)
{
    mpPropertySet<srsResourceMaxFlow>* entries = srsResourceMaxFlow::s_GetPropertySet();
    if (!entries)
        return;
    const struct
    {
        const char* format;
        oxVector<srsResourceMaxFlow> scPsResourceAgent::*list;
    } lists[] = {{"ResourceComponent/MaxRequirement/Requirement%u", &scPsResourceAgent::m_vRequirements},
                 {"ResourceComponent/MaxProduction/Production%u", &scPsResourceAgent::m_vProductions}};
    for (const auto& list : lists)
        for (u32 i = 0; i < E_MAX_ENTRIES; ++i)
        {
            char path[64];
            // Paths count from 1 and the vectors from 0, so
            // "ResourceComponent/MaxRequirement/Requirement1" reaches m_vRequirements[0]. The
            // longest path, ending in Requirement200, takes 47 characters and fits the buffer.
            std::snprintf(path, sizeof(path), list.format, i + 1);
            set.Aggregate(entries,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<scPsResourceAgent, srsResourceMaxFlow>>(
                              list.list, i),
                          path);
        }
}

namespace
{
constexpr const char* kSectionModule = "Sim";
constexpr const char* kSaveModule = "SimResource";
// Lower bound on the bytes one entry takes in the stream, used to check a stored count before the
// list grows to it.
constexpr u32 kLeastEntryBytes = 4;

std::string Trimmed(const char* text)
{
    std::string out = text ? text : "";
    const size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // A non-blank character exists here, so the second search cannot fail: "  12 " gives first 2,
    // last 3 and a length of 2.
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// A decimal floating-point text, whole; false (value kept) otherwise.
bool ReadF64(const char* text, f64& value)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number. Text such as "12.5x" is refused because end stops at the x.
    errno = 0;
    const f64 read = std::strtod(trimmed.c_str(), &end);
    if (errno == ERANGE || !end || *end != '\0')
        return false;
    value = read;
    return true;
}
} // namespace

scPsResourceAgent::scPsResourceAgent() { BindPool("RESOURCEAGENT"); }
scPsResourceAgent::~scPsResourceAgent() = default;

bool scPsResourceAgent::Create(oxXML* document, oxXMLElement* element)
{
    // A given element wins; the document is searched only without one. If neither yields an
    // element, both lists stay as they are.
    if (!element && document)
        element = document->FindPath("ResourceComponent");
    if (!element)
        return true;
    // The name serves only the error messages; the prototype's own file name is preferred to the
    // document's.
    oxString file;
    if (GetPrototype())
        file = GetPrototype()->GetFilename();
    else if (document)
        file = document->GetFileName();
    ReadEntries(element->FindPath("MaxRequirement"), "Requirement", false, file);
    ReadEntries(element->FindPath("MaxProduction"), "Production", true, file);
    return true;
}

void scPsResourceAgent::ReadEntries(const oxXMLElement* list, const char* entryName, bool production,
                                    const oxString& file)
{
    if (!list)
        return;
    oxVector<srsResourceMaxFlow>& entries = production ? m_vProductions : m_vRequirements;
    for (u32 i = 1; i <= E_MAX_ENTRIES; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%u", entryName, i);
        const oxXMLElement* node = list->FindPath(name);
        // A gap does not end the list, but it closes up in the vector: with only Requirement1 and
        // Requirement3 present, the latter lands at index 1.
        if (!node)
            continue;
        srsResourceMaxFlow entry;
        if (const oxXMLElement* resource = node->FindPath("ResourceName"))
            entry.SetResource(srsResourceType::s_MakeName(resource->GetData()));
        else if (!production)
            OX_ERROR(kSectionModule, "scPsResourceAgent::Create error in file <%s> missing resource name",
                     file.c_str());
        s32 number = 0;
        // Only a result of 1 stores a number and only 0 counts as missing. Any other result leaves
        // the entry's initial number without a message here.
        const s32 read = sbReadXMLValue(node, "ResourceNumber", number);
        if (read == 0 && !production)
            OX_ERROR(kSectionModule, "scPsResourceAgent::Create error in file <%s> missing resource number",
                     file.c_str());
        // The field is unsigned: a negative quantity is refused rather than wrapped.
        if (read == 1 && number < 0)
            OX_ERROR(kSectionModule, "scPsResourceAgent::Create error in file <%s> negative resource number %d in <%s>",
                     file.c_str(), number, name);
        else if (read == 1)
            entry.m_uResourceNumber = (u32)number;
        // Only productions carry this price; text that is not a whole number in ReadF64's sense
        // leaves the entry's initial value.
        if (production)
            if (const oxXMLElement* benefit = node->FindPath("ResourceUnitMinPriceBenef"))
                ReadF64(benefit->GetData(), entry.m_dResourceUnitMinPriceBenef);
        entries.push_back(entry);
    }
}

bool scPsResourceAgent::SerializeList(oxStreamIO& stream, cbSerializeTag& tag, oxVector<srsResourceMaxFlow>& list,
                                      u16 entryVersion)
{
    // When saving, this is the size to write; when loading, the read replaces it.
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    // This must come before the resize, or a damaged count could ask for a huge allocation.
    if (!srsCountFits(tag, stream, count, kLeastEntryBytes, "scPsResourceAgent::Serialize", kSaveModule))
        return false;
    if (stream.IsLoading())
        list.resize(count);
    for (u32 i = 0; i < count; ++i)
        if (!list[i].Serialize(stream, entryVersion))
        {
            if (stream.IsLoading())
            {
                OX_ERROR(kSaveModule, "scPsResourceAgent::Serialize: entry %u of %u is damaged", i, count);
                // Entries before the damaged one are kept: a failure at i = 3 of 5 leaves entries
                // 0 to 2.
                list.resize(i);
            }
            return false;
        }
    return true;
}

bool scPsResourceAgent::Serialize(oxStreamIO& stream)
{
    return SerializeEntriesAt(stream, srsResourceMaxFlow::E_CHUNK_VERSION);
}

bool scPsResourceAgent::SerializeEntriesAt(oxStreamIO& stream, u16 entryVersion)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    u8 reserved = 0;
    // The && chain fixes the stream order and stops at the first failure, so productions are never
    // read from a position left by damaged requirements. The reserved byte is written as 0 and its
    // loaded value is ignored.
    const bool result = stream.SerializeU8(reserved) == 1 &&
                        SerializeList(stream, tag, m_vRequirements, entryVersion) &&
                        SerializeList(stream, tag, m_vProductions, entryVersion);
    if (!result && stream.IsLoading())
        tag.Skip();
    return result;
}
