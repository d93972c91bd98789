// The display's saved parts. The first byte picks the reader: 2, a building display component's
// chunk; 3, a road section display set's chunk (older versions read and dropped); 4, the building
// display manager's chunk of the game scene (10: of another scene); 6, the building display
// container's chunk; 8, the construction display's; 12, a road line display component's chunk
// (version 1 empty; version 0 holds its sets); 22, the forest display manager's chunk; 24, the
// surface display manager's; 26, a forest display component's; 28, the layout display manager's
// (an empty chunk, or one holding the visibility manager's); 30, the level display manager's (versions 0
// to 4); 32, a landscape display component's (versions 0 to 7, without a graphics root); 34, an
// editor display component's chunk (its shown byte, read back the same); other even
// values, the display manager's part of a
// saved city (the scene chunk, whose version selects the members read); other odd ones, its part of
// the save's header (the level display's chunk). The rest is the chunk. What loads is saved again
// and read back.
#include <memory>
#include <vector>

#include "cbSave.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "dbBuildingConstructionManager.h"
#include "dbBuildingDisplayContainer.h"
#include "dbBuildingDisplayManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbCoEditorDisplay.h"
#include "dbDisplayManager.h"
#include "dlvCoForestDisplay.h"
#include "dlvCoLandscape.h"
#include "dlvLevelManager.h"
#include "dltLayoutManager.h"
#include "dlvForestManager.h"
#include "dsfSurfaceManager.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "dtJunctionCornerPiece.h"
#include "dtJunctionDeckPiece.h"
#include "dtJunctionRibbonPiece.h"
#include "dtRoadSectionSet.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfFuzzSupport.h"

namespace
{
// A started display manager for one input, stopped and freed after it.
struct Display
{
    Display()
    {
        m_pDisplay = OX_NEW(2) dbDisplayManager();
        m_pDisplay->Init();
        m_pDisplay->Ignite(cmIgniteContext());
    }
    ~Display()
    {
        m_pDisplay->Stop();
        m_pDisplay->Exit();
        OX_DELETE(m_pDisplay);
    }
    // The save reads its references from the chunk's stream, as in a city save.
    bool Read(bool scene, const uint8_t* data, size_t size)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(data, (u32)size);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        save.SetStream(in);
        const bool ok = scene ? m_pDisplay->SceneSerialize(*in, save) : m_pDisplay->Serialize(*in, save);
        save.ResolvePointers(true);
        return ok;
    }
    cmRegistrySet m_Registry;
    dbDisplayManager* m_pDisplay = nullptr;
};

// A building display component's chunk, read into a component bound to its pools.
bool ReadComponent(dbCoBuildingDisplay& component, const uint8_t* data, size_t size)
{
    oxStreamBin in;
    in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(21, 0);
    return component.Serialize(in, &save);
}

int FuzzComponent(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    ceTypedComponentPool<dbCoBaseDisplay> base;
    base.SetName("DBCOBASEDISPLAY");
    base.Init();
    ceTypedComponentPool<dbCoBuildingDisplay> pool;
    pool.SetName("DBCOBUILDINGDISPLAY");
    pool.SetParentPool(&base);
    pool.Init();
    {
        dbCoBuildingDisplay component;
        if (ReadComponent(component, data, size))
        {
            oxStreamBin out;
            out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            TF_FUZZ_CHECK(component.Serialize(out, nullptr));
            const u8* bytes = static_cast<const u8*>(out.GetBuffer());
            const std::vector<u8> again(bytes, bytes + out.GetSize());
            TF_FUZZ_CHECK(ReadComponent(component, again.data(), again.size()));
        }
    }
    pool.Exit();
    base.Exit();
    return 0;
}
// One of the building display manager's chunks, read with the save's header value, its references
// left unresolved (they become empty entries); what loads is written and read back.
int FuzzBuildingDisplays(u8 selector, const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    dbBuildingDisplayManager manager;
    manager.Init();
    cmBaseManager* chunk = &manager;
    if (selector == 6)
        chunk = manager.GetDisplayContainer();
    else if (selector == 8)
        chunk = manager.GetConstructionDisplay();
    const s32 header = selector == 10 ? 1 : 0;
    // The references go through the save's own stream, which is the chunk's, as in a city save.
    auto read = [&](const uint8_t* bytes, size_t count) {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes, (u32)count);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, header);
        save.SetStream(in);
        const bool ok = chunk->SceneSerialize(*in, save);
        save.ResolvePointers(true);
        return ok;
    };
    if (read(data, size))
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(21, header);
        save.SetStream(out);
        TF_FUZZ_CHECK(chunk->SceneSerialize(*out, save));
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        const std::vector<u8> again(bytes, bytes + out->GetSize());
        TF_FUZZ_CHECK(read(again.data(), again.size()));
    }
    manager.Exit();
    return 0;
}

