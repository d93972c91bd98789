/*
 * Moves a cursor over a property tree and copies or stores the values it reaches. A position is a
 * parent node plus a child index, so a cursor cannot stand on the root itself. The object pointer
 * is passed to the node at each variable read, which lets one tree serve many objects. The plain
 * iterator visits nodes as they come; the filtered one stops where a suitable variable lies at the
 * node or below it.
 */
#include "mpIterator.h"

#include <cstring>
#include <strings.h>

#include "mpBasePropertySet.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpSerializeBinary.h"
#include "mpXMLSerializer.h"

mpIterator::mpIterator(void* instance, mpBasePropertySet* set, mpProperty* parent, s32 index)
    : m_pPropertySet(set)
    , m_pInstance(instance)
    , m_pParent(parent)
    , m_iIndex(index)
{}

mpIterator::mpIterator(const mpIterator& other)
    : m_pPropertySet(other.m_pPropertySet)
    , m_pInstance(other.m_pInstance)
    , m_pParent(other.m_pParent)
    , m_iIndex(other.m_iIndex)
{}

mpIterator::~mpIterator()
{
    m_pParent = nullptr;
    m_iIndex = -1;
}

// Tested against the current child count, so an index that has become too large after sons were
// removed makes the iterator invalid. The parent node itself must still exist.
bool mpIterator::IsPositioned() const { return m_pParent && m_iIndex != -1 && m_iIndex < m_pParent->GetChildCount(); }

bool mpIterator::IsValid(const mpPropertyPredicate*) const { return IsPositioned(); }

void mpIterator::Invalidate()
{
    m_pParent = nullptr;
    m_iIndex = -1;
}

mpProperty* mpIterator::GetCurrentNode() const { return IsPositioned() ? m_pParent->GetChild(m_iIndex) : nullptr; }

const char* mpIterator::GetName() const
{
    mpProperty* node = GetCurrentNode();
    return node ? node->GetName().c_str() : nullptr;
}

mpBaseVariable* mpIterator::GetVariable()
{
    mpProperty* node = GetCurrentNode();
    return node ? node->GetVariable(m_pInstance) : nullptr;
}

mpBaseVariable* mpIterator::GetVariable() const
{
    mpProperty* node = GetCurrentNode();
    return node ? node->GetVariable(m_pInstance) : nullptr;
}

mpBaseVariable* mpIterator::GetUnboundVariable()
{
    mpProperty* node = GetCurrentNode();
    return node ? node->GetUnboundVariable() : nullptr;
}

mpBaseVariable* mpIterator::GetUnboundVariable() const
{
    mpProperty* node = GetCurrentNode();
    return node ? node->GetUnboundVariable() : nullptr;
}

mpIterator& mpIterator::Assign(const mpIterator& other)
{
    // Invalidate below would wipe the source if both were the same iterator.
    if (&other == this)
        return *this;
    Invalidate();
    m_pPropertySet = other.m_pPropertySet;
    m_pInstance = other.m_pInstance;
    if (other.IsPositioned())
    {
        m_pParent = other.m_pParent;
        m_iIndex = other.m_iIndex;
        // Reached only when a position was taken over; otherwise just the set and the object are
        // copied.
        OnAssign();
    }
    return *this;
}

// --- moves of the plain iterator ---------------------------------------------
bool mpIterator::PlainNext()
{
    if (!IsPositioned() || m_iIndex >= m_pParent->GetChildCount() - 1)
        return false;
    ++m_iIndex;
    return true;
}

bool mpIterator::PlainPrevious()
{
    if (!IsPositioned() || m_iIndex == 0)
        return false;
    --m_iIndex;
    return true;
}

bool mpIterator::PlainDown()
{
    mpProperty* node = GetCurrentNode();
    if (!node || !node->HasChildren())
        return false;
    m_pParent = node;
    m_iIndex = 0;
    return true;
}

