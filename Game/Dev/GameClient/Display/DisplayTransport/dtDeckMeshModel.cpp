/*
 * Turns a deck model file into a shader, sizes and one corner fan geometry per outline point
 * count. ParseName checks the name and creates the entry table, which Load then fills;
 * AdoptDrawData does both for a model without a file. Decks are then queued on the entry
 * GetCornerEntry finds, and ClearQueues empties the lists while the geometry stays.
 */
#include "dtDeckMeshModel.h"

#include <strings.h>

#include <string>
#include <vector>

#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dtRoadMeshModel.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgNode.h"

MP_IMPLEMENT_PROPERTY_SET(dtPsDeckMeshModel)
MP_IMPLEMENT_PROPERTY_ACCESSORS(dtPsDeckMeshModel, GetProperties)

void dtPsDeckMeshModel::s_FillPropertySet(mpPropertySet<dtPsDeckMeshModel>& set)
{
    set.AddVariable("Length", &dtPsDeckMeshModel::m_fLength, 0, "");
    set.AddVariable("Width", &dtPsDeckMeshModel::m_fWidth, 0, "");
    set.AddVariable("Height", &dtPsDeckMeshModel::m_fHeight, 0, "");
    set.AddVariable("Model", &dtPsDeckMeshModel::m_ModelPath, 0, "");
}

dtPsDeckMeshModel::dtPsDeckMeshModel() { m_Bounds.Set(P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 0.0f)); }

dtPsDeckMeshModel::~dtPsDeckMeshModel() = default;

// Splits the name at underscores: "r_dk_stone" gives "r", "dk" and "stone", the last being the
// identifier. The sizes return to their defaults even when the name is refused.
bool dtPsDeckMeshModel::ParseName(const oxString& path, const oxString& name, bool load)
{
    m_bLoaded = false;
    m_ModelPath = path;
    std::vector<std::string> tokens;
    {
        const std::string text(name.c_str());
        size_t begin = 0;
        for (;;)
        {
            const size_t end = text.find('_', begin);
            tokens.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            if (end == std::string::npos)
                break;
            begin = end + 1;
        }
    }
    const bool valid =
        tokens.size() >= 3 && strcasecmp(tokens[0].c_str(), "r") == 0 && tokens[1].size() >= 2 &&
        strncasecmp(tokens[1].c_str(), dtPsRoadMeshModel::k_FunctionCodes[dtERoadMeshFunction_DECK], 2) == 0;
    if (valid)
        m_Identifier = oxFixedString(tokens[2].c_str());
    m_fWidth = 40.0f;
    m_fLength = 40.0f;
    m_fHeight = 0.4f;
    if (!valid)
    {
        OX_ERROR("DisplayTransport",
                 "Invalid deck name format <%s>, should be of type r_function_identifier(_widthxlength(xheightcm)",
                 name.c_str());
        return false;
    }
    const std::string& id = tokens[2];
    // Only the third token is tested: "r_dk_stone2" is refused, "r_dk_stone_40x40" passes. "r_dk_"
    // yields an empty token, on which back() must not be called.
    if (!id.empty() && id.back() >= '0' && id.back() <= '9')
        return false;
    // Clearing first drops old geometry and queues, which resize alone would keep. Pointers
    // obtained from GetCornerEntry are invalid afterwards.
    m_vEntries.clear();
    m_vEntries.resize(k_EntryCount);
    return load ? Load() : true;
}

void dtPsDeckMeshModel::SetSizes(const mmAABB& bounds)
{
    m_Bounds = bounds;
    m_fWidth = bounds.p1.y - bounds.p0.y;
    m_fLength = bounds.p1.x - bounds.p0.x;
    // The height is the top of the box above z = 0, not its extent: a box from z -0.2 to 0.4 gives
    // 0.4.
    m_fHeight = bounds.p1.z;
}

