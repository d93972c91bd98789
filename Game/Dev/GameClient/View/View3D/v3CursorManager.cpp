/*
 * Owns one cursor and one cursor camera per type, keeps one of each active, and routes input,
 * messages and frames to them. Init fills the two lists, indexed by type; Ignite picks the first
 * active pair and connects the input actions and the view messenger; Stop drops the active pair
 * and Exit deletes the lists. Input goes to the active cursor, and arrow keys it declines go on to
 * the active camera. Update applies queued cursor switches before the active pair is updated. The
 * scene chunk stores the active camera's index and transform.
 */
#include "v3CursorManager.h"

#include <cstdio>

#include "camActionMapper.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbSimMessenger.h"
#include "v3Cursor.h"
#include "v3CursorAvatar.h"
#include "v3CursorBuildingEditor.h"
#include "v3CursorCamera.h"
#include "v3CursorCameraAvatar.h"
#include "v3CursorCameraChase.h"
#include "v3CursorCameraEV.h"
#include "v3CursorCameraFlyby.h"
#include "v3CursorCameraGame.h"
#include "v3CursorCameraVisit.h"
#include "v3CursorEV.h"
#include "v3CursorLandscape.h"
#include "v3CursorParticles.h"
#include "v3CursorPlacement.h"
#include "v3CursorPlanetEditor.h"
#include "v3CursorPlay.h"
#include "v3CursorVisit.h"
#include "vbActionMapManager.h"
#include "vbViewMessenger.h"
#include "vcmCommandBase.h"

namespace
{
constexpr const char* k_szCursorModule = "CURSORMANAGER";

constexpr cbSettingDecl kCursorSettings[] = {
    cbSettingDecl::Bool("Application/CrashOnSuppr", "0"),
};

// The simulation messenger's type for an entity taken out of the simulation.
constexpr s32 k_iSimEntityRemoved = 0;

// The order the cursors are made in.
constexpr s32 k_aCursorCreationOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 7};
// Only the length is checked: a type listed twice would still compile and leave another type's
// slot null. The order matters only for construction and Init, as each cursor is stored at its
// type's index.
static_assert(sizeof(k_aCursorCreationOrder) / sizeof(k_aCursorCreationOrder[0]) == v3ECursorType_COUNT,
              "one creation step per cursor type");

// Virtual keys of the arrow action's events.
enum : u32
{
    E_CURSOR_KEY_PAGEUP = 0x21,
    E_CURSOR_KEY_PAGEDOWN = 0x22,
    E_CURSOR_KEY_LEFT = 0x25,
    E_CURSOR_KEY_UP = 0x26,
    E_CURSOR_KEY_RIGHT = 0x27,
    E_CURSOR_KEY_DOWN = 0x28,
};

struct CursorActionBinding
{
    const char* m_szAction;
    // CursorArrow fills all six places and so has no closing zero; Ignite walks the whole array
    // and skips zeros instead of stopping at one.
    u32 m_aEvents[6]; // zero ends the list
};

// The actions in declaration order, with their bound events.
constexpr u32 k_uCursorShift = camEEventFlag_SHIFT;
constexpr u32 k_uCursorCtrl = camEEventFlag_CTRL;
constexpr u32 k_uCursorAlt = camEEventFlag_ALT;
constexpr u32 k_uCursorHeld = camEEventFlag_HELD;
// Entry i is joined to handler i in Ignite, so a new or moved action needs the same change in the
// handler list there.
constexpr CursorActionBinding k_aCursorActions[] = {
    {"CursorSuppr", {0x12E02}},
    {"CursorEsc", {0x11B02}},
    {"CursorArrow",
     {0x12502 | k_uCursorHeld, 0x12702 | k_uCursorHeld, 0x12602 | k_uCursorHeld, 0x12802 | k_uCursorHeld,
      0x12102 | k_uCursorHeld, 0x12202 | k_uCursorHeld}},
    {"MouseMove", {0x20006, 0x20004, 0x20004 | k_uCursorShift, 0x20004 | k_uCursorCtrl}},
    {"MouseDownLeft", {0x20008, 0x20008 | k_uCursorShift, 0x20008 | k_uCursorCtrl, 0x20008 | k_uCursorAlt}},
    {"MouseUpLeft", {0x20009, 0x20009 | k_uCursorShift, 0x20009 | k_uCursorCtrl, 0x20009 | k_uCursorAlt}},
    {"MouseDownRight", {0x2000D, 0x2000D | k_uCursorShift, 0x2000D | k_uCursorCtrl, 0x2000D | k_uCursorAlt}},
    {"MouseUpRight", {0x2000E, 0x2000E | k_uCursorShift, 0x2000E | k_uCursorCtrl, 0x2000E | k_uCursorAlt}},
};

