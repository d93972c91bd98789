/*
 * Loads a layout's XML into a list of entries it owns, and saves that list back as differences.
 * Loading drops the old entries, reads the properties, lists copies of the base's entries and then
 * applies the records in document order; tags, bounds, plug height and the height query flag are
 * derived from the result. Tags must be collected before the road section step, which reads them.
 * Saving compares each entry with its template or its base entry and strips what is equal. The
 * layout manager supplies bases, templates and clones; the base is pointed to, not owned.
 */
#include "sltLayoutDefinition.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpValueTypes.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sltLayoutConverter.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

MP_IMPLEMENT_PROPERTY_SET(sltLayoutDefinition)

void sltLayoutDefinition::s_FillPropertySet(mpPropertySet<sltLayoutDefinition>& set)
{
    // Type and BaseFileName are read-only to users of the properties, yet a file read still fills
    // them: Serialize tests m_BaseFileName right after reading.
    set.AddVariable("Type", &sltLayoutDefinition::m_eType, mpEFlag_READONLY, "");
    set.AddVariable("BaseFileName", &sltLayoutDefinition::m_BaseFileName, mpEFlag_READONLY, "");
    // Tag goes through accessors so that reading the text also rebuilds m_OwnTags.
    set.AddVariable("Tag", &sltLayoutDefinition::GetTagText, &sltLayoutDefinition::SetTagText, 0, "");
    set.AddVariable("FilterType", &sltLayoutDefinition::GetFilterType, &sltLayoutDefinition::SetFilterType, 0, "");
}

MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutDefinition, GetProperties)

namespace
{
// The file-name suffix of each layout key.
struct sltKeySuffix
{
    sltELayoutKey m_eKey;
    const char* m_szSuffix;
};
// The suffixes are searched anywhere in the file name and in exact case. Those ending in a dot
// match only where the name part ends: "_low." is found in "ramp_low.xml" but not in
// "ramp_low_gap.xml", while "_gap" is found in the second.
constexpr sltKeySuffix kLayoutKeySuffixes[] = {
    {sltELayoutKeys_SECTIONTYPE_NORMAL, "_base."},
    {sltELayoutKeys_SECTIONTYPE_CROSSROAD_BEGIN, "_crossbegin"},
    {sltELayoutKeys_SECTIONTYPE_CROSSROAD_END, "_crossend"},
    {sltELayoutKeys_SECTIONTYPE_CROSSROAD_BOTH, "_crossboth"},
    {sltELayoutKeys_SECTIONTYPE_GAP, "_gap"},
    {sltELayoutKeys_CULTURE_LOWLIFE, "_low."},
    {sltELayoutKeys_CULTURE_ALLAM, "_all."},
    {sltELayoutKeys_CULTURE_SUIT, "_sui."},
    {sltELayoutKeys_CULTURE_ELITE, "_eli."},
};

// Paths a written record always keeps.
constexpr const char* kLayoutKeptPaths[] = {
    "ID", "Type", "PrototypeFile", "Linear/Model", "Linear/TextureTranslation", "Track/Orientation"};

std::string sltLowerText(const std::string& text)
{
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may become.
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// What a property tree read from an element holds at one path.
struct sltTreeNode
{
    // Set as soon as one element at the path has children and not cleared again, so a path met
    // both as a folder and as text counts as a folder.
    bool m_bFolder = false;
    std::string m_Text;
};
typedef std::map<std::string, sltTreeNode> sltTreeMap;

// Later elements of a path replace the value of earlier ones, as a tree read
// in one pass keeps the last value it meets.
void sltFillTree(oxXMLElement* root, sltTreeMap& out)
{
    std::vector<sltLayoutDefinition::DescendantInfo> all;
    sltLayoutDefinition::CollectDescendants(root, all);
    for (const sltLayoutDefinition::DescendantInfo& info : all)
    {
        // Paths are keyed in lower case, so elements whose names differ in case share one node.
        // Two "Tag" siblings with the texts "a" and "b" leave one node holding "b".
        sltTreeNode& node = out[sltLowerText(info.m_Path)];
        if (info.m_pElement->GetFirstChild())
            node.m_bFolder = true;
        else
            node.m_Text = info.m_pElement->GetData();
    }
}

// Each element is listed before its own children, so "Linear" comes before "Linear/Model".
// StripUnchanged relies on this order when it walks the list backwards.
void sltCollectBelow(oxXMLElement* element, const std::string& prefix,
                     std::vector<sltLayoutDefinition::DescendantInfo>& out)
{
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        std::string path = prefix.empty() ? std::string(child->GetName()) : prefix + "/" + child->GetName();
        out.push_back({child, path});
        sltCollectBelow(child, path, out);
    }
}
} // namespace

