#pragma once
// Creates scene-graph nodes from their class identifier. Creators are asked from the last
// added to the first, so a later creator overrides an earlier one for the identifiers it
// knows; the library's default creator comes first.
#include <boost/shared_ptr.hpp>

#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgNode.h"

class sgNodeCreator
{
public:
    virtual ~sgNodeCreator() = default;
    // Leaves out null for an identifier the creator does not know.
    virtual void Create(sgNodePtr& out, u32 classId) = 0;
};
typedef boost::shared_ptr<sgNodeCreator> sgNodeCreatorPtr;

// Wraps a creator allocated with OX_NEW so that its last shared pointer frees it.
sgNodeCreatorPtr sgMakeNodeCreator(sgNodeCreator* creator);

// The library's kinds: node (2, and 8 read as a plain node), root, graphic, mesh, light,
// target, camera, dummy and occlusion check.
class sgDefaultNodeCreator : public sgNodeCreator
{
public:
    void Create(sgNodePtr& out, u32 classId) override;
};

class sgNodeFactory : public oxRefCounted
{
public:
    sgNodeFactory();
    ~sgNodeFactory() override;
    sgNodeFactory(const sgNodeFactory&) = delete;
    sgNodeFactory& operator=(const sgNodeFactory&) = delete;

    // Null when no creator knows the identifier.
    sgNodePtr Create(u32 classId) const;
    void AddCreator(const sgNodeCreatorPtr& creator);
    // Grows with every creator added: a count unchanged since a read means the same creators.
    u32 GetCreatorCount() const { return (u32)m_vCreators.size(); }

private:
    oxVector<sgNodeCreatorPtr> m_vCreators;
};
typedef oxRefPtr<sgNodeFactory> sgNodeFactoryPtr;
