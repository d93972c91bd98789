#pragma once
// The program's global settings: one tree of typed values addressed by paths
// ("Application/ScreenWidth", "Timer/LimitDeltaCPUTime"), filled from
// "Data/Config/GlobalSettings.cfg" and then overridden by the command line.
//
// The program's readers declare the settings they read in tables (cbSettingDecl.h)
// and read a row with Read, which brings the row's default and range. The Get
// family leaves the caller's variable alone when the path is missing or does not
// convert; the OrAdd getters also create the missing setting (in memory only) so
// the tree ends up listing every option the program asked for. Names in paths are
// compared without case.
//
// Main thread only; there is no lock.
#include <type_traits>

#include "mmPntFwd.h"
#include "oxEnumText.h"
#include "oxTypes.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;
class oxFixedString;
class oxEnumTextBase;
class mpPropertyTree;
class mpBaseVariable;
class mpProperty;
struct mgColor;
struct cbSettingDecl;
class cglSettingsReader;

class cbGlobalSettings
{
public:
    // False when an instance exists already (that one stays).
    static bool Create();
    // Deletes the instance and every setting; nothing without an instance.
    static void Destroy();
    // The instance; reports "NULL pointer!" and answers null when there is none.
    static cbGlobalSettings* s_GetInstance();
    // The instance or null, without a report (for code that may run without settings).
    static cbGlobalSettings* s_GetInstanceIfAny() { return ms_pInstance; }
    // The game loop's reader over the instance (it misses while there is none),
    // which amaWireLinks puts in cglLinks.
    static const cglSettingsReader* s_GetSettingsReader();

    virtual ~cbGlobalSettings();

    // load true: reads the property file at path. On success the tree is replaced by
    // the file's content and the read's result returned; a file that cannot be read or
    // parsed is reported and leaves the tree as it was (false). load false is refused
    // (false): the settings are never written back.
    bool SerializeFile(const char* path, bool load);

    // Takes over the command-line options (paths with text values): same-named
    // settings receive the argument's text in their own type; missing paths become
    // text settings. The path index is rebuilt afterwards. A null set only rebuilds it.
    void ApplyCommandLine(mpPropertyTree* commandLine);

    // --- Get family: true with the value written when the path holds a value that
    // converts; otherwise false and the variable is left as it was.
    bool GetBool(const char* path, bool& value);
    // Unsigned 32-bit conversion (a float goes through a 64-bit integer).
    bool GetInt(const char* path, u32& value);
    bool GetInt(const char* path, s32& value);
    // Signed 32-bit conversion (a float is truncated toward zero).
    bool GetIntSigned(const char* path, s32& value);
    bool GetFloat(const char* path, f32& value);
    // A value above 255 is reported as an error and leaves the variable alone (false).
    bool GetUInt8(const char* path, u8& value);
    bool GetString(const char* path, oxString& value);
    bool GetFixedString(const char* path, oxFixedString& value);
    bool GetColor(const char* path, mgColor& value);
    bool GetPoint(const char* path, P2f& value);
    bool GetPoint(const char* path, P3f& value);
    bool GetPoint(const char* path, P4f& value);
    bool GetPoint(const char* path, P2s32& value);
    bool GetPoint(const char* path, P3s32& value);
    bool GetPoint(const char* path, P4s32& value);
    bool GetPoint(const char* path, P2u32& value);
    bool GetPoint(const char* path, P3u32& value);
    bool GetPoint(const char* path, P4u32& value);
    // An enumeration written by its value name (without the common prefix) or a number.
    template <class E>
    bool GetEnum(const char* path, E& value)
    {
        s32 raw = 0;
        if (!GetEnumValue(path, *oxEnumText<E>::s_GetInstance(), raw))
            return false;
        value = static_cast<E>(raw);
        return true;
    }

