#pragma once
// A particle system: the content of one .particles file, an ordered list of emitters and the
// box of all their particles. An emitter's position in the list is its index.
#include "mmAABB.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "psEmitter.h"

class oxStreamIO;

class psSystem : public oxRefCounted
{
public:
    enum : u32
    {
        k_RecordVersion = 0,
        // Fewer bytes than any emitter record takes: bounds a stored emitter count.
        k_MinEmitterRecordBytes = 128,
    };
    // The pixels of the atlases of all emitters of one system, as bytes of their top level
    // (width x height x 4; the two smaller levels add a third of it at most): a fixed ceiling
    // of 64 MiB, four emitters at their own ceiling (psEmitter::k_AtlasBudgetBytes).
    static constexpr u64 k_AtlasBudgetBytes = 64ull << 20;

    psSystem() = default;
    ~psSystem() override;

    // The system record. With boundsOnly (reading) only the bounds are read and the stream is
    // left at the record's end marker. False (and, when reading, the empty box and no
    // emitters) when the record is damaged.
    bool Serialize(oxStreamIO& stream, bool boundsOnly = false);

    // Appends the emitter and makes it this system's.
    void AddEmitter(const psEmitterPtr& emitter);
    // Links to the emitter are cleared first; then it leaves the list.
    void RemoveEmitter(const psEmitterPtr& emitter);
    // Exchanges two emitters and the links that designate them.
    void SwapEmitters(u32 i, u32 j);
    void ComputeBounds();
    // The first emitter of that name without regard to case, or empty.
    psEmitterPtr FindEmitter(const char* name) const;
    // The emitter at index (the caller keeps the index in range).
    psEmitterPtr GetEmitter(u32 index) const { return m_vEmitters[index]; }
    u32 GetEmitterCount() const { return (u32)m_vEmitters.size(); }
    const oxVector<psEmitterPtr>& GetEmitters() const { return m_vEmitters; }
    s32 FindEmitterIndex(const psEmitter* emitter) const;

    const mmAABB& GetBounds() const { return m_oBounds; }
    void SetBounds(const mmAABB& bounds) { m_oBounds = bounds; }

    // The file the system is read from, named in the reader's messages ("a particle system"
    // when none was given).
    void SetSource(const oxString& source) { m_sSource = source; }
    const char* GetSource() const { return m_sSource.IsEmpty() ? "A particle system" : m_sSource.c_str(); }
    // Values of the record being read that were put back into their ranges.
    psRangeReport& GetRangeReport() { return m_oRangeReport; }
    // The top-level atlas bytes the emitters hold, leaving out except.
    u64 GetAtlasBytes(const psEmitter* except = nullptr) const;

private:
    bool ReadEmitters(oxStreamIO& stream);
    // Start-after links that designate no other emitter of the system become -1 (logged).
    void CheckStartAfterLinks();

    mmAABB m_oBounds;
    oxVector<psEmitterPtr> m_vEmitters;
    oxString m_sSource;
    psRangeReport m_oRangeReport;
};

typedef oxRefPtr<psSystem> psSystemPtr;
