#pragma once
// A graphic node through which another object draws itself inside the scene graph: it is
// placed under a parent, takes the parent's bounds, and its Render calls the target's
// Draw(sgRenderContext&). The target is not counted: its owner detaches the hook before the
// target goes, or clears it; a hook without a target draws nothing.
#include "sgGraphic.h"
#include "sgRenderContext.h"

class ggRenderDrawHooker : public sgGraphic
{
public:
    template <class T>
    static oxRefPtr<ggRenderDrawHooker> s_Create(T* target, sgGraphicPtr parent)
    {
        return oxRefPtr<ggRenderDrawHooker>(OX_NEW(20) ggRenderDrawHooker(target, &DrawThunk<T>, std::move(parent)));
    }

    // Nothing of its own, not even the debug shapes: the target draws.
    void Render(sgRenderContext& context) override;
    void ClearTarget();
    bool HasTarget() const { return m_pTarget != nullptr; }

private:
    typedef void (*Callback)(void* target, sgRenderContext& context);
    ggRenderDrawHooker(void* target, Callback callback, sgGraphicPtr parent);
    template <class T>
    static void DrawThunk(void* target, sgRenderContext& context)
    {
        static_cast<T*>(target)->Draw(context);
    }

    void* m_pTarget;
    Callback m_pCallback;
};
typedef oxRefPtr<ggRenderDrawHooker> ggRenderDrawHookerPtr;
