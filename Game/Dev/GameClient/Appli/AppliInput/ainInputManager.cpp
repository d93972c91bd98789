/*
 * Turns key and mouse notifications into queued records and, once a frame, offers them to the
 * interface and then to the action mapper. OnKey and OnMouse build a record and give it to Queue,
 * which merges runs of moves or wheel steps. Update swaps the queue out under the lock and
 * dispatches the records without holding it. The constructor registers the frame handler that
 * leads to Update. The lock covers the queue; the last mouse position and last input time are
 * handled outside it.
 */
#include "ainInputManager.h"

#include <cfloat>

#include "amaSchedulerManager.h"
#include "camActionMapper.h"
#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfWin32.h"
#include "vbActionMapManager.h"
#include "vinInterfaceManager.h"

namespace
{
// Virtual keys read for the modifiers and lock keys.
enum : u32
{
    E_VK_MBUTTON = 0x04,
    E_VK_RETURN = 0x0D,
    E_VK_SHIFT = 0x10,
    E_VK_CONTROL = 0x11,
    E_VK_MENU = 0x12,
    E_VK_CAPITAL = 0x14,
    E_VK_NUMLOCK = 0x90,
    E_VK_SCROLL = 0x91,
};

// Shared by all instances. While it is null, the lock keys read as off.
ainInputManager::KeyToggledFn s_pfnKeyToggled = nullptr;

// The scheduler finds the input frame handler through this at its Ignite.
cglTimerHandler InputFrameHandler()
{
    if (!ainInputManager::s_HasInstance())
        return cglTimerHandler();
    ainInputManager* input = ainInputManager::s_GetInstance();
    // The handler holds a plain pointer, so the manager must outlive its use.
    return [input](const cglTimeDesc& desc) { input->Update(desc); };
}

bool IsToggled(u32 key) { return s_pfnKeyToggled ? s_pfnKeyToggled(key) : false; }

// Upper case of a Latin-1 character; other code units stay as they are.
u32 ToUpperChar(u32 c)
{
    // 0xE9 becomes 0xC9. 0xF7 is the division sign, not a letter, and 0xFF stays because its
    // capital lies outside Latin-1.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    return c;
}
} // namespace

// Registers a function rather than this object; the instance is looked up when the handler is
// asked for.
ainInputManager::ainInputManager() { cglFrameSlots::s_SetSlot(cglEFrameSlot_INPUT, &InputFrameHandler); }

ainInputManager::~ainInputManager()
{
    if (m_pOwnActionMapper)
        OX_DELETE(m_pOwnActionMapper);
    m_pOwnActionMapper = nullptr;
}

void ainInputManager::s_SetKeyToggledSource(KeyToggledFn source) { s_pfnKeyToggled = source; }

vbActionMapManager* ainInputManager::FindActionMapper() { return vbActionMapManager::s_FindInstance(); }

// Prefers the live mapper and creates one only when there is none. The method is const, yet it may
// store the new mapper in m_pOwnActionMapper, which the destructor deletes.
camActionMapper* ainInputManager::GetActionMapper() const
{
    if (vbActionMapManager* live = FindActionMapper())
        return live;
    m_pOwnActionMapper = OX_NEW(E_POOL_APPLI) vbActionMapManager();
    m_pOwnActionMapper->Init();
    return m_pOwnActionMapper;
}

bool ainInputManager::Init() { return cmBaseManager::Init(); }

bool ainInputManager::Exit()
{
    // A mapper still in its created state has nothing to exit. The object itself stays until the
    // destructor.
    if (m_pOwnActionMapper && m_pOwnActionMapper->GetState() != E_STATE_CREATED)
        m_pOwnActionMapper->Exit();
    oxCriticalSectionScope guard(m_oQueueLock);
    m_vQueue.clear();
    return cmBaseManager::Exit();
}