bool mpIterator::PlainRoot()
{
    if (!IsPositioned())
        return false;
    mpProperty* top = m_pParent;
    while (top->GetParent())
        top = top->GetParent();
    // Ends on the first son of the topmost node, since the root has no parent to give it a
    // position.
    m_pParent = top;
    m_iIndex = 0;
    return true;
}

bool mpIterator::Next(const mpPropertyPredicate*) { return PlainNext(); }

bool mpIterator::Previous(const mpPropertyPredicate*) { return PlainPrevious(); }

bool mpIterator::Down(const mpPropertyPredicate*) { return PlainDown(); }

bool mpIterator::Root(const mpPropertyPredicate*) { return PlainRoot(); }

bool mpIterator::Up()
{
    if (!IsPositioned())
        return false;
    mpProperty* grandParent = m_pParent->GetParent();
    if (!grandParent)
        return false;
    // The iterator does not remember the parent's own index, so it is looked up by name among the
    // grandparent's sons.
    s32 index = -1;
    if (!grandParent->FindSon(m_pParent->GetName().c_str(), &index))
        return false;
    m_pParent = grandParent;
    m_iIndex = index;
    return true;
}

// --- moves by name ------------------------------------------------------------
// The found node must have a parent (an empty path finds the root, where no
// iterator can stand); on failure the position is kept.
bool mpIterator::MoveToPath(const char* path)
{
    if (!IsPositioned() || !m_pPropertySet)
        return false;
    mpProperty* parent = nullptr;
    s32 index = -1;
    if (!m_pPropertySet->FindByPath(path, &parent, &index) || !parent)
        return false;
    m_pParent = parent;
    m_iIndex = index;
    return true;
}

bool mpIterator::MoveToComponents(const oxVector<oxFixedString>& names)
{
    if (!IsPositioned() || !m_pPropertySet)
        return false;
    mpProperty* parent = nullptr;
    s32 index = -1;
    if (!m_pPropertySet->FindByComponents(names, &parent, &index) || !parent)
        return false;
    m_pParent = parent;
    m_iIndex = index;
    return true;
}

bool mpIterator::MoveToNames(const oxVString& names)
{
    if (!IsPositioned() || !m_pPropertySet)
        return false;
    mpProperty* parent = nullptr;
    s32 index = -1;
    if (!m_pPropertySet->FindByNames(names, &parent, &index) || !parent)
        return false;
    m_pParent = parent;
    m_iIndex = index;
    return true;
}

bool mpIterator::MoveDownByNames(const oxVString& names)
{
    mpProperty* node = GetCurrentNode();
    if (!node)
        return false;
    // Works on local copies and commits after the last name, so a missing son leaves the iterator
    // where it was. From a node Light, the names Color, R end with Color as parent and the index
    // of R. An empty list succeeds without moving.
    s32 index = m_iIndex;
    mpProperty* parent = m_pParent;
    for (const oxString& name : names)
    {
        mpProperty* son = node->FindSon(name.c_str(), &index);
        if (!son)
            return false;
        parent = node;
        node = son;
    }
    m_pParent = parent;
    m_iIndex = index;
    return true;
}

bool mpIterator::MoveDownByPath(const char* path)
{
    if (!IsPositioned())
        return false;
    oxVString names;
    if (!mpSplitPropertyPath(path, names))
        return false;
    return MoveDownByNames(names);
}

// --- copies between trees -----------------------------------------------------
namespace
{
// The value of source into target through the text form.
void CopyValueText(mpBaseVariable* target, mpBaseVariable* source)
{
    oxString text;
    source->ToString(text);
    target->FromString(text);
}
} // namespace

