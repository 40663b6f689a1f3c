// Feeds malformed and random input to the URL parser and the percent decoder.
// A crash or a sanitizer report fails the run; the checks below catch output
// that is not a well-formed URL.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/url.h"
#include "support/utf8.h"

namespace ozc {
namespace {

// Fixed seed: a failure must be reproducible.
constexpr unsigned kSeed = 20240611;
constexpr int kRounds = 20000;

// Inputs of the conformance data as seeds for mutation. The data has lone
// UTF-16 surrogates the JSON reader refuses, so plain string literals are
// pulled out of the text instead of parsing it.
std::vector<std::string> seed_inputs() {
  std::vector<std::string> seeds = {"https://console.ostrel.example/",
                                    "ipc://localhost/plugin%3Awebview%7Cprint",
                                    "http://[::ffff:192.168.0.1]:8080/a/../b?c#d",
                                    "file:///C:/x/../..",
                                    "http://0x7f.1/",
                                    "http://user:pa%ss@h\xC3\xA9llo.example/",
                                    "blob:https://a/b",
                                    "mailto:x@y"};
  std::ifstream file(std::string(OZC_TESTDATA_DIR) + "/url/urltestdata.json");
  std::stringstream text;
  text << file.rdbuf();
  const std::string data = text.str();
  const std::string key = "\"input\": \"";
  for (size_t at = data.find(key); at != std::string::npos; at = data.find(key, at + 1)) {
    std::string raw;
    for (size_t i = at + key.size(); i < data.size() && data[i] != '"'; ++i) {
      if (data[i] == '\\' && i + 1 < data.size()) raw += data[i++];
      raw += data[i];
    }
    try {
      seeds.push_back(nlohmann::json::parse("\"" + raw + "\"").get<std::string>());
    } catch (const nlohmann::json::exception&) {
      seeds.push_back(raw);  // keep the escapes as text: still useful input
    }
  }
  return seeds;
}

class Generator {
 public:
  explicit Generator(std::vector<std::string> seeds) : seeds_(std::move(seeds)), rng_(kSeed) {}

  std::string random_bytes() {
    // Mostly characters that steer the parser, some arbitrary bytes.
    static constexpr std::string_view kSteering = "/\\:@[]%.?#0123456789abcfxX: \t\n";
    std::string out(pick(48), '\0');
    for (char& c : out) c = pick(4) == 0 ? static_cast<char>(pick(256)) : kSteering[pick(kSteering.size())];
    if (pick(2) == 0) out.insert(0, pick(2) == 0 ? "http://" : "x:");
    return out;
  }

  std::string mutated_seed() {
    std::string out = seeds_[pick(seeds_.size())];
    const size_t edits = 1 + pick(4);
    for (size_t e = 0; e < edits; ++e) {
      const size_t at = pick(out.size() + 1);
      switch (pick(5)) {
        case 0:
          out.insert(at, 1, static_cast<char>(pick(256)));
          break;
        case 1:
          if (at < out.size()) out.erase(at, 1 + pick(3));
          break;
        case 2:
          if (at < out.size()) out[at] = static_cast<char>(pick(256));
          break;
        case 3:
          out.insert(at, out.substr(pick(out.size() + 1), pick(8)));
          break;
        default: {
          const std::string& other = seeds_[pick(seeds_.size())];
          out = out.substr(0, at) + other.substr(pick(other.size() + 1));
          break;
        }
      }
    }
    return out;
  }

  size_t pick(size_t bound) { return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(rng_); }

 private:
  std::vector<std::string> seeds_;
  std::mt19937 rng_;
};

bool is_printable_ascii(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return true;
}

// The input with unprintable bytes written as \xHH, for failure messages.
std::string shown(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out + "\"";
}

// Every href is printable ASCII and parses again to itself.
void check_parsed(const std::string& input, const Url& url) {
  ASSERT_TRUE(is_printable_ascii(url.href())) << "input " << shown(input) << " gave " << shown(url.href());
  const auto again = Url::parse_opt(url.href());
  ASSERT_TRUE(again.has_value()) << "input " << shown(input) << " gave " << url.href() << ", which does not parse";
  EXPECT_EQ(again->href(), url.href()) << "input " << shown(input);
  (void)url.origin();
}

TEST(UrlRobustness, MalformedAndRandomInput) {
  std::vector<std::string> seeds = seed_inputs();
  ASSERT_GT(seeds.size(), 500U) << "urltestdata.json not found under " << OZC_TESTDATA_DIR;
  Generator gen(std::move(seeds));
  std::vector<Url> bases;
  for (const char* text : {"https://console.ostrel.example/a/b?c#d", "file:///C:/dir/file", "ipc://localhost/x/y",
                           "mailto:someone", "http://[::1]:8080/"}) {
    bases.push_back(Url::parse_opt(text).value());
  }

  int parsed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string input = gen.pick(3) == 0 ? gen.random_bytes() : gen.mutated_seed();
    const Url* base = gen.pick(2) == 0 ? nullptr : &bases[gen.pick(bases.size())];
    const auto result = Url::parse(input, base);
    if (const auto* url = std::get_if<Url>(&result)) {
      ++parsed;
      check_parsed(input, *url);
      // A parsed URL may itself serve as a base.
      if (gen.pick(4) == 0) {
        const auto relative = gen.mutated_seed();
        if (const auto child = Url::parse_opt(relative, url)) check_parsed(relative, *child);
      }
    } else {
      EXPECT_FALSE(std::get<UrlError>(result).reason.empty());
    }

    // Decoding always gives valid UTF-8, which the lossy reading leaves as it is.
    const std::string decoded = percent_decode_utf8_lossy(input);
    ASSERT_EQ(utf8_lossy(decoded), decoded) << "input " << shown(input);
    if (HasFatalFailure()) return;
  }
  // Both outcomes must be well exercised for the run to mean anything.
  EXPECT_GT(parsed, kRounds / 10);
  EXPECT_LT(parsed, kRounds * 9 / 10);
}

}  // namespace
}  // namespace ozc
