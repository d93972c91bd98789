// Writes one road mesh model: a box drawn by the road effect ("#road") in the material's diffuse
// colour, its geometry built by the "#Road" geometry creator (the packed 28-byte road vertex),
// saved through the graph engine's model writer.
//     ggMakeRoadMeshes <relative output path> <red> <green> <blue> <min x> <min y> <min z>
//                      <max x> <max y> <max z>
// The colour components are 0 to 255; x runs along the road, y across it, z up. Runs on the
// engine's headless back end.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GeometryFactory.h"
#include "Parser.h"
#include "ShapeGeometry.h"
#include "ggRoadGeometryCreator.h"
#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "mgTriMeshData.h"
#include "mshLoadContext.h"
#include "mshMesh.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "shdStdmat.h"

namespace
{
// Accepts a whole number and nothing after it: "12.5" stops at the point and is refused, as is
// empty text. A number too large for long is clamped by strtol and then fails the range test. 51
// becomes 0.2; on failure out is left alone.
bool Component(const char* text, f32& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || end == text || *end || value < 0 || value > 255)
        return false;
    out = (f32)value / 255.f;
    return true;
}

// The finite test is needed because strtod also reads "nan" and "inf". Values up to 10,000 either
// way pass, and out is written only on success.
bool Coordinate(const char* text, f32& out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (!end || end == text || *end || !std::isfinite(value) || std::fabs(value) > 1e4)
        return false;
    out = (f32)value;
    return true;
}

// Builds the box in place, wraps it with one material in a load context and lets the mesh
// initialise itself from that. Returns null when the initialisation fails.
mshMeshPtr RoadMesh(const std::string& key, const P4f& colour, const P3f& low, const P3f& high)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, high.x - low.x, high.y - low.y, high.z - low.z);
    // Adding the centre puts the box between its corners, given that MakeBox centres it on the
    // origin: from x = 2 to x = 10 the length is 8 and the centre 6, so -4 to 4 becomes 2 to 10.
    const P3f centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    // Texture coordinates along the road (metres) and across it.
    box.m_avTexCoords[0].clear();
    for (P3f& p : box.m_vPositions)
    {
        // The position is moved before the coordinates are taken from it, so they follow model
        // space: a corner at x = 12, y = -3 gets (12, -3). One pair is pushed per position, which
        // keeps both arrays the same length.
        p = P3f(p.x + centre.x, p.y + centre.y, p.z + centre.z);
        box.m_avTexCoords[0].push_back(P2f(p.x, p.y));
    }
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = box;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = oxString(key.c_str());
    // This name leads to the creator that main registers as "#Road"; the factory compares names
    // without case.
    material->m_ShaderName = oxFixedString("#road");
    material->m_Diffuse = colour;
    context.m_vMaterials.push_back(material);
    // One range for the one material, covering the whole index list; the upper end is the index
    // count.
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)box.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    // Memory from OX_NEW has to go back through OX_DELETE, so the pointer carries its own deleter
    // instead of the default one.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(key.c_str()), context))
        return mshMeshPtr();
    return mesh;
}
} // namespace

int main(int argc, char** argv)
{
    P4f colour(0.f, 0.f, 0.f, 1.f);
    f32 corners[6] = {};
    // The count is tested first, so no argument is read that is not there: the program name, the
    // path, three colours and six coordinates make 11.
    bool ok = argc == 11 && oxIsConfinedPath(argv[1]) && Component(argv[2], colour.x) && Component(argv[3], colour.y) &&
              Component(argv[4], colour.z);
    for (int i = 0; ok && i < 6; ++i)
        ok = Coordinate(argv[5 + i], corners[i]);
    // Each minimum must be strictly below its maximum, so a box without thickness along an axis is
    // refused too.
    for (int i = 0; ok && i < 3; ++i)
        ok = corners[i] < corners[i + 3];
    if (!ok)
    {
        std::fprintf(stderr, "usage: ggMakeRoadMeshes <relative path> <red> <green> <blue> (0 to 255) "
                             "<min x> <min y> <min z> <max x> <max y> <max z>\n");
        // The exit code is 2 for bad arguments, 1 when the mesh could not be made or saved, and 0
        // once the model is written.
        return 2;
    }
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    bool started = false;
    mgEngineDx* engine = mgStartHeadlessEngine(u"ggMakeRoadMeshes", 16, 16, nullptr, &started);
    int result = 1;
    {
        // The inner block ends before the engine is deleted, so the mesh, the nodes and the graph
        // held in it are released while the engine still exists.
        ShaderDx11::Parser* parser = started && engine ? engine->GetShaderParser() : nullptr;
        // The creator has to be registered before RoadMesh runs, or the road material would not
        // find it.
        if (ShaderDx11::GeometryFactory* factory = parser ? parser->GetGeometryFactory() : nullptr)
            factory->Register(ggRoadGeometryCreator::k_ShaderName,
                              ShaderDx11::GeometryCreatorPtr(OX_NEW(0) ggRoadGeometryCreator(),
                                                             [](ggRoadGeometryCreator* p) { OX_DELETE(p); }));
        const std::string path = argv[1];
        // "models/road/a.xyz" gives the key "a.msh". Without a slash find_last_of returns npos,
        // and adding 1 wraps to 0, so the whole path is taken; without a dot the extension is
        // simply appended.
        std::string key = path.substr(path.find_last_of('/') + 1);
        key = key.substr(0, key.rfind('.')) + ".msh";
        const mshMeshPtr mesh = parser ? RoadMesh(key, colour, P3f(corners[0], corners[1], corners[2]),
                                                  P3f(corners[3], corners[4], corners[5]))
                                       : mshMeshPtr();
        if (!mesh)
            std::fprintf(stderr, "ggMakeRoadMeshes: the engine or the mesh could not be made\n");
        else
        {
            sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
            sgNodePtr holder = sgNode::s_Create();
            sgMeshPtr node = sgMesh::s_Create();
            node->SetMesh(oxString(key.c_str()), mesh);
            holder->AddChild(sgNodePtr(node));
            if (graph->SaveGraph(oxString(path.c_str()), holder))
            {
                std::printf("ggMakeRoadMeshes: wrote %s\n", path.c_str());
                result = 0;
            }
        }
        if (ShaderDx11::GeometryFactory* factory = parser ? parser->GetGeometryFactory() : nullptr)
            factory->Register(ggRoadGeometryCreator::k_ShaderName, ShaderDx11::GeometryCreatorPtr());
    }
    OX_DELETE(engine);
    return result;
}
