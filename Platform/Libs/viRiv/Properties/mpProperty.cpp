/*
 * Builds and searches the tree of named property nodes, and turns a node plus an object into a
 * variable ready for use. A node owns its sons and its variable and deletes them with itself. The
 * son list gains a hash index of names once it is long enough, so sons are added and removed
 * through Append and EraseAt, which keep index and list in step. GetVariable translates the
 * caller's object through GetInstance, then binds the node's one variable to the result. Paths are
 * collected from the node upward and written out in reverse.
 */
#include "mpProperty.h"

#include <cstddef>
#include <strings.h>
#include <typeinfo>

#include "mpBaseVariable.h"
#include "mpRestrictionManager.h"
#include "mpSerializeBinary.h"

namespace
{
// strcasecmp's equality for the names of a tree, inlined: a son search compares the name
// with every son and most comparisons fail within a few characters.
bool SameName(const oxFixedString& name, const char* text)
{
    const char* a = name.c_str();
    // A null text counts as the empty name, as it does in mpFoldedNameHash.
    const char* b = text ? text : "";
    if (a == b)
        return true;
    for (;; ++a, ++b)
    {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x != y)
        {
            // Only A to Z are folded, and only when the bytes differ; bytes outside that range
            // must match exactly.
            x = x >= 'A' && x <= 'Z' ? (unsigned char)(x + 32) : x;
            y = y >= 'A' && y <= 'Z' ? (unsigned char)(y + 32) : y;
            if (x != y)
                return false;
        }
        // Both texts end here together. If one ends earlier, its zero differs from the other's
        // character and the loop has already returned false, so neither is read past its end.
        if (x == 0)
            return true;
    }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A multiple variable standing for no variable has no value to hand out.
bool IsEmptyMultiple(mpBaseVariable* variable)
{
    // mpMultipleVariable reports this genre when it has no member or its first member's node has
    // no variable.
    return variable->IsMultiple() && variable->GetGenre() == mpEGenre_None;
}
} // namespace

void mpReleaseAccessMethod(mpBaseAggregationAccessMethod* method) { OX_DELETE(method); }

bool mpFlagNotSetPredicate::Accept(mpBaseVariable* variable, const char*) const
{
    // One shared bit is enough to refuse: with m_Flags 6, a variable with flags 4 is refused and
    // one with flags 1 is accepted.
    return variable && (variable->GetFlags() & m_Flags) == 0;
}

bool mpPredicateList::Accept(mpBaseVariable* variable, const char* sonName) const
{
    // Null entries are skipped, and a list with no predicates accepts whatever it is given, even a
    // null variable.
    for (const mpPropertyPredicate* predicate : m_Predicates)
        if (predicate && !predicate->Accept(variable, sonName))
            return false;
    return true;
}

// Both kinds of slash separate names. "/a/b" and "a/b/" give a and b; "a//b" and "//a" fail with
// out emptied; "/" alone yields no name and so fails too. The trailing slash must stay accepted,
// because GetPath writes one.
bool mpSplitPropertyPath(const char* path, oxVString& out)
{
    out.clear();
    if (!path)
        return false;
    const char* start = path;
    for (const char* p = path;; ++p)
    {
        if (*p && !IsSeparator(*p))
            continue;
        if (p == start)
        {
            // A separator with no name before it: accepted only as the very first character.
            if (!*p)
                break;
            if (p != path)
            {
                out.clear();
                return false;
            }
        }
        else
        {
            oxString name;
            name.Reserve((u32)(p - start) + 1);
            for (const char* c = start; c != p; ++c)
                name.AppendChar(*c);
            out.push_back(name);
        }
        if (!*p)
            break;
        start = p + 1;
    }
    return !out.empty();
}

// ---------------------------------------------------------------------------
u32 mpFoldedNameHash(const char* text)
{
    // The folding has to match SameName's. If "Pos" and "POS" had different hashes, Find would
    // miss the son before comparing any name.
    u32 hash = 2166136261u;
    for (const unsigned char* c = (const unsigned char*)(text ? text : ""); *c; ++c)
        hash = (hash ^ (u32)(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c)) * 16777619u;
    return hash;
}

