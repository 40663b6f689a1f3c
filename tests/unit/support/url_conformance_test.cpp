// Runs every case of the web-platform-tests URL data file through Url::parse.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/url.h"

namespace ozc {
namespace {

// Cases this parser does not get right, by input, with the reason.
const std::map<std::string, std::string>& expected_failures() {
  // libidn2 applies the IDNA2008 code-point rules after the UTS #46 mapping; they
  // disallow symbols such as U+2603 SNOWMAN that UTS #46 itself accepts.
  static const std::string kIdna2008Symbols = "libidn2 rejects a symbol that UTS #46 allows";
  static const std::map<std::string, std::string> table = {
      {"ftp://%e2%98%83", kIdna2008Symbols},
      {"https://%e2%98%83", kIdna2008Symbols},
  };
  return table;
}

bool is_high_surrogate(unsigned v) { return v >= 0xD800 && v <= 0xDBFF; }
bool is_low_surrogate(unsigned v) { return v >= 0xDC00 && v <= 0xDFFF; }

// The data holds lone UTF-16 surrogates, which a browser turns into U+FFFD
// before parsing; the JSON reader would reject them, so do that here.
std::string replace_lone_surrogates(const std::string& text) {
  const auto escape_at = [&](size_t i) -> std::optional<unsigned> {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return std::nullopt;
    return static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    const auto unit = escape_at(i);
    if (unit && is_high_surrogate(*unit)) {
      const auto next = escape_at(i + 6);
      if (next && is_low_surrogate(*next)) {
        out += text.substr(i, 12);
        i += 11;
      } else {
        out += "\\uFFFD";
        i += 5;
      }
    } else if (unit && is_low_surrogate(*unit)) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out += text.substr(i, 2);  // any escape, including an escaped backslash
      ++i;
    }
  }
  return out;
}

nlohmann::json load_cases() {
  std::ifstream file(std::string(OZC_TESTDATA_DIR) + "/url/urltestdata.json");
  if (!file) return nlohmann::json();
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(text.str()));
}

// Compares one case; gives the mismatches, empty when the case passes.
std::vector<std::string> check_case(const nlohmann::json& test) {
  const std::string input = test.at("input").get<std::string>();
  std::optional<Url> base;
  if (test.contains("base") && !test.at("base").is_null()) {
    base = Url::parse_opt(test.at("base").get<std::string>());
    if (!base) return {"base does not parse"};
  }
  const auto result = Url::parse(input, base ? &*base : nullptr);
  const auto* url = std::get_if<Url>(&result);
  if (test.value("failure", false)) {
    if (url) return {"parsed as " + url->href() + " but must fail"};
    return {};
  }
  if (!url) return {"failed: " + std::get<UrlError>(result).reason};

  const std::pair<const char*, std::string> actual[] = {
      {"href", url->href()},         {"protocol", url->protocol()}, {"username", url->username()},
      {"password", url->password()}, {"host", url->host_and_port()}, {"hostname", url->hostname()},
      {"port", url->port_text()},    {"pathname", url->pathname()}, {"search", url->search()},
      {"hash", url->hash()},         {"origin", url->origin()},
  };
  std::vector<std::string> mismatches;
  for (const auto& [key, value] : actual) {
    if (!test.contains(key)) continue;
    const auto expected = test.at(key).get<std::string>();
    if (expected != value) mismatches.push_back(std::string(key) + ": got \"" + value + "\", want \"" + expected + "\"");
  }
  return mismatches;
}

TEST(UrlConformance, WebPlatformTestsData) {
  const nlohmann::json cases = load_cases();
  ASSERT_TRUE(cases.is_array()) << "urltestdata.json not found under " << OZC_TESTDATA_DIR;

  int total = 0;
  int passed = 0;
  for (const auto& test : cases) {
    if (!test.is_object()) continue;  // comment lines
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const auto mismatches = check_case(test);
    const bool known = expected_failures().contains(input);
    if (mismatches.empty()) {
      ++passed;
      EXPECT_FALSE(known) << "listed as an expected failure but passes: " << input;
      continue;
    }
    if (known) continue;
    std::string detail;
    for (const auto& m : mismatches) detail += "\n  " + m;
    ADD_FAILURE() << "input \"" << input << "\" base "
                  << (test.contains("base") ? test.at("base").dump() : "none") << detail;
  }
  const double percent = total == 0 ? 0.0 : 100.0 * passed / total;
  std::cout << "URL conformance: " << passed << " of " << total << " cases pass (" << percent << " %)\n";
  EXPECT_GT(total, 500);
  EXPECT_GE(percent, 97.0);
}

}  // namespace
}  // namespace ozc