// The scheduler finds the cursor manager's update through this at its Ignite; the
// manager is looked up at each frame, as it may go before the connection.
cglTimerHandler CursorFrameHandler()
{
    if (!v3CursorManager::s_FindInstance())
        return cglTimerHandler();
    return [](const cglTimeDesc& time) {
        if (v3CursorManager* manager = v3CursorManager::s_FindInstance())
            manager->Update(time);
    };
}

// The whole text as a value of the enumeration (its value name, or a number).
template <class E>
bool ParseCursorValue(const char* text, s32& value)
{
    if (!text)
        return false;
    const oxString whole(text);
    u32 pos = 0;
    s32 parsed = 0;
    // The value must use up the whole text, so trailing characters make it fail; value is written
    // only on success, which lets callers keep their own default.
    if (!oxEnumReadText(*oxEnumText<E>::s_GetInstance(), whole, pos, parsed) || pos != whole.GetLength())
        return false;
    value = parsed;
    return true;
}

// Reaches the cursor or the cursor camera of one index of the manager.
class CursorAtIndex : public mpAggregationAccessMethod<v3CursorManager, v3Cursor>
{
public:
    explicit CursorAtIndex(s32 index) : m_iIndex(index) {}
    v3Cursor* GetMember(v3CursorManager* owner) const override
    {
        // Looked up at each access, so the property follows the list: null before Init and after
        // Exit, the new cursor after a later Init.
        return owner ? owner->GetCursorByIndex(m_iIndex) : nullptr;
    }

private:
    s32 m_iIndex;
};

