// Services keeps its cached service objects: each is created through the registry on first
// use, once per Services object, and a creation that fails raises and is tried again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/com_error.h"
#include "services/client_base.h"
#include "services/code_rule.h"
#include "services/gl_view.h"
#include "services/ledger_options.h"
#include "services/services.h"
#include "testing/recording_doubles.h"
#include "tests/services/box_recorder.h"

namespace pelmora::services {
namespace {

using platform::ComError;
using testing::World;

// Raises kInvalidCall for any stub method these tests never reach, so an unexpected call fails
// loudly instead of returning a made-up value. Being [[noreturn]] lets the value-returning
// overrides end without a return statement.
[[noreturn]] void Unused() {
  throw ComError(platform::err::kInvalidCall, "test", "not used by these tests");
}

// Profile object handed out by StubGLData. The tests only take its address, so each of its methods
// raises through Unused.
class StubProfile : public GLSystemProfile {
 public:
  FiscalPeriod GLGetPeriodByDate(platform::Date) override { Unused(); }
  platform::Date GLGetPeriodDate(int16_t, int16_t) override { Unused(); }
  int16_t GLGetPeriodCount(int16_t) override { Unused(); }
};

// Answers a fresh profile object on every read of its property, counting the reads, or
// nothing when `give_profile` is false.
class StubGLData : public GLData {
 public:
  // profile_reads may be null, and then reads go uncounted, as in the plain GlData case. When it
  // is set, the int must outlive the stub.
  StubGLData(int* profile_reads, bool give_profile)
      : profile_reads_(profile_reads), give_profile_(give_profile) {}
  std::shared_ptr<GLItem> GetItem(int32_t, std::optional<int32_t>,
                                  std::optional<std::string>) override {
    Unused();
  }
  std::shared_ptr<GLCurrency> GetCurrency(int32_t) override { Unused(); }
  std::shared_ptr<GLCurrency> GetCurrency(const std::string&) override { Unused(); }
  std::shared_ptr<GLUnit> getunit(std::optional<int32_t>, std::optional<int32_t>,
                                  std::optional<std::string>) override {
    Unused();
  }
  std::shared_ptr<GLAccount> GetAccount(const std::string&) override { Unused(); }
  platform::RecordsetPtr CurrencySet() override { Unused(); }
  std::shared_ptr<GLUnitGroup> GetUnitGroup(int32_t) override { Unused(); }
  // Each call makes a new StubProfile, so a Services that read the property twice would hand out
  // two different addresses. A kept first answer gives one address.
  std::shared_ptr<GLSystemProfile> SystemProfile() override {
    if (profile_reads_) ++*profile_reads_;
    return give_profile_ ? std::make_shared<StubProfile>() : nullptr;
  }

