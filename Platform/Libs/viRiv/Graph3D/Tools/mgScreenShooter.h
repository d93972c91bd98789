#pragma once
// Takes one picture of a frame, or a numbered series of pictures, either as a copy of the back
// buffer after the frame was drawn or by redirecting the frame into render textures of its own
// whose size may differ from the window's. Pictures never replace an existing file.
#include <utility>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "oxString.h"
#include "oxTypes.h"

class oxDate;
namespace WrapperDx11
{
class Texture;
class Surface;
} // namespace WrapperDx11

class mgScreenShooter
{
public:
    // Receives the file path, whether the picture was written, and the user data.
    typedef void (*SavedCallback)(const oxString& path, bool success, void* userData);
    typedef boost::shared_ptr<WrapperDx11::Surface> SurfacePtr;

    explicit mgScreenShooter(bool copyBackBuffer);
    ~mgScreenShooter();
    mgScreenShooter(const mgScreenShooter&) = delete;
    mgScreenShooter& operator=(const mgScreenShooter&) = delete;

    // One picture under the given path (the caller's explicit name). Both sizes non-zero: a picture
    // of that size in own targets; else a copy of the back buffer at the viewport's size. Sizes
    // above the device's largest texture, or own targets that cannot be made, are refused with an
    // Error: no shot, nothing pending, false.
    bool RequestShot(const oxString& filePath, u32 width, u32 height, s32 pathType);
    // A copy of the back buffer as it stands (alpha as drawn) under the path: the picture of the
    // engine's shot tools, taken once their frame was drawn and resolved. False when it was not written.
    static bool SaveBackBuffer(const oxString& filePath, s32 pathType);
    // Pictures named from directory, base name, date and counter (below the pictures folder), the
    // counter starting at firstCounter. A base name that is not a plain file name is refused.
    bool RequestSeries(const oxString& baseName, u32 firstCounter);
    // Before the frame is drawn: in own-target mode the frame is redirected into the targets.
    void BeginShot();
    // After the frame was drawn: saves the picture and advances the counter (also on failure).
    // True when a picture was written.
    bool FinishFrame();
    void EndShot();
    // Releases the own targets and leaves the engine's device signals.
    void Stop();
    // Own targets at the picture size (the viewport's size in screen-size mode). A viewport of
    // 0 x 0 is refused with an Error, and nothing is pending then.
    bool CreateTargets();
    void ReleaseTargets();

    // "<directory>/<base>[_YYYY_MM_DD][_NNNNN].png" with today's date.
    oxString BuildFileName() const;
    oxString BuildFileName(const oxDate& date) const;
    // Writes the picture by the current mode (see the class comment), then calls the callback.
    bool Save(const SurfacePtr& picture);

    // Class-wide callback; the user data is this instance's.
    void SetCallback(SavedCallback callback, void* userData);
    // A relative folder below the pictures folder ("." is the folder itself); others refused.
    bool SetDirectory(const oxString& directory);
    const oxString& GetDirectory() const { return m_sDirectory; }
    // A plain file name: no folder part, no "..", not empty; others refused.
    bool SetBaseName(const oxString& baseName);
    const oxString& GetBaseName() const { return m_sBaseName; }
    void SetSize(u32 width, u32 height);
    void SetSize(const std::pair<u32, u32>& size) { SetSize(size.first, size.second); }
    std::pair<u32, u32> GetSize() const { return {m_uWidth, m_uHeight}; }
    bool IsPending() const { return m_bPending; }
    void SetPending(bool pending) { m_bPending = pending; }
    void SetWithDate(bool on) { m_bWithDate = on; }
    void SetWithCounter(bool on) { m_bWithCounter = on; }
    u32 GetCounter() const { return m_uCounter; }
    // 1 to 100 selects the JPEG quality; 0 the default encoder.
    void SetJpegQuality(u8 quality) { m_uJpegQuality = quality; }
    void SetKeepAlpha(bool on) { m_bKeepAlpha = on; }
    bool GetKeepAlpha() const { return m_bKeepAlpha; }
    void SetCopyToBackBuffer(bool on) { m_bCopyToBackBuffer = on; }
    bool IsCopyBackBufferMode() const { return m_bCopyBackBufferMode; }
    bool IsScreenSize() const { return m_bScreenSize; }
    bool IsExplicitName() const { return m_bExplicitName; }
    const oxString& GetFilePath() const { return m_sFilePath; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetColorTarget() const { return m_pColorTarget; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetDepthTarget() const { return m_pDepthTarget; }
    bool IsConnected() const { return m_LostDevice.connected() || m_ResetDevice.connected(); }

    static bool IsPlainFileName(const oxString& name);

private:
    // Own-target mode: follows the engine's device signals and makes the targets again.
    bool PrepareTargets();
    static bool CheckBaseName(const oxString& baseName);
    bool Refuse();
    bool WritePicture(const oxString& path, s32 pathType, u32 type, const SurfacePtr& picture);
    void CopyToBackBuffer(const SurfacePtr& picture);

    bool m_bPending = false;
    bool m_bExplicitName = false;
    bool m_bWithDate = true;
    bool m_bWithCounter = true;
    bool m_bScreenSize = true;
    oxString m_sDirectory;
    oxString m_sBaseName;
    oxString m_sFilePath;
    u32 m_uCounter = 0;
    u8 m_uJpegQuality = 0;
    bool m_bCopyBackBufferMode;
    bool m_bCopyToBackBuffer = true;
    boost::shared_ptr<WrapperDx11::Texture> m_pColorTarget;
    boost::shared_ptr<WrapperDx11::Texture> m_pDepthTarget;
    u32 m_uWidth = 1366;
    u32 m_uHeight = 768;
    bool m_bKeepAlpha = false;
    s32 m_iPathType = 2;
    boost::signals2::connection m_LostDevice;
    boost::signals2::connection m_ResetDevice;
    void* m_pUserData = nullptr;
    bool m_bRedirected = false; // BeginShot pushed the device's targets and viewport

    static SavedCallback s_pCallback;
};
