#pragma once
// The screenshot manager: single shots, level shots and tiled mega-shots of the frame, taken
// with the engine's screen shooters. Six input actions post the shot commands (so a replayed
// command record takes the same shots); the commands call the take operations, which hide what
// the shot must not show (overlays, and the interface unless asked), the display manager
// renders in capture mode while a shot is due (culling on the main thread with the capture
// camera, no present), and the end of the shot's frame writes the file and puts back what was
// changed. Files go only below the "Screenshots" folder of the per-user pictures folder. The
// manager also steps the video recorder once per frame.
#include <array>
#include <memory>
#include <string>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mgCamera.h"
#include "mmMatrix44.h"
#include "oxString.h"

class camActionMapper;
struct camEvent;
class mgMegaScreenShooter;
class mgScreenShooter;
struct cbSettingTable;

class dbScreenshotManager : public cmBaseManager, public cmManagerInstance<dbScreenshotManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbScreenshotManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    // The folder below the pictures folder that holds every shot.
    static constexpr const char* s_szFolder = "Screenshots";
    // The command types the actions post (the view's command type numbers).
    static constexpr u32 s_uScreenshotCommand = 12;
    static constexpr u32 s_uLevelScreenshotCommand = 19;
    static constexpr u32 s_uMegaScreenshotCommand = 24;
    // The input code (the F11 key) and the action created with it: the quick shot with the
    // interface, the frame as the player sees it.
    static constexpr u32 s_uActionCode = 0x17A02;
    static constexpr const char* s_szKeyedAction = "QuickshotWithUI";
    // The camera of the camera manager a level shot is taken through.
    static constexpr const char* s_szLevelCamera = "MAPPY";
    // One input action: its name, the command it posts, the file's base name, the command's
    // second text (null: none).
    struct Action
    {
        const char* m_szName;
        u32 m_uCommand;
        const char* m_szBase;
        const char* m_szExtra;
    };

    dbScreenshotManager();
    ~dbScreenshotManager() override;

    // "ScreenShooter/ImageFormat", "MegaImageFormat", "MegaImageScale", "JPEGCompression".
    static cbSettingTable s_GetSettings();

    // Creates both shooters; the JPEG quality from its setting; the six actions in the GAME
    // map of the context's action mapper, each with its handler (the QuickshotWithUI with the
    // code).
    bool Ignite(const cmIgniteContext& context) override;
    // The six actions created in the mapper's GAME map and connected to their handlers.
    void CreateActions(camActionMapper& mapper);
    // An action's handler (the event's content is ignored): the Levelshot sets the level-shot
    // flag and the mega actions the mega-shot flag, then the next file name is built and the
    // action's command posted. A command the command manager refuses clears the flag again,
    // so no capture waits for a shot that never comes.
    bool OnAction(const Action& action, const camEvent& event);
    // The Levelshot action's work without an input event (the run that pictures the city as it
    // quits): answers the file name the command was posted for, empty when it was refused. A
    // time of day of 0 or more (seconds of the day) is the time the shot is drawn at, with the
    // level shot's own size and quality; below 0 the clock's time stands.
    oxString PostLevelShot(f32 timeOfDay = -1.f);
    // The level shot command's picture: its side in pixels and its quality.
    static constexpr u32 s_uLevelShotSide = 1024;
    static constexpr u32 s_uLevelShotQuality = 95;
    // Deletes both shooters, each after its shutdown, and puts back what a shot in progress
    // changed.
    bool Exit() override;

    // "<folder>/<base><number><extension>": the base name lower-cased, the number one above the
    // largest that follows the base name among the folder's files of the format's extension
    // (1 when none), four digits at least; the extension of the mega format while a mega-shot
    // is in progress, else of the plain one. The folder is made below the pictures folder.
    oxString GetNextFileName(const char* folder, const char* baseName) const;
    // ".png", ".bmp" or ".jpg" of a format name ("bmp", "jpg"/"jpeg", anything else PNG; no case).
    static const char* s_Extension(const oxString& format);
    // Whether a file name may be written: "Screenshots/<plain file name>".
    static bool s_IsShotFile(const oxString& file);

    // One shot of the next frame into the file (width and height 0: the back buffer's size).
    // Ignored while the screen shooter is busy or a mega-shot is in progress (the two would
    // save and put back the same render state over each other); a file outside the folder is
    // refused with an Error. False when no shot was started.
    bool TakeScreenshot(const oxString& file, u32 width, u32 height, bool jpeg, bool withInterface);
    // A top view of the level: the sky and the water's reflection switched off, the interface
    // and overlays hidden, the camera manager switched to "MAPPY" (the capture camera is the
    // level camera the command set), all put back after the shot. A positive time of day is set
    // for the shot and put back after it; 0 or less leaves the time untouched. Refused like
    // TakeScreenshot.
    bool TakeLevelScreenshot(const oxString& file, u32 width, u32 height, u8 quality, f32 timeOfDay);
    // A mega-shot written under the file (its extension replaced by the mega format's). Ignored
    // while one is in progress or a single shot is due; refused like TakeScreenshot; "MegaImageScale" outside 1 to 8 is
    // clamped with an Error. False when no shot was started (the mega-shot flag is then clear).
    // For the shot, trees are drawn to 300 and 800, buildings at their full level and the
    // terrain with no distance offset on its finest quadtree leaves; a level one also switches
    // the sky and the water's reflection off.
    bool TakeMegaScreenshot(const oxString& file, bool level, bool jpeg, bool withInterface);

    bool IsTakingShot() const;
    // Set from a mega action (or the take) until the shot's last tile is written.
    bool IsMegaShotInProgress() const { return m_uMegaShot != 0; }
    // Whether the mega shooter still has tiles to render.
    bool IsMegaShooterWorking() const;
    // A level shot pending or a level mega-shot.
    bool IsLevelShot() const { return m_uLevelShot != 0 || m_uMegaIsLevel != 0; }
    // The display manager's capture mode: a shot is due or a mega-shot is in progress.
    bool IsCapturing() const { return IsTakingShot() || IsMegaShotInProgress(); }
    // Whether the next frame makes a picture: a shot is due, a mega-shot has tiles to render,
    // or the video recorder records or plays.
    bool IsPictureDue() const;
    // Whether the shot in progress was asked without the interface.
    bool HidesInterface() const { return m_bInterfaceHidden; }
    // The view-projection the last level shot was drawn with (row vectors times the matrix, as
    // the effects take it), and whether a level shot was written since the start.
    const mmMatrix44& GetLevelShotViewProj() const { return m_LevelShotViewProj; }
    bool HasLevelShotViewProj() const { return m_bLevelShotViewProj; }
    // The view-projection the last screenshot of any kind but a mega-shot was drawn with, and
    // whether one was written since the start: a reader of a quick shot maps world points with it.
    const mmMatrix44& GetShotViewProj() const { return m_ShotViewProj; }
    bool HasShotViewProj() const { return m_bShotViewProj; }
    // The sun light the last level shot was drawn under, as the effects' "SunDir" and
    // "SunColor" take it (the colour times the intensity); kept with the view-projection. Without
    // a sun light the effects keep their own defaults, which these start as: straight up, white.
    const P3f& GetLevelShotSunDir() const { return m_LevelShotSunDir; }
    const P4f& GetLevelShotSunColor() const { return m_LevelShotSunColor; }

    // The camera a shot is taken with: the shot command sets it (the camera frozen when the
    // command was posted, or the level camera) before it calls the take operation.
    void SetCaptureCamera(const mgCamera& camera) { m_CaptureCamera = camera; }
    const mgCamera& GetCaptureCamera() const { return m_CaptureCamera; }
    // The commands set the camera a shot is taken with here.
    mgCamera& GetCaptureCamera() { return m_CaptureCamera; }
    // The projection of the mega shooter's current tile for the capture camera.
    mmMatrix44 GetTileProjection() const;
    // The interface's view for the mega shooter's current tile (buffer width and height, left,
    // top, width, height): the interface laid out over the whole image, the tile's part of it
    // in the tile's buffer. All 0 while no mega-shot renders.
    std::array<s32, 6> GetTileInterfaceView() const;

    // The display manager's per-frame calls: before drawing (the shooters, then the video
    // recorder's frame start), and after it before present (the grab, then the recorder's).
    void BeginFrame();
    void EndFrame();
    // While the video recorder records or plays, it takes the frame's camera and real frame
    // time (a playback moves the camera).
    void FeedVideoRecorder(mgCamera& camera, f32 frameTime);

    mgScreenShooter* GetScreenShooter() const { return m_pShooter.get(); }
    mgMegaScreenShooter* GetMegaShooter() const { return m_pMegaShooter.get(); }