// A road section display set's chunk: a read that succeeds ends at the chunk's end, and the set
// it leaves writes a chunk that reads back.
int FuzzSectionSet(const uint8_t* data, size_t size)
{
    oxStreamBin in;
    if (size > 0)
        in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    dtRoadSectionSet set;
    if (!set.Serialize(in))
        return 0;
    TF_FUZZ_CHECK(in.Tell() <= in.GetSize());
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(set.Serialize(out));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    const std::vector<u8> again(bytes, bytes + out.GetSize());
    oxStreamBin back;
    back.CopyFromBuffer(again.data(), (u32)again.size());
    back.Seek(0, oxStream::E_SEEK_BEGIN);
    back.SetSerializeMode(oxStreamIO::E_IO_READ);
    TF_FUZZ_CHECK(set.Serialize(back));
    TF_FUZZ_CHECK(back.Tell() == back.GetSize());
    return 0;
}
// A road line display component's chunk: every read answers true and ends inside the input; what
// it writes afterwards (an empty chunk) reads back to its end.
int FuzzLine(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    ceTypedComponentPool<dbCoBaseDisplay> base;
    base.SetName("DBCOBASEDISPLAY");
    base.Init();
    ceTypedComponentPool<dtCoTransportLine> pool;
    pool.SetName("DTCOTRANSPORTLINE");
    pool.SetParentPool(&base);
    pool.Init();
    {
        dtCoTransportLine line;
        oxStreamBin in;
        if (size > 0)
            in.CopyFromBuffer(data, (u32)size);
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        TF_FUZZ_CHECK(line.Serialize(in, &save));
        TF_FUZZ_CHECK(in.Tell() <= in.GetSize());
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        TF_FUZZ_CHECK(line.Serialize(out, &save));
        const u8* bytes = static_cast<const u8*>(out.GetBuffer());
        const std::vector<u8> again(bytes, bytes + out.GetSize());
        oxStreamBin back;
        back.CopyFromBuffer(again.data(), (u32)again.size());
        back.Seek(0, oxStream::E_SEEK_BEGIN);
        back.SetSerializeMode(oxStreamIO::E_IO_READ);
        TF_FUZZ_CHECK(line.Serialize(back, &save));
        TF_FUZZ_CHECK(back.Tell() == back.GetSize());
    }
    pool.Exit();
    base.Exit();
    return 0;
}
// A junction display component's chunk: every read answers true and ends inside the input; what
// it writes afterwards (an empty chunk) reads back to its end.
int FuzzJunction(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    ceTypedComponentPool<dtCoTransportJunction> pool;
    pool.SetName("DTCOTRANSPORTJUNCTION");
    pool.Init();
    {
        dtCoTransportJunction junction;
        oxStreamBin in;
        if (size > 0)
            in.CopyFromBuffer(data, (u32)size);
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        TF_FUZZ_CHECK(junction.Serialize(in, &save));
        TF_FUZZ_CHECK(in.Tell() <= in.GetSize());
        TF_FUZZ_CHECK(junction.GetCornerPieces().size() <= dtCoTransportJunction::k_MaxSavedPieces);
        TF_FUZZ_CHECK(junction.GetRibbonPieces().size() <= dtCoTransportJunction::k_MaxSavedPieces);
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        TF_FUZZ_CHECK(junction.Serialize(out, &save));
        const u8* bytes = static_cast<const u8*>(out.GetBuffer());
        const std::vector<u8> again(bytes, bytes + out.GetSize());
        oxStreamBin back;
        back.CopyFromBuffer(again.data(), (u32)again.size());
        back.Seek(0, oxStream::E_SEEK_BEGIN);
        back.SetSerializeMode(oxStreamIO::E_IO_READ);
        TF_FUZZ_CHECK(junction.Serialize(back, &save));
        TF_FUZZ_CHECK(back.Tell() == back.GetSize());
    }
    pool.Exit();
    return 0;
}
// A junction piece's chunk (16 a corner, 18 a ribbon, 20 a deck): a read that succeeds writes a
// chunk that reads back to its end.
template <class Piece>
int FuzzJunctionPiece(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    oxStreamBin in;
    if (size > 0)
        in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    Piece piece;
    if (!piece.Serialize(in))
        return 0;
    TF_FUZZ_CHECK(in.Tell() <= in.GetSize());
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(piece.Serialize(out));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    const std::vector<u8> again(bytes, bytes + out.GetSize());
    oxStreamBin back;
    back.CopyFromBuffer(again.data(), (u32)again.size());
    back.Seek(0, oxStream::E_SEEK_BEGIN);
    back.SetSerializeMode(oxStreamIO::E_IO_READ);
    TF_FUZZ_CHECK(piece.Serialize(back));
    TF_FUZZ_CHECK(back.Tell() == back.GetSize());
    return 0;
}
// The forest display manager's chunk (22), the surface display manager's (24) or the layout display
// manager's (28), read for the game
// scene with their references left unresolved; what loads is written and read back.
template <class Manager>
int FuzzListChunk(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    Manager manager;
    manager.Init();
    auto read = [&](const uint8_t* bytes, size_t count) {
        auto in = std::make_shared<oxStreamBin>();
        if (count > 0)
            in->CopyFromBuffer(bytes, (u32)count);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        save.SetStream(in);
        const bool ok = manager.SceneSerialize(*in, save);
        save.ResolvePointers(true);
        return ok;
    };
    if (read(data, size))
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(21, 0);
        save.SetStream(out);
        TF_FUZZ_CHECK(manager.SceneSerialize(*out, save));
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        const std::vector<u8> again(bytes, bytes + out->GetSize());
        TF_FUZZ_CHECK(read(again.data(), again.size()));
    }
    manager.Exit();
    return 0;
}

