#pragma once
// Property sets: a tree of named variables per class (mpPropertySet<Class>),
// shared by every object of the class, or holding its own values
// (mpPropertyTree: settings, command lines, extra properties).
//
// A class with data declares its set in its body and fills it once, on first
// use (see mpPropertyManager.h for the definitions):
//   class sczHome : public sczBuilding { MP_DECLARE_PROPERTY_SET(sczHome) ... };
//   void sczHome::s_FillPropertySet(mpPropertySet<sczHome>& set)
//   {
//       set.AddVariable("Home/Capacity", &sczHome::m_uCapacity, mpEFlag_SAVABLE, "Inhabitants");
//       set.Aggregate(sczTraffic::s_GetPropertySet(),
//                     mpMakeAccessMethod<mpMemberAggregation<sczHome, sczTraffic>>(&sczHome::m_Traffic), "Traffic");
//   }
// The variable forms of AddVariable: a pointer to a value (reference variable,
// or an owning one for a null pointer), a data member (bound per object),
// getter and setter member functions (bound per object), or two callables.
// Given an access method, the variable belongs to the object it reaches.
#include <type_traits>

#include "mpBasePropertySet.h"
#include "mpProperty.h"
#include "mpVariable.h"

class oxStreamIO;
struct mpSerializeCallback;

// Which form registers a variable (selects the clash reports).
enum mpEVariableForm
{
    mpEVariableForm_REF = 0,
    mpEVariableForm_DYN = 1,
    mpEVariableForm_MEMBER = 2,
    mpEVariableForm_ACCESSORS = 3,
    mpEVariableForm_FUNCTORS = 4,
};

// The set that owns a tree: paths, derivation, aggregation, removal. Independent of the
// class; mpPropertySet<Class> adds the typed registration forms.
class mpRootedPropertySet : public mpBasePropertySet
{
public:
    mpRootedPropertySet();
    ~mpRootedPropertySet() override;

    mpProperty* FindByComponents(const oxVector<oxFixedString>& names, mpProperty** outParent = nullptr,
                                 s32* outIndex = nullptr) override;
    mpProperty* FindByNames(const oxVString& names, mpProperty** outParent = nullptr, s32* outIndex = nullptr) override;
    mpProperty* FindByPath(const char* path, mpProperty** outParent = nullptr, s32* outIndex = nullptr) override;
    void GetBeginIterator(mpIterator& out) override;
    // Deletes the tree and makes a new empty root (and rebuilds the find map when there is one).
    void ResetTree() override;
    void MakeIterator(mpIterator& out, void* instance) override;

    // Creates the root when there is none.
    void CreateRoot();
    mpProperty* EnsureRoot()
    {
        CreateRoot();
        return m_pRoot;
    }
    mpProperty* GetRoot() const { return m_pRoot; }

    // The node at the path, created with every missing node on the way; null when the
    // path does not split. A null path uses the components already split.
    mpProperty* CreatePath(const char* path);
    // As CreatePath, but a missing last node is made aggregated (method, source).
    mpProperty* ResolveAggregatedPath(const char* path, const mpAccessMethodPtr& method,
                                      mpProperty* sourceProperty = nullptr);

    // Copies of the base set's variables at the same paths under prefix (breadth first).
    void Derive(mpRootedPropertySet* base, const char* prefix);
    // The member set's variables under prefix, reaching the member object through method.
    void Aggregate(mpRootedPropertySet* memberSet, const mpAccessMethodPtr& method, const char* prefix);

    // Removes and deletes node with its subtree; false (sons removed) for the root.
    bool RemoveProperty(mpProperty* node);
    bool RemovePath(const char* path);

    // Binary form of the whole tree (no instance); the find map, when there is one, is
    // rebuilt afterwards.
    bool Serialize(oxStreamIO& stream, s32 mode);
    bool Serialize(oxStreamIO& stream, s32 mode, const mpSerializeCallback& callback);

    // Components of the last split path (also the path given to SetVariable).
    const oxVString& GetPathComponents() const { return m_vPathComponents; }

protected:
    // Common part of the registration forms. Resolves the node for path (aggregated
    // leaf with a method); null when it cannot be made.
    mpProperty* ResolveVariableNode(const char* path, const mpAccessMethodPtr& method);
    // True when node already holds a variable: reports a type or genre clash (the old
    // variable stays).
    bool KeepsExistingVariable(mpProperty* node, const char* path, s32 fullType, mpEVariableForm form);
    // Attaches a new variable and the help text; a null variable (no memory) leaves the node.
    mpProperty* AttachVariable(mpProperty* node, mpBaseVariable* variable, const char* help);
    void Graft(mpRootedPropertySet* source, const mpAccessMethodPtr* method, const char* prefix);

    mpProperty* m_pRoot;
    oxVString m_vPathComponents;
};

// Class of a getter or setter member function.
template <class F>
struct mpMemberFunctionClass;
template <class R, class C, class... A>
struct mpMemberFunctionClass<R (C::*)(A...)>
{
    typedef C Type;
};
template <class R, class C, class... A>
struct mpMemberFunctionClass<R (C::*)(A...) const>
{
    typedef C Type;
};
template <class R, class C, class... A>
struct mpMemberFunctionClass<R (C::*)(A...) noexcept>
{
    typedef C Type;
};
template <class R, class C, class... A>
struct mpMemberFunctionClass<R (C::*)(A...) const noexcept>
{
    typedef C Type;
};