class CursorCameraAtIndex : public mpAggregationAccessMethod<v3CursorManager, v3CursorCamera>
{
public:
    explicit CursorCameraAtIndex(s32 index) : m_iIndex(index) {}
    v3CursorCamera* GetMember(v3CursorManager* owner) const override
    {
        return owner ? owner->GetCursorCameraByIndex(m_iIndex) : nullptr;
    }

private:
    s32 m_iIndex;
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(v3CursorManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(v3CursorManager)

void v3CursorManager::s_FillPropertySet(mpPropertySet<v3CursorManager>& set)
{
    char path[64];
    if (mpPropertySet<v3Cursor>* cursors = v3Cursor::s_GetPropertySet())
        for (s32 type = 0; type < v3ECursorType_COUNT; ++type)
            if (const oxFixedString* name = oxEnumText<v3ECursorType>::s_GetInstance()->GetText(type))
            {
                std::snprintf(path, sizeof(path), "CURSOR/%s", name->c_str());
                set.Aggregate(cursors, mpMakeAccessMethod<CursorAtIndex>(type), path);
            }
    if (mpPropertySet<v3CursorCamera>* cameras = v3CursorCamera::s_GetPropertySet())
        for (s32 type = 0; type < v3ECursorCameraType_COUNT; ++type)
            if (const oxFixedString* name = oxEnumText<v3ECursorCameraType>::s_GetInstance()->GetText(type))
            {
                std::snprintf(path, sizeof(path), "CURSORCAMERA/%s", name->c_str());
                set.Aggregate(cameras, mpMakeAccessMethod<CursorCameraAtIndex>(type), path);
            }
}

cbSettingTable v3CursorManager::s_GetSettings() { return cbMakeSettingTable(kCursorSettings); }

// The view context is handed to static members shared by all cursors and cursor cameras, so it is
// in place before Init makes the first one. The frame slot is filled here too, and
// CursorFrameHandler looks the manager up again when it is called.
v3CursorManager::v3CursorManager(const vcmViewContext* context) : m_pViewContext(context)
{
    m_sName = s_szInstanceName;
    m_bCrashOnDelete = false;
    v3Cursor::s_SetViewContext(context);
    v3CursorCamera::s_SetViewContext(context);
    cglFrameSlots::s_SetSlot(cglEFrameSlot_CURSOR, &CursorFrameHandler);
}

v3CursorManager::~v3CursorManager()
{
    v3Cursor::s_SetViewContext(nullptr);
    v3CursorCamera::s_SetViewContext(nullptr);
    // Cleared only while it still holds this handler, so one that another owner has put there
    // since stays.
    if (cglFrameSlots::s_GetSlot(cglEFrameSlot_CURSOR) == &CursorFrameHandler)
        cglFrameSlots::s_SetSlot(cglEFrameSlot_CURSOR, nullptr);
    // The connection's callback holds this, so it goes before the cursors it would reach.
    m_MessageConnection.disconnect();
    // Deleted without Exit: the cursors and cameras still go.
    DeleteCursors();
}

// The caller owns the result, which DeleteCursors later frees with OX_DELETE. An unknown type
// gives null, and Init then leaves that slot empty, so users of the list test each slot.
v3Cursor* v3CursorManager::CreateCursor(s32 type)
{
    switch (type)
    {
    case v3ECursorType_PLAY:
        return OX_NEW(E_POOL_VIEW) v3CursorPlay();
    case v3ECursorType_PLACEMENT:
        return OX_NEW(E_POOL_VIEW) v3CursorPlacement();
    case v3ECursorType_BUILDINGEDITOR:
        return OX_NEW(E_POOL_VIEW) v3CursorBuildingEditor();
    case v3ECursorType_LANDSCAPE:
        return OX_NEW(E_POOL_VIEW) v3CursorLandscape();
    case v3ECursorType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) v3CursorEV();
    case v3ECursorType_PLANET_EDITOR:
        return OX_NEW(E_POOL_VIEW) v3CursorPlanetEditor();
    case v3ECursorType_AVATAR:
        return OX_NEW(E_POOL_VIEW) v3CursorAvatar();
    case v3ECursorType_VISIT:
        return OX_NEW(E_POOL_VIEW) v3CursorVisit();
    case v3ECursorType_PARTICLES:
        return OX_NEW(E_POOL_VIEW) v3CursorParticles();
    default:
        return nullptr;
    }
}

v3CursorCamera* v3CursorManager::CreateCursorCamera(s32 type)
{
    switch (type)
    {
    case v3ECursorCameraType_GAME:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraGame();
    case v3ECursorCameraType_FLYBY:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraFlyby();
    case v3ECursorCameraType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraEV();
    case v3ECursorCameraType_GAME_AVATAR:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraAvatar();
    case v3ECursorCameraType_GAME_CHASE:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraChase();
    case v3ECursorCameraType_GAME_VISIT:
        return OX_NEW(E_POOL_VIEW) v3CursorCameraVisit();
    default:
        return nullptr;
    }
}

bool v3CursorManager::Init()
{
    const bool result = cmBaseManager::Init();
    // A second Init makes nothing twice.
    if (m_vpCursor.empty())
    {
        // Every slot exists and is null before the first cursor is made: the creation order is not
        // the index order, so cursors are stored by index rather than appended, and a cursor that
        // looks up another during its Init gets null or a finished one.
        m_vpCursor.assign(v3ECursorType_COUNT, nullptr);
        for (const s32 type : k_aCursorCreationOrder)
        {
            v3Cursor* cursor = CreateCursor(type);
            OX_ASSERT(cursor, k_szCursorModule, "v3CursorManager: no cursor of type %d", type);
            if (!cursor)
                continue;
            const oxFixedString* name = oxEnumText<v3ECursorType>::s_GetInstance()->GetText(type);
            cursor->SetName(name ? name->c_str() : "");
            cursor->SetId(type);
            cursor->Init();
            m_vpCursor[type] = cursor;
        }
    }
    if (m_vpCursorCamera.empty())
    {
        m_vpCursorCamera.assign(v3ECursorCameraType_COUNT, nullptr);
        for (s32 type = 0; type < v3ECursorCameraType_COUNT; ++type)
        {
            v3CursorCamera* camera = CreateCursorCamera(type);
            OX_ASSERT(camera, k_szCursorModule, "v3CursorManager: no cursor camera of type %d", type);
            if (!camera)
                continue;
            const oxFixedString* name = oxEnumText<v3ECursorCameraType>::s_GetInstance()->GetText(type);
            camera->SetName(name ? name->c_str() : "");
            camera->SetId(type);
            camera->Init();
            m_vpCursorCamera[type] = camera;
        }
    }
    return result;
}

// Shared by Exit and the destructor; after an Exit the lists are empty, so the second call finds
// nothing to delete. Each object gets its Exit before it is freed.
void v3CursorManager::DeleteCursors()
{
    for (v3Cursor*& cursor : m_vpCursor)
        if (cursor)
        {
            cursor->Exit();
            OX_DELETE(cursor);
            cursor = nullptr;
        }
    m_vpCursor.clear();
    for (v3CursorCamera*& camera : m_vpCursorCamera)
        if (camera)
        {
            camera->Exit();
            OX_DELETE(camera);
            camera = nullptr;
        }
    m_vpCursorCamera.clear();
    // These point to objects the lists own, so they must not outlast them.
    m_pActiveCursor = nullptr;
    m_pActiveCursorCamera = nullptr;
}

bool v3CursorManager::Exit()
{
    const bool result = cmBaseManager::Exit();
    m_MessageConnection.disconnect();
    DeleteCursors();
    return result;
}

bool v3CursorManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Set directly rather than through SetCursor and SetCursorCamera: no Activate is sent and the
    // display's cursor type is not touched at this point.
    m_pActiveCursor = GetCursorByIndex(v3ECursorType_PLAY);
    m_pActiveCursorCamera = GetCursorCameraByIndex(v3ECursorCameraType_GAME);

