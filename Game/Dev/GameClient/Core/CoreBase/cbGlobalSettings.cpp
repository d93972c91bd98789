/*
 * Keeps the game's settings in one property tree and reads them by path. The tree is filled by
 * SerializeFile and then overlaid by ApplyCommandLine; this order matters, as a load resets the
 * tree and with it earlier command line values. Getters find a variable, convert it and leave the
 * caller's value alone on failure. The OrAdd getters also write their default into the tree, and
 * the Read functions check a setting against its cbSettingDecl, falling back to the declared
 * default. A single instance owns the tree, while the reader link and the economy factor exist
 * without it.
 */
#include "cbGlobalSettings.h"

#include "cbPools.h"
#include "cbSettingDecl.h"
#include "cglSettingsReader.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "mpGenre.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "mpValueTypes.h"
#include "mpXMLSerializer.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
const char* const kGlobalSettingsModule = "APPLI";

f64 s_fGlobalEconomyFactor = 1.0;

// The game loop reads "Timer/LimitDeltaCPUTime" through this reader; it misses while no settings exist.
class cbSettingsReaderLink : public cglSettingsReader
{
public:
    // Asks for the instance without the assert of s_GetInstance, because a miss is normal here:
    // the caller gets false and value stays as it was. The instance is looked up at each call, so
    // the link works across Create and Destroy.
    bool GetFloat(const char* path, f32& value) const override
    {
        cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
        return settings && settings->GetFloat(path, value);
    }
};
cbSettingsReaderLink s_ReaderLink;

// A value read through its type's own text reader.
template <class T>
bool ReadThroughText(mpBaseVariable* variable, T& value)
{
    // The variable is printed and parsed again as T, so the stored type need not be T; it is
    // enough that T's parser accepts the text.
    oxString text;
    if (!variable || !variable->ToString(text))
        return false;
    T parsed = value;
    if (!mpValueFromString(parsed, text))
        return false;
    value = parsed;
    return true;
}

// A value read with one of the variable's own converters; value is left alone when that fails.
template <class T>
bool ReadWith(mpBaseVariable* variable, bool (mpBaseVariable::*convert)(T&), T& value)
{
    // convert points to one of mpBaseVariable's GetAs members, which lets the number getters share
    // this null check and the rule that a failure changes nothing.
    T read{};
    if (!variable || !(variable->*convert)(read))
        return false;
    value = read;
    return true;
}
} // namespace

cbGlobalSettings* cbGlobalSettings::ms_pInstance = nullptr;

// --- life cycle -----------------------------------------------------------------------
cbGlobalSettings::cbGlobalSettings() : m_oSettings(OX_NEW(E_POOL_PROPERTIES) mpPropertyTree())
{
    // A failed allocation leaves m_oSettings null; Create checks for that and removes the
    // instance, so the other methods use the tree without testing it.
    if (m_oSettings)
        m_oSettings->CreateRoot();
}

cbGlobalSettings::~cbGlobalSettings()
{
    OX_DELETE(m_oSettings);
    m_oSettings = nullptr;
}

bool cbGlobalSettings::Create()
{
    if (ms_pInstance)
        return false;
    ms_pInstance = OX_NEW(E_POOL_APPLI) cbGlobalSettings();
    if (!ms_pInstance)
        return false;
    if (!ms_pInstance->m_oSettings)
    {
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings::Create: no memory for the settings tree");
        OX_DELETE(ms_pInstance);
        ms_pInstance = nullptr;
        return false;
    }
    return true;
}

void cbGlobalSettings::Destroy()
{
    if (!ms_pInstance)
        return;
    // The instance pointer is cleared before the delete, so a lookup made while the tree is torn
    // down misses instead of reaching a dying object.
    cbGlobalSettings* instance = ms_pInstance;
    ms_pInstance = nullptr;
    OX_DELETE(instance);
}

// The returned object is static, so the pointer may be held before Create and after Destroy; its
// reads simply fail then.
const cglSettingsReader* cbGlobalSettings::s_GetSettingsReader() { return &s_ReaderLink; }

cbGlobalSettings* cbGlobalSettings::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "UNKNOWN", "NULL pointer!");
    return ms_pInstance;
}

