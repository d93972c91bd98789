/*
 * Holds the XML tree: pooled allocation of nodes, editing, merging of inherited documents, and
 * writing back to text. Each element carries an include level, 0 for local content and higher for
 * content from farther inherited documents; the merge code sets it, edits reset it through
 * MakeLocal, and the writer uses it to leave inherited parts out. A value that gets overridden
 * goes to the element's history, from which a later removal restores it. Nodes come from
 * oxXMLNodePool and return to whichever pool their header names. Parents own their children and
 * attributes, so an element must be unlinked before it is destroyed alone.
 */
#include "oxXML.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemoryPool.h"
#include "oxSTLAllocator.h"
#include "oxXMLDTD.h"
#include "oxXMLReader.h"

// The children and attributes lists: most elements have a few of each, so the first
// four pointers live in the list node itself and only longer lists take a buffer.
template <class T, u32 N>
class oxXMLPtrVector
{
public:
    oxXMLPtrVector() = default;
    ~oxXMLPtrVector()
    {
        // Only a list that outgrew its inline slots has a buffer to free. The objects pointed to
        // are not touched: DestroyChildren and DestroyAttributes destroy those before the list
        // goes.
        if (m_pData != m_Inline)
            OX_FREE(m_pData);
    }
    // m_pData points into the object itself while the list is short, so a member-wise copy would
    // go on using the other object's slots.
    oxXMLPtrVector(const oxXMLPtrVector&) = delete;
    oxXMLPtrVector& operator=(const oxXMLPtrVector&) = delete;

    u32 size() const { return m_uSize; }
    bool empty() const { return m_uSize == 0; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_uSize; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_uSize; }
    T& operator[](size_t i) { return m_pData[i]; }
    const T& operator[](size_t i) const { return m_pData[i]; }
    T& front() { return m_pData[0]; }
    T& back() { return m_pData[m_uSize - 1]; }

    void reserve(size_t n)
    {
        if (n > m_uCapacity)
            Regrow((u32)n);
    }
    // The capacity doubles, so with N = 4 it goes 4, 8, 16. When Regrow gets no memory the
    // capacity stays as it was and the value is not added, so the size does not change.
    void push_back(T value)
    {
        if (m_uSize == m_uCapacity)
            Regrow(m_uCapacity * 2);
        if (m_uSize < m_uCapacity) // a refused allocation was reported by the memory manager
            m_pData[m_uSize++] = value;
    }
    T* erase(T* at)
    {
        // The ranges overlap, hence memmove. With four entries and at on index 1, the two pointers
        // behind it move down one place. A list that has moved to a buffer stays there, however
        // short it becomes.
        memmove(at, at + 1, (size_t)(end() - at - 1) * sizeof(T));
        --m_uSize;
        return at;
    }

private:
    // Needs a capacity above the current size. On a refused allocation it returns before changing
    // anything, so the old contents stay usable. memcpy is enough because the entries are plain
    // pointers.
    void Regrow(u32 capacity)
    {
        T* p = static_cast<T*>(OX_MALLOC(sizeof(T) * capacity, E_OX_STL_ALLOCATOR));
        if (!p)
            return;
        memcpy(p, m_pData, sizeof(T) * m_uSize);
        if (m_pData != m_Inline)
            OX_FREE(m_pData);
        m_pData = p;
        m_uCapacity = capacity;
    }

    T* m_pData = m_Inline;
    u32 m_uSize = 0;
    u32 m_uCapacity = N;
    T m_Inline[N];
};

struct oxXMLElementVector : public oxXMLPtrVector<oxXMLElement*, 4>
{};

struct oxXMLAttributeVector : public oxXMLPtrVector<oxXMLAttribute*, 4>
{};

// Overridden values of one element, oldest at the front and newest at the back.
// RevertOrRemoveChildAt takes them off the back.
struct oxXMLHistory
{
    std::deque<oxXMLHistoryEntry, oxSTLAllocator<oxXMLHistoryEntry>> m_Entries;
};

// Strings lent out by AcquireString. m_Strings owns them all; m_Free lists those given back and
// ready to be lent again, so its pointers must stay valid while m_Strings grows.
struct oxXMLStringPool
{
    std::deque<oxString> m_Strings; // stable addresses
    std::vector<oxString*> m_Free;
};

namespace
{
const char* const s_Source = "Core/oxXML";

// ---- node origin header ------------------------------------------------------------------
// Each node is preceded by a 16-byte header holding the pool it came from (null: the
// memory manager), so it always goes back there.
constexpr u32 kNodeHeader = 16;

// One slot for each node kind. Statics start as null, so until a pool is installed the nodes come
// from the memory manager.
std::atomic<oxXMLNodePool*> s_Installed[oxEXMLNodeKind_COUNT];

u32 NodeSize(oxEXMLNodeKind kind)
{
    switch (kind)
    {
    case oxEXMLNodeKind_ELEMENT:
        return sizeof(oxXMLElement);
    case oxEXMLNodeKind_ATTRIBUTE:
        return sizeof(oxXMLAttribute);
    case oxEXMLNodeKind_VECTOR:
        // Child lists and attribute lists share one kind, so a slot must fit the larger of the
        // two.
        return (u32)std::max(sizeof(oxXMLElementVector), sizeof(oxXMLAttributeVector));
    case oxEXMLNodeKind_HISTORY:
        return sizeof(oxXMLHistory);
    default:
        return 0;
    }
}

template <class T>
T* NewNode(oxEXMLNodeKind kind)
{
    // Memory comes first and the constructor runs in it afterwards. Null comes back when there is
    // no memory, and callers must check for it.
    void* p = oxXMLNodePool::AllocNode(kind);
    return p ? new (p) T() : nullptr;
}

template <class T>
T* NewVector()
{
    return NewNode<T>(oxEXMLNodeKind_VECTOR);
}

template <class T>
void DeleteNode(T* node)
{
    if (!node)
        return;
    // The destructor must run before FreeNode, which hands the memory to the next taker. Only
    // nodes made by NewNode may come here, because FreeNode reads the header in front of them.
    node->~T();
    oxXMLNodePool::FreeNode(node);
}

// Empty texts need no table: documents may be emptied after the table has gone.
void Intern(oxFixedString& handle, const char* text)
{
    if (!text || !*text)
        handle = oxFixedString();
    else
        handle = text;
}

bool XMLIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Texts are escaped so that the reader gives back exactly what was stored: markup
// characters become entities, and blanks at either end (which the reader trims) and
// carriage returns (which text-mode reading drops) become character references.
void AppendEscapedText(oxString& out, const char* text)
{
    const size_t len = strlen(text);
    size_t lead = 0;
    while (lead < len && XMLIsBlank(text[lead]))
        ++lead;
    size_t trail = len;
    // Stopping at lead keeps the two ranges from crossing. For a text of two blanks lead and trail
    // are both 2, so both characters count as edge.
    while (trail > lead && XMLIsBlank(text[trail - 1]))
        --trail;
    std::string escaped;
    escaped.reserve(len + 16);
    for (size_t i = 0; i < len; ++i)
    {
        const char c = text[i];
        // Blanks inside the text stay readable. For example " a b " becomes "&#32;a b&#32;": only
        // the first and last blank are turned into references.
        const bool edge = i < lead || i >= trail;
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '\r':
            escaped += "&#13;";
            break;
        case ' ':
            escaped += edge ? "&#32;" : " ";
            break;
        case '\t':
            escaped += edge ? "&#9;" : "\t";
            break;
        case '\n':
            escaped += edge ? "&#10;" : "\n";
            break;
        default:
            escaped += c;
            break;
        }
    }
    out += escaped.c_str();
}

