#pragma once

#include <atomic>
#include <memory>

// Object conventions shared by the whole program.
//
// Static classes derive from TNoConstructObject: their constructors are deleted, so trying to
// build one is a compile error rather than a run-time failure. Classes built only through their own
// static entry points derive from TNoPublicConstructObject and keep their constructors protected.

class TNoConstructObject
{
public:
    TNoConstructObject() = delete;
    TNoConstructObject(const TNoConstructObject&) = delete;
    TNoConstructObject& operator=(const TNoConstructObject&) = delete;
};

class TNoPublicConstructObject
{
public:
    virtual ~TNoPublicConstructObject() = default;
    TNoPublicConstructObject(const TNoPublicConstructObject&) = delete;
    TNoPublicConstructObject& operator=(const TNoPublicConstructObject&) = delete;

protected:
    TNoPublicConstructObject() = default; // InternalCreate
};

// Marker: a class that implements this may only be built through its static entry points.
class INoPublicConstruct
{
public:
    virtual ~INoPublicConstruct() = default;
};

// An object that hands out interfaces but whose lifetime its owner decides. Interfaces to it are
// shared pointers that never delete it.
class TNonRefCountedObject
{
public:
    virtual ~TNonRefCountedObject() = default;

    template <class I> std::shared_ptr<I> NonOwning(I* intf)
    {
        return std::shared_ptr<I>(intf, [](I*) {});
    }
};

// An object that either lives on its own (reference counted through shared_ptr) or lives inside a
// controller, in which case any interface handed out keeps the controller alive instead.
class TAggregatedOrLoneObject : public std::enable_shared_from_this<TAggregatedOrLoneObject>
{
public:
    TAggregatedOrLoneObject() = default;
    explicit TAggregatedOrLoneObject(std::weak_ptr<void> controller)
        : fController(std::move(controller))
    {
    }
    virtual ~TAggregatedOrLoneObject() = default;

    bool HasController() const { return !fController.expired(); }

    // The controller when one is set, else this object's own lifetime handle.
    std::shared_ptr<void> Controller()
    {
        if (auto c = fController.lock())
            return c;
        return std::shared_ptr<void>(shared_from_this());
    }

    // An interface to this object whose reference counts the controller when there is one.
    template <class I> std::shared_ptr<I> AsInterface(I* intf)
    {
        return std::shared_ptr<I>(Controller(), intf);
    }

private:
    std::weak_ptr<void> fController;
};

// An object that is destroyed only when it agrees to be. Release it through Free (or a shared_ptr
// made with TConditionalFreeObject::Deleter); deleting it directly bypasses the check.
class TConditionalFreeObject
{
public:
    virtual ~TConditionalFreeObject() = default;

    // Destroys Obj when its CanDestroy agrees, after running Finalize. Answers whether it did.
    static bool Free(TConditionalFreeObject* obj);

    struct Deleter
    {
        void operator()(TConditionalFreeObject* obj) const { Free(obj); }
    };

protected:
    virtual void Finalize() {}
    virtual bool CanDestroy() const = 0;
};
