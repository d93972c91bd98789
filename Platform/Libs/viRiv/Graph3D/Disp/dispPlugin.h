#pragma once
// The base of the engine's display plug-ins: objects that a display layer hands to the engine
// and that the engine keeps in boost::shared_ptr copies. A plug-in is made by s_Create, through
// the core memory manager with this header as the allocation's source, and destroyed by the
// pointer's deleter through its virtual destructor, so a plug-in held by its base type is
// destroyed whole and its memory returned to the same manager.
#include <utility>

#include <boost/shared_ptr.hpp>

#include "mgSharedCreate.h"

class dispPlugin
{
public:
    static constexpr const char* k_Source = "Graph3D/Disp/dispPlugin";

    virtual ~dispPlugin();

    // A new plug-in of the class T (derived from dispPlugin) made from the arguments; empty
    // when the memory manager gives no block.
    template <class T, class... Args>
    static boost::shared_ptr<T> s_Create(Args&&... args)
    {
        static_assert(std::is_base_of_v<dispPlugin, T>, "a display plug-in derives from dispPlugin");
        return mgCreateShared<T>(k_Source, std::forward<Args>(args)...);
    }

protected:
    dispPlugin() = default;
};

typedef boost::shared_ptr<dispPlugin> dispPluginPtr;