sltLayoutDefinition::~sltLayoutDefinition() { Clear(); }

// Keeps the text as given and the tags parsed from it side by side. m_AllTags is not touched; it
// follows at the next CollectTags.
void sltLayoutDefinition::SetTagText(const oxString& text)
{
    m_TagText = text;
    m_OwnTags.SetTagsFromText(text.c_str());
}

// Both names end up in normalised form, so FileNameContains searches the normalised name and not
// the one passed in. Null counts as an empty name.
void sltLayoutDefinition::SetFileName(const char* name)
{
    m_FileName = name ? name : "";
    m_Name = strNormaliseName(m_FileName.c_str());
    m_FileName = m_Name.c_str();
}

bool sltLayoutDefinition::FileNameContains(const char* text) const
{
    return text && std::strstr(m_FileName.c_str(), text) != nullptr;
}

// A value without a text in the enum table is given as its number, so the result can still be used
// in a message.
oxString sltLayoutDefinition::GetTypeName() const
{
    if (const oxFixedString* name = oxEnumText<sltELayoutDefinitionType>::s_GetInstance()->GetText((s32)m_eType))
        return oxString(name->c_str());
    oxString number;
    number.Format("%d", (s32)m_eType);
    return number;
}

oxXMLElement* sltLayoutDefinition::FindLayoutNode(oxXMLElement* element)
{
    if (!element)
        return nullptr;
    // The element itself is compared in exact case, its descendants in any case.
    if (std::strcmp(element->GetName(), "Layout") == 0)
        return element;
    std::deque<oxXMLElement*> queue{element};
    while (!queue.empty())
    {
        // Parents leave the queue level by level and their children are tested at that moment, so
        // a "Layout" two levels down wins over one three levels down, even if the deeper one comes
        // earlier in the document.
        oxXMLElement* current = queue.front();
        queue.pop_front();
        for (oxXMLElement* child = current->GetFirstChild(); child; child = child->GetNextSibling())
            if (strcasecmp(child->GetName(), "Layout") == 0)
                return child;
        for (oxXMLElement* child = current->GetFirstChild(); child; child = child->GetNextSibling())
            queue.push_back(child);
    }
    return nullptr;
}

void sltLayoutDefinition::CollectEntryElements(oxXMLElement* element, std::vector<oxXMLElement*>& out)
{
    oxXMLElement* layout = FindLayoutNode(element);
    if (!layout || !sltLayoutManager::s_FindInstance())
        return;
    for (oxXMLElement* child = layout->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "LayoutEntry") != 0)
            continue;
        oxXMLElement* type = child->FindPathNoCase("Type");
        if (!type)
            return;
        // The kind is looked up in upper case, so "Plug" is tried as "PLUG". Only the success of
        // the parse counts here; the value itself is dropped.
        std::string text(type->GetData());
        for (char& c : text)
            c = (char)std::toupper((unsigned char)c);
        s32 value = 0;
        if (sltParseEnumText(*oxEnumText<sltELayoutEntryType>::s_GetInstance(), text.c_str(), value))
            out.push_back(child);
    }
}

void sltLayoutDefinition::CollectDescendants(oxXMLElement* element, std::vector<DescendantInfo>& out)
{
    if (element)
        sltCollectBelow(element, std::string(), out);
}