// --- file and command line ------------------------------------------------------------
bool cbGlobalSettings::SerializeFile(const char* path, bool load)
{
    if (!path || !*path)
    {
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings::SerializeFile: no file name");
        return false;
    }
    if (!load)
    {
        OX_WARNING(kGlobalSettingsModule, "cbGlobalSettings::SerializeFile: settings are never written back (%s)",
                   path);
        return false;
    }

    // The file is parsed completely before the tree is touched, so a broken file keeps
    // the settings as they were.
    oxXML document;
    if (!document.LoadFromFile(path))
    {
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings::SerializeFile: can't read settings file <%s> (%s)", path,
                 document.GetLastError().IsEmpty() ? "missing or unreadable" : document.GetLastError().c_str());
        return false;
    }

    // Noted before the reset, so a reload gets its index back, while a load into a tree without
    // one leaves building it to ApplyCommandLine.
    const bool hadFindMap = m_oSettings->HasFindMap();
    m_oSettings->ResetTree();
    mpProperty* root = m_oSettings->EnsureRoot();
    const bool read = root && mpSerializeXML(*root, &document, 1, mpPropertyTree::s_GetPlaceholderInstance());
    if (hadFindMap)
        m_oSettings->RebuildFindMap(); // the reader adds nodes behind the index's back
    if (!read)
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings::SerializeFile: Can't serialize <%s>", path);
    return read;
}

