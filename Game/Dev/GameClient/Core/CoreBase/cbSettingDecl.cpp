/*
 * Checks setting texts against their declared rows and turns a row's default text into a typed
 * value. The cbReadSettingDefault overloads each pair a C++ type with one setting type and share
 * ReadDefault, which passes the default through cbSettingTextIsValid before converting it. No
 * state is kept, so calls can come in any order.
 */
#include "cbSettingDecl.h"

#include "mmPnt.h"
#include "mpValueTypes.h"
#include "oxString.h"

namespace
{
// Both bounds are inclusive. The comparison is made in f64, which holds every u32, s32 and f32
// exactly, so no value is rounded across a limit.
template <class T>
bool ParsesInRange(const cbSettingDecl& setting, const oxString& text)
{
    T value{};
    if (!mpValueFromString(value, text))
        return false;
    const f64 number = (f64)value;
    return !(number < setting.m_fMin || number > setting.m_fMax);
}
} // namespace

const char* cbSettingFileType(cbESettingType type)
{
    switch (type)
    {
    case cbESettingType_BOOL:
        return "oxBool";
    // A U8 row has no file type of its own; its narrower range is enforced only by
    // cbSettingTextIsValid.
    case cbESettingType_U32:
    case cbESettingType_U8:
        return "u32";
    case cbESettingType_S32:
        return "s32";
    case cbESettingType_F32:
        return "f32";
    case cbESettingType_STRING:
    case cbESettingType_ENUM:
        return "oxString";
    case cbESettingType_P3F:
        return "P3f";
    }
    return "";
}

namespace
{
template <class T>
bool ReadDefault(const cbSettingDecl& setting, cbESettingType type, T& value)
{
    T read{};
    // The validity check must precede the oxString construction, because it is what turns away a
    // null default.
    if (setting.m_eType != type || !cbSettingTextIsValid(setting, setting.m_szDefault) ||
        !mpValueFromString(read, oxString(setting.m_szDefault)))
        return false;
    // Assigned only after a full parse, so a failure leaves the caller's variable as it was.
    value = read;
    return true;
}
} // namespace

bool cbReadSettingDefault(const cbSettingDecl& setting, bool& value)
{
    return ReadDefault(setting, cbESettingType_BOOL, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, u32& value)
{
    return ReadDefault(setting, cbESettingType_U32, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, s32& value)
{
    return ReadDefault(setting, cbESettingType_S32, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, u8& value)
{
    return ReadDefault(setting, cbESettingType_U8, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, f32& value)
{
    return ReadDefault(setting, cbESettingType_F32, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, oxString& value)
{
    // An ENUM row fails here although its file type is also "oxString", since the setting types
    // must match exactly.
    return ReadDefault(setting, cbESettingType_STRING, value);
}

bool cbReadSettingDefault(const cbSettingDecl& setting, P3f& value)
{
    return ReadDefault(setting, cbESettingType_P3F, value);
}

bool cbSettingTextIsValid(const cbSettingDecl& setting, const char* text)
{
    if (!text)
        return false;
    const oxString value(text);
    switch (setting.m_eType)
    {
    case cbESettingType_BOOL:
    {
        bool read = false;
        return mpValueFromString(read, value);
    }
    case cbESettingType_U32:
    // Parsed as u32 so the row's limits decide: "255" passes, while "256" is read whole and
    // refused by the maximum of 255.
    case cbESettingType_U8:
        return ParsesInRange<u32>(setting, value);
    case cbESettingType_S32:
        return ParsesInRange<s32>(setting, value);
    case cbESettingType_F32:
        return ParsesInRange<f32>(setting, value);
    case cbESettingType_STRING:
        return true;
    case cbESettingType_ENUM:
    {
        const oxEnumTextBase* names = setting.m_pfnEnumNames ? setting.m_pfnEnumNames() : nullptr;
        s32 read = 0;
        return names && mpEnumFromString(*names, read, value);
    }
    case cbESettingType_P3F:
    {
        P3f read;
        return mpValueFromString(read, value);
    }
    }
    return false;
}