bool ainInputManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // FLT_MAX means no input time yet; GetSecondsSinceLastInput returns 0 until OnKey, OnMouse or
    // the first Update replaces it.
    m_fLastInputTime = FLT_MAX;
    return result;
}

bool ainInputManager::Stop() { return cmBaseManager::Stop(); }

f32 ainInputManager::GetCurrentTime() const
{
    amaSchedulerManager* scheduler = amaSchedulerManager::s_GetInstance();
    return scheduler ? scheduler->GetTimer().GetClockTime() : 0.0f;
}

f32 ainInputManager::GetSecondsSinceLastInput() const
{
    return m_fLastInputTime == FLT_MAX ? 0.0f : GetCurrentTime() - m_fLastInputTime;
}

u32 ainInputManager::ReadModifiers(bool mouse)
{
    u32 modifiers = 0;
    const bool alt = camActionMapper::s_IsKeyDown(E_VK_MENU);
    // Ctrl is dropped while Alt is down, since Windows reports AltGr as Ctrl plus Alt.
    // Ctrl+Alt+Shift therefore gives only ALT and SHIFT.
    if (camActionMapper::s_IsKeyDown(E_VK_CONTROL) && !alt)
        modifiers |= camEEventFlag_CTRL;
    if (alt)
        modifiers |= camEEventFlag_ALT;
    if (camActionMapper::s_IsKeyDown(E_VK_SHIFT))
        modifiers |= camEEventFlag_SHIFT;
    if (mouse && camActionMapper::s_IsKeyDown(E_VK_MBUTTON))
        modifiers |= camEEventFlag_MBUTTON;
    return modifiers;
}

void ainInputManager::OnKey(s32 kind, uintptr_t wParam)
{
    m_fLastInputTime = GetCurrentTime();

    const u32 uKind = (u32)kind & 0xFF;
    const u32 key = (u32)wParam;
    // A character already reflects Shift, so it carries no modifiers. Its code uses the upper case
    // form: 'a' and 'A' share one code, while m_uUnicode keeps the typed case.
    const u32 modifiers = uKind == camEEventKind_CHAR ? 0 : ReadModifiers(false);
    const u32 c = uKind == camEEventKind_CHAR ? ToUpperChar(key) : key;

    ainInputRecord record;
    record.m_eType = ainEInputMessageType_ACTION;
    // Must come before ToAscii and ToUnicode, which translate the key using this snapshot.
    GetKeyboardState(m_aKeyboardState);
    record.m_oEvent.m_uCode = camEvent::s_MakeKeyCode(uKind, c, modifiers);
    if (uKind == camEEventKind_CHAR)
    {
        // A character message already holds its character (it is no key code).
        record.m_uAscii = key < 0x80 ? (u16)key : 0;
        record.m_uUnicode = (u16)key;
    }
    else
    {
        WORD ascii = 0;
        // A result of 1 means exactly one character. Keys without a character and dead keys return
        // something else and leave the field at its initial value.
        if (ToAscii(key, m_uScanCode, m_aKeyboardState, &ascii, 0) == 1)
            record.m_uAscii = ascii;
        char16_t wide[2] = {};
        if (ToUnicode(key, m_uScanCode, m_aKeyboardState, wide, 1, 0) == 1)
            record.m_uUnicode = (u16)wide[0];
    }
    // These flags keep the raw state: with Ctrl and Alt both down, both are set here, unlike in
    // ReadModifiers.
    u32 special = 0;
    if (camActionMapper::s_IsKeyDown(E_VK_SHIFT))
        special |= ainEActionSpecialKey_SHIFT;
    if (camActionMapper::s_IsKeyDown(E_VK_CONTROL))
        special |= ainEActionSpecialKey_CTRL;
    if (camActionMapper::s_IsKeyDown(E_VK_MENU))
        special |= ainEActionSpecialKey_ALT;
    if (IsToggled(E_VK_NUMLOCK))
        special |= ainEActionSpecialKey_NUM;
    if (IsToggled(E_VK_CAPITAL))
        special |= ainEActionSpecialKey_CAPS;
    if (IsToggled(E_VK_SCROLL))
        special |= ainEActionSpecialKey_SCROLL;
    record.m_uSpecialKeys = special;
    Queue(record);
}

