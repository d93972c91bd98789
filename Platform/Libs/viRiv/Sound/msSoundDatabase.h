/*
 * Declares the owner of all named sounds and their running instances. Callers keep handles and
 * pass them back, and each call checks the handle against the slot it names. Elements are shared
 * descriptions, while instances are created per request and deleted when cleared. The object holds
 * raw owning pointers, which is why copying is deleted.
 */
#pragma once
// Named sounds from sound description files and the playing area of their instances:
// 200 slots named by handles, 32 stream slots, category volumes and the per-frame update.
#include <map>
#include <string>
#include <vector>

#include "msSoundHandle.h"
#include "oxTypes.h"

class oxINI;
class msSoundDatabaseElement;
class msSoundListener;
class msSoundWave;
class msSoundWave3D;

// Picks the description call in AddSound; a value other than 3D or STREAM is treated as 2D.
enum msESoundKind : s32
{
    msESoundKind_2D = 0,
    msESoundKind_3D = 1,
    msESoundKind_STREAM = 2,
};

class msSoundDatabase
{
public:
    msSoundDatabase();
    virtual ~msSoundDatabase();
    msSoundDatabase(const msSoundDatabase&) = delete;
    msSoundDatabase& operator=(const msSoundDatabase&) = delete;

    // Called by elements while they hold their own lock, so an override must not wait for another
    // thread that needs that element.
    virtual void AddMemory(s32 bytes);
    virtual void RemoveMemory(s32 bytes);

    bool Init(const char* path, bool preload, msSoundListener* _pSoundListener);
    bool LoadSections(oxINI& ini, bool preload);
    bool LoadSection_AddElement(oxINI& ini, bool preload, const char* _pszCurrentSection);
    msSoundDatabaseElement* FindElement(const char* name);
    // A priority of -1 means the one from the element's description.
    msSoundHandle AddNewSound(const char* name, s32 priority);
    msSoundWave* LoadSound(msSoundHandle handle, msSoundDatabaseElement* element);
    bool IsValidHandle(msSoundHandle handle) const;
    msSoundWave* GetSound(msSoundHandle handle) const;
    bool PlaySound(msSoundHandle handle);
    bool ClearSound(msSoundHandle handle);
    // For this call and the next, category -1 means all sounds.
    void ClearSoundsByCategory(s32 category);
    void PauseSoundsByCategory(bool pause, s32 category);
    void Clear();
    void Update(f32 elapsedSeconds);
    void ApplyDistanceAttenuation(msSoundWave3D* sound);

    void Set2DVolume(u8 volume);
    void Set3DVolume(u8 volume);
    void SetStreamVolume(u8 volume);
    u8 Get2DVolume() const { return m_u8Volume2D; }
    u8 Get3DVolume() const { return m_u8Volume3D; }
    u8 GetStreamVolume() const { return m_u8VolumeStream; }

    u16 GetFreeOffsetInPlayingArea();
    s32 GetFreeStreamingOffset() const;
    bool MakeRoomInPlayingArea(s32 priority);

    msSoundHandle AddSound(const char* name, const char* fileName, msESoundKind kind);
    msSoundHandle Add2DSound(const char* name, const char* fileName)
    {
        return AddSound(name, fileName, msESoundKind_2D);
    }
    msSoundHandle Add3DSound(const char* name, const char* fileName)
    {
        return AddSound(name, fileName, msESoundKind_3D);
    }
    msSoundHandle AddStreamSound(const char* name, const char* fileName)
    {
        return AddSound(name, fileName, msESoundKind_STREAM);
    }
    msSoundDatabaseElement* AddSoundFromFile(const char* path);
    bool SaveDataBase(const char* path);

    void SetListener(msSoundListener* listener) { m_pListener = listener; }
    s32 GetNbPlayingSounds() const { return m_s32NbPlayingSounds; }
    s32 GetMemoryInUse() const { return m_s32MemoryInUse; }
    s32 GetMemoryPeak() const { return m_s32MemoryPeak; }
    size_t GetElementCount() const { return m_Elements.size(); }
    msSoundWave* GetSlot(u32 offset) const
    {
        // Null stands both for an empty slot and for an offset out of range.
        return offset < D_MS_MAX_PLAYING_SOUNDS ? m_apPlayingArea[offset] : nullptr;
    }
    // An index out of range gives 0, which differs from the 0xFFFFFFFF of a free slot.
    u32 GetStreamingSlot(u32 index) const { return index < D_MS_MAX_STREAMING_SOUNDS ? m_au32Streaming[index] : 0; }

    // The process-wide handle counter (high 16 bits of the next handle, before it advances).
    static u16 GetHandleCounter();
    static void SetHandleCounter(u16 counter);

private:
    void EnterElement(const std::string& upperName, msSoundDatabaseElement* element);

    // Owned instances; an instance sits at the offset stored in its handle.
    msSoundWave* m_apPlayingArea[D_MS_MAX_PLAYING_SOUNDS];
    std::map<std::string, msSoundDatabaseElement*> m_Elements; // upper-case names, owned
    std::vector<msSoundDatabaseElement*> m_Replaced;           // owned, unreachable by name
    // Number of filled slots, which MakeRoomInPlayingArea uses instead of counting them. It is -1
    // before Init.
    s32 m_s32NbPlayingSounds;
    std::string m_strLookupKey;
    s32 m_s32MemoryInUse;
    // Highest value of the memory in use so far; RemoveMemory leaves it alone.
    s32 m_s32MemoryPeak;
    // Full handles of the running streams, 0xFFFFFFFF where free.
    u32 m_au32Streaming[D_MS_MAX_STREAMING_SOUNDS];
    u8 m_u8Volume2D;
    u8 m_u8Volume3D;
    u8 m_u8VolumeStream;
    // Not owned. The engine replaces it through SetListener when it creates a new listener.
    msSoundListener* m_pListener;
};
