#pragma once
// The cabin blocs: c_drive moves a cabin along its cable's chain of attachments behind the
// cabin ahead (cabins never stop and wait) and fades it out at the end of its path, where the
// program ends; the ski drive also tows a skier behind a surface lift and holds the lift still
// by night, letting its riders go the first night.
#include "cglTimeDesc.h"
#include "lsnBloc.h"
#include "mmPnt.h"

class lsnBehaviour_C;

class lsnBloc_C_Drive : public lsnBloc_C
{
public:
    static constexpr u32 s_uMaxLookAhead = 64;

    bool OnExecute(cglTimeDesc time) override;

    const P3f& GetLastPoint() const { return m_vLastPoint; }
    const P3f& GetLastDirection() const { return m_vLastDirection; }

protected:
    P3f m_vLastPoint{0.0f, 0.0f, 0.0f};
    P3f m_vLastDirection{0.0f, 0.0f, 0.0f};
};

class lsnBloc_C_SkiDrive : public lsnBloc_C_Drive
{
public:
    bool OnStart() override;
    // Without a graphics manager or a night-and-day manager (reported) it is day.
    bool OnExecute(cglTimeDesc time) override;
    bool OnStop() override;

    const lsnActorPtr& GetTowed() const { return m_ptrTowed; }
    bool HasMetTheNight() const { return m_bNightHandled; }

private:
    lsnActorPtr m_ptrTowed;
    bool m_bNightHandled = false;
};
