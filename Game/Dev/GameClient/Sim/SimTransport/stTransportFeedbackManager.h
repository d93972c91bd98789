#pragma once
// The road placement feedbacks of one evaluation of the network while roads are
// drawn: one per problem, with the object concerned and where to show it.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "scnFeedbackManager.h"

struct stTransportFeedback
{
    scnFeedback* m_pFeedback = nullptr;
    const void* m_pObject = nullptr;
};

class stTransportFeedbackManager : public cmBaseManager, public cmManagerInstance<stTransportFeedbackManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportFeedbackManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    stTransportFeedbackManager();
    ~stTransportFeedbackManager() override;

    // Notification 11 loads the definitions of the road errors.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Stop() override;
    bool Reset(s32 arg) override;

    void AddFeedback(scnEFeedbackStandardInfo error, const void* object, const P3f& position);
    // The next feedback of that object from position on (position moves past it);
    // null, with position at the end, when there is none.
    scnFeedback* FindFeedback(const void* object, u32& position) const;
    void ClearFeedbacks() { m_vFeedback.clear(); }

    u32 GetFeedbackCount() const { return (u32)m_vFeedback.size(); }
    // The feedback raised at that place of the list; null past its end.
    scnFeedback* GetFeedbackAt(u32 index) const
    {
        return index < m_vFeedback.size() ? m_vFeedback[index].m_pFeedback : nullptr;
    }
    u32 GetDefinitionCount() const { return (u32)m_vpFeedbackDefinition.size(); }
    u32 GetPoolSize() const { return (u32)m_vpFeedbackObject.size(); }
    scnFeedback* GetPoolObject(u32 index) const
    {
        return index < m_vpFeedbackObject.size() ? m_vpFeedbackObject[index] : nullptr;
    }

private:
    void LoadDefinitions();
    void ClearPool();

    oxVector<stTransportFeedback> m_vFeedback;
    oxVector<scnFeedbackDefinition*> m_vpFeedbackDefinition;
    oxVector<scnFeedback*> m_vpFeedbackObject;
};
