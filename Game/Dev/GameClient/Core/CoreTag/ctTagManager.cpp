/*
 * Owns the tags and finds them by lower-case name or by index. A tree is built by ctTag::Load,
 * which declares each child element through the manager and then recurses into it, so indices
 * follow document order with a parent before its descendants. m_vTags and the name map list the
 * same tags; m_vTags is the list used for deletion, while parent and child links are plain
 * references. Saves store names instead of indices, so a changed tag file can still be matched.
 */
#include "ctTagManager.h"

#include <cctype>
#include <string>
#include <unordered_map>

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// Tag names are case-insensitive: the map is keyed by the lower-case name.
std::string LowerKey(const char* name)
{
    std::string key = name ? name : "";
    for (char& c : key)
        c = (char)std::tolower((unsigned char)c);
    return key;
}
} // namespace

struct ctTagManager::NameMap
{
    std::unordered_map<std::string, ctTag*> m_oMap;
};

// ---------------------------------------------------------------------------
// ctTag

ctTag::ctTag(const char* name) : m_sName(name) {}

// Counts the tags declared since the parent, not the siblings. With a parent at 4, its first child
// at 5 gives 5 - 4 - 1 = 0; if that child has two sub-tags, 6 and 7, the next child is 8 and gives
// 3.
s32 ctTag::GetRelativeIndex() const { return m_pParent ? m_iIndex - m_pParent->m_iIndex - 1 : m_iIndex; }

bool ctTag::Load(const oxXMLElement& element, ctTag* parent, u32 family)
{
    m_pParent = parent;
    m_uFamily = family;
    m_iDepth = parent ? parent->m_iDepth + 1 : 0;

    // Parent, family and depth are set before this check, so they are in place even when loading
    // fails here.
    ctTagManager* manager = ctTagManager::s_GetInstance();
    if (!manager)
        return false;
    bool result = true;
    for (const oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
    {
        ctTag* tag = manager->DeclareTag(child->GetName());
        if (!tag)
        {
            result = false; // reported; its subtree is skipped
            continue;
        }
        // Load stands left of the && so that it runs even after an earlier sibling failed;
        // swapped, one refused name would stop all later subtrees from loading.
        result = tag->Load(*child, this, family) && result;
        m_vChildren.push_back(tag);
    }
    return result;
}

bool ctTag::IsSameFamily(const ctTag* a, const ctTag* b) { return a && b && a->m_uFamily == b->m_uFamily; }

// Climbs the parent links and compares names, which the registry keeps unique. For an ancestor at
// depth 0 and a tag at depth 2, the first step tests the parent at depth 1 and the second finds
// the ancestor. A tag is not its own descendant, since only parents are compared.
bool ctTag::IsDescendantOf(const ctTag* ancestor, const ctTag* tag)
{
    if (!ancestor || !tag || !IsSameFamily(ancestor, tag))
        return false;
    for (const ctTag* current = tag; current && ancestor->m_iDepth <= current->m_iDepth; current = current->m_pParent)
    {
        const ctTag* parent = current->m_pParent;
        if (!parent)
            return false;
        if (parent->m_sName == ancestor->m_sName)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// ctTagManager

ctTagManager::ctTagManager() : m_pNames(OX_NEW(E_POOL_APPLI) NameMap()) {}

ctTagManager::~ctTagManager()
{
    DeleteTags();
    OX_DELETE(m_pNames);
    m_pNames = nullptr;
}

bool ctTagManager::Stop()
{
    DeleteTags();
    return cmBaseManager::Stop();
}

// Runs from Stop and again from the destructor; clearing both lists makes the second run find
// nothing. Tag pointers held by containers, requests or a scorer dangle afterwards.
void ctTagManager::DeleteTags()
{
    for (ctTag* tag : m_vTags)
        OX_DELETE(tag);
    m_vTags.clear();
    if (m_pNames)
        m_pNames->m_oMap.clear();
}

ctTag* ctTagManager::GetTag(const char* name) const
{
    auto it = m_pNames->m_oMap.find(LowerKey(name));
    return it == m_pNames->m_oMap.end() ? nullptr : it->second;
}

ctTag* ctTagManager::DeclareTag(const char* name)
{
    const std::string key = LowerKey(name);
    // "Car" and "CAR" share the key "car", so the second is refused whatever its place in the
    // tree.
    if (m_pNames->m_oMap.count(key))
    {
        OX_ERROR("CoreTag", "Tag <%s> is already declared", name ? name : "");
        return nullptr;
    }
    ctTag* tag = OX_NEW(E_POOL_APPLI) ctTag(name ? name : "");
    // Read before the push, so the index equals the tag's position in m_vTags. GetTagByIndex and
    // the scorer's memo rely on that.
    tag->m_iIndex = (s32)m_vTags.size();
    m_pNames->m_oMap.emplace(key, tag);
    m_vTags.push_back(tag);
    return tag;
}

bool ctTagManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag chunk(stream, 0);
    if (!stream.IsLoading())
    {
        u32 count = (u32)m_vTags.size();
        stream.SerializeU32(count);
        for (ctTag* tag : m_vTags)
        {
            oxString name(tag->GetName().c_str());
            name.SerializeStr(stream);
            save.RegisterObject(tag);
        }
        return true;
    }
    u32 count = 0;
    stream.SerializeU32(count);
    // Each entry holds at least a name's length and an object id.
    const u32 left = stream.GetBytesLeft();
    // A left of 0xFFFFFFFF means the stream cannot tell its size, and the size test is then passed
    // over. Otherwise 3 tags need 24 bytes, and 20 left would refuse them.
    if (!chunk.IsValid() || (left != 0xFFFFFFFFu && (u64)count * 8u > left))
    {
        OX_ERROR("CoreTag", "ctTagManager: %u saved tags cannot fit in %u bytes", count, left);
        chunk.Skip();
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        oxString name;
        if (!name.SerializeStr(stream))
        {
            chunk.Skip();
            return false;
        }
        // Called even when the lookup gives null, so reading registers as many objects as writing
        // did and in the same order.
        save.RegisterObject(GetTag(name.c_str()));
    }
    return true;
}
