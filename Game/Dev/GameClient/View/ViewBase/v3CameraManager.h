#pragma once
// View3D's camera manager, declared in ViewBase: the placement tools below the cursors
// find the active camera through it.
// The view's cameras: the camera data of the camera file (one per camera name, in
// file order), the one view camera, and the zoom lists of the camera-list file
// through which the player steps from camera to camera. Keeps the current camera
// and list, and saves the current camera's name and yaw with the city. Its
// controls: nine input actions of the GAME map (turns, wheel zoom, list steps and
// switch), the frame update on the game loop (border scrolling in full screen, the
// camera's motion, the target kept on the landscape) and the script table
// "CameraMgr".
#include <boost/signals2/connection.hpp>

#include "LuaPlus.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "csScriptTarget.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class cglTimeDesc;
class mgCamera;
struct camEvent;
struct cbSettingTable;
class oxXMLElement;
class v3Camera;
class v3CameraData;
struct vcmViewContext;

struct v3CameraListEntry
{
    oxFixedString m_CameraName;     // upper case
    oxFixedString m_TransitionName; // upper case: the camera a list switch goes to
    s32 m_iCameraData = -1;         // -1 until resolved
};

typedef oxVector<v3CameraListEntry*> v3CameraList;

// What one frame of the camera manager reads of the screen and the landscape.
struct v3CameraFrameInput
{
    bool m_bFullScreen = false;
    P2s32 m_Mouse = P2s32(0, 0); // client pixels
    f32 m_fWidth = 0.f;          // viewport
    f32 m_fHeight = 0.f;
    bool m_bHasLandscape = false;
    P2f m_LandscapeSize = P2f(0.f, 0.f); // width and depth, centred on the origin
};

class v3CameraManager : public cmBaseManager, public cmManagerInstance<v3CameraManager>, public csScriptTarget
{
public:
    // The manager's set, plus every camera data's set at "CAMERADATA/<name>" (the
    // cameras the first manager had when the set was built, found by name).
    CM_DECLARE_MANAGER_PROPERTIES(v3CameraManager)

    static constexpr const char* s_szInstanceName = "v3CameraManager";
    static constexpr const char* s_szInstanceModule = "CAMERAMANAGER";
    static constexpr u16 k_uChunkVersion = 1;
    static constexpr const char* s_szScriptTable = "CameraMgr";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    // The files default to Data/Config/Camera.cfg, Data/Config/CameraList.cfg and
    // Data/Config/CameraEx.cfg.
    explicit v3CameraManager(const vcmViewContext* context = nullptr, const char* cameraFile = nullptr,
                             const char* listFile = nullptr, const char* extraFile = nullptr);
    ~v3CameraManager() override;

    // Base Init; the camera (reset) and one camera data per element below
    // CAMERADATA of the camera file, named upper case and numbered.
    bool Init() override;
    // Base Exit; camera data, camera and lists deleted.
    bool Exit() override;
    // Base Ignite; the frame update connected to the game loop's first signal; each
    // camera's graphics settings items, the values of both camera files, the camera
    // lists; then the current camera's items are enabled; the nine actions declared
    // in the GAME map with their inputs and handlers; the script table registered.
    bool Ignite(const cmIgniteContext& context) override;
    // The frame update disconnected, then the base Stop.
    bool Stop() override;
    // Version 1: the current camera's name and the current yaw. A name that
    // matches no camera loads camera 0 with a warning.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }
    // A new city scene of the game: the camera starts over it (StartOverCity).
    void OnNotify(s32 type, s32 param, void* data) override;

    // The camera in use starts over the city: its cursor camera above the centre of the
    // city's built area (its roads' junctions and its placed buildings; the origin when
    // nothing is built), clamped into the landscape with a Warning when outside it, and the
    // camera snapped to its camera data's start (middle pitch, largest distance, facing
    // north). False without a camera, camera data or cursor camera.
    bool StartOverCity();
    // The centre of the built area of the game scene; false when nothing is built.
    static bool s_GetBuiltAreaCentre(P3f& out);
    // A start point inside the area of half extents halfSize around the origin: the point
    // itself, or the nearest point of the area with a Warning naming both (a point that is
    // not finite becomes the origin). halfSize not above zero on an axis leaves that axis.
    static P3f s_ClampStart(const P3f& start, const P2f& halfSize);
    // The start distance and pitch of the camera data inside its limits (limits given the
    // wrong way round are taken in order), with a Warning when they were not.
    static void s_GetStartView(const v3CameraData& data, f32& distance, f32& pitch);

    // Reads (or writes) the camera data's values from (to) the camera file, and the
    // graphics settings items' values from (to) the extra camera file (a missing
    // one is not read); read, the distance limits then follow the heights. False
    // when the camera file fails.
    bool LoadCameraConfig(bool read);
    // Each camera data gets a new list of graphics settings items from the graphics
    // root (none without a root).
    void CreateAdditionalData();
    // The lists of the camera-list file, each entry resolved by name.
    bool LoadCameraLists();