// Values are written between double quotes, so the quote must become an entity or it would end the
// value early. Blanks, tabs and line feeds pass through unchanged here, unlike in
// AppendEscapedText.
void AppendEscapedAttribute(oxString& out, const char* text)
{
    std::string escaped;
    for (const char* p = text; *p; ++p)
    {
        switch (*p)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\r':
            escaped += "&#13;";
            break;
        default:
            escaped += *p;
            break;
        }
    }
    out += escaped.c_str();
}

void AppendTabs(oxString& out, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        out.AppendChar('\t');
}

// The segment [seg, seg+len) names this element (without case).
bool NameMatches(const char* name, const char* seg, size_t len)
{
    // Comparing len characters alone would let "Items" match the segment "Item"; the test for the
    // terminator at name[4] rejects it. A name shorter than the segment already fails in the
    // comparison, so name[len] is not read past its end.
    return strncasecmp(name, seg, len) == 0 && name[len] == 0;
}
} // namespace

// ============================================================================ node pools

// Freed slots are kept on the pool's own list (they would only go back to the memory
// pool's list, which returns nothing before it is destroyed either): a node then costs
// one short plain lock, which also guards the counts, instead of the memory pool's
// re-entrant one and separate atomic counts.
struct oxXMLNodePool::State
{
    std::mutex m_Lock;
    void* m_pFree = nullptr; // freed slots, linked through their first word
    // Nodes handed out and not yet freed. Slots waiting on m_pFree are not counted.
    s32 m_Live = 0;
    bool m_bRetired = false;
    // Set under the lock by whichever of Retire and FreeNode first finds the pool retired with no
    // live nodes. That one alone deletes the pool.
    bool m_bDestroyed = false;
};

oxXMLNodePool::oxXMLNodePool(oxEXMLNodeKind kind, s32 elementsPerBlock)
    : m_eKind(kind)
    , m_pPool(OX_NEW(0) oxMemoryPool())
    , m_pState(OX_NEW(0) State())
{
    // The slot size includes the header, so a pool serves its own kind only.
    m_pPool->Init(GetSlotSize(kind), elementsPerBlock);
}

oxXMLNodePool::~oxXMLNodePool()
{
    // Deleting the memory pool releases the slots on the m_pFree list too, so that list needs no
    // walk. No node of this pool may still be in use by now.
    OX_DELETE(m_pPool);
    OX_DELETE(m_pState);
}

// Call it without holding the pool's lock: the mutex lives in the State that the destructor
// deletes. The pool pointer is dead afterwards.
void oxXMLNodePool::DeletePool(oxXMLNodePool* pool)
{
    pool->~oxXMLNodePool();
    oxMem::Free(pool, E_ALLOC_OBJECT, __FILE__, __LINE__);
}

// The new pool is not used until Install is called. An unknown kind gives null.
oxXMLNodePool* oxXMLNodePool::Create(oxEXMLNodeKind kind, s32 elementsPerBlock)
{
    if ((u32)kind >= oxEXMLNodeKind_COUNT)
        return nullptr;
    return OX_NEW(0) oxXMLNodePool(kind, elementsPerBlock);
}

u32 oxXMLNodePool::GetSlotSize(oxEXMLNodeKind kind) { return NodeSize(kind) + kNodeHeader; }

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees a
// fully built pool. A pool installed earlier is merely replaced; its nodes still find their way
// back through their headers.
void oxXMLNodePool::Install() { s_Installed[m_eKind].store(this, std::memory_order_release); }

// Only new nodes are affected: they come from the memory manager from now on, while nodes already
// handed out still go back to their pool.
void oxXMLNodePool::Uninstall(oxEXMLNodeKind kind)
{
    if ((u32)kind < oxEXMLNodeKind_COUNT)
        s_Installed[kind].store(nullptr, std::memory_order_release);
}

oxXMLNodePool* oxXMLNodePool::GetInstalled(oxEXMLNodeKind kind)
{
    return (u32)kind < oxEXMLNodeKind_COUNT ? s_Installed[kind].load(std::memory_order_acquire) : nullptr;
}

s32 oxXMLNodePool::GetLiveCount() const
{
    std::lock_guard<std::mutex> guard(m_pState->m_Lock);
    return m_pState->m_Live;
}

void oxXMLNodePool::Retire()
{
    oxXMLNodePool* expected = this;
    // The slot is cleared only if it still holds this pool, so retiring an old pool does not take
    // out a newer one installed since.
    s_Installed[m_eKind].compare_exchange_strong(expected, nullptr);
    s32 live;
    bool destroy;
    {
        // The count and the flags are read and set under one lock, so a FreeNode on another thread
        // sees either the pool before retirement or the finished decision. The lock ends with this
        // block, before the pool may be deleted.
        std::lock_guard<std::mutex> guard(m_pState->m_Lock);
        m_pState->m_bRetired = true;
        live = m_pState->m_Live;
        destroy = live == 0 && !m_pState->m_bDestroyed;
        if (destroy)
            m_pState->m_bDestroyed = true;
    }
    if (live == 0)
    {
        if (destroy)
            DeletePool(this);
        return;
    }
    // A document outlived the bank: keep the pool until its last node goes.
    OX_WARNING("CORE", "XML node pool (kind %u) retired with %d nodes still alive; kept until they are freed",
               (u32)m_eKind, live);
}

