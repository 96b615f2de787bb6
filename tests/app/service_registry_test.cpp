/*
 * Checks ServiceRegistry's lookup, lazy creation and ownership with small services that write
 * their construction and destruction to a Log. Each test declares its Log before the registry, so
 * destructors run by the registry still have somewhere to write. Two tests close the registry's
 * scope first and then compare the whole log, which shows both order and number of destructions.
 */
#include "app/service_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vg {
namespace {

struct Log {
    std::vector<std::string> lines;
};

struct Animal {
    virtual ~Animal() = default;
    virtual std::string sound() const = 0;
};

struct Dog : Animal {
    explicit Dog(Log& log) : log_(log) { log_.lines.push_back("Dog created"); }
    ~Dog() override { log_.lines.push_back("Dog destroyed"); }
    std::string sound() const override { return "woof"; }
    Log& log_;
};

struct Kennel {
    Kennel(Log& log, Animal& resident) : log_(log), resident_(resident) {
        log_.lines.push_back("Kennel created");
    }
    ~Kennel() { log_.lines.push_back("Kennel destroyed"); }
    Log& log_;
    // Not owned: the resident has to outlive the kennel, which is why destruction order matters
    // below.
    Animal& resident_;
};

TEST(ServiceRegistry, AbstractTypesAreLookedUpAsTheirImplementation) {
    Log log;
    ServiceRegistry registry;
    registry.registerSingleton<Animal>("Animal", std::make_unique<Dog>(log));
    EXPECT_EQ(registry.get<Animal>().sound(), "woof");
    EXPECT_EQ(registry.find<Kennel>(), nullptr);
    EXPECT_THROW(registry.get<Kennel>(), StateError);
    // The argument is built before the call is refused, so a second Dog reaches the log here.
    EXPECT_THROW(registry.registerSingleton<Animal>("Animal", std::make_unique<Dog>(log)),
                 StateError);
}

TEST(ServiceRegistry, LazyEntriesAreCreatedOnTheirFirstLookupOnlyAndDestroyedInReverse) {
    Log log;
    {
        ServiceRegistry registry;
        // The factory looks up Animal when it runs, not now, so Kennel can be registered first.
        registry.registerLazySingleton<Kennel>(
            "Kennel", [&] { return std::make_unique<Kennel>(log, registry.get<Animal>()); });
        registry.registerSingleton<Animal>("Animal", std::make_unique<Dog>(log));
        EXPECT_TRUE(registry.isRegistered<Kennel>());
        EXPECT_FALSE(registry.isCreated<Kennel>());
        Kennel& kennel = registry.get<Kennel>();
        EXPECT_EQ(&registry.get<Kennel>(), &kennel);
        EXPECT_EQ(kennel.resident_.sound(), "woof");
        EXPECT_EQ(registry.registrationOrder(), (QStringList{"Kennel", "Animal"}));
        EXPECT_EQ(registry.creationOrder(), (QStringList{"Animal", "Kennel"}));
    }
    // Reverse of creation, not of registration, which would destroy the Dog while Kennel still
    // refers to it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Dog created", "Kennel created",
                                                   "Kennel destroyed", "Dog destroyed"}));
}

TEST(ServiceRegistry, APartIsHandedOutButDestroyedOnlyWithItsOwner) {
    struct Owner {
        explicit Owner(Log& log) : dog(log) {}
        Dog dog;
    };
    Log log;
    {
        ServiceRegistry registry;
        auto owner = std::make_unique<Owner>(log);
        Dog& dog = owner->dog;
        registry.registerPart<Animal>("Animal", dog);
        // Moving the pointer leaves the Owner where it is, so the registered reference to its dog
        // stays valid.
        registry.registerSingleton("Owner", std::move(owner));
        EXPECT_EQ(&registry.get<Animal>(), &dog);
        EXPECT_EQ(registry.creationOrder(), (QStringList{"Animal", "Owner"}));
        EXPECT_THROW(registry.registerPart<Animal>("Animal", dog), StateError);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Dog created", "Dog destroyed"}));
}

}  // namespace
}  // namespace vg