    if (camActionMapper* mapper = context.m_pActionMapper)
    {
        const char* map = vbActionMapManager::s_GetMapName(vbEActionMap_GAME);
        typedef bool (v3CursorManager::*Handler)(const camEvent&);
        const Handler handlers[] = {&v3CursorManager::OnCursorSuppr,    &v3CursorManager::OnCursorEsc,
                                    &v3CursorManager::OnCursorArrow,    &v3CursorManager::OnMouseMove,
                                    &v3CursorManager::OnMouseDownLeft,  &v3CursorManager::OnMouseUpLeft,
                                    &v3CursorManager::OnMouseDownRight, &v3CursorManager::OnMouseUpRight};
        static_assert(sizeof(handlers) / sizeof(handlers[0]) == sizeof(k_aCursorActions) / sizeof(k_aCursorActions[0]),
                      "one handler per action");
        // A second Ignite finds the actions declared and bound: only the handlers
        // are connected again.
        for (u32 i = 0; i < sizeof(handlers) / sizeof(handlers[0]); ++i)
        {
            const CursorActionBinding& binding = k_aCursorActions[i];
            if (!mapper->FindAction(binding.m_szAction) && mapper->CreateAction(binding.m_szAction))
            {
                mapper->AddActionToMap(binding.m_szAction, map);
                for (const u32 code : binding.m_aEvents)
                    if (code)
                        mapper->AddEvent(binding.m_szAction, code);
            }
            // The mapper may outlive this manager: the handler finds the live one.
            const Handler handler = handlers[i];
            // Only the member pointer is captured, so the callback holds nothing of this manager;
            // it reports false when no manager is there.
            mapper->SetCallback(binding.m_szAction, [handler](const camEvent& event) {
                v3CursorManager* manager = v3CursorManager::s_FindInstance();
                return manager ? (manager->*handler)(event) : false;
            });
        }
    }

