#pragma once
// The genres of variables: where the value of an mpVariable<T> lives.
//   mpRefVariable<T>        Ref (1)       a T owned elsewhere, through a pointer
//   mpSVariable<T,Class>    Static (2)    a data member of a bound Class object
//   mpDynVariable<T>        Dyn (3)       a T owned by the variable
//   mpProtectedVariable     Protected (4) getter and setter members of a bound object
//   mpFunctorVariable       Functor (5)   two callables carrying their own target
// A class property set holds one member-bound variable per field for every
// object of the class; SetInstance binds it to one object at a time.
//
// The accessor genres read into one cache per instantiation (all their
// variables share it): the address GetValuePtr answers holds the value only
// until the next read through any of them.
//
// A member-bound variable without instance reports "No Instance" and stops:
// GetValuePtr answers null, SetValue false, CreateRefVariable null.
#include <type_traits>

#include "mpVariable.h"

// ---------------------------------------------------------------------------
template <class T>
class mpRefVariable : public mpVariable<T>
{
public:
    using mpVariable<T>::SetValue;

    mpRefVariable(T* value, u32 flags) : mpVariable<T>(flags), m_pValue(value) {}

    mpEGenre GetGenre() const override { return mpEGenre_Ref; }
    bool NeedsInstance() const override { return false; }
    const T* GetValuePtr() override { return m_pValue; }
    bool SetValue(T& value) override
    {
        if (!this->PassesCommonCheck(value))
            return false;
        *m_pValue = value;
        return true;
    }

    mpBaseVariable* Clone() override
    {
        mpRefVariable* clone = mpNewObject<mpRefVariable>(MP_SOURCE_LINE, m_pValue, (u32)this->GetFlags());
        if (clone)
            clone->Copy(this);
        return clone;
    }
    mpBaseVariable* CreateRefVariable() override { return Clone(); }
    mpBaseVariable* CreateDynVariable() override
    {
        mpDynVariable<T>* copy = mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, *m_pValue, (u32)this->GetFlags());
        if (copy)
            copy->Copy(this);
        return copy;
    }
    bool SharesStorageWith(mpBaseVariable* other) override
    {
        if (!other || other->GetFullType() != this->GetFullType())
            return false;
        if (other->GetGenre() == mpEGenre_Ref)
        {
            mpRefVariable* ref = dynamic_cast<mpRefVariable*>(other);
            return ref && ref->m_pValue == m_pValue;
        }
        if (other->GetGenre() == mpEGenre_Dyn)
        {
            mpVariable<T>* owner = dynamic_cast<mpVariable<T>*>(other);
            return owner && owner->GetValuePtr() == m_pValue;
        }
        return false;
    }

    T* GetPointer() const { return m_pValue; }

private:
    T* m_pValue;
};

// ---------------------------------------------------------------------------
template <class T>
class mpDynVariable : public mpVariable<T>
{
public:
    using mpVariable<T>::SetValue;

    explicit mpDynVariable(u32 flags) : mpVariable<T>(flags), m_Value() {}
    mpDynVariable(const T& initial, u32 flags) : mpVariable<T>(flags), m_Value(initial) {}

    mpEGenre GetGenre() const override { return mpEGenre_Dyn; }
    bool NeedsInstance() const override { return false; }
    const T* GetValuePtr() override { return &m_Value; }
    bool SetValue(T& value) override
    {
        if (!this->PassesCommonCheck(value))
            return false;
        m_Value = value;
        return true;
    }

    // The clone of an owning variable is a reference to its value.
    mpBaseVariable* Clone() override
    {
        mpRefVariable<T>* clone = mpNewObject<mpRefVariable<T>>(MP_SOURCE_LINE, &m_Value, (u32)this->GetFlags());
        if (clone)
            clone->Copy(this);
        return clone;
    }
    mpBaseVariable* CreateRefVariable() override { return Clone(); }
    mpBaseVariable* CreateDynVariable() override
    {
        mpDynVariable* copy = mpNewObject<mpDynVariable>(MP_SOURCE_LINE, m_Value, (u32)this->GetFlags());
        if (copy)
            copy->Copy(this);
        return copy;
    }
    // Only a reference variable on our value shares it (never another owner, nor ourself).
    bool SharesStorageWith(mpBaseVariable* other) override
    {
        if (!other || other == this || other->GetGenre() != mpEGenre_Ref)
            return false;
        return other->SharesStorageWith(this);
    }

private:
    T m_Value;
};

