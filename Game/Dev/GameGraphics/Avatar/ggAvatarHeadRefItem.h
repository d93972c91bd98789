#pragma once
// A request of the avatar-head code that is completed later: its kind, the identifier it was
// completed with, a name and the completion callback. Completing it hands over what was made
// for it (a counted object, which the record lets go of) and calls the callback.
#include <functional>

#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class ggAvatarHeadRefItem
{
public:
    typedef std::function<void()> Callback;

    // Identifier 0, no name, no callback.
    ggAvatarHeadRefItem() = default;
    virtual ~ggAvatarHeadRefItem() = default;
    ggAvatarHeadRefItem(const ggAvatarHeadRefItem&) = delete;
    ggAvatarHeadRefItem& operator=(const ggAvatarHeadRefItem&) = delete;

    virtual u32 GetKind() const = 0;
    // Stores the identifier, calls the completion callback when one is set, then drops the
    // reference to the argument.
    virtual void Complete(u32 identifier, oxRefPtr<oxRefCounted> argument);

    u32 GetIdentifier() const { return m_uIdentifier; }
    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }
    void SetCallback(const Callback& callback) { m_Callback = callback; }
    bool HasCallback() const { return (bool)m_Callback; }

private:
    u32 m_uIdentifier = 0;
    oxString m_Name;
    Callback m_Callback;
};
