/*
 * Makes restrictions by kind name, finds the restriction that belongs to a property path, and
 * keeps the name listings of folders. Creators sit in a map, and restrictions hang in a tree with
 * one node per path component, from which ApplyRestriction hands them to variables of the matching
 * type. GetFileRestriction and GetDirectoryRestriction build a new restriction on each call but
 * give equal requests the same listing record. A record starts empty: it has to be obtained
 * through one of these before the matching Refresh method can fill it.
 */
#include "mpRestrictionManager.h"

#include <map>
#include <memory>
#include <strings.h>
#include <vector>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpRestriction.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

mpRestrictionManager* mpRestrictionManager::ms_pInstance = nullptr;

namespace
{
// Orders kind names without case, so "enum" and "Enum" reach the same creator.
struct NoCaseLess
{
    bool operator()(const oxString& a, const oxString& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// One path component of the restriction tree.
struct PathNode
{
    oxFixedString m_Name;
    // Empty in nodes that exist only as a step towards a deeper path.
    mpRestrictionPtr m_pRestriction;
    // A node owns its sons. The pointers FindSon returns are borrowed, and stay good when the
    // vector grows because the nodes themselves do not move.
    std::vector<std::unique_ptr<PathNode>> m_Sons;

    PathNode* FindSon(const char* name) const
    {
        for (const std::unique_ptr<PathNode>& son : m_Sons)
            if (strcasecmp(son->m_Name.c_str(), name) == 0)
                return son.get();
        return nullptr;
    }
};
} // namespace

struct mpRestrictionManager::Impl
{
    std::map<oxString, Creator, NoCaseLess> m_Creators;
    PathNode m_Top; // its sons are the first level
    // Two maps are needed because the keys can coincide: a folder asked for with "*.*" has the
    // same key in both, but one record holds file names and the other subfolder names.
    std::map<oxString, mpFileRestrictionDataPtr> m_oFileRestrictionMap;
    std::map<oxString, mpFileRestrictionDataPtr> m_oDirectoryRestrictionMap;
};

mpRestrictionManager::mpRestrictionManager() : m_pImpl(new Impl)
{
    // These names equal what GetName of each kind returns and SerializeXML writes, so a stored
    // kind name leads back to its creator. Change both together.
    RegisterCreator("Enum", &mpCreateEnumRestriction);
    RegisterCreator("File", &mpCreateFileRestriction);
    RegisterCreator("Directory", &mpCreateDirectoryRestriction);
    RegisterCreator("Limit_f32", &mpCreateLimitF32Restriction);
    RegisterCreator("Limit_s32", &mpCreateLimitS32Restriction);
    RegisterCreator("Limit_u32", &mpCreateLimitU32Restriction);
    RegisterCreator("EnumBitField", &mpCreateEnumBitFieldRestriction);
}

mpRestrictionManager::~mpRestrictionManager()
{
    // Destroying a manager that is not the current instance must leave the current one in place.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
    delete m_pImpl;
}

void mpRestrictionManager::RegisterCreator(const char* kindName, Creator creator)
{
    if (!kindName || !creator)
        return;
    // Registering a known name again replaces its creator, also when the case differs.
    m_pImpl->m_Creators[oxString(kindName)] = creator;
}

u32 mpRestrictionManager::GetCreatorCount() const { return (u32)m_pImpl->m_Creators.size(); }

mpRestrictionPtr mpRestrictionManager::CreateRestriction(const char* kindName) const
{
    auto it = m_pImpl->m_Creators.find(oxString(kindName));
    if (it == m_pImpl->m_Creators.end())
        return mpRestrictionPtr();
    // Each call makes a new object; an unknown kind name has already returned an empty pointer.
    return it->second();
}

// Creates the nodes that are lacking on the way down. Adding "A/B" to an empty tree makes A
// without a restriction and B with one. The same path added again replaces the restriction, and an
// empty pointer takes it away while the node stays.
void mpRestrictionManager::AddRestriction(const oxVString& path, const mpRestrictionPtr& restriction)
{
    if (path.empty())
        return;
    PathNode* node = &m_pImpl->m_Top;
    for (const oxString& name : path)
    {
        PathNode* son = node->FindSon(name.c_str());
        if (!son)
        {
            node->m_Sons.push_back(std::make_unique<PathNode>());
            son = node->m_Sons.back().get();
            son->m_Name = name.c_str();
        }
        node = son;
    }
    node->m_pRestriction = restriction;
}

void mpRestrictionManager::AddRestriction(const char* path, const mpRestrictionPtr& restriction)
{
    // A path that cannot be split is ignored without a report.
    oxVString names;
    if (mpSplitPropertyPath(path, names))
        AddRestriction(names, restriction);
}

mpRestrictionPtr mpRestrictionManager::FindRestriction(const oxVString& path) const
{
    if (path.empty())
        return mpRestrictionPtr();
    const PathNode* node = &m_pImpl->m_Top;
    for (const oxString& name : path)
    {
        node = node->FindSon(name.c_str());
        if (!node)
            return mpRestrictionPtr();
    }
    // This can be empty too, so a caller cannot tell an unknown path from a node that merely leads
    // to deeper ones.
    return node->m_pRestriction;
}

mpRestrictionPtr mpRestrictionManager::FindRestriction(const char* path) const
{
    oxVString names;
    if (!mpSplitPropertyPath(path, names))
        return mpRestrictionPtr();
    return FindRestriction(names);
}

bool mpRestrictionManager::ApplyRestriction(const oxVString& path, mpBaseVariable* variable) const
{
    if (!variable)
        return false;
    mpRestrictionPtr restriction = FindRestriction(path);
    // Check and Correct cast the value's address to the restriction's own type, so a restriction
    // of another type must not reach the variable.
    if (!restriction || restriction->GetFullType() != variable->GetType())
        return false;
    // The variable is given the tree's own pointer, not a copy of the restriction, so variables
    // reached by the same path share one object.
    variable->SetRestriction(restriction);
    return true;
}

// Does the same lookup from a node by following its parents, without building a path for the usual
// depths. The root is left out since it has no parent: for root, A, B the chain is B, A, and
// reading it backwards walks A and then B from the top.
bool mpRestrictionManager::ApplyRestriction(const mpProperty& node, mpBaseVariable* variable) const
{
    if (!variable || m_pImpl->m_Top.m_Sons.empty())
        return false;
    // Nodes from this one up to (not including) the root, then walked from the top.
    const mpProperty* chain[32];
    size_t depth = 0;
    for (const mpProperty* at = &node; at && at->GetParent(); at = at->GetParent())
    {
        // Tested before the write, so the array holds at most 32 nodes; a deeper node takes the
        // slower way through its path components.
        if (depth == sizeof(chain) / sizeof(chain[0]))
        {
            oxVString path;
            return node.GetPathComponents(path) && ApplyRestriction(path, variable);
        }
        chain[depth++] = at;
    }
    // The node is the root itself. Going on would leave found at the top of the tree, which stands
    // for no property.
    if (depth == 0)
        return false;
    const PathNode* found = &m_pImpl->m_Top;
    // Stops early with null as soon as one component has no node.
    while (depth > 0 && found)
        found = found->FindSon(chain[--depth]->GetName().c_str());
    if (!found || !found->m_pRestriction || found->m_pRestriction->GetFullType() != variable->GetType())
        return false;
    variable->SetRestriction(found->m_pRestriction);
    return true;
}

// ---------------------------------------------------------------- file and folder records

namespace
{
// "sg", ".sg" and "*.sg" all become "*.sg".
oxVString NormalisePatterns(const oxVString& patterns)
{
    // One spelling per pattern lets equal requests meet in one record. A pattern with text before
    // its last dot, such as "rock.sg", stays as it is, and "*" becomes "*.*". The order is kept,
    // so "*.a;*.b" and "*.b;*.a" have separate records.
    oxVString out;
    for (const oxString& pattern : patterns)
    {
        const char* text = pattern.c_str();
        const char* dot = strrchr(text, '.');
        oxString normal;
        if (!dot)
            normal.Format("*.%s", text);
        else if (dot == text)
            normal.Format("*%s", text);
        else
            normal = pattern;
        out.push_back(normal);
    }
    return out;
}

oxString JoinPatterns(const oxVString& patterns)
{
    // No pattern means all files, so an empty list shares its key with an explicit "*.*".
    if (patterns.empty())
        return oxString("*.*");
    oxString out;
    for (size_t i = 0; i < patterns.size(); ++i)
    {
        if (i)
            out += ";";
        out += patterns[i].c_str();
    }
    return out;
}

// Lower case, backslashes, no doubled or trailing separator.
oxString NormaliseFolder(const oxString& folder, bool directory)
{
    std::string text(folder.c_str());
    // For folders the text ".\" skips canonicalising and, after the trailing separator is cut
    // below, gives ".".
    if (!(directory && text == ".\\"))
    {
        oxString canonical(folder);
        oxFileFunc::Canonicalize(canonical);
        text = canonical.c_str();
        // The cast to unsigned char matters: tolower is undefined for negative values, which plain
        // char can have for letters outside ASCII.
        for (char& c : text)
            c = c == '/' ? '\\' : (char)tolower((unsigned char)c);
    }
    std::string out;
    for (char c : text)
        if (!(c == '\\' && !out.empty() && out.back() == '\\'))
            out += c;
    if (!out.empty() && out.back() == '\\')
        out.pop_back();
    return oxString(out.c_str());
}

// The normalised folder serves only as a key; the restrictions and the listings use the folder as
// the caller wrote it.
oxString FileKey(const oxString& folder, const oxVString& patterns)
{
    oxString key;
    key.Format("%s\\%s", NormaliseFolder(folder, false).c_str(), JoinPatterns(patterns).c_str());
    return key;
}

oxString DirectoryKey(const oxString& folder)
{
    oxString key;
    key.Format("%s\\*.*", NormaliseFolder(folder, true).c_str());
    return key;
}

// Last component of a listed entry ("folder\name" -> "name").
oxString LastComponent(const oxString& entry)
{
    const char* text = entry.c_str();
    const char* cut = text;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\')
            cut = p + 1;
    return oxString(cut);
}

mpFileRestrictionDataPtr FindOrCreate(std::map<oxString, mpFileRestrictionDataPtr>& map, const oxString& key)
{
    // The index operator adds an empty pointer for a new key, and the reference lets the next
    // lines fill that entry in place.
    mpFileRestrictionDataPtr& record = map[key];
    if (!record)
        record.reset(new mpFileRestrictionData());
    return record;
}
} // namespace

mpRestrictionPtr mpRestrictionManager::GetFileRestriction(const oxString& folder, const oxVString& patterns)
{
    const oxVString normal = NormalisePatterns(patterns);
    mpFileRestrictionDataPtr record = FindOrCreate(m_pImpl->m_oFileRestrictionMap, FileKey(folder, normal));
    mpRestrictionPtr restriction = mpCreateFileRestriction();
    // The cast can be static because the creator called above makes this very kind. A failed
    // creation skips Set and returns the empty pointer.
    if (mpFileRestriction* file = static_cast<mpFileRestriction*>(restriction.get()))
        file->Set(folder, normal, record);
    return restriction;
}

mpRestrictionPtr mpRestrictionManager::GetFileRestriction(const oxString& folder, const char* patterns)
{
    oxVString list;
    // Null or empty text gives an empty list, which is listed under the "*.*" key.
    const std::string all(patterns ? patterns : "");
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            list.push_back(oxString(all.substr(start, end - start).c_str()));
        start = end + 1;
    }
    return GetFileRestriction(folder, list);
}

mpRestrictionPtr mpRestrictionManager::GetDirectoryRestriction(const oxString& folder)
{
    mpFileRestrictionDataPtr record = FindOrCreate(m_pImpl->m_oDirectoryRestrictionMap, DirectoryKey(folder));
    mpRestrictionPtr restriction = mpCreateDirectoryRestriction();
    if (mpDirectoryRestriction* dir = static_cast<mpDirectoryRestriction*>(restriction.get()))
        dir->Set(folder, record);
    return restriction;
}

// Needs a record made earlier by GetFileRestriction for the same folder and the same patterns in
// the same order; otherwise it asserts and changes nothing.
void mpRestrictionManager::RefreshFileRestriction(const oxString& folder, const oxVString& patterns)
{
    const oxVString normal = NormalisePatterns(patterns);
    const oxString patternText = JoinPatterns(normal);
    auto itFound = m_pImpl->m_oFileRestrictionMap.find(FileKey(folder, normal));
    OX_ASSERT_TEXT(itFound != m_pImpl->m_oFileRestrictionMap.end(), "CORE", "itFound != m_oFileRestrictionMap.end()",
                   "File restriction not found in the map! Path = '%s' Ext = '%s'", folder.c_str(),
                   patternText.c_str());
    if (itFound == m_pImpl->m_oFileRestrictionMap.end())
        return;
    mpFileRestrictionData& record = *itFound->second;
    // The record is emptied and refilled in place, because restrictions hold pointers to it; a new
    // record would leave them with the old names.
    record.m_vNames.clear();
    // One listing with every pattern: sorted without case as a whole, each file once.
    oxVString listed;
    oxFileFunc::ListFilesToVector(listed, folder, patternText, false, false);
    for (const oxString& entry : listed)
    {
        if (oxFileFunc::IsDirectory(entry))
            continue;
        oxString name = LastComponent(entry);
        // With one pattern the extension says nothing, so "rock.sg" is kept as "rock", and
        // mpFileRestriction::Check adds the pattern's extension again. With several patterns it
        // stays, since it tells "rock.sg" from "rock.xml".
        if (normal.size() == 1)
            if (const char* dot = strrchr(name.c_str(), '.'))
                name = oxString(std::string(name.c_str(), (size_t)(dot - name.c_str())).c_str());
        record.m_vNames.push_back(name);
    }
    record.m_bListed = true;
}

void mpRestrictionManager::RefreshDirectoryRestriction(const oxString& folder)
{
    auto itFound = m_pImpl->m_oDirectoryRestrictionMap.find(DirectoryKey(folder));
    OX_ASSERT_TEXT(itFound != m_pImpl->m_oDirectoryRestrictionMap.end(), "CORE",
                   "itFound != m_oDirectoryRestrictionMap.end()",
                   "Directory restriction not found in the map! Path = '%s'", folder.c_str());
    if (itFound == m_pImpl->m_oDirectoryRestrictionMap.end())
        return;
    mpFileRestrictionData& record = *itFound->second;
    record.m_vNames.clear();
    oxVString listed;
    oxFileFunc::ListFilesToVector(listed, folder, oxString("*.*"), true, false);
    // Folder names are kept whole, so a folder "v1.2" does not lose the part after its dot.
    for (const oxString& entry : listed)
        record.m_vNames.push_back(LastComponent(entry));
    record.m_bListed = true;
}

// Drops only the mark. The old names stay readable in the records until the next refresh replaces
// them, and the restrictions stay tied to the same records.
void mpRestrictionManager::ResetListings()
{
    for (auto& entry : m_pImpl->m_oFileRestrictionMap)
        entry.second->m_bListed = false;
    for (auto& entry : m_pImpl->m_oDirectoryRestrictionMap)
        entry.second->m_bListed = false;
}