// Tries the installed pool's free list, then its memory pool, then the memory manager. The kind
// indexes the table directly, so it must be below oxEXMLNodeKind_COUNT.
void* oxXMLNodePool::AllocNode(oxEXMLNodeKind kind)
{
    oxXMLNodePool* pool = s_Installed[kind].load(std::memory_order_acquire);
    void* slot = nullptr;
    if (pool)
    {
        State& state = *pool->m_pState;
        std::lock_guard<std::mutex> guard(state.m_Lock);
        slot = state.m_pFree;
        // The first word of a free slot links to the next one, so taking a slot is just moving the
        // list head on.
        if (slot)
            state.m_pFree = *static_cast<void**>(slot);
        else
            slot = pool->m_pPool->Alloc();
        if (slot)
            ++state.m_Live;
        else
            pool = nullptr;
    }
    if (!slot)
        slot = oxMem::Allocate(GetSlotSize(kind), 1, 0, E_ALLOC_OBJECT, s_Source, __LINE__);
    if (!slot)
        return nullptr;
    *static_cast<oxXMLNodePool**>(slot) = pool;
    return static_cast<char*>(slot) + kNodeHeader;
}

void oxXMLNodePool::FreeNode(void* node)
{
    if (!node)
        return;
    void* slot = static_cast<char*>(node) - kNodeHeader;
    // The pool must be read before the slot is linked into the free list: the link is written over
    // this same first word.
    oxXMLNodePool* pool = *static_cast<oxXMLNodePool**>(slot);
    if (!pool)
    {
        oxMem::Free(slot, E_ALLOC_OBJECT, s_Source, __LINE__);
        return;
    }
    bool destroy;
    {
        State& state = *pool->m_pState;
        std::lock_guard<std::mutex> guard(state.m_Lock);
        *static_cast<void**>(slot) = state.m_pFree;
        state.m_pFree = slot;
        // The last node of a retired pool takes the pool with it. With three nodes alive at
        // Retire, the third FreeNode brings the count to 0 and deletes it.
        destroy = --state.m_Live == 0 && state.m_bRetired && !state.m_bDestroyed;
        if (destroy)
            state.m_bDestroyed = true;
    }
    if (destroy)
        DeletePool(pool);
}

// ============================================================================ attributes

void oxXMLAttribute::SetValue(const char* value)
{
    const char* before = m_Value.c_str();
    Intern(m_Value, value);
    // Interned texts that are equal share one pointer, so comparing pointers shows whether the
    // value changed. Setting the same value again leaves an inherited element inherited.
    if (m_pOwner && m_Value.c_str() != before)
        m_pOwner->OnAttributesEdited();
}

oxXMLAttribute* oxXMLAttribute::Create(const char* name, const char* value)
{
    oxXMLAttribute* a = NewNode<oxXMLAttribute>(oxEXMLNodeKind_ATTRIBUTE);
    if (a)
    {
        Intern(a->m_Name, name);
        a->SetValue(value);
    }
    return a;
}

oxXMLAttribute* oxXMLAttribute::Create(const oxFixedString& name, const oxFixedString& value)
{
    oxXMLAttribute* a = NewNode<oxXMLAttribute>(oxEXMLNodeKind_ATTRIBUTE);
    if (a)
    {
        a->m_Name = name; // handle copies share the interned text
        a->m_Value = value;
    }
    return a;
}

void oxXMLAttribute::Destroy(oxXMLAttribute* attribute) { DeleteNode(attribute); }

// ============================================================================ elements

oxXMLElement::oxXMLElement() : oxXMLElement(nullptr) {}

oxXMLElement::oxXMLElement(bool* allowOverloading)
    : m_pChildren(nullptr)
    , m_pAttributes(nullptr)
    , m_pParent(nullptr)
    , m_pNextSibling(nullptr)
    , m_pHistory(nullptr)
    , m_pAllowOverloading(allowOverloading)
    , m_uIncludeLevel(0)
    , m_bWriteAttributes(true)
    , m_bCreated(false)
    , m_uLine(0)
{}

// Climbs to the topmost element and asks whether that is a document. A tree that hangs under no
// document gives null.
const oxXML* oxXMLElement::GetDocument() const
{
    const oxXMLElement* top = this;
    while (top->m_pParent)
        top = top->m_pParent;
    return dynamic_cast<const oxXML*>(top);
}

// The parent is not told, so an element must already be out of its parent's list, or the whole
// list must be going, as in DestroyChildren.
oxXMLElement::~oxXMLElement()
{
    DestroyAttributes();
    DestroyChildren();
    DestroyHistory();
}

oxXMLElement* oxXMLElement::Create(bool* allowOverloading)
{
    oxXMLElement* e = NewNode<oxXMLElement>(oxEXMLNodeKind_ELEMENT);
    if (e)
    {
        e->m_pAllowOverloading = allowOverloading;
        // Marks the element as one that Delete may free. Documents and embedded elements keep
        // false.
        e->m_bCreated = true;
    }
    return e;
}

void oxXMLElement::Destroy(oxXMLElement* element) { DeleteNode(element); }

void oxXMLElement::DestroyAttributes()
{
    if (!m_pAttributes)
        return;
    for (oxXMLAttribute* a : *m_pAttributes)
        oxXMLAttribute::Destroy(a);
    DeleteNode(m_pAttributes);
    m_pAttributes = nullptr;
}

void oxXMLElement::DestroyChildren()
{
    if (!m_pChildren)
        return;
    // Each child destroys its own children in turn, so the whole subtree goes. The list itself
    // holds bare pointers and must be deleted after them.
    for (oxXMLElement* c : *m_pChildren)
        Destroy(c);
    DeleteNode(m_pChildren);
    m_pChildren = nullptr;
}

void oxXMLElement::DestroyHistory()
{
    DeleteNode(m_pHistory);
    m_pHistory = nullptr;
}

void oxXMLElement::PushHistory(const oxFixedString& value, u32 level)
{
    if (!m_pHistory)
        m_pHistory = NewNode<oxXMLHistory>(oxEXMLNodeKind_HISTORY);
    if (!m_pHistory)
        return;
    m_pHistory->m_Entries.emplace_back();
    m_pHistory->m_Entries.back().m_Value = value;
    // The level is kept in one byte, so larger values are held at 255 instead of wrapping round to
    // a small, nearer level.
    m_pHistory->m_Entries.back().m_uIncludeLevel = (u8)std::min<u32>(level, 255);
}

