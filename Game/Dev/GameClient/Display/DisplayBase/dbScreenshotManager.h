#pragma once
// The screenshot manager: single shots and tiled mega-shots of the frame, taken with the
// engine's screen shooters. A take operation hides what the shot must not show (overlays, and
// the interface unless asked), the display manager renders in capture mode while a shot is
// due (culling on the main thread with the capture camera, no present), and the end of the
// shot's frame writes the file and puts back what was changed. Files go only below the
// "Screenshots" folder of the per-user pictures folder.
#include <memory>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mgCamera.h"
#include "mmMatrix44.h"
#include "oxString.h"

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

    dbScreenshotManager();
    ~dbScreenshotManager() override;

    // "ScreenShooter/ImageFormat", "MegaImageFormat", "MegaImageScale", "JPEGCompression".
    static cbSettingTable s_GetSettings();

    // Creates both shooters; the JPEG quality from its setting.
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes both shooters, each after its shutdown.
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
    // Ignored while the screen shooter is busy; a file outside the folder is refused with an
    // Error. False when no shot was started.
    bool TakeScreenshot(const oxString& file, u32 width, u32 height, bool jpeg, bool withInterface);
    // A mega-shot written under the file (its extension replaced by the mega format's). Ignored
    // while one is in progress; refused like TakeScreenshot; "MegaImageScale" outside 1 to 8 is
    // clamped with an Error. False when no shot was started (the mega-shot flag is then clear).
    bool TakeMegaScreenshot(const oxString& file, bool level, bool jpeg, bool withInterface);

    bool IsTakingShot() const;
    bool IsMegaShotInProgress() const { return m_uMegaShot != 0; }
    // Whether the mega shooter still has tiles to render.
    bool IsMegaShooterWorking() const;
    bool IsLevelShot() const { return m_uMegaIsLevel != 0; }
    // The display manager's capture mode: a shot is due or a mega-shot is in progress.
    bool IsCapturing() const { return IsTakingShot() || IsMegaShotInProgress(); }
    // Whether the shot in progress was asked without the interface.
    bool HidesInterface() const { return m_bInterfaceHidden; }

    // The camera a shot is taken with: the camera manager's active camera when the shot was
    // taken (through the display links), or the one set here after the take operation.
    void SetCaptureCamera(const mgCamera& camera) { m_CaptureCamera = camera; }
    const mgCamera& GetCaptureCamera() const { return m_CaptureCamera; }
    // The projection of the mega shooter's current tile for the capture camera.
    mmMatrix44 GetTileProjection() const;

    // The display manager's per-frame calls: before drawing, and after it before present.
    void BeginFrame();
    void EndFrame();

    mgScreenShooter* GetScreenShooter() const { return m_pShooter.get(); }
    mgMegaScreenShooter* GetMegaShooter() const { return m_pMegaShooter.get(); }

private:
    // Takes the active camera as the capture camera, saves RenderSim and, without the
    // interface, hides it and clears RenderSim.
    void PrepareShot(bool withInterface);
    void RestoreAfterShot();
    void EndMegaShot();

    std::unique_ptr<mgScreenShooter> m_pShooter;
    std::unique_ptr<mgMegaScreenShooter> m_pMegaShooter;
    u8 m_uMegaShot = 0;
    u8 m_uMegaIsLevel = 0;
    u8 m_uRestorePending = 0;
    bool m_bSavedRenderSim = true;
    bool m_bInterfaceHidden = false;
    mgCamera m_CaptureCamera;
};
