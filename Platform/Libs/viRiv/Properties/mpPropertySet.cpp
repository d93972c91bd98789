/*
 * Keeps a tree of named nodes reached by separator-delimited paths, with an optional hash map from
 * the normalised full path to a parent node and son index. Lookups use the map once it exists and
 * otherwise walk down from the root. Creating a path adds its missing nodes and enters them in the
 * map, while removing a node takes its entry out before the node leaves the tree. Derivation,
 * aggregation and registration resolve a node first and keep a variable already there. They share
 * m_vPathComponents, the last split path, so no other path may be split between resolving a node
 * and attaching its variable.
 */
#include "mpPropertySet.h"

#include <cctype>
#include <deque>
#include <unordered_map>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpSerializeBinary.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSTLAllocator.h"

// --- find map -------------------------------------------------------------------
namespace
{
// The hash folds neither case nor separators, so a key must go through s_MakeFindKey before it is
// stored or looked up.
struct FindKeyHash
{
    size_t operator()(const oxString& key) const { return mpBasePropertySet::s_HashFindKey(key.GetBuffer()); }
};

bool PropertySetIsSeparator(char c) { return c == '/' || c == '\\'; }
} // namespace

// An entry holds a parent and a son index instead of the node itself, so the indexes must be
// corrected whenever sons shift.
class mpBasePropertySet::FindMap : public std::unordered_map<oxString, FindEntry, FindKeyHash, std::equal_to<oxString>,
                                                             oxSTLAllocator<std::pair<const oxString, FindEntry>, 38>>
{
public:
    FindMap()
    {
        // The load factor comes first because reserve derives the bucket count from it. Reserving
        // here keeps the first insertions from rehashing.
        max_load_factor(1.0f);
        reserve(E_FIND_MAP_INITIAL_ENTRIES);
    }
};

// Hashes only the last E_FIND_KEY_HASHED_CHARS characters, the part where paths of one branch
// differ. Longer keys with the same tail collide and are told apart by the map's comparison. With
// both characters inside the limit, "ab" gives 97, then (97 * 2) ^ 98 = 160.
u32 mpBasePropertySet::s_HashFindKey(const char* key)
{
    const char* p = key;
    if (!p)
    {
        OX_ASSERT_TEXT(false, "CORE", "p", "key is a NULL string !\n");
        return 0;
    }
    size_t length = 0;
    while (p[length])
        ++length;
    if (length > E_FIND_KEY_HASHED_CHARS)
        p += length - E_FIND_KEY_HASHED_CHARS;
    u32 hash = 0;
    // The s8 cast sign-extends bytes above 0x7F whether plain char is signed or not: 0xE9 enters
    // as 0xFFFFFFE9.
    for (; *p; ++p)
        hash = (hash * 2) ^ (u32)(s32)(s8)*p;
    return hash;
}

// Brings a path to the single spelling used as map key: lower case, '/' between names, none at
// either end. "\Home\Capacity/" becomes "home/capacity", while "Home//Capacity" fails and leaves
// key empty. A null path, an empty one or a lone separator also gives false. The path must not
// point into key, which is changed while the path is read.
bool mpBasePropertySet::s_MakeFindKey(const char* path, oxString& key)
{
    key.Clear();
    if (!path)
        return false;
    // Same acceptance as the path splitter, so that a set answers alike with and
    // without its find map: one leading and one closing separator, never two in a row.
    bool inName = false;
    for (const char* p = path; *p; ++p)
    {
        if (PropertySetIsSeparator(*p))
        {
            if (!inName && p != path)
            {
                key.Clear();
                return false;
            }
            inName = false;
            continue;
        }
        // The separator is written only when the next name begins, so a closing one never reaches
        // the key.
        if (!inName && !key.IsEmpty())
            key.AppendChar('/');
        inName = true;
        // tolower is undefined for negative values other than EOF, hence the unsigned cast.
        key.AppendChar((char)std::tolower((unsigned char)*p));
    }
    return !key.IsEmpty();
}

mpBasePropertySet::mpBasePropertySet() : m_pFindMap(nullptr) {}

