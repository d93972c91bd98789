/*
 * Reads one sound's variables from its section and loads the sound file into memory when asked.
 * Load fills the buffer once, reports its size to the owning database and works out the sample
 * format. AddRef and RemoveRef count the users, and the last release frees the buffer unless the
 * sound is to be kept. A lock in each element guards the count and the buffer during these calls.
 */
#include "msSoundDatabaseElement.h"

#include <cfloat>

#include "msSoundDatabase.h"
#include "oxFile.h"
#include "oxINI.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfMiles.h"

namespace
{
// One callback and context serve all elements; null means that file names are used without a
// prefix.
msSoundLocalizePrefixCallback s_pfnLocalizePrefix = nullptr;
void* s_pLocalizeContext = nullptr;
// Largest value of a signed 32-bit integer, so the size casts to s32 for the memory count without
// turning negative.
const u64 kMaxSoundFileBytes = 0x7FFFFFFF;
} // namespace

void msSetSoundLocalizePrefixCallback(msSoundLocalizePrefixCallback callback, void* context)
{
    s_pfnLocalizePrefix = callback;
    s_pLocalizeContext = context;
}

// The format fields stay at -1 until Load has read a file.
msSoundDatabaseElement::msSoundDatabaseElement(msSoundDatabase* owner)
    : m_uRefCount(0)
    , m_s32Channels(-1)
    , m_s32SampleRate(-1)
    , m_s32Bits(-1)
    , m_aSampleData(nullptr)
    , m_pOwner(owner)
    , m_u32DataSize(0)
{}

msSoundDatabaseElement::~msSoundDatabaseElement() { FreeData(); }

// The pointer must be reset, because IsLoadedLocked takes a non-null buffer as loaded and a later
// Load would otherwise return early.
void msSoundDatabaseElement::FreeData()
{
    oxMem::FreeZeroed(m_aSampleData, __FILE__, __LINE__);
    m_aSampleData = nullptr;
}

void msSoundDatabaseElement::AddRef()
{
    oxCriticalSectionScope lock(m_Lock);
    ++m_uRefCount;
}

// With two users, the first call leaves the data in place and the second frees it. KEEP_IN_MEMORY
// keeps the buffer even at zero, so the next Load returns at once.
void msSoundDatabaseElement::RemoveRef()
{
    oxCriticalSectionScope lock(m_Lock);
    OX_ASSERT_TEXT(m_uRefCount > 0, "CORE", "m_uRefCount>0",
                   "msSoundDatabaseElement::RemoveRef () : refcount already 0");
    // Stops the unsigned count from wrapping round to 0xFFFFFFFF.
    if (m_uRefCount == 0)
        return;
    if (--m_uRefCount == 0 && !m_tDBVariables.bKeepInMemory)
    {
        // The size has to be reported before it is reset, or the database would subtract 0.
        if (m_pOwner)
            m_pOwner->RemoveMemory((s32)m_u32DataSize);
        m_u32DataSize = 0;
        FreeData();
    }
}

u32 msSoundDatabaseElement::GetRefCount()
{
    oxCriticalSectionScope lock(m_Lock);
    return m_uRefCount;
}

// The caller holds the lock. Streaming sounds count as loaded although they have no buffer, which
// makes Load skip them.
bool msSoundDatabaseElement::IsLoadedLocked() const { return m_tDBVariables.bUseStreaming || m_aSampleData != nullptr; }

bool msSoundDatabaseElement::IsLoaded()
{
    oxCriticalSectionScope lock(m_Lock);
    return IsLoadedLocked();
}

// Every absent key gets a default, so a section with only FILENAME yields a plain 2D sound with
// priority and volume 100. Takes no lock, so call it before the element is shared.
void msSoundDatabaseElement::LoadSection_ManageDefault(oxINI& ini, const char* section)
{
    m_strName = section ? section : "";
    msSoundDBVariables& v = m_tDBVariables;
    // The string is fetched through GetValue on the next line, so no other read from the ini may
    // come between them.
    ini.GetString(section, "FILENAME", "NULL");
    m_strFileName = ini.GetValue().c_str();
    v.s32UserParam = ini.GetS32(section, "USER_PARAM", -1);
    v.s32Priority = ini.GetS32(section, "PRIORITY", 100);
    OX_ASSERT_TEXT(v.s32Priority >= 0, "CORE", "m_tDBVariables.s32Priority >= 0",
                   "msSoundDatabase::LoadSection_ManageDefault () : Invalid priority %d", v.s32Priority);
    OX_ASSERT_TEXT(v.s32Priority <= 100, "CORE", "m_tDBVariables.s32Priority <= 100",
                   "msSoundDatabase::LoadSection_ManageDefault () : Invalid priority %d", v.s32Priority);
    v.s32StartDelay = ini.GetS32(section, "START_DELAY", -1);
    v.s32Category = ini.GetS32(section, "CATEGORY", -1);
    // Only the lowest bit counts for these switches: 1 and 3 turn them on, 0 and 2 leave them off.
    v.bUseStreaming = (ini.GetS32(section, "USE_STREAMING", 0) & 1) != 0;
    v.bUse3D = (ini.GetS32(section, "USE_3D", 0) & 1) != 0;
    v.bLoop = (ini.GetS32(section, "LOOP", 0) & 1) != 0;
    v.bKeepInMemory = (ini.GetS32(section, "KEEP_IN_MEMORY", 0) & 1) != 0;
    // The cast keeps the low 8 bits, so 300 would become 44.
    v.u8Volume = (u8)ini.GetS32(section, "VOLUME", 100);
    v.bLocalized = (ini.GetS32(section, "LOCALIZED", 0) & 1) != 0;
    if (v.bUse3D)
    {
        v.uParam0.f32MinDistance = ini.GetF32(section, "3D_MIN_DISTANCE", 1.0f);
        v.uParam1.f32MaxDistance = ini.GetF32(section, "3D_MAX_DISTANCE", 1e9f);
        const f32 mn = v.uParam0.f32MinDistance, mx = v.uParam1.f32MaxDistance;
        OX_ASSERT_TEXT(mn >= FLT_MIN, "CORE", "m_tDBVariables.uParam0.f32MinDistance >= (1.175494351e-38F)",
                       "msSoundDatabase::LoadSection_ManageDefault () : Invalid min distance %f", (double)mn);
        OX_ASSERT_TEXT(mn <= FLT_MAX, "CORE", "m_tDBVariables.uParam0.f32MinDistance <= (3.402823466e+38F)",
                       "msSoundDatabase::LoadSection_ManageDefault () : Invalid min distance %f", (double)mn);
        OX_ASSERT_TEXT(mx >= FLT_MIN, "CORE", "m_tDBVariables.uParam1.f32MaxDistance >= (1.175494351e-38F)",
                       "msSoundDatabase::LoadSection_ManageDefault () : Invalid max distance %f", (double)mx);
        OX_ASSERT_TEXT(mx <= FLT_MAX, "CORE", "m_tDBVariables.uParam1.f32MaxDistance <= (3.402823466e+38F)",
                       "msSoundDatabase::LoadSection_ManageDefault () : Invalid max distance %f", (double)mx);
    }
    else
    {
        v.uParam0.f32MinDistance = 0.0f;
        v.uParam1.f32MaxDistance = 0.0f;
    }
}