    for (v3Cursor* cursor : m_vpCursor)
        if (cursor)
            cursor->Ignite();
    for (v3CursorCamera* camera : m_vpCursorCamera)
        if (camera)
            camera->Ignite();

    // Read once per Ignite, so a later change of the setting has no effect until the next one;
    // without settings the flag keeps its value.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        m_bCrashOnDelete =
            settings->GetBoolOrAdd(cbDeclared(kCursorSettings, "Application/CrashOnSuppr").m_szPath, false);

    // Dropping the old connection first keeps a second Ignite from having each message handled
    // twice.
    m_MessageConnection.disconnect();
    // The view context's messenger comes first, the global instance after it; Update chooses in
    // the same way, so requests are read from where OnMessage listens.
    vbViewMessenger* messenger = m_pViewContext ? m_pViewContext->m_pViewMessenger : nullptr;
    if (!messenger)
        messenger = vbViewMessenger::s_FindInstance();
    if (messenger)
        m_MessageConnection = messenger->Connect([this](const cmeMessage& message) { OnMessage(message); });
    return result;
}

// The cursors stay in their slots until Exit, but with no active pair the input handlers answer
// true and do nothing, apart from a mouse move still placing the display cursor.
bool v3CursorManager::Stop()
{
    const bool result = cmBaseManager::Stop();
    for (v3Cursor* cursor : m_vpCursor)
        if (cursor)
            cursor->Stop();
    for (v3CursorCamera* camera : m_vpCursorCamera)
        if (camera)
            camera->Stop();
    m_pActiveCursor = nullptr;
    m_pActiveCursorCamera = nullptr;
    return result;
}

// Reaches the cursors only: the cameras, and the choice of the active pair, stay as they are.
bool v3CursorManager::Reset(s32 value)
{
    for (v3Cursor* cursor : m_vpCursor)
        if (cursor)
            cursor->Reset(value);
    return true;
}

v3Cursor* v3CursorManager::GetCursorByIndex(s32 index) const
{
    // The cast lets one test cover both ends: -1 becomes 4294967295, which is beyond the list
    // size, and gives null.
    return (u32)index < (u32)m_vpCursor.size() ? m_vpCursor[(u32)index] : nullptr;
}

v3CursorCamera* v3CursorManager::GetCursorCameraByIndex(s32 index) const
{
    return (u32)index < (u32)m_vpCursorCamera.size() ? m_vpCursorCamera[(u32)index] : nullptr;
}

void v3CursorManager::SetCursor(s32 index)
{
    const u32 _iCursor = (u32)index;
    OX_ASSERT_TEXT(_iCursor < m_vpCursor.size(), k_szCursorModule, "_iCursor < m_vpCursor.size()",
                   "Cursor index out of range");
    if (_iCursor >= m_vpCursor.size())
        return;
    // The old cursor is deactivated while it is still the active one, the new one activated once
    // it is. Asking for the cursor that is already active also runs both calls.
    if (m_pActiveCursor)
        m_pActiveCursor->Activate(false);
    m_pActiveCursor = m_vpCursor[_iCursor];
    if (m_pActiveCursor)
        m_pActiveCursor->Activate(true);
    dbCursorManager* display = nullptr;
    if (m_pViewContext && m_pViewContext->m_pDisplayManager)
        display = m_pViewContext->m_pDisplayManager->GetCursorDisplay();
    if (!display)
        display = dbCursorManager::s_FindInstance();
    if (display)
        display->SetCursorType(index);
}