// Runs after the derived destructor has deleted the tree, so the parent pointers in the entries
// are already dangling and must not be followed here.
mpBasePropertySet::~mpBasePropertySet()
{
    OX_DELETE(m_pFindMap);
    m_pFindMap = nullptr;
}

u32 mpBasePropertySet::GetFindMapSize() const { return m_pFindMap ? (u32)m_pFindMap->size() : 0; }

u32 mpBasePropertySet::GetFindMapBucketCount() const { return m_pFindMap ? (u32)m_pFindMap->bucket_count() : 0; }

// Goes through the parent to its current son at the stored index, so a stale index would give a
// wrong node or none. The optional outputs are written only on success.
mpProperty* mpBasePropertySet::FindInMap(const oxString& key, mpProperty** outParent, s32* outIndex) const
{
    if (!m_pFindMap || key.IsEmpty())
        return nullptr;
    auto it = m_pFindMap->find(key);
    if (it == m_pFindMap->end() || !it->second.m_pParent)
        return nullptr;
    mpProperty* node = it->second.m_pParent->GetChild(it->second.m_iIndex);
    if (!node)
        return nullptr;
    if (outParent)
        *outParent = it->second.m_pParent;
    if (outIndex)
        *outIndex = it->second.m_iIndex;
    return node;
}

// Relies on the map alone: without one this base version finds nothing, which is why the rooted
// set overrides it with a tree walk.
mpProperty* mpBasePropertySet::FindByPath(const char* path, mpProperty** outParent, s32* outIndex)
{
    oxString key;
    if (!s_MakeFindKey(path, key))
        return nullptr;
    return FindInMap(key, outParent, outIndex);
}

// Joins the names and normalises the result like any other path, so case does not matter. An empty
// name between two others makes a double separator, and the lookup fails.
mpProperty* mpBasePropertySet::FindByNames(const oxVString& names, mpProperty** outParent, s32* outIndex)
{
    oxString joined;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i)
            joined.AppendChar('/');
        joined.Append(names[i].c_str());
    }
    return FindByPath(joined.c_str(), outParent, outIndex);
}

mpProperty* mpBasePropertySet::FindByComponents(const oxVector<oxFixedString>& names, mpProperty** outParent,
                                                s32* outIndex)
{
    oxString joined;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i)
            joined.AppendChar('/');
        joined.Append(names[i].c_str());
    }
    return FindByPath(joined.c_str(), outParent, outIndex);
}

// This level has no tree to point into, so the iterator gets no parent and index -1, the form used
// for "no position".
void mpBasePropertySet::MakeIterator(mpIterator& out, void* instance)
{
    out.Assign(mpIterator(instance, this, nullptr, -1));
}

// Walks depth first. The key handed down keeps the original spelling and is normalised separately
// for each entry, so a key that cannot be normalised loses only its own entry and the sons are
// still visited. A node "Home" with a son "Capacity" gives "home" and "home/capacity".
void mpBasePropertySet::FillFindMap(mpProperty* parent, const oxString& parentKey)
{
    for (s32 i = 0; i < parent->GetChildCount(); ++i)
    {
        mpProperty* son = parent->GetChild(i);
        oxString key(parentKey);
        if (!key.IsEmpty())
            key.AppendChar('/');
        key.Append(son->GetName().c_str());
        oxString normalised;
        // The assignment overwrites, so of two sons whose names differ only in case the later one
        // is found.
        if (s_MakeFindKey(key.c_str(), normalised))
            (*m_pFindMap)[normalised] = FindEntry{i, parent};
        FillFindMap(son, key);
    }
}

