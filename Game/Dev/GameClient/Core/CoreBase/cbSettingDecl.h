#pragma once
// A setting a class reads from the global settings: its path, its type, its
// default (written as the settings file writes it) and the values it accepts.
// Each reader lists its settings in one table beside its class and reads a row
// with cbGlobalSettings::Read; cbDeclared picks a row by path at compile time,
// so a path missing from the table does not compile. A new setting is one row
// in its reader's table and one line in Data/Config/GlobalSettings.cfg.
#include <cstddef>
#include <limits>

#include "mmPntFwd.h"
#include "oxEnumText.h"
#include "oxTypes.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

enum cbESettingType : u8
{
    cbESettingType_BOOL,   // file type "oxBool"
    cbESettingType_U32,    // file type "u32"
    cbESettingType_S32,    // file type "s32"
    cbESettingType_U8,     // file type "u32", 0 to 255
    cbESettingType_F32,    // file type "f32"
    cbESettingType_STRING, // file type "oxString"
    cbESettingType_ENUM,   // file type "oxString" holding a value name or a number
    cbESettingType_P3F,    // file type "P3f": three floats "x,y,z"
};

// The type name the settings file gives a setting of this type.
const char* cbSettingFileType(cbESettingType type);

struct cbSettingDecl
{
    const char* m_szPath;
    cbESettingType m_eType;
    const char* m_szDefault;
    // Numbers outside [min, max] are refused; not used for texts and switches.
    f64 m_fMin;
    f64 m_fMax;
    // True: a read that finds no readable value stores the default in the tree.
    bool m_bAddWhenMissing;
    // The value names of an ENUM setting; null for the other types.
    const oxEnumTextBase* (*m_pfnEnumNames)();

    static constexpr f64 s_fNoLimit = std::numeric_limits<f64>::infinity();

    static constexpr cbSettingDecl Bool(const char* path, const char* defaultText)
    {
        return {path, cbESettingType_BOOL, defaultText, 0.0, 1.0, false, nullptr};
    }
    static constexpr cbSettingDecl U32(const char* path, const char* defaultText, f64 min = 0.0, f64 max = 4294967295.0)
    {
        return {path, cbESettingType_U32, defaultText, min, max, false, nullptr};
    }
    static constexpr cbSettingDecl S32(const char* path, const char* defaultText, f64 min = -2147483648.0,
                                       f64 max = 2147483647.0)
    {
        return {path, cbESettingType_S32, defaultText, min, max, false, nullptr};
    }
    static constexpr cbSettingDecl U8(const char* path, const char* defaultText)
    {
        return {path, cbESettingType_U8, defaultText, 0.0, 255.0, false, nullptr};
    }
    static constexpr cbSettingDecl F32(const char* path, const char* defaultText, f64 min = -s_fNoLimit,
                                       f64 max = s_fNoLimit)
    {
        return {path, cbESettingType_F32, defaultText, min, max, false, nullptr};
    }
    static constexpr cbSettingDecl Point3(const char* path, const char* defaultText)
    {
        return {path, cbESettingType_P3F, defaultText, 0.0, 0.0, false, nullptr};
    }
    static constexpr cbSettingDecl String(const char* path, const char* defaultText)
    {
        return {path, cbESettingType_STRING, defaultText, 0.0, 0.0, false, nullptr};
    }
    template <class E>
    static constexpr cbSettingDecl Enum(const char* path, const char* defaultText)
    {
        return {path, cbESettingType_ENUM, defaultText, 0.0, 0.0, false, &EnumNames<E>};
    }
    // The same row, stored with its default when the read finds no readable value.
    constexpr cbSettingDecl Added() const
    {
        cbSettingDecl added = *this;
        added.m_bAddWhenMissing = true;
        return added;
    }

private:
    template <class E>
    static const oxEnumTextBase* EnumNames()
    {
        return oxEnumText<E>::s_GetInstance();
    }
};

// The rows one class declares.
struct cbSettingTable
{
    const cbSettingDecl* m_pRows;
    u32 m_uCount;

    const cbSettingDecl* begin() const { return m_pRows; }
    const cbSettingDecl* end() const { return m_pRows + m_uCount; }
};

template <size_t N>
constexpr cbSettingTable cbMakeSettingTable(const cbSettingDecl (&rows)[N])
{
    return {rows, (u32)N};
}

consteval bool cbSamePath(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b)
    {}
    return *a == *b;
}

// The row of table whose path is path; a path the table lacks stops the build.
template <size_t N>
consteval const cbSettingDecl& cbDeclared(const cbSettingDecl (&table)[N], const char* path)
{
    for (const cbSettingDecl& row : table)
        if (cbSamePath(row.m_szPath, path))
            return row;
    throw "the setting is not declared in this table";
}

// True when text reads as a value of the row's type that lies in its range.
bool cbSettingTextIsValid(const cbSettingDecl& setting, const char* text);

// The row's default in the variable's type: false, and value left alone, when the
// row is of another type or its default does not read.
bool cbReadSettingDefault(const cbSettingDecl& setting, bool& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, u32& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, s32& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, u8& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, f32& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, oxString& value);
bool cbReadSettingDefault(const cbSettingDecl& setting, P3f& value);
