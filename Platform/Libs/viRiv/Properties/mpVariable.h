#pragma once
// mpVariable<T>: the variable of one value type. It fixes the type number and
// name and the per-type operations (text, conversions, comparison, payload)
// and declares the two operations that reach the value, GetValuePtr and
// SetValue, which the genres (mpGenre.h, included at the end) supply.
//
// SetValue runs the common check first: a READONLY variable refuses every
// value; a restriction (scalars only) may refuse or correct it; an accepted
// value clears INHERITED.
#include <utility>

#include "mpBaseVariable.h"
#include "mpValueTypes.h"
#include "mpVectorValue.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

template <class T>
class mpRefVariable;
template <class T>
class mpDynVariable;

// Allocation of property objects from the property pool, naming the caller:
//   mpNewObject<mpRefVariable<f32>>(MP_SOURCE_LINE, &value, flags)
// Null when the pool gives no memory (nothing is constructed then).
#define MP_SOURCE_LINE __FILE__, __LINE__
template <class V, class... Args>
inline V* mpNewObject(const char* file, s32 line, Args&&... args)
{
    void* block = oxMem::Allocate(sizeof(V), 1, E_MP_ALLOCATOR, E_ALLOC_OBJECT, file, line);
    return block ? new (block) V(std::forward<Args>(args)...) : nullptr;
}

// Conversions of the numeric types (floats truncate toward zero; a float outside the
// target range, or a NaN, gives the bit pattern the x86 conversion gives).
template <class T>
inline s32 mpConvertToS32(T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        if (!((f64)value > -2147483649.0 && (f64)value < 2147483648.0))
            return (s32)0x80000000u;
        return (s32)value;
    }
    else
        return (s32)value;
}
template <class T>
inline u32 mpConvertToU32(T value)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        // Through a 64-bit integer, so that -1.0 gives 4294967295.
        if (!((f64)value >= -9223372036854775808.0 && (f64)value < 9223372036854775808.0))
            return 0;
        return (u32)(s64)value;
    }
    else
        return (u32)value;
}

template <class T>
class mpVariable : public mpBaseVariable
{
public:
    typedef T ValueType;

    explicit mpVariable(u32 flags) : mpBaseVariable(flags) {}

    s32 GetFullType() const override { return mpGetBindedNumber((const T*)nullptr); }
    const char* GetTypeName() const override { return mpGetTypeName(mpGetBindedNumber((const T*)nullptr)); }
    mpBaseVariable* GetElement(u32 index) override;
    bool GetEnumNameRange(NameIterator& first, NameIterator& last) const override;
    bool GetEnumValueRange(ValueIterator& first, ValueIterator& last) const override;
    bool Serialize(oxStreamIO& stream, bool skip) override;
    bool FromString(const oxString& text) override;
    bool ToString(oxString& out) override;
    bool GetAsF32(f32& out) override;
    bool GetAsS32(s32& out) override;
    bool GetAsU32(u32& out) override;
    bool Copy(mpBaseVariable* _pVariable) override;
    bool IsEqual(mpBaseVariable* other) override;

    // Where the value is now; null for a member-bound variable without instance. The
    // accessor genres answer the address of a read cache shared by every variable of the
    // same kind: use the value before the next read through any of them.
    virtual const T* GetValuePtr() = 0;
    // The common check, then the genre stores value (as a restriction may have corrected it).
    virtual bool SetValue(T& value) = 0;
    bool SetValue(const T& value)
    {
        T copy(value);
        return SetValue(copy);
    }

    // The value source holds, into out: a multiple source gives its common value. False when
    // there is none (or source is unbound).
    bool ReadValueOf(mpBaseVariable* source, T& out);
    // The value the members of a multiple variable share (of this variable's type), read
    // through its first member; false when the members differ or it is not multiple.
    bool GetCommonValue(mpBaseVariable* multiple, T& out);

    // Default value of the type (zero for numbers, empty for strings and vectors).
    static const T& GetDefaultValue()
    {
        static const T s_Default{};
        return s_Default;
    }

protected:
    bool PassesCommonCheck(T& value);
    // True for the genres whose GetValuePtr is a shared read cache.
    bool UsesReadCache() const
    {
        const mpEGenre genre = GetGenre();
        return genre == mpEGenre_Protected || genre == mpEGenre_Functor;
    }
    static bool AreValuesEqual(const T& a, const T& b)
    {
        if constexpr (mpIsEnumValue<T>)
            return mpGetEnumRaw(a) == mpGetEnumRaw(b);
        else
            return mpValueIsEqual(a, b);
    }
    static bool SerializePayload(T& value, oxStreamIO& stream)
    {
        if constexpr (mpIsEnumValue<T>)
        {
            s32 raw = mpGetEnumRaw(value);
            if (!mpEnumSerialize(raw, stream))
                return false;
            mpSetEnumRaw(value, raw);
            return true;
        }
        else
            return mpValueSerialize(value, stream);
    }
};

