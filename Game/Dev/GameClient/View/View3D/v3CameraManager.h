#pragma once
// The view's cameras: the camera data of the camera file (one per camera name, in
// file order), the one view camera, and the zoom lists of the camera-list file
// through which the player steps from camera to camera. Keeps the current camera
// and list, and saves the current camera's name and yaw with the city.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class mgCamera;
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

class v3CameraManager : public cmBaseManager, public cmManagerInstance<v3CameraManager>
{
public:
    static constexpr const char* s_szInstanceName = "v3CameraManager";
    static constexpr const char* s_szInstanceModule = "CAMERAMANAGER";
    static constexpr u16 k_uChunkVersion = 1;

    // The files default to Data/Config/Camera.cfg and Data/Config/CameraList.cfg.
    explicit v3CameraManager(const vcmViewContext* context = nullptr, const char* cameraFile = nullptr,
                             const char* listFile = nullptr);
    ~v3CameraManager() override;

    // Base Init; the camera (reset) and one camera data per element below
    // CAMERADATA of the camera file, named upper case and numbered.
    bool Init() override;
    // Base Exit; camera data, camera and lists deleted.
    bool Exit() override;
    // Base Ignite; the camera file's values and the camera lists.
    bool Ignite(const cmIgniteContext& context) override;
    // Version 1: the current camera's name and the current yaw. A name that
    // matches no camera loads camera 0 with a warning.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }

    // Reads (or writes) the camera data's values from (to) the camera file; then
    // the distance limits follow the heights. False when the file fails.
    bool LoadCameraConfig(bool read);
    // The lists of the camera-list file, each entry resolved by name.
    bool LoadCameraLists();

    // Index of the named camera data, or -1 (reported when asked).
    s32 FindCamera(const oxFixedString& name, bool report) const;
    // An index out of the table changes nothing (reported). Otherwise the camera
    // takes that camera data, the current list follows it, and the view and the
    // program are told.
    void SelectCamera(s32 index);
    void SelectCameraByName(const oxFixedString& name);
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
    // The engine camera's axes from its view matrix (zero without a camera).
    void GetViewDirection(P3f& out) const;
    void GetViewUp(P3f& out) const;
    void GetViewRight(P3f& out) const;

    v3Camera* GetActiveCamera() const { return m_pCamera; }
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
    bool WriteScene(oxStreamIO& stream);

    u32 m_uCurrentCamera = 0;
    v3Camera* m_pCamera = nullptr;
    oxVector<v3CameraData*> m_vpCameraData;
    const vcmViewContext* m_pViewContext = nullptr;
    oxVector<v3CameraList*> m_vpLists;
    v3CameraList* m_pCurrentList = nullptr;
    oxString m_sCameraFile;
    oxString m_sListFile;
};
