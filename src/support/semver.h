#pragma once
// Semantic Versioning 2.0.0 versions.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ozc {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre_release;  // empty when absent
  std::string build;        // empty when absent

  std::string to_string() const;  // "1.0.0", "1.0.0-rc.1+b5"
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct SemverError {
  std::string reason;
};

std::variant<SemanticVersion, SemverError> parse_semantic_version(std::string_view text);

}  // namespace ozc
