/*
 * Declares the shared description of a sound and its reference-counted sample buffer. Users pair
 * AddRef with RemoveRef, and the buffer may be freed when the count returns to zero.
 */
#pragma once
// One named sound of the sound description files: its file, its variables and, once
// loaded, the whole file in memory shared by all its instances.
#include <string>

#include "oxCriticalSection.h"
#include "oxTypes.h"

class oxINI;
class msSoundDatabase;

// The initial values match the loader's defaults for absent keys, so elements made in code and
// from a file start alike. The distances matter for 3D sounds only.
struct msSoundDBVariables
{
    bool bUseStreaming = false;
    bool bUse3D = false;
    bool bLoop = false;
    bool bKeepInMemory = false;
    // Expected within 0..100; a higher value wins a slot from a lower one.
    s32 s32Priority = 100;
    // -1 means no category.
    s32 s32Category = -1;
    s32 s32UserParam = -1;
    s32 s32StartDelay = -1; // ms; -1 = start at once
    u8 u8Volume = 100;
    bool bLocalized = false;
    union
    {
        f32 f32MinDistance;
    } uParam0 = {0.0f};
    union
    {
        f32 f32MaxDistance;
    } uParam1 = {0.0f};
};

// Folder prefix of the current language (the game sets it).
typedef std::string (*msSoundLocalizePrefixCallback)(void* context);
// The context is passed back unchanged on each call and must outlive its use here.
void msSetSoundLocalizePrefixCallback(msSoundLocalizePrefixCallback callback, void* context);

class msSoundDatabaseElement
{
public:
    explicit msSoundDatabaseElement(msSoundDatabase* owner);
    ~msSoundDatabaseElement();
    msSoundDatabaseElement(const msSoundDatabaseElement&) = delete;
    msSoundDatabaseElement& operator=(const msSoundDatabaseElement&) = delete;

    void AddRef();
    void RemoveRef();
    u32 GetRefCount();
    bool IsLoaded();
    void LoadSection_ManageDefault(oxINI& ini, const char* section);
    void Load();
    std::string GetFileName() const; // with the language prefix when localized

    void SetDescription(const char* name, const char* fileName);
    void Set3DDescription(const char* name, const char* fileName);
    void SetStreamDescription(const char* name, const char* fileName);

    const std::string& GetName() const { return m_strName; }
    // The name as stored, without the language prefix.
    const std::string& GetRawFileName() const { return m_strFileName; }
    const msSoundDBVariables& GetVariables() const { return m_tDBVariables; }
    // Gives direct write access without taking the lock.
    msSoundDBVariables& GetVariables() { return m_tDBVariables; }
    // Null until loaded and for streams. The pointer is good only while a reference is held or the
    // sound is kept in memory.
    const u8* GetSampleData() const { return m_aSampleData; }
    u32 GetDataSize() const { return m_u32DataSize; }
    s32 GetChannels() const { return m_s32Channels; }
    s32 GetSampleRate() const { return m_s32SampleRate; }
    s32 GetBits() const { return m_s32Bits; }

private:
    // Expects the lock to be held already.
    bool IsLoadedLocked() const;
    void FreeData();

    oxCriticalSection m_Lock;
    u32 m_uRefCount;
    s32 m_s32Channels;
    s32 m_s32SampleRate;
    s32 m_s32Bits;
    u8* m_aSampleData;
    // Not owned; it receives the memory reports and may be null.
    msSoundDatabase* m_pOwner;
    u32 m_u32DataSize;
    std::string m_strName;
    msSoundDBVariables m_tDBVariables;
    std::string m_strFileName;
};