// Only the pointer moves: unlike SetCursor, neither camera is told, nothing is copied between them
// and the display is not involved. An index out of range keeps the current camera.
void v3CursorManager::SetCursorCamera(s32 index)
{
    const u32 _iCursor = (u32)index;
    OX_ASSERT_TEXT(_iCursor < m_vpCursorCamera.size(), k_szCursorModule, "_iCursor < m_vpCursorCamera.size()",
                   "Cursor index out of range");
    if (_iCursor >= m_vpCursorCamera.size())
        return;
    m_pActiveCursorCamera = m_vpCursorCamera[_iCursor];
}

// Takes a value's name or its number as text. Unknown or null text is logged, gives false and
// leaves the active cursor alone.
bool v3CursorManager::SetCursorByName(const char* name)
{
    s32 value = 0;
    if (!ParseCursorValue<v3ECursorType>(name, value))
    {
        OX_ERROR_BUILD(k_szCursorModule, "Unknown Cursor name: <%s>", name ? name : "");
        return false;
    }
    SetCursor(value);
    return true;
}

bool v3CursorManager::SetCursorCameraByName(const char* name)
{
    s32 value = 0;
    if (!ParseCursorValue<v3ECursorCameraType>(name, value))
    {
        OX_ERROR_BUILD(k_szCursorModule, "Unknown Cursor Camera name: <%s>", name ? name : "");
        return false;
    }
    SetCursorCamera(value);
    return true;
}

// The order counts: cursor switches come first, so the new cursor is the one updated in this same
// frame; then deselections are sent for entities removed from the simulation, and only after that
// does the active pair run.
void v3CursorManager::Update(const cglTimeDesc& time)
{
    vbViewMessenger* view = m_pViewContext ? m_pViewContext->m_pViewMessenger : nullptr;
    if (!view)
        view = vbViewMessenger::s_FindInstance();
    if (view)
    {
        // A switch sends nothing on the view messenger, so the walk stays valid;
        // the requests are still gathered first and applied after it.
        oxVector<s32> requests;
        u32 cursor = view->GetFirstMessageIndex();
        while (const cmeMessage* message = view->GetNextMessage(cursor))
        {
            s32 value = 0;
            if (message->GetType() == vbEMessageType_REQUESTCURSORCHANGE &&
                oxEnumText<v3ECursorType>::s_GetInstance()->FromText(message->m_Name.c_str(), value))
                requests.push_back(value);
        }
        // Applied in arrival order, so with several requests in one frame each is activated in
        // turn and the last stays.
        for (const s32 value : requests)
            SetCursor(value);
    }
    if (sbSimMessenger* sim = sbSimMessenger::s_FindInstance())
    {
        // The ONDESELECT messages go out on the view messenger, not on this one.
        oxVector<ceEntity*> removed;
        u32 cursor = sim->GetFirstMessageIndex();
        while (const cmeMessage* message = sim->GetNextMessage(cursor))
            if (message->GetType() == k_iSimEntityRemoved && message->GetData())
                removed.push_back(static_cast<ceEntity*>(message->GetData()));
        // One message per entity is enough, as OnMessage passes it to each cursor that holds the
        // entity: if two cursors have it selected, the break ends the search at the first and both
        // still get OnDeselect.
        for (ceEntity* entity : removed)
            for (v3Cursor* held : m_vpCursor)
                if (held && held->IsSelected(entity))
                {
                    if (view)
                        view->Send(cmeMessage(vbEMessageType_ONDESELECT, entity));
                    break;
                }
    }
    if (m_pActiveCursor)
        m_pActiveCursor->Update(time);
    if (m_pActiveCursorCamera)
        m_pActiveCursorCamera->Update(time);
}

