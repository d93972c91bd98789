#pragma once
// What the avatar head, its accessories and the light avatar share: the three texture channels
// (diffuse, specular, normal map) with their shader parameters, file words and formats; the
// cells of the 1024 x 1024 head texture atlas; material parameters of a node's first shader;
// texture quality; and the avatar folders' file-name rules.
#include <map>
#include <string>
#include <vector>

#include "Texture.h"
#include "Surface.h"
#include "mgTriMeshData.h"
#include "oxString.h"
#include "oxTypes.h"
#include "tfD3D11.h"

class sgNode;
namespace ShaderDx11
{
class Param;
class Shader;
} // namespace ShaderDx11

class ggAvatarHeadUtils
{
public:
    static constexpr u32 k_ChannelCount = 3;
    static constexpr u32 k_AtlasSize = 1024;
    enum : u32
    {
        k_ChannelDiffuse = 0,
        k_ChannelSpecular = 5,
        k_ChannelNormal = 8,
    };

    struct Cell
    {
        u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        u32 GetWidth() const { return x1 - x0; }
        u32 GetHeight() const { return y1 - y0; }
        bool operator==(const Cell& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    };

    // ---- Channels (slot 0, 1, 2) ----
    // 0xFFFFFFFF for a slot outside 0..2; the name lookups answer "" and the format UNKNOWN
    // for a channel id outside the table.
    static u32 GetChannelOfSlot(u32 slot);
    static const char* GetParamName(u32 channel);
    static const char* GetFileWord(u32 channel);
    static const char* GetFileSuffix(u32 channel);
    static DXGI_FORMAT GetCompressedFormat(u32 channel);

    // ---- Head texture atlas ----
    // The square cell of an atlas slot. A slot whose cell leaves the atlas (10 and above) is
    // refused with an Error and false.
    static bool GetAtlasCell(u32 slot, Cell& out);
    // A cell wider and taller than size keeps its corner and shrinks to size x size.
    static Cell ClampCell(const Cell& cell, u32 size);
    // Every coordinate set of the mesh mapped into the cell.
    static void RemapUVs(mgTriMeshData& mesh, const Cell& cell);
    // The part's channel textures copied into the atlas surfaces (R8G8B8A8, one per channel) at
    // the part's cell: the next slot of the counter, clamped to the part's largest texture,
    // each texture resized to the cell first. False, the counter unchanged, when the slot is
    // refused. The caller remaps the part's geometry into the cell.
    static bool BuildAtlasPart(const std::map<u32, WrapperDx11::TexturePtr>& partTextures, u32& slotCounter,
                               std::map<u32, WrapperDx11::SurfacePtr>& atlas, Cell& cell);

    // ---- Texture quality ----
    // Through the texture controller, then rebuilt for the quality level when it is not 0.
    static WrapperDx11::TexturePtr LoadTexture(const oxString& path, u32 qualityLevel);
    // Level 1: a texture brought down to the controller's size factor (rebuilt in its own
    // format with mip levels); level 2: reloaded full size from its file; others: unchanged.
    static WrapperDx11::TexturePtr ApplyTextureQuality(const WrapperDx11::TexturePtr& texture, u32 level);
    // The top level dropped once per factor 2 of 1 / scale while both sides stay above the
    // minimum size.
    static void HalveTexture(WrapperDx11::Texture& texture, f32 scale, u32 minSize);

    // ---- Material parameters of a node's first shader ----
    // The node's first shader (its mesh's first), or null.
    static ShaderDx11::Shader* GetFirstShader(sgNode* node);
    static ShaderDx11::Param* FindParam(sgNode* node, const char* name);
    // The caller owns what is taken (OX_DELETE).
    static ShaderDx11::Param* RemoveParam(sgNode* node, const char* name);
    // Names the parameter, binds it to the effect variable of that name and appends it (the
    // shader owns it then); false, the caller keeping it, when the effect has no such variable.
    static bool AddParam(sgNode* node, ShaderDx11::Param* param, const char* name);
    // An empty name stands for the channel's parameter name; an existing parameter gets the
    // texture, else a new texture parameter is added.
    static void SetTextureParam(sgNode* node, const WrapperDx11::TexturePtr& texture, u32 channel, const char* name);
    static ShaderDx11::Param* CreateParamTexture(const WrapperDx11::TexturePtr& texture);

    // ---- File names ----
    // The text between the first and the second "_" ("" without two).
    static std::string GetTextBetweenUnderscores(const std::string& fileName);
    // The first run of digits before the extension; -1 without one.
    static s32 GetPartNumber(const std::string& fileName);
    // How many of the part's channel files (base + suffix + extension) exist on disk.
    static u32 CountPartFiles(const std::string& base, const std::string& extension);
    // The sub-folders of a folder, each once, sorted without case.
    static std::vector<std::string> ListSubFolders(const std::string& folder);
};
