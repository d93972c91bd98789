/*
 * Binds an actor to an avatar display and derives its motion prefix from the sex of the model
 * shown. Init hooks the display's model notifications to OnModelChanged, which takes the prefix
 * again and asks the static base for the default motion. The notifications reach the actor through
 * a weak handle on m_pAlive, so dropping m_pAlive cuts them off.
 */
#include "lsnActorAvatar.h"

#include <cctype>
#include <string>

#include "dlAvatar.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadTypes.h"
#include "lsnActorDisplay.h"
#include "oxLog.h"

namespace
{
// Whether the path's extension (after the last '.' of its last part) is "sgbin", without case.
bool IsSgbinPath(const oxString& path)
{
    const std::string text(path.c_str() ? path.c_str() : "");
    const size_t slash = text.find_last_of("/\\");
    const size_t dot = text.rfind('.');
    // A dot before the last slash belongs to a folder: in "set.v2/model" the dot is at 3 and the
    // slash at 6, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = text.substr(dot + 1);
    for (char& c : extension)
        c = (char)std::tolower((unsigned char)c);
    return extension == "sgbin";
}
} // namespace

lsnActorAvatar::lsnActorAvatar() : lsnActorPedestrian(lsnEActorClass_AVATAR) {}

lsnActorAvatar::~lsnActorAvatar() { m_pAlive.reset(); }

bool lsnActorAvatar::Init()
{
    if (!m_pDisplayObject && m_pPrototype)
        if (dlAvatar* display = static_cast<dlAvatar*>(lsnActorDisplay_Create<dlAvatar>(*m_pPrototype)))
        {
            // Stored before LoadAvatar because TakeModelPrefix and OnModelChanged both read the
            // model through m_pDisplayObject. The pedestrian Init then finds a display and makes
            // no second one.
            m_pDisplayObject = display;
            m_pAlive = std::make_shared<lsnActorAvatar*>(this);
            const std::weak_ptr<lsnActorAvatar*> alive = m_pAlive;
            if (display->LoadAvatar(m_pPrototype->GetDisplayDesc(), [alive] {
                    if (const std::shared_ptr<lsnActorAvatar*> actor = alive.lock())
                        (*actor)->OnModelChanged();
                }))
                TakeModelPrefix();
            return lsnActorPedestrian::Init();
        }
    const oxString model = m_pPrototype ? m_pPrototype->GetDisplayDesc().m_strResourceFile : oxString();
    return IsSgbinPath(model) && lsnActorPedestrian::Init();
}

bool lsnActorAvatar::Destroy()
{
    // Dropped before the display is handed back, so a notification raised during the release finds
    // the handle expired.
    m_pAlive.reset();
    if (m_pDisplayObject && lsnActorDisplay_Release<dlAvatar>(m_pDisplayObject))
        m_pDisplayObject = nullptr;
    return lsnActorPedestrian::Destroy();
}

bool lsnActorAvatar::TakeModelPrefix()
{
    const sgNodePtr node = m_pDisplayObject ? m_pDisplayObject->GetNodePtr() : sgNodePtr();
    const ggAvatarHeadLight* model = dynamic_cast<const ggAvatarHeadLight*>(node.Get());
    if (!model)
        return false;
    std::string prefix = std::string(ggAvatarHeadTypes::GetSexCode(model->GetSex())) + "_gen";
    for (char& c : prefix)
        c = (char)std::tolower((unsigned char)c);
    m_strMotionPrefix = prefix.c_str();
    return true;
}

void lsnActorAvatar::OnModelChanged()
{
    // Without an avatar model the former prefix stays, and the default motion is still requested.
    TakeModelPrefix();
    PlayDefaultMotion();
}

bool lsnActorAvatar::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_AVATAR || lsnActorPedestrian::IsKindOf(actorClass);
}

const lsnPrototypePtr& lsnActorAvatar::GetPrototype() const
{
    // Read from lsnActor directly, so the pedestrian override does not run the same check again.
    const lsnPrototypePtr& reference = lsnActor::GetPrototype();
    OX_ASSERT_TEXT(reference && reference->IsKindOf(lsnEActorClass_PAWN), "LIVE",
                   "( pReference->IsKindOf( lsnEActorClass_PAWN ))", "[lsnPrototype_Pawn] Corruption!");
    return reference;
}
