#include <cstring>

#include "tfSptModel.h"
#include "tfSptText.h"

namespace
{
enum : int
{
    k_MaxSides = 32,
    k_MaxRings = 32,
    k_MaxStrips = 4,
    k_MaxBlades = 64,
    k_MaxLeaves = 1024,
    k_MaxLeafMap = 16,
    k_MaxImages = 16,
    k_MaxName = 128,
    k_MaxVertices = 65535, // indices are 16-bit
};

// Reads the numbers of a line after its keyword, each within its range.
struct Numbers
{
    const std::vector<std::string>& m_vWords;
    std::string& m_strError;
    const std::string m_strWhere;

    bool Count(size_t lo, size_t hi) const
    {
        const size_t n = m_vWords.size() - 1;
        if (n < lo || n > hi)
        {
            m_strError = m_strWhere + "\"" + m_vWords[0] + "\" takes " + std::to_string(lo) +
                         (lo == hi ? "" : " to " + std::to_string(hi)) + " values";
            return false;
        }
        return true;
    }
    bool Float(size_t i, float lo, float hi, float& out) const
    {
        float v = 0.f;
        if (!tfSptParseFloat(m_vWords[i], v) || v < lo || v > hi)
        {
            m_strError = m_strWhere + "value " + std::to_string(i) + " of \"" + m_vWords[0] +
                         "\" is not a number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        out = v;
        return true;
    }
    bool Int(size_t i, int lo, int hi, int& out) const
    {
        if (!tfSptParseInt(m_vWords[i], lo, hi, out))
        {
            m_strError = m_strWhere + "value " + std::to_string(i) + " of \"" + m_vWords[0] +
                         "\" is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        return true;
    }
    bool Floats(size_t first, size_t n, float lo, float hi, float* out) const
    {
        for (size_t i = 0; i < n; ++i)
            if (!Float(first + i, lo, hi, out[i]))
                return false;
        return true;
    }
    bool Name(size_t i, std::string& out) const
    {
        const std::string& w = m_vWords[i];
        if (w.size() > k_MaxName)
        {
            m_strError = m_strWhere + "map name longer than " + std::to_string((int)k_MaxName) + " bytes";
            return false;
        }
        out = w == "-" ? std::string() : w;
        return true;
    }
};

bool LevelRoom(size_t levels, const std::string& where, const char* what, std::string& error)
{
    if (levels < CSpeedTreeRT::MaxLodLevels)
        return true;
    error = where + "more than " + std::to_string((int)CSpeedTreeRT::MaxLodLevels) + " " + what + " levels";
    return false;
}

// The four corners' texture coordinates of a rectangle: 0 right top, 1 left top, 2 left bottom,
// 3 right bottom.
void Corners(const float r[4], float out[8])
{
    const float c[8] = {r[2], r[1], r[0], r[1], r[0], r[3], r[2], r[3]};
    std::memcpy(out, c, sizeof(c));
}

bool ParseLine(const std::vector<std::string>& w, const std::string& where, tfSptModel& m, std::string& error)
{
    const Numbers n{w, error, where};
    const std::string& key = w[0];
    if (key == "size")
        return n.Count(1, 1) && n.Float(1, 0.01f, 1000.f, m.m_fSize);
    if (key == "trunk")
        return n.Count(2, 2) && n.Float(1, 0.001f, 100.f, m.m_fTrunkBase) && n.Float(2, 0.f, 100.f, m.m_fTrunkTop);
    if (key == "branch")
    {
        tfSptModel::Branch b;
        if (!LevelRoom(m.m_vBranchLevels.size(), where, "branch", error) || !n.Count(3, 3) ||
            !n.Int(1, 3, k_MaxSides, b.m_nSides) || !n.Int(2, 1, k_MaxRings, b.m_nRings) ||
            !n.Int(3, 0, k_MaxStrips, b.m_nStrips))
            return false;
        if (b.m_nStrips > b.m_nRings)
        {
            error = where + "a branch level has more strips than rings";
            return false;
        }
        m.m_vBranchLevels.push_back(b);
        return true;
    }
    if (key == "frond")
    {
        int blades = 0;
        if (!LevelRoom(m.m_vFrondLevels.size(), where, "frond", error) || !n.Count(1, 1) ||
            !n.Int(1, 0, k_MaxBlades, blades))
            return false;
        m.m_vFrondLevels.push_back(blades);
        return true;
    }
    if (key == "frond_size")
        return n.Count(2, 2) && n.Float(1, 0.f, 100.f, m.m_fFrondWidth) && n.Float(2, 0.f, 100.f, m.m_fFrondHeight);
    if (key == "leafcard" || key == "leafmesh")
    {
        const bool mesh = key == "leafmesh";
        if (m.m_vLeafMap.size() >= k_MaxLeafMap)
        {
            error = where + "more than " + std::to_string((int)k_MaxLeafMap) + " leaf-map entries";
            return false;
        }
        CSpeedTreeRT::SLeafMapEntry e;
        float rect[4] = {};
        if (mesh)
        {
            if (!n.Count(6, 6) || !n.Float(1, 0.f, 100.f, e.m_fWidth) || !n.Float(2, 0.f, 100.f, e.m_fHeight) ||
                !n.Floats(3, 4, -4.f, 4.f, rect))
                return false;
        }
        else if (!n.Count(10, 10) || !n.Float(1, 0.f, 100.f, e.m_fWidth) || !n.Float(2, 0.f, 100.f, e.m_fHeight) ||
                 !n.Floats(3, 2, 0.f, 1.f, e.m_afPivot) || !n.Floats(5, 2, -360.f, 360.f, e.m_afAngleOffsets) ||
                 !n.Floats(7, 4, -4.f, 4.f, rect))
            return false;
        Corners(rect, e.m_afTexCoords);
        e.m_bHasMesh = mesh;
        m.m_vLeafMap.push_back(e);
        return true;
    }
    if (key == "leaves")
    {
        tfSptModel::Leaves l;
        if (!LevelRoom(m.m_vLeafLevels.size(), where, "leaf", error) || !n.Count(1, 3) ||
            !n.Int(1, 0, k_MaxLeaves, l.m_nCount))
            return false;
        if (w.size() == 3)
        {
            error = where + "\"leaves\" takes both angle scalars or none";
            return false;
        }
        if (w.size() == 4 && !n.Floats(2, 2, 0.f, 10.f, l.m_afAngleScalars))
            return false;
        m.m_vLeafLevels.push_back(l);
        return true;
    }
    if (key == "crown")
        return n.Count(2, 2) && n.Float(1, 0.f, 1000.f, m.m_fCrownHeight) && n.Float(2, 0.f, 500.f, m.m_fCrownRadius);
    if (key == "billboard")
    {
        if (!n.Count(5, 5) || !n.Int(1, 1, k_MaxImages, m.m_nImages) || !n.Floats(2, 4, -4.f, 4.f, m.m_af360Rect))
            return false;
        m.m_b360 = true;
        return true;
    }
    if (key == "hbillboard")
        return n.Count(4, 4) && n.Floats(1, 4, -4.f, 4.f, m.m_afHorzRect) && (m.m_bHorz = true);
    if (key == "maps")
    {
        if (!n.Count(3, 3))
            return false;
        std::string* set = w[1] == "branch"      ? m.m_Maps.m_astrBranchMaps
                           : w[1] == "composite" ? m.m_Maps.m_astrCompositeMaps
                                                 : nullptr;
        if (!set)
        {
            error = where + "\"maps\" names \"branch\" or \"composite\"";
            return false;
        }
        return n.Name(2, set[0]) && n.Name(3, set[2]);
    }
    if (key == "material")
    {
        const int kind = w.size() > 1 ? (w[1] == "branch" ? 0 : w[1] == "frond" ? 1 : w[1] == "leaf" ? 2 : -1) : -1;
        if (kind < 0)
        {
            error = where + "\"material\" names \"branch\", \"frond\" or \"leaf\"";
            return false;
        }
        CSpeedTreeRT::SMaterial& mat = m.m_aMaterials[kind];
        if (!n.Count(4, 4) || !n.Floats(2, 3, 0.f, 4.f, mat.m_afDiffuse))
            return false;
        for (int i = 0; i < 3; ++i)
            mat.m_afAmbient[i] = mat.m_afDiffuse[i] * 0.5f;
        return true;
    }
    if (key == "light")
        return n.Count(8, 8) && n.Floats(1, 8, -100.f, 100.f, m.m_afLight);
    if (key == "fade")
        return n.Count(2, 2) && n.Floats(1, 2, 0.f, 1.f, m.m_afFade);
    error = where + "unknown keyword \"" + key + "\"";
    return false;
}

// The ranges above keep every kind's vertex total within the 16-bit index range.
static_assert(CSpeedTreeRT::MaxLodLevels * (k_MaxSides + 1) * (k_MaxRings + 1) <= k_MaxVertices, "branches");
static_assert(CSpeedTreeRT::MaxLodLevels * 4 * k_MaxBlades <= k_MaxVertices, "fronds");
static_assert(CSpeedTreeRT::MaxLodLevels * 4 * k_MaxLeaves <= k_MaxVertices, "leaf meshes");

bool CheckTotals(const tfSptModel& m, std::string& error)
{
    long leaves = 0;
    for (const tfSptModel::Leaves& l : m.m_vLeafLevels)
        leaves += l.m_nCount;
    if (leaves > 0 && m.m_vLeafMap.empty())
    {
        error = "leaves without a leaf-map entry";
        return false;
    }
    return true;
}
} // namespace

bool tfSptParse(const char* text, size_t length, tfSptModel& model, std::string& error)
{
    tfSptModel m;
    tfSptLines lines(text, length);
    std::vector<std::string> words;
    bool header = false;
    while (lines.Next(words))
    {
        if (!header)
        {
            if (words.size() != 2 || words[0] != "SPT" || words[1] != "1")
            {
                error = lines.Where() + "not a tree model (\"SPT 1\" expected)";
                return false;
            }
            header = true;
            continue;
        }
        if (!ParseLine(words, lines.Where(), m, error))
            return false;
    }
    if (!lines.Error().empty())
    {
        error = lines.Error();
        return false;
    }
    if (!header)
    {
        error = "empty tree model";
        return false;
    }
    if (!CheckTotals(m, error))
        return false;
    model = std::move(m);
    return true;
}
