#pragma once
// The value types a property variable can carry: their type numbers and
// names, and the per-type operations the generic variable calls (text form,
// comparison, binary payload). The operations of the concrete types are out
// of line (mpValueTypes.cpp for scalars, mpVectorValue.cpp for vectors);
// enumerations go through their oxEnumText table (templates below).
//
// Numbers: 0..25 for the scalar types, bit 31 added for a vector of the type
// in the low bits (no vector of oxBool (8) nor of enumerations (11)).
#include <type_traits>

#include "mmPnt.h"
#include "mmText.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

// The 32-bit signed "long" of the stored formats: its own type (number 24),
// distinct from s32 (number 3).
struct mpLong
{
    s32 m_Value = 0;

    mpLong() = default;
    constexpr mpLong(s32 value) : m_Value(value) {}
    constexpr operator s32() const { return m_Value; }
};
static_assert(sizeof(mpLong) == 4, "mpLong is 32 bits");

enum mpEValueType : s32
{
    mpEValueType_S64 = 0,
    mpEValueType_U64 = 1,
    mpEValueType_U32 = 2,
    mpEValueType_S32 = 3,
    mpEValueType_U16 = 4,
    mpEValueType_S16 = 5,
    mpEValueType_U8 = 6,
    mpEValueType_S8 = 7,
    mpEValueType_BOOL = 8,
    mpEValueType_F32 = 9,
    mpEValueType_F64 = 10,
    mpEValueType_ENUM = 11,
    mpEValueType_STRING = 12,
    mpEValueType_COLOR = 13,
    mpEValueType_P4F = 14,
    mpEValueType_P3F = 15,
    mpEValueType_P2F = 16,
    mpEValueType_P4S32 = 17,
    mpEValueType_P3S32 = 18,
    mpEValueType_P2S32 = 19,
    mpEValueType_P4U32 = 20,
    mpEValueType_P3U32 = 21,
    mpEValueType_P2U32 = 22,
    mpEValueType_UNISTRING = 23,
    mpEValueType_LONG = 24,
    mpEValueType_FIXEDSTRING = 25,
    mpEValueType_COUNT = 26,
};

// --- enumeration values: a plain enumeration with a text table, or its oxEnum wrapper
template <class T>
struct mpEnumTraits
{
    static constexpr bool s_bIsEnum = std::is_enum_v<T>;
};
template <class E>
struct mpEnumTraits<oxEnum<E>>
{
    static constexpr bool s_bIsEnum = true;
};
template <class T>
inline constexpr bool mpIsEnumValue = mpEnumTraits<T>::s_bIsEnum;

// --- type numbers (compile time): mpGetBindedNumber((Type*)0)
constexpr s32 mpGetBindedNumber(const s64*) { return mpEValueType_S64; }
constexpr s32 mpGetBindedNumber(const u64*) { return mpEValueType_U64; }
constexpr s32 mpGetBindedNumber(const u32*) { return mpEValueType_U32; }
constexpr s32 mpGetBindedNumber(const s32*) { return mpEValueType_S32; }
constexpr s32 mpGetBindedNumber(const u16*) { return mpEValueType_U16; }
constexpr s32 mpGetBindedNumber(const s16*) { return mpEValueType_S16; }
constexpr s32 mpGetBindedNumber(const u8*) { return mpEValueType_U8; }
constexpr s32 mpGetBindedNumber(const s8*) { return mpEValueType_S8; }
constexpr s32 mpGetBindedNumber(const bool*) { return mpEValueType_BOOL; }
constexpr s32 mpGetBindedNumber(const f32*) { return mpEValueType_F32; }
constexpr s32 mpGetBindedNumber(const f64*) { return mpEValueType_F64; }
constexpr s32 mpGetBindedNumber(const oxString*) { return mpEValueType_STRING; }
constexpr s32 mpGetBindedNumber(const mgColor*) { return mpEValueType_COLOR; }
constexpr s32 mpGetBindedNumber(const P4f*) { return mpEValueType_P4F; }
constexpr s32 mpGetBindedNumber(const P3f*) { return mpEValueType_P3F; }
constexpr s32 mpGetBindedNumber(const P2f*) { return mpEValueType_P2F; }
constexpr s32 mpGetBindedNumber(const P4s32*) { return mpEValueType_P4S32; }
constexpr s32 mpGetBindedNumber(const P3s32*) { return mpEValueType_P3S32; }
constexpr s32 mpGetBindedNumber(const P2s32*) { return mpEValueType_P2S32; }
constexpr s32 mpGetBindedNumber(const P4u32*) { return mpEValueType_P4U32; }
constexpr s32 mpGetBindedNumber(const P3u32*) { return mpEValueType_P3U32; }
constexpr s32 mpGetBindedNumber(const P2u32*) { return mpEValueType_P2U32; }
constexpr s32 mpGetBindedNumber(const oxUniString*) { return mpEValueType_UNISTRING; }
constexpr s32 mpGetBindedNumber(const mpLong*) { return mpEValueType_LONG; }
constexpr s32 mpGetBindedNumber(const oxFixedString*) { return mpEValueType_FIXEDSTRING; }
template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
constexpr s32 mpGetBindedNumber(const E*)
{
    return mpEValueType_ENUM;
}
template <class E>
constexpr s32 mpGetBindedNumber(const oxEnum<E>*)
{
    return mpEValueType_ENUM;
}
template <class T>
constexpr s32 mpGetBindedNumber(const oxVector<T>*)
{
    constexpr s32 element = mpGetBindedNumber((const T*)nullptr);
    static_assert(element != mpEValueType_BOOL && element != mpEValueType_ENUM,
                  "there is no vector of booleans nor of enumerations");
    return (s32)(0x80000000u | (u32)element);
}