bool v3CursorManager::OnCursorSuppr(const camEvent& event)
{
    // No active cursor also means no forced crash: the setting is looked at only after a cursor
    // has had the key.
    if (!m_pActiveCursor)
        return true;
    m_pActiveCursor->OnCursorSuppr(event);
    if (m_bCrashOnDelete)
    {
        OX_ERROR(k_szCursorModule, "v3CursorManager: \"Application/CrashOnSuppr\" is on: the Delete key ends the "
                                   "program with a crash report");
        oxEndProcessWithCrashReport(1);
    }
    return true;
}

bool v3CursorManager::OnCursorEsc(const camEvent& event)
{
    if (m_pActiveCursor)
        m_pActiveCursor->OnCursorEsc(event);
    return true;
}

bool v3CursorManager::OnCursorArrow(const camEvent& event)
{
    // The cursor has first say. When it takes the key, as v3CursorEV does with Page Up, the camera
    // is not told at all; v3CursorLandscape answers false, so there each arrow reaches the camera.
    if (!m_pActiveCursor || m_pActiveCursor->OnCursorArrow(event) || !m_pActiveCursorCamera)
        return true;
    v3CursorCamera* camera = m_pActiveCursorCamera;
    // Sent for each key before the move, for cameras such as v3CursorCameraEV that answer in
    // OnArrow.
    camera->OnArrow(event);
    // The step is the frame's delta time, so travel follows time held and not the number of
    // frames: a delta of 0.02 gives MoveSide(-0.02) for left and MoveSide(0.02) for right. Without
    // a time description the camera is asked to move by 0.
    const f32 v = event.m_pTimeDesc ? event.m_pTimeDesc->m_fDeltaTime : 0.0f;
    switch (event.GetKey())
    {
    case E_CURSOR_KEY_PAGEUP:
        camera->MoveVertical(v);
        break;
    case E_CURSOR_KEY_PAGEDOWN:
        camera->MoveVertical(-v);
        break;
    case E_CURSOR_KEY_LEFT:
        camera->MoveSide(-v);
        break;
    case E_CURSOR_KEY_RIGHT:
        camera->MoveSide(v);
        break;
    case E_CURSOR_KEY_UP:
        camera->MoveForward(v);
        break;
    case E_CURSOR_KEY_DOWN:
        camera->MoveForward(-v);
        break;
    default:
        break;
    }
    return true;
}

bool v3CursorManager::OnMouseMove(const camEvent& event)
{
    dbCursorManager* display = nullptr;
    if (m_pViewContext && m_pViewContext->m_pDisplayManager)
        display = m_pViewContext->m_pDisplayManager->GetCursorDisplay();
    if (!display)
        display = dbCursorManager::s_FindInstance();
    // The display gets the position before the active cursor gets the event, so a cursor that
    // works with the display finds it up to date.
    if (display)
        display->SetCursorPosition(P2s32(event.m_iX, event.m_iY));
    if (m_pActiveCursor)
        m_pActiveCursor->OnMouseMove(event);
    return true;
}

bool v3CursorManager::OnMouseDownLeft(const camEvent& event)
{
    if (m_pActiveCursor)
        m_pActiveCursor->OnMouseDownLeft(event);
    return true;
}

bool v3CursorManager::OnMouseUpLeft(const camEvent& event)
{
    if (m_pActiveCursor)
        m_pActiveCursor->OnMouseUpLeft(event);
    return true;
}

bool v3CursorManager::OnMouseDownRight(const camEvent& event)
{
    if (m_pActiveCursor)
        m_pActiveCursor->OnMouseDownRight(event);
    return true;
}

bool v3CursorManager::OnMouseUpRight(const camEvent& event)
{
    // The cursor's own answer is dropped: v3CursorLandscape gives false without an editor, yet the
    // result here is true.
    if (m_pActiveCursor)
        m_pActiveCursor->OnMouseUpRight(event);
    return true;
}