void ainInputManager::OnMouse(s32 kind, s32 x, s32 y, s32 wheel)
{
    m_fLastInputTime = GetCurrentTime();

    ainInputRecord record;
    record.m_eType = ainEInputMessageType_ACTION;
    record.m_oEvent.m_uCode = camEvent::s_MakeMouseCode((u32)kind, ReadModifiers(true));
    record.m_oEvent.m_iX = x;
    record.m_oEvent.m_iY = y;
    // Measured from the last move: after a move to (100, 50), an event at (110, 45) gives 10 and
    // -5.
    record.m_oEvent.m_iDX = x - m_iLastX;
    record.m_oEvent.m_iDY = y - m_iLastY;
    record.m_oEvent.m_iWheel = wheel;
    Queue(record);

    // Updated only after the deltas are taken, and only by moves. A click between two moves leaves
    // the position alone, so the second move still covers the whole distance.
    if (kind == camEEventKind_MOUSEMOVE)
    {
        m_iLastX = x;
        m_iLastY = y;
    }
    else if (kind == camEEventKind_MOUSEWHEEL)
    {
        m_iLastWheel = wheel;
    }
}

// Merges only into the newest record, so moves never jump over a click or key queued between them.
void ainInputManager::Queue(const ainInputRecord& record)
{
    oxCriticalSectionScope guard(m_oQueueLock);
    if (!m_vQueue.empty())
    {
        ainInputRecord& last = m_vQueue.back();
        const u32 lastCode = last.m_oEvent.m_uCode;
        const u32 newCode = record.m_oEvent.m_uCode;
        // Only the kind in the low byte must match. Modifiers are not compared, and a merged
        // record keeps those of the first event.
        if (last.m_eType == ainEInputMessageType_ACTION && (lastCode & camEEventFlag_MOUSE) &&
            (newCode & camEEventFlag_MOUSE) && (lastCode & 0xFF) == (newCode & 0xFF))
        {
            const u32 kind = newCode & 0xFF;
            if (kind == camEEventKind_MOUSEMOVE)
            {
                last.m_oEvent.m_iX = record.m_oEvent.m_iX;
                last.m_oEvent.m_iY = record.m_oEvent.m_iY;
                // Deltas add up while the position is replaced: moves of 3 and 4 leave one record
                // with 7 at the latest point.
                last.m_oEvent.m_iDX += record.m_oEvent.m_iDX;
                last.m_oEvent.m_iDY += record.m_oEvent.m_iDY;
                return;
            }
            if (kind == camEEventKind_MOUSEWHEEL)
            {
                last.m_oEvent.m_iX = record.m_oEvent.m_iX;
                last.m_oEvent.m_iY = record.m_oEvent.m_iY;
                last.m_oEvent.m_iWheel += record.m_oEvent.m_iWheel;
                return;
            }
        }
    }
    // Buttons and keys also end here, so repeated presses stay separate records.
    m_vQueue.push_back(record);
}

u32 ainInputManager::GetQueuedCount()
{
    oxCriticalSectionScope guard(m_oQueueLock);
    return (u32)m_vQueue.size();
}

// Copies the record under the lock. The index is checked here because the queue may have changed
// since GetQueuedCount; on false, out is untouched.
bool ainInputManager::GetQueued(u32 index, ainInputRecord& out)
{
    oxCriticalSectionScope guard(m_oQueueLock);
    if (index >= m_vQueue.size())
        return false;
    out = m_vQueue[index];
    return true;
}