void sltLayoutDefinition::StripUnchanged(oxXMLElement* reference, oxXMLElement* written)
{
    if (!reference || !written)
        return;
    // Both trees are built before anything is deleted, so each comparison sees the elements as
    // they were written. Matching goes by path and not by position.
    sltTreeMap referenceTree, writtenTree;
    sltFillTree(reference, referenceTree);
    sltFillTree(written, writtenTree);
    std::vector<DescendantInfo> listed;
    CollectDescendants(written, listed);
    std::vector<DescendantInfo> candidates;
    for (const DescendantInfo& info : listed)
    {
        const std::string key = sltLowerText(info.m_Path);
        auto inReference = referenceTree.find(key);
        auto inWritten = writtenTree.find(key);
        if (inReference == referenceTree.end() || inWritten == writtenTree.end())
            continue;
        const sltTreeNode& a = inReference->second;
        const sltTreeNode& b = inWritten->second;
        // A folder on either side becomes a candidate whatever its text is, since the walk below
        // removes it only if it has become empty. Texts are compared without case.
        if (a.m_bFolder || b.m_bFolder || strcasecmp(a.m_Text.c_str(), b.m_Text.c_str()) == 0)
            candidates.push_back(info);
    }
    // The first candidate is never examined: it stays in the file.
    for (size_t i = candidates.size(); i-- > 1;)
    {
        // Going from last to first reaches children before their parents, so a folder whose
        // children have all gone is empty by now and goes too. If "Track/Orientation" is kept,
        // "Track" still has a child and stays with it.
        const DescendantInfo& candidate = candidates[i];
        if (candidate.m_pElement->GetFirstChild())
            continue;
        bool kept = false;
        for (const char* path : kLayoutKeptPaths)
            kept = kept || strcasecmp(path, candidate.m_Path.c_str()) == 0;
        if (!kept)
            candidate.m_pElement->Delete();
    }
}

// Compares IDs without case and returns the first match, so of several entries with one ID only
// the earliest listed is found.
sltLayoutEntry* sltLayoutDefinition::FindEntry(const oxString& id) const
{
    for (sltLayoutEntry* entry : m_vpEntries)
        if (strcasecmp(entry->GetID().c_str(), id.c_str()) == 0)
            return entry;
    return nullptr;
}

// This definition becomes the owner and will delete the entry in Clear. An entry that belongs to
// another definition is taken off that list first, so that just one of them deletes it. An entry
// already listed here must not be passed again, as it would then be listed twice.
void sltLayoutDefinition::AddEntry(sltLayoutEntry* entry)
{
    if (!entry)
        return;
    if (entry->GetDefinition() && entry->GetDefinition() != this)
        entry->GetDefinition()->RemoveEntry(entry);
    entry->SetDefinition(this);
    m_vpEntries.push_back(entry);
}

// Takes the entry off the list without deleting it or resetting its definition pointer; the caller
// must delete it or hand it on.
void sltLayoutDefinition::RemoveEntry(sltLayoutEntry* entry)
{
    for (auto it = m_vpEntries.begin(); it != m_vpEntries.end(); ++it)
        if (*it == entry)
        {
            m_vpEntries.erase(it);
            return;
        }
}

void sltLayoutDefinition::DeletePreparedInstance()
{
    delete m_pPreparedInstance;
    m_pPreparedInstance = nullptr;
}

void sltLayoutDefinition::Clear()
{
    // The instance was prepared from this definition, so it goes before the entries.
    DeletePreparedInstance();
    for (sltLayoutEntry* entry : m_vpEntries)
        delete entry;
    m_vpEntries.clear();
}

void sltLayoutDefinition::TakeEntries(oxVector<sltLayoutEntry*>& out)
{
    for (sltLayoutEntry* entry : m_vpEntries)
    {
        // With its definition reset, an entry can be added elsewhere without AddEntry calling back
        // into this list. The entries are appended to what out already holds, and the caller then
        // owns them.
        entry->SetDefinition(nullptr);
        out.push_back(entry);
    }
    m_vpEntries.clear();
}

bool sltLayoutDefinition::SetBaseFileName(const oxString& path)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    // On failure m_pBase is null but m_BaseFileName keeps its former value, so the name read from
    // a file survives a base that cannot be loaded.
    m_pBase = manager ? manager->GetLayout(path.c_str()) : nullptr;
    if (!m_pBase)
        return false;
    m_BaseFileName = path;
    // Entries already present stay and the copies go behind them: 3 present and 5 in the base need
    // room for 8. A base entry that yields no copy is skipped.
    m_vpEntries.reserve(m_vpEntries.size() + m_pBase->GetEntries().size());
    for (const sltLayoutEntry* entry : m_pBase->GetEntries())
        if (sltLayoutEntry* copy = manager->CloneEntry(entry))
        {
            copy->SetControl(sltELayoutEntryControl_ADD);
            AddEntry(copy);
        }
    return true;
}

