#pragma once
// One state of the view (playing, the landscape, the planet, an editor,
// loading, ...): entered and left by the state manager, updated each frame while
// it is the current one. A state opens its interface screen on Enter and closes
// it on Leave; SetScreen changes the screen for the next Enter. A state with an
// action map pushes it on the view's stack on Enter and pops it on Leave, so the
// key bindings of the mode are live while it is current.
#include "oxString.h"
#include "oxTypes.h"

class cglTimeDesc;

class vbState
{
public:
    // actionMap: the vbEActionMap value the state pushes, -1 for none.
    explicit vbState(const char* name, const char* screen = "", s32 actionMap = -1);
    virtual ~vbState();
    vbState(const vbState&) = delete;
    vbState& operator=(const vbState&) = delete;

    // Enters the state in the registry of states by name; false (and not
    // entered) when the name is already taken by another state. A state without
    // a name is not entered and answers true.
    virtual bool Init();
    // Leaves the registry when it holds this state under its name.
    virtual bool Shutdown();
    // Opens m_Screen when it is set and forgets the screen it replaced; pushes
    // the state's action map.
    virtual bool Enter();
    // Closes the screen SetScreen replaced when there is one, else m_Screen;
    // pops the state's action map (nothing when the stack is empty: the first
    // change leaves PLAY, which was never entered).
    virtual bool Leave();
    virtual void Update(const cglTimeDesc& time);
    // A parameter given by the change-state command; nothing in the base.
    virtual void OnMessage(s32 kind, const char* value);

    // The screen the next Enter opens; the previous one is kept for the next Leave.
    void SetScreen(const char* screen);
    const oxString& GetScreen() const { return m_Screen; }
    const oxString& GetPreviousScreen() const { return m_PreviousScreen; }

    const oxString& GetName() const { return m_sName; }
    void SetName(const char* name) { m_sName = name ? name : ""; }
    // The vbEStateType value; -1 until the state manager numbers the state.
    s32 GetId() const { return m_iId; }
    void SetId(s32 id) { m_iId = id; }
    s32 GetActionMap() const { return m_iActionMap; }

    // The registered state of exactly that name, or null.
    static vbState* s_FindRegistered(const char* name);

protected:
    // The two halves of Enter and of Leave, for the states that run only one.
    void EnterScreen();
    void LeaveScreen();
    void PushOwnMap();
    void PopOwnMap();

private:
    oxString m_PreviousScreen;
    oxString m_Screen;
    oxString m_sName;
    s32 m_iId = -1;
    s32 m_iActionMap = -1;
};

// The state in which the city runs: each frame it drives the city's managers
// while the city scene exists and the state manager's flag is clear.
class vbStatePlay : public vbState
{
public:
    vbStatePlay();
    ~vbStatePlay() override;

    // The base Enter; while the simulation is held the city's clock is reset.
    // Cursor PLAY and scene 0; a city scene not ready yet selects the camera
    // "GAME" and asks for the scene's creation.
    bool Enter() override;
    // The base Leave, then the selection is dropped.
    bool Leave() override;

    void Update(const cglTimeDesc& time) override;
};

// The other states, each a mode of its own with its default screen. Entering
// one sets up its cursor, camera and scene; every state pops on Leave the action
// map it pushed on Enter, so the stack depth is the same after any run of changes.
#define VB_DECLARE_STATE(Class)  \
    class Class : public vbState \
    {                            \
    public:                      \
        Class();                 \
        bool Enter() override;   \
        bool Leave() override;   \
    };
VB_DECLARE_STATE(vbStateScreenGeneric)
VB_DECLARE_STATE(vbStateBEQ)
VB_DECLARE_STATE(vbStateEarthView)
VB_DECLARE_STATE(vbStatePlaybackSaynete)
VB_DECLARE_STATE(vbStatePlaybackBEQ)
VB_DECLARE_STATE(vbStatePlanetEditor)
VB_DECLARE_STATE(vbStateAvatar)
VB_DECLARE_STATE(vbStateVisit)
VB_DECLARE_STATE(vbStateMenuLoadSave)
#undef VB_DECLARE_STATE

// The landscape fly-over: its two cursors (the first, and PARTICLES), the
// second chosen by SetParticlesCursor.
class vbStateLandscape : public vbState
{
public:
    vbStateLandscape();
    bool Init() override;
    bool Enter() override;
    bool Leave() override;
    // The first cursor (a v3ECursorType value).
    void SetCursor(s32 cursor);
    // Chooses the PARTICLES cursor (true) or the first, and makes it active.
    void SetParticlesCursor(bool particles);
    // The chosen cursor.
    s32 GetCursor() const { return m_aCursor[m_iCursorIndex]; }

private:
    s32 m_aCursor[2];
    s32 m_iCursorIndex = 0;
};

// The view from space: the sky is shown while it is current, and put back as it
// was on Leave.
class vbStateSpaceView : public vbState
{
public:
    vbStateSpaceView();
    bool Enter() override;
    bool Leave() override;

private:
    bool m_bSavedShowSky = false;
    bool m_bSavedNightDaySwitch = false;
};

// The loading state: the change-state command gives it its screen (kind 0) and
// the scene file to load (kind 1).
class vbStateLoading : public vbState
{
public:
    vbStateLoading();
    // The base Enter, then the scene file is asked to load (ONLOADSCENE).
    bool Enter() override;
    void OnMessage(s32 kind, const char* value) override;
    const oxString& GetSceneFile() const { return m_SceneFile; }

private:
    oxString m_SceneFile;
};