// A forest display component's chunk (26): whatever it holds is passed over, and the read ends at
// the chunk's end when the chunk is whole.
int FuzzForestDisplay(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    dlvCoForestDisplay display;
    oxStreamBin in;
    if (size > 0)
        in.CopyFromBuffer(data, (u32)size);
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    TF_FUZZ_CHECK(display.Serialize(in, nullptr));
    TF_FUZZ_CHECK(display.GetTreeCount() == 0);
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(display.Serialize(out, nullptr));
    return 0;
}

// A landscape display component's chunk (32) read with no graphics root: what reads is written
// and read back whole.
int FuzzLandscape(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    dlvCoLandscape landscape;
    landscape.OnCreate(nullptr, nullptr);
    auto read = [&](const uint8_t* bytes, size_t count) {
        oxStreamBin in;
        if (count > 0)
            in.CopyFromBuffer(bytes, (u32)count);
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        return landscape.Serialize(in, nullptr);
    };
    if (!read(data, size))
        return 0;
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(landscape.Serialize(out, nullptr));
    const u8* bytes = static_cast<const u8*>(out.GetBuffer());
    const std::vector<u8> again(bytes, bytes + out.GetSize());
    TF_FUZZ_CHECK(read(again.data(), again.size()));
    TF_FUZZ_CHECK(!landscape.IsLoaded());
    return 0;
}
} // namespace

