#pragma once
// The emission shape of an emitter: where the particles of an instance start and in which
// direction they leave. The shape classes are psEmissionPoint, psEmissionSpray and the two
// sprays with a volume, psEmissionCube and psEmissionSphere. Random draws are unit floats of
// the generator given (the game's global one by default), in a fixed order.
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "psTypes.h"

class oxRandom;
class oxStreamIO;
class psEmitter;

class psEmission : public oxRefCounted
{
public:
    psEmission(psEmitter* emitter, psEEmissionType type);
    ~psEmission() override;

    // The shape's record; false (nothing more read) when a marker or a field failed.
    virtual bool Serialize(oxStreamIO& stream) = 0;
    // A new shape of the same class and owner with every field copied; the source's dirty
    // flag is applied through SetDirty.
    virtual oxRefPtr<psEmission> Clone() const = 0;

    psEEmissionType GetType() const { return m_eType; }
    psEmitter* GetEmitter() const { return m_pEmitter; }
    void SetEmitter(psEmitter* emitter) { m_pEmitter = emitter; }
    bool IsDirty() const { return m_bDirty; }
    // Stores the flag; true also tells the manager that the owner's system changed.
    void SetDirty(bool dirty);

    // Start positions of count particles. Cubes and spheres give count points in the instance
    // frame; every other shape gives the one point where all particles start, in world space.
    void GeneratePositions(const mmMatrix44& world, u32 count, oxVector<P3f>& out, oxRandom& random) const;
    void GeneratePositions(const mmMatrix44& world, u32 count, oxVector<P3f>& out) const;
    // Initial velocity of one particle.
    P3f ComputeDirection(const mmMatrix44& world, oxRandom& random) const;
    P3f ComputeDirection(const mmMatrix44& world) const;

protected:
    // The common record: chunk version 0 holding the type.
    bool SerializeCommon(oxStreamIO& stream);
    // Copies the base fields of this shape into a copy made by Clone.
    void FinishClone(psEmission& copy) const;
    P3f GetOffset() const;

    psEmitter* m_pEmitter;
    psEEmissionType m_eType;
    bool m_bDirty = true;
};

typedef oxRefPtr<psEmission> psEmissionPtr;

// Setters of the shapes: nothing when the value is the stored one, else store and SetDirty(true).
template <class T>
void psSetShapeField(psEmission& shape, T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    shape.SetDirty(true);
}
