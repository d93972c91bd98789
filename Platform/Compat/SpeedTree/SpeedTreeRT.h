#pragma once
// The tree run time the game's trees are drawn through: a model read from a ".spt" text (the
// procedural form described in README.md), computed once into geometry per level of detail
// (branches and fronds as triangle strips, leaves as cards or small meshes, 360-degree and
// horizontal billboards), the level-of-detail values of a distance, the shared camera and the
// billboard lighting frames. Headless and deterministic: the same text, seed and size give the
// same geometry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSpeedWind;
struct tfSptModel;

class CSpeedTreeRT
{
public:
    // Geometry masks of GetGeometry.
    enum EGeometry : uint32_t
    {
        BranchGeometry = 1,
        FrondGeometry = 2,
        LeafGeometry = 4,
        BillboardGeometry = 8,
        AllGeometry = 15,
    };
    // Levels of detail: at most this many levels of each kind.
    enum : uint32_t
    {
        MaxLodLevels = 8
    };

    // Branches or fronds: every level's vertices in one array (three floats a vertex for
    // coordinates, normals and tangents, two for each texture-coordinate pair), and per level the
    // strips as absolute indices into that array.
    struct SIndexed
    {
        std::vector<float> m_vCoords, m_vNormals, m_vTangents, m_vTexCoords0, m_vTexCoords1;
        std::vector<float> m_vFadeHints;                              // per vertex, 0 to 1
        std::vector<uint8_t> m_vWindMatrixIndex[2];                   // per vertex, below the wind-matrix count
        std::vector<float> m_vWindWeight[2];                          // per vertex, 0 to below 1
        std::vector<std::vector<std::vector<uint16_t>>> m_vLodStrips; // [level][strip][index]
        float m_fFadeValue = 0.2f;
        uint32_t GetNumVertices() const { return (uint32_t)(m_vCoords.size() / 3); }
    };
    // One entry of the leaf map: the card's size, pivot and angle offsets (degrees), its four
    // corners' texture coordinates (u, v each) and, for a mesh leaf, the mesh in the leaf's frame.
    struct SLeafMapEntry
    {
        float m_fWidth = 1.f, m_fHeight = 1.f;
        float m_afPivot[2] = {0.5f, 0.5f};
        float m_afAngleOffsets[2] = {0.f, 0.f};
        float m_afTexCoords[8] = {};
        float m_afCornerNormals[12] = {};
        float m_afCornerTangents[12] = {};
        bool m_bHasMesh = false;
        std::vector<float> m_vMeshCoords, m_vMeshNormals, m_vMeshTangents, m_vMeshTexCoords;
        std::vector<uint16_t> m_vMeshIndices;
    };
    struct SLeaf
    {
        float m_afCentre[3] = {};
        float m_afNormal[3] = {0.f, 0.f, 1.f};
        float m_afTangent[3] = {1.f, 0.f, 0.f};
        float m_afBinormal[3] = {0.f, 1.f, 0.f};
        uint32_t m_uMapIndex = 0;
        float m_fScalar = 1.f;
        uint8_t m_auWindMatrixIndex[2] = {};
        float m_afWindWeight[2] = {};
    };
    struct SLeafLevel
    {
        std::vector<SLeaf> m_vLeaves;
        float m_afAngleScalars[2] = {1.f, 1.f};
    };
    struct SBillboard
    {
        bool m_b360Present = false;
        float m_fWidth = 0.f, m_fHeight = 0.f;
        int m_nNumImages = 0;
        std::vector<float> m_v360TexCoords; // eight floats an image: corners 0 to 3, u and v
        float m_fAlphaTestValue = 0.33f;    // the billboards' alpha-test threshold, 0 to 1
        bool m_bHorzPresent = false;
        float m_afHorzCoords[12] = {};   // four corners, x y z
        float m_afHorzTexCoords[8] = {}; // four corners, u v
    };
    struct SGeometry
    {
        SIndexed m_sBranches, m_sFronds;
        std::vector<SLeafLevel> m_vLeafLevels;
        std::vector<SLeafMapEntry> m_vLeafMap;
        SBillboard m_sBillboard;
    };
    struct SMaterial
    {
        float m_afDiffuse[3] = {1.f, 1.f, 1.f};
        float m_afAmbient[3] = {0.5f, 0.5f, 0.5f};
        float m_afSpecular[3] = {0.1f, 0.1f, 0.1f};
        float m_fShininess = 5.f;
    };
    // Layers of a map set: 0 diffuse, 1 detail, 2 normal.
    struct SMapBank
    {
        std::string m_astrBranchMaps[3];
        std::string m_astrCompositeMaps[3];
    };
    struct SLodValues
    {
        int m_nBranchLodLevel = 0;
        float m_fBranchAlphaTestValue = 84.f;
        int m_nFrondLodLevel = 0;
        float m_fFrondAlphaTestValue = 84.f;
        int m_anLeafLodLevels[2] = {0, -1};
        float m_afLeafAlphaTestValues[2] = {84.f, 255.f};
        float m_fBillboardFadeOut = 0.f;
    };
    // Three tables of twelve floats: the four billboard corners' normals, binormals, tangents.
    struct SBillboardLighting
    {
        float m_afNormals[12] = {};
        float m_afBinormals[12] = {};
        float m_afTangents[12] = {};
    };

