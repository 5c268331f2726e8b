/*
 * Runs the same checks against the in-memory store and the SQLite store, so a difference in
 * behaviour shows up as a failure of one of the two. A table row gives a name and a factory. The
 * fixture passes its own temporary folder to the factory, and the shared tests then go through the
 * KeyValueStore interface. The last test stands outside the table, since it reads counters of the
 * memory store.
 */
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/SqliteKeyValueStore.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Ostrel::Platform {
namespace {

// Both stores keep the same contract; the game and the tests must not be able to tell them apart.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const Testing::TempFolder&)> make;
};

const StoreKind storeKinds[] = {
    {"Memory", [](const Testing::TempFolder&) { return std::make_unique<MemoryKeyValueStore>(); }},
    {"Sqlite", [](const Testing::TempFolder& folder) { return std::make_unique<SqliteKeyValueStore>(folder.Path()); }},
};

class KeyValueStoreContract : public testing::TestWithParam<StoreKind> {
protected:
    // Must stay above the store: members are built in order and destroyed in reverse, so the
    // folder exists when the factory runs and outlives the store.
    Testing::TempFolder folder;
    std::unique_ptr<KeyValueStore> store = GetParam().make(folder);
};

TEST_P(KeyValueStoreContract, SetReplacesAndGetReadsBackExactly)
{
    EXPECT_FALSE(store->HasKey("saveKey"));
    EXPECT_EQ(store->GetString("saveKey"), std::nullopt);

    store->SetString("saveKey", "first");
    store->SetString("saveKey", "second");
    store->SetString("other", "");
    // Values are opaque text: embedded NULs, quotes and non-ASCII must come back byte for byte.
    const std::string awkward = std::string("a\0b'\"; DROP TABLE kv; --\xc3\xa9", 27);
    // The length of 27 takes in the 26 written bytes and the literal's own terminator, so this
    // value has one NUL inside and another at its end.
    store->SetString("awkward", awkward);

    EXPECT_TRUE(store->HasKey("saveKey"));
    EXPECT_EQ(store->GetString("saveKey"), "second");
    EXPECT_TRUE(store->HasKey("other"));
    // An empty value is not a missing key: HasKey is true and GetString gives "", not nullopt.
    EXPECT_EQ(store->GetString("other"), "");
    EXPECT_EQ(store->GetString("awkward"), awkward);
    // Keys are case-sensitive.
    EXPECT_FALSE(store->HasKey("savekey"));
}

TEST_P(KeyValueStoreContract, DeleteAllLeavesAnEmptyStoreThatStillWorks)
{
    store->SetString("saveKey", "record");
    store->SetString("other", "x");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("saveKey"));
    EXPECT_FALSE(store->HasKey("other"));

    store->SetString("saveKey", "fresh");
    EXPECT_EQ(store->GetString("saveKey"), "fresh");
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreContract, testing::ValuesIn(storeKinds),
                         [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(MemoryKeyValueStore, CountsEveryWriteSoTestsCanCheckOneWritePerSave)
{
    MemoryKeyValueStore store;
    store.SetString("saveKey", "a");
    store.SetString("saveKey", "b");
    store.DeleteAll();
    // Replacing a value counts as a write of its own, while DeleteAll goes to a separate counter.
    EXPECT_EQ(store.WriteCount(), 2u);
    EXPECT_EQ(store.DeleteAllCount(), 1u);
    EXPECT_EQ(store.Size(), 0u);
}

} // namespace
} // namespace Ostrel::Platform