// ---------------------------------------------------------------------------
template <class T, class Class>
class mpSVariable : public mpVariable<T>
{
public:
    using mpVariable<T>::SetValue;
    typedef T Class::*MemberPointer;

    mpSVariable(MemberPointer member, u32 flags) : mpVariable<T>(flags), m_Member(member), m_pInstance(nullptr) {}

    mpEGenre GetGenre() const override { return mpEGenre_Static; }
    bool NeedsInstance() const override { return true; }
    void SetInstance(void* instance) override { m_pInstance = static_cast<Class*>(instance); }
    Class* GetInstance() const { return m_pInstance; }

    const T* GetValuePtr() override
    {
        OX_ASSERT(m_pInstance != 0, "CORE", "No Instance");
        if (!m_pInstance)
            return nullptr;
        return &(m_pInstance->*m_Member);
    }
    bool SetValue(T& value) override
    {
        OX_ASSERT(m_pInstance != 0, "CORE", "No Instance");
        if (!m_pInstance || !this->PassesCommonCheck(value))
            return false;
        m_pInstance->*m_Member = value;
        return true;
    }

    // Same member, same binding; only the flags and the restriction are taken over.
    mpBaseVariable* Clone() override
    {
        mpSVariable* clone = mpNewObject<mpSVariable>(MP_SOURCE_LINE, m_Member, (u32)this->GetFlags());
        if (clone)
        {
            clone->m_pInstance = m_pInstance;
            clone->mpBaseVariable::Copy(this);
        }
        return clone;
    }
    // A plain reference on the member of the object bound now.
    mpBaseVariable* CreateRefVariable() override
    {
        OX_ASSERT(m_pInstance != 0, "CORE", "No Instance");
        if (!m_pInstance)
            return nullptr;
        mpRefVariable<T>* ref =
            mpNewObject<mpRefVariable<T>>(MP_SOURCE_LINE, &(m_pInstance->*m_Member), (u32)this->GetFlags());
        if (ref)
            ref->Copy(this);
        return ref;
    }
    mpBaseVariable* CreateDynVariable() override
    {
        mpDynVariable<T>* copy =
            mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, mpVariable<T>::GetDefaultValue(), (u32)this->GetFlags());
        if (!copy)
            return nullptr;
        if (m_pInstance)
            copy->Copy(this);
        else
            copy->mpBaseVariable::Copy(this);
        return copy;
    }
    // Same member of the same object (two unbound variables on one member share).
    bool SharesStorageWith(mpBaseVariable* other) override
    {
        if (!other || other->GetFullType() != this->GetFullType() || other->GetGenre() != mpEGenre_Static)
            return false;
        mpSVariable* same = dynamic_cast<mpSVariable*>(other);
        return same && same->m_Member == m_Member && same->m_pInstance == m_pInstance;
    }

private:
    MemberPointer m_Member;
    Class* m_pInstance;
};

// ---------------------------------------------------------------------------
// Value type of a getter (member function pointer or callable): its result without
// reference and const.
template <class F, class = void>
struct mpGetterValueType;
template <class R, class C>
struct mpGetterValueType<R (C::*)(), void>
{
    typedef std::remove_cv_t<std::remove_reference_t<R>> Type;
};
template <class R, class C>
struct mpGetterValueType<R (C::*)() const, void>
{
    typedef std::remove_cv_t<std::remove_reference_t<R>> Type;
};
template <class F>
struct mpGetterValueType<F, std::void_t<decltype(std::declval<F&>()())>>
{
    typedef std::remove_cv_t<std::remove_reference_t<decltype(std::declval<F&>()())>> Type;
};