// ---------------------------------------------------------------------------
template <class T>
bool mpVariable<T>::PassesCommonCheck(T& value)
{
    if (HasFlag(mpEFlag_READONLY))
        return false;
    // A restriction of another value type would read the value as something it is not:
    // it is left out.
    if (m_pRestriction && !IsVector() && m_pRestriction->GetFullType() == GetType())
    {
        if (!m_pRestriction->Check(&value) && !m_pRestriction->Correct(&value))
            return false;
    }
    ClearFlag(mpEFlag_INHERITED);
    return true;
}

template <class T>
mpBaseVariable* mpVariable<T>::GetElement(u32 index)
{
    if constexpr (mpIsVectorValue<T>)
    {
        typedef typename T::value_type Element;
        const T* vector = GetValuePtr();
        if (!vector || index >= (u32)vector->size())
            return nullptr;
        Element* element = const_cast<Element*>(vector->data() + index);
        return mpNewObject<mpRefVariable<Element>>(MP_SOURCE_LINE, element, 0u);
    }
    else
    {
        OX_ASSERT(IsVector(), "CORE", "Variable is not a vector");
        return nullptr;
    }
}

template <class T>
bool mpVariable<T>::GetEnumNameRange(NameIterator& first, NameIterator& last) const
{
    if constexpr (mpIsEnumValue<T>)
    {
        const oxEnumTextBase& table = mpGetEnumTable((const T*)nullptr);
        first = table.GetNameMap().begin();
        last = table.GetNameMap().end();
        return true;
    }
    else
        return false;
}

template <class T>
bool mpVariable<T>::GetEnumValueRange(ValueIterator& first, ValueIterator& last) const
{
    if constexpr (mpIsEnumValue<T>)
    {
        const oxEnumTextBase& table = mpGetEnumTable((const T*)nullptr);
        first = table.GetValueMap().begin();
        last = table.GetValueMap().end();
        return true;
    }
    else
        return false;
}

template <class T>
bool mpVariable<T>::Serialize(oxStreamIO& stream, bool skip)
{
    u32 position = 0;
    bool refused = false;
    if (!BeginRecord(stream, skip, position, &refused))
        return !refused && EndRecord(stream, position, false);
    const bool reading = stream.GetSerializeMode() == oxStreamIO::E_IO_READ;
    T value = GetDefaultValue();
    if (!reading || mpIsVectorValue<T>)
    {
        // Writing sends the current value; a vector is read over a copy of it.
        if (const T* current = GetValuePtr())
            value = *current;
    }
    const bool done = SerializePayload(value, stream);
    if (reading)
    {
        // A payload that runs past its record's end (a count larger than the data) is
        // not a value: it is dropped and reading resumes at the record's end.
        if (stream.Tell() > position)
            stream.Seek((s32)position, oxStream::E_SEEK_BEGIN);
        // A vector keeps what was read of it; a scalar changes only when read whole.
        else if (done || mpIsVectorValue<T>)
            StoreLoadedValue([&] { SetValue(value); });
    }
    return EndRecord(stream, position, !reading);
}

template <class T>
bool mpVariable<T>::FromString(const oxString& text)
{
    if constexpr (std::is_same_v<T, oxString>)
    {
        // The plain genres only copy the value they are given, and without a restriction
        // nothing corrects it: a text read whole is given itself instead of a copy of it.
        const mpEGenre genre = GetGenre();
        if (!m_pRestriction && (genre == mpEGenre_Ref || genre == mpEGenre_Static || genre == mpEGenre_Dyn) &&
            text.GetLength() != 0 && !mpIsQuotedEmpty(text))
            return SetValue(const_cast<oxString&>(text));
    }
    T value = GetDefaultValue();
    if constexpr (mpIsEnumValue<T>)
    {
        s32 raw = 0;
        if (!mpEnumFromString(mpGetEnumTable((const T*)nullptr), raw, text))
            return false;
        mpSetEnumRaw(value, raw);
    }
    else if (!mpValueFromString(value, text))
        return false;
    const bool stored = SetValue(value);
    if constexpr (std::is_same_v<T, oxString> || std::is_same_v<T, oxUniString>)
        return stored;
    return true;
}