    // --- OrAdd family: the Get's value when it succeeds; otherwise the setting is made
    // (or its unreadable value overwritten) with the default, which is returned.
    bool GetBoolOrAdd(const char* path, bool defaultValue);
    // Signed variable, default written with "%d".
    s32 GetUIntOrAdd(const char* path, s32 defaultValue);
    // Unsigned variable, default written with "%u".
    u32 GetUIntOrAddUnsigned(const char* path, u32 defaultValue);
    // Float variable, default written with "%.10g".
    f32 GetFloatOrAdd(const char* path, f32 defaultValue);
    mgColor GetColorOrAdd(const char* path, const mgColor& defaultValue);
    P2f GetPointOrAdd(const char* path, const P2f& defaultValue);
    P3f GetPointOrAdd(const char* path, const P3f& defaultValue);
    P4f GetPointOrAdd(const char* path, const P4f& defaultValue);
    P2s32 GetPointOrAdd(const char* path, const P2s32& defaultValue);
    P3s32 GetPointOrAdd(const char* path, const P3s32& defaultValue);
    P4s32 GetPointOrAdd(const char* path, const P4s32& defaultValue);
    P2u32 GetPointOrAdd(const char* path, const P2u32& defaultValue);
    P3u32 GetPointOrAdd(const char* path, const P3u32& defaultValue);
    P4u32 GetPointOrAdd(const char* path, const P4u32& defaultValue);
    template <class E>
    E GetEnumOrAdd(const char* path, E defaultValue)
    {
        E value = defaultValue;
        if (GetEnum(path, value))
            return value;
        AddEnumValue(path, *oxEnumText<E>::s_GetInstance(), (s32)defaultValue);
        return defaultValue;
    }

    // --- Declared settings (cbSettingDecl.h): value takes the row's default, then the
    // setting's value when it is present, converts and lies in the row's range (true).
    // A present value that does not convert or lies outside the range is reported as a
    // warning and the default used (false). Rows made with Added() store the default
    // when no readable value is found, as the OrAdd getters do. A row of another type
    // than the variable is an error and leaves value alone.
    bool Read(const cbSettingDecl& setting, bool& value);
    bool Read(const cbSettingDecl& setting, u32& value);
    bool Read(const cbSettingDecl& setting, s32& value);
    bool Read(const cbSettingDecl& setting, u8& value);
    bool Read(const cbSettingDecl& setting, f32& value);
    bool Read(const cbSettingDecl& setting, oxString& value);
    bool Read(const cbSettingDecl& setting, P3f& value);
    template <class E>
    requires std::is_enum_v<E>
    bool Read(const cbSettingDecl& setting, E& value)
    {
        s32 raw = (s32)value;
        const bool read = ReadEnum(setting, raw);
        value = static_cast<E>(raw);
        return read;
    }

    // The tree itself (debug views, tests).
    mpPropertyTree& GetSettings() { return *m_oSettings; }

    static cbGlobalSettings* ms_pInstance;

private:
    cbGlobalSettings();
    cbGlobalSettings(const cbGlobalSettings&) = delete;
    cbGlobalSettings& operator=(const cbGlobalSettings&) = delete;

    // The variable at path, null when the path is missing or holds none.
    mpBaseVariable* FindVariable(const char* path);
    bool GetEnumValue(const char* path, const oxEnumTextBase& table, s32& value);
    void AddEnumValue(const char* path, const oxEnumTextBase& table, s32 value);
    bool ReadEnum(const cbSettingDecl& setting, s32& value);
    template <class T>
    bool ReadDeclared(const cbSettingDecl& setting, T& value, bool (cbGlobalSettings::*get)(const char*, T&));
    // The OrAdd getters (defined in the .cpp): what get reads, else the default stored.
    template <class T>
    T GetOrAdd(const char* path, const T& defaultValue, bool (cbGlobalSettings::*get)(const char*, T&));
    template <class T>
    void StoreDefault(const char* path, const T& defaultValue);
    void StoreDefaultText(const char* path, const oxString& text, mpProperty* created);

    // Owned; a pointer keeps the property headers out of every reader of this one.
    mpPropertyTree* m_oSettings;
};

// Factor applied to the city's outgoing amounts; 1.0 at start.
const f64* GetGlobalEconomyFactor();
void SetGlobalEconomyFactor(const f64& factor);
