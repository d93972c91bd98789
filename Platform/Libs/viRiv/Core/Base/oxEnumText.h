#pragma once
// Enumerations written by name in configuration files, property files and
// scripts.
//
// Each enumeration comes with a declaration table: one text per enumerator,
// "Prefix" + "NAME" optionally followed by " = " and an integer or hexadecimal
// value, then a null entry, then the prefix itself. oxEnumText<E> turns the
// table, once and on first use, into the maps value -> name and name -> value
// (names without the prefix). OX_ENUM declares an enumeration and its table
// from one list, at namespace scope:
//
//   OX_ENUM(rsEConfig, rsEConfig_HIGH = 0, rsEConfig_MEDIUM, rsEConfig_LOW)
//
// A hand-written table is declared with an overload found by argument lookup:
//   inline const char* const* oxEnumGetDeclaration(MyEnum*) { return s_MyTable; }
#include <atomic>
#include <cstring>
#include <map>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxTypes.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

// Name order of the tables: byte-wise, case-sensitive. Transparent, so a
// look-up by text does not intern the text.
struct oxEnumNameLess
{
    typedef void is_transparent;
    bool operator()(const oxFixedString& a, const oxFixedString& b) const
    {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
    bool operator()(const oxFixedString& a, const char* b) const { return std::strcmp(a.c_str(), b) < 0; }
    bool operator()(const char* a, const oxFixedString& b) const { return std::strcmp(a, b.c_str()) < 0; }
};

// The two maps of one enumeration; the parsing is shared by every E.
class oxEnumTextBase : public oxGlobalObject
{
public:
    typedef std::map<s32, oxFixedString> ValueMap;
    typedef std::map<oxFixedString, s32, oxEnumNameLess> NameMap;

    // Parses the table (entries, null, prefix); nothing when it is null.
    explicit oxEnumTextBase(const char* const* declarations);
    ~oxEnumTextBase() override;
    oxEnumTextBase(const oxEnumTextBase&) = delete;
    oxEnumTextBase& operator=(const oxEnumTextBase&) = delete;

    // The value's name, or null when the value has none.
    const oxFixedString* GetText(s32 value) const;
    // The characters from pos to the end, looked up whole and exactly. Found:
    // value set, pos moved past the name, true. Otherwise nothing changes.
    bool FromText(const oxString& text, s32& value, u32& pos) const;
    bool FromText(const char* text, s32& value) const;

    const ValueMap& GetValueMap() const { return m_ValueMap; }
    const NameMap& GetNameMap() const { return m_NameMap; }

protected:
    // Hands a new table to the global registry, which destroys it at exit.
    static void RegisterTable(oxEnumTextBase* table);
    // Serialises the first creation of every table.
    static void LockCreation();
    static void UnlockCreation();

private:
    void Parse(const char* const* declarations);

    ValueMap m_ValueMap;
    NameMap m_NameMap;
};

template <class E>
class oxEnumText : public oxEnumTextBase
{
public:
    static oxEnumText* s_GetInstance()
    {
        oxEnumText* table = s_pInstance.load(std::memory_order_acquire);
        if (table)
            return table;
        LockCreation();
        table = s_pInstance.load(std::memory_order_relaxed);
        if (!table)
        {
            table = OX_NEW(0) oxEnumText();
            s_pInstance.store(table, std::memory_order_release);
            RegisterTable(table);
        }
        UnlockCreation();
        return table;
    }

    ~oxEnumText() override
    {
        oxEnumText* self = this;
        s_pInstance.compare_exchange_strong(self, nullptr);
    }

    using oxEnumTextBase::FromText;
    bool FromText(const oxString& text, E& value, u32& pos) const
    {
        s32 v;
        if (!oxEnumTextBase::FromText(text, v, pos))
            return false;
        value = static_cast<E>(v);
        return true;
    }

private:
    oxEnumText() : oxEnumTextBase(oxEnumGetDeclaration(static_cast<E*>(nullptr))) {}

    static inline std::atomic<oxEnumText*> s_pInstance{nullptr};
};

// Shared by every oxEnum<E>: the report of a read of an unset value, and the
// text forms through a table.
void oxEnumReportNotInitialized(s32 value);
bool oxEnumReadText(const oxEnumTextBase& table, const oxString& text, u32& pos, s32& value);
void oxEnumWriteText(const oxEnumTextBase& table, s32 value, oxString& out);

// One enumeration value; 0xCDCDCDCD marks a value never set, or whose last
// text input failed.
template <class E>
class oxEnum
{
public:
    static constexpr s32 s_NotInitialized = (s32)0xCDCDCDCD;