namespace
{
constexpr const char kEntryKeyCData[] = "<![CDATA[";

// One key element read as the property reader reads it: through the key's
// variable (restriction and read-only flag lifted).
void ReadEntryKeyThroughProperty(sltLayoutEntry& read, oxXMLElement* child, const char* key)
{
    // The iterator may stand below the top of the property tree, so the climb to the root comes
    // first; the key is then looked up among the root's sons. A key without a variable is ignored.
    mpIterator iterator;
    read.GetProperties(iterator);
    mpProperty* root = iterator.GetCurrentNode();
    while (root && root->GetParent())
        root = root->GetParent();
    mpProperty* node = root ? root->FindSon(key) : nullptr;
    if (mpBaseVariable* variable = node ? node->GetVariable(iterator.GetInstance()) : nullptr)
        mpSerializeVariableXML(*variable, child, 0);
}

template <class Enum>
void ReadEntryKeyEnum(Enum& value, const oxString& text)
{
    // Text that names no value leaves the field alone. ReadEntryElement resets the fields before
    // each record, so the type then stays UNDEFINED and the control stays ADD.
    s32 raw = 0;
    if (mpEnumFromString(mpGetEnumTable((const Enum*)nullptr), raw, text))
        mpSetEnumRaw(value, raw);
}

// What loading looks at of a plain entry read from an entry element: the
// elements of these properties are read as a whole read reads them, the
// values parsed straight into the fields (the reader's text passes through
// one buffer); a text that opens a CDATA section takes the property path.
void ReadEntryKeys(sltLayoutEntry& read, oxXMLElement* element, oxString& text)
{
    // The order is tied to the branches below, where 0 is ID, 1 Type, 2 PrototypeFile and 3
    // Control; a new key also needs a higher loop bound. If a key appears twice in a record, the
    // later element wins.
    static const char* const s_aKeys[] = {"ID", "Type", "PrototypeFile", "Control"};
    for (oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        for (u32 key = 0; key < 4; ++key)
        {
            // Setting bit 0x20 folds ASCII letters to lower case: 'I' (0x49) and 'i' (0x69) both
            // give 0x69. It is only a quick rejection; strcasecmp decides.
            const char* name = s_aKeys[key];
            // The first letters settle most names without a whole comparison.
            if ((child->GetName()[0] | 0x20) != (name[0] | 0x20) || strcasecmp(child->GetName(), name) != 0)
                continue;
            const char* data = child->GetData();
            if (std::strncmp(data, kEntryKeyCData, sizeof(kEntryKeyCData) - 1) == 0)
            {
                ReadEntryKeyThroughProperty(read, child, name);
                continue;
            }
            // The buffer is shared between keys and records. Emptying it when the assignment fails
            // keeps the previous key's text from being read as this one's.
            if (!text.Assign(data))
                text.Clear();
            if (key == 0)
                mpValueFromString(read.m_ID, text);
            else if (key == 1)
                ReadEntryKeyEnum(read.m_eType, text);
            else if (key == 2)
                mpValueFromString(read.m_PrototypeFile, text);
            else
                ReadEntryKeyEnum(read.m_eControl, text);
        }
}
} // namespace

// Works in two steps: the keys are read into the scratch entry to learn what the record asks for,
// then the record is applied to the list. The manager is used unchecked, so the caller must have
// made sure that it exists, as Serialize does.
void sltLayoutDefinition::ReadEntryElement(oxXMLElement* element, sltLayoutEntry& read, oxString& text)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    // The keys of a fresh entry; the buffers stay for the next record.
    read.m_ID.Clear();
    read.m_PrototypeFile.Clear();
    read.m_eType = sltELayoutEntryType_UNDEFINED;
    read.m_eControl = sltELayoutEntryControl_ADD;
    ReadEntryKeys(read, element, text);
    switch (read.GetControl())
    {
    case sltELayoutEntryControl_ADD:
        if (sltLayoutEntry* clone = manager->CloneEntry(manager->GetTemplateEntry(read)))
        {
            AddEntry(clone);
            // The whole record is read over the template's values, so a property the record does
            // not mention keeps the one from the template. This is what lets StripUnchanged leave
            // equal values out of a file.
            clone->Serialize(element, false);
        }
        break;
    case sltELayoutEntryControl_REMOVE:
        if (sltLayoutEntry* found = FindEntry(read.GetID()))
        {
            // Taken off the list before the delete, so m_vpEntries holds no pointer to a dead
            // entry.
            RemoveEntry(found);
            delete found;
        }
        break;
    case sltELayoutEntryControl_HERIT:
        if (m_pBase)
        {
            // Looked up before the clone is added. If no entry had this ID, a later search would
            // find the new clone, and the code below would delete it.
            sltLayoutEntry* inherited = FindEntry(read.GetID());
            // The clone starts from the base's own entry and not from the copy in this list, so
            // changes made by an earlier record with the same ID are not carried over. The result
            // is placed at the end: a list A, B, C with a HERIT record for A becomes B, C, A.
            if (sltLayoutEntry* clone = manager->CloneEntry(m_pBase->FindEntry(read.GetID())))
            {
                AddEntry(clone);
                clone->Serialize(element, false);
            }
            if (inherited)
            {
                RemoveEntry(inherited);
                delete inherited;
            }
        }
        break;
    default:
        break;
    }
}

