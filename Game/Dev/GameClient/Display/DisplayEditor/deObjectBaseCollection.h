#pragma once
// The collection of the editor display objects, made seventh by the display-object manager. It
// makes the editor object of an editable entity by the kind of its layout entry (those objects are
// allocated one by one, apart from the pool), links each object's root node under the root of its
// scene, and hands the editor-wide display flag to every object.
#include <unordered_set>

#include "deObjectBase.h"
#include "doTObjectCollection.h"

class ceEntity;
class cglTimeDesc;

class deObjectBaseCollection : public doTObjectCollection<deObjectBase>
{
public:
    deObjectBaseCollection() = default;
    ~deObjectBaseCollection() override;

    // The collection the display-object manager holds; null when there is none.
    static deObjectBaseCollection* s_Find();

    // The new editor object of the entity, set up, started and linked; null without a DISPLAY
    // section, without editable data or entry, or when its Setup or Start fails (undone then).
    deObjectBase* CreateForEntity(ceEntity* entity);
    // A new sub-layout object from the description (a scene of -1 becomes the current scene), set
    // up, started and linked; null, undone, when its Setup or Start fails.
    deObjectBase* CreateSubLayoutObject(doObjectDesc& desc);
    // The object's root under the root of its scene; a scene index past the roots is reported and
    // the object left unlinked.
    void Link(doObject* object) override;
    void Unlink(doObject* object) override;
    bool Remove(doObject* object) override;
    void FreeObject(doObject* object) override;
    // Every held object refreshed with the value.
    void Update(const cglTimeDesc& time) override;
    // Every held object, in list order, adds its hits of the ray to the list.
    void CollectPickHits(const P3f& origin, const P3f& direction, oxVector<sgPickHit>& hits) const;
    void SetDisplayFlag(bool flag);
    bool GetDisplayFlag() const { return m_bDisplayFlag; }

private:
    // The object set up, started, held apart from the pool and linked; else undone and freed.
    deObjectBase* StartApart(deObjectBase* object, doObjectDesc& desc);

    bool m_bDisplayFlag = true;
    std::unordered_set<const doObject*> m_Apart;
};