private:
    // Sets the action's flag, posts its command for the next file name and answers that name;
    // a refused command clears the flag again and answers an empty name.
    oxString PostAction(const Action& action);
    // Saves RenderSim and, without the interface, hides it and clears RenderSim.
    void PrepareShot(bool withInterface);
    void RestoreAfterShot();
    void EndMegaShot();
    // Keeps the sun light of the level shot being written.
    void KeepLevelShotSun();
    // The level shot's changes put back: the JPEG quality, the time of day, the camera.
    void RestoreLevel();
    // Saves the camera manager's camera and selects the level camera.
    void SelectLevelCamera();
    // The sky and the water's animated reflection off for a level shot, and back as they were.
    void SwitchLevelElementsOff();
    void RestoreLevelElements();
    void ForceMegaDetail();
    void RestoreMegaDetail();
    bool StartScreenShooter(const oxString& file, u32 width, u32 height, u8 quality);
    // A shooter drawing into a target of its own lends it to the water for its refraction
    // (the tile's target for each tile of a mega-shot); the end of the shot takes it back.
    void LendShotTarget(mgScreenShooter& shooter);
    void ReturnShotTarget();
    // Each mega-shot tile shows its part of the interface; the end of the shot puts the whole
    // screen back.
    void ShowInterfaceTile();
    void RestoreInterfaceView();

    std::unique_ptr<mgScreenShooter> m_pShooter;
    std::unique_ptr<mgMegaScreenShooter> m_pMegaShooter;
    u8 m_uMegaShot = 0;
    u8 m_uMegaIsLevel = 0;
    u8 m_uLevelShot = 0;
    u8 m_uRestorePending = 0;
    // A level shot was started in the screen shooter and is not written yet.
    bool m_bLevelShotDue = false;
    // The water holds a shooter's target for its refraction.
    bool m_bWaterTargetLent = false;
    bool m_bInterfaceViewMoved = false;
    // The night-and-day time before a level shot, -1 when it was not changed.
    f32 m_fSavedTimeOfDay = -1.f;
    // The camera manager's camera before a level shot (empty: none was switched).
    std::string m_sSavedCamera;
    mmMatrix44 m_LevelShotViewProj = mmMatrix44(true);
    bool m_bLevelShotViewProj = false;
    mmMatrix44 m_ShotViewProj = mmMatrix44(true);
    bool m_bShotViewProj = false;
    P3f m_LevelShotSunDir = P3f(0.f, 0.f, 1.f);
    P4f m_LevelShotSunColor = P4f(1.f, 1.f, 1.f, 1.f);
    bool m_bCameraSwitched = false;
    // The miniquads' two switches and distances, the tree distances and the level-of-detail
    // mode and level before a mega-shot.
    bool m_abSavedQuadsOn[2] = {true, true};
    f32 m_afSavedQuadsDistance[2] = {0.f, 0.f};
    bool m_bMegaDetailSaved = false;
    f32 m_fSavedTreeNear = 0.f;
    f32 m_fSavedTreeFar = 0.f;
    s32 m_iSavedLodMode = 0;
    s32 m_iSavedLodLevel = 0;
    // The terrain's level-of-detail distance offset and quadtree leaf width before a mega-shot.
    bool m_bLandscapeSaved = false;
    f32 m_fSavedLandscapeOffset = 0.f;
    u32 m_uSavedLandscapeGranularity = 1;
    // The sky switch and the water's reflection switch before a level shot.
    bool m_bLevelElementsOff = false;
    bool m_bSavedShowSky = true;
    u8 m_uSavedWaterReflection = 1;
    bool m_bSavedRenderSim = true;
    bool m_bInterfaceHidden = false;
    mgCamera m_CaptureCamera;
};
