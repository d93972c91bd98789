// Writes a placeholder model: one unit box (centred on the origin) drawn by the "Placeholder"
// effect in the material's diffuse colour, saved through the graph engine's model writer.
//     sgPlaceholderModel <relative output path> <red> <green> <blue>
// The colour components are 0 to 255. Runs on the engine's headless back end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ShapeGeometry.h"
#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgSceneShotScene.h"
#include "shdStdmat.h"

namespace
{
bool Component(const char* text, f32& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end || value < 0 || value > 255)
        return false;
    out = (f32)value / 255.f;
    return true;
}

mshMeshPtr BoxMesh(const std::string& key, f32 r, f32 g, f32 b)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, 1.f, 1.f, 1.f);
    mshMeshPtr mesh = sgSceneShotScene::BuildMesh(key.c_str(), box, "Placeholder");
    if (mesh)
        for (const boost::shared_ptr<shdStdmat>& material : mesh->GetMaterials())
            if (material)
                material->m_Diffuse = P4f(r, g, b, 1.f);
    return mesh;
}
} // namespace

int main(int argc, char** argv)
{
    f32 r = 0.f, g = 0.f, b = 0.f;
    if (argc != 5 || !oxIsConfinedPath(argv[1]) || !Component(argv[2], r) || !Component(argv[3], g) ||
        !Component(argv[4], b))
    {
        std::fprintf(stderr, "usage: sgPlaceholderModel <relative path> <red> <green> <blue> (0 to 255)\n");
        return 2;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"sgPlaceholderModel", 16, 16, nullptr, &started);
    int result = 1;
    {
        const std::string path = argv[1];
        // The mesh is found again by its node's name: both are the key, one per model.
        std::string key = path.substr(path.find_last_of('/') + 1);
        key = key.substr(0, key.find('.')) + ".msh";
        const mshMeshPtr mesh = started ? BoxMesh(key, r, g, b) : mshMeshPtr();
        if (!mesh)
            std::fprintf(stderr, "sgPlaceholderModel: the engine or the box could not be made\n");
        else
        {
            sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
            sgNodePtr holder = sgNode::s_Create();
            sgMeshPtr box = sgMesh::s_Create();
            box->SetMesh(oxString(key.c_str()), mesh);
            holder->AddChild(sgNodePtr(box));
            if (graph->SaveGraph(oxString(path.c_str()), holder))
            {
                std::printf("sgPlaceholderModel: wrote %s\n", path.c_str());
                result = 0;
            }
        }
    }
    OX_DELETE(engine);
    return result;
}
