#pragma once
// The ambient cube maps that follow the day: the cube maps of the two keys around the current
// time are blurred (only when their names or blur settings change) and blended by the key
// ratio into one small cube for objects and one for trees. A lost device frees the work and
// result cubes; the reset makes them again and blurs anew.
#include <boost/signals2/connection.hpp>

#include "ggManager.h"
#include "oxRefCounted.h"

struct ggCubeMapGeometry;
class ggCubeMapBlend;
class ggCubeMapBlur;

enum ggECubeBlur : u32
{
    ggECubeBlur_CURRENT_AMBIENT = 0,
    ggECubeBlur_NEXT_AMBIENT,
    ggECubeBlur_CURRENT_TREES,
    ggECubeBlur_NEXT_TREES,
    ggECubeBlur_COUNT
};

class ggCubeMapManager : public oxRefCounted
{
public:
    ggCubeMapManager();
    // Releases the index buffer, the vertex buffer, then the declaration of the cube geometry.
    ~ggCubeMapManager() override;
    ggCubeMapManager(const ggCubeMapManager&) = delete;
    ggCubeMapManager& operator=(const ggCubeMapManager&) = delete;

    // The cube geometry, the four blurs and the two blends, and the device-loss handlers.
    // False without an engine or when a piece cannot be made.
    bool Init();
    void Shutdown();
    // With the render flag RenderCubeMap on (or no flag record): the four blurs that are dirty,
    // in order, then the ambient and the trees' blends of their current and next results.
    void Update();
    void OnLostDevice();
    void OnResetDevice();

    ggCubeMapBlur& GetBlur(ggECubeBlur which) const;
    ggCubeMapBlend& GetAmbientBlend() const { return *m_pAmbientBlend; }
    ggCubeMapBlend& GetTreesBlend() const { return *m_pTreesBlend; }
    const ggCubeMapGeometry& GetGeometry() const { return *m_pGeometry; }

private:
    ggCubeMapGeometry* m_pGeometry = nullptr;
    ggCubeMapBlend* m_pAmbientBlend = nullptr;
    ggCubeMapBlend* m_pTreesBlend = nullptr;
    oxRefPtr<ggCubeMapBlur> m_apBlurs[ggECubeBlur_COUNT];
    boost::signals2::connection m_LostDevice;
    boost::signals2::connection m_ResetDevice;
};
typedef oxRefPtr<ggCubeMapManager> ggCubeMapManagerPtr;

// The cube-map manager as the graphics root's object: initialised at the root's cube step,
// updated before each frame's drawing, whose two results then become the shading state's
// diffuse cube and trees' ambient cube.
class ggCubeMapMember : public ggMember
{
public:
    static ggMemberPtr s_Make();

    ggCubeMapMember();
    void Init(ggManager& root) override;
    void PreRender() override;
    void Exit() override;
    ggCubeMapManager& GetManager() { return *m_pManager; }

private:
    ggCubeMapManagerPtr m_pManager;
    ggShaderSettingsPtr m_pSettings;
};
