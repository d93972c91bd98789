#pragma once
// Lets the player follow one moving live actor with the chase camera. What is followed is the
// actor's behaviour, reached through the picked actor; the behaviour holds the actor it moves.
// A pick switches the cursor camera to "GAME_CHASE" and remembers the one that was active; the
// followed actor is hidden while the "1STPERSON" camera data is current; clearing the selection,
// or the end of the behaviour, puts the remembered cursor camera back where the chase camera
// was. The cursor and camera managers are reached through lbLiveLinks. Both frame handlers run
// only while an actor is followed. Nothing of the selection is saved (the base's empty chunk).
#include <memory>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/shared_connection_block.hpp>

#include "clManagerBase.h"
#include "clSingleton.h"
#include "lsnActorAttachements.h"
#include "oxFixedString.h"

class cglTimeDesc;
class lsnBehaviour;

class lsmSelectionManager : public clSingleton<lsmSelectionManager, clManagerBase>
{
public:
    static constexpr const char* s_szChaseCamera = "GAME_CHASE";
    static constexpr const char* s_szDefaultCamera = "GAME";
    static constexpr const char* s_szFirstPersonData = "1STPERSON";

    lsmSelectionManager();
    ~lsmSelectionManager() override;

    static lsmSelectionManager* s_GetInstance()
    {
        return clSingleton<lsmSelectionManager, clManagerBase>::s_GetInstance();
    }

    // 1 and 2 (a view state left or entered) clear the selection; 9 (camera data changed)
    // sets the first-person flag from the data's name; 29 (a pick) follows the behaviour of
    // the picked live actor (param 2 with an actor), anything else picked clears.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The base Ignite, then the process handler on the first signal and the render handler on
    // the second, both in group 100 and blocked at once.
    bool Ignite(const cmIgniteContext& context) override;
    // Both handlers disconnected, then the base Stop.
    bool Stop() override;

    // Follows the behaviour's actor, or clears the selection when the reference is empty or
    // expired (going back to the remembered cursor camera at the chase camera's position).
    // Without the cursor or camera manager a new selection is not taken.
    void SetSelection(const std::weak_ptr<lsnBehaviour>& reference);
    std::weak_ptr<lsnBehaviour> GetCurrentSelection() const { return m_wpSelection; }
    // The actor of the followed behaviour; empty when nothing alive is followed.
    lsnActorPtr GetSelectedActor() const;

    // The per-frame step: shows or hides the followed actor by the first-person flag; when the
    // behaviour has ended while the chase camera is active, goes back to the remembered one.
    void Process(const cglTimeDesc& time);

    const oxFixedString& GetPreviousCursorCamera() const { return m_sPreviousCursorCamera; }
    bool IsFirstPerson() const { return m_bFirstPerson; }
    // True while the handlers are blocked, or not connected.
    bool IsProcessBlocked() const;

private:
    void BlockConnections(bool blocked);
    // The active cursor camera's position read, the remembered camera ("GAME" when none) made
    // active and put there.
    void ReturnToPreviousCursorCamera();

    boost::signals2::connection m_oProcessConnection;
    boost::signals2::connection m_oRenderConnection;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pProcessBlock;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pRenderBlock;
    std::weak_ptr<lsnBehaviour> m_wpSelection;
    oxFixedString m_sPreviousCursorCamera;
    bool m_bFirstPerson = false;
};
