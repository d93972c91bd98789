#pragma once
// The base of the cursor cameras: the point the view camera follows, kept as a
// transform whose translation is the position. The cursor manager owns one per
// kind, keeps one active, and moves it with the arrow keys that the active cursor
// leaves alone. The plain cursor camera moves along the axes of the display's
// current camera (the world axes while there is none) by the amount times its
// speed; its arrow hook does nothing.
#include "cbClassIdentifier.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"
#include "v3CursorTypes.h"

class cglTimeDesc;
class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;
class v3CameraData;
struct camEvent;
struct vcmViewContext;

class v3CursorCamera
{
public:
    // The bytes of the stored transform.
    static constexpr u32 k_uTransformBytes = 16 * 4;

    v3CursorCamera();
    v3CursorCamera(const v3CursorCamera&) = delete;
    v3CursorCamera& operator=(const v3CursorCamera&) = delete;

    // Virtual operations, in this order.
    // The class property set on this camera ("CursorId", "Position").
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~v3CursorCamera();
    virtual bool Init();
    virtual bool Exit();
    virtual bool Ignite();
    virtual bool Stop();
    virtual void Update(const cglTimeDesc& time);
    // The sixteen values of the transform, written or read in order. A read that
    // finds fewer bytes or a value that is not finite is reported and leaves the
    // transform as it was; false then.
    virtual bool SerializeTransform(oxStreamIO& stream);
    // Appends a line break, then the transform as four lines of four values, each
    // written "%.10g" and followed by a comma.
    virtual void WriteTransformText(oxString& text);
    // Reads sixteen values from text at position on, each followed by a comma
    // (blanks and line breaks between them skipped); position ends after the last
    // comma. A value missing, malformed or not finite is reported and leaves the
    // transform and position as they were; false then.
    virtual bool ReadTransformText(const char* text, u32& position);
    virtual void SetPosition(const P3f& position);
    // The ground height the view camera keeps above at (x, y); 0 here.
    virtual f32 GetGroundHeight(f32 x, f32 y);
    // Along the current camera frame's right, forward and up axes: position +=
    // axis x speed x amount.
    virtual void MoveSide(f32 amount);
    virtual void MoveForward(f32 amount);
    virtual void MoveVertical(f32 amount);
    // Told of an arrow event before the move; nothing here.
    virtual void OnArrow(const camEvent& event);

    void SetName(const char* name) { m_oIdentifier.SetName(name); }
    const oxFixedString& GetName() const { return m_oIdentifier.GetName(); }
    void SetId(s32 id) { m_oIdentifier.SetId(id); }
    s32 GetId() const { return m_oIdentifier.GetId(); }

    P3f GetPosition() const { return m_Transform.GetTranslation(); }
    const mmMatrix44& GetTransform() const { return m_Transform; }
    v3ECursorCameraMode GetMode() const { return m_eMode; }
    void SetMode(v3ECursorCameraMode mode) { m_eMode = mode; }
    // The move speed, 1 until the owner of the camera settings gives another.
    f32 GetSpeed() const { return m_fSpeed; }
    void SetSpeed(f32 speed) { m_fSpeed = speed; }

    // Set and cleared by the cursor manager's constructor and destructor.
    static void s_SetViewContext(const vcmViewContext* context);
    static const vcmViewContext* s_GetViewContext() { return ms_pViewContext; }

    static mpPropertySet<v3CursorCamera>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<v3CursorCamera>& set);
    static mpPropertySet<v3CursorCamera>* ms_pPropertySet;

protected:
    void MoveAlong(const P3f& axis, f32 amount);
    // The camera manager's view axes, the view camera's camera data's strafe speed
    // and whether that camera data is FLYBY; false without a camera manager or
    // before it selected a camera.
    static bool s_ViewFrame(P3f& right, P3f& up, P3f& forward, f32& speed, bool& flyby);
    // The camera data the view camera uses now; null before a camera is selected.
    static const v3CameraData* s_CurrentCameraData();
    // Caps Lock toggled on, as the window system tells the view.
    static bool s_IsCapsLockOn();
    // Moves the transform's translation by the normalised direction x speed x
    // amount; a zero or non-finite direction moves nothing.
    void Shift(P3f direction, f32 speed, f32 amount);

    mmMatrix44 m_Transform{true};

private:
    cbClassIdentifier m_oIdentifier;
    v3ECursorCameraMode m_eMode = v3ECursorCameraMode_DEFAULT;
    f32 m_fSpeed = 1.0f;

    static const vcmViewContext* ms_pViewContext;
};
