/*
 * Parses and prints Semantic Versioning 2.0.0 strings. parse_semantic_version cuts the text at the
 * first '-' or '+', reads the three core numbers with parse_number, then checks an optional
 * pre-release and build part with check_identifiers. The first failure found is returned as a
 * SemverError with a reason. to_string writes the parts back, leaving out empty pre-release and
 * build text.
 */
#include "support/semver.h"

#include <optional>

#include "support/ascii.h"

namespace ozc {
namespace {

bool is_identifier_char(char c) { return is_ascii_digit(c) || is_ascii_alpha(c) || c == '-'; }

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

// A numeric part: digits without a leading zero, fitting 64 bits.
std::variant<uint64_t, SemverError> parse_number(std::string_view digits, const char* what) {
  if (digits.empty()) return SemverError{std::string("empty ") + what + " version"};
  if (!all_digits(digits)) return SemverError{std::string("invalid character in ") + what + " version"};
  if (digits.size() > 1 && digits[0] == '0') return SemverError{std::string("leading zero in ") + what + " version"};
  uint64_t value = 0;
  for (char c : digits) {
    const auto digit = static_cast<uint64_t>(c - '0');
    // Rejects before multiplying, so value never wraps. With value 1844674407370955161, digit 5
    // passes (the limit is exactly that) and gives UINT64_MAX, while digit 6 lowers the limit to
    // ...160 and fails.
    if (value > (UINT64_MAX - digit) / 10) return SemverError{std::string(what) + " version does not fit 64 bits"};
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers; pre-release numbers also refuse leading zeros.
std::optional<SemverError> check_identifiers(std::string_view text, bool pre_release) {
  const char* what = pre_release ? "pre-release" : "build metadata";
  size_t start = 0;
  while (true) {
    // Empty identifiers are rejected, so "a..b", a leading dot and a trailing dot all fail.
    const size_t dot = text.find('.', start);
    const std::string_view id =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return SemverError{std::string("empty identifier in ") + what};
    for (char c : id) {
      if (!is_identifier_char(c)) return SemverError{std::string("invalid character in ") + what};
    }
    // Only all-digit identifiers are held to this: "01" fails, while "0" and "0a" pass.
    if (pre_release && id.size() > 1 && id[0] == '0' && all_digits(id)) {
      return SemverError{"leading zero in numeric pre-release identifier"};
    }
    if (dot == std::string_view::npos) return std::nullopt;
    start = dot + 1;
  }
}

}  // namespace

std::string SemanticVersion::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

std::variant<SemanticVersion, SemverError> parse_semantic_version(std::string_view text) {
  // The core ends at the first '-' or '+'; what follows must be a pre-release or build part.
  const size_t core_end = text.find_first_of("-+");
  const std::string_view core = text.substr(0, core_end);
  // rest keeps its leading '-' or '+'. Because only the first of them splits, "1.2.3+b-x" has
  // build "b-x" and no pre-release.
  std::string_view rest = core_end == std::string_view::npos ? std::string_view() : text.substr(core_end);

  const size_t first_dot = core.find('.');
  const size_t second_dot = first_dot == std::string_view::npos ? first_dot : core.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) return SemverError{"expected major.minor.patch"};

  SemanticVersion version;
  const struct {
    std::string_view digits;
    uint64_t* target;
    const char* what;
  } parts[] = {
      {core.substr(0, first_dot), &version.major, "major"},
      {core.substr(first_dot + 1, second_dot - first_dot - 1), &version.minor, "minor"},
      {core.substr(second_dot + 1), &version.patch, "patch"},
  };
  for (const auto& part : parts) {
    auto number = parse_number(part.digits, part.what);
    if (auto* error = std::get_if<SemverError>(&number)) return std::move(*error);
    *part.target = std::get<uint64_t>(number);
  }

  if (!rest.empty() && rest[0] == '-') {
    const size_t plus = rest.find('+');
    // The pre-release runs to the first '+': in "-rc.1+b5" it is "rc.1" and rest becomes "+b5". A
    // bare "-" leaves it empty, and check_identifiers rejects that.
    const std::string_view pre = rest.substr(1, plus == std::string_view::npos ? std::string_view::npos : plus - 1);
    if (auto error = check_identifiers(pre, true)) return std::move(*error);
    version.pre_release = std::string(pre);
    rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus);
  }
  // Any rest left here starts with '+'. An empty build, as in "1.2.3+", fails as an empty
  // identifier.
  if (!rest.empty()) {
    const std::string_view build = rest.substr(1);
    if (auto error = check_identifiers(build, false)) return std::move(*error);
    version.build = std::string(build);
  }
  return version;
}

}  // namespace ozc