// Vector value types (the 24 of them) are recognised by this trait.
template <class T>
struct mpIsVectorValueT : std::false_type
{};
template <class T>
struct mpIsVectorValueT<oxVector<T>> : std::true_type
{};
template <class T>
inline constexpr bool mpIsVectorValue = mpIsVectorValueT<T>::value;

// --- type names ("f32", "oxVector<P3f>", "Enum" ...)
// Name of a full type number; null for a number that no value type has.
const char* mpGetTypeName(s32 fullType);
// Full type number of a name (exact, case-sensitive); -1 when unknown.
s32 mpGetTypeNumber(const char* name);

// --- integer and float readers of the text forms: mmText.h

// --- per-type operations of the concrete value types
// ToString: numbers, colours and points append; the three string types assign.
// FromString: parses from position 0 into value; false when nothing could be read
//   (value then as it was). The string types always succeed.
// IsEqual: exact for numbers (NaN equals nothing), letter case ignored for oxString
//   and oxUniString, identity for oxFixedString.
// Serialize: the binary payload (little-endian bytes; strings as count + characters).
#define MP_DECLARE_VALUE_OPS(T)                                       \
    void mpValueToString(const T& value, oxString& out);              \
    bool mpValueFromString(T& value, const oxString& text);           \
    bool mpValueFromString(T& value, const oxString& text, u32& pos); \
    bool mpValueIsEqual(const T& a, const T& b);                      \
    bool mpValueSerialize(T& value, oxStreamIO& stream);

MP_DECLARE_VALUE_OPS(s64)
MP_DECLARE_VALUE_OPS(u64)
MP_DECLARE_VALUE_OPS(u32)
MP_DECLARE_VALUE_OPS(s32)
MP_DECLARE_VALUE_OPS(u16)
MP_DECLARE_VALUE_OPS(s16)
MP_DECLARE_VALUE_OPS(u8)
MP_DECLARE_VALUE_OPS(s8)
MP_DECLARE_VALUE_OPS(bool)
MP_DECLARE_VALUE_OPS(f32)
MP_DECLARE_VALUE_OPS(f64)
MP_DECLARE_VALUE_OPS(oxString)
MP_DECLARE_VALUE_OPS(mgColor)
MP_DECLARE_VALUE_OPS(P4f)
MP_DECLARE_VALUE_OPS(P3f)
MP_DECLARE_VALUE_OPS(P2f)
MP_DECLARE_VALUE_OPS(P4s32)
MP_DECLARE_VALUE_OPS(P3s32)
MP_DECLARE_VALUE_OPS(P2s32)
MP_DECLARE_VALUE_OPS(P4u32)
MP_DECLARE_VALUE_OPS(P3u32)
MP_DECLARE_VALUE_OPS(P2u32)
MP_DECLARE_VALUE_OPS(oxUniString)
MP_DECLARE_VALUE_OPS(mpLong)
MP_DECLARE_VALUE_OPS(oxFixedString)

// The text of exactly two double quotes, which stands for the empty string.
bool mpIsQuotedEmpty(const oxString& text);

// --- enumerations, through the table of their type
void mpEnumToString(const oxEnumTextBase& table, s32 value, oxString& out);
// The whole text as a name of the table, else an integer token; false when neither.
bool mpEnumFromString(const oxEnumTextBase& table, s32& value, const oxString& text);

template <class E>
inline const oxEnumTextBase& mpGetEnumTable(const E*)
{
    return *oxEnumText<E>::s_GetInstance();
}
template <class E>
inline const oxEnumTextBase& mpGetEnumTable(const oxEnum<E>*)
{
    return *oxEnumText<E>::s_GetInstance();
}
// Raw 32-bit value (no report for an unset oxEnum: writers show its bits).
template <class E>
inline s32 mpGetEnumRaw(const E& value)
{
    return (s32)value;
}
template <class E>
inline s32 mpGetEnumRaw(const oxEnum<E>& value)
{
    return value.IsValid() ? value.GetValue() : oxEnum<E>::s_NotInitialized;
}
template <class E>
inline void mpSetEnumRaw(E& value, s32 raw)
{
    value = static_cast<E>(raw);
}
template <class E>
inline void mpSetEnumRaw(oxEnum<E>& value, s32 raw)
{
    value.SetValue(raw);
}
// The value read through the enumeration accessor (reports a value never set).
template <class E>
inline s32 mpGetEnumChecked(const E& value)
{
    return oxEnum<E>(value).GetValue();
}
template <class E>
inline s32 mpGetEnumChecked(const oxEnum<E>& value)
{
    return value.GetValue();
}
// 4-byte payload of an enumeration value.
bool mpEnumSerialize(s32& raw, oxStreamIO& stream);
