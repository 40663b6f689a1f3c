/*
 * Tests parse_semantic_version on texts that follow Semantic Versioning and texts that break it. A
 * valid text must give the listed major, minor, patch, pre-release and build fields, and print
 * back through to_string to exactly the same text. An invalid text must give a SemverError with a
 * non-empty reason.
 */
#include "support/semver.h"

#include <gtest/gtest.h>

namespace ozc {
namespace {

TEST(SemanticVersion, ValidTexts) {
  const struct {
    const char* text;
    // Fields in order: major, minor, patch, pre-release, build.
    SemanticVersion version;
  } cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
      {"1.0.0-rc.1+b5", {1, 0, 0, "rc.1", "b5"}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0-0a.00a", {1, 0, 0, "0a.00a", ""}},  // leading zeros are fine in alphanumeric identifiers
      {"1.0.0+001.sha-5114f85", {1, 0, 0, "", "001.sha-5114f85"}},  // and anywhere in build metadata
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+build-with-dash", {1, 0, 0, "", "build-with-dash"}},
      {"18446744073709551615.0.0", {UINT64_MAX, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    const auto result = parse_semantic_version(c.text);
    // The error's reason is only streamed, and so only read, when the assertion fails.
    ASSERT_TRUE(std::holds_alternative<SemanticVersion>(result))
        << c.text << ": " << std::get<SemverError>(result).reason;
    EXPECT_EQ(std::get<SemanticVersion>(result), c.version) << c.text;
    // The round trip shows the parser keeps text as written, without normalising.
    EXPECT_EQ(std::get<SemanticVersion>(result).to_string(), c.text);
  }
}

TEST(SemanticVersion, InvalidTexts) {
  // These cover missing or empty numeric parts, leading zeros in numeric parts and numeric
  // pre-release identifiers, empty or malformed identifiers, stray characters, and numbers past 64
  // bits.
  const char* cases[] = {
      "",
      "1",
      "1.0",
      "1.0.",
      ".1.0",
      "1..0",
      "v1.0.0",
      "01.0.0",
      "1.00.0",
      "1.0.01",
      "1.0.0.0",  // a character after the patch that starts nothing
      "1.0.0 ",
      "1.0.0a",
      "1.0.0_beta",
      "+1.0.0",
      "-1.0.0",
      "1.0.0-",
      "1.0.0+",
      "1.0.0-+b",
      "1.0.0-a..b",
      "1.0.0-a.",
      "1.0.0-01",  // numeric pre-release identifier with a leading zero
      "1.0.0-a.00",
      "1.0.0-a_b",
      "1.0.0-é",
      "1.0.0+a..b",
      "1.0.0+b+c",
      "1.0.0+b!",
      "18446744073709551616.0.0",  // one past 64 bits
      "1.99999999999999999999.0",
      "1.0.-1",
  };
  for (const char* text : cases) {
    const auto result = parse_semantic_version(text);
    ASSERT_TRUE(std::holds_alternative<SemverError>(result)) << '"' << text << "\" parsed";
    // Every rejection must explain itself.
    EXPECT_FALSE(std::get<SemverError>(result).reason.empty()) << text;
  }
}

}  // namespace
}  // namespace ozc
