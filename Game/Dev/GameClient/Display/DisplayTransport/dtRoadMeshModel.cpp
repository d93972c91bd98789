/*
 * Turns a road model's name into its function, shader type and sizes, then loads the mesh and
 * chooses what is drawn. ParseName comes first, because Load uses the shader type, corner count
 * and constant stride it sets. Most models draw the first geometry of their file, while deck
 * models get a generated fan with as many copies as the constant registers allow. AdoptDrawData is
 * the other way to become loaded, with shader and geometry handed in. Picking uses the mesh alone
 * and loads it on demand.
 */
#include "dtRoadMeshModel.h"

#include <strings.h>

#include <charconv>
#include <string>
#include <vector>

#include "Geometry.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dsSceneUtils.h"
#include "mmPrimitives.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "sgNode.h"

// The position in this table is the enum value, so the order must match dtERoadMeshFunction.
// ParseName compares exactly two letters.
const char* const dtPsRoadMeshModel::k_FunctionCodes[dtERoadMeshFunction_COUNT] = {"na", "bd", "pv", "wy", "cr", "ed",
                                                                                   "dk", "rb", "br", "fd", "tn", "oc"};

MP_IMPLEMENT_PROPERTY_SET(dtPsRoadMeshModel)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dtPsRoadMeshModel, GetProperties)

void dtPsRoadMeshModel::s_FillPropertySet(mpPropertySet<dtPsRoadMeshModel>& set)
{
    set.AddVariable("ModelType", &dtPsRoadMeshModel::m_eModelType, 0, "");
    set.AddVariable("Length", &dtPsRoadMeshModel::m_fLength, 0, "");
    set.AddVariable("Width", &dtPsRoadMeshModel::m_fWidth, 0, "");
    set.AddVariable("Height", &dtPsRoadMeshModel::m_fHeight, 0, "");
    set.AddVariable("DeckCorner", &dtPsRoadMeshModel::m_uDeckCorner, 0, "");
    set.AddVariable("Model", &dtPsRoadMeshModel::m_ModelPath, 0, "");
}

