#pragma once
// The message manager: once per message time-out it gathers the waiting messages of the live
// info containers of the objects in range of the camera (the context manager's building set, then
// its network set), picks one of those of the highest priority with the live random generator and
// hands it to the controller of its kind: 0 none, 1 the speech balloons, 2 saynetes, 3 animations.
// Each kind stays under its limit of shown records. One instance, made and stepped by the saynete
// manager.
#include <utility>
#include <vector>

#include "ceComponentManager.h"
#include "lsnContextManager.h"

struct cbSettingTable;
class ceEntity;
class cglTimeDesc;
class lsnMessageController;
class lviLiveInfo;
class mpBasePropertySet;

class lsnMessageManager : public ceComponentManager
{
public:
    enum : u32
    {
        E_KIND_NONE = 0,
        E_KIND_BALLOON,
        E_KIND_SAYNETE,
        E_KIND_ANIMATION,
        E_KIND_COUNT
    };
    static constexpr const char* s_szTimeOutSetting = "Live/Message/MessageTimeOut";
    static constexpr const char* s_szMaxSaynetesSetting = "Live/Message/MaxSaynetes";
    static constexpr const char* s_szMaxBubblesSetting = "Live/Message/MaxBubbles";
    static constexpr const char* s_szMaxAnimationsSetting = "Live/Message/MaxAnimations";
    static constexpr const char* s_szDistanceIconSetting = "Live/Message/DistanceIcon";
    typedef std::pair<ceEntity*, lviLiveInfo*> Candidate;

    // The settings Ignite reads, with their defaults.
    static cbSettingTable s_GetSettings();

    // The context manager the candidates come from: the saynete manager's.
    explicit lsnMessageManager(lsnContextManager* contexts);
    ~lsnMessageManager() override;

    // Reports "NULL pointer!" when there is none.
    static lsnMessageManager* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    CM_DECLARE_MANAGER_PROPERTIES(lsnMessageManager)

    // The base Init; then the balloon, saynete, animation and none controllers made and Init; the
    // AND of all.
    bool Init() override;
    // The base Exit; then each controller, in kind order, Exit and deleted.
    bool Exit() override;
    // The base Ignite; then the defaults, and the settings over them.
    bool Ignite(const cmIgniteContext& context) override;
    // Clear on the controllers of kinds 1, 2, 3 and 0; true.
    bool Reset(s32 flag) override;
    // RemoveEntity on the four controllers in kind order.
    void RemoveEntity(ceEntity* entity);
    // The selection when the timer runs out, then the four controllers' frames.
    void FrameUpdate(const cglTimeDesc& time);
    // The five values as "Live/MessageManager/..." variables of the set.
    void RegisterSettings(mpBasePropertySet* settings);
    void UnregisterSettings(mpBasePropertySet* settings);

    lsnMessageController* GetController(u32 kind) const
    {
        return kind < E_KIND_COUNT ? m_apControllers[kind] : nullptr;
    }
    const std::vector<Candidate>& GetCandidates() const { return m_vCandidates; }
    f32 GetSelectionTimer() const { return m_fSelectionTimer; }

    f32 GetMessageTimeOut() const { return m_fMessageTimeOut; }
    void SetMessageTimeOut(f32 value) { m_fMessageTimeOut = value; }
    s32 GetMaxSaynetes() const { return m_iMaxSaynetes; }
    void SetMaxSaynetes(s32 value) { m_iMaxSaynetes = value; }
    s32 GetMaxBubbles() const { return m_iMaxBubbles; }
    void SetMaxBubbles(s32 value) { m_iMaxBubbles = value; }
    s32 GetMaxAnimations() const { return m_iMaxAnimations; }
    void SetMaxAnimations(s32 value) { m_iMaxAnimations = value; }
    f32 GetDistanceIcon() const { return m_fDistanceIcon; }
    void SetDistanceIcon(f32 value) { m_fDistanceIcon = value; }

private:
    static lsnMessageManager* ms_pInstance;

    // The candidates of the in-range contexts of one set.
    void Collect(const lsnContextSet::Contexts& contexts);
    void Select();

    lsnContextManager* m_pContexts = nullptr;
    std::vector<Candidate> m_vCandidates;
    lsnMessageController* m_apControllers[E_KIND_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    s32 m_iMaxBubbles = 20;
    s32 m_iMaxSaynetes = 10;
    s32 m_iMaxAnimations = 10;
    f32 m_fMessageTimeOut = 1.0f;
    f32 m_fSelectionTimer = 0.f;
    f32 m_fDistanceIcon = 500.0f;
};