template <class T>
bool mpVariable<T>::ToString(oxString& out)
{
    const T* value = GetValuePtr();
    if (!value)
        return false;
    if constexpr (mpIsEnumValue<T>)
        mpEnumToString(mpGetEnumTable((const T*)nullptr), mpGetEnumRaw(*value), out);
    else
        mpValueToString(*value, out);
    return true;
}

template <class T>
bool mpVariable<T>::GetAsF32(f32& out)
{
    if constexpr (std::is_arithmetic_v<T>)
    {
        const T* value = GetValuePtr();
        if (!value)
            return false;
        out = (f32)*value;
        return true;
    }
    else
        return mpBaseVariable::GetAsF32(out);
}

template <class T>
bool mpVariable<T>::GetAsS32(s32& out)
{
    if constexpr (std::is_arithmetic_v<T> || mpIsEnumValue<T>)
    {
        const T* value = GetValuePtr();
        if (!value)
            return false;
        if constexpr (mpIsEnumValue<T>)
            out = mpGetEnumChecked(*value);
        else
            out = mpConvertToS32(*value);
        return true;
    }
    else
        return mpBaseVariable::GetAsS32(out);
}

template <class T>
bool mpVariable<T>::GetAsU32(u32& out)
{
    if constexpr (std::is_arithmetic_v<T> || mpIsEnumValue<T>)
    {
        const T* value = GetValuePtr();
        if (!value)
            return false;
        if constexpr (mpIsEnumValue<T>)
            out = (u32)mpGetEnumChecked(*value);
        else
            out = mpConvertToU32(*value);
        return true;
    }
    else
        return mpBaseVariable::GetAsU32(out);
}

template <class T>
bool mpVariable<T>::GetCommonValue(mpBaseVariable* multiple, T& out)
{
    // A multiple variable stands for several: its value is the one its members share, read
    // through its first member's variable (descending through nested multiple variables).
    mpBaseVariable* source = multiple;
    while (source && source->IsMultiple())
    {
        if (!source->AreAllMembersEqual() || source->GetFullType() != GetFullType())
            return false;
        source = source->GetFirstMemberVariable();
    }
    return source && source != multiple && ReadValueOf(source, out);
}

template <class T>
bool mpVariable<T>::ReadValueOf(mpBaseVariable* source, T& out)
{
    if (!source)
        return false;
    if (source->IsMultiple())
        return GetCommonValue(source, out);
    if (mpVariable<T>* typed = dynamic_cast<mpVariable<T>*>(source))
    {
        const T* value = typed->GetValuePtr();
        if (!value)
            return false;
        out = *value;
        return true;
    }
    if constexpr (mpIsEnumValue<T>)
    {
        // Another enumeration type shares the number: its 32-bit value is taken.
        s32 raw = 0;
        if (source->GetFullType() != GetFullType() || !source->GetAsS32(raw))
            return false;
        mpSetEnumRaw(out, raw);
        return true;
    }
    return false;
}

template <class T>
bool mpVariable<T>::Copy(mpBaseVariable* _pVariable)
{
    if (!_pVariable)
        return false;
    OX_ASSERT(GetFullType() == _pVariable->GetFullType(), "CORE", "Type mismatch");
    OX_ASSERT(this != _pVariable, "CORE",
              "Copy cannot be used if variable is the same (even if instances are different) ");
    if (GetFullType() != _pVariable->GetFullType())
        return false;
    // The value is read into a copy first: the accessor genres hand out a shared read
    // cache that our own reads or writes could overwrite.
    T value = GetDefaultValue();
    if (!ReadValueOf(_pVariable, value))
        return false;
    SetValue(value);
    return mpBaseVariable::Copy(_pVariable);
}

template <class T>
bool mpVariable<T>::IsEqual(mpBaseVariable* other)
{
    if (!other || other->GetFullType() != GetFullType())
        return false;
    if (other->IsMultiple())
        return other->IsEqual(this);
    const T* mine = GetValuePtr();
    if (!mine)
        return false;
    // Read ours completely before the other is read: both may share one read cache.
    T mineCopy{};
    if (UsesReadCache())
    {
        mineCopy = *mine;
        mine = &mineCopy;
    }
    if (mpVariable<T>* typed = dynamic_cast<mpVariable<T>*>(other))
    {
        const T* theirs = typed->GetValuePtr();
        return theirs && AreValuesEqual(*mine, *theirs);
    }
    T theirs = GetDefaultValue();
    return ReadValueOf(other, theirs) && AreValuesEqual(*mine, theirs);
}

#include "mpGenre.h"