// Pairs the nodes of both trees by position, siblings before sons: for A with a son A1 and a
// sibling B the order is A, B, A1. A differing name, compared with case, stops the copy with
// false; values written until then stay, and both iterators remain where they stopped. Surplus
// siblings or sons in one tree are ignored. The recursion goes one level deeper per sibling as
// well as per tree level.
bool mpIterator::CopyValuesInOrder(mpIterator& source)
{
    if (!IsValid() || !source.IsValid())
        return false;
    const char* name = GetName();
    const char* sourceName = source.GetName();
    if (std::strcmp(name ? name : "", sourceName ? sourceName : "") != 0)
        return false;

    if (mpBaseVariable* target = GetVariable())
    {
        mpBaseVariable* from = source.GetVariable();
        if (!from)
            return false;
        CopyValueText(target, from);
    }

    if (Next())
    {
        if (source.Next())
        {
            if (!CopyValuesInOrder(source))
                return false;
            // The nested call came back with both iterators on the node it was given, so one step
            // back reaches this node again.
            source.Previous();
        }
        Previous();
    }

    if (!Down())
        return true;
    if (source.Down())
    {
        if (!CopyValuesInOrder(source))
            return false;
        source.Up();
    }
    Up();
    return true;
}

// Copies by name, ignoring case, so the order of siblings may differ. A source node is compared
// with all target siblings, and a match takes its value and then its sons. For target sons A, B, C
// and source sons c, X, the value of c reaches C, X finds nothing, and the result is still true.
bool mpIterator::CopyValuesByName(mpIterator& source)
{
    if (!IsValid() || !source.IsValid())
        return false;
    const char* sourceName = source.GetName();

    // Each call rewinds the target, so the loop below may leave it on the last sibling.
    while (Previous())
    {}
    do
    {
        const char* name = GetName();
        // In a do loop, continue goes to the Next in the condition, so the scan still advances.
        if (!name || strcasecmp(name, sourceName ? sourceName : "") != 0)
            continue;
        mpBaseVariable* target = GetVariable();
        mpBaseVariable* from = target ? source.GetVariable() : nullptr;
        if (target && from)
            CopyValueText(target, from);
        // The source comes back up even when the target has no sons, because a further target
        // sibling may carry the same name.
        if (source.Down())
        {
            if (Down())
            {
                if (!CopyValuesByName(source))
                    return false;
                Up();
            }
            source.Up();
        }
    } while (Next());

    if (source.Next())
    {
        if (CopyValuesByName(source))
            source.Previous();
    }
    return true;
}

// --- stored forms ---------------------------------------------------------------
bool mpIterator::SerializeAll(oxStreamIO& stream, s32 mode)
{
    return mpSerializeAll(*this, stream, mode, mpSerializeCallback());
}

bool mpIterator::SerializeAll(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback)
{
    return mpSerializeAll(*this, stream, mode, callback);
}

bool mpIterator::SerializeXML(oxXMLElement* element, s32 mode) { return mpIteratorSerializeXML(*this, element, mode); }

bool mpIterator::SerializeXMLFile(const char* fileName, s32 mode, u32 pathType)
{
    return mpIteratorSerializeXMLFile(*this, fileName, mode, pathType);
}

// Compares set and object but not position, so std::set sees two iterators on one object as the
// same entry, whatever nodes they stand on. A null object sorts after the others: null < p is
// false, p < null is true.
bool mpIterator::operator<(const mpIterator& other) const
{
    if (m_pPropertySet != other.m_pPropertySet)
        return m_pPropertySet < other.m_pPropertySet;
    if (m_pInstance == other.m_pInstance)
        return false;
    if (!m_pInstance)
        return false;
    if (!other.m_pInstance)
        return true;
    return m_pInstance < other.m_pInstance;
}

// --- filtered iterator ----------------------------------------------------------
mpFilteredIterator::mpFilteredIterator(const mpIterator& other) : mpIterator() { Assign(other, nullptr, false); }

mpFilteredIterator::mpFilteredIterator(const mpFilteredIterator& other) : mpIterator()
{
    Assign(other, nullptr, false);
}

// A group without a variable qualifies through its descendants; otherwise the way down to them
// would be cut off.
bool mpFilteredIterator::Qualifies(mpProperty* node, const mpPropertyPredicate* predicate) const
{
    if (!node)
        return false;
    mpBaseVariable* variable = node->GetVariable(m_pInstance);
    if (variable && (!predicate || predicate->Accept(variable, node->GetName().c_str())))
        return true;
    return node->HasDescendantVariable(m_pInstance, predicate, nullptr);
}

