#pragma once
// Matching of addresses against URL patterns in the constructor-string form
// ("https://*.example.com/api/:version/*"). Each component holds literal
// text, "*" wildcards and ":name" groups; anything else (regular-expression
// groups, "{...}" groups, modifiers, relative patterns) is refused when the
// pattern is made, so a pattern never matches more than it says.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "support/url.h"

namespace ozc {

struct UrlPatternError {
  std::string reason;
};

class UrlPattern {
 public:
  // One piece of a component pattern.
  struct Part {
    enum class Kind { fixed, full_wildcard, segment_wildcard };
    Kind kind = Kind::fixed;
    std::string text;  // the literal text of a fixed part, the name of a group
  };

  // The compiled pattern of one component: its parts, and the character a
  // ":name" group does not cross (none when '\0').
  struct Component {
    std::vector<Part> parts;
    char delimiter = '\0';
    bool matches(std::string_view value) const;
  };

  static std::variant<UrlPattern, UrlPatternError> parse(std::string_view pattern_text);

  const std::string& text() const { return text_; }
  bool matches(const Url& address) const;

  // The compiled components, in the order protocol, username, password,
  // hostname, port, pathname, search, hash.
  const Component& protocol() const { return protocol_; }
  const Component& username() const { return username_; }
  const Component& password() const { return password_; }
  const Component& hostname() const { return hostname_; }
  const Component& port() const { return port_; }
  const Component& pathname() const { return pathname_; }
  const Component& search() const { return search_; }
  const Component& hash() const { return hash_; }

 private:
  std::string text_;
  Component protocol_;
  Component username_;
  Component password_;
  Component hostname_;
  Component port_;
  Component pathname_;
  Component search_;
  Component hash_;
};

}  // namespace ozc