void sltLayoutDefinition::WriteRecords(oxXMLElement* layout)
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    if (!manager)
        return;
    // Controls are set on clones, so saving leaves the live entries as they are. With a base
    // holding A and B and a definition holding A and C, the records are A as HERIT, C as ADD and B
    // as REMOVE.
    std::vector<sltLayoutEntry*> records;
    for (const sltLayoutEntry* entry : m_vpEntries)
        if (sltLayoutEntry* record = manager->CloneEntry(entry))
        {
            const bool inherited = m_pBase && m_pBase->FindEntry(entry->GetID());
            record->SetControl(inherited ? sltELayoutEntryControl_HERIT : sltELayoutEntryControl_ADD);
            records.push_back(record);
        }
    if (m_pBase)
        for (const sltLayoutEntry* entry : m_pBase->GetEntries())
            if (!FindEntry(entry->GetID()))
                if (sltLayoutEntry* record = manager->CloneEntry(entry))
                {
                    record->SetControl(sltELayoutEntryControl_REMOVE);
                    records.push_back(record);
                }
    // One reference element for the whole save: each reference adds to it.
    oxXMLElement* reference = oxXMLElement::Create(nullptr);
    // Without a reference nothing can be compared, so no record is written and the clones made
    // above are freed.
    if (!reference)
    {
        for (sltLayoutEntry* record : records)
            delete record;
        return;
    }
    reference->SetName("LayoutEntry");
    for (sltLayoutEntry* record : records)
    {
        const sltLayoutEntry* model = nullptr;
        if (record->GetControl() == sltELayoutEntryControl_ADD)
            model = manager->GetTemplateEntry(*record);
        else if (record->GetControl() == sltELayoutEntryControl_HERIT)
            model = m_pBase->FindEntry(record->GetID());
        // The cast is needed because Serialize is not const: a track may swap its ends for the
        // write, and it swaps them back before it returns.
        if (model)
            const_cast<sltLayoutEntry*>(model)->Serialize(reference, true);
        oxXMLElement* element = layout->AddChild("LayoutEntry");
        if (element)
        {
            record->Serialize(element, true);
            StripUnchanged(reference, element);
            // A HERIT record with this little left can go, since loading copies the base's entries
            // even without records. ADD and REMOVE records stay whatever their size: without them
            // an entry would be lost, or a removed one would come back.
            if (element->GetChildCount() <= 3 && record->GetControl() == sltELayoutEntryControl_HERIT)
                element->Delete();
        }
        delete record;
    }
    oxXMLElement::Destroy(reference);
}

