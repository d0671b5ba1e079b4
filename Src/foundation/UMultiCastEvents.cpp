#include "UMultiCastEvents.h"

#include <algorithm>

TNotifyEventWrapper::TNotifyEventWrapper(void* owner, TNotifyEvent handler)
    : TEventWrapper(owner, handler.ID()), fHandler(std::move(handler))
{
}

void TNotifyEventWrapper::Trigger(const TEventInfo&) const
{
    fHandler(fOwner);
}

TNotifyEventInfoWrapper::TNotifyEventInfoWrapper(void* owner, TNotifyEventInfo handler)
    : TEventWrapper(owner, handler.ID()), fHandler(std::move(handler))
{
}

void TNotifyEventInfoWrapper::Trigger(const TEventInfo& evtInfo) const
{
    fHandler(fOwner, evtInfo);
}

// A registration. Shared so that a trigger in progress keeps the wrapper it is calling alive even
// when the handler removes itself; the flag tells the trigger to skip entries removed meanwhile.
struct TMultiCastEvents::TEntry
{
    explicit TEntry(std::unique_ptr<TEventWrapper> w) : wrapper(std::move(w)) {}
    std::unique_ptr<TEventWrapper> wrapper;
    bool removed = false;
};

TMultiCastEvents::TMultiCastEvents(void* owner) : fOwner(owner) {}

TMultiCastEvents::~TMultiCastEvents()
{
    // A trigger that is still running (its handler is destroying us) must call no one else.
    for (auto& entry : fHandlers)
        entry->removed = true;
}

void TMultiCastEvents::AddHandler(const TNotifyEvent& handler)
{
    if (!IsRegistered(handler.ID()))
        Append(std::make_unique<TNotifyEventWrapper>(fOwner, handler));
}

void TMultiCastEvents::AddHandler(const TNotifyEventInfo& handler)
{
    if (!IsRegistered(handler.ID()))
        Append(std::make_unique<TNotifyEventInfoWrapper>(fOwner, handler));
}

void TMultiCastEvents::RemoveHandler(const TNotifyEvent& handler)
{
    Remove(handler.ID());
}

void TMultiCastEvents::RemoveHandler(const TNotifyEventInfo& handler)
{
    Remove(handler.ID());
}

void TMultiCastEvents::TriggerEvents(const TEventInfo& evtInfo)
{
    // Work on a copy: handlers may change the list, or free it, while they run.
    const auto snapshot = fHandlers;
    for (const auto& entry : snapshot) {
        if (!entry->removed)
            entry->wrapper->Trigger(evtInfo);
    }
}

int TMultiCastEvents::Count() const
{
    return static_cast<int>(fHandlers.size());
}

bool TMultiCastEvents::IsRegistered(const TEventHandlerID& id) const
{
    return std::any_of(fHandlers.begin(), fHandlers.end(),
                       [&](const auto& entry) { return entry->wrapper->ID() == id; });
}

void TMultiCastEvents::Append(std::unique_ptr<TEventWrapper> wrapper)
{
    fHandlers.push_back(std::make_shared<TEntry>(std::move(wrapper)));
}

void TMultiCastEvents::Remove(const TEventHandlerID& id)
{
    const auto it = std::find_if(fHandlers.begin(), fHandlers.end(),
                                 [&](const auto& entry) { return entry->wrapper->ID() == id; });
    if (it == fHandlers.end())
        return;
    (*it)->removed = true;
    fHandlers.erase(it);
}
