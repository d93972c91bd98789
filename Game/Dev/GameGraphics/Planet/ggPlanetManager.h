#pragma once
// The planet view's data: the continents of the loaded planet file ("Data/Planet/<name>/<name>.planet"),
// the planet editor's selection, groups and links, the resources map and background texture, the
// transport lines between cities, and the save of the baked planet maps the planet renderer
// performs. Owned by the graphics root and updated every frame.
#include "Texture.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetContinent;
class ggPlanetTransportLineManager;
class oxStreamIO;
class mpPropertyTree;

// What the planet renderer does for a save of the maps: draws the unwrapped planet into the bound
// target, renders and saves the cube map, and finishes the save.
class ggPlanetMapBaker
{
public:
    virtual ~ggPlanetMapBaker() {}
    virtual void DrawUnwrapped() = 0;
    virtual void SaveCubeMap(const oxString& path) = 0;
    virtual void FinishSave(const oxString& path) = 0;
};

class ggPlanetManager : public oxRefCounted
{
public:
    static constexpr u32 kFileVersion = 1;
    static constexpr u32 kMapWidth = 2048;
    static constexpr u32 kMapHeight = 1024;
    // The editor mode in which a click links the picked continent into the selected one's group.
    static constexpr s32 kEditorModeLink = 2;

    ggPlanetManager();
    ~ggPlanetManager() override;
    ggPlanetManager(const ggPlanetManager&) = delete;
    ggPlanetManager& operator=(const ggPlanetManager&) = delete;

    // The background texture (48, 69, 88, 0) and the transport batches' textures.
    void InitResources();
    // "Data/Planet/<name>/<name>.planet": a name that is not one plain folder name is refused
    // (Error). False when the file does not open or its body does not read; on success the planet
    // texture path is the file's with the extension "tga".
    bool Load(const char* name);
    // Reads (replacing every continent) or writes the planet body. A continent count the stream
    // cannot hold is refused (Error) and nothing is loaded; a record that does not read ends the
    // reading with no continent kept.
    bool Serialize(oxStreamIO& stream);
    // The frame time stored and added to the total, then the transport lines.
    void Update(f32 dt);

    u32 GetContinentCount() const { return (u32)m_vContinents.size(); }
    ggPlanetContinent* GetContinent(u32 i) const { return i < m_vContinents.size() ? m_vContinents[i] : nullptr; }
    // Appends a continent the manager then owns.
    void AddContinent(ggPlanetContinent* continent);
    // Takes the continent at index out of the list; the caller then owns it (null when none).
    ggPlanetContinent* RemoveContinent(s32 index);

    s32 GetSelected() const { return m_iSelected; }
    void SetSelected(s32 index) { m_iSelected = index; }
    s32 GetPicked() const { return m_iPicked; }
    void SetPicked(s32 index) { m_iPicked = index; }
    s32 GetEditorMode() const { return m_iEditorMode; }
    void SetEditorMode(s32 mode) { m_iEditorMode = mode; }
    // In the turn, scale and move mode: 0 turns the selected continent, 1 scales it.
    s32 GetEditorSubMode() const { return m_iEditorSubMode; }
    void SetEditorSubMode(s32 mode) { m_iEditorSubMode = mode; }

    // Each does nothing (or answers the default) while no valid continent is selected.
    P3f GetSelectedDirection() const;
    void SetSelectedDirection(const P3f& direction);
    void MoveSelectedDirection(const P3f& delta);
    f32 GetSelectedAngle() const;
    void SetSelectedAngle(f32 angle);
    f32 GetSelectedScale() const;
    void SetSelectedScale(f32 scale);
    // Every continent of the selected one's group moves by delta along the sphere; nothing for an
    // ungrouped one.
    void MoveSelectedGroup(const P3f& delta);
    // The continent at index joins the selected one's group (made when there is none), or leaves
    // it when it is in it already.
    void LinkToSelected(s32 index);

    // A resources map read from that path when the file exists; otherwise nothing changes.
    void SetResourcesMap(const char* path);
    void ResetResourcesMap();
    // How opaque the resources map is over the globe (no range check).
    f32 GetResourcesOpacity() const { return m_fResourcesOpacity; }
    void SetResourcesOpacity(f32 opacity) { m_fResourcesOpacity = opacity; }
    const WrapperDx11::TexturePtr& GetResourcesMap() const { return m_pResourcesMap; }
    const WrapperDx11::TexturePtr& GetBackground() const { return m_pBackground; }

    // One value for the whole program: while set, continent textures are neither loaded nor kept.
    static bool s_IsQuickRender();
    void SetQuickRender(bool quick);
    void SetTexturesLoaded(bool loaded);
    bool GetDrawBeaches() const { return m_bDrawBeaches; }
    void SetDrawBeaches(bool on) { m_bDrawBeaches = on; }
    // "DrawBeaches" and "QuickRender" under prefix.
    void RegisterProperties(mpPropertyTree& tree, const char* prefix);
    void UnregisterProperties(mpPropertyTree& tree, const char* prefix);

    // Save names: relative paths below the per-user pictures folder; one that is not confined is
    // refused (Error) and the name stays as it was. The full save makes the map and the cube map.
    bool SetSaveName(const char* relative);
    bool SetMapOnlySaveName(const char* relative);
    const oxString& GetSaveName() const { return m_strSaveName; }
    const oxString& GetMapOnlySaveName() const { return m_strMapOnlySaveName; }
    bool IsSavePending() const { return !m_strSaveName.IsEmpty() || !m_strMapOnlySaveName.IsEmpty(); }
    // One pending save: draw orders, the unwrapped map into a 2048 x 1024 target saved under the
    // target name, the cube map for a full save, then the renderer's finish; the name is cleared.
    void SaveMaps(ggPlanetMapBaker& renderer);

    const oxString& GetPlanetTexturePath() const { return m_strPlanetTexturePath; }
    // The quick mode's renderer has read the map of that path.
    void ClearPlanetTexturePath() { m_strPlanetTexturePath = oxString(); }
    f32 GetTotalTime() const { return m_fTotalTime; }
    f32 GetFrameTime() const { return m_fFrameTime; }
    ggPlanetTransportLineManager& GetTransportLines() { return *m_pLines; }

private:
    void DestroyContinents();
    ggPlanetContinent* Selected() const;

    oxVector<ggPlanetContinent*> m_vContinents;
    s32 m_iSelected = -1;
    s32 m_iPicked = -1;
    oxString m_strPlanetTexturePath;
    s32 m_iEditorMode = 0;
    s32 m_iEditorSubMode = 0;
    f32 m_fTotalTime = 0.0f;
    f32 m_fFrameTime = 0.0f;
    oxString m_strSaveName;
    oxString m_strMapOnlySaveName;
    WrapperDx11::TexturePtr m_pResourcesMap;
    WrapperDx11::TexturePtr m_pBackground;
    f32 m_fResourcesOpacity = 0.7f;
    oxRefPtr<ggPlanetTransportLineManager> m_pLines;
    bool m_bDrawBeaches = true;
    P3f m_DefaultDirection = P3f(0.0f, 0.0f, 0.0f);
};
typedef oxRefPtr<ggPlanetManager> ggPlanetManagerPtr;
