#pragma once
// A URL parser following the WHATWG URL Standard (basic URL parser, serializer, origin).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ozc {

struct UrlError {
  std::string reason;  // short, human-readable: "invalid port", "missing scheme", ...
};

// A parsed absolute URL. Components are stored serialized, as the standard's
// API getters would give them without their punctuation.
class Url {
 public:
  // Parses `input` against an optional base. A parse failure is a value; running
  // out of memory throws std::bad_alloc, as everywhere.
  static std::variant<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);
  // Convenience: the URL, or nothing when it does not parse.
  static std::optional<Url> parse_opt(std::string_view input, const Url* base = nullptr);

  const std::string& href() const { return href_; }       // the serialization
  std::string protocol() const { return scheme_ + ":"; }  // "https:"
  const std::string& scheme() const { return scheme_; }   // "https"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  // Host as serialized ("example.com", "127.0.0.1", "[::1]"), absent when the URL has none.
  const std::optional<std::string>& host() const { return host_; }
  std::string host_and_port() const;  // the API's "host" getter
  std::string hostname() const { return host_.value_or(""); }
  std::optional<uint16_t> port() const { return port_; }  // absent when default or none
  std::string port_text() const;                          // "" or "8080"
  std::string pathname() const;                           // serialized path
  bool has_opaque_path() const { return opaque_path_.has_value(); }
  const std::optional<std::string>& query() const { return query_; }        // without "?"
  const std::optional<std::string>& fragment() const { return fragment_; }  // without "#"
  std::string search() const;                                               // "" or "?q"
  std::string hash() const;                                                 // "" or "#f"
  bool is_special() const;
  // The ASCII serialization of the URL's origin ("null" for an opaque origin).
  std::string origin() const;
  // True when both have the same tuple origin (scheme, host, port); opaque origins never match.
  bool same_origin(const Url& other) const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

  // Public for the parser's implementation only.
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<uint16_t> port_;
  std::optional<std::string> opaque_path_;
  std::vector<std::string> path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  std::string href_;
};

// Percent-decodes `input` and reads the bytes as UTF-8, replacing invalid
// sequences with U+FFFD.
std::string percent_decode_utf8_lossy(std::string_view input);

// The default port of a special scheme ("https" -> 443), absent for others.
std::optional<uint16_t> default_port(std::string_view scheme);

}  // namespace ozc