// Turns an inherited element into local content before an edit. The inherited text and level go to
// the history first, so RemoveChild can bring them back. On a local element it does nothing, so a
// second edit adds no further entry.
void oxXMLElement::MakeLocal()
{
    if (m_uIncludeLevel == 0)
        return;
    PushHistory(m_Data, m_uIncludeLevel);
    // The ancestors become local as well, up to the first one already at level 0. They get no
    // history entry, since their own text has not changed.
    for (oxXMLElement* e = this; e && e->m_uIncludeLevel != 0; e = e->m_pParent)
        e->m_uIncludeLevel = 0;
}

void oxXMLElement::OnAttributesEdited()
{
    MakeLocal();
    // The whole set is written: the inherited attributes come back unchanged on reading,
    // and the edited ones override them.
    m_bWriteAttributes = true;
}

// Points every attribute back at this element after a whole list changes hands. SetValue reports
// its edits through m_pOwner, which would otherwise still name the former element.
void oxXMLElement::AdoptAttributes()
{
    if (m_pAttributes)
        for (oxXMLAttribute* a : *m_pAttributes)
            a->m_pOwner = this;
}

void oxXMLElement::SetData(const char* text)
{
    // Must come before the new text is stored, because it saves the old text in the history.
    MakeLocal();
    Intern(m_Data, text);
}

// Parents write first, so names come out from the top down, as in "a/b/c". The path is added to
// what out already holds, after a slash, so pass an empty string to get the path alone.
bool oxXMLElement::GetPath(oxString& out) const
{
    if (m_pParent)
        m_pParent->GetPath(out);
    if (!out.IsEmpty())
        out += "/";
    out += m_Name.c_str();
    return true;
}

void oxXMLElement::Clear()
{
    // The links to the parent stay: the element keeps its place in the tree.
    SetData("");
    m_uIncludeLevel = 0;
    DestroyAttributes();
    DestroyChildren();
    DestroyHistory();
}

oxXMLElement* oxXMLElement::GetFirstChild() const
{
    return m_pChildren && !m_pChildren->empty() ? m_pChildren->front() : nullptr;
}

oxXMLElement* oxXMLElement::GetChild(u32 index) const
{
    if (!m_pChildren || index >= m_pChildren->size())
        return nullptr;
    return (*m_pChildren)[index];
}

u32 oxXMLElement::GetChildCount() const { return m_pChildren ? (u32)m_pChildren->size() : 0; }

bool oxXMLElement::GetChildText(const char* path, oxString& out) const
{
    const oxXMLElement* e = FindPathNoCase(path);
    if (!e)
        return false;
    out = e->GetData();
    return true;
}

u32 oxXMLElement::GetAttributeCount() const { return m_pAttributes ? (u32)m_pAttributes->size() : 0; }

oxXMLAttribute* oxXMLElement::GetAttribute(u32 index) const
{
    if (!m_pAttributes || index >= m_pAttributes->size())
        return nullptr;
    return (*m_pAttributes)[index];
}

oxXMLAttribute* oxXMLElement::FindAttribute(const char* name) const
{
    s32 position = -1;
    return FindAttribute(name, position);
}

// Searches from the entry after position, so passing the last result back in finds the next match
// and -1 starts at the beginning. position is left alone when nothing is found. Attribute names
// are compared with case, unlike element names.
oxXMLAttribute* oxXMLElement::FindAttribute(const char* name, s32& position) const
{
    if (!m_pAttributes || !name)
        return nullptr;
    const s32 count = (s32)m_pAttributes->size();
    for (s32 i = std::max(position + 1, 0); i < count; ++i)
    {
        oxXMLAttribute* a = (*m_pAttributes)[i];
        if (strcmp(a->GetName(), name) == 0)
        {
            position = i;
            return a;
        }
    }
    return nullptr;
}

// Follows a path such as "a/b" or "a\b", ignoring case and repeated or leading separators. Each
// step takes the first child that matches and does not turn back: if the first "a" has no "b", the
// result is null even when a second "a" has one.
oxXMLElement* oxXMLElement::FindPath(const char* path, s32* outPosition) const
{
    if (!path || !*path)
        return nullptr;
    const oxXMLElement* current = this;
    s32 position = -1;
    bool matched = false;
    const char* p = path;
    for (;;)
    {
        while (*p == '/' || *p == '\\')
            ++p;
        if (!*p)
            break;
        const char* segment = p;
        while (*p && *p != '/' && *p != '\\')
            ++p;
        const size_t len = (size_t)(p - segment);
        if (!current->m_pChildren)
            return nullptr;
        const oxXMLElement* found = nullptr;
        const s32 count = (s32)current->m_pChildren->size();
        for (s32 i = 0; i < count; ++i)
        {
            const oxXMLElement* c = (*current->m_pChildren)[i];
            if (NameMatches(c->m_Name.c_str(), segment, len))
            {
                found = c;
                position = i;
                break;
            }
        }
        if (!found)
            return nullptr;
        current = found;
        matched = true;
    }
    // A path made only of separators names nothing, so it gives null and not the element itself.
    if (!matched)
        return nullptr;
    // The index counts within the found element's own parent, which for a longer path is not this
    // element. It is written on success only.
    if (outPosition)
        *outPosition = position;
    return const_cast<oxXMLElement*>(current);
}

void oxXMLElement::AppendChild(oxXMLElement* child)
{
    if (!m_pChildren)
        m_pChildren = NewVector<oxXMLElementVector>();
    // The former last child must be linked before the push, while back() still returns it.
    if (!m_pChildren->empty())
        m_pChildren->back()->m_pNextSibling = child;
    m_pChildren->push_back(child);
    child->m_pParent = this;
    child->m_pNextSibling = nullptr;
}

// Takes the child out without destroying it; the caller then owns it. The neighbour before it is
// linked to the one after, so the sibling chain stays whole.
void oxXMLElement::UnlinkChildAt(u32 index)
{
    oxXMLElement* child = (*m_pChildren)[index];
    if (index > 0)
        (*m_pChildren)[index - 1]->m_pNextSibling = child->m_pNextSibling;
    m_pChildren->erase(m_pChildren->begin() + index);
    // An empty list is deleted because other code takes a list that exists to mean there are
    // children: Write picks the short "/>" form and HasLocalContent spots empty elements by a null
    // m_pChildren.
    if (m_pChildren->empty())
    {
        DeleteNode(m_pChildren);
        m_pChildren = nullptr;
    }
    child->m_pParent = nullptr;
    child->m_pNextSibling = nullptr;
}

