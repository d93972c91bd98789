#pragma once
// The handle through which callers read and write the properties of one
// object: a property set, the instance whose values are meant, and a position
// in the set's tree (a parent node and the index of one of its sons).
// Fetching a variable binds the node's one variable object to the instance, so
// two iterators on one set for two instances must not interleave a fetch and
// the use of the variable.
//
// mpFilteredIterator moves only over nodes that hold, or lead to, a variable
// that a predicate accepts.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpBasePropertySet;
class mpBaseVariable;
class mpProperty;
class mpPropertyPredicate;
class oxStreamIO;
class oxXMLElement;
struct mpSerializeCallback;

class mpIterator
{
public:
    mpIterator() = default;
    mpIterator(void* instance, mpBasePropertySet* set, mpProperty* parent, s32 index);
    mpIterator(const mpIterator& other);
    virtual ~mpIterator();
    mpIterator& operator=(const mpIterator& other) { return Assign(other); }

    virtual bool IsFiltered() const { return false; }
    // Moves; each answers false and keeps the position when it cannot move.
    virtual bool Next(const mpPropertyPredicate* predicate = nullptr);
    virtual bool Previous(const mpPropertyPredicate* predicate = nullptr);
    virtual bool Down(const mpPropertyPredicate* predicate = nullptr);
    // To the first son of the topmost node.
    virtual bool Root(const mpPropertyPredicate* predicate = nullptr);
    virtual bool IsValid(const mpPropertyPredicate* predicate = nullptr) const;
    virtual void Invalidate();
    // The current node's name; null when invalid.
    virtual const char* GetName() const;
    // The current node's variable bound to the instance; null when invalid or unbindable.
    virtual mpBaseVariable* GetVariable();
    virtual mpBaseVariable* GetVariable() const;
    // The current node's variable with its binding cleared; null when invalid.
    virtual mpBaseVariable* GetUnboundVariable();
    virtual mpBaseVariable* GetUnboundVariable() const;
    // Called after an assignment has placed the iterator.
    virtual void OnAssign() {}
    // Takes the other's set and instance, and its position when it is valid.
    virtual mpIterator& Assign(const mpIterator& other);

    mpBaseVariable* GetRestriction() const { return GetUnboundVariable(); }
    mpProperty* GetCurrentNode() const;
    // To the parent's level; false on the first level.
    bool Up();

    // Through the set's lookups; false (position kept) when nothing is found.
    bool MoveToPath(const char* path);
    bool MoveToComponents(const oxVector<oxFixedString>& names);
    bool MoveToNames(const oxVString& names);
    // Relative to the current node; false (position kept) when a name is missing.
    bool MoveDownByNames(const oxVString& names);
    bool MoveDownByPath(const char* path);

    // Copies the values of source's tree into this one, both walked in step from their
    // current positions; false at the first difference of names.
    bool CopyValuesInOrder(mpIterator& source);
    // Copies the values of source's nodes into the same-named nodes of this tree.
    bool CopyValuesByName(mpIterator& source);

    // The whole tree of the current node, for the instance, in binary or XML form
    // (modes: 0 read existing nodes, 1 read and create, 2 and 3 write); false when invalid.
    bool SerializeAll(oxStreamIO& stream, s32 mode);
    bool SerializeAll(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback);
    bool SerializeXML(oxXMLElement* element, s32 mode);
    // Reads the file first (reading modes) or saves it afterwards (writing modes).
    bool SerializeXMLFile(const char* fileName, s32 mode, u32 pathType = 0);

    void* GetInstance() const { return m_pInstance; }
    mpBasePropertySet* GetPropertySet() const { return m_pPropertySet; }
    mpProperty* GetParent() const { return m_pParent; }
    s32 GetIndex() const { return m_iIndex; }

    // What the iterators walk (set and instance; the position takes no part). A null
    // instance orders after every other instance.
    bool operator==(const mpIterator& other) const
    {
        return m_pPropertySet == other.m_pPropertySet && m_pInstance == other.m_pInstance;
    }
    bool operator!=(const mpIterator& other) const { return !(*this == other); }
    bool operator<(const mpIterator& other) const;

protected:
    // The plain validity rule: a parent, an index, and the index below its son count.
    bool IsPositioned() const;
    bool PlainNext();
    bool PlainPrevious();
    bool PlainDown();
    bool PlainRoot();

    mpBasePropertySet* m_pPropertySet = nullptr;
    void* m_pInstance = nullptr;
    mpProperty* m_pParent = nullptr;
    s32 m_iIndex = -1;
};

class mpFilteredIterator : public mpIterator
{
public:
    mpFilteredIterator() = default;
    mpFilteredIterator(const mpIterator& other);
    mpFilteredIterator(const mpFilteredIterator& other);
    mpFilteredIterator& operator=(const mpIterator& other)
    {
        Assign(other);
        return *this;
    }
    mpFilteredIterator& operator=(const mpFilteredIterator& other)
    {
        Assign(other);
        return *this;
    }

    bool IsFiltered() const override { return true; }
    bool Next(const mpPropertyPredicate* predicate = nullptr) override;
    bool Previous(const mpPropertyPredicate* predicate = nullptr) override;
    bool Down(const mpPropertyPredicate* predicate = nullptr) override;
    bool Root(const mpPropertyPredicate* predicate = nullptr) override;
    bool IsValid(const mpPropertyPredicate* predicate = nullptr) const override;
    void Invalidate() override;
    mpIterator& Assign(const mpIterator& other) override { return Assign(other, nullptr, false); }
    // With trust, the other's position is taken as acceptable without looking.
    mpIterator& Assign(const mpIterator& other, const mpPropertyPredicate* predicate, bool trust);

    bool IsChecked() const { return m_bChecked; }

protected:
    // node holds an accepted variable for the instance, or leads to one.
    bool Qualifies(mpProperty* node, const mpPropertyPredicate* predicate) const;

    mutable bool m_bChecked = false;
};