template <class Class>
class mpPropertySet : public mpRootedPropertySet
{
public:
    typedef Class ClassType;

    // A pointer to a value: a reference variable on it, or an owning variable (default
    // value) for a null pointer.
    template <class T>
    mpProperty* AddVariable(const char* path, T* value, u32 flags, const char* help = nullptr,
                            const mpAccessMethodPtr& method = mpAccessMethodPtr())
    {
        mpProperty* node = ResolveVariableNode(path, method);
        if (!node)
            return nullptr;
        const mpEVariableForm form = value ? mpEVariableForm_REF : mpEVariableForm_DYN;
        if (KeepsExistingVariable(node, path, mpGetBindedNumber((const T*)nullptr), form))
            return node;
        mpBaseVariable* variable;
        if (value)
            variable = mpNewObject<mpRefVariable<T>>(MP_SOURCE_LINE, value, flags);
        else
            variable = mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, flags);
        return AttachVariable(node, variable, help);
    }
    template <class T>
    mpProperty* BindVariable(const char* path, T* value, u32 flags, const char* help = nullptr)
    {
        return AddVariable(path, value, flags, help);
    }

    // A data member, bound to each object when fetched. A member of a base class binds to
    // the object of this class; a member of another class to the object the method reaches.
    template <class T, class Owner>
    requires(!std::is_function_v<T>) mpProperty* AddVariable(const char* path, T Owner::*member, u32 flags,
                                                             const char* help = nullptr,
                                                             const mpAccessMethodPtr& method = mpAccessMethodPtr())
    {
        typedef std::conditional_t<std::is_base_of_v<Owner, Class>, Class, Owner> Bound;
        mpProperty* node = ResolveVariableNode(path, method);
        if (!node)
            return nullptr;
        if (KeepsExistingVariable(node, path, mpGetBindedNumber((const T*)nullptr), mpEVariableForm_MEMBER))
            return node;
        T Bound::*bound = member;
        return AttachVariable(node, mpNewObject<mpSVariable<T, Bound>>(MP_SOURCE_LINE, bound, flags), help);
    }

    // Getter and setter member functions, bound to each object when fetched.
    template <class Getter, class Setter>
    requires(std::is_member_function_pointer_v<Getter>&& std::is_member_function_pointer_v<Setter>)
        mpProperty* AddVariable(const char* path, Getter getter, Setter setter, u32 flags, const char* help = nullptr,
                                const mpAccessMethodPtr& method = mpAccessMethodPtr())
    {
        typedef typename mpMemberFunctionClass<Getter>::Type Owner;
        typedef std::conditional_t<std::is_base_of_v<Owner, Class>, Class, Owner> Bound;
        typedef typename mpGetterValueType<Getter>::Type ReturnType;
        mpProperty* node = ResolveVariableNode(path, method);
        if (!node)
            return nullptr;
        if (KeepsExistingVariable(node, path, mpGetBindedNumber((const ReturnType*)nullptr), mpEVariableForm_ACCESSORS))
            return node;
        return AttachVariable(node, mpNewProtectedVariable<Bound>(getter, setter, flags, MP_SOURCE_LINE), help);
    }

    // Two callables carrying their own target.
    template <class GetFunctor, class SetFunctor>
    requires(!std::is_member_function_pointer_v<GetFunctor> && std::is_invocable_v<GetFunctor&>)
        mpProperty* AddVariable(const char* path, const GetFunctor& getter, const SetFunctor& setter, u32 flags,
                                const char* help = nullptr, const mpAccessMethodPtr& method = mpAccessMethodPtr())
    {
        typedef typename mpGetterValueType<GetFunctor>::Type ReturnType;
        mpProperty* node = ResolveVariableNode(path, method);
        if (!node)
            return nullptr;
        if (KeepsExistingVariable(node, path, mpGetBindedNumber((const ReturnType*)nullptr), mpEVariableForm_FUNCTORS))
            return node;
        return AttachVariable(node, mpNewFunctorVariable(getter, setter, flags, MP_SOURCE_LINE), help);
    }

    // Getter and setter of one given object (not of the objects of this class).
    template <class Member, class Getter, class Setter>
    mpProperty* AddObjectVariable(Member* object, const char* path, Getter getter, Setter setter, u32 flags,
                                  const char* help = nullptr)
    {
        mpAccessMethodPtr method = mpMakeAccessMethod<mpAccessSimplePtr<Member>>(object);
        if (!method)
            return nullptr;
        return AddVariable(path, getter, setter, flags, help, method);
    }
};

// A set holding its own values (owning variables that need no instance): manager and
// command-line options, global settings, extra properties. Iterators on it carry a
// placeholder instance.
class mpPropertyTree : public mpPropertySet<mpDummyClass>
{
public:
    mpPropertyTree();
    ~mpPropertyTree() override;

    bool IsDynamic() const override { return true; }
    void MakeIterator(mpIterator& out, void* instance) override;
    void GetIterator(mpIterator& out) { MakeIterator(out, nullptr); }
    static void* s_GetPlaceholderInstance();
};

// In the body of a class with data: the class's set, built on first use.
#define MP_DECLARE_PROPERTY_SET(Class)                        \
public:                                                       \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;
