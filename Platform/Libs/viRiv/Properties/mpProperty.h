#pragma once
// Property trees: named nodes (mpProperty), each holding at most one variable.
// A class describes its fields once as such a tree; the tree is shared by every
// object of the class and a node's variable is bound to the object at hand each
// time it is fetched (GetVariable). Aggregated nodes first reach a member object
// of the given object (an embedded object, a pointed-to object, a vector
// element or a fixed object) through their access method.
//
// Names compare without regard to letter case; paths join names with "/" and
// end with a closing "/" ("JobProvider/WorkerCount/").
#include <boost/shared_ptr.hpp>
#include <utility>
#include <vector>

#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpBaseVariable;
class mpProperty;
class oxStreamIO;
struct mpSerializeCallback;

// Owner type of the access methods that ignore their owner (a fixed object).
class mpDummyClass
{};

// ---------------------------------------------------------------------------
// How an aggregated node reaches the member object of an owner object.
class mpBaseAggregationAccessMethod
{
public:
    virtual ~mpBaseAggregationAccessMethod() = default;
    // The member object of owner, or null.
    virtual void* GetMemberObject(void* owner) const = 0;
    // True when the member does not depend on the owner (a fixed object): variables
    // below are bound to it even for a null owner.
    virtual bool IsFixedPointer() const { return false; }
};

typedef boost::shared_ptr<mpBaseAggregationAccessMethod> mpAccessMethodPtr;

// Access methods are allocated from the property pool and released by their last node.
void mpReleaseAccessMethod(mpBaseAggregationAccessMethod* method);