bool sltLayoutDefinition::Serialize(oxXMLElement* element, bool save)
{
    if (save)
    {
        if (!element)
            return true;
        oxXMLElement* target = element;
        oxXMLElement* layout = FindLayoutNode(element);
        if (layout && layout->GetParent())
        {
            // The parent must be fetched before the delete, since it can no longer be asked for
            // through the deleted element.
            target = layout->GetParent();
            layout->Delete();
            layout = target->AddChild("Layout");
        }
        else if (layout)
        {
            // A parentless "Layout" element is written afresh in place.
            while (oxXMLElement* child = layout->GetFirstChild())
                child->Delete();
        }
        else
            layout = target->AddChild("Layout");
        if (!layout)
            return true;
        mpIterator iterator;
        GetProperties(iterator);
        // Mode 2 writes the properties and mode 0, used further down, reads them.
        iterator.SerializeXML(layout, 2);
        WriteRecords(layout);
        if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
            manager->ReleaseLayout(m_FileName.c_str());
        return true;
    }
    // The old entries go before the element is examined, so a load that finds no "Layout" returns
    // false and leaves the definition without entries.
    Clear();
    oxXMLElement* layout = FindLayoutNode(element);
    if (!layout)
        return false;
    // Reset before the read, because a file that names no base would otherwise keep the one from
    // an earlier load.
    m_BaseFileName = "";
    m_pBase = nullptr;
    mpIterator iterator;
    GetProperties(iterator);
    if (iterator.SerializeXML(layout, 0) && !m_BaseFileName.IsEmpty())
    {
        // The name stays as read when the base cannot be loaded.
        const oxString base = m_BaseFileName;
        SetBaseFileName(base);
    }
    // The records come after the base's copies are listed, because REMOVE and HERIT look for the
    // entries they change in that list.
    if (sltLayoutManager::s_FindInstance())
    {
        // Room for every record and the inherited copies at once.
        size_t records = m_vpEntries.size();
        // The comparison adds 1 for each record. With 5 inherited copies and 3 records room is
        // made for 8, which is enough even if some records remove or replace entries instead of
        // adding them.
        for (oxXMLElement* child = layout->GetFirstChild(); child; child = child->GetNextSibling())
            records += std::strcmp(child->GetName(), "LayoutEntry") == 0;
        m_vpEntries.reserve(records);
        sltLayoutEntry read;
        oxString text;
        for (oxXMLElement* child = layout->GetFirstChild(); child; child = child->GetNextSibling())
            if (std::strcmp(child->GetName(), "LayoutEntry") == 0)
                ReadEntryElement(child, read, text);
    }
    CollectTags();
    ComputeBounds();
    ComputePlugHeight();
    ApplyRoadSectionFoundation();
    return true;
}

// Names that do not parse, or that have no suffix in the table, are ignored. If none is left, the
// answer is true for all and false for any. For the file "ramp_low.xml" and the keys of "_low."
// and "_eli.", one is found and one missing: all gives false, any gives true.
bool sltLayoutDefinition::MatchKeys(const std::vector<oxString>& names, bool all) const
{
    bool noted = false, anyFound = false, anyMissing = false;
    for (const oxString& name : names)
    {
        s32 value = 0;
        if (!sltParseEnumText(*oxEnumText<sltELayoutKey>::s_GetInstance(), name.c_str(), value))
            continue;
        for (const sltKeySuffix& key : kLayoutKeySuffixes)
            if ((s32)key.m_eKey == value)
            {
                noted = true;
                if (FileNameContains(key.m_szSuffix))
                    anyFound = true;
                else
                    anyMissing = true;
            }
    }
    if (all)
        return !anyMissing;
    return noted && anyFound;
}

namespace
{
void sltAppendTags(ctTagContainer& all, const ctTagContainer& tags)
{
    for (ctTag* tag : tags.GetTags())
        if (!all.HasTag(tag))
            all.AddTag(tag);
}

// The tags of the entries of root and of the sub-layouts below it (each with its own
// tags), down to the expansion's depth limit. Each definition is gathered once, at the
// least depth it is reached by (where it reaches furthest down), so a layout that names
// one sub-layout along many paths costs its definitions, not its paths.
void sltCollectEntryTags(ctTagContainer& all, const sltLayoutDefinition* root)
{
    std::vector<std::pair<const sltLayoutDefinition*, u32>> queue{{root, 1u}};
    // The root counts as seen from the start, so a layout that contains itself, directly or
    // through others, ends the search instead of looping.
    std::unordered_set<const sltLayoutDefinition*> seen{root};
    // Walked by index because the queue grows inside the loop, which would invalidate iterators.
    for (size_t next = 0; next < queue.size(); ++next)
    {
        // A copy and not a reference: emplace_back below may move the queue's storage while this
        // pair is still in use.
        const auto [definition, depth] = queue[next];
        for (sltLayoutEntry* entry : definition->GetEntries())
        {
            sltAppendTags(all, entry->GetTags());
            // A definition at the depth limit still gives the tags of its entries, but its
            // sub-layouts are not followed.
            if (!entry->IsType(sltELayoutEntryType_SUBLAYOUT) || depth >= sltLayoutInstance::kMaxExpansionDepth)
                continue;
            const sltLayoutDefinition* sub = static_cast<sltLayoutEntrySubLayout*>(entry)->GetDefinition(false);
            if (!sub || !seen.insert(sub).second)
                continue;
            sltAppendTags(all, sub->GetOwnTags());
            queue.emplace_back(sub, depth + 1);
        }
    }
}
} // namespace