void ainInputManager::Update(const cglTimeDesc& timeDesc)
{
    // Events point at this member copy, not at the caller's argument.
    m_oTimeDesc = timeDesc;

    std::vector<ainInputRecord> records;
    {
        oxCriticalSectionScope guard(m_oQueueLock);
        // Leaves the queue empty and the lock held only briefly. Input queued during dispatch
        // waits for the next Update.
        records.swap(m_vQueue);
    }

    vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    for (ainInputRecord& record : records)
    {
        if (record.m_eType != ainEInputMessageType_ACTION)
            continue;
        camEvent& event = record.m_oEvent;
        event.m_pTimeDesc = &m_oTimeDesc;
        bool handled = false;
        if (event.m_uCode & camEEventFlag_MOUSE)
        {
            if (ui)
            {
                switch (event.GetKind())
                {
                case camEEventKind_MOUSEMOVE:
                    handled = ui->OnMouseMove(event.m_iX, event.m_iY);
                    break;
                case camEEventKind_MOUSEWHEEL:
                    handled = ui->OnMouseWheel(event.m_iWheel, event.m_iX, event.m_iY);
                    break;
                // Press and release share a call whose first argument is true for a press. Button
                // numbers are 0 left, 1 right, 2 middle.
                case camEEventKind_LBUTTONDOWN:
                case camEEventKind_LBUTTONUP:
                    handled =
                        ui->OnMouseButton(event.GetKind() == camEEventKind_LBUTTONDOWN, 0, event.m_iX, event.m_iY);
                    break;
                case camEEventKind_MBUTTONDOWN:
                case camEEventKind_MBUTTONUP:
                    handled =
                        ui->OnMouseButton(event.GetKind() == camEEventKind_MBUTTONDOWN, 2, event.m_iX, event.m_iY);
                    break;
                case camEEventKind_RBUTTONDOWN:
                case camEEventKind_RBUTTONUP:
                    handled =
                        ui->OnMouseButton(event.GetKind() == camEEventKind_RBUTTONDOWN, 1, event.m_iX, event.m_iY);
                    break;
                default: // double clicks go to the game only
                    break;
                }
            }
        }
        else
        {
            // Cleared for each key event, so one consumed key does not swallow the next.
            m_bEventConsumed = false;
            const u32 kind = event.GetKind();
            // Ctrl+Enter skips FilterKey but still reaches OnKeyEvent and OnTextInput. With Alt
            // also down the CTRL flag is absent, so that combination is filtered like other keys.
            const bool ctrlEnter = (kind == camEEventKind_KEYDOWN || kind == camEEventKind_KEYUP) &&
                                   event.GetKey() == E_VK_RETURN && (event.m_uCode & camEEventFlag_CTRL);
            if (ui)
                ui->OnKeyEvent(event.m_uCode);
            if (ui && !ctrlEnter)
            {
                bool consumed = false;
                ui->FilterKey(event, record.m_uAscii, record.m_uUnicode, record.m_uSpecialKeys, consumed);
                if (consumed)
                    m_bEventConsumed = true;
            }
            // A consumed key reaches neither text input nor the action mapper.
            if (m_bEventConsumed)
                continue;
            if (ui)
                handled =
                    ui->OnTextInput(event, record.m_uAscii, record.m_uUnicode, record.m_uSpecialKeys, record.m_uExtra);
        }
        // Uses FindActionMapper rather than GetActionMapper, so dispatching never creates a
        // mapper; without one the event is dropped.
        if (!handled)
            if (vbActionMapManager* mapper = FindActionMapper())
                mapper->ProcessEvent(event);
    }

    // With no input so far, idle time starts counting from the first frame.
    if (m_fLastInputTime == FLT_MAX)
        m_fLastInputTime = GetCurrentTime();

    // Runs once per Update, after the queued events and even when there were none, but not while
    // the interface captures input.
    if (vbActionMapManager* mapper = FindActionMapper(); mapper && !(ui && ui->IsCapturingInput()))
        mapper->ProcessHeld(m_oTimeDesc);
}
