#pragma once
// The path component: owns the stored paths of one entity (a citizen's way to
// work and back, a firm's deliveries, the legs of a line), saves them and
// answers questions about all of them at once.
#include "ceComponent.h"
#include "oxVector.h"

class smtMetaJunction;
class stPath;

class stCoPath : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 3, // STCOPATH
    };
    static constexpr u16 E_CHUNK_VERSION = 4;

    stCoPath();
    ~stCoPath() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // A new path built from the label at index of junction.
    stPath* AddPath(smtMetaJunction* junction, u16 index);
    // Takes a path made elsewhere for this component.
    stPath* AdoptPath(stPath* path);
    // Frees a path this component holds; false (reported) for another.
    bool RemovePath(stPath* path);
    void ClearPaths();
    const oxVector<stPath*>& GetPaths() const { return m_vpPath; }
    stPath* FindPath(u32 id) const;
    void SortPathsById();
    bool HasInvalidPath() const;
    f32 ComputeTotalCost();
    // Makes no path: callers treat null as none.
    stPath* AddUnlistedPath(smtMetaJunction*, u16) { return nullptr; }
    // The path kept for a path id and search kind (the ski search stores its
    // result there): the held one, else a new empty path of that id and kind
    // that this component owns from now on.
    stPath* GetPathRecord(u32 id, u16 kind);
    // The held path of that id and kind, or null.
    stPath* FindPathRecord(u32 id, u16 kind) const;

private:
    oxVector<stPath*> m_vpPath;
};