void cbGlobalSettings::ApplyCommandLine(mpPropertyTree* commandLine)
{
    // A null or empty command line changes no setting, but the index is still built at the end.
    mpProperty* lineRoot = commandLine ? commandLine->GetRoot() : nullptr;
    if (lineRoot && lineRoot->HasChildren())
    {
        // 1. Same-named settings (names without case, level by level) take the
        //    argument's text in their own type.
        mpIterator target;
        mpIterator source;
        m_oSettings->GetIterator(target);
        commandLine->GetIterator(source);
        if (target.IsValid() && source.IsValid())
            target.CopyValuesByName(source);

        // 2. Paths the settings lack become text settings holding a copy of the argument
        //    (the command line goes away before the settings do).
        oxVector<mpProperty*> stack;
        // Children are pushed last to first so that they pop in tree order: A, B, C go in as C, B,
        // A, and A is handled first, followed by its own children before B.
        for (s32 i = lineRoot->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(lineRoot->GetChild(i));
        while (!stack.empty())
        {
            mpProperty* node = stack.back();
            stack.pop_back();
            for (s32 i = node->GetChildCount() - 1; i >= 0; --i)
                stack.push_back(node->GetChild(i));
            mpBaseVariable* argument = node->GetRawVariable();
            if (!argument)
                continue;
            oxString path;
            if (!node->GetPath(path))
                continue;
            mpProperty* setting = m_oSettings->CreatePath(path.c_str());
            if (!setting)
                continue;
            oxString text;
            argument->ToString(text);
            // CreatePath serves old and new paths alike; a variable on the node tells that the
            // setting already existed.
            if (mpBaseVariable* existing = setting->GetRawVariable())
            {
                // Step 1 gave it the text already; tell when the text did not fit the
                // setting's type, as the setting then keeps its old value.
                mpBaseVariable* probe = existing->CreateDynVariable();
                // The text is tried on a spare variable of the setting's type, since testing on
                // the setting itself could change it. A probe that can't be made also counts as no
                // fit.
                const bool fits = probe && probe->FromString(text);
                OX_DELETE(probe);
                if (!fits)
                {
                    oxString kept;
                    existing->ToString(kept);
                    // The tree writes paths with a closing separator.
                    while (path.GetLength() > 0 && path[path.GetLength() - 1] == '/')
                        path.Erase(path.GetLength() - 1, 1);
                    OX_WARNING(
                        kGlobalSettingsModule,
                        "cbGlobalSettings::ApplyCommandLine: \"%s\" is no %s value for setting \"%s\", kept \"%s\"",
                        text.c_str(), existing->GetTypeName(), path.c_str(), kept.c_str());
                }
                continue;
            }
            if (mpBaseVariable* copy = argument->CreateDynVariable())
                OX_DELETE(setting->SetVariable(copy, nullptr));
        }
    }
    // 3. Direct lookups from now on.
    m_oSettings->RebuildFindMap();
}

// --- reading ---------------------------------------------------------------------------
mpBaseVariable* cbGlobalSettings::FindVariable(const char* path)
{
    if (!path)
        return nullptr;
    // A missing node and a node that just groups others both give null, so the getters treat both
    // as a missing setting.
    mpProperty* node = m_oSettings->FindByPath(path);
    return node ? node->GetRawVariable() : nullptr;
}

bool cbGlobalSettings::GetBool(const char* path, bool& value)
{
    mpBaseVariable* variable = FindVariable(path);
    // The property system's boolean form: a number, true when its low byte is not 0.
    return ReadThroughText(variable, value);
}

bool cbGlobalSettings::GetInt(const char* path, u32& value)
{
    return ReadWith(FindVariable(path), &mpBaseVariable::GetAsU32, value);
}

bool cbGlobalSettings::GetInt(const char* path, s32& value)
{
    // Goes through the unsigned converter and then casts: 4294967295 comes back as -1.
    // GetIntSigned uses the signed converter instead.
    u32 read = 0;
    if (!GetInt(path, read))
        return false;
    value = (s32)read;
    return true;
}

bool cbGlobalSettings::GetUInt8(const char* path, u8& value)
{
    u32 read = 0;
    if (!GetInt(path, read))
        return false;
    // Refused rather than cut down: 256 would otherwise become 0 in the cast.
    if (read > 255u)
    {
        OX_ERROR("CORE", "cbGlobalSettings : '%s' is %u, above 255.", path, read);
        return false;
    }
    value = (u8)read;
    return true;
}

bool cbGlobalSettings::GetIntSigned(const char* path, s32& value)
{
    return ReadWith(FindVariable(path), &mpBaseVariable::GetAsS32, value);
}

bool cbGlobalSettings::GetFloat(const char* path, f32& value)
{
    return ReadWith(FindVariable(path), &mpBaseVariable::GetAsF32, value);
}

bool cbGlobalSettings::GetString(const char* path, oxString& value)
{
    mpBaseVariable* variable = FindVariable(path);
    oxString text;
    if (!variable || !variable->ToString(text))
        return false;
    value = text;
    return true;
}

bool cbGlobalSettings::GetFixedString(const char* path, oxFixedString& value)
{
    return ReadThroughText(FindVariable(path), value);
}

bool cbGlobalSettings::GetColor(const char* path, mgColor& value) { return ReadThroughText(FindVariable(path), value); }

// Makes GetPoint and GetPointOrAdd for one point type. GetPoint is overloaded; the explicit
// GetOrAdd<P> fixes the type of the member pointer and so picks the overload for P. The macro is
// expanded further down, after GetOrAdd is defined.
#define CB_POINT_GETTERS(P)                                                                                            \
    bool cbGlobalSettings::GetPoint(const char* path, P& value) { return ReadThroughText(FindVariable(path), value); } \
    P cbGlobalSettings::GetPointOrAdd(const char* path, const P& defaultValue)                                         \
    {                                                                                                                  \
        return GetOrAdd<P>(path, defaultValue, &cbGlobalSettings::GetPoint);                                           \
    }

bool cbGlobalSettings::GetEnumValue(const char* path, const oxEnumTextBase& table, s32& value)
{
    oxString text;
    if (!GetString(path, text))
        return false;
    s32 read = 0;
    if (!mpEnumFromString(table, read, text))
        return false;
    value = read;
    return true;
}

// --- OrAdd -----------------------------------------------------------------------------
template <class T>
T cbGlobalSettings::GetOrAdd(const char* path, const T& defaultValue, bool (cbGlobalSettings::*get)(const char*, T&))
{
    // The first default stored wins: GetUIntOrAdd("A/B", 5) on a missing path returns 5 and stores
    // it, and a later call with 9 finds the setting and returns 5.
    T value = defaultValue;
    if ((this->*get)(path, value))
        return value;
    StoreDefault(path, defaultValue);
    return defaultValue;
}

// Writes the default's text into the setting, made as an owned variable of T when the
// path holds none. A setting that exists but could not be read is overwritten.
template <class T>
void cbGlobalSettings::StoreDefault(const char* path, const T& defaultValue)
{
    oxString text;
    // The default travels as text because an existing setting keeps its own type, which may differ
    // from T; FromString converts it there.
    mpValueToString(defaultValue, text);
    StoreDefaultText(path, text, FindVariable(path) ? nullptr : m_oSettings->AddVariable(path, (T*)nullptr, 0));
}

void cbGlobalSettings::StoreDefaultText(const char* path, const oxString& text, mpProperty* created)
{
    // With created null, a variable found here is an existing setting to overwrite, and finding
    // none means that adding it failed.
    mpBaseVariable* variable = created ? created->GetRawVariable() : FindVariable(path);
    if (!variable)
    {
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings: can't add setting \"%s\"", path ? path : "");
        return;
    }
    if (!created)
    {
        oxString old;
        variable->ToString(old);
        OX_WARNING(kGlobalSettingsModule,
                   "cbGlobalSettings: setting \"%s\" holds \"%s\", which can't be read as asked; using \"%s\"", path,
                   old.c_str(), text.c_str());
    }
    // An existing setting can refuse the text because its type stays; the OrAdd getter still
    // returns the default to its caller.
    if (!variable->FromString(text))
        OX_ERROR(kGlobalSettingsModule, "cbGlobalSettings: setting \"%s\" refuses the default \"%s\"", path,
                 text.c_str());
}

bool cbGlobalSettings::GetBoolOrAdd(const char* path, bool defaultValue)
{
    return GetOrAdd<bool>(path, defaultValue, &cbGlobalSettings::GetBool);
}

// Signed despite the name: it reads with GetIntSigned and takes a negative default.
// GetUIntOrAddUnsigned is the one for the full u32 range.
s32 cbGlobalSettings::GetUIntOrAdd(const char* path, s32 defaultValue)
{
    return GetOrAdd<s32>(path, defaultValue, &cbGlobalSettings::GetIntSigned);
}

u32 cbGlobalSettings::GetUIntOrAddUnsigned(const char* path, u32 defaultValue)
{
    return GetOrAdd<u32>(path, defaultValue, &cbGlobalSettings::GetInt);
}

f32 cbGlobalSettings::GetFloatOrAdd(const char* path, f32 defaultValue)
{
    return GetOrAdd<f32>(path, defaultValue, &cbGlobalSettings::GetFloat);
}

mgColor cbGlobalSettings::GetColorOrAdd(const char* path, const mgColor& defaultValue)
{
    return GetOrAdd<mgColor>(path, defaultValue, &cbGlobalSettings::GetColor);
}

CB_POINT_GETTERS(P2f)
CB_POINT_GETTERS(P3f)
CB_POINT_GETTERS(P4f)
CB_POINT_GETTERS(P2s32)
CB_POINT_GETTERS(P3s32)
CB_POINT_GETTERS(P4s32)
CB_POINT_GETTERS(P2u32)
CB_POINT_GETTERS(P3u32)
CB_POINT_GETTERS(P4u32)
#undef CB_POINT_GETTERS

void cbGlobalSettings::AddEnumValue(const char* path, const oxEnumTextBase& table, s32 value)
{
    // Kept as the value's name in a text setting: it reads back through GetEnum.
    oxString text;
    mpEnumToString(table, value, text);
    StoreDefaultText(path, text, FindVariable(path) ? nullptr : m_oSettings->AddVariable(path, (oxString*)nullptr, 0));
}

// --- declared settings ---------------------------------------------------------------
namespace
{
template <class T>
bool InRange(const cbSettingDecl& setting, const T& value)
{
    // Both bounds are allowed values: with 1 and 60, 60 passes and 61 fails. f64 holds each s32,
    // u32 and f32 exactly, so the cast can't shift a value across a bound. Bools, strings and
    // points have no range and pass.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        return !((f64)value < setting.m_fMin || (f64)value > setting.m_fMax);
    else
        return true;
}
} // namespace

// True means the setting's own value was read. False still puts the declared default in value, so
// callers may go on with it, except when the declaration's default can't be read as T: then value
// is not touched.
template <class T>
bool cbGlobalSettings::ReadDeclared(const cbSettingDecl& setting, T& value,
                                    bool (cbGlobalSettings::*get)(const char*, T&))
{
    const char* path = setting.m_szPath;
    T fallback{};
    if (!cbReadSettingDefault(setting, fallback))
    {
        OX_ERROR(
            kGlobalSettingsModule,
            "cbGlobalSettings: setting \"%s\" is declared as %s with the default \"%s\", which can't be read as asked",
            path, cbSettingFileType(setting.m_eType), setting.m_szDefault ? setting.m_szDefault : "");
        return false;
    }
    value = fallback;
    // Separates a missing setting, which is passed over in silence, from one whose text can't be
    // read, which is warned about.
    const bool present = FindVariable(path) != nullptr;
    T read = fallback;
    const bool converted = (this->*get)(path, read);
    if (converted && InRange(setting, read))
    {
        value = read;
        return true;
    }
    // An out-of-range setting is not overwritten, even with m_bAddWhenMissing: with bounds 1 to
    // 60, a stored 100 stays in the tree, the caller gets the default and each further read warns
    // again.
    if (converted)
    {
        oxString text;
        mpValueToString(read, text);
        OX_WARNING(kGlobalSettingsModule,
                   "cbGlobalSettings: setting \"%s\" is %s, outside [%g, %g]; using the default \"%s\"", path,
                   text.c_str(), setting.m_fMin, setting.m_fMax, setting.m_szDefault);
    }
    else if (setting.m_bAddWhenMissing)
        StoreDefault(path, fallback); // reports a value it overwrites
    else if (present)
    {
        oxString old;
        FindVariable(path)->ToString(old);
        OX_WARNING(kGlobalSettingsModule,
                   "cbGlobalSettings: setting \"%s\" holds \"%s\", which is no %s value; using the default \"%s\"",
                   path, old.c_str(), cbSettingFileType(setting.m_eType), setting.m_szDefault);
    }
    return false;
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, bool& value)
{
    return ReadDeclared(setting, value, &cbGlobalSettings::GetBool);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, u32& value)
{
    return ReadDeclared<u32>(setting, value, &cbGlobalSettings::GetInt);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, s32& value)
{
    return ReadDeclared(setting, value, &cbGlobalSettings::GetIntSigned);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, u8& value)
{
    // A stored 300 fails in GetUInt8, not in InRange, so it counts as unreadable and
    // m_bAddWhenMissing replaces it with the default.
    return ReadDeclared(setting, value, &cbGlobalSettings::GetUInt8);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, f32& value)
{
    return ReadDeclared(setting, value, &cbGlobalSettings::GetFloat);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, oxString& value)
{
    return ReadDeclared(setting, value, &cbGlobalSettings::GetString);
}

bool cbGlobalSettings::Read(const cbSettingDecl& setting, P3f& value)
{
    bool (cbGlobalSettings::*get)(const char*, P3f&) = &cbGlobalSettings::GetPoint;
    return ReadDeclared(setting, value, get);
}

bool cbGlobalSettings::ReadEnum(const cbSettingDecl& setting, s32& value)
{
    // Follows ReadDeclared's rules with the names table in place of the range check: a stored text
    // is valid when the table knows it.
    const char* path = setting.m_szPath;
    const oxEnumTextBase* names = setting.m_pfnEnumNames ? setting.m_pfnEnumNames() : nullptr;
    s32 fallback = 0;
    // The declaration must be of enum type and have a names table and a default that the table
    // knows. names is tested before it is dereferenced, and a null default is tried as an empty
    // text. On failure value stays untouched.
    if (setting.m_eType != cbESettingType_ENUM || !names ||
        !mpEnumFromString(*names, fallback, oxString(setting.m_szDefault ? setting.m_szDefault : "")))
    {
        OX_ERROR(
            kGlobalSettingsModule,
            "cbGlobalSettings: setting \"%s\" is declared as %s with the default \"%s\", which can't be read as asked",
            path, cbSettingFileType(setting.m_eType), setting.m_szDefault ? setting.m_szDefault : "");
        return false;
    }
    value = fallback;
    const bool present = FindVariable(path) != nullptr;
    s32 read = fallback;
    if (GetEnumValue(path, *names, read))
    {
        value = read;
        return true;
    }
    if (setting.m_bAddWhenMissing)
        AddEnumValue(path, *names, fallback); // reports a value it overwrites
    else if (present)
    {
        oxString old;
        FindVariable(path)->ToString(old);
        OX_WARNING(kGlobalSettingsModule,
                   "cbGlobalSettings: setting \"%s\" holds \"%s\", which names no value; using the default \"%s\"",
                   path, old.c_str(), setting.m_szDefault);
    }
    return false;
}

// --- economy factor ---------------------------------------------------------------------
const f64* GetGlobalEconomyFactor() { return &s_fGlobalEconomyFactor; }

// Writes to the same object whose address GetGlobalEconomyFactor returns, so a holder of that
// pointer sees the new factor without asking again.
void SetGlobalEconomyFactor(const f64& factor) { s_fGlobalEconomyFactor = factor; }