void sltLayoutDefinition::CollectTags()
{
    ctTagContainer all;
    all.SetTags(m_OwnTags.GetTags());
    sltCollectEntryTags(all, this);
    m_AllTags.SetTags(all.GetTags());
}

void sltLayoutDefinition::ComputeBounds()
{
    DeletePreparedInstance();
    m_Bounds.Reset();
    // An entry with a used box counts by that box alone, so an empty one adds nothing, not even
    // the entry's position. An entry without a used box adds its position as a single point.
    for (const sltLayoutEntry* entry : m_vpEntries)
    {
        const sltLayoutCollisionBoxInfo* box = sltLayoutCollisionBoxInfo::Get(entry);
        if (box && box->IsUsed())
        {
            if (!box->GetBox().IsEmpty())
                m_Bounds.AddBox(box->GetBox());
        }
        else
            m_Bounds.AddPoint(entry->GetPosition());
    }
    auto* prepared = new sltLayoutInstance();
    // Kept only when the preparation succeeds; otherwise the pointer stays null, and users of
    // GetPreparedInstance must expect that.
    if (prepared->Prepare(this))
        m_pPreparedInstance = prepared;
    else
        delete prepared;
}

// The z of the first listed plug counts, and only in a layout that also has a LINEAR entry. Plugs
// at z 3 and z 8, in that order, give 3 with a LINEAR entry anywhere in the list and 0 without
// one.
void sltLayoutDefinition::ComputePlugHeight()
{
    bool plugMet = false, linearMet = false;
    for (const sltLayoutEntry* entry : m_vpEntries)
    {
        if (entry->GetType() == sltELayoutEntryType_PLUG && !plugMet)
        {
            plugMet = true;
            m_fPlugHeight = entry->GetPosition().z;
        }
        else if (entry->GetType() == sltELayoutEntryType_LINEAR)
            linearMet = true;
        if (plugMet && linearMet)
            return;
    }
    if (!linearMet)
        m_fPlugHeight = 0.0f;
}

void sltLayoutDefinition::ApplyRoadSectionFoundation()
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    const ctTag* foundation = tags ? tags->GetTag("RoadSectionFoundation") : nullptr;
    if (!foundation)
        return;
    // One matching tag is enough, and m_AllTags also holds the tags of sub-layouts. The flag is
    // only ever switched off here, and only on this definition's own entries.
    for (const ctTag* tag : m_AllTags.GetTags())
        if (ctTag::IsDescendantOf(foundation, tag))
        {
            for (sltLayoutEntry* entry : m_vpEntries)
                entry->SetExtendedHeightQuery(false);
            return;
        }
}

// Uses the first "LayoutConversion" among the direct children. True means that such a child was
// found, even if each of its actions was skipped.
bool sltLayoutDefinition::ApplyConversions(oxXMLElement* element)
{
    oxXMLElement* conversion = nullptr;
    for (oxXMLElement* child = element ? element->GetFirstChild() : nullptr; child && !conversion;
         child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), "LayoutConversion") == 0)
            conversion = child;
    if (!conversion)
        return false;
    for (oxXMLElement* action = conversion->GetFirstChild(); action; action = action->GetNextSibling())
    {
        if (std::strcmp(action->GetName(), "Action") != 0)
            continue;
        std::string text(action->GetData());
        // Trims the white space around the name, since the enum parser accepts only text it can
        // read to the end. In "  AB " first is 2 and last is 3, so 2 characters are taken from
        // position 2.
        const size_t first = text.find_first_not_of(" \t\r\n");
        const size_t last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
        s32 value = sltELayoutConverter_COUNT;
        if (!sltParseEnumText(*oxEnumText<sltELayoutConverter>::s_GetInstance(), text.c_str(), value))
            value = sltELayoutConverter_COUNT;
        // Text that does not parse arrives here as COUNT. When no converter comes back, the action
        // is logged and the ones after it still run.
        std::unique_ptr<sltLayoutConverter> converter(sltLayoutConverter::s_Create((sltELayoutConverter)value));
        if (!converter)
        {
            OX_ERROR("SIMLAYOUT", "sltLayoutDefinition::ApplyConversions: action <%s> names no converter; skipped",
                     text.c_str());
            continue;
        }
        // Each converter is applied before the next action is read, so it works on the definition
        // as the earlier ones left it.
        converter->Read(action);
        converter->Apply(this, nullptr);
    }
    return true;
}
