#pragma once
// One state of the view (playing, loading, the menus): entered and left by the
// state manager, and updated each frame while it is the current one.
#include "oxString.h"
#include "oxTypes.h"

class cglTimeDesc;

class vbState
{
public:
    explicit vbState(const char* name);
    virtual ~vbState();
    vbState(const vbState&) = delete;
    vbState& operator=(const vbState&) = delete;

    virtual void Enter() {}
    virtual void Leave() {}
    virtual void Update(const cglTimeDesc& time);

    const oxString& GetName() const { return m_sName; }

private:
    oxString m_sName;
};

// The state in which the city runs: each frame it drives the city's managers
// while the city scene exists and the state manager's flag is clear.
class vbStatePlay : public vbState
{
public:
    vbStatePlay();
    ~vbStatePlay() override;

    void Update(const cglTimeDesc& time) override;
};