oxXMLElement* oxXMLElement::AddChild(const char* name, const char* text)
{
    OX_ASSERT_TEXT(name != nullptr, "CORE", "_szElementName != 0", "Element name is NULL");
    if (!name)
        name = "";
    if (IsOverloadingAllowed() && *name)
    {
        // With overloading on, a name that is already there gets the new text and no second
        // element is made. The lookup is by FindPath, so case is ignored, and a null text empties
        // the existing element.
        if (oxXMLElement* existing = FindPath(name))
        {
            existing->SetData(text ? text : "");
            return existing;
        }
    }
    oxXMLElement* e = Create(m_pAllowOverloading);
    if (!e)
        return nullptr;
    Intern(e->m_Name, name);
    if (text)
        e->SetData(text);
    // The new child is local, so this element and its inherited ancestors must become local too.
    MakeLocal();
    AppendChild(e);
    return e;
}

oxXMLAttribute* oxXMLElement::AddAttribute(const char* name, const char* value)
{
    OX_ASSERT_TEXT(name != nullptr, "CORE", "_szName != 0", "Attribute name is NULL");
    if (!name)
        name = "";
    if (!value)
        value = "";
    m_bWriteAttributes = true;
    if (oxXMLAttribute* existing = FindAttribute(name))
    {
        OX_ASSERT_TEXT(
            false, "CORE", "m_poAttributes == 0 || FindAttribute(_szName) == 0",
            "Adding attribute \"%s\" which already exists with value \"%s\".\n  => Replacing value with \"%s\"", name,
            existing->GetValue(), value);
        // SetValue calls OnAttributesEdited itself when the value differs, so this path needs no
        // call of its own.
        existing->SetValue(value);
        return existing;
    }
    oxXMLAttribute* a = oxXMLAttribute::Create(name, value);
    if (!a)
        return nullptr;
    if (!m_pAttributes)
        m_pAttributes = NewVector<oxXMLAttributeVector>();
    m_pAttributes->push_back(a);
    a->m_pOwner = this;
    OnAttributesEdited();
    return a;
}

// Unlike AddAttribute, this does not call OnAttributesEdited: the attribute is stored while the
// include level and history stay as they are.
oxXMLAttribute* oxXMLElement::AddAttributeInterned(const oxFixedString& name, const oxFixedString& value)
{
    m_bWriteAttributes = true;
    // Both names come from the table: equal texts are the same pointer.
    oxXMLAttribute* existing = nullptr;
    if (m_pAttributes)
        for (oxXMLAttribute* a : *m_pAttributes)
            if (a->m_Name == name)
            {
                existing = a;
                break;
            }
    if (existing)
    {
        OX_ASSERT_TEXT(
            false, "CORE", "m_poAttributes == 0 || FindAttribute(_szName) == 0",
            "Adding attribute \"%s\" which already exists with value \"%s\".\n  => Replacing value with \"%s\"",
            name.c_str(), existing->GetValue(), value.c_str());
        existing->m_Value = value;
        return existing;
    }
    oxXMLAttribute* a = oxXMLAttribute::Create(name, value);
    if (!a)
        return nullptr;
    if (!m_pAttributes)
        m_pAttributes = NewVector<oxXMLAttributeVector>();
    m_pAttributes->push_back(a);
    a->m_pOwner = this;
    return a;
}

// Replaces the value or adds the attribute, leaving the include level and m_bWriteAttributes
// alone. MergeChildImpl, which uses it, sets both itself.
void oxXMLElement::SetAttributeValue(const oxFixedString& name, const oxFixedString& value)
{
    if (m_pAttributes)
        for (oxXMLAttribute* a : *m_pAttributes)
            if (a->m_Name == name)
            {
                a->m_Value = value;
                return;
            }
    oxXMLAttribute* a = oxXMLAttribute::Create(name, value);
    if (!a)
        return;
    if (!m_pAttributes)
        m_pAttributes = NewVector<oxXMLAttributeVector>();
    m_pAttributes->push_back(a);
    a->m_pOwner = this;
}

bool oxXMLElement::RemoveAttribute(const char* name)
{
    s32 position = -1;
    oxXMLAttribute* a = FindAttribute(name, position);
    if (!a)
        return false;
    oxXMLAttribute::Destroy(a);
    // position was filled in by FindAttribute above. Erasing only shifts pointers, so it does not
    // matter that the attribute is already destroyed.
    m_pAttributes->erase(m_pAttributes->begin() + position);
    if (m_pAttributes->empty())
    {
        DeleteNode(m_pAttributes);
        m_pAttributes = nullptr;
    }
    OnAttributesEdited();
    return true;
}

bool oxXMLElement::RemoveChild(const char* path)
{
    if (!m_pChildren)
        return false;
    s32 position = -1;
    oxXMLElement* child = FindPath(path, &position);
    if (!child)
    {
        OX_ASSERT_TEXT(false, "CORE", "poElement != 0", "Child element %s not found", path ? path : "(null)");
        return false;
    }
    // The path may lead several levels down, so the index must be used on the child's own parent
    // and not on this element.
    return child->m_pParent->RevertOrRemoveChildAt((u32)position);
}

bool oxXMLElement::RemoveChild(oxXMLElement* child)
{
    if (!m_pChildren || !child)
        return false;
    auto it = std::find(m_pChildren->begin(), m_pChildren->end(), child);
    if (it == m_pChildren->end())
        return false;
    return RevertOrRemoveChildAt((u32)(it - m_pChildren->begin()));
}

// A child that overrides inherited values goes back to the most recent of them
// instead of being removed.
bool oxXMLElement::RevertOrRemoveChildAt(u32 index)
{
    oxXMLElement* child = (*m_pChildren)[index];
    if (child->m_pHistory && !child->m_pHistory->m_Entries.empty())
    {
        oxXMLHistoryEntry& newest = child->m_pHistory->m_Entries.back();
        // An element with the text "B" at level 0 and "A" at level 1 in its history becomes "A" at
        // level 1. The entry is then dropped, so a further call goes one step further back or,
        // with none left, removes the element.
        child->m_Data = newest.m_Value;
        child->m_uIncludeLevel = newest.m_uIncludeLevel;
        child->m_pHistory->m_Entries.pop_back();
        return true;
    }
    UnlinkChildAt(index);
    Destroy(child);
    return true;
}