void v3CursorManager::OnMessage(const cmeMessage& message)
{
    // Read for any type but used only by the select and deselect cases; ONDESELECTALL takes its
    // cursor type from parameter 0.
    ceEntity* entity = static_cast<ceEntity*>(message.GetData());
    switch (message.GetType())
    {
    // A selection goes to the active cursor alone, but a deselection to each cursor holding the
    // entity, since it may have been selected while another cursor was active.
    case vbEMessageType_ONSELECT:
        if (m_pActiveCursor)
            m_pActiveCursor->OnSelect(entity);
        break;
    case vbEMessageType_ONDESELECT:
    {
        // A cursor's OnDeselect may change its own list only: the list of cursors stays.
        for (v3Cursor* cursor : m_vpCursor)
            if (cursor && cursor->IsSelected(entity))
                cursor->OnDeselect(entity);
        break;
    }
    case vbEMessageType_ONDESELECTALL:
    {
        // The sender names a cursor type; one out of range is reported and skipped.
        const s32 type = message.GetParam<s32>(0);
        v3Cursor* cursor = GetCursorByIndex(type);
        OX_ASSERT_TEXT(cursor, k_szCursorModule, "_iCursor < m_vpCursor.size()", "Cursor index out of range");
        if (cursor)
            cursor->OnDeselectAll();
        break;
    }
    default:
        break;
    }
}

bool v3CursorManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    return stream.IsLoading() ? ReadScene(stream) : WriteScene(stream);
}

// Writes the version tag, the camera index as an s32 and then that camera's transform. ReadScene
// takes them in the same order and accepts only k_uChunkVersion, so a change of layout needs a new
// version.
bool v3CursorManager::WriteScene(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_uChunkVersion);
    s32 index = 0;
    for (u32 i = 0; i < m_vpCursorCamera.size(); ++i)
        if (m_vpCursorCamera[i] && m_vpCursorCamera[i] == m_pActiveCursorCamera)
            index = (s32)i;
    bool ok = stream.SerializeS32(index) == 1;
    // The body is the camera a load selects with this index: the active one, or
    // the first when none is active.
    if (v3CursorCamera* camera = GetCursorCameraByIndex(index))
        ok = camera->SerializeTransform(stream) && ok;
    return ok;
}

// Nothing becomes active until the whole chunk has been read. Each failure logs, skips the rest of
// the chunk so that the stream does not stay in the middle of it, and gives false with the active
// camera unchanged.
bool v3CursorManager::ReadScene(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, k_uChunkVersion);
    if (!tag.IsValid() || tag.GetVersion() != k_uChunkVersion)
    {
        OX_ERROR(k_szCursorModule, "v3CursorManager: the cursor chunk (version %u) cannot be read",
                 (u32)tag.GetVersion());
        tag.Skip();
        return false;
    }
    const u32 left = tag.GetBytesLeft();
    s32 index = 0;
    // The size is tested before the read: 3 bytes left are refused without reading the index,
    // while an unknown size relies on SerializeS32 to fail.
    if ((left != cbSerializeTag::E_SIZE_UNKNOWN && left < 4) || stream.SerializeS32(index) != 1)
    {
        OX_ERROR(k_szCursorModule, "v3CursorManager: the cursor chunk is too short for the cursor camera index");
        tag.Skip();
        return false;
    }
    // With 6 slots, both 6 and -1 fail here, as the cast makes a negative index huge.
    if ((u32)index >= m_vpCursorCamera.size())
    {
        SetCursorCamera(index); // reports the index
        OX_ERROR(k_szCursorModule, "v3CursorManager: the cursor chunk names cursor camera %d of %u", index,
                 (u32)m_vpCursorCamera.size());
        tag.Skip();
        return false;
    }
    v3CursorCamera* camera = GetCursorCameraByIndex(index);
    if (!camera || !camera->SerializeTransform(stream))
    {
        OX_ERROR(k_szCursorModule, "v3CursorManager: the cursor camera's part of the cursor chunk cannot be read");
        tag.Skip();
        return false;
    }
    SetCursorCamera(index);
    return true;
}
