// Seeds of fuzz_scenenode: graphic and node records written by their own writers.
#include <string>

#include "oxStreamBin.h"
#include "sgGraphic.h"

// Makes two seeds without a kind byte: a graphic with many fields set, and a plain node left at
// its defaults.
void tfFuzzSceneNodeSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    oxRefPtr<sgGraphic> graphic = sgGraphic::s_Create();
    graphic->SetName("Bip01 L Hand");
    graphic->SetUserFlags(3);
    // The two equal quaternion parts give unit length, since 0.5 + 0.5 = 1.
    graphic->SetLocalTransform(P3f(1, 2, 3), mmQuat(0, 0, 0.7071068f, 0.7071068f), P3f(2, 2, 2));
    graphic->SetBoundingBox(mmAABB(P3f(-1, -1, -1), P3f(1, 1, 1)));
    // The radius is the square root of 3, the distance from the centre to a corner of the box
    // above.
    graphic->SetBoundingSphere(P3f(0, 0, 0), 1.7320508f);
    graphic->SetShadowCast(true);
    graphic->SetSortBias(2.5f);
    oxRefPtr<sgNode> plain = sgNode::s_Create();
    int number = 0;
    // The cast gives both list elements the type sgNode*, which the braced list needs.
    for (sgNode* node : {(sgNode*)graphic.Get(), plain.Get()})
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        node->Serialize(out);
        seed("fuzz_scenenode", number++, std::string((const char*)out.GetBuffer(), out.GetSize()));
    }
}
