#pragma once
// Save archive: the header of a saved scene, the version every chunk chooses its
// layout by, pointer relocation and loading progress. cbSerializeTag delimits one
// versioned chunk so that readers can check, skip and survive foreign data.
//
// Object references are stored as 32-bit ids handed out per save (1, 2, ...; 0 is
// null) instead of addresses: the writer numbers each object the first time it is
// registered or referenced, the reader maps ids back to the objects that registered.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "oxStreamIO.h"
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;

// Chunk start position -> chunk size (the "chunksize.bin" table).
using cbChunkSizeMap = std::unordered_map<u32, u32>;

class cbSave
{
public:
    enum : s32
    {
        E_MODE_READ = 1,
        E_MODE_WRITE = 2,
    };
    enum : s32
    {
        E_VERSION_FULL_DATA_FLAG = 23, // header carries the full-data byte from here on
    };

    using ProgressCallback = std::function<void(f32)>;
    using PositionFunction = std::function<u32()>;
    using Comparison = std::function<bool(void*, void*)>;

    cbSave(s32 version, s32 sceneId);
    ~cbSave();
    cbSave(const cbSave&) = delete;
    cbSave& operator=(const cbSave&) = delete;

    // Mode 1 reads, 2 writes a file, then the header is serialised; any other mode: false.
    bool Open(const char* path, s32 mode);
    // On the attached stream (a new memory stream when none is attached), then the header.
    bool OpenMemory(const char* path, s32 mode);
    // Releases the stream and forgets every relocation record.
    void Close();

    void SetStream(const std::shared_ptr<oxStreamIO>& stream) { m_pStream = stream; }
    oxStreamIO* GetStream() const { return m_pStream.get(); }
    s32 GetVersion() const { return m_iVersion; }
    s32 GetHeaderId() const { return m_iSceneId; }
    const oxString& GetPath() const { return m_sPath; }
    void SetFromViewState(bool fromViewState) { m_bFromViewState = fromViewState ? 1 : 0; }
    bool IsFromViewState() const { return m_bFromViewState != 0; }
    void SetFullData(bool fullData) { m_bFullData = fullData ? 1 : 0; }
    bool IsFullData() const { return m_bFullData != 0; }

    // Write: stores the object's id. Read: the stored id now stands for object (also
    // for a null object: pointers with that id then read as null).
    void RegisterObject(const void* object) { RegisterObject(object, 0); }
    // The same with a tag of the object's class: pointers asked for with a tag
    // resolve to it only when the tags agree.
    void RegisterObject(const void* object, u32 typeTag) { RegisterObject(object, typeTag, 0); }
    // The same with a second tag of the object's kind (a component's type id):
    // pointers asked for with either tag resolve to it.
    void RegisterObject(const void* object, u32 typeTag, u32 kindTag);
    // Writing: the id the object was numbered with so far in this save, 0 when it was neither
    // registered nor referenced yet (it is not numbered by asking).
    u32 FindWriteId(const void* object) const;
    // Write: stores the pointee's id (0 for null). Read: null for 0, the registered
    // object for a known id; an unknown id is left in the slot and queued for
    // ResolvePointers. The pointee must have been registered through the same address.
    template <class T>
    void SerializePointer(T*& pointer)
    {
        void* value = const_cast<void*>(static_cast<const void*>(pointer));
        SerializePointerSlot(&pointer, value, &s_AssignSlot<T>, 0);
    }
    // Read: an object registered with another tag gives null (reported).
    template <class T>
    void SerializePointer(T*& pointer, u32 expectedTag)
    {
        void* value = const_cast<void*>(static_cast<const void*>(pointer));
        SerializePointerSlot(&pointer, value, &s_AssignSlot<T>, expectedTag);
    }
    // 4 zero bytes, or 4 bytes dropped.
    void SkipPointer();
    // Write: a count of 0. Read: a count, then that many pointers dropped.
    void SkipPointerList();
    // Fills the queued pointers whose targets are registered now (last queued first).
    // Final: the others become null and the queue is emptied. False when any stayed.
    bool ResolvePointers(bool final);
    u32 GetPendingCount() const { return (u32)m_vPending.size(); }
    // Drops the queued fixups of a slot (nulled), for a slot about to move or go away.
    void CancelPending(void* slot);
    // The same for every slot in the bytes from begin, in one pass (a list going away).
    void CancelPendingRange(const void* begin, size_t bytes);