// Reuses an existing map after emptying it. When memory for a new one runs out, the pointer stays
// null and the rooted set goes on searching its tree.
void mpBasePropertySet::RebuildFindMap()
{
    if (m_pFindMap)
        m_pFindMap->clear();
    else
    {
        void* block = oxMem::Allocate(sizeof(FindMap), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
        if (!block)
            return;
        m_pFindMap = new (block) FindMap();
    }
    // This class does not know the root, so it takes the parent of the first position. A tree
    // without nodes has no such parent and leaves the map empty.
    mpIterator begin;
    GetBeginIterator(begin);
    if (mpProperty* parent = begin.GetParent())
        FillFindMap(parent, oxString());
}

void mpBasePropertySet::SetFindMapEntry(const char* path, mpProperty* parent, s32 index)
{
    // A full rebuild covers the new node as well, provided it is already linked into the tree.
    if (!m_pFindMap)
    {
        RebuildFindMap();
        return;
    }
    oxString key;
    if (s_MakeFindKey(path, key))
        (*m_pFindMap)[key] = FindEntry{index, parent};
}

// The node must already hang under its parent, because both its index and its path are read from
// the tree. The root is ignored. Without a map this would build one, so callers that only want to
// keep an existing map current test m_pFindMap first.
void mpBasePropertySet::AddToFindMap(mpProperty* node)
{
    if (!node || !node->GetParent())
        return;
    s32 index = -1;
    if (!node->GetParent()->IndexOfSon(node, index))
        return;
    oxString path;
    if (node->GetPath(path))
        SetFindMapEntry(path.c_str(), node->GetParent(), index);
}

// Call this while node is still attached: its path and index come from its parent. Only its own
// entry is erased, so its descendants must have been removed before.
void mpBasePropertySet::RemoveFromFindMap(mpProperty* node)
{
    if (!m_pFindMap || !node)
        return;
    oxString path;
    oxString key;
    node->GetPath(path);
    s_MakeFindKey(path.c_str(), key);
    auto it = key.IsEmpty() ? m_pFindMap->end() : m_pFindMap->find(key);
    OX_ASSERT_TEXT(it != m_pFindMap->end(), "CORE", "it != m_pFindMap->end()",
                   "RemoveFromFindMap : Path not in find map");
    if (it == m_pFindMap->end())
        return;
    m_pFindMap->erase(it);

    mpProperty* parent = node->GetParent();
    s32 index = -1;
    if (!parent || !parent->IndexOfSon(node, index))
        return;
    // The later sons move down by one when node leaves.
    for (s32 i = index + 1; i < parent->GetChildCount(); ++i)
    {
        oxString sonPath;
        oxString sonKey;
        if (!parent->GetChild(i)->GetPath(sonPath) || !s_MakeFindKey(sonPath.c_str(), sonKey))
            continue;
        // The parent test leaves alone an entry with the same key that belongs to a node
        // elsewhere.
        auto sonIt = m_pFindMap->find(sonKey);
        if (sonIt != m_pFindMap->end() && sonIt->second.m_pParent == parent)
            --sonIt->second.m_iIndex;
    }
}

// --- rooted set -----------------------------------------------------------------
mpRootedPropertySet::mpRootedPropertySet() : m_pRoot(nullptr) {}

mpRootedPropertySet::~mpRootedPropertySet()
{
    OX_DELETE(m_pRoot);
    m_pRoot = nullptr;
}

// Does nothing when a root exists, so it can be called freely. When memory runs out m_pRoot stays
// null, and callers of EnsureRoot must test for that.
void mpRootedPropertySet::CreateRoot()
{
    if (m_pRoot)
        return;
    void* block = oxMem::Allocate(sizeof(mpProperty), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (block)
        m_pRoot = new (block) mpProperty(nullptr, nullptr);
}

// The map is rebuilt last, since its old entries point into the deleted tree. Node pointers
// obtained earlier are invalid afterwards.
void mpRootedPropertySet::ResetTree()
{
    OX_DELETE(m_pRoot);
    m_pRoot = nullptr;
    CreateRoot();
    if (m_pFindMap)
        RebuildFindMap();
}

// Iteration starts at the root's first son, not at the root, which has no name of its own. An
// empty tree gives an iterator without a position.
void mpRootedPropertySet::MakeIterator(mpIterator& out, void* instance)
{
    if (m_pRoot && m_pRoot->HasChildren())
        out.Assign(mpIterator(instance, this, m_pRoot, 0));
    else
        out.Assign(mpIterator(instance, this, nullptr, -1));
}

void mpRootedPropertySet::GetBeginIterator(mpIterator& out) { MakeIterator(out, nullptr); }

// Without a map, descends one son per name. FindSon receives outIndex at every level, so on
// success it describes the last node, and after a failed walk it should not be used. outParent is
// set only on success. An empty list walks nowhere and gives the root.
mpProperty* mpRootedPropertySet::FindByNames(const oxVString& names, mpProperty** outParent, s32* outIndex)
{
    if (m_pFindMap)
        return mpBasePropertySet::FindByNames(names, outParent, outIndex);
    mpProperty* node = m_pRoot;
    for (const oxString& name : names)
    {
        if (!node)
            return nullptr;
        node = node->FindSon(name.c_str(), outIndex);
    }
    if (node && outParent)
        *outParent = node->GetParent();
    return node;
}

// The same walk as FindByNames, taking the fixed strings directly so that no string list has to be
// built.
mpProperty* mpRootedPropertySet::FindByComponents(const oxVector<oxFixedString>& names, mpProperty** outParent,
                                                  s32* outIndex)
{
    if (m_pFindMap)
        return mpBasePropertySet::FindByComponents(names, outParent, outIndex);
    mpProperty* node = m_pRoot;
    for (const oxFixedString& name : names)
    {
        if (!node)
            return nullptr;
        node = node->FindSon(name.c_str(), outIndex);
    }
    if (node && outParent)
        *outParent = node->GetParent();
    return node;
}

// Without a map this overwrites m_vPathComponents, so a lookup must not come between resolving a
// node and attaching its variable, nor before a call that passes a null path to reuse the
// components.
mpProperty* mpRootedPropertySet::FindByPath(const char* path, mpProperty** outParent, s32* outIndex)
{
    if (m_pFindMap)
        return mpBasePropertySet::FindByPath(path, outParent, outIndex);
    if (!mpSplitPropertyPath(path, m_vPathComponents))
        return nullptr;
    return FindByNames(m_vPathComponents, outParent, outIndex);
}

mpProperty* mpRootedPropertySet::CreatePath(const char* path)
{
    return ResolveAggregatedPath(path, mpAccessMethodPtr(), nullptr);
}

// On an empty tree, "Traffic/Count" with a method makes "Traffic" a plain node and only "Count" an
// aggregated one. A last node that already exists is returned as it is, and method and source are
// then ignored. If a node cannot be made, those created before it stay in the tree.
mpProperty* mpRootedPropertySet::ResolveAggregatedPath(const char* path, const mpAccessMethodPtr& method,
                                                       mpProperty* sourceProperty)
{
    if (path && !mpSplitPropertyPath(path, m_vPathComponents))
        return nullptr;
    if (m_vPathComponents.empty() || !EnsureRoot())
        return nullptr;
    mpProperty* node = m_pRoot;
    for (size_t i = 0; i < m_vPathComponents.size(); ++i)
    {
        const char* name = m_vPathComponents[i].c_str();
        mpProperty* son = node->FindSon(name);
        if (!son)
        {
            const bool last = i + 1 == m_vPathComponents.size();
            son = last && method ? node->AddAggregatedSon(name, sourceProperty, method) : node->AddSon(name, nullptr);
            if (!son)
                return nullptr;
            // Guarded because AddToFindMap would otherwise build a map that nobody asked for.
            if (m_pFindMap)
                AddToFindMap(son);
        }
        node = son;
    }
    // Done for a node that already existed too, which puts back an entry the map lacks. For a new
    // node it only repeats the same entry.
    if (m_pFindMap)
        AddToFindMap(node);
    return node;
}

mpProperty* mpRootedPropertySet::ResolveVariableNode(const char* path, const mpAccessMethodPtr& method)
{
    return method ? ResolveAggregatedPath(path, method, nullptr) : CreatePath(path);
}

// The result tells only whether a variable is present. A clash is reported but still returns true,
// and the caller then hands back the node unchanged. For example, registering a null pointer where
// a reference variable of the same type lives expects mpEGenre_Dyn, finds mpEGenre_Ref, reports
// the genre and keeps the reference.
bool mpRootedPropertySet::KeepsExistingVariable(mpProperty* node, const char* path, s32 fullType, mpEVariableForm form)
{
    mpBaseVariable* pVariable = node->GetRawVariable();
    if (!pVariable)
        return false;
    // A null path is legal here, as it means the components already split, but it cannot be
    // printed with %s.
    const char* text = path ? path : "";
    const mpEGenre genre = pVariable->GetGenre();
    switch (form)
    {
    case mpEVariableForm_REF:
    case mpEVariableForm_DYN:
    {
        const mpEGenre expected = form == mpEVariableForm_REF ? mpEGenre_Ref : mpEGenre_Dyn;
        OX_ASSERT_TEXT(pVariable->GetFullType() == fullType, "CORE",
                       "pVariable->GetFullType() == mpGetBindedNumber((Type*)0)",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another type (Leaving old one)", text);
        OX_ASSERT_TEXT(genre == expected, "CORE", "pVariable->GetGenre() == (_Value ? mpEGenre_Ref : mpEGenre_Dyn)",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another genre (Leaving old one)", text);
        break;
    }
    case mpEVariableForm_MEMBER:
        OX_ASSERT_TEXT(pVariable->GetFullType() == fullType, "CORE",
                       "pVariable->GetFullType() == mpGetBindedNumber((Type*)0)",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another type (Leaving old one)", text);
        OX_ASSERT_TEXT(genre == mpEGenre_Static, "CORE", "pVariable->GetGenre() == mpEGenre_Static",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another genre (Leaving old one)", text);
        break;
    case mpEVariableForm_ACCESSORS:
        OX_ASSERT_TEXT(pVariable->GetFullType() == fullType, "CORE",
                       "pVariable->GetFullType() == mpGetBindedNumber((ReturnType*)0)",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another type (Leaving old one)", text);
        OX_ASSERT_TEXT(genre == mpEGenre_Protected, "CORE", "pVariable->GetGenre() == mpEGenre_Protected",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another genre (Leaving old one)", text);
        break;
    case mpEVariableForm_FUNCTORS:
        OX_ASSERT_TEXT(pVariable->GetFullType() == fullType, "CORE",
                       "pVariable->GetFullType() == mpGetBindedNumber((ReturnType*)0)",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another type (Leaving old one)", text);
        OX_ASSERT_TEXT(genre == mpEGenre_Functor, "CORE", "pVariable->GetGenre() == mpEGenre_Functor",
                       "PROPERTY ERROR: => Path \"%s\" already exists and have another genre (Leaving old one)", text);
        break;
    }
    return true;
}

// m_vPathComponents must still be the path of this very node, so call this straight after
// resolving it.
mpProperty* mpRootedPropertySet::AttachVariable(mpProperty* node, mpBaseVariable* variable, const char* help)
{
    if (!variable)
        return node;
    mpBaseVariable* previous = node->SetVariable(variable, &m_vPathComponents);
    OX_DELETE(previous); // none: callers attach only to nodes without a variable
    node->SetHelp(help);
    return node;
}

void mpRootedPropertySet::Derive(mpRootedPropertySet* base, const char* prefix) { Graft(base, nullptr, prefix); }

void mpRootedPropertySet::Aggregate(mpRootedPropertySet* memberSet, const mpAccessMethodPtr& method, const char* prefix)
{
    Graft(memberSet, &method, prefix);
}

// A null method pointer selects derivation, a non-null one aggregation. Only source nodes that
// hold a variable are copied; group nodes appear as a side effect of creating the paths below
// them, without their help text. Prefix "Traffic/" and source "Flow/Count" give the target
// "Traffic/Flow/Count".
void mpRootedPropertySet::Graft(mpRootedPropertySet* _pPropertySet, const mpAccessMethodPtr* method, const char* prefix)
{
    const bool present = _pPropertySet && _pPropertySet->GetRoot();
    OX_ASSERT_TEXT(present, "CORE", "0 != _pPropertySet->GetRoot()", "Provided PSET is not initialized");
    if (!present)
        return;

    // A prefix given with its closing separator would double the separator below.
    oxString base(prefix ? prefix : "");
    // With an empty prefix the target starts with a separator, which the path rules accept.
    while (base.GetLength() && PropertySetIsSeparator(base[base.GetLength() - 1]))
        base.ForceLength(base.GetLength() - 1);

    std::deque<mpProperty*> queue;
    mpProperty* root = _pPropertySet->GetRoot();
    for (s32 i = 0; i < root->GetChildCount(); ++i)
        queue.push_back(root->GetChild(i));

    while (!queue.empty())
    {
        mpProperty* source = queue.front();
        queue.pop_front();
        // Sons are queued before the variable test, so a group node without a variable does not
        // hide its subtree.
        for (s32 i = 0; i < source->GetChildCount(); ++i)
            queue.push_back(source->GetChild(i));

        mpBaseVariable* pVar = source->GetRawVariable();
        if (!pVar)
            continue;
        oxString target(base);
        target.AppendChar('/');
        if (!source->GetPath(target))
            continue;

        mpProperty* node = method ? ResolveAggregatedPath(target.c_str(), *method, source) : CreatePath(target.c_str());
        if (!node)
            continue;

        // A node created just now has no variable. One registered before the graft wins over the
        // one from the source set.
        mpBaseVariable* pVariable = node->GetRawVariable();
        if (pVariable)
        {
            if (method)
                OX_ASSERT_TEXT(pVariable->GetFullType() == pVar->GetFullType(), "CORE",
                               "pVariable->GetFullType() == pVar->GetFullType()",
                               "PROPERTY ERROR: Aggregation Error => Path \"%s\" already exists and have another type "
                               "(Leaving old one)",
                               target.c_str());
            else
                OX_ASSERT_TEXT(pVariable->GetFullType() == pVar->GetFullType(), "CORE",
                               "pVariable->GetFullType() == pVar->GetFullType()",
                               "PROPERTY ERROR : Derivate Error => Path \"%s\" already exists and have another type "
                               "(Leaving old one)",
                               target.c_str());
            OX_ASSERT_TEXT(pVariable->GetGenre() == pVar->GetGenre(), "CORE",
                           "pVariable->GetGenre() == pVar->GetGenre()",
                           "PROPERTY ERROR: => Path \"%s\" already exists and have another genre (Leaving old one)",
                           target.c_str());
            continue;
        }

        // A base node that reaches a member object (itself, or through its own source)
        // keeps doing so for the objects of the derived class.
        if (!method && (source->IsAggregated() || source->GetSourceProperty()))
            node->SetSourceProperty(source);
        node->SetHelp(source->GetHelp());
        // Each set owns its variables, so the source's is cloned. m_vPathComponents still holds
        // the target path split when the node was resolved.
        if (mpBaseVariable* clone = pVar->Clone())
            OX_DELETE(node->SetVariable(clone, &m_vPathComponents));
    }
}

// Deletes the subtree from the leaves up, taking son 0 each time because the rest move down. This
// way each node can still read its full path when its map entry is erased. After true, the pointer
// passed in is dangling.
bool mpRootedPropertySet::RemoveProperty(mpProperty* node)
{
    if (!node)
        return false;
    while (mpProperty* son = node->GetChild(0))
    {
        if (!RemoveProperty(son))
            break; // cannot happen: a son always has its parent
    }
    if (!node->GetParent())
        return false;
    // The map comes before Detach, which cuts the link that path and index are read through.
    // Deletion comes last, once the parent no longer refers to the node.
    if (m_pFindMap)
        RemoveFromFindMap(node);
    if (!node->Detach())
        return false;
    OX_DELETE(node);
    return true;
}

bool mpRootedPropertySet::RemovePath(const char* path)
{
    mpProperty* node = FindByPath(path);
    return node ? RemoveProperty(node) : false;
}

bool mpRootedPropertySet::Serialize(oxStreamIO& stream, s32 mode)
{
    return mpSerializePropertySet(*this, stream, mode, mpSerializeCallback());
}

bool mpRootedPropertySet::Serialize(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback)
{
    return mpSerializePropertySet(*this, stream, mode, callback);
}

// --- tree of own values -------------------------------------------------------------
mpPropertyTree::mpPropertyTree() { CreateRoot(); }

mpPropertyTree::~mpPropertyTree() = default;

void* mpPropertyTree::s_GetPlaceholderInstance()
{
    // Any non-null address serves; a real object keeps a stray binding harmless.
    static mpDummyClass s_Placeholder;
    return &s_Placeholder;
}

// Ignores the instance passed in. As GetBeginIterator and GetIterator both come through here with
// null, their iterators carry the placeholder as well.
void mpPropertyTree::MakeIterator(mpIterator& out, void*)
{
    mpRootedPropertySet::MakeIterator(out, s_GetPlaceholderInstance());
}