bool dtPsDeckMeshModel::Load()
{
    if (m_bLoaded)
        return true;
    if (!m_ModelPath.IsEmpty())
    {
        m_pMesh = dtPsRoadMeshModel::s_LoadFirstMesh(m_ModelPath);
        if (m_pMesh)
            SetSizes(m_pMesh->GetBoundingBox());
    }
    if (m_pMesh)
    {
        if (!m_pMesh->GetShaders().empty() && !m_pMesh->GetGeometries().empty())
            m_pShader = m_pMesh->GetShaders()[0];
        for (u32 k = 0; k < (u32)m_vEntries.size(); ++k)
            BuildCornerGeometry(m_vEntries[k], k + k_MinPoints);
    }
    // Set even when no mesh was found, so further calls return at once until Unload or ParseName
    // clears the flag.
    m_bLoaded = true;
    return true;
}

void dtPsDeckMeshModel::AdoptDrawData(const boost::shared_ptr<ShaderDx11::Shader>& shader, const mmAABB& bounds)
{
    m_pShader = shader;
    SetSizes(bounds);
    if (m_vEntries.size() != k_EntryCount)
        m_vEntries.resize(k_EntryCount);
    for (u32 k = 0; k < k_EntryCount; ++k)
        BuildCornerGeometry(m_vEntries[k], k + k_MinPoints);
    // Keeps a later Load from reading the model path and replacing the adopted shader and sizes.
    m_bLoaded = true;
}

void dtPsDeckMeshModel::Unload()
{
    m_pShader.reset();
    m_pMesh.reset();
    m_bLoaded = false;
    for (CornerEntry& entry : m_vEntries)
    {
        entry.m_pGeometry.reset();
        entry.m_vListA.clear();
        entry.m_vListB.clear();
    }
}

void dtPsDeckMeshModel::Release()
{
    m_vEntries.clear();
    m_pShader.reset();
    m_pMesh.reset();
}

void dtPsDeckMeshModel::BuildCornerGeometry(CornerEntry& entry, u32 points)
{
    entry.m_uPoints = points;
    entry.m_uStride = points + 2;
    // The division drops the remainder: 3 points take 5 registers per deck, so 160 / 5 = 32 decks
    // fit; 15 points take 17, so 9 fit and 7 registers stay unused.
    entry.m_uInstancesPerBatch = k_ConstantRegisters / entry.m_uStride;
    oxVector<u16> indices;
    oxVector<u8> vertices;
    dtPsRoadMeshModel::s_BuildCornerPattern(points, entry.m_uInstancesPerBatch, indices, vertices);
    WrapperDx11::VertexDeclarationPtr declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    WrapperDx11::IndexBufferPtr indexBuffer =
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    // A vertex is 4 bytes, the one COLOR element declared above, so the byte count is divided by
    // 4.
    WrapperDx11::VertexBufferPtr vertexBuffer = WrapperDx11::VertexBuffer::s_Create(
        (u32)(vertices.size() / 4), 4, "vtx/RoadDeck", vertices.data(), false, false);
    entry.m_pGeometry = ShaderDx11::Geometry::Create();
    if (!entry.m_pGeometry)
        return;
    entry.m_pGeometry->SetVertexDeclaration(declaration);
    if (indexBuffer)
        entry.m_pGeometry->AddIndexBuffer(indexBuffer);
    if (vertexBuffer)
        entry.m_pGeometry->AddVertexBuffer(vertexBuffer);
}

dtPsDeckMeshModel::CornerEntry* dtPsDeckMeshModel::GetCornerEntry(u32 points)
{
    // The lower bound comes first because the unsigned subtraction would wrap below 3. Seven
    // points give index 4; an empty table gives null for every count.
    if (points < k_MinPoints || points > k_MaxPoints || points - k_MinPoints >= m_vEntries.size())
        return nullptr;
    return &m_vEntries[points - k_MinPoints];
}

// Stores the bare pointer, so the deck must stay alive until its queue is cleared.
void dtPsDeckMeshModel::QueueDeck(CornerEntry& entry, const dtRoadPiece* deck, bool preview)
{
    (preview ? entry.m_vListB : entry.m_vListA).push_back(deck);
}

void dtPsDeckMeshModel::ClearQueues()
{
    for (CornerEntry& entry : m_vEntries)
    {
        entry.m_vListA.clear();
        entry.m_vListB.clear();
    }
}
