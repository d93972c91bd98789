// Model files of the scene graph. The first byte chooses what the rest is read as:
//   0: the graph entry of a ".sgbin" (one node record with its children), through the graph
//      engine's stream cache; a tree that reads and writes again reads back and rewrites to
//      the same bytes, and a memory stream without direct reads reads the same tree;
//   1: a ".sgdummies" side file, attached under a small tree holding a mesh node "body";
//   2: a camera file read by a camera node.
#include <vector>

#include "oxStreamBin.h"
#include "sgCamera.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgNodeFactory.h"
#include "sgSerializer.h"
#include "sgStreamCache.h"
#include "tfFuzzSupport.h"

namespace
{
sgCachedStreamPtr Cached(const uint8_t* data, size_t size)
{
    sgCachedStreamPtr stream = std::make_shared<sgCachedStream>();
    stream->m_Stream.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    return stream;
}

bool Write(sgSerializer& serializer, sgNodePtr& root, sgNodeFactory& factory, std::vector<uint8_t>& out)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    if (!serializer.SerializeNode(stream, root, factory))
        return false;
    out.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    return true;
}

void ReadGraphEntry(sgGraphEngine& engine, const uint8_t* data, size_t size)
{
    const oxString path("fuzz.sgbin");
    engine.GetStreamCache().Add(path, Cached(data, size));
    sgSerializer serializer;
    sgNodeFactory& factory = engine.GetNodeFactory();
    sgNodePtr root = serializer.ReadGraph(path, engine.GetStreamCache(), factory, engine, false, false);
    engine.GetStreamCache().Clear();
    // The cache reads fields straight from its buffer; a plain stream reads them through Read.
    oxStreamBin plain;
    plain.CopyFromBuffer(size ? (const void*)data : "", (u32)size);
    plain.SetSerializeMode(oxStreamIO::E_IO_READ);
    sgNodePtr plainRoot;
    const bool plainRead = serializer.SerializeNode(plain, plainRoot, factory);
    TF_FUZZ_CHECK(plainRead == (bool)root);
    std::vector<uint8_t> written;
    // A mesh node whose mesh is not found has no key to write: such a tree is not written.
    if (!root || !Write(serializer, root, factory, written))
        return;
    std::vector<uint8_t> plainWritten;
    TF_FUZZ_CHECK(Write(serializer, plainRoot, factory, plainWritten) && plainWritten == written);
    oxStreamBin again;
    again.CopyFromBuffer(written.data(), (u32)written.size());
    again.SetSerializeMode(oxStreamIO::E_IO_READ);
    sgNodePtr back;
    TF_FUZZ_CHECK(serializer.SerializeNode(again, back, factory));
    std::vector<uint8_t> rewritten;
    TF_FUZZ_CHECK(Write(serializer, back, factory, rewritten) && rewritten == written);
}

void ReadDummies(sgGraphEngine& engine, const uint8_t* data, size_t size)
{
    const oxString path("fuzz.sgbin");
    engine.GetStreamCache().Add(sgSerializer::GetDummiesKey(path), Cached(data, size));
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    sgMeshPtr body = sgMesh::s_Create();
    body->SetName("body");
    root->AddChild(sgNodePtr(body));
    sgSerializer serializer;
    serializer.ReadDummies(path, engine.GetStreamCache(), engine, root, engine.GetNodeFactory());
    engine.GetStreamCache().Clear();
}

void ReadCameraFile(const uint8_t* data, size_t size)
{
    // An empty file may not open at all, which the reader reports as a fault of the caller.
    if (size == 0)
        return;
    tfFuzzWriteFile("fuzz.cam", data, size);
    sgCameraPtr camera = sgCamera::s_Create();
    camera->LoadCameraFile("fuzz.cam");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
    switch (data[0] % 3)
    {
    case 0:
        ReadGraphEntry(*engine, data + 1, size - 1);
        break;
    case 1:
        ReadDummies(*engine, data + 1, size - 1);
        break;
    default:
        ReadCameraFile(data + 1, size - 1);
        break;
    }
    return 0;
}