namespace
{
constexpr const char* k_RoadModelModule = "DisplayTransport";

// Empty parts are kept and the result has at least one element, so callers may read part 0
// unchecked: "a__b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;)
    {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

// The decimal number at the start of the text ("," read as "."); 0 when there is none.
f32 LeadingNumber(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    f32 value = 0.0f;
    const char* begin = text.c_str();
    if (*begin == '+')
        ++begin;
    // from_chars ignores the locale but accepts neither a comma nor a leading plus, hence the
    // steps above. Text after the number is ignored: "12,5m" gives 12.5.
    const std::from_chars_result result = std::from_chars(begin, text.c_str() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

dtEShaderType ShaderTypeOf(dtERoadMeshFunction function)
{
    switch (function)
    {
    case dtERoadMeshFunction_CORNER:
        return dtEShaderType_CORNER;
    case dtERoadMeshFunction_DECK:
        return dtEShaderType_DECK;
    case dtERoadMeshFunction_RIBBON:
        return dtEShaderType_RIBBON;
    case dtERoadMeshFunction_OCCLUDER:
        return dtEShaderType_OCCLUDER;
    // Functions without a case of their own are drawn with the road shader.
    default:
        return dtEShaderType_ROAD;
    }
}
} // namespace

// A model that never gets a mesh keeps this box of zero size, which s_IsGroundLevel accepts for an
// ordinary road function.
dtPsRoadMeshModel::dtPsRoadMeshModel() { m_Bounds.Set(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 0.0f)); }

dtPsRoadMeshModel::~dtPsRoadMeshModel() = default;

// Reads names such as "r_wy_main_16x40x25": function "wy", identifier "main", width 16, length 40
// and height 0.25. The path and the default sizes are set even when the name is refused, and the
// sizes may be left out.
bool dtPsRoadMeshModel::ParseName(const oxString& path, const oxString& name, bool load)
{
    m_ModelPath = path;
    const std::vector<std::string> tokens = Split(name.c_str(), '_');
    bool valid = tokens.size() >= 3 && strcasecmp(tokens[0].c_str(), "r") == 0 && tokens[1].size() >= 2;
    if (valid)
    {
        valid = false;
        // The loop ends at the first code that matches the token's first two letters in either
        // case; letters after them are ignored.
        for (u32 i = 0; i < (u32)dtERoadMeshFunction_COUNT && !valid; ++i)
            if (strncasecmp(tokens[1].c_str(), k_FunctionCodes[i], 2) == 0)
            {
                m_eFunction = (dtERoadMeshFunction)i;
                valid = true;
            }
    }
    if (valid)
    {
        m_eModelType = ShaderTypeOf(m_eFunction);
        m_Identifier = oxFixedString(tokens[2].c_str());
        if (m_eModelType == dtEShaderType_DECK)
        {
            const std::string& id = tokens[2];
            size_t first = id.size();
            // Walks back over the trailing digits but stops at index 1, so the first character
            // never counts: "hex6" gives 6 and "123" gives 23.
            while (first > 1 && id[first - 1] >= '0' && id[first - 1] <= '9')
                --first;
            // The road buffer divides by floor(160 / (n + 4)): a fan of no rim point, or one too
            // large for a single draw, is refused like a name without digits.
            u32 corners = 0;
            // Four digits at most keep the sum at 9999 or less, so it cannot overflow.
            valid = first < id.size() && id.size() - first <= 4;
            for (size_t i = first; valid && i < id.size(); ++i)
                corners = corners * 10 + (u32)(id[i] - '0');
            valid = valid && corners > 0 && corners + 4 <= k_ConstantRegisters;
            if (valid)
            {
                m_uDeckCorner = corners;
                // The number of constant registers one deck instance takes; Load divides the
                // register total by it.
                m_uConstantStride = corners + 4;
            }
        }
    }
    // These stand for sizes the name leaves out. A part that is present but holds no number gives
    // 0 instead.
    m_fWidth = 5.0f;
    m_fLength = 40.0f;
    m_fHeight = 0.4f;
    if (!valid)
    {
        OX_ERROR(k_RoadModelModule,
                 "Invalid road name format <%s>, should be of type r_function_identifier(_widthxlength(xheightcm)",
                 name.c_str());
        return false;
    }
    if (tokens.size() > 3)
    {
        const std::vector<std::string> sizes = Split(tokens[3], 'x');
        m_fWidth = LeadingNumber(sizes[0]);
        if (sizes.size() > 1)
            m_fLength = LeadingNumber(sizes[1]);
        // The name gives the height in hundredths: 40 becomes 0.4, the same as the default.
        if (sizes.size() > 2)
            m_fHeight = LeadingNumber(sizes[2]) * 0.01f;
    }
    return load ? Load() : true;
}

// Only the road shader type can be at ground level. Foundations qualify whatever their bounds,
// bridges and tunnels never do, and other functions must lie strictly between -20 and 3 in height.
bool dtPsRoadMeshModel::s_IsGroundLevel(dtERoadMeshFunction function, dtEShaderType type, const mmAABB& bounds)
{
    if (type != dtEShaderType_ROAD)
        return false;
    if (function == dtERoadMeshFunction_FOUNDATION)
        return true;
    if (function == dtERoadMeshFunction_BRIDGE || function == dtERoadMeshFunction_TUNNEL)
        return false;
    return bounds.p0.z > -20.0f && bounds.p1.z < 3.0f;
}

boost::shared_ptr<mshMesh> dtPsRoadMeshModel::s_LoadFirstMesh(const oxString& path)
{
    boost::shared_ptr<mshMesh> mesh;
    sgNodePtr holder = sgNode::s_Create();
    if (dsSceneUtils::s_LoadGraphicObject(holder, path, oxString(), true) && holder->GetNbChild() > 0)
    {
        sgNodePtr child = holder->GetChild(0);
        // The class test is what makes the cast valid. Only the first child is looked at, so a
        // file that begins with another kind of node gives no mesh.
        if (child->GetClassID() == sgEObjectClassID_MESH)
            mesh = static_cast<sgMesh*>(child.Get())->GetMesh();
        // The child leaves the temporary holder only after its mesh has been taken.
        child->DetachFromParent();
    }
    return mesh;
}

// Returns true even when no mesh was found. The model then counts as loaded, so the file is not
// tried again until Unload, and IntersectRay reports no hit.
bool dtPsRoadMeshModel::Load()
{
    if (m_bLoaded)
        return true;
    m_uInstancesPerBatch = 40;
    if (!m_ModelPath.IsEmpty())
    {
        m_pMesh = s_LoadFirstMesh(m_ModelPath);
        if (m_pMesh)
            m_Bounds = m_pMesh->GetBoundingBox();
    }
    if (m_pMesh && !m_pMesh->GetShaders().empty() && !m_pMesh->GetGeometries().empty())
    {
        m_pShader = m_pMesh->GetShaders()[0];
        m_pGeometry = m_pMesh->GetGeometries()[0];
    }
    // Has to follow the choice of the file's first geometry, which it replaces; the file's shader
    // stays in use.
    if (m_pMesh && m_eModelType == dtEShaderType_DECK)
        m_pGeometry = BuildCornerGeometry();
    // Six corners take 10 registers, so 160 registers hold 16 instances. BuildCornerGeometry makes
    // the same division for its copies, and the two must agree.
    if (m_eModelType == dtEShaderType_DECK && m_uConstantStride > 0)
        m_uInstancesPerBatch = k_ConstantRegisters / m_uConstantStride;
    m_bLoaded = true;
    m_bGroundLevel = s_IsGroundLevel(m_eFunction, m_eModelType, m_Bounds);
    return true;
}

void dtPsRoadMeshModel::AdoptDrawData(const boost::shared_ptr<ShaderDx11::Shader>& shader,
                                      const boost::shared_ptr<ShaderDx11::Geometry>& geometry)
{
    m_pShader = shader;
    m_pGeometry = geometry;
    // A geometry numbered by BLENDINDICES holds 40 copies.
    const WrapperDx11::VertexDeclaration* declaration = geometry ? geometry->GetVertexDeclaration() : nullptr;
    // Without that numbering the copies cannot be told apart, so one instance is drawn at a time.
    m_uInstancesPerBatch = declaration && declaration->FindElement(WrapperDx11::VertexUsage_BLENDINDICES, 0) ? 40 : 1;
    // Without the file's bounds only the function tells: bridges and tunnels are raised.
    if (m_eFunction == dtERoadMeshFunction_BRIDGE || m_eFunction == dtERoadMeshFunction_TUNNEL)
        m_bGroundLevel = false;
    // Marks the handed-in data as final: a later Load returns at once and does not replace it.
    m_bLoaded = true;
}

// Only the shared pointers and the loaded flag are dropped. Path, sizes and bounds stay, so Load
// can run again without ParseName.
void dtPsRoadMeshModel::Unload()
{
    m_pShader.reset();
    m_pGeometry.reset();
    m_pMesh.reset();
    m_bLoaded = false;
}

void dtPsRoadMeshModel::s_BuildCornerPattern(u32 corners, u32 perBatch, oxVector<u16>& indices, oxVector<u8>& vertices)
{
    indices.clear();
    vertices.clear();
    const u32 n = corners;
    if (n == 0)
        return;
    indices.reserve((size_t)perBatch * 3 * n);
    vertices.reserve((size_t)perBatch * (n + 1) * 4);
    for (u32 j = 0; j < perBatch; ++j)
    {
        // A copy owns n + 1 vertices, the rim points 0 to n - 1 and the centre n, so its indices
        // start after those of the copies before it.
        const u32 base = j * (n + 1);
        for (u32 i = 0; i < n; ++i)
        {
            indices.push_back((u16)(base + n));
            // The remainder closes the fan. With n = 4 the first triangle is 4, 1, 0 and the last
            // is 4, 0, 3.
            indices.push_back((u16)(base + (i + 1) % n));
            indices.push_back((u16)(base + i));
        }
        for (u32 v = 0; v <= n; ++v)
        {
            // A vertex is four bytes, the copy's number, the corner's number and two zeros; it
            // carries no position. The copy number must fit in one byte.
            vertices.push_back((u8)j);
            vertices.push_back((u8)v);
            vertices.push_back(0);
            vertices.push_back(0);
        }
    }
}

boost::shared_ptr<ShaderDx11::Geometry> dtPsRoadMeshModel::BuildCornerGeometry() const
{
    const u32 n = m_uDeckCorner;
    if (n == 0 || n + 4 > k_ConstantRegisters)
        return boost::shared_ptr<ShaderDx11::Geometry>();
    // With n + 4 registers per copy, perBatch * (n + 1) stays below the register total, so the
    // 16-bit indices cannot overflow.
    const u32 perBatch = k_ConstantRegisters / (n + 4);
    oxVector<u16> indices;
    oxVector<u8> vertices;
    s_BuildCornerPattern(n, perBatch, indices, vertices);
    WrapperDx11::VertexDeclarationPtr declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    // Both buffers are static: their data is given at creation.
    WrapperDx11::IndexBufferPtr indexBuffer =
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    WrapperDx11::VertexBufferPtr vertexBuffer = WrapperDx11::VertexBuffer::s_Create(
        (u32)(vertices.size() / 4), 4, "vtx/RoadDeck", vertices.data(), false, false);
    boost::shared_ptr<ShaderDx11::Geometry> geometry = ShaderDx11::Geometry::Create();
    if (!geometry)
        return geometry;
    geometry->SetVertexDeclaration(declaration);
    if (indexBuffer)
        geometry->AddIndexBuffer(indexBuffer);
    // A buffer that could not be created is left out, and the geometry is still returned.
    if (vertexBuffer)
        geometry->AddVertexBuffer(vertexBuffer);
    return geometry;
}

bool dtPsRoadMeshModel::IntersectRay(const P3f& origin, const P3f& direction, P3f& hit, bool nearest, bool twoSided)
{
    // The first pick on an unloaded model loads its file here, so that call can take much longer
    // than the next ones.
    if (!m_bLoaded)
        Load();
    if (!m_pMesh)
        return false;
    // Pick fills in the triangle it met, but callers get only the hit point, in the model's own
    // space.
    mmTriangle triangle;
    return m_pMesh->Pick(hit, triangle, mmRay(origin, direction), nearest, twoSided);
}

bool dtPsRoadMeshModel::ProbeDown(const P3f& point, P3f& hit)
{
    // The nearest face under the point, whichever way it faces: the road surface's height.
    return IntersectRay(point, P3f(0.0f, 0.0f, -1.0f), hit, true, true);
}