    oxEnum() = default;
    oxEnum(E value) : m_iValue((s32)value) {}
    oxEnum& operator=(E value)
    {
        m_iValue = (s32)value;
        return *this;
    }

    bool IsValid() const { return m_iValue != s_NotInitialized; }
    // Reports a read of an unset value (and returns it).
    s32 GetValue() const
    {
        if (!IsValid())
            oxEnumReportNotInitialized(m_iValue);
        return m_iValue;
    }
    E Get() const { return static_cast<E>(GetValue()); }
    void SetValue(s32 value) { m_iValue = value; }

    // A name of the table, else a decimal integer; otherwise the value
    // becomes unset and false is returned (nothing is logged).
    bool ReadText(const oxString& text, u32& pos)
    {
        return oxEnumReadText(*oxEnumText<E>::s_GetInstance(), text, pos, m_iValue);
    }
    // The value's name, or its decimal form when it has none.
    void WriteText(oxString& out) const { oxEnumWriteText(*oxEnumText<E>::s_GetInstance(), m_iValue, out); }

    bool operator==(const oxEnum& o) const { return m_iValue == o.m_iValue; }
    bool operator!=(const oxEnum& o) const { return m_iValue != o.m_iValue; }
    bool operator==(E value) const { return m_iValue == (s32)value; }
    bool operator!=(E value) const { return m_iValue != (s32)value; }

private:
    s32 m_iValue = s_NotInitialized;
};

// --- OX_ENUM: the enumeration and its table from one list -----------------
#define OX_ENUM_PARENS ()
#define OX_ENUM_EXPAND(...) OX_ENUM_EXPAND4(OX_ENUM_EXPAND4(OX_ENUM_EXPAND4(OX_ENUM_EXPAND4(__VA_ARGS__))))
#define OX_ENUM_EXPAND4(...) OX_ENUM_EXPAND3(OX_ENUM_EXPAND3(OX_ENUM_EXPAND3(OX_ENUM_EXPAND3(__VA_ARGS__))))
#define OX_ENUM_EXPAND3(...) OX_ENUM_EXPAND2(OX_ENUM_EXPAND2(OX_ENUM_EXPAND2(OX_ENUM_EXPAND2(__VA_ARGS__))))
#define OX_ENUM_EXPAND2(...) OX_ENUM_EXPAND1(OX_ENUM_EXPAND1(OX_ENUM_EXPAND1(OX_ENUM_EXPAND1(__VA_ARGS__))))
#define OX_ENUM_EXPAND1(...) __VA_ARGS__
#define OX_ENUM_STRINGS(...) __VA_OPT__(OX_ENUM_EXPAND(OX_ENUM_STRINGS_STEP(__VA_ARGS__)))
#define OX_ENUM_STRINGS_STEP(first, ...) #first, __VA_OPT__(OX_ENUM_STRINGS_AGAIN OX_ENUM_PARENS(__VA_ARGS__))
#define OX_ENUM_STRINGS_AGAIN() OX_ENUM_STRINGS_STEP
// The prefix "E_" as one literal: two adjacent literals in the table would read
// as a missing comma to the linters.
#define OX_ENUM_TEXT(x) #x
#define OX_ENUM_PREFIX(E) OX_ENUM_TEXT(E##_)

// Entries with an explicit value are written "NAME = value"; no trailing comma.
// Up to 256 enumerators. The underlying type is fixed: property sets, scripts and saves
// store any 32-bit value in these fields, and the code reading them handles the ones
// outside the list.
#define OX_ENUM(E, ...)                                                                                        \
    enum E : int                                                                                               \
    {                                                                                                          \
        __VA_ARGS__                                                                                            \
    };                                                                                                         \
    inline const char* const* oxEnumGetDeclaration(E*)                                                         \
    {                                                                                                          \
        static const char* const s_Declarations[] = {OX_ENUM_STRINGS(__VA_ARGS__) nullptr, OX_ENUM_PREFIX(E)}; \
        return s_Declarations;                                                                                 \
    }