// Returns no result: after a failure the buffer stays null, IsLoaded is false and a later call
// tries again. The lock is held during the file read, so other threads using this element wait.
void msSoundDatabaseElement::Load()
{
    oxCriticalSectionScope lock(m_Lock);
    if (IsLoadedLocked())
        return;
    OX_ASSERT_TEXT(m_aSampleData == 0, "CORE", "m_aSampleData==0",
                   "msSoundDatabaseElement::Load () : data already allocated");
    const std::string name = GetFileName();
    oxFile file;
    u64 size = 0;
    // If opening fails, size stays 0 and takes the same error path as an empty file.
    if (file.Open(name.c_str(), "rb"))
        size = file.GetSize64();
    if (size > kMaxSoundFileBytes)
    {
        OX_ERROR("SOUND", "msSoundDatabaseElement::Load () : file too large %s", name.c_str());
        file.Close();
        return;
    }
    if (size == 0)
    {
        OX_ERROR("SOUND", "msSoundDatabaseElement::Load () : cannot find file %s", name.c_str());
        file.Close();
        return;
    }
    u8* data = static_cast<u8*>(oxMem::AllocateZeroed((size_t)size, 35, __FILE__, __LINE__));
    if (!data)
    {
        file.Close();
        return;
    }
    if (file.Read(data, 1, (u32)size) != (u32)size)
    {
        OX_ERROR("SOUND", "msSoundDatabaseElement::Load () : cannot read file %s", name.c_str());
        oxMem::FreeZeroed(data, __FILE__, __LINE__);
        file.Close();
        return;
    }
    // Stored only after a complete read, so a failed read never leaves partial data behind.
    m_aSampleData = data;
    m_u32DataSize = (u32)size;
    if (m_pOwner)
        m_pOwner->AddMemory((s32)m_u32DataSize);
    AILSOUNDINFO info{};
    // Anything not recognised falls back to mono, 22050 Hz and 8 bits. A rate outside the four
    // listed, such as 48000, is also recorded as 22050.
    const bool known = AIL_WAV_info(m_aSampleData, m_u32DataSize, &info) != 0;
    m_s32Channels = known && info.channels == 2 ? 2 : 1;
    const s32 rate = known ? (s32)info.rate : 0;
    m_s32SampleRate = (rate == 8000 || rate == 11025 || rate == 22050 || rate == 44100) ? rate : 22050;
    m_s32Bits = known && info.bits == 16 ? 16 : 8;
    file.Close();
}

// The prefix is simply put in front of the name, so the callback must include any separator it
// needs.
std::string msSoundDatabaseElement::GetFileName() const
{
    if (m_tDBVariables.bLocalized && s_pfnLocalizePrefix)
        return s_pfnLocalizePrefix(s_pLocalizeContext) + m_strFileName;
    return m_strFileName;
}

void msSoundDatabaseElement::SetDescription(const char* name, const char* fileName)
{
    oxCriticalSectionScope lock(m_Lock);
    m_strName = name ? name : "";
    m_strFileName = fileName ? fileName : "";
}

// The default range matches the one used for a 3D section without distance keys. SetDescription
// locks and unlocks by itself before the lock is taken again here.
void msSoundDatabaseElement::Set3DDescription(const char* name, const char* fileName)
{
    SetDescription(name, fileName);
    oxCriticalSectionScope lock(m_Lock);
    m_tDBVariables.uParam0.f32MinDistance = 1.0f;
    m_tDBVariables.uParam1.f32MaxDistance = 1e9f;
    m_tDBVariables.bUse3D = true;
}

void msSoundDatabaseElement::SetStreamDescription(const char* name, const char* fileName)
{
    SetDescription(name, fileName);
    oxCriticalSectionScope lock(m_Lock);
    m_tDBVariables.bUseStreaming = true;
}