// An editor display component's chunk: every read answers true and stays inside the input; what
// it read is written and read back to the same flag, ending at the end of the written bytes.
int FuzzEditorDisplay(const uint8_t* data, size_t size)
{
    cmRegistrySet registry;
    ceTypedComponentPool<dbCoEditorDisplay> pool;
    pool.SetName("DBCOEDITORDISPLAY");
    pool.Init();
    {
        dbCoEditorDisplay display;
        oxStreamBin in;
        if (size > 0)
            in.CopyFromBuffer(data, (u32)size);
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        TF_FUZZ_CHECK(display.Serialize(in, nullptr));
        TF_FUZZ_CHECK(in.Tell() <= in.GetSize());
        const bool shown = display.IsShown();
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        TF_FUZZ_CHECK(display.Serialize(out, nullptr));
        oxStreamBin back;
        back.CopyFromBuffer(out.GetBuffer(), out.GetSize());
        back.Seek(0, oxStream::E_SEEK_BEGIN);
        back.SetSerializeMode(oxStreamIO::E_IO_READ);
        TF_FUZZ_CHECK(display.Serialize(back, nullptr));
        TF_FUZZ_CHECK(back.Tell() == back.GetSize() && display.IsShown() == shown);
    }
    pool.Exit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size < 1)
        return 0;
    cbSave::s_uCurrentVersion = 21;
    if (data[0] == 2)
        return FuzzComponent(data + 1, size - 1);
    if (data[0] == 4 || data[0] == 6 || data[0] == 8 || data[0] == 10)
        return FuzzBuildingDisplays(data[0], data + 1, size - 1);
    if (data[0] == 3)
        return FuzzSectionSet(data + 1, size - 1);
    if (data[0] == 12)
        return FuzzLine(data + 1, size - 1);
    if (data[0] == 14)
        return FuzzJunction(data + 1, size - 1);
    if (data[0] == 16)
        return FuzzJunctionPiece<dtJunctionCornerPiece>(data + 1, size - 1);
    if (data[0] == 18)
        return FuzzJunctionPiece<dtJunctionRibbonPiece>(data + 1, size - 1);
    if (data[0] == 20)
        return FuzzJunctionPiece<dtJunctionDeckPiece>(data + 1, size - 1);
    if (data[0] == 22)
        return FuzzListChunk<dlvForestManager>(data + 1, size - 1);
    if (data[0] == 24)
        return FuzzListChunk<dsfSurfaceManager>(data + 1, size - 1);
    if (data[0] == 26)
        return FuzzForestDisplay(data + 1, size - 1);
    if (data[0] == 28)
        return FuzzListChunk<dltLayoutManager>(data + 1, size - 1);
    if (data[0] == 30)
        return FuzzListChunk<dlvLevelManager>(data + 1, size - 1);
    if (data[0] == 32)
        return FuzzLandscape(data + 1, size - 1);
    if (data[0] == 34)
        return FuzzEditorDisplay(data + 1, size - 1);
    const bool scene = (data[0] & 1) == 0;
    Display display;
    if (!display.Read(scene, data + 1, size - 1))
        return 0;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    save.SetStream(out);
    TF_FUZZ_CHECK(scene ? display.m_pDisplay->SceneSerialize(*out, save) : display.m_pDisplay->Serialize(*out, save));
    const u8* bytes = static_cast<const u8*>(out->GetBuffer());
    const std::vector<u8> again(bytes, bytes + out->GetSize());
    TF_FUZZ_CHECK(display.Read(scene, again.data(), again.size()));
    return 0;
}