    CSpeedTreeRT();
    ~CSpeedTreeRT();
    CSpeedTreeRT(const CSpeedTreeRT&) = delete;
    CSpeedTreeRT& operator=(const CSpeedTreeRT&) = delete;

    // ---- Loading and computing ----
    // Parses the text; false with GetCurrentError set when it is malformed (the tree is then
    // empty). A second load replaces the first.
    bool LoadTree(const unsigned char* data, size_t length);
    // 1 to 39 matrices; other counts are refused (false).
    bool SetNumWindMatrices(int count);
    int GetNumWindMatrices() const { return m_nNumWindMatrices; }
    void SetBranchLightingMethod(int method) { m_anMethods[0] = method; }
    void SetLeafLightingMethod(int method) { m_anMethods[1] = method; }
    void SetFrondLightingMethod(int method) { m_anMethods[2] = method; }
    void SetBranchWindMethod(int method) { m_anMethods[3] = method; }
    void SetLeafWindMethod(int method) { m_anMethods[4] = method; }
    void SetFrondWindMethod(int method) { m_anMethods[5] = method; }
    // Height of the computed tree; the variance is kept but a stand-in tree has no spread.
    void SetTreeSize(float size, float variance);
    // Builds the geometry from the loaded model; false without a model. A transform, when
    // given, is sixteen floats (row vectors, translation in the last row).
    bool Compute(const float* transform, unsigned int seed, bool compositeStrips);
    void SetLeafRockingState(bool on) { m_bLeafRocking = on; }
    bool GetLeafRockingState() const { return m_bLeafRocking; }
    static void SetDropToBillboard(bool on);
    // Whether texture coordinates are flipped vertically (the tree manager asks for it).
    static void SetTextureFlip(bool on);
    static bool GetTextureFlip();
    // Camera pitches (degrees, absolute) where the horizontal billboards start and end fading in.
    static void SetHorzBillboardFadeAngles(float start, float end);
    static bool GetDropToBillboard();
    const char* GetCurrentError() const { return m_strError.c_str(); }

    // ---- What the computed tree gives ----
    void GetBranchMaterial(SMaterial& out) const;
    void GetFrondMaterial(SMaterial& out) const;
    void GetLeafMaterial(SMaterial& out) const;
    void GetLightShaderParams(float out[8]) const;
    // Fills the parts of the mask; the others are left as they are. Deleted parts come back empty.
    void GetGeometry(SGeometry& out, uint32_t mask) const;
    int GetNumBranchLodLevels() const;
    int GetNumFrondLodLevels() const;
    int GetNumLeafLodLevels() const;
    void SetLodLevel(float level) { m_fLodLevel = level; }
    float GetLodLevel() const { return m_fLodLevel; }
    // Faces the billboards to the shared camera.
    void UpdateBillboardGeometry(SGeometry& geometry) const;
    void GetMapBank(SMapBank& out) const;
    // Minimum x, y, z then maximum x, y, z.
    void GetBoundingBox(float out[6]) const;
    void DeleteBranchGeometry();
    void DeleteFrondGeometry();
    void DeleteLeafGeometry();
    void DeleteTransientData();

    // ---- Level of detail and billboards ----
    // Levels and alpha-test values for a LOD value (1 full detail, 0 the lowest).
    void GetLodValues(SLodValues& out, float lodValue) const;
    // 0 to 1 from the camera's pitch, linear between the fade angles: horizontal billboards
    // show when looking down steeply.
    float GetHorzBillboardFadeValue() const;
    void UpdateBillboardLighting(SBillboardLighting& out) const;
    bool Has360Billboard() const;
    bool HasHorzBillboard() const;

    // ---- The camera shared by every tree ----
    static void SetCamera(const float position[3], const float direction[3]);
    static void GetCamera(float position[3], float direction[3]);
    // Azimuth and pitch of the camera direction in degrees (pitch negative looking down).
    static void GetCameraAngles(float& azimuth, float& pitch);

private:
    std::unique_ptr<tfSptModel> m_pModel;
    std::unique_ptr<SGeometry> m_pGeometry;
    float m_afBox[6] = {};
    std::string m_strError;
    int m_nNumWindMatrices = 4;
    int m_anMethods[6] = {};
    float m_fSize = -1.f, m_fSizeVariance = 0.f;
    float m_fLodLevel = 1.f;
    bool m_bLeafRocking = false;
    bool m_bComputed = false;
};
