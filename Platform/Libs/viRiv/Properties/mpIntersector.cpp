/*
 * Merges property trees into one result tree, path by path, and takes objects out again. A walk
 * uses a first-in, first-out queue of iterators instead of recursion: a step queues the first son
 * and the next sibling of its node, then adds or removes that node's property at the same path in
 * the result. Intersection and union are two views of that single tree. They differ in the number
 * put in the iterator's instance slot, which GetVariable reads back as the member count it
 * demands.
 */
#include "mpIntersector.h"

#include <cstdint>

#include "mpMultipleVariable.h"
#include "mpVariable.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// True when node or a node below it holds a variable with members.
bool HoldsMembers(mpProperty* node)
{
    mpBaseVariable* variable = node->GetRawVariable();
    if (variable && variable->IsMultiple() && static_cast<mpMultipleVariable*>(variable)->GetMemberCount() != 0)
        return true;
    for (s32 i = 0; i < node->GetChildCount(); ++i)
        if (HoldsMembers(node->GetChild(i)))
            return true;
    return false;
}

mpIntersectProperty* NewIntersectProperty(mpProperty* parent)
{
    return mpNewObject<mpIntersectProperty>(MP_SOURCE_LINE, parent, nullptr);
}
} // namespace

// --- result nodes ------------------------------------------------------------------
mpProperty* mpIntersectProperty::AddSon(const char* name, mpProperty* sourceProperty)
{
    mpIntersectProperty* son = mpNewObject<mpIntersectProperty>(MP_SOURCE_LINE, this, sourceProperty);
    return son ? mpProperty::AddSon(son, name) : nullptr;
}

mpMultipleVariable* mpIntersectProperty::GetMultipleVariable() const
{
    mpBaseVariable* variable = GetRawVariable();
    return variable && variable->IsMultiple() ? static_cast<mpMultipleVariable*>(variable) : nullptr;
}

// Compares the member count with the number sent in place of an object. With three objects and a
// path found in two of them, the intersection asks for 3 and gets null, while the union asks for 0
// and gets the variable.
mpBaseVariable* mpIntersectProperty::GetVariable(void* minimumCount)
{
    mpMultipleVariable* variable = GetMultipleVariable();
    if (!variable || variable->GetMemberCount() == 0)
        return nullptr;
    if ((uintptr_t)variable->GetMemberCount() < (uintptr_t)minimumCount)
        return nullptr;
    for (u32 i = 0; i < variable->GetMemberCount(); ++i)
    {
        mpIterator& member = variable->GetMember(i);
        if (!member.IsValid())
        {
            OX_ASSERT_TEXT(false, "CORE", "it->IsValid()",
                           "mpIntersectProperty::GetVariable : internal variable should be valid");
            continue;
        }
        // A valid member that answers no variable hides the whole node; an invalid one was merely
        // passed over above.
        if (!member.GetVariable())
            return nullptr;
    }
    return variable;
}

// --- result set ------------------------------------------------------------------------
mpIntersectionSet::mpIntersectionSet() { m_pRoot = NewIntersectProperty(nullptr); }

void mpIntersectionSet::ResetTree()
{
    OX_DELETE(m_pRoot);
    m_pRoot = NewIntersectProperty(nullptr);
    if (HasFindMap())
        RebuildFindMap();
}

mpProperty* mpIntersectionSet::CreateComponents(const oxVString& names)
{
    if (names.empty())
        return nullptr;
    m_vPathComponents = names;
    return CreatePath(nullptr);
}

// --- intersector ------------------------------------------------------------------------
mpIntersector::mpIntersector(const mpIterator& templateIterator)
{
    OX_ASSERT_TEXT(templateIterator.GetInstance() == 0, "CORE", "_oIt.GetInstance() == 0",
                   "Iterator should not have any instance");
    if (templateIterator.IsValid())
    {
        WorkQueue queue;
        queue.push_back(templateIterator);
        while (!queue.empty())
        {
            const mpIterator it = queue.front();
            queue.pop_front();
            AddProperty(it, queue);
        }
    }
    // The walk above left the template's own iterators as members. They are taken out while the
    // nodes stay, so GetVariable answers null until an object is added.
    ClearMembers(m_ResultSet.GetRoot());
    m_bTemplate = true;
    m_ResultSet.RebuildFindMap();
}

mpIntersector::~mpIntersector() = default;

// Sends the walk on from one node. For top nodes A and B with a son A1 under A, handling A queues
// A1 and then B, so a node is reached once, as a first son or as a next sibling. Siblings before
// the starting position are not visited.
void mpIntersector::QueueRest(const mpIterator& it, WorkQueue& queue)
{
    mpIterator copy(it);
    if (copy.Down())
    {
        queue.push_back(copy);
        copy = it;
    }
    if (copy.Next())
        queue.push_back(copy);
}

