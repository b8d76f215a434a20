// Dictionary (case-insensitive keys in insertion order), Vector (numbered from 1) and the
// class registry (create by class identifier).
#include <gtest/gtest.h>

#include <stdexcept>

#include "error_matchers.h"
#include "platform/class_registry.h"
#include "platform/dictionary.h"
#include "platform/vector.h"

namespace pelmora::platform {
namespace {

// Keys match in any letter case, but Keys() keeps the spelling from the first insert. SetValue
// with "FBILLID" replaces the value stored under "FBillID" instead of adding a second key, so
// Count stays 1.
TEST(DictionaryTest, KeysIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  Dictionary record;
  record.SetValue("FBillID", 42);
  EXPECT_EQ(record.GetValue("fbillid"), Variant(42));
  EXPECT_TRUE(record.Exists("FBILLID"));
  record.SetValue("FBILLID", 43);
  EXPECT_EQ(record.Count(), 1u);
  EXPECT_EQ(record.Keys(), std::vector<std::string>{"FBillID"});
  EXPECT_EQ(record.GetValue("FBillId"), Variant(43));
}

// A key that was never set reads as an Empty Variant instead of raising. Remove reports the miss
// by returning false.
TEST(DictionaryTest, AbsentKeyReadsAsEmpty) {
  Dictionary record;
  EXPECT_TRUE(record.GetValue("FMissing").IsEmpty());
  EXPECT_FALSE(record.Remove("FMissing"));
}

TEST(DictionaryTest, InsertionOrderIsKeptThroughReplaceAndRemove) {
  Dictionary record;
  // Each key is stored with its own name as its value, so the later lookups can check that a key
  // still maps to its own text after positions shift.
  for (const char* key : {"FDate", "FAmountFor", "FCurrencyID", "FExchangeRate"}) {
    record.Add(key, key);
  }
  // Replacing through a different-case spelling leaves FAmountFor in second place, so replacement
  // never moves an entry.
  record.SetValue("famountfor", 100);
  EXPECT_EQ(record.Keys(),
            (std::vector<std::string>{"FDate", "FAmountFor", "FCurrencyID", "FExchangeRate"}));
  EXPECT_TRUE(record.Remove("FAmountFor"));
  EXPECT_EQ(record.Keys(), (std::vector<std::string>{"FDate", "FCurrencyID", "FExchangeRate"}));
  // The keys after the removed one are still found under their new places.
  EXPECT_EQ(record.GetValue("FExchangeRate"), Variant("FExchangeRate"));
  EXPECT_EQ(record.GetValue("FCurrencyID"), Variant("FCurrencyID"));
  // FType was not present, so SetValue appends it after the last remaining key rather than reusing
  // the removed slot.
  record.SetValue("FType", 2);
  EXPECT_EQ(record.Entries().back().first, "FType");
}

// A large dictionary (a settings board, a wide record) keeps its keys in a hashed index; the
// lookups, replacement and removal must behave as in a small one on both sides of that size.
TEST(DictionaryTest, LargeDictionaryFindsReplacesAndRemovesLikeASmallOne) {
  // The sizes 31, 32 and 33 bracket one boundary, and 5 and 200 lie far on either side.
  // SCOPED_TRACE attaches the size to any failure inside the loop body.
  for (int size : {5, 31, 32, 33, 200}) {
    SCOPED_TRACE(size);
    Dictionary record;
    for (int i = 0; i < size; ++i) record.Add("Key" + std::to_string(i), i);
    ASSERT_EQ(record.Count(), static_cast<size_t>(size));
    EXPECT_EQ(record.GetValue("KEY" + std::to_string(size - 1)), Variant(size - 1));
    record.SetValue("key0", -1);
    EXPECT_EQ(record.Count(), static_cast<size_t>(size));
    EXPECT_EQ(record.Keys().front(), "Key0");
    // Removing Key1 shifts every later entry down by one. The loop then reads each of Key2 up to
    // the last through a lower-case spelling to check lookups after the shift.
    ASSERT_TRUE(record.Remove("KEY1"));
    EXPECT_FALSE(record.Exists("Key1"));
    for (int i = 2; i < size; ++i) {
      ASSERT_EQ(record.GetValue("key" + std::to_string(i)), Variant(i)) << i;
    }
    // Key1 was removed, so setting it again adds a fresh entry at the end instead of restoring its
    // old second place.
    record.SetValue("Key1", 1);
    EXPECT_EQ(record.Entries().back().first, "Key1");
    EXPECT_EQ(record.GetValue("KEY1"), Variant(1));
    record.Clear();
    EXPECT_FALSE(record.Exists("Key0"));
  }
}

// Add differs from SetValue: on a key that exists in any letter case it raises kKeyExists. The
// description carries the caller's spelling, and the first value "020300" stays in place.
TEST(DictionaryTest, AddOnAnExistingKeyRaises457) {
  Dictionary record;
  record.Add("SCreenID", "020300");
  ComError error = testing_support::CatchComError([&] { record.Add("ScreenID", "020301"); });
  EXPECT_EQ(error.number(), err::kKeyExists);
  EXPECT_NE(error.description().find("ScreenID"), std::string::npos);
  EXPECT_EQ(record.GetValue("SCreenID"), Variant("020300"));
}

TEST(DictionaryTest, ClearEmptiesIt) {
  Dictionary record;
  record.Add("a", 1);
  record.Clear();
  EXPECT_EQ(record.Count(), 0u);
  EXPECT_FALSE(record.Exists("a"));
  record.Add("a", 2);  // no stale index entry
  EXPECT_EQ(record.GetValue("A"), Variant(2));
}

// Item numbers from 1 and returns an assignable reference, so Item(2) = 3 changes the stored
// value. After Remove(1) the former second item answers to index 1.
TEST(VectorTest, ItemsAreNumberedFromOne) {
  Vector lines;
  lines.Add("first");
  lines.Add("second");
  EXPECT_EQ(lines.Item(1), Variant("first"));
  EXPECT_EQ(lines.Item(2), Variant("second"));
  lines.Item(2) = 3;
  EXPECT_EQ(lines.Item(2), Variant(3));
  lines.Remove(1);
  EXPECT_EQ(lines.Count(), 1u);
  EXPECT_EQ(lines.Item(1), Variant(3));
}

// Index 0, an index past Count, and any index on an empty Vector raise kSubscriptOutOfRange
// through the non-const Item, the const Item and Remove alike.
TEST(VectorTest, IndexOutsideTheItemsRaises9) {
  Vector lines;
  EXPECT_COM_ERROR(lines.Item(1), err::kSubscriptOutOfRange);
  lines.Add(1);
  const Vector& view = lines;
  EXPECT_COM_ERROR(view.Item(0), err::kSubscriptOutOfRange);
  EXPECT_COM_ERROR(view.Item(2), err::kSubscriptOutOfRange);
  EXPECT_COM_ERROR(lines.Remove(2), err::kSubscriptOutOfRange);
}

// A registrable class whose id tells which factory built a given object.
class Service : public Object {
 public:
  explicit Service(int id) : id(id) {}
  int id;
};

// An Object of a different type, used to check that CreateObject<Service> refuses an object that
// is not a Service.
class OtherService : public Object {};

// Create on an identifier with no registration raises kCannotCreateObject, and the description
// contains the identifier as it was asked for.
TEST(ClassRegistryTest, UnknownClassRaises429NamingIt) {
  ClassRegistry registry;
  ComError error =
      testing_support::CatchComError([&] { registry.Create("lgsarBill.NewBillInfo"); });
  EXPECT_EQ(error.number(), err::kCannotCreateObject);
  EXPECT_NE(error.description().find("lgsarBill.NewBillInfo"), std::string::npos);
}

TEST(ClassRegistryTest, IdentifiersIgnoreLetterCase) {
  ClassRegistry registry;
  registry.Register("lgsarBill.CheckCredit", [] { return std::make_shared<Service>(1); });
  EXPECT_TRUE(registry.IsRegistered("lgsarbill.checkcredit"));
  EXPECT_EQ(registry.CreateObject<Service>("LGSARBILL.CHECKCREDIT")->id, 1);
}

// Register stores a factory that is called on each Create, so two Creates give different pointers.
// RegisterInstance stores one object, and Create returns that same pointer under any letter case.
TEST(ClassRegistryTest, EachCreateMakesANewObjectUnlessAnInstanceWasRegistered) {
  ClassRegistry registry;
  registry.Register("a.Made", [] { return std::make_shared<Service>(1); });
  EXPECT_NE(registry.Create("a.Made"), registry.Create("a.Made"));
  auto shared = std::make_shared<Service>(2);
  registry.RegisterInstance("a.Shared", shared);
  EXPECT_EQ(registry.Create("a.shared"), shared);
}

// Registering under another letter case of the same identifier replaces the first factory.
// Unregister with a third spelling removes it, after which Create raises kCannotCreateObject.
TEST(ClassRegistryTest, ReplacingAClassTakesEffect) {
  ClassRegistry registry;
  registry.Register("a.Service", [] { return std::make_shared<Service>(1); });
  registry.Register("A.SERVICE", [] { return std::make_shared<Service>(2); });
  EXPECT_EQ(registry.CreateObject<Service>("a.service")->id, 2);
  registry.Unregister("a.Service");
  EXPECT_COM_ERROR(registry.Create("a.Service"), err::kCannotCreateObject);
}

// A factory that returns null, or throws something other than ComError, surfaces as
// kCannotCreateObject, with the thrown message kept in the description. A ComError thrown by a
// factory keeps its own number. An object of the wrong type for CreateObject also gives
// kCannotCreateObject.
TEST(ClassRegistryTest, FailingFactoriesRaise429ButComErrorsPassThrough) {
  ClassRegistry registry;
  registry.Register("a.Null", [] { return ObjectPtr(); });
  registry.Register("a.Throws", []() -> ObjectPtr { throw std::runtime_error("no database"); });
  registry.Register(
      "a.Refuses", []() -> ObjectPtr { throw ComError(err::kTaskRefused, "MNetControl", "busy"); });
  registry.Register("a.Other", [] { return std::make_shared<OtherService>(); });
  EXPECT_COM_ERROR(registry.Create("a.Null"), err::kCannotCreateObject);
  ComError thrown = testing_support::CatchComError([&] { registry.Create("a.Throws"); });
  EXPECT_EQ(thrown.number(), err::kCannotCreateObject);
  EXPECT_NE(thrown.description().find("no database"), std::string::npos);
  EXPECT_COM_ERROR(registry.Create("a.Refuses"), err::kTaskRefused);
  EXPECT_COM_ERROR(registry.CreateObject<Service>("a.Other"), err::kCannotCreateObject);
}

}  // namespace
}  // namespace pelmora::platform