    // Shared (reference-counted) objects are stored as a 32-bit key: the object's id.
    // Write: the key of the object (0 for null). Read: the first holder records the
    // object it made under its key; later holders find it. An unknown non-zero key is
    // reported and gives null.
    u32 GetSharedKey(const void* object) { return object ? GetWriteId(object) : 0; }
    void RecordShared(u32 key, const std::shared_ptr<void>& object);
    std::shared_ptr<void> FindShared(u32 key);
    // A weak pointer to a shared object, stored as its key (0 when it expired).
    // Read: set at once when the shared object was recorded, else queued until
    // RecordShared records that key; a final ResolvePointers drops (reported)
    // what no holder recorded.
    template <class T>
    void SerializeWeakPointer(std::weak_ptr<T>& pointer)
    {
        SerializeWeakSlot(
            &pointer,
            [&pointer](const std::shared_ptr<void>& object) { pointer = std::static_pointer_cast<T>(object); },
            pointer.lock().get());
    }
    u32 GetPendingWeakCount() const { return (u32)m_vPendingWeak.size(); }

    // The list of unique objects: appended when not yet listed; true when appended.
    bool AddUnique(void* object);
    const std::vector<void*>& GetUniqueList() const { return m_vUnique; }
    // Index of the object in the indexed list, appended when absent.
    u32 FindOrAdd(void* object);
    const std::vector<void*>& GetIndexedList() const { return m_vIndexed; }
    // The list that callers fill and sort with their own order.
    std::vector<void*>& GetSortableList() { return m_vSortable; }
    void Sort(const Comparison& less);

    void SetProgressRange(f32 min, f32 max);
    void SetPercent(f32 percent);
    void AddPercent(f32 delta) { SetPercent(m_fPercent + delta); }
    f32 GetProgress() const { return m_fProgress; }
    f32 GetPercent() const { return m_fPercent; }
    void SetOverallProgressCallback(const ProgressCallback& callback) { m_fnOverall = callback; }
    void SetStepProgressCallback(const ProgressCallback& callback) { m_fnStep = callback; }

    // Process-wide state of the one save or load in progress.
    static u32 s_uCurrentVersion;
    static cbChunkSizeMap* s_pChunkSizes;
    static PositionFunction s_fnPosition;
    // Installs (or, with a null table and function, removes) the chunk-size table state.
    static void s_SetChunkSizeState(cbChunkSizeMap* table, const PositionFunction& position);
    // True when chunks keep their sizes in the table.
    static bool s_UsesChunkSizeTable();

private:
    using AssignFunction = void (*)(void* slot, void* object);
    struct Fixup
    {
        void* m_pSlot;
        AssignFunction m_pfnAssign;
        u32 m_uId;
        u32 m_uTag;
    };

    template <class T>
    static void s_AssignSlot(void* slot, void* object)
    {
        *static_cast<T**>(slot) = static_cast<T*>(object);
    }

    void SerializePointerSlot(void* slot, void* value, AssignFunction assign, u32 expectedTag);
    using WeakAssign = std::function<void(const std::shared_ptr<void>&)>;
    struct WeakFixup
    {
        void* m_pSlot;
        WeakAssign m_fnAssign;
        u32 m_uKey;
    };
    void SerializeWeakSlot(void* slot, const WeakAssign& assign, const void* value);
    // The loaded object of an id for a slot expecting that tag (0: any); null, reported, on a mismatch.
    void* LoadedFor(u32 id, void* object, u32 expectedTag);
    bool SerializeHeader();
    void ClearRelocation();
    bool IsReading() const;
    u32 GetWriteId(const void* object);
    bool SerializeId(u32& id);

    s32 m_iVersion;
    s32 m_iSceneId;
    oxString m_sPath;
    u8 m_bFromViewState = 0;
    u8 m_bFullData = 1;