bool mpFilteredIterator::Next(const mpPropertyPredicate* predicate)
{
    if (!IsPositioned())
        return false;
    // Kept so that a search without result leaves the iterator in place: from index 1 of 4, with 2
    // and 3 not qualifying, it returns to 1. PlainNext is called because Next would enter this
    // override again.
    const s32 start = m_iIndex;
    while (PlainNext())
        if (Qualifies(GetCurrentNode(), predicate))
            return true;
    m_iIndex = start;
    return false;
}

bool mpFilteredIterator::Previous(const mpPropertyPredicate* predicate)
{
    if (!IsPositioned())
        return false;
    const s32 start = m_iIndex;
    while (PlainPrevious())
        if (Qualifies(GetCurrentNode(), predicate))
            return true;
    m_iIndex = start;
    return false;
}

bool mpFilteredIterator::Down(const mpPropertyPredicate* predicate)
{
    mpProperty* node = GetCurrentNode();
    if (!node)
        return false;
    // HasDescendantVariable fills in the son to enter, so the move lands on one that leads to a
    // variable, which need not be index 0.
    s32 index = -1;
    if (!node->HasDescendantVariable(m_pInstance, predicate, &index))
        return false;
    m_pParent = node;
    m_iIndex = index;
    return true;
}

bool mpFilteredIterator::Root(const mpPropertyPredicate* predicate)
{
    if (!PlainRoot())
        return false;
    mpProperty* first = GetCurrentNode();
    if (!first)
        return false;
    if (first->GetVariable(m_pInstance) || first->HasDescendantVariable(m_pInstance, predicate, nullptr))
        return true;
    // The first top node did not qualify, so the search goes on to its siblings. If it finds none,
    // the iterator stays on that first node, not where the move began.
    return Next(predicate);
}

// Asks whether the tree offers anything to this filter, not whether the current node does: one
// qualifying top node is enough. A yes is remembered until Invalidate and saves the scan; a no is
// worked out again next time.
bool mpFilteredIterator::IsValid(const mpPropertyPredicate* predicate) const
{
    if (!IsPositioned())
        return false;
    if (m_bChecked)
        return true;
    mpProperty* top = m_pParent;
    while (top->GetParent())
        top = top->GetParent();
    for (s32 i = 0; i < top->GetChildCount(); ++i)
        if (Qualifies(top->GetChild(i), predicate))
        {
            m_bChecked = true;
            return true;
        }
    return false;
}

void mpFilteredIterator::Invalidate()
{
    mpIterator::Invalidate();
    m_bChecked = false;
}

// Takes over set and object first, then the position according to its source. A trusted position
// is used as it is, and so is that of a filtered iterator, together with its mark. A plain one
// stays if its node qualifies, or moves on to the next sibling that does. With siblings 0 to 3, a
// start at 2 and only 0 qualifying, the iterator ends invalid, because earlier siblings are not
// tried.
mpIterator& mpFilteredIterator::Assign(const mpIterator& other, const mpPropertyPredicate* predicate, bool trust)
{
    if (&other == this)
        return *this;
    Invalidate();
    m_pPropertySet = other.GetPropertySet();
    m_pInstance = other.GetInstance();
    if (!other.GetParent() || other.GetIndex() == -1 || other.GetIndex() >= other.GetParent()->GetChildCount())
        return *this;
    m_pParent = other.GetParent();
    m_iIndex = other.GetIndex();
    if (trust)
        m_bChecked = true;
    else if (!other.IsFiltered())
    {
        if (!Qualifies(GetCurrentNode(), predicate) && !Next(predicate))
        {
            Invalidate();
            return *this;
        }
        m_bChecked = true;
    }
    else
        m_bChecked = static_cast<const mpFilteredIterator&>(other).m_bChecked;
    OnAssign();
    return *this;
}
