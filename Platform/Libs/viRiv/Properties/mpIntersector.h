#pragma once
// Lays the property trees of several objects on top of each other so that an
// editor can show and change them together. The result tree has one node per
// path found in any object; its variables are mpMultipleVariables whose members
// are the objects' own properties at that path. The intersection iterator
// shows the paths every object has, the union iterator those any object has.
//
// The members point into the objects' trees: remove an object before it dies.
#include <deque>
#include <set>

#include "mpIterator.h"
#include "mpPropertySet.h"

class mpMultipleVariable;

// A node of the result tree. The "instance" handed to GetVariable is read as the
// least number of members the node must have to show its variable.
class mpIntersectProperty : public mpProperty
{
public:
    mpIntersectProperty(mpProperty* parent, mpProperty* sourceProperty) : mpProperty(parent, sourceProperty) {}

    mpProperty* AddSon(const char* name, mpProperty* sourceProperty) override;
    mpBaseVariable* GetVariable(void* minimumCount) override;
    using mpProperty::AddSon;

    // The node's multiple variable; null when it has none (or another kind).
    mpMultipleVariable* GetMultipleVariable() const;
};

// The result set: its root (and every node below) is an mpIntersectProperty.
class mpIntersectionSet : public mpRootedPropertySet
{
public:
    mpIntersectionSet();
    bool IsIntersector() const override { return true; }
    void ResetTree() override;

    // The node at the path given as names, created with every missing node (null when
    // it cannot be made).
    mpProperty* CreateComponents(const oxVString& names);
};

class mpIntersector
{
public:
    mpIntersector() = default;
    // Starts from the whole tree of a class (template has no instance): every property
    // is present with no member, and stays when instances come and go.
    explicit mpIntersector(const mpIterator& templateIterator);
    virtual ~mpIntersector();
    mpIntersector(const mpIntersector&) = delete;
    mpIntersector& operator=(const mpIntersector&) = delete;

    // Adds every property of the instance's tree from the iterator's position.
    // Nothing for an invalid iterator or an instance already added.
    virtual void AddInstance(const mpIterator& instance);
    virtual mpIterator GetIntersectionIterator();
    virtual mpIterator GetUnionIterator();
    virtual void Clear();
    // Takes the instance's members out and prunes branches left without any.
    virtual void RemoveInstance(const mpIterator& instance);

    u32 GetInstanceCount() const { return (u32)m_Instances.size(); }
    bool HasInstance(const mpIterator& instance) const { return m_Instances.count(instance) != 0; }
    bool IsTemplate() const { return m_bTemplate; }
    mpIntersectionSet& GetResultSet() { return m_ResultSet; }

protected:
    typedef std::deque<mpIterator> WorkQueue;

    // Queues the rest of the walk from it (first son, next sibling) and adds its property.
    void AddProperty(const mpIterator& it, WorkQueue& queue);
    // As AddProperty, taking the property's member out instead (pruning).
    void RemoveProperty(const mpIterator& it, WorkQueue& queue);
    // Removes node and its empty ancestors while nothing below them has a member.
    void Prune(mpProperty* node);
    // Empties every multiple variable under node.
    static void ClearMembers(mpProperty* node);
    static void QueueRest(const mpIterator& it, WorkQueue& queue);

    std::set<mpIterator> m_Instances;
    mpIntersectionSet m_ResultSet;
    bool m_bTemplate = false;
};
