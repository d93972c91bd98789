#pragma once
// Loads the prototypes that placement data names by file, through the entity
// manager's own path rules. While a pool builds a section of a design file,
// that file is marked as loading: a prototype named (directly or through other
// files) by the file being loaded is refused instead of being loaded again,
// which would never end.
class ceEntityPrototype;
class oxXML;

class vplPrototypeLoader
{
public:
    // Marks the document's file as loading for the scope's life.
    class Scope
    {
    public:
        explicit Scope(const oxXML* document);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_bMarked = false;
    };

    // The entity manager's prototype of that file; null for an empty name, a file
    // that does not load, no entity manager, or a file being loaded (reported,
    // naming the owner).
    static ceEntityPrototype* s_Load(const char* name, const char* owner);
    static bool s_IsLoading(const char* name);
};
