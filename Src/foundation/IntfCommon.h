#pragma once

#include <memory>

// Root of the interfaces that objects are copied through. Cloning and assigning work across
// interfaces (a clone is asked for as IClonable and used as IStringList, say), so both sides need
// one common polymorphic base: an interface that can be cloned or assigned from derives from
// IInterface (virtually, so an object implementing several such interfaces has just one), and
// implementations recover the interface they need with dynamic_cast.
class IInterface
{
public:
    virtual ~IInterface() = default;
};

// An object that can make an independent copy of itself.
class IClonable : public virtual IInterface
{
public:
    // A new object holding a copy of this one's content; ask it for the interface you need.
    virtual std::shared_ptr<IInterface> Clone() const = 0;
};

// An object that can take over the content of another.
class IAssignable : public virtual IInterface
{
public:
    // Copies Src's content into this object. Raises EBug when Src lacks the interface needed.
    virtual void Assign(const IInterface& Src) = 0;
};

// Clones Obj and returns the clone as interface I (null when the clone does not support it).
template <class I> std::shared_ptr<I> CloneAs(const IClonable& Obj)
{
    return std::dynamic_pointer_cast<I>(Obj.Clone());
}