    // Index of the named camera data, or -1 (reported when asked).
    s32 FindCamera(const oxFixedString& name, bool report) const;
    // An index out of the table changes nothing (reported). Otherwise the camera
    // takes that camera data, the current list follows it, and the view and the
    // program are told.
    void SelectCamera(s32 index);
    void SelectCameraByName(const oxFixedString& name);
    // Selects by name, resets the camera's goals (the pitch too) and makes the
    // camera data's cursor camera the active one.
    void SetCamera(const oxFixedString& name);
    // The camera's goals from the current camera data: the pitch reset unless the
    // entry's transition is PLANET.
    void ApplyCurrentCameraData();
    s32 FindInCurrentList(s32 cameraData) const;
    s32 FindInCurrentListByName(const oxFixedString& name) const;
    // One step along the current list (not past either end, not on from FLYBY).
    void NextCamera();
    void PreviousCamera();
    // The list after the current one (the first after the last) with the current
    // entry's transition camera, its pitch reset.
    void SwitchList();
    void SnapActiveCamera();
    // The camera turns by the event's value (the frame time) x the key rotation
    // factor: yaw for X, pitch for Y, the other way for Neg.
    void RotateAroundX(const camEvent& event);
    void RotateAroundXNeg(const camEvent& event);
    void RotateAroundY(const camEvent& event);
    void RotateAroundYNeg(const camEvent& event);
    // The turn of an arrow key of a cursor camera that turns the view: Left
    // RotateAroundX, Right RotateAroundXNeg, Up RotateAroundY, Down
    // RotateAroundYNeg; other keys nothing.
    void RotateByArrow(const camEvent& event);
    // A drag with the middle button: yaw by value x dx, pitch by value x dy (the key
    // factor does not apply).
    void RotateAround(const camEvent& event);
    // The wheel: back steps to the previous camera; forward picks the new target
    // towards the mouse (game scene only) and steps to the next camera, and does
    // nothing at all on the last camera of the current list.
    void ZoomToCursor(const camEvent& event);

    // The frame with the screen and landscape of the running program.
    void Update(const cglTimeDesc& time);
    // The frame's work: border arrows to the cursor manager (full screen and the
    // setting on), the camera's motion, then the target put back on the landscape
    // with a second motion in the same frame when it was outside.
    void UpdateFrame(const cglTimeDesc& time, const v3CameraFrameInput& input);
    // The border arrows of a mouse position (virtual keys, horizontal first); their number.
    static u32 s_GetBorderArrows(const P2s32& mouse, f32 width, f32 height, u32 (&keys)[2]);
    bool IsScreenBorderScrolling() const { return m_bScreenBorderScrolling; }
    void SetScreenBorderScrolling(bool on) { m_bScreenBorderScrolling = on; }
    // Motions of the camera since the manager was made (two in a frame that clamps).
    u32 GetCameraUpdateCount() const { return m_uCameraUpdates; }

    // --- the script table
    void LuaSetNextCameraData() { NextCamera(); }
    // Appends position, scale and rotation (x, y, z, w) of the camera's pivot; the
    // z is the cursor camera's ground height there. Anything but a table is reported.
    void LuaGetTargetPRS(LuaPlus::LuaObject table);
    f32 GetKeyRotationFactor() const { return m_fKeyRotationFactor; }
    // The engine camera's axes from its view matrix (zero without a camera).
    void GetViewDirection(P3f& out) const;
    void GetViewUp(P3f& out) const;
    void GetViewRight(P3f& out) const;

    v3Camera* GetActiveCamera() const { return m_pCamera; }
    // The simulation's camera entries: the active camera's frame (the engine camera's view
    // matrix, which changes whenever the camera moves or turns) and its eye; false while
    // there is no camera manager or no active camera.
    static bool s_LinkCameraFrame(f32 (&matrix)[16]);
    static bool s_LinkCameraPosition(P3f& position);
    mgCamera* GetEngineCamera() const;
    u32 GetCurrentCameraIndex() const { return m_uCurrentCamera; }
    v3CameraData* GetCurrentCameraData() const;
    v3CameraData* GetCameraData(u32 index) const
    {
        return index < m_vpCameraData.size() ? m_vpCameraData[index] : nullptr;
    }
    u32 GetCameraCount() const { return (u32)m_vpCameraData.size(); }
    u32 GetListCount() const { return (u32)m_vpLists.size(); }
    const v3CameraList* GetList(u32 index) const { return index < m_vpLists.size() ? m_vpLists[index] : nullptr; }
    const v3CameraList* GetCurrentList() const { return m_pCurrentList; }

    // One list from its element: groups of names, each with its transition.
    static v3CameraList* s_BuildList(const oxXMLElement& element, const char* fileName);

private:
    void CreateCameraData();
    void DeleteLists();
    bool ReadScene(oxStreamIO& stream);
    bool SerializeExtraFile(bool read);
    static f32 s_EventValue(const camEvent& event);
    bool WriteScene(oxStreamIO& stream);
    void DeclareActions(const cmIgniteContext& context);
    void RegisterScript();
    void UpdateCamera(f32 dt);
    // Where the camera stands, with its view and projection, once a city was played.
    void LogCameraAtStop() const;

    u32 m_uCurrentCamera = 0;
    v3Camera* m_pCamera = nullptr;
    // A city was played: the camera started over a new one or took a saved one's camera; the
    // camera's place is then logged when the manager stops.
    bool m_bCityCamera = false;
    oxVector<v3CameraData*> m_vpCameraData;
    const vcmViewContext* m_pViewContext = nullptr;
    oxVector<v3CameraList*> m_vpLists;
    v3CameraList* m_pCurrentList = nullptr;
    oxString m_sCameraFile;
    oxString m_sListFile;
    oxString m_sExtraFile;
    f32 m_fKeyRotationFactor = 1.0f;
    bool m_bScreenBorderScrolling = true;
    u32 m_uCameraUpdates = 0;
    boost::signals2::connection m_UpdateConnection;
};
