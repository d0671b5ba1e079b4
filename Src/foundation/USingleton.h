#pragma once

#include "UBaseObjects.h"

#include <functional>
#include <typeindex>

// Base of objects that exist once per process. Get the instance with TSingleton::Instance<T>():
// the first call makes it and runs its Initialize hook once; every later call returns the same
// object. Instances are never reference counted and cannot be freed by their users (Free does
// nothing): the manager frees them all at program end. A descendant keeps its constructor protected
// and declares TSingleton a friend, so that Instance is the only way to make one.
class TSingleton : public TConditionalFreeObject
{
public:
    template <class T> static T* Instance()
    {
        static_assert(std::is_base_of_v<TSingleton, T>, "T must descend from TSingleton");
        return static_cast<T*>(InstanceOf(std::type_index(typeid(T)),
                                          [] { return static_cast<TSingleton*>(new T()); }));
    }

protected:
    TSingleton() = default;
    // Runs once, when the instance is made. When it raises, the instance is freed again and the
    // exception passes to the caller.
    virtual void Initialize() {}
    bool CanDestroy() const override;

private:
    static TSingleton* InstanceOf(std::type_index cls, const std::function<TSingleton*()>& make);
};

class TSingletonManager : public TNoConstructObject
{
public:
    // Registers S under its class unless an instance of that class is registered already.
    static void RegisterSingleton(TSingleton* s);
    static bool SingletonExists(std::type_index cls);
    // The registered instance of Cls, or nullptr.
    static TSingleton* Lookup(std::type_index cls);
    // True only while the manager frees the instances at program end.
    static bool Destroying();
    // Frees every registered instance. Runs at program end; callable earlier by a program that
    // wants its singletons gone before its static data is torn down.
    static void FreeAll();
};
