// Seeds of fuzz_sgbin: a graph entry, a dummies side file and a camera file, written by the
// scene graph's own writers, each after its mode byte.
#include <string>

#include "oxStreamBin.h"
#include "sgCamera.h"
#include "sgDummy.h"
#include "sgLight.h"
#include "sgNodeFactory.h"
#include "sgOcclusionCheck.h"
#include "sgSerializer.h"

namespace
{
// The size is passed along with the buffer, so zero bytes in the binary data do not cut the string
// short.
std::string Bytes(u8 mode, oxStreamBin& out)
{
    return std::string(1, (char)mode) + std::string((const char*)out.GetBuffer(), out.GetSize());
}
} // namespace

// Makes three seeds whose mode byte equals their number. One factory and one serializer write both
// the graph and the dummy record.
void tfFuzzSgbinSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    sgNodeFactory factory;
    sgSerializer serializer;
    sgNodePtr root = sgNode::s_Create();
    root->SetName("top");
    sgLightPtr light = sgLight::s_Create();
    light->SetName("lamp");
    // The name matches that of the target node added to the same root below, so the light's
    // reference can be resolved inside the graph.
    light->SetTargetName(oxString("aim"));
    sgCameraPtr camera = sgCamera::s_Create();
    camera->SetName("cam");
    sgOcclusionCheckPtr check = sgOcclusionCheck::s_Create();
    // The check gets a child of its own, which makes the graph three levels deep.
    check->AddChild(sgNodePtr(sgGraphic::s_Create()));
    sgTargetPtr target = sgTarget::s_Create();
    target->SetName("aim");
    // The children have different pointer types, so each is converted to sgNodePtr to form one
    // list.
    for (const sgNodePtr& child :
         {sgNodePtr(light), sgNodePtr(camera), sgNodePtr(check), sgNodePtr(target), sgNodePtr(sgDummy::s_Create())})
        root->AddChild(child);

    oxStreamBin graph;
    graph.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    serializer.SerializeNode(graph, root, factory);
    seed("fuzz_sgbin", 0, Bytes(0, graph));

    oxStreamBin dummies;
    dummies.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    u32 groups = 1, records = 1;
    oxString group("body");
    sgNodePtr fx = sgDummy::s_Create();
    fx->SetName("ps+smoke");
    // The order is the file's layout: group count, group name, record count, then the node record.
    // Both counts are 1 and must match what follows them.
    dummies.SerializeU32(groups);
    group.SerializeStr(dummies);
    dummies.SerializeU32(records);
    serializer.SerializeNode(dummies, fx, factory);
    seed("fuzz_sgbin", 1, Bytes(1, dummies));

    oxStreamBin cameraFile;
    cameraFile.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Writes the camera object held by the node, not the node itself, so no name or child data
    // comes with it.
    camera->GetCamera().Serialize(cameraFile);
    seed("fuzz_sgbin", 2, Bytes(2, cameraFile));
}
