#pragma once
// Read-only mapping of a whole file, viewed in pieces. Views start on a multiple
// of the allocation granularity (64 KiB, as the stored packs were laid out for);
// MapView hands back the view base and, separately, the address of the bytes asked for.
#include <string>

#include "oxPath.h"
#include "oxString.h"

class oxFileMap
{
public:
    oxFileMap();
    oxFileMap(const oxString& name, const oxString& mode);
    ~oxFileMap();
    oxFileMap(const oxFileMap&) = delete;
    oxFileMap& operator=(const oxFileMap&) = delete;

    bool Open(const oxString& name, const oxString& mode, oxEPathType type = 0);
    // Maps [offset, offset + size) and returns the view base (offset rounded down to the
    // granularity); *bytes receives the address of byte offset, *viewLength the length
    // to give UnmapView. Null (and *bytes null) when the range is not inside the file.
    void* MapView(u32 offset, u32 size, void** bytes, u32* viewLength = nullptr);
    static void UnmapView(void* viewBase, u32 viewLength);
    // Copies [offset, offset + size) of the file into out; false when the range is not
    // inside the file (cheaper than a view for bytes that are consumed once).
    bool Read(u32 offset, u32 size, void* out) const;

    u32 GetFileSize() const; // low 32 bits
    u64 GetFileSize64() const;
    bool IsOpen() const { return m_Fd >= 0; }
    void Close();

    static u32 GetAllocationGranularity();

private:
    int m_Fd;
    static u32 ms_uSystemAllocationGranularity;
};