// The first index of each son name, kept from this many sons on: an open-addressed table of
// the names' folded hashes and the sons' places, at most half full. A slot is taken only for a
// name no earlier son has, and a name is confirmed against the son's own name, so no text is
// stored beside the sons.
struct mpProperty::mpPropertyVector::NameIndex
{
    // The sixteenth son brings the index into being; shorter lists are searched son by son.
    static constexpr size_t kFrom = 16;
    struct Slot
    {
        u32 m_uHash = 0;
        u32 m_uPlace = 0; // the son's index plus one; 0 for an empty slot
    };
    std::vector<Slot> m_Slots;
    // Counts filled slots, not sons: a null son or a repeated name takes no slot.
    size_t m_uUsed = 0;

    // The place of the first son of that name, or -1.
    s32 Find(const mpPropertyVector& sons, const char* name, u32 hash) const
    {
        if (m_Slots.empty())
            return -1;
        // Masking works as a remainder because the slot count is a power of two, 64 doubled as
        // needed. With 64 slots, hash 130 starts at slot 2.
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = m_Slots[i];
            // An empty slot proves the name was not placed, since Place would have used it. The
            // table is at most half full, so the loop is sure to reach one. For the same reason a
            // single slot must not be emptied on its own: names placed beyond it would be lost to
            // the search.
            if (slot.m_uPlace == 0)
                return -1;
            if (slot.m_uHash == hash)
            {
                // Different names can share a hash, so equal hashes still need the name
                // comparison; on a mismatch the search goes on.
                const mpProperty* son = sons[slot.m_uPlace - 1];
                if (son && SameName(son->GetName(), name))
                    return (s32)(slot.m_uPlace - 1);
            }
        }
    }
    // Places the son at index unless an earlier son has its name (the first one stays).
    void Add(const mpPropertyVector& sons, size_t index)
    {
        const mpProperty* son = sons[index];
        if (!son)
            return;
        const char* name = son->GetName().c_str();
        const u32 hash = mpFoldedNameHash(name);
        if (Find(sons, name, hash) >= 0)
            return;
        // Tested before placing, to keep the table at most half full: 64 slots take 32 names, and
        // the next one gives 66 > 64 and doubles the table to 128.
        if ((m_uUsed + 1) * 2 > m_Slots.size())
            Grow();
        Place(hash, (u32)index + 1);
        ++m_uUsed;
    }
    void Clear()
    {
        // The slots are emptied but their number is kept, so a rebuild after an erase need not
        // grow the table again.
        m_Slots.assign(m_Slots.size(), Slot());
        m_uUsed = 0;
    }

private:
    void Place(u32 hash, u32 place)
    {
        // Expects a free slot and a name not yet placed; Add ensures both, and Grow does by
        // doubling the room first.
        const size_t mask = m_Slots.size() - 1;
        size_t i = hash & mask;
        while (m_Slots[i].m_uPlace != 0)
            i = (i + 1) & mask;
        m_Slots[i] = Slot{hash, place};
    }
    // Twice the room (at least 64 slots); the names placed are distinct, so they are placed
    // again by their hashes alone.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        for (const Slot& slot : old)
            if (slot.m_uPlace != 0)
                Place(slot.m_uHash, slot.m_uPlace);
    }
};

mpProperty::mpPropertyVector::~mpPropertyVector() { OX_DELETE(m_pIndex); }

void mpProperty::mpPropertyVector::IndexFrom(size_t first)
{
    // Needs m_pIndex to exist. Going upward in order is what lets the first son of a repeated name
    // win.
    for (size_t i = first; i < size(); ++i)
        m_pIndex->Add(*this, i);
}

