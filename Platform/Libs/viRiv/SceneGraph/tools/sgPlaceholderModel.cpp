// Writes a placeholder model: one box drawn by the "Placeholder" effect in the material's
// diffuse colour, saved through the graph engine's model writer; with the corners of a second
// box after the first one's, both boxes in the one mesh and colour (a house's body and its roof,
// a factory and its chimney). One mesh, as a building takes its model's meshes for its levels.
//     sgPlaceholderModel <relative output path> <red> <green> <blue> [<min x> <min y> <min z>
//                        <max x> <max y> <max z> [<min x> <min y> <min z> <max x> <max y> <max z>]]
// The colour components are 0 to 255. Without corners the box is the unit box centred on the
// origin. Runs on the engine's headless back end.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ShapeGeometry.h"
#include "mgHeadlessEngine.h"
#include "mgTriMeshData.h"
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

// A finite coordinate.
bool Coordinate(const char* text, f32& out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (!end || end == text || *end || !std::isfinite(value) || std::fabs(value) > 1e6)
        return false;
    out = (f32)value;
    return true;
}

// The triangles of a box between two corners.
void MakeBox(mgTriMeshData& box, const P3f& low, const P3f& high)
{
    ShaderDx11::ShapeGeometry::MakeBox(box, high.x - low.x, high.y - low.y, high.z - low.z);
    const P3f centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    // The unit box keeps its coordinates as they are (a zero added would turn -0 into +0).
    if (centre.x != 0.f || centre.y != 0.f || centre.z != 0.f)
        for (P3f& p : box.m_vPositions)
            p = P3f(p.x + centre.x, p.y + centre.y, p.z + centre.z);
}

// The second mesh's vertices and triangles added after the first's (each vertex stream the two
// share, the indices moved past the first's vertices).
template <typename T>
void AppendStream(oxVector<T>& to, const oxVector<T>& from, u32 toCount, u32 fromCount)
{
    if (to.size() == toCount && from.size() == fromCount)
        to.insert(to.end(), from.begin(), from.end());
    else
        to.clear();
}
void Append(mgTriMeshData& to, const mgTriMeshData& from)
{
    const u32 base = to.GetVertexCount(), added = from.GetVertexCount();
    AppendStream(to.m_vNormals, from.m_vNormals, base, added);
    AppendStream(to.m_vBinormals, from.m_vBinormals, base, added);
    AppendStream(to.m_vTangents, from.m_vTangents, base, added);
    AppendStream(to.m_vColors, from.m_vColors, base, added);
    for (u32 channel = 0; channel < mgTriMeshData::k_TexChannelCount; ++channel)
        AppendStream(to.m_avTexCoords[channel], from.m_avTexCoords[channel], base, added);
    to.m_vPositions.insert(to.m_vPositions.end(), from.m_vPositions.begin(), from.m_vPositions.end());
    for (u16 index : from.m_vIndices)
        to.m_vIndices.push_back((u16)(index + base));
}

mshMeshPtr BoxMesh(const std::string& key, f32 r, f32 g, f32 b, const P3f& low, const P3f& high, const P3f* secondLow,
                   const P3f* secondHigh)
{
    mgTriMeshData box;
    MakeBox(box, low, high);
    if (secondLow && secondHigh)
    {
        mgTriMeshData second;
        MakeBox(second, *secondLow, *secondHigh);
        Append(box, second);
    }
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
    f32 corners[12] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    const bool withSecond = argc == 17;
    bool ok = (argc == 5 || argc == 11 || withSecond) && oxIsConfinedPath(argv[1]) && Component(argv[2], r) &&
              Component(argv[3], g) && Component(argv[4], b);
    for (int i = 0; ok && argc >= 11 && i < argc - 5; ++i)
        ok = Coordinate(argv[5 + i], corners[i]);
    // Each side of each box must have an extent.
    for (int i = 0; ok && i < 3; ++i)
        ok = corners[i] < corners[i + 3] && (!withSecond || corners[6 + i] < corners[9 + i]);
    if (!ok)
    {
        std::fprintf(stderr, "usage: sgPlaceholderModel <relative path> <red> <green> <blue> (0 to 255) "
                             "[<min x> <min y> <min z> <max x> <max y> <max z> [<min x> <min y> <min z> "
                             "<max x> <max y> <max z>]]\n");
        return 2;
    }
    const P3f low(corners[0], corners[1], corners[2]), high(corners[3], corners[4], corners[5]);
    const P3f secondLow(corners[6], corners[7], corners[8]), secondHigh(corners[9], corners[10], corners[11]);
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
        const mshMeshPtr mesh = started ? BoxMesh(key, r, g, b, low, high, withSecond ? &secondLow : nullptr,
                                                  withSecond ? &secondHigh : nullptr)
                                        : mshMeshPtr();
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