 private:
  int* profile_reads_;
  bool give_profile_;
};

// Only its creation matters: the tests compare the address Services keeps and count the factory's
// calls. The same holds for StubARView.
class StubGLView : public GLView {
 public:
  LookupResult<GLItem> itemlookup(int32_t, std::optional<std::string>) override { Unused(); }
  LookupResult<GLItem> SubMesLookup(int32_t) override { Unused(); }
  LookupResult<GLCurrency> CurrencyLookup(const std::string&) override { Unused(); }
  LookupResult<GLUnit> unitlookup(int32_t, const std::string&) override { Unused(); }
  LookupResult<GLAccount> accountlookup(int32_t) override { Unused(); }
  void FillSettTypeList(controls::ComboBox&) override { Unused(); }
};

class StubARView : public ARView {
 public:
  platform::VectorPtr LookupContract(platform::DictionaryPtr&) override { Unused(); }
  platform::VectorPtr LookUpARBillForRP(bool, int32_t, int32_t, std::optional<bool>) override {
    Unused();
  }
  platform::DictionaryPtr Lookup(int16_t, bool, int32_t) override { Unused(); }
};

// One cached accessor: how to make its class creatable (counting what the accessor is meant
// to do once) and how to reach the object it keeps.
struct CacheCase {
  std::string name;
  // Registers a factory in the world's registry that bumps count each time the thing the accessor
  // should do only once happens. count is captured by reference, so it must stay alive while the
  // Services is used.
  std::function<void(World&, int& count)> install;
  // Type-erased to const void* so accessors of different types share one table. Equal addresses
  // mean the same kept object.
  std::function<const void*(Services&)> access;
};

// Every creation through class_id adds one to count. For example, two Services objects that each
// create once leave it at 2.
template <class T>
void CountingFactory(World& world, const char* class_id, int& count) {
  world.registry.Register(class_id, [&count] {
    ++count;
    return std::make_shared<T>();
  });
}

// The name becomes each test's suffix through the name generator in INSTANTIATE_TEST_SUITE_P, so
// names must be unique and valid identifiers.
const CacheCase kCases[] = {
    {"GlData",
     [](World& w, int& n) {
       // Counts creations of the GL data object itself; its profile reads go uncounted (nullptr).
       w.registry.Register(kGLDataClass, [&n] {
         ++n;
         return std::make_shared<StubGLData>(nullptr, true);
       });
     },
     [](Services& s) -> const void* { return &s.GlData(); }},
    {"GlView", [](World& w, int& n) { CountingFactory<StubGLView>(w, kGLViewClass, n); },
     [](Services& s) -> const void* { return &s.GlView(); }},
    {"ArView", [](World& w, int& n) { CountingFactory<StubARView>(w, kARViewClass, n); },
     [](Services& s) -> const void* { return &s.ArView(); }},
    // The profile is GlData's property: the property is read once and its object kept.
    {"GlProfileReadsThePropertyOnce",
     [](World& w, int& n) {
       // Here the factory does not count. The StubGLData counts each SystemProfile read instead,
       // so a count of 1 after three GlProfile calls means the property was read once.
       w.registry.Register(kGLDataClass, [&n] { return std::make_shared<StubGLData>(&n, true); });
     },
     [](Services& s) -> const void* { return &s.GlProfile(); }},
    // The user data is the property of a client object: one client, its property kept.
    {"SystemDataCreatesOneClient",
     [](World& w, int& n) {
       CountingFactory<testing::RecordingClientBase>(w, kClientBaseClass, n);
     },
     [](Services& s) -> const void* { return &s.SystemData(); }},
    {"LedgerOptions",
     [](World& w, int& n) {
       CountingFactory<testing::RecordingLedgerOptions>(w, kLedgerOptionsClass, n);
     },
     [](Services& s) -> const void* { return &s.LedgerOptions(); }},
};

class ServicesCacheTest : public ::testing::TestWithParam<CacheCase> {
 protected:
  BoxRecorder ui_;
  // Declared after ui_ because members are initialised in declaration order and World is built
  // from ui_.
  World world_{ui_, platform::Date::FromYmd(2024, 5, 6)};
  // Rebuilt with the fixture for every test, so each test starts at 0.
  int count_ = 0;
};

// Three reads of one Services must give one address and one counted creation or read.
TEST_P(ServicesCacheTest, CreatesOnceAndKeepsTheSameObject) {
  GetParam().install(world_, count_);
  Services services(world_.env());

  const void* first = GetParam().access(services);
  const void* second = GetParam().access(services);
  const void* third = GetParam().access(services);

  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third);
  EXPECT_EQ(count_, 1);
}

// Two Services built from the same env share no cache: each creates its own object, so the
// addresses differ and count_ reaches 2.
TEST_P(ServicesCacheTest, EachServicesObjectHasItsOwn) {
  GetParam().install(world_, count_);
  Services one(world_.env());
  Services two(world_.env());

  const void* from_one = GetParam().access(one);
  const void* from_two = GetParam().access(two);

  EXPECT_NE(from_one, from_two);
  EXPECT_EQ(count_, 2);
}

// Nothing is installed yet, so the first access must raise kCannotCreateObject. A fresh World must
// not already have the case's class registered for this to hold.
TEST_P(ServicesCacheTest, FailedCreationRaises429AndIsTriedAgain) {
  Services services(world_.env());

  try {
    GetParam().access(services);
    FAIL() << "an unregistered class was created";
  } catch (const ComError& e) {
    EXPECT_EQ(e.number(), platform::err::kCannotCreateObject);
  }

  // Installing after the failure shows the failed attempt left nothing cached. count_ ends at 1,
  // from this creation alone, and later reads keep that object.
  GetParam().install(world_, count_);
  const void* object = GetParam().access(services);
  EXPECT_NE(object, nullptr);
  EXPECT_EQ(GetParam().access(services), object);
  EXPECT_EQ(count_, 1);
}

// Runs each of the three TEST_P tests once per kCases entry: six entries, so eighteen tests.
INSTANTIATE_TEST_SUITE_P(Accessors, ServicesCacheTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(ServicesCache, ProfileOfGlDataWithoutOneRaisesAndIsTriedAgain) {
  BoxRecorder ui;
  World world(ui, platform::Date::FromYmd(2024, 5, 6));
  int reads = 0;
  world.registry.Register(kGLDataClass,
                          [&] { return std::make_shared<StubGLData>(&reads, false); });
  Services services(world.env());

  // The data object is created (and kept) although its property gave nothing.
  EXPECT_THROW(services.GlProfile(), ComError);
  // Taken after the failed GlProfile to show that GlProfile created the data object and kept it.
  GLData* data = &services.GlData();

  world.registry.Register(kGLDataClass, [&] { return std::make_shared<StubGLData>(&reads, true); });
  // The kept data object still gives nothing: reads again, raises again.
  EXPECT_THROW(services.GlProfile(), ComError);
  EXPECT_EQ(&services.GlData(), data);
  // Both reads come from the first data object, one per GlProfile call. GlData reads no profile,
  // and the second factory's object is never created.
  EXPECT_EQ(reads, 2);
}

// Create bypasses the cache: each call goes to the registry, so two calls give two objects and two
// counted creations. An unregistered class id raises ComError.
TEST(ServicesCache, CreateMakesANewObjectEveryCall) {
  BoxRecorder ui;
  World world(ui, platform::Date::FromYmd(2024, 5, 6));
  int count = 0;
  CountingFactory<testing::RecordingCodeRule>(world, kCodeRuleClass, count);
  Services services(world.env());

  auto one = services.Create<CodeRule>(kCodeRuleClass);
  auto two = services.Create<CodeRule>(kCodeRuleClass);

  EXPECT_NE(one, two);
  EXPECT_EQ(count, 2);
  EXPECT_THROW(services.Create<CodeRule>("LGCCodeRuleEdit.Missing"), ComError);
}

}  // namespace
}  // namespace pelmora::services
