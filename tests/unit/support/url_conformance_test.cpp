// Runs the web-platform-tests URL data through Url::parse, and their IDNA
// data through the host parser.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/url.h"
#include "support/url_host.h"

namespace ozc {
namespace {

// Cases of the data that the URL Standard has changed since it was taken: the
// change, and the fields the Standard now gives in place of the data's
// expectation (a "failure" in the data no longer holds).
struct NewerRule {
  std::string input;
  const char* change;
  nlohmann::json fields;
};

const std::vector<NewerRule>& newer_rules() {
  // "^" joined the path percent-encode set, for every scheme.
  static const char* const kCaret = "\"^\" is percent-encoded in paths";
  static const std::vector<NewerRule> rules = {
      {"foo://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
       kCaret,
       {{"href", "foo://host/%20!%22$%&'()*+,-./:;%3C=%3E@[\\]%5E_%60%7B|%7D~"},
        {"pathname", "/%20!%22$%&'()*+,-./:;%3C=%3E@[\\]%5E_%60%7B|%7D~"}}},
      {"wss://host/ !\"$%&'()*+,-./:;<=>@[\\]^_`{|}~",
       kCaret,
       {{"href", "wss://host/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~"},
        {"pathname", "/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~"}}},
  };
  return rules;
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

nlohmann::json load_data(const std::string& name) {
  std::ifstream file(std::string(OZC_TESTDATA_DIR) + "/url/" + name);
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
      {"href", url->href()},         {"protocol", url->protocol()},  {"username", url->username()},
      {"password", url->password()}, {"host", url->host_and_port()}, {"hostname", url->hostname()},
      {"port", url->port_text()},    {"pathname", url->pathname()},  {"search", url->search()},
      {"hash", url->hash()},         {"origin", url->origin()},
  };
  std::vector<std::string> mismatches;
  for (const auto& [key, value] : actual) {
    if (!test.contains(key)) continue;
    const auto expected = test.at(key).get<std::string>();
    if (expected != value)
      mismatches.push_back(std::string(key) + ": got \"" + value + "\", want \"" + expected + "\"");
  }
  return mismatches;
}

TEST(UrlConformance, WebPlatformTestsData) {
  const nlohmann::json cases = load_data("urltestdata.json");
  ASSERT_TRUE(cases.is_array()) << "urltestdata.json not found under " << OZC_TESTDATA_DIR;

  int total = 0;
  size_t rewritten = 0;
  for (nlohmann::json test : cases) {
    if (!test.is_object()) continue;  // comment lines
    ++total;
    const std::string input = test.at("input").get<std::string>();
    std::string detail;
    for (const NewerRule& rule : newer_rules()) {
      if (rule.input != input) continue;
      ++rewritten;
      test.erase("failure");
      test.update(rule.fields);
      detail = std::string(" (changed: ") + rule.change + ")";
    }
    const auto mismatches = check_case(test);
    if (mismatches.empty()) continue;
    for (const auto& m : mismatches) detail += "\n  " + m;
    ADD_FAILURE() << "input \"" << input << "\" base " << (test.contains("base") ? test.at("base").dump() : "none")
                  << detail;
  }
  std::cout << "URL conformance: " << total << " cases, " << rewritten << " of them under newer rules\n";
  EXPECT_GT(total, 500);
  EXPECT_EQ(rewritten, newer_rules().size()) << "a case of the newer rules is not in the data";
}

// Each case is a domain and the ASCII form the URL Standard's host parser
// gives it, or null for a failure; every case is taken as the data has it.
TEST(UrlConformance, IdnaTestData) {
  const nlohmann::json cases = load_data("IdnaTestV2.json");
  ASSERT_TRUE(cases.is_array()) << "IdnaTestV2.json not found under " << OZC_TESTDATA_DIR;

  int total = 0;
  for (const auto& test : cases) {
    if (!test.is_object()) continue;  // comment lines
    const std::string input = test.at("input").get<std::string>();
    if (input.empty()) continue;  // an empty host never reaches the host parser
    ++total;
    std::optional<std::string> expected;
    if (!test.at("output").is_null()) expected = test.at("output").get<std::string>();
    const auto result = url_detail::parse_host(input, /*is_opaque=*/false);
    const auto* host = std::get_if<std::string>(&result);
    if (expected) {
      EXPECT_TRUE(host && *host == *expected)
          << "input \"" << input << "\" (" << test.value("comment", "") << "): got "
          << (host ? "\"" + *host + "\"" : "failure: " + std::get<UrlError>(result).reason) << ", want \"" << *expected
          << "\"";
    } else {
      EXPECT_EQ(host, nullptr) << "input \"" << input << "\" (" << test.value("comment", "") << "): got \"" << *host
                               << "\", want failure";
    }
  }
  std::cout << "IDNA conformance: " << total << " cases\n";
  EXPECT_GT(total, 2000);
}

}  // namespace
}  // namespace ozc
