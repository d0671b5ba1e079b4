/*
 * Keeps at most one registered instance per class in a locked map. InstanceOf looks the class up
 * and, on a miss, makes, initializes and then registers the object under a single hold of the
 * lock. FreeAll raises Destroying, which CanDestroy reports, so that Free takes effect only then.
 */
#include "USingleton.h"

#include <map>
#include <mutex>
#include <typeinfo>

namespace
{
struct TRegistry
{
    // Recursive, because InstanceOf holds it while calling Lookup, RegisterSingleton and
    // Initialize, which may itself ask for another singleton.
    std::recursive_mutex Lock;
    std::map<std::type_index, TSingleton*> Instances;
    bool Destroying = false;

    void FreeAll()
    {
        std::lock_guard guard(Lock);
        Destroying = true;
        // Emptied before the loop, so a destructor that looks up a singleton finds none and cannot
        // disturb the iteration.
        auto instances = std::move(Instances);
        Instances.clear();
        for (auto& entry : instances)
            TConditionalFreeObject::Free(entry.second);
        Destroying = false;
    }

    ~TRegistry() { FreeAll(); }
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}
} // namespace

bool TSingleton::CanDestroy() const
{
    return TSingletonManager::Destroying();
}

TSingleton* TSingleton::InstanceOf(std::type_index cls, const std::function<TSingleton*()>& make)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    if (TSingleton* existing = TSingletonManager::Lookup(cls))
        return existing;
    TSingleton* s = make();
    try {
        s->Initialize();
    } catch (...) {
        // Deleted directly, since CanDestroy is normally false here.
        delete s;
        throw;
    }
    TSingletonManager::RegisterSingleton(s);
    return s;
}

void TSingletonManager::RegisterSingleton(TSingleton* s)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    // The object's dynamic class is the key, matching Instance's typeid(T).
    r.Instances.emplace(std::type_index(typeid(*s)), s);
}

bool TSingletonManager::SingletonExists(std::type_index cls)
{
    return Lookup(cls) != nullptr;
}

TSingleton* TSingletonManager::Lookup(std::type_index cls)
{
    TRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    const auto it = r.Instances.find(cls);
    return it == r.Instances.end() ? nullptr : it->second;
}

bool TSingletonManager::Destroying()
{
    return Registry().Destroying;
}

void TSingletonManager::FreeAll()
{
    Registry().FreeAll();
}