void mpProperty::mpPropertyVector::Append(mpProperty* son)
{
    // The son must be in the list before it is indexed, because the index reads its name through
    // the list.
    push_back(son);
    if (m_pIndex)
        IndexFrom(size() - 1);
    else if (size() >= NameIndex::kFrom)
    {
        // If this allocation fails, m_pIndex stays null and the next Append tries again.
        void* block = oxMem::Allocate(sizeof(NameIndex), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
        if (!block)
            return; // the sons are found by a search then
        m_pIndex = new (block) NameIndex();
        // Starts from 0 to take in the sons added before the index existed, not just the new one.
        IndexFrom(0);
    }
}

void mpProperty::mpPropertyVector::EraseAt(size_t index)
{
    erase(begin() + (std::ptrdiff_t)index);
    // Every later son moved down: the index is built again.
    if (m_pIndex)
    {
        m_pIndex->Clear();
        IndexFrom(0);
    }
}

mpProperty* mpProperty::mpPropertyVector::FindByName(const char* name, s32* outIndex) const
{
    if (m_pIndex)
    {
        // Both ways of searching give the same answer: the first son of that name, case ignored.
        // outIndex is written only when a son is found.
        const s32 found = m_pIndex->Find(*this, name, mpFoldedNameHash(name));
        if (found < 0)
            return nullptr;
        if (outIndex)
            *outIndex = found;
        return (*this)[(size_t)found];
    }
    for (size_t i = 0; i < size(); ++i)
    {
        mpProperty* son = (*this)[i];
        if (son && SameName(son->GetName(), name))
        {
            if (outIndex)
                *outIndex = (s32)i;
            return son;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
mpProperty::mpProperty(mpProperty* parent, mpProperty* sourceProperty)
    : m_pVariable(nullptr)
    , m_pSourceProperty(sourceProperty)
    , m_pvpSon(nullptr)
    , m_pParent(parent)
{}

mpProperty::~mpProperty()
{
    if (m_pvpSon)
    {
        for (mpProperty* son : *m_pvpSon)
            OX_DELETE(son);
        OX_DELETE(m_pvpSon);
        m_pvpSon = nullptr;
    }
    OX_DELETE(m_pVariable);
    m_pVariable = nullptr;
}

mpProperty* mpProperty::AddSon(const char* name, mpProperty* sourceProperty)
{
    void* block = oxMem::Allocate(sizeof(mpProperty), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (!block)
        return nullptr;
    return AddSon(new (block) mpProperty(this, sourceProperty), name);
}

mpProperty* mpProperty::AddSon(mpProperty* son, const char* name)
{
    // A null name keeps the name the son already has. The lookup below uses the son's final name,
    // so the name must be set first.
    if (!son)
        return nullptr;
    if (name)
        son->SetName(name);
    s32 index = -1;
    mpProperty* old = m_pvpSon ? m_pvpSon->FindByName(son->GetName().c_str(), &index) : nullptr;
    // Adding a son again under its own name changes nothing; without this test the replacement
    // below would delete the very node being added.
    if (old == son)
        return son;
    if (old)
    {
        OX_ASSERT_TEXT(false, "CORE", "Assert", "The property %s already exists in this set\nReplacing old one",
                       son->GetName().c_str());
        // The new son takes the old one's place in the list. The index needs no update, since it
        // stores a place and a folded hash, and both are the same for the new son. Pointers to the
        // old node or its sons are dead from here on.
        OX_DELETE(old);
        (*m_pvpSon)[(size_t)index] = son;
        return son;
    }
    if (!m_pvpSon)
    {
        void* block = oxMem::Allocate(sizeof(mpPropertyVector), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
        if (!block)
            return nullptr;
        m_pvpSon = new (block) mpPropertyVector();
    }
    m_pvpSon->Append(son);
    return son;
}

mpProperty* mpProperty::AddSon(mpProperty* son)
{
    if (!son)
        return nullptr;
    // A nameless son could not be told apart by the lookup or named in a path, so it is refused
    // and stays with the caller.
    if (son->GetName().IsEmpty())
    {
        OX_ASSERT_TEXT(false, "CORE", "Assert", "AddSon Failed. The property has no name");
        return nullptr;
    }
    return AddSon(son, nullptr);
}

mpProperty* mpProperty::AddAggregatedSon(const char* name, mpProperty* sourceProperty, const mpAccessMethodPtr& method)
{
    void* block = oxMem::Allocate(sizeof(mpAggregatedProperty), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (!block)
        return nullptr;
    mpAggregatedProperty* son = new (block) mpAggregatedProperty(this, sourceProperty, method);
    son->SetName(name);
    if (!m_pvpSon)
    {
        void* vectorBlock = oxMem::Allocate(sizeof(mpPropertyVector), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
        if (!vectorBlock)
        {
            // The son was made here and no list holds it yet, so it is deleted here when the list
            // cannot be allocated.
            OX_DELETE(son);
            return nullptr;
        }
        m_pvpSon = new (vectorBlock) mpPropertyVector();
    }
    m_pvpSon->Append(son);
    return son;
}

mpBaseVariable* mpProperty::SetVariable(mpBaseVariable* variable, const oxVString* pathComponents)
{
    // The node owns the new variable from here on, while the previous one is returned undeleted
    // for the caller to deal with. Restrictions are applied only when path components are given
    // and a restriction manager exists.
    mpBaseVariable* previous = m_pVariable;
    m_pVariable = variable;
    if (variable && pathComponents)
        if (mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance())
            restrictions->ApplyRestriction(*pathComponents, variable);
    return previous;
}

mpProperty* mpProperty::FindSon(const char* name, s32* outIndex) const
{
    return m_pvpSon ? m_pvpSon->FindByName(name, outIndex) : nullptr;
}

mpProperty* mpProperty::AddMissingSon(const char* name)
{
    // Nodes of another kind make their sons their own way.
    if (typeid(*this) != typeid(mpProperty))
        return AddSon(name, nullptr);
    // Unlike AddSon, this path does not look for an existing son of that name, which is cheaper
    // but leaves it to the caller to know that the name is missing.
    if (!m_pvpSon)
        ReserveSons(1);
    if (!m_pvpSon)
        return nullptr;
    void* block = oxMem::Allocate(sizeof(mpProperty), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (!block)
        return nullptr;
    mpProperty* son = new (block) mpProperty(this, nullptr);
    son->SetName(name);
    m_pvpSon->Append(son);
    return son;
}

void mpProperty::ReserveSons(u32 count)
{
    if (count == 0)
        return;
    if (!m_pvpSon)
    {
        void* block = oxMem::Allocate(sizeof(mpPropertyVector), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
        if (!block)
            return;
        m_pvpSon = new (block) mpPropertyVector();
    }
    // The count comes on top of the sons already held: 5 sons and a count of 3 reserve room for 8.
    m_pvpSon->reserve(m_pvpSon->size() + count);
}

bool mpProperty::IndexOfSon(const mpProperty* son, s32& outIndex) const
{
    if (!m_pvpSon)
        return false;
    // Compares pointers, not names, so only this very node is found. outIndex is left alone on
    // failure.
    for (size_t i = 0; i < m_pvpSon->size(); ++i)
        if ((*m_pvpSon)[i] == son)
        {
            outIndex = (s32)i;
            return true;
        }
    return false;
}

bool mpProperty::RemoveSon(mpProperty* son)
{
    s32 index = -1;
    if (!IndexOfSon(son, index))
        return false;
    // The son leaves the list without being deleted, so the caller is responsible for it
    // afterwards.
    m_pvpSon->EraseAt((size_t)index);
    if (m_pvpSon->empty())
    {
        OX_DELETE(m_pvpSon);
        m_pvpSon = nullptr;
    }
    return true;
}

bool mpProperty::Detach()
{
    if (!m_pParent)
        return false;
    if (m_pParent->RemoveSon(this))
        m_Path = oxFixedString();
    return true;
}

mpProperty* mpProperty::GetChild(s32 index) const
{
    if (!m_pvpSon || index < 0 || index >= (s32)m_pvpSon->size())
        return nullptr;
    return (*m_pvpSon)[(size_t)index];
}

bool mpProperty::CollectNames(std::vector<const mpProperty*>& out) const
{
    out.clear();
    // The root's own name is never part of a path.
    for (const mpProperty* node = this; node && node->m_pParent; node = node->m_pParent)
        out.push_back(node);
    return !out.empty();
}

bool mpProperty::GetPathComponents(oxVString& out) const
{
    std::vector<const mpProperty*> nodes;
    out.clear();
    if (!CollectNames(nodes))
        return false;
    for (size_t i = nodes.size(); i > 0; --i)
        out.push_back(oxString(nodes[i - 1]->m_Name.c_str()));
    return true;
}

bool mpProperty::CreatePath(oxVector<oxFixedString>& out) const
{
    std::vector<const mpProperty*> nodes;
    out.clear();
    if (!CollectNames(nodes))
        return false;
    for (size_t i = nodes.size(); i > 0; --i)
        out.push_back(nodes[i - 1]->m_Name);
    return true;
}

bool mpProperty::GetPath(oxString& out)
{
    // The path is built once and then kept in m_Path. It is appended to out, so text already there
    // stays.
    if (!m_Path.IsEmpty())
    {
        out.Append(m_Path.c_str());
        return true;
    }
    std::vector<const mpProperty*> _vpPath;
    const bool found = CollectNames(_vpPath);
    OX_ASSERT_TEXT(found, "CORE", "!_vpPath.empty()", "Failed to create a path");
    if (!found)
        return false;
    oxString path;
    // For node b under a under the root, the nodes are b, a and the text becomes "a/b/", with a
    // closing slash.
    for (size_t i = _vpPath.size(); i > 0; --i)
    {
        path.Append(_vpPath[i - 1]->m_Name.c_str());
        path.AppendChar('/');
    }
    m_Path = path.c_str();
    out.Append(m_Path.c_str());
    return true;
}

void* mpProperty::GetInstance(void* instance)
{
    // With a source property, that property's translation is used; without one, the object is
    // passed on unchanged.
    return m_pSourceProperty ? m_pSourceProperty->GetInstance(instance) : instance;
}

mpBaseVariable* mpProperty::GetVariable(void* instance)
{
    if (!m_pVariable || IsEmptyMultiple(m_pVariable))
        return nullptr;
    // A variable that needs no instance is handed out as it is, even for a null one. This has to
    // come before the null test.
    if (!m_pVariable->NeedsInstance())
        return m_pVariable;
    if (!instance)
        return nullptr;
    void* adjusted = GetInstance(instance);
    if (!adjusted)
        return nullptr;
    // The node has one variable object, so this rebinds whatever pointer an earlier call returned.
    // Use or clone the variable before asking the same node for another instance.
    m_pVariable->SetInstance(adjusted);
    return m_pVariable;
}

mpBaseVariable* mpProperty::GetUnboundVariable()
{
    if (!m_pVariable)
        return nullptr;
    // This clears the binding for holders of a pointer from GetVariable as well, since it is the
    // same object.
    m_pVariable->SetInstance(nullptr);
    return m_pVariable;
}

bool mpProperty::SerializeBinary(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback, void* instance)
{
    return mpSerializeBinary(*this, stream, mode, callback, instance);
}

bool mpProperty::HasDescendantVariable(void* instance, const mpPropertyPredicate* predicate, s32* outIndex)
{
    if (!m_pvpSon)
        return false;
    for (size_t i = 0; i < m_pvpSon->size(); ++i)
    {
        mpProperty* son = (*m_pvpSon)[i];
        // Testing a son also binds its variable to the instance. The recursion passes on the
        // caller's own instance, because each node does its own translation in GetVariable.
        mpBaseVariable* variable = son->GetVariable(instance);
        const bool accepted = variable && (!predicate || predicate->Accept(variable, son->GetName().c_str()));
        if (accepted || son->HasDescendantVariable(instance, predicate, outIndex))
        {
            // Written after the recursion on purpose: the deeper call has stored an index for its
            // own level. If the match is the first son of son 1, the inner call writes 0 and this
            // line replaces it with 1.
            if (outIndex)
                *outIndex = (s32)i;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
mpAggregatedProperty::mpAggregatedProperty(mpProperty* parent, mpProperty* sourceProperty,
                                           const mpAccessMethodPtr& method)
    : mpProperty(parent, sourceProperty)
    , m_pAccessMethod(method)
{}

mpAggregatedProperty::~mpAggregatedProperty() { m_pAccessMethod.reset(); }

void* mpAggregatedProperty::GetInstance(void* instance)
{
    // The access method first leads from the owner to the member object; the source property then
    // translates that member. Without an access method the result is null, and a variable that
    // needs an instance cannot be bound.
    void* member = m_pAccessMethod ? m_pAccessMethod->GetMemberObject(instance) : nullptr;
    if (member && m_pSourceProperty)
        return m_pSourceProperty->GetInstance(member);
    return member;
}

mpBaseVariable* mpAggregatedProperty::GetVariable(void* instance)
{
    // A fixed object does not depend on the instance: bind to it even for a null one.
    if (m_pVariable && m_pAccessMethod && m_pAccessMethod->IsFixedPointer() && !IsEmptyMultiple(m_pVariable) &&
        m_pVariable->NeedsInstance())
    {
        // The base method would stop at a null instance before reaching the access method, which
        // is why this case is handled here.
        void* adjusted = GetInstance(instance);
        if (!adjusted)
            return nullptr;
        m_pVariable->SetInstance(adjusted);
        return m_pVariable;
    }
    return mpProperty::GetVariable(instance);
}
