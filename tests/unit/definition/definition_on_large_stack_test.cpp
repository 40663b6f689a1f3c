/*
 * Tests build_definition_on_large_stack, which runs a definition builder on a separate thread and
 * returns what it builds. Thread creation and joining go through NativeThreadCalls, so one test
 * can hold the new thread back and make the join fail. A death test then checks that the process
 * exits with code 101, prints exactly one failure report for the join, and that the builder run
 * later still finds a live copy of itself. Other tests compare the real builder with a direct
 * build and check how a DefinitionError is reported on the builder thread.
 */
#include "definition/definition_on_large_stack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "runtime/process_entry.h"

namespace ozc {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;

constexpr std::string_view kAddress = "https://console.ostrel.example/";

// Copies of a builder alive in this process; the builder checks that it is one of them.
std::atomic<int> live_builders{0};
// Each construction or copy adds one and each destruction removes one, so the count stays above
// zero while any copy of the lambda holding it lives.
struct BuilderLife {
  BuilderLife() { ++live_builders; }
  BuilderLife(const BuilderLife&) { ++live_builders; }
  ~BuilderLife() { --live_builders; }
};

// Holds the new thread back until the caller has given up on it.
struct HeldThread {
  void* (*entry)(void*) = nullptr;
  void* argument = nullptr;
  std::atomic<bool> go{false};
  pthread_t thread{};

  static void* run(void* raw) {
    auto* held = static_cast<HeldThread*>(raw);
    while (!held->go) ::usleep(1000);
    return held->entry(held->argument);
  }
};

TEST(DefinitionThreadDeathTest, FailedJoinLeavesTheThreadNothingOfTheCallers) {
  // The threadsafe style runs the death test body in a newly started process, which suits a body
  // that creates threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Counts the occurrences of ") failed at " by resuming one past each hit, and requires exactly
  // one from the main thread, naming the failed join.
  const auto one_report = [](const std::string& text) {
    std::size_t reports = 0;
    for (auto at = text.find(") failed at "); at != std::string::npos; at = text.find(") failed at ", at + 1))
      ++reports;
    return reports == 1 && text.starts_with("thread 'main' (") &&
           text.find("failed to join thread: ") != std::string::npos;
  };
  EXPECT_EXIT(
      {
        HeldThread held;
        NativeThreadCalls calls;
        calls.create = [&held](pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*), void* arg) {
          held.entry = entry;
          held.argument = arg;
          // The real thread starts at HeldThread::run with held, so the entry and argument passed
          // in are used only after release.
          const int result = pthread_create(thread, attr, &HeldThread::run, &held);
          held.thread = *thread;
          return result;
        };
        calls.join = [](pthread_t, void**) { return EDEADLK; };
        const int status = process_entry([&calls] {
          // The builder captures a BuilderLife by value, so each copy of the builder moves the
          // live count.
          const DefinitionBuilder builder = [life = BuilderLife{}](const AssetCatalogContent& content) {
            // This fails only if the thread runs the builder after every copy has been destroyed.
            if (live_builders == 0) fail("the builder was used after its caller let it go");
            return build_app_definition(content, DefinitionTexts{.frontend_address = kAddress});
          };
          build_definition_on_large_stack(builder, calls);
        });
        // The caller has unwound; now the thread runs its builder.
        held.go = true;
        pthread_join(held.thread, nullptr);
        std::exit(status);
      },
      testing::ExitedWithCode(101), testing::Truly(one_report));
}

TEST(DefinitionThreadTest, RealBuilderGivesTheCompiledInDefinition) {
  // The address-only overload must give the same definition as a direct build from empty asset
  // content.
  EXPECT_EQ(build_definition_on_large_stack(std::string(kAddress)),
            build_app_definition(AssetCatalogContent{}, DefinitionTexts{.frontend_address = kAddress}));
}

TEST(DefinitionThreadDeathTest, DefinitionErrorIsReportedAtTheThreadBoundary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const DefinitionBuilder broken = [](const AssetCatalogContent& assets) {
    // Both texts are unparsable, so build_app_definition throws on the builder thread.
    return build_app_definition(assets, DefinitionTexts{.frontend_address = "not an address", .version = "x"});
  };
  EXPECT_EXIT(
      build_definition_on_large_stack(broken, NativeThreadCalls{}), testing::ExitedWithCode(101),
      AllOf(testing::StartsWith("thread 'ozc-generated-definition-builder' ("), HasSubstr("app_definition.cpp:"),
            EndsWith("\nthe generated application context failed to be created\n")));
}

}  // namespace
}  // namespace ozc
