#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/errors.h"

namespace vg {

// The application's service registry: the long-lived services, keyed by type, each created
// once and handed out by reference for the rest of the run. A singleton is registered as an
// instance; a lazy singleton as a factory that runs on the first lookup of its type. An
// abstract type is registered with its one implementation. Nothing is ever unregistered: the
// registry owns its instances and destroys them in the reverse order of their creation.
class ServiceRegistry {
  public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // Registers the instance under T. Throws StateError when T is registered already.
    template <typename T>
    T& registerSingleton(const QString& name, std::unique_ptr<T> instance) {
        T& reference = *instance;
        add(typeid(T), name, std::shared_ptr<void>(std::move(instance)), {});
        return reference;
    }

    // Registers under T an instance that another entry owns (a part of it): the registry hands
    // it out but never destroys it; the owner's entry does.
    template <typename T>
    T& registerPart(const QString& name, T& part) {
        add(typeid(T), name, std::shared_ptr<void>(static_cast<void*>(&part), [](void*) {}), {});
        return part;
    }

    // Registers a factory that creates T on its first lookup.
    template <typename T>
    void registerLazySingleton(const QString& name, std::function<std::unique_ptr<T>()> factory) {
        add(typeid(T), name, {},
            [factory = std::move(factory)] { return std::shared_ptr<void>(factory()); });
    }

    // The instance of T, created now if it is a lazy singleton seen for the first time.
    // Throws StateError when T is not registered.
    template <typename T>
    T& get() {
        T* found = find<T>();
        if (found == nullptr)
            throw StateError("No " + std::string(typeid(T).name()) +
                             " is registered in the service registry");
        return *found;
    }

    // Like get(), but none when T is not registered.
    template <typename T>
    T* find() {
        return static_cast<T*>(instanceOf(typeid(T)));
    }

    template <typename T>
    bool isRegistered() const {
        return indexOf(typeid(T)) >= 0;
    }

    // Whether T's instance exists (a lazy singleton not looked up yet does not).
    template <typename T>
    bool isCreated() const {
        const int index = indexOf(typeid(T));
        return index >= 0 && entries_[index].instance != nullptr;
    }

    // The names of the entries in the order they were registered.
    QStringList registrationOrder() const;
    // The names of the instances in the order they were created.
    const QStringList& creationOrder() const { return creationOrder_; }

  private:
    struct Entry {
        std::type_index type;
        QString name;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    void add(std::type_index type, const QString& name, std::shared_ptr<void> instance,
             std::function<std::shared_ptr<void>()> factory);
    void* instanceOf(std::type_index type);
    int indexOf(std::type_index type) const;

    std::vector<Entry> entries_;
    QStringList creationOrder_;
    // Instances in creation order, released in reverse.
    std::vector<std::shared_ptr<void>> created_;
};

}  // namespace vg
