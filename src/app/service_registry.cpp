/*
 * Keeps the type-keyed entries in one vector, searched linearly, and the created instances in a
 * second one. Each instance is thus held twice: by its entry for lookups and by created_ for the
 * order of destruction.
 */
#include "app/service_registry.h"

namespace vg {

ServiceRegistry::~ServiceRegistry() {
    // The entries give up their share first, so that popping created_ from the back is what
    // destroys each instance.
    for (Entry& entry : entries_)
        entry.instance.reset();
    while (!created_.empty())
        created_.pop_back();
}

void ServiceRegistry::add(std::type_index type, const QString& name, std::shared_ptr<void> instance,
                          std::function<std::shared_ptr<void>()> factory) {
    if (indexOf(type) >= 0)
        throw StateError(name.toStdString() + " is registered already");
    if (instance) {
        creationOrder_ << name;
        created_.push_back(instance);
    }
    entries_.push_back({type, name, std::move(instance), std::move(factory)});
}

void* ServiceRegistry::instanceOf(std::type_index type) {
    const int index = indexOf(type);
    if (index < 0)
        return nullptr;
    if (!entries_[index].instance && entries_[index].factory) {
        // A factory must not look up its own type, since the instance is stored only after it
        // returns.
        std::shared_ptr<void> instance = entries_[index].factory();
        // The factory may have looked up (and so created) other entries meanwhile.
        Entry& entry = entries_[static_cast<std::size_t>(indexOf(type))];
        entry.instance = instance;
        // Recorded after the factory has run: if A's factory looks up a new B, the order is B, A,
        // and A is destroyed first.
        creationOrder_ << entry.name;
        created_.push_back(std::move(instance));
    }
    return entries_[index].instance.get();
}

int ServiceRegistry::indexOf(std::type_index type) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].type == type)
            return static_cast<int>(i);
    }
    return -1;
}

QStringList ServiceRegistry::registrationOrder() const {
    QStringList names;
    for (const Entry& entry : entries_)
        names << entry.name;
    return names;
}

}  // namespace vg