template <class T, class Class, class Getter, class Setter>
class mpProtectedVariable : public mpVariable<T>
{
public:
    using mpVariable<T>::SetValue;

    mpProtectedVariable(Getter getter, Setter setter, u32 flags)
        : mpVariable<T>(flags)
        , m_pInstance(nullptr)
        , m_Getter(getter)
        , m_Setter(setter)
    {}

    mpEGenre GetGenre() const override { return mpEGenre_Protected; }
    bool NeedsInstance() const override { return true; }
    void SetInstance(void* instance) override { m_pInstance = static_cast<Class*>(instance); }
    Class* GetInstance() const { return m_pInstance; }

    const T* GetValuePtr() override
    {
        OX_ASSERT(m_pInstance != 0, "CORE", "No Instance");
        if (!m_pInstance)
            return nullptr;
        T& cache = GetReadCache();
        auto&& value = (m_pInstance->*m_Getter)();
        if (&value != &cache)
            cache = value;
        return &cache;
    }
    // A refused value never reaches the setter.
    bool SetValue(T& value) override
    {
        OX_ASSERT(m_pInstance != 0, "CORE", "No Instance");
        if (!m_pInstance || !this->PassesCommonCheck(value))
            return false;
        (m_pInstance->*m_Setter)(value);
        return true;
    }

    mpBaseVariable* Clone() override
    {
        mpProtectedVariable* clone =
            mpNewObject<mpProtectedVariable>(MP_SOURCE_LINE, m_Getter, m_Setter, (u32)this->GetFlags());
        if (clone)
        {
            clone->m_pInstance = m_pInstance;
            clone->mpBaseVariable::Copy(this);
        }
        return clone;
    }
    mpBaseVariable* CreateRefVariable() override { return Clone(); }
    mpBaseVariable* CreateDynVariable() override
    {
        mpDynVariable<T>* copy =
            mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, mpVariable<T>::GetDefaultValue(), (u32)this->GetFlags());
        if (!copy)
            return nullptr;
        if (m_pInstance)
            copy->Copy(this);
        else
            copy->mpBaseVariable::Copy(this);
        return copy;
    }
    bool SharesStorageWith(mpBaseVariable* other) override
    {
        if (!other || other->GetFullType() != this->GetFullType() || other->GetGenre() != mpEGenre_Protected)
            return false;
        mpProtectedVariable* same = dynamic_cast<mpProtectedVariable*>(other);
        return same && same->m_Getter == m_Getter && same->m_Setter == m_Setter && same->m_pInstance == m_pInstance;
    }

    // The read cache of this instantiation (created on first use, destroyed at exit).
    static T& GetReadCache()
    {
        static T s_Cache{};
        return s_Cache;
    }

private:
    Class* m_pInstance;
    Getter m_Getter;
    Setter m_Setter;
};

// ---------------------------------------------------------------------------
template <class T, class GetFunctor, class SetFunctor>
class mpFunctorVariable : public mpVariable<T>
{
public:
    using mpVariable<T>::SetValue;

    mpFunctorVariable(const GetFunctor& getter, const SetFunctor& setter, u32 flags)
        : mpVariable<T>(flags)
        , m_GetFunctor(getter)
        , m_SetFunctor(setter)
    {}

    mpEGenre GetGenre() const override { return mpEGenre_Functor; }
    bool NeedsInstance() const override { return false; }

    const T* GetValuePtr() override
    {
        T& cache = GetReadCache();
        auto&& value = m_GetFunctor();
        if (&value != &cache)
            cache = value;
        return &cache;
    }
    bool SetValue(T& value) override
    {
        if (!this->PassesCommonCheck(value))
            return false;
        m_SetFunctor(value);
        return true;
    }