void oxXMLElement::Delete()
{
    if (m_pParent)
    {
        // An element with history is only set back to its previous value here and lives on;
        // without history it is destroyed, and the pointer is dead on return.
        m_pParent->RemoveChild(this);
        return;
    }
    // Only elements made by Create are destroyed here: documents and embedded elements
    // belong to whoever made them.
    if (!m_bCreated)
    {
        OX_ASSERT_TEXT(false, "CORE", "m_poParent != 0", "oxXMLElement::Delete called on an element it cannot free");
        return;
    }
    Destroy(this);
}

// The elements share a pointer to one flag, so the pointer has to be replaced in the whole subtree
// when it moves to a tree with another flag.
void oxXMLElement::SetOverloadingFlag(bool* flag)
{
    m_pAllowOverloading = flag;
    if (m_pChildren)
        for (oxXMLElement* c : *m_pChildren)
            c->SetOverloadingFlag(flag);
}

bool oxXMLElement::MoveTo(oxXMLElement* newParent)
{
    if (!m_pParent || !newParent || !m_pParent->m_pChildren)
        return false;
    // Moving an element under itself would make a loop.
    for (const oxXMLElement* e = newParent; e; e = e->m_pParent)
        if (e == this)
            return false;
    oxXMLElementVector& siblings = *m_pParent->m_pChildren;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end())
        return false;
    // Unlinking the last child deletes the list, so siblings and it must not be used after this
    // call. Moving to the same parent is allowed and puts the element last.
    m_pParent->UnlinkChildAt((u32)(it - siblings.begin()));
    newParent->MakeLocal();
    newParent->AppendChild(this);
    if (m_pAllowOverloading != newParent->m_pAllowOverloading)
        SetOverloadingFlag(newParent->m_pAllowOverloading);
    return true;
}

// Looks through all descendants but not at the element itself. Write uses it to keep an inherited
// element as a frame around local content further down.
bool oxXMLElement::HasLocalContent() const
{
    if (!m_pChildren)
        return false;
    for (const oxXMLElement* c : *m_pChildren)
    {
        // A local text, or a local element without children (an empty element of its own).
        if (c->m_uIncludeLevel == 0 && (!c->m_Data.IsEmpty() || !c->m_pChildren))
            return true;
        if (c->HasLocalContent())
            return true;
    }
    return false;
}

u32 oxXMLElement::GetHistoryCount() const { return m_pHistory ? (u32)m_pHistory->m_Entries.size() : 0; }

// Index 0 is the oldest value. The pointer is good only until that entry is taken back or the
// history is destroyed.
const oxXMLHistoryEntry* oxXMLElement::GetHistoryEntry(u32 index) const
{
    if (!m_pHistory || index >= m_pHistory->m_Entries.size())
        return nullptr;
    return &m_pHistory->m_Entries[index];
}

// ============================================================================ merging

oxXMLElement* oxXMLElement::MergeChild(const oxXMLElement& source, u32 levelOffset)
{
    // The const_cast changes nothing in the source: with takeAttributes false its attributes are
    // copied and not moved.
    return MergeChildImpl(const_cast<oxXMLElement&>(source), levelOffset, false);
}

oxXMLElement* oxXMLElement::MergeChildImpl(oxXMLElement& source, u32 levelOffset, bool takeAttributes)
{
    // Levels add up: an element at level 1 in its own document, merged with an offset of 1,
    // arrives at level 2. Lower means nearer, and the nearer definition wins.
    u32 realLevel = source.m_uIncludeLevel + levelOffset;
    OX_ASSERT_TEXT(realLevel < 256, "CORE", "uRealIncludeLevel < 256", "uRealIncludeLevel >= 256 (value = %d)",
                   (s32)realLevel);
    if (realLevel > 255)
        realLevel = 255;

    if (IsOverloadingAllowed() && !source.m_Name.IsEmpty())
    {
        if (oxXMLElement* existing = FindPath(source.m_Name.c_str()))
        {
            if (source.m_Data.IsEmpty() && (existing->m_Data.IsEmpty() || existing->m_pChildren))
            {
                // Without a text the source can still bring attributes: a nearer one sets
                // them (they would be lost otherwise, e.g. one added to an inherited element).
                if (realLevel < existing->m_uIncludeLevel && source.m_pAttributes)
                {
                    existing->m_bWriteAttributes = true;
                    for (const oxXMLAttribute* a : *source.m_pAttributes)
                        existing->SetAttributeValue(a->m_Name, a->m_Value);
                }
                // The nearer of the two definitions decides where an empty element comes from.
                if (existing->m_Data.IsEmpty())
                    existing->m_uIncludeLevel = (u8)std::min<u32>(existing->m_uIncludeLevel, realLevel);
                return existing;
            }
            // A nearer definition replaces a farther one already present. Documents therefore have
            // to be merged from the farthest to the nearest.
            if (realLevel < existing->m_uIncludeLevel)
            {
                // The old value goes in first and the source's own history on top, so the newest
                // stays at the back. With "A" at level 2, and a source "B" at level 0 that
                // overrides "C" at level 1, the history becomes A, C and the text B; reverting
                // gives C, then A.
                existing->PushHistory(existing->m_Data, existing->m_uIncludeLevel);
                if (source.m_pHistory)
                    for (const oxXMLHistoryEntry& h : source.m_pHistory->m_Entries)
                    {
                        u32 level = h.m_uIncludeLevel + levelOffset;
                        OX_ASSERT_TEXT(level < 256, "CORE", "OVV.m_uIncludeLevel + _uIncludeLevel < 256",
                                       "IncludeLevel >= 256 (value = %d)", (s32)level);
                        existing->PushHistory(h.m_Value, std::min<u32>(level, 255));
                    }
                existing->m_Data = source.m_Data;
                existing->m_uIncludeLevel = (u8)realLevel;
                if (!source.m_pAttributes)
                {
                    // The nearer definition brings no attributes, so those present are all
                    // inherited and need not be written.
                    if (existing->m_pAttributes)
                        existing->m_bWriteAttributes = false;
                }
                else
                {
                    existing->m_bWriteAttributes = true;
                    for (const oxXMLAttribute* a : *source.m_pAttributes)
                        existing->SetAttributeValue(a->m_Name, a->m_Value);
                }
                return existing;
            }
            // Reached when the source is no nearer than what is there, such as two elements of one
            // name at level 0. The existing element is kept unchanged.
            oxXMLReportError("XML Parse Error:\nA key with name %s was already found in this file\nTurn off "
                             "overloading to allow multiple key.",
                             source.m_Name.c_str());
            return existing;
        }
    }

    oxXMLElement* e = Create(m_pAllowOverloading);
    if (!e)
        return nullptr;
    e->m_Name = source.m_Name;
    e->m_Data = source.m_Data;
    e->m_uIncludeLevel = (u8)realLevel;
    // Attributes of an inherited element come back when the document is read again, so they are
    // written only for a local one. An edit switches them on through OnAttributesEdited.
    e->m_bWriteAttributes = realLevel == 0;
    AppendChild(e);
    if (source.m_pAttributes)
    {
        if (takeAttributes)
        {
            e->m_pAttributes = source.m_pAttributes;
            // The list has one owner at a time: without this the source's destructor would destroy
            // the attributes a second time.
            source.m_pAttributes = nullptr;
            e->AdoptAttributes();
        }
        else
        {
            e->m_pAttributes = NewVector<oxXMLAttributeVector>();
            e->m_pAttributes->reserve(source.m_pAttributes->size());
            for (const oxXMLAttribute* a : *source.m_pAttributes)
                if (oxXMLAttribute* copy = oxXMLAttribute::Create(a->m_Name, a->m_Value))
                {
                    copy->m_pOwner = e;
                    e->m_pAttributes->push_back(copy);
                }
        }
    }
    return e;
}