    f32 m_fRangeMin = 0.0f;
    f32 m_fRangeMax = 0.0f;
    f32 m_fProgress = 0.0f;
    f32 m_fPercent = 0.0f;
    ProgressCallback m_fnOverall;
    ProgressCallback m_fnStep;

    std::unordered_map<const void*, u32> m_oWriteIds; // writing: object -> id
    u32 m_uNextId = 1;
    std::unordered_map<u32, void*> m_oLoaded;    // reading: id -> object
    std::unordered_map<u32, u32> m_oLoadedTags;  // reading: id -> class tag, for tagged registrations
    std::unordered_map<u32, u32> m_oLoadedKinds; // reading: id -> kind tag, for registrations with one
    std::vector<Fixup> m_vPending;
    std::unordered_map<u32, std::shared_ptr<void>> m_oShared; // reading: key -> shared object
    std::vector<WeakFixup> m_vPendingWeak;                    // reading: weak pointers waiting for their shared object
    std::vector<void*> m_vUnique;
    std::vector<void*> m_vIndexed;
    std::vector<void*> m_vSortable;

    std::shared_ptr<oxStreamIO> m_pStream;
};

// One versioned chunk, open from construction to destruction. While a chunk is read, the
// stream's bytes left are bounded by the chunk's stored size, so every count read inside
// it is checked against what the chunk holds, on streams of unknown length too.
class cbSerializeTag : private oxStreamReadBound
{
public:
    static constexpr u32 E_SIZE_UNKNOWN = 0xFFFFFFFFu;
    static constexpr u16 E_LEGACY_TAG = 0xAAAA;

    cbSerializeTag(oxStreamIO& stream, u16 version);
    ~cbSerializeTag();
    cbSerializeTag(const cbSerializeTag&) = delete;
    cbSerializeTag& operator=(const cbSerializeTag&) = delete;

    // The chunk version; when reading, the stored one.
    u16 GetVersion() const { return m_uVersion; }
    // Read mode: to the end of the chunk.
    void Skip();
    // Read mode: the position is the chunk end. Write mode: false.
    bool IsAtEnd();
    // Read mode: the bytes between the position and the chunk's end (0 past it);
    // E_SIZE_UNKNOWN when the end is unknown or in write mode.
    u32 GetBytesLeft();
    // False when reading a chunk whose size cannot be right (past its stream or its
    // parent chunk, below its own size field, or unknown): it was reported, and its
    // content must not be trusted. The close still leaves the stream at a safe place.
    bool IsValid() const { return m_bValid; }
    u32 GetSize() const { return m_uChunkSize; }
    u32 GetStart() const { return m_uStart; }

    // Read mode, before a chunk is opened: true when, `ahead` bytes past the position, a
    // chunk of at most maxVersion begins that ends inside the innermost open chunk (inside
    // the stream when no chunk is open). Nothing is read: the chunk-size table is asked, or
    // the stream's bytes in memory are looked at; false when neither is there.
    static bool s_IsChunkAhead(oxStreamIO& stream, u32 ahead, u16 maxVersion);

private:
    enum Layout : u8
    {
        E_LAYOUT_LEGACY, // up to 20: tag, 16-bit version, 32-bit size
        E_LAYOUT_INLINE, // 8-bit version, 24-bit big-endian size
        E_LAYOUT_TABLE,  // 8-bit version, size in the chunk-size table
    };
    static Layout s_CurrentLayout();

    // Reads or writes the chunk's head (version and size).
    void Open(u16 version);
    u32 GetPosition();
    // End of the chunk's room when reading: the parent's end, else the stream's.
    u32 GetReadLimit();
    void Refuse(u32 end);
    void DropBytesUntil(u32 end);
    u32 GetBoundBytesLeft() override { return GetBytesLeft(); }

    oxStreamIO& m_rStream;
    cbSerializeTag* m_pParent;
    oxStreamReadBound* m_pOuterBound = nullptr; // reading: the bound this chunk replaced
    u32 m_uChunkSize = E_SIZE_UNKNOWN;
    u32 m_uStart = 0;
    u32 m_uEnd = E_SIZE_UNKNOWN; // where the close leaves a read stream
    u16 m_uVersion;
    Layout m_eLayout;
    bool m_bReading;
    bool m_bValid = true;
};
