#pragma once
// The icon effects (a blink, a rise, a fade) and the effect that runs several of them side by
// side. An effect knows the place it holds in the parallel effect running it: -1 while it runs
// in none, which is what "running" means here.
#include "oxTypes.h"
#include "oxVector.h"

class diEffect
{
public:
    diEffect() = default;
    virtual ~diEffect() = default;
    diEffect(const diEffect&) = delete;
    diEffect& operator=(const diEffect&) = delete;

    // One step of dt seconds; true while the effect goes on (the base has finished at once).
    virtual bool Update(f32 dt)
    {
        (void)dt;
        return false;
    }
    virtual void Stop() {}

    // Called when a parallel effect takes the effect in; nothing by default.
    void OnStart() {}
    bool IsRunning() const { return m_iIndex != -1; }
    void SetIndex(s32 index) { m_iIndex = index; }
    s32 GetIndex() const { return m_iIndex; }
    void ClearIndex() { m_iIndex = -1; }

private:
    s32 m_iIndex = -1;
};

// The running effects, each stepped by the same dt; one that reports its end is dropped at
// once. The list does not own them, and its order is not kept: a removal moves the last entry
// into the freed place.
class diParallelEffect : public diEffect
{
public:
    diParallelEffect() = default;
    // Lets go of the list only: the effects are neither stopped nor deleted, and keep their index.
    ~diParallelEffect() override = default;

    // A null effect or one already running (here or in another parallel effect) is asserted
    // and not added.
    void AddEffect(diEffect* effect);
    // Takes a member out and answers the place where the next entry to look at now stands
    // (the former last entry, or the list's end). A null effect, one not running, or one that
    // runs in another list is asserted and nothing changes.
    u32 RemoveEffect(diEffect* effect);
    // Steps every member; those that end are removed, and the entry moved into a freed place
    // is stepped in the same pass. True while members are left.
    bool Update(f32 dt) override;
    // Removes every member, first to last; they end up not running, neither stopped nor deleted.
    void Stop() override;
    // Tells every member it starts.
    virtual void StartAll();

    u32 GetCount() const { return (u32)m_Effects.size(); }
    diEffect* GetEffect(u32 i) const { return i < m_Effects.size() ? m_Effects[i] : nullptr; }

private:
    oxVector<diEffect*> m_Effects;
};