// Merges the element, then its children under whatever element the merge returned, new or
// existing. The offset is the same at every depth because each node carries its own level.
void oxXMLElement::MergeTree(const oxXMLElement& source, u32 levelOffset)
{
    oxXMLElement* e = MergeChild(source, levelOffset);
    if (!e)
        return;
    const u32 count = source.GetChildCount(); // fixed first: merging a tree into itself ends
    for (u32 i = 0; i < count; ++i)
        e->MergeTree(*(*source.m_pChildren)[i], levelOffset);
}

// Only the children are merged: the document is a container and has no place in the target tree.
void oxXMLElement::MergeDocument(const oxXML& source, u32 levelOffset)
{
    const u32 count = source.GetChildCount();
    for (u32 i = 0; i < count; ++i)
        MergeTree(*source.GetChild(i), levelOffset);
}

// ============================================================================ writer

bool oxXMLElement::Write(oxString& out, bool skipInherited, u32 depth, s32 outputType) const
{
    // An inherited element is dropped whole only when nothing below it is local. Otherwise its
    // tags are written so that the local content keeps its place.
    if (skipInherited && m_uIncludeLevel != 0 && !HasLocalContent())
        return true;
    const bool compact = outputType == oxEXMLOutput_COMPACT;
    // The line break comes before each element, not after it. Compact output leaves it out at
    // depth 0 only; nested elements still start on a new line.
    if (!(compact && depth == 0))
        out.AppendChar('\n');
    AppendTabs(out, depth);
    out.AppendChar('<');
    out += m_Name.c_str();
    if (m_pAttributes && m_bWriteAttributes)
        for (const oxXMLAttribute* a : *m_pAttributes)
        {
            if (compact)
                out.AppendChar(' ');
            else
            {
                out.AppendChar('\n');
                AppendTabs(out, depth + 1);
            }
            out += a->GetName();
            out += "=\"";
            AppendEscapedAttribute(out, a->GetValue());
            out.AppendChar('"');
        }
    if (m_Data.IsEmpty() && !m_pChildren)
    {
        out += "/>";
        return true;
    }
    out.AppendChar('>');
    // Inherited texts are left out only when inherited content is skipped.
    const bool writeText = m_uIncludeLevel == 0 || !skipInherited;
    // A text alone stays on the line of its tag, as in "<a>text</a>". With children it gets a line
    // and indent of its own, which the reader trims off again.
    if (!m_pChildren || m_Data.IsEmpty())
    {
        if (writeText)
            AppendEscapedText(out, m_Data.c_str());
    }
    else if (writeText)
    {
        out.AppendChar('\n');
        AppendTabs(out, depth + 1);
        AppendEscapedText(out, m_Data.c_str());
    }
    if (m_pChildren)
    {
        for (const oxXMLElement* c : *m_pChildren)
            c->Write(out, skipInherited, depth + 1, outputType);
        out.AppendChar('\n');
        AppendTabs(out, depth);
    }
    out += "</";
    out += m_Name.c_str();
    out.AppendChar('>');
    return true;
}

// ============================================================================ documents

oxXML::oxXML()
    : oxXMLElement(nullptr)
    , m_bAllowOverloading(false)
    , m_uError(0)
    , m_pDTD(nullptr)
    , m_bOwnDTD(false)
    , m_pStrings(nullptr)
    , m_Scratch(nullptr)
    , m_pCurrent(nullptr)
    , m_bInDTD(false)
{
    // The elements of the document hold a pointer to this one flag, so changing it takes effect
    // for them all at once.
    m_pAllowOverloading = &m_bAllowOverloading;
    m_Scratch.m_pAllowOverloading = &m_bAllowOverloading;
    m_pCurrent = this;
}

oxXML::~oxXML()
{
    // Clear runs while the members are still alive: destroying the elements in the base destructor
    // alone would come after the flag they point to has gone.
    Clear();
    m_Scratch.Clear();
}

// Puts the document back to empty with overloading off. m_uError and m_strLastError are left
// alone, so an error can still be read after a failed load has cleared the tree.
void oxXML::Clear()
{
    m_strFileName.Clear();
    m_strInclude.Clear();
    m_bAllowOverloading = false;
    oxXMLElement::Clear();
    // Only a DTD made by GetDTD belongs to the document; another is just let go of.
    if (m_pDTD && m_bOwnDTD)
        OX_DELETE(m_pDTD);
    m_pDTD = nullptr;
    m_bOwnDTD = false;
    // This ends the life of every string got from AcquireString, including those not yet released.
    if (m_pStrings)
        OX_DELETE(m_pStrings);
    m_pStrings = nullptr;
    // The current element may have been one of those just destroyed.
    m_pCurrent = this;
    m_bInDTD = false;
}

// Adds nothing, which ends the climb in oxXMLElement::GetPath: paths begin with the top element,
// not with the document.
bool oxXML::GetPath(oxString&) const { return true; }

oxXMLDTD* oxXML::GetDTD()
{
    if (!m_pDTD)
    {
        m_pDTD = OX_NEW(0) oxXMLDTD();
        m_bOwnDTD = true;
    }
    return m_pDTD;
}

// The string stays owned by the document. A reused one still holds its former text, so the caller
// must set it before reading it.
oxString* oxXML::AcquireString()
{
    if (!m_pStrings)
        m_pStrings = OX_NEW(0) oxXMLStringPool();
    if (!m_pStrings->m_Free.empty())
    {
        oxString* s = m_pStrings->m_Free.back();
        m_pStrings->m_Free.pop_back();
        return s;
    }
    m_pStrings->m_Strings.emplace_back();
    return &m_pStrings->m_Strings.back();
}

