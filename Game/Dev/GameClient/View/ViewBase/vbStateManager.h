#pragma once
// The view's states: owns them, keeps the current one, updates it each frame
// (on the frame signal once ignited). Its flag holds the simulation back while
// set.
#include <vector>

#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class cglTimeDesc;
class vbState;

class vbStateManager : public cmBaseManager, public cmManagerInstance<vbStateManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbStateManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbStateManager(); // name "vbStateManager"
    ~vbStateManager() override;

    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Takes ownership; the first state added becomes the current one.
    void AddState(vbState* state);
    // The first state of exactly that name, or none.
    vbState* FindState(const char* name) const;
    // Leaves the current state and enters the given one (none: no state).
    void SetCurrentState(vbState* state);
    vbState* GetCurrentState() const { return m_pCurrent; }

    void SetFlag(bool flag) { m_bFlag = flag; }
    bool IsFlagSet() const { return m_bFlag; }

    void Update(const cglTimeDesc& time);

private:
    void DeleteStates();

    std::vector<vbState*> m_vpStates;
    vbState* m_pCurrent = nullptr;
    bool m_bFlag = false;
    boost::signals2::connection m_Connection;
};