void mpIntersector::AddProperty(const mpIterator& it, WorkQueue& queue)
{
    // Queued before the checks below, because a group without a variable may still lead to sons
    // that have one.
    QueueRest(it, queue);
    mpProperty* property = it.GetCurrentNode();
    if (!property || !property->GetRawVariable())
        return;

    oxVString names;
    property->GetPathComponents(names);
    mpProperty* node = nullptr;
    if (m_ResultSet.HasFindMap())
    {
        oxString path;
        if (property->GetPath(path))
            node = m_ResultSet.FindByPath(path.c_str());
    }
    if (!node)
        node = m_ResultSet.CreateComponents(names);
    if (!node)
    {
        OX_ASSERT(false, "CORE", "mpIntersector : Failed to create a property");
        return;
    }

    if (mpBaseVariable* variable = node->GetRawVariable())
    {
        OX_ASSERT_TEXT(variable->IsMultiple(), "CORE", "pVar->IsMultiple()",
                       "The variable should be a multiple variable");
        // Only a multiple variable can take a member; any other is left as it is.
        if (variable->IsMultiple())
            static_cast<mpMultipleVariable*>(variable)->Add(it);
        return;
    }
    // A node without a variable is either new or so far just a step on the path to a deeper
    // property. The first object to bring a property here also supplies the help text; later ones
    // take the branch above and leave it alone.
    mpMultipleVariable* multiple = mpNewObject<mpMultipleVariable>(MP_SOURCE_LINE);
    if (!multiple)
    {
        OX_ASSERT(false, "CORE", "mpIntersector : Failed to create a property");
        return;
    }
    multiple->Add(it);
    node->SetVariable(multiple, &names);
    if (!property->GetHelp().IsEmpty())
        node->SetHelp(property->GetHelp());
}

void mpIntersector::RemoveProperty(const mpIterator& it, WorkQueue& queue)
{
    // The walk goes over the object's own tree, so pruning result nodes does not disturb it.
    QueueRest(it, queue);
    mpProperty* property = it.GetCurrentNode();
    if (!property || !property->GetRawVariable())
        return;
    oxVString names;
    if (!property->GetPathComponents(names))
        return;
    mpProperty* node = m_ResultSet.FindByNames(names);
    if (!node || !node->GetRawVariable())
        return;
    mpBaseVariable* variable = node->GetRawVariable();
    OX_ASSERT_TEXT(variable->IsMultiple(), "CORE", "pVar->IsMultiple()", "The variable should be a multiple variable");
    if (!variable->IsMultiple())
        return;
    mpMultipleVariable* multiple = static_cast<mpMultipleVariable*>(variable);
    multiple->Remove(it);
    // A template's tree keeps every property of the class, members or not.
    if (multiple->GetMemberCount() == 0 && !m_bTemplate)
        Prune(node);
}

// Climbs from an emptied node towards the root, which stays because it has no parent. A group that
// loses its last member while a son still has one is kept; it goes later, when the son is emptied
// and the climb passes through it.
void mpIntersector::Prune(mpProperty* node)
{
    while (node && node->GetParent() && !HoldsMembers(node))
    {
        mpProperty* parent = node->GetParent();
        m_ResultSet.RemoveProperty(node);
        node = parent;
    }
}

void mpIntersector::ClearMembers(mpProperty* node)
{
    if (!node)
        return;
    if (mpBaseVariable* variable = node->GetRawVariable())
        if (variable->IsMultiple())
            static_cast<mpMultipleVariable*>(variable)->Clear();
    for (s32 i = 0; i < node->GetChildCount(); ++i)
        ClearMembers(node->GetChild(i));
}

void mpIntersector::AddInstance(const mpIterator& instance)
{
    // The set orders iterators by property set and object, not by position, so an object counts as
    // added even when the new iterator stands elsewhere in its tree.
    if (m_Instances.count(instance) || !instance.IsValid())
        return;
    WorkQueue queue;
    queue.push_back(instance);
    while (!queue.empty())
    {
        const mpIterator it = queue.front();
        queue.pop_front();
        AddProperty(it, queue);
    }
    m_Instances.insert(instance);
}

void mpIntersector::RemoveInstance(const mpIterator& instance)
{
    auto found = m_Instances.find(instance);
    if (found == m_Instances.end())
        return;
    // Walk from the position the instance was added with.
    const mpIterator start = *found;
    // The copy above comes first, since erasing destroys the element.
    m_Instances.erase(found);
    if (!start.IsValid())
        return;
    WorkQueue queue;
    queue.push_back(start);
    while (!queue.empty())
    {
        const mpIterator it = queue.front();
        queue.pop_front();
        RemoveProperty(it, queue);
    }
}

mpIterator mpIntersector::GetIntersectionIterator()
{
    mpIterator out;
    // The count is fixed when the iterator is made; one fetched before an object is added or
    // removed keeps the old threshold.
    m_ResultSet.MakeIterator(out, (void*)(uintptr_t)m_Instances.size());
    return out;
}

mpIterator mpIntersector::GetUnionIterator()
{
    mpIterator out;
    m_ResultSet.MakeIterator(out, nullptr);
    return out;
}

void mpIntersector::Clear()
{
    m_Instances.clear();
    // A template keeps its nodes and just loses their members. Otherwise the nodes are deleted,
    // and iterators handed out earlier must not be used any more.
    if (m_bTemplate)
        ClearMembers(m_ResultSet.GetRoot());
    else
        m_ResultSet.ResetTree();
}
