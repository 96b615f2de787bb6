/*
 * Checks which credential store a setting selects and how the memory and keychain stores behave.
 * Their operations are tasks: the memory store's results are read straight away, while the
 * keychain's are waited for first.
 */
#include "platform/credential_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/keychain_credential_store.h"
#include "platform/memory_credential_store.h"
#include "support/qt_application.h"
#include "support/running_task.h"

namespace vg {
namespace {

TEST(CredentialStoreTest, TheSettingChoosesTheStore) {
    EXPECT_NE(dynamic_cast<KeychainCredentialStore*>(makeCredentialStore("system").get()), nullptr);
    EXPECT_NE(dynamic_cast<MemoryCredentialStore*>(makeCredentialStore("memory").get()), nullptr);
    // An unknown name is an error; no default store takes its place.
    EXPECT_THROW(makeCredentialStore("file"), std::invalid_argument);
}

TEST(CredentialStoreTest, MemoryKeepsEntriesUntilRemoved) {
    MemoryCredentialStore store;
    test::RunningTask<std::optional<QString>> missing(store.read("idToken"));
    EXPECT_EQ(missing.value(), std::nullopt);
    test::RunningTask<void> write(store.write("idToken", "t-1"));
    test::RunningTask<std::optional<QString>> read(store.read("idToken"));
    EXPECT_EQ(read.value(), "t-1");
    test::RunningTask<void> remove(store.remove("idToken"));
    // Removing an entry that is already gone counts as success.
    test::RunningTask<void> removeAgain(store.remove("idToken"));
    EXPECT_FALSE(removeAgain.failed());
    EXPECT_EQ(store.size(), 0);
}

TEST(CredentialStoreTest, TheKeychainRoundTripsOrFailsButNeverFallsBackToAFile) {
    // On a machine without a keychain (as in CI) every operation fails; with one, the entry
    // round-trips. Either way no plain-text settings file appears.
    test::qtApplication();
    // The test's own service name keeps its entry apart from others and serves as the search
    // prefix below.
    const QString service = QStringLiteral("VigrantTest");
    KeychainCredentialStore store(service);
    test::RunningTask<void> write(store.write("idToken", "canary-token"));
    ASSERT_TRUE(write.waitUntilDone());
    if (write.failed()) {
        EXPECT_THROW(write.value(), CredentialStoreError);
    } else {
        test::RunningTask<std::optional<QString>> read(store.read("idToken"));
        ASSERT_TRUE(read.waitUntilDone());
        EXPECT_EQ(read.value(), "canary-token");
        // Takes the entry out again, so a machine with a keychain isn't left with it.
        test::RunningTask<void> remove(store.remove("idToken"));
        ASSERT_TRUE(remove.waitUntilDone());
    }
    const QString settings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The wildcard matches files and folders whose names begin with the service name, and the
    // check runs whether or not the write succeeded.
    EXPECT_TRUE(QDir(settings).entryList({service + "*"}, QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace vg