//   mpMakeAccessMethod<mpAccessSimplePtr<Texture>>(pTexture)
// Empty when the pool gives no memory.
template <class Method, class... Args>
inline mpAccessMethodPtr mpMakeAccessMethod(Args&&... args)
{
    void* block = oxMem::Allocate(sizeof(Method), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (!block)
        return mpAccessMethodPtr();
    return mpAccessMethodPtr(new (block) Method(std::forward<Args>(args)...), &mpReleaseAccessMethod);
}

template <class Owner, class Member>
class mpAggregationAccessMethod : public mpBaseAggregationAccessMethod
{
public:
    typedef Owner OwnerType;
    typedef Member MemberType;

    virtual Member* GetMember(Owner* owner) const = 0;
    void* GetMemberObject(void* owner) const final { return static_cast<void*>(GetMember(static_cast<Owner*>(owner))); }
};

// A member object embedded in the owner.
template <class Owner, class Member>
class mpMemberAggregation : public mpAggregationAccessMethod<Owner, Member>
{
public:
    explicit mpMemberAggregation(Member Owner::*member) : m_Member(member) {}
    Member* GetMember(Owner* owner) const override { return owner ? &(owner->*m_Member) : nullptr; }

private:
    Member Owner::*m_Member;
};

// A pointer member of the owner: the pointed-to object.
template <class Owner, class Member>
class mpMemberPtrAggregation : public mpAggregationAccessMethod<Owner, Member>
{
public:
    explicit mpMemberPtrAggregation(Member* Owner::*member) : m_Member(member) {}
    Member* GetMember(Owner* owner) const override { return owner ? owner->*m_Member : nullptr; }

private:
    Member* Owner::*m_Member;
};

// A fixed object, whatever the owner.
template <class Member>
class mpAccessSimplePtr : public mpAggregationAccessMethod<mpDummyClass, Member>
{
public:
    explicit mpAccessSimplePtr(Member* object) : m_pObject(object) {}
    Member* GetMember(mpDummyClass*) const override { return m_pObject; }
    bool IsFixedPointer() const override { return true; }

private:
    Member* m_pObject;
};

// Element index of a vector member of the owner; null while the vector is shorter.
template <class Owner, class Member>
class mpObjectVectorMemberAccessMethod : public mpAggregationAccessMethod<Owner, Member>
{
public:
    mpObjectVectorMemberAccessMethod(oxVector<Member> Owner::*vector, u32 index) : m_Vector(vector), m_Index(index) {}
    Member* GetMember(Owner* owner) const override
    {
        if (!owner)
            return nullptr;
        oxVector<Member>& vector = owner->*m_Vector;
        return m_Index < (u32)vector.size() ? &vector[m_Index] : nullptr;
    }

private:
    oxVector<Member> Owner::*m_Vector;
    u32 m_Index;
};

// ---------------------------------------------------------------------------
// Predicates filter variables (with the name of their node) for the filtered walks.
class mpPropertyPredicate
{
public:
    virtual ~mpPropertyPredicate() = default;
    virtual bool Accept(mpBaseVariable* variable, const char* sonName) const = 0;
};

// Accepts a variable that has none of the given flag bits.
class mpFlagNotSetPredicate : public mpPropertyPredicate
{
public:
    explicit mpFlagNotSetPredicate(u32 flags) : m_Flags(flags) {}
    bool Accept(mpBaseVariable* variable, const char* sonName) const override;

private:
    u32 m_Flags;
};

// Accepts when every predicate of the list accepts (an empty list accepts everything).
// The predicates are not owned.
class mpPredicateList : public mpPropertyPredicate
{
public:
    void Add(const mpPropertyPredicate* predicate) { m_Predicates.push_back(predicate); }
    void Clear() { m_Predicates.clear(); }
    bool Accept(mpBaseVariable* variable, const char* sonName) const override;

private:
    std::vector<const mpPropertyPredicate*> m_Predicates;
};

// ---------------------------------------------------------------------------
// Splits a property path at "/" and "\" into its names. One leading and one closing
// separator are accepted; two separators in a row are refused (list cleared, false);
// false also when no name results (empty path, lone separator).
bool mpSplitPropertyPath(const char* path, oxVString& out);

// ---------------------------------------------------------------------------
// FNV-1a hash of a name with its ASCII capitals folded to small letters, as the sons' names
// compare: names equal without regard to case hash alike.
u32 mpFoldedNameHash(const char* text);

// ---------------------------------------------------------------------------
class mpProperty
{
public:
    // Sons in insertion order. Past a few sons an index by name (without case) answers
    // FindByName, so that a tree read from a file with many sons is built in time linear in
    // their number; sons join through Append and leave through EraseAt, which keep the index.
    class mpPropertyVector : public oxVector<mpProperty*>
    {
    public:
        mpPropertyVector() = default;
        mpPropertyVector(const mpPropertyVector&) = delete;
        mpPropertyVector& operator=(const mpPropertyVector&) = delete;
        ~mpPropertyVector() override;
        // First son whose name equals name without regard to case; null when none.
        mpProperty* FindByName(const char* name, s32* outIndex) const;
        void Append(mpProperty* son);
        void EraseAt(size_t index);

    private:
        struct NameIndex;
        void IndexFrom(size_t first);

        NameIndex* m_pIndex = nullptr;
    };

    mpProperty(mpProperty* parent, mpProperty* sourceProperty);
    virtual ~mpProperty();
    mpProperty(const mpProperty&) = delete;
    mpProperty& operator=(const mpProperty&) = delete;

    virtual bool IsAggregated() const { return false; }
    // Creates a son with this node as parent (replacing a son of the same name).
    virtual mpProperty* AddSon(const char* name, mpProperty* sourceProperty);
    // The object on which the variables of this node act, for the given instance.
    virtual void* GetInstance(void* instance);
    // The variable bound to the instance; null when there is none or it cannot be bound.
    virtual mpBaseVariable* GetVariable(void* instance);
    // The variable with its binding cleared; null when there is none.
    virtual mpBaseVariable* GetUnboundVariable();

    // Puts variable on the node and returns the previous one (now the caller's). With
    // path components and a restriction manager, a restriction registered for the path
    // is given to the new variable.
    mpBaseVariable* SetVariable(mpBaseVariable* variable, const oxVString* pathComponents);

    // son must have been constructed with this node as parent; name (when given) is set.
    mpProperty* AddSon(mpProperty* son, const char* name);
    // Refuses (null) a son without a name.
    mpProperty* AddSon(mpProperty* son);
    // A son reaching a member object through method; callers use names no son has.
    mpProperty* AddAggregatedSon(const char* name, mpProperty* sourceProperty, const mpAccessMethodPtr& method);

    mpProperty* FindSon(const char* name, s32* outIndex = nullptr) const;
    // AddSon(name, nullptr) for a name the caller has just looked for and not found:
    // plain nodes skip the second search of their sons.
    mpProperty* AddMissingSon(const char* name);
    // Room for count more sons, for a reader that knows how many follow.
    void ReserveSons(u32 count);
    bool IndexOfSon(const mpProperty* son, s32& outIndex) const;
    // Takes son out (not deleted); true when it was a son.
    bool RemoveSon(mpProperty* son);
    // Leaves the parent's sons (the parent link stays); false for a root.
    bool Detach();

    bool HasChildren() const { return m_pvpSon && !m_pvpSon->empty(); }
    s32 GetChildCount() const { return m_pvpSon ? (s32)m_pvpSon->size() : 0; }
    mpProperty* GetChild(s32 index) const;

    // Names from below the root down to this node; true when not empty.
    bool GetPathComponents(oxVString& out) const;
    bool CreatePath(oxVector<oxFixedString>& out) const;
    // Appends "A/B/" (cached after the first call); false for a root.
    bool GetPath(oxString& out);

    // Whether a son (or a descendant of one) has a variable for the instance that the
    // predicate (when given) accepts; the son's index goes to outIndex.
    bool HasDescendantVariable(void* instance, const mpPropertyPredicate* predicate, s32* outIndex);

    // Binary form of this node and its sons, for the instance (modes as for iterators).
    bool SerializeBinary(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback, void* instance);

    void SetHelp(const char* text) { m_Help = text; }
    void SetHelp(const oxFixedString& text) { m_Help = text; }
    void SetName(const char* text) { m_Name = text; }
    const oxFixedString& GetHelp() const { return m_Help; }
    const oxFixedString& GetName() const { return m_Name; }
    mpProperty* GetParent() const { return m_pParent; }
    mpBaseVariable* GetRawVariable() const { return m_pVariable; }
    mpProperty* GetSourceProperty() const { return m_pSourceProperty; }
    void SetSourceProperty(mpProperty* source) { m_pSourceProperty = source; }

protected:
    bool CollectNames(std::vector<const mpProperty*>& out) const;

    mpBaseVariable* m_pVariable;
    mpProperty* m_pSourceProperty;
    mpPropertyVector* m_pvpSon;
    mpProperty* m_pParent;
    oxFixedString m_Help;
    oxFixedString m_Name;
    oxFixedString m_Path;
};

// A node that reaches a member object of the instance before its own variable and the
// nodes below it are bound.
class mpAggregatedProperty : public mpProperty
{
public:
    mpAggregatedProperty(mpProperty* parent, mpProperty* sourceProperty, const mpAccessMethodPtr& method);
    ~mpAggregatedProperty() override;

    bool IsAggregated() const override { return true; }
    void* GetInstance(void* instance) override;
    mpBaseVariable* GetVariable(void* instance) override;
    const mpAccessMethodPtr& GetAccessMethod() const { return m_pAccessMethod; }

private:
    mpAccessMethodPtr m_pAccessMethod;
};