void oxXML::ReleaseString(oxString* string)
{
    if (!string || !m_pStrings)
        return;
    // Must be a string from this document's AcquireString, given back once: a string listed twice
    // would be lent to two users.
    m_pStrings->m_Free.push_back(string);
}

// Counts all strings made, lent or free, so the number in use is this less
// GetFreeParserStringCount.
u32 oxXML::GetParserStringCount() const { return m_pStrings ? (u32)m_pStrings->m_Strings.size() : 0; }

u32 oxXML::GetFreeParserStringCount() const { return m_pStrings ? (u32)m_pStrings->m_Free.size() : 0; }

void oxXML::SetError(const char* text)
{
    m_uError = 1;
    m_strLastError = text ? text : "";
}

bool oxXML::Parse(const char* text, oxXMLIncludeCallback callback, void* userData)
{
    // text must not point into this document, because the tree is emptied before the text is read.
    Clear();
    return ParseText(text, callback, userData);
}

bool oxXML::ParseText(const char* text, oxXMLIncludeCallback callback, void* userData)
{
    return ParseText(text, text ? (u32)strlen(text) : 0, callback, userData);
}

bool oxXML::LoadFromFile(const char* fileName, oxXMLIncludeCallback callback, void* userData, oxEPathType pathType)
{
    // Taken before Clear, since fileName may point into m_strFileName, which Clear empties.
    const oxString name(fileName);
    Clear();
    std::vector<char> text;
    {
        oxFile file;
        if (name.IsEmpty() || !file.Open(name, "rt", pathType))
            return false;
        // Text mode turns CR LF into LF, so fewer bytes than the size may come.
        const u32 size = file.GetSize();
        text.resize(size);
        const u32 got = size ? file.Read(text.data(), 1, size) : 0;
        if (size && got == 0)
        {
            OX_ERROR("CORE", "oxXML::LoadFromFile: can't read %s", name.c_str());
            return false;
        }
        // Cut to what was really read, or the bytes saved by the line-end conversion would be
        // parsed as zeros. The buffer has no terminator, so the length is passed to ParseText.
        text.resize(got);
    }
    m_strFileName = name;
    if (!ParseText(text.data(), (u32)text.size(), callback, userData))
    {
        // A failed parse may leave half a tree, so the document ends up empty and without a file
        // name.
        Clear();
        return false;
    }
    return true;
}

// writeInherits both adds the Inherits line and makes Write skip inherited content, which that
// line brings back on reading. With it off, the inherited content is written out in full.
bool oxXML::WriteToString(oxString& out, bool writeInherits, s32 outputType) const
{
    // The header only names an encoding; the stored bytes are copied unchanged. Compact output has
    // no header and is added to what out already holds, while the other two replace it.
    if (outputType == oxEXMLOutput_UTF8)
        out = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    else if (outputType != oxEXMLOutput_COMPACT)
        out = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n";
    OX_ASSERT_TEXT(!m_strInclude.IsEmpty() == m_bAllowOverloading, "CORE",
                   "!m_strInclude.empty() == m_bAllowOverloading", "Should be equal...");
    if (!m_strInclude.IsEmpty() && writeInherits)
    {
        out += "<Inherits file = \"";
        AppendEscapedAttribute(out, m_strInclude.c_str());
        out += "\"/>\n";
    }
    const u32 count = GetChildCount();
    for (u32 i = 0; i < count; ++i)
        GetChild(i)->Write(out, writeInherits, 0, outputType);
    return true;
}

bool oxXML::SaveToFile(const char* fileName, bool writeInherits, s32 outputType, oxEPathType pathType)
{
    const oxString name(fileName);
    oxFile file;
    if (!file.Open(name, "wt", pathType))
        return false;
    oxString text;
    WriteToString(text, writeInherits, outputType);
    const u32 length = text.GetLength();
    const bool written = length == 0 || file.Write(text.c_str(), 1, length) == length;
    // The name is taken over once the file is open, even when the write then fails. A file that
    // cannot be opened leaves the old name.
    m_strFileName = name;
    const bool closed = file.Close(!written);
    if (!written)
        OX_ERROR("CORE", "oxXML::SaveToFile: can't write %s", name.c_str());
    return written && closed;
}

bool oxXML::Save(s32 outputType)
{
    // Writes to the last file name taken by a load or save, leaving inherited content to the
    // Inherits line.
    const oxString name = m_strFileName;
    return SaveToFile(name.c_str(), true, outputType, 0);
}

// Replaces the named entities in place. On an unknown name, or one that runs to the end of the
// text, it returns false, and the entities before that point are already replaced.
bool oxXML::ExpandEntities(oxString& text)
{
    static const struct
    {
        const char* name;
        char value;
    } s_Entities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

    u32 from = 0;
    for (;;)
    {
        const s32 amp = text.FindChar('&', from);
        if (amp < 0)
            return true;
        // Fetched again on each round, because Erase and Insert below may move the buffer.
        const char* s = text.c_str();
        u32 end = (u32)amp + 1;
        while (s[end] && ((s[end] >= 'a' && s[end] <= 'z') || (s[end] >= 'A' && s[end] <= 'Z')))
            ++end;
        if (!s[end])
        {
            OX_ASSERT_TEXT(false, "CORE", "FALSE", "Failed to traduce entity %s", s);
            return false;
        }
        const u32 nameLen = end - (u32)amp - 1;
        char value = 0;
        // The length is compared too, so a mere beginning of a name such as "am" does not match.
        // Case counts: "LT" is unknown.
        for (const auto& e : s_Entities)
            if (strlen(e.name) == nameLen && strncmp(e.name, s + amp + 1, nameLen) == 0)
                value = e.value;
        if (!value)
        {
            OX_ERROR("CORE", "Failed to traduce entity %s", s);
            return false;
        }
        // The semicolon is optional and goes when present. In "a&lt;b" the ampersand is at 1 and
        // end at 4, so four characters are erased, "<" goes in at 1 and the search continues at 2.
        const u32 eraseCount = end - (u32)amp + (s[end] == ';' ? 1 : 0);
        text.Erase((u32)amp, eraseCount);
        oxString single;
        single.AppendChar(value);
        text.Insert(single, (u32)amp);
        // Go on after the character put in: an "&amp;" gives a plain "&".
        from = (u32)amp + 1;
    }
}
