/*
 * Holds the data of four blocs that act on one actor. The shared base keeps the actor's reference,
 * the timing, the operation and the optional target, and each derived class adds its own value,
 * except the facing bloc, which reuses the rotation. Every class declares its own property set and
 * overrides both accessors, so a call through a base pointer reaches the set of the real class.
 */
#pragma once
// The definitions of the blocs that move (TRANSLATE), turn (ROTATE), face (LOOKAT) and resize
// (SCALE) one actor of the scene: how the value is applied over time, whether it is added or
// reached, and the value itself, taken from the bloc or from a "target" actor.
#include "lenBlocDefinition.h"
#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

// UNDEFINED is 0 and is also the starting value of m_eActionType, so a definition whose type was
// not set can be told from one that was.
OX_ENUM(lenEBlocDefinition_TransformType, lenEBlocDefinition_TransformType_UNDEFINED = 0,
        lenEBlocDefinition_TransformType_INSTANT, lenEBlocDefinition_TransformType_INSTANT_DT,
        lenEBlocDefinition_TransformType_DURATION)

OX_ENUM(lenEBlocDefinition_TransformOp, lenEBlocDefinition_TransformOp_UNDEFINED = 0,
        lenEBlocDefinition_TransformOp_SET, lenEBlocDefinition_TransformOp_ADD)

class lenBlocDefinition_Transform : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Transform)

public:
    // Takes the type from the derived class, since this class stands for no single bloc.
    explicit lenBlocDefinition_Transform(lenEBlocType type);
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    lenEBlocDefinition_TransformType GetActionType() const { return m_eActionType; }
    void SetActionType(lenEBlocDefinition_TransformType type) { m_eActionType = type; }
    lenEBlocDefinition_TransformOp GetActionOperation() const { return m_eActionOperation; }
    void SetActionOperation(lenEBlocDefinition_TransformOp op) { m_eActionOperation = op; }
    // SET reaches the value; UNDEFINED and ADD add it.
    bool IsSet() const { return m_eActionOperation == lenEBlocDefinition_TransformOp_SET; }
    f32 GetDuration() const { return m_fDuration; }
    void SetDuration(f32 duration) { m_fDuration = duration; }
    const oxString& GetTarget() const { return m_strTarget; }
    void SetTarget(const char* target) { m_strTarget = target; }

protected:
    oxString m_strReference;
    lenEBlocDefinition_TransformType m_eActionType = lenEBlocDefinition_TransformType_UNDEFINED;
    // Starts at ADD, unlike the action type, which starts at UNDEFINED. IsSet is thus false until
    // SET is chosen.
    lenEBlocDefinition_TransformOp m_eActionOperation = lenEBlocDefinition_TransformOp_ADD;
    f32 m_fDuration = 0.0f;
    oxString m_strTarget;
};

// Adds a position to the shared parameters.
class lenBlocDefinition_Translate : public lenBlocDefinition_Transform
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Translate)

public:
    lenBlocDefinition_Translate();
    // Overridden again although the base has it: the inherited version would answer from the
    // base's set, which has no position.
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const P3f& GetPosition() const { return m_vPosition; }
    void SetPosition(const P3f& position) { m_vPosition = position; }

private:
    // Zero on each axis, so with the default ADD an untouched definition adds no movement.
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
};

// Adds a rotation, and serves as the base of the facing bloc.
class lenBlocDefinition_Rotate : public lenBlocDefinition_Transform
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Rotate)

public:
    lenBlocDefinition_Rotate();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const P3f& GetRotation() const { return m_vRotation; }
    void SetRotation(const P3f& rotation) { m_vRotation = rotation; }

protected:
    // Lets a derived class pass its own type; the public constructor takes none. Protected, so
    // outside code cannot make a rotation with another bloc's type.
    explicit lenBlocDefinition_Rotate(lenEBlocType type) : lenBlocDefinition_Transform(type) {}

private:
    P3f m_vRotation{0.0f, 0.0f, 0.0f};
};

// Has no field of its own and keeps its value in the inherited rotation. It is still a separate
// class, with its own type and property set. Any change to the rotation bloc's members reaches
// this one too.
class lenBlocDefinition_LookAt : public lenBlocDefinition_Rotate
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_LookAt)

public:
    lenBlocDefinition_LookAt();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
};

// Derives straight from the shared base, so changes to the rotation classes do not touch it.
class lenBlocDefinition_Scale : public lenBlocDefinition_Transform
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Scale)

public:
    lenBlocDefinition_Scale();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const P3f& GetScale() const { return m_vScale; }
    void SetScale(const P3f& scale) { m_vScale = scale; }

private:
    // Starts at 1 on each axis, not 0 as position and rotation do, because 1 is the factor that
    // leaves a size unchanged.
    P3f m_vScale{1.0f, 1.0f, 1.0f};
};