    mpBaseVariable* Clone() override
    {
        mpFunctorVariable* clone =
            mpNewObject<mpFunctorVariable>(MP_SOURCE_LINE, m_GetFunctor, m_SetFunctor, (u32)this->GetFlags());
        if (clone)
            clone->mpBaseVariable::Copy(this);
        return clone;
    }
    mpBaseVariable* CreateRefVariable() override { return Clone(); }
    mpBaseVariable* CreateDynVariable() override
    {
        mpDynVariable<T>* copy =
            mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, mpVariable<T>::GetDefaultValue(), (u32)this->GetFlags());
        if (copy)
            copy->Copy(this);
        return copy;
    }
    // Callables cannot be compared: only the variable itself shares its storage.
    bool SharesStorageWith(mpBaseVariable* other) override { return other == this; }

    static T& GetReadCache()
    {
        static T s_Cache{};
        return s_Cache;
    }

private:
    GetFunctor m_GetFunctor;
    SetFunctor m_SetFunctor;
};

// ---------------------------------------------------------------------------
// Creation helpers that deduce the value type from the accessors.
template <class Class, class Getter, class Setter>
inline mpVariable<typename mpGetterValueType<Getter>::Type>* mpNewProtectedVariable(Getter getter, Setter setter,
                                                                                    u32 flags, const char* file,
                                                                                    s32 line)
{
    typedef typename mpGetterValueType<Getter>::Type T;
    return mpNewObject<mpProtectedVariable<T, Class, Getter, Setter>>(file, line, getter, setter, flags);
}
template <class GetFunctor, class SetFunctor>
inline mpVariable<typename mpGetterValueType<GetFunctor>::Type>* mpNewFunctorVariable(const GetFunctor& getter,
                                                                                      const SetFunctor& setter,
                                                                                      u32 flags, const char* file,
                                                                                      s32 line)
{
    typedef typename mpGetterValueType<GetFunctor>::Type T;
    return mpNewObject<mpFunctorVariable<T, GetFunctor, SetFunctor>>(file, line, getter, setter, flags);
}

// ---------------------------------------------------------------------------
// The variables of the plain value types are compiled once, the scalars in
// mpVariableInstances.cpp and their vectors in mpVectorInstances.cpp; other
// units only refer to them.
// clang-format off
#define MP_FOR_EACH_SCALAR_TYPE(X)                              \
    X(s64) X(u64) X(u32) X(s32) X(u16)                          \
    X(s16) X(u8) X(s8) X(bool) X(f32)                           \
    X(f64) X(oxString) X(mgColor) X(P4f) X(P3f)                 \
    X(P2f) X(P4s32) X(P3s32) X(P2s32) X(P4u32)                  \
    X(P3u32) X(P2u32) X(oxUniString) X(mpLong) X(oxFixedString)
#define MP_FOR_EACH_VECTOR_TYPE(X)                                                                 \
    X(oxVector<s64>) X(oxVector<u64>) X(oxVector<u32>) X(oxVector<s32>) X(oxVector<u16>)           \
    X(oxVector<s16>) X(oxVector<u8>) X(oxVector<s8>) X(oxVector<f32>) X(oxVector<f64>)             \
    X(oxVector<oxString>) X(oxVector<mgColor>) X(oxVector<P4f>) X(oxVector<P3f>) X(oxVector<P2f>)  \
    X(oxVector<P4s32>) X(oxVector<P3s32>) X(oxVector<P2s32>) X(oxVector<P4u32>) X(oxVector<P3u32>) \
    X(oxVector<P2u32>) X(oxVector<oxUniString>) X(oxVector<mpLong>) X(oxVector<oxFixedString>)
// clang-format on
#define MP_FOR_EACH_VALUE_TYPE(X) MP_FOR_EACH_SCALAR_TYPE(X) MP_FOR_EACH_VECTOR_TYPE(X)

#define MP_EXTERN_VARIABLES(T)              \
    extern template class mpVariable<T>;    \
    extern template class mpRefVariable<T>; \
    extern template class mpDynVariable<T>;
MP_FOR_EACH_VALUE_TYPE(MP_EXTERN_VARIABLES)
#undef MP_EXTERN_VARIABLES
