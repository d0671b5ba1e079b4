#pragma once

#include "IntfCommon.h"

#include <functional>
#include <memory>
#include <vector>

// Events with any number of listeners, called in the order they registered.
//
// A handler is a callable plus an identity: the object it is bound to and a key standing for the
// method. The identity is what makes "the same handler" recognisable, so registering it twice has
// no effect and removing it needs no token kept by the caller. Build handlers with Bind, which
// takes the method as a template argument and uses a key unique to that method:
//
//     fEvents.AddHandler(TNotifyEventInfo::Bind<&TMainForm::DBChanged>(this));
//     ...
//     fEvents.RemoveHandler(TNotifyEventInfo::Bind<&TMainForm::DBChanged>(this));
//
// For a lambda, give the identity yourself: an object (usually the listener) and any address that
// stays the same for the handler's lifetime. Handlers of the two kinds with the same identity are
// the same handler.

// Details of an event; may be null. Handlers recover the interface they expect with
// std::dynamic_pointer_cast.
using TEventInfo = std::shared_ptr<IInterface>;

// Which handler this is: the object it is bound to and the method it calls.
class TEventHandlerID
{
public:
    TEventHandlerID(const void* object, const void* method) : fObject(object), fMethod(method) {}

    const void* Object() const { return fObject; }
    const void* Method() const { return fMethod; }

    friend bool operator==(const TEventHandlerID&, const TEventHandlerID&) = default;

    // A key unique to one member function, the same wherever it is asked for.
    template <auto Method> static const void* MethodKey() { return &TMethodTag<Method>::Tag; }

private:
    template <auto Method> struct TMethodTag
    {
        static inline const char Tag = 0;
    };

    const void* fObject;
    const void* fMethod;
};

namespace UMultiCastEventsImpl
{
// A callable with the identity of its handler.
template <class... Args> class TBoundHandler
{
public:
    using TProc = std::function<void(Args...)>;

    TBoundHandler(TEventHandlerID id, TProc proc) : fID(id), fProc(std::move(proc)) {}
    TBoundHandler(const void* object, const void* method, TProc proc)
        : TBoundHandler(TEventHandlerID(object, method), std::move(proc))
    {
    }

    const TEventHandlerID& ID() const { return fID; }
    void operator()(Args... args) const { fProc(args...); }

private:
    TEventHandlerID fID;
    TProc fProc;
};
} // namespace UMultiCastEventsImpl

// A plain handler: called with the sender only.
class TNotifyEvent : public UMultiCastEventsImpl::TBoundHandler<void*>
{
public:
    using TBoundHandler::TBoundHandler;

    // Binds Method (void (Sender)) of Obj.
    template <auto Method, class C> static TNotifyEvent Bind(C* obj)
    {
        return TNotifyEvent(obj, TEventHandlerID::MethodKey<Method>(),
                            [obj](void* sender) { std::invoke(Method, obj, sender); });
    }
};

// A handler that also receives the event's details.
class TNotifyEventInfo : public UMultiCastEventsImpl::TBoundHandler<void*, const TEventInfo&>
{
public:
    using TBoundHandler::TBoundHandler;

    // Binds Method (void (Sender, EvtInfo)) of Obj.
    template <auto Method, class C> static TNotifyEventInfo Bind(C* obj)
    {
        return TNotifyEventInfo(obj, TEventHandlerID::MethodKey<Method>(),
                                [obj](void* sender, const TEventInfo& evtInfo) {
                                    std::invoke(Method, obj, sender, evtInfo);
                                });
    }
};

// One registered handler, which calls it with the owner as sender.
class TEventWrapper
{
public:
    TEventWrapper(void* owner, const TEventHandlerID& id) : fOwner(owner), fID(id) {}
    virtual ~TEventWrapper() = default;

    const TEventHandlerID& ID() const { return fID; }
    virtual void Trigger(const TEventInfo& evtInfo) const = 0;

protected:
    void* fOwner;

private:
    TEventHandlerID fID;
};

class TNotifyEventWrapper : public TEventWrapper
{
public:
    TNotifyEventWrapper(void* owner, TNotifyEvent handler);
    // The details are not passed on: a plain handler does not take them.
    void Trigger(const TEventInfo& evtInfo) const override;

private:
    TNotifyEvent fHandler;
};

class TNotifyEventInfoWrapper : public TEventWrapper
{
public:
    TNotifyEventInfoWrapper(void* owner, TNotifyEventInfo handler);
    void Trigger(const TEventInfo& evtInfo) const override;

private:
    TNotifyEventInfo fHandler;
};

// The handlers of one event of an owner.
//
// Triggering calls the handlers registered when it began, in registration order. A handler may
// remove itself or others, or add handlers, while it is being called: a removed handler that has
// not been called yet is skipped, one added is called from the next trigger on, and the list
// itself may be destroyed by a handler, after which no further handler is called.
class TMultiCastEvents
{
public:
    // Owner is every handler's sender; it may be null.
    explicit TMultiCastEvents(void* owner = nullptr);
    ~TMultiCastEvents();
    TMultiCastEvents(const TMultiCastEvents&) = delete;
    TMultiCastEvents& operator=(const TMultiCastEvents&) = delete;

    // Appends the handler unless one with the same identity, of either kind, is registered.
    void AddHandler(const TNotifyEvent& handler);
    void AddHandler(const TNotifyEventInfo& handler);
    // Removes the handler with the same identity; nothing happens when there is none.
    void RemoveHandler(const TNotifyEvent& handler);
    void RemoveHandler(const TNotifyEventInfo& handler);

    void TriggerEvents(const TEventInfo& evtInfo = nullptr);
    int Count() const;

private:
    struct TEntry;

    bool IsRegistered(const TEventHandlerID& id) const;
    void Append(std::unique_ptr<TEventWrapper> wrapper);
    void Remove(const TEventHandlerID& id);

    void* fOwner;
    std::vector<std::shared_ptr<TEntry>> fHandlers;
};
