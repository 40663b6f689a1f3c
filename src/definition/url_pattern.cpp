/*
 * Compiles a URL pattern in constructor-string form into eight component matchers and tests
 * addresses against them. UrlPattern::parse first tokenizes the whole text leniently and refuses
 * group tokens. ConstructorStringParser then walks the tokens as a state machine and cuts the text
 * into component texts. Components the pattern leaves out become "*", and a special scheme's
 * default port is blanked. compile_component tokenizes each component text strictly into literal
 * parts, "*" wildcards and ":name" segment wildcards, and checks literals against what the address
 * parser would produce. Component::matches scans the positions each part can reach, and
 * UrlPattern::matches requires all eight components to match.
 */
#include "definition/url_pattern.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "support/ascii.h"
#include "support/url_host.h"

namespace ozc {
namespace {

// ---- Tokens -------------------------------------------------------------

enum class TokenType {
  character,
  escaped_character,
  invalid_character,  // only when reading leniently
  name,
  asterisk,
  other_modifier,  // "?" or "+"
  unsupported,     // "(", "{" or "}": groups this matcher does not handle
  end,
};

// index is a byte offset into the input, not a token count. The constructor-string parser slices
// component texts between these offsets. The end token's index is the input length.
struct Token {
  TokenType type = TokenType::end;
  std::size_t index = 0;  // where the token starts in the input
  std::string value;
};

using Tokens = std::vector<Token>;

// A group name starts with an ASCII letter, "_" or "$", and digits may follow. So ":v2" names
// "v2", while ":2" has no name.
bool is_name_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }

bool is_name_part(unsigned char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Splits a pattern into tokens. Reading strictly (component patterns), a
// dangling "\" or a ":" without a name is an error; reading leniently (the
// whole constructor string) they are kept as invalid characters.
std::variant<Tokens, UrlPatternError> tokenize(std::string_view input, bool lenient) {
  Tokens tokens;
  std::size_t i = 0;
  while (i < input.size()) {
    const auto c = static_cast<unsigned char>(input[i]);
    // Bytes of 0x80 and above are refused in both modes, so multi-byte text never reaches the
    // literal checks.
    if (c >= 0x80) return UrlPatternError{"non-ASCII text in a URL pattern is not supported"};
    if (c == '*') {
      tokens.push_back({TokenType::asterisk, i, "*"});
      ++i;
    } else if (c == '?' || c == '+') {
      tokens.push_back({TokenType::other_modifier, i, std::string(1, input[i])});
      ++i;
    } else if (c == '(' || c == '{' || c == '}') {
      tokens.push_back({TokenType::unsupported, i, std::string(1, input[i])});
      ++i;
    } else if (c == '\\') {
      // A trailing "\" has nothing to escape. Read leniently, it becomes an invalid character,
      // which the constructor-string parser still treats as plain text.
      if (i + 1 >= input.size()) {
        if (!lenient) return UrlPatternError{"a URL pattern ends with an escape"};
        tokens.push_back({TokenType::invalid_character, i, "\\"});
        ++i;
        continue;
      }
      if (static_cast<unsigned char>(input[i + 1]) >= 0x80) {
        return UrlPatternError{"non-ASCII text in a URL pattern is not supported"};
      }
      // The token keeps only the escaped byte, but its index points at the backslash. Component
      // texts cut from the raw input therefore keep the escape, and strict tokenization reads it
      // again.
      tokens.push_back({TokenType::escaped_character, i, std::string(1, input[i + 1])});
      i += 2;
    } else if (c == ':') {
      std::size_t end = i + 1;
      // The first byte after ":" must start a name, and later bytes must continue it. For ":id/x"
      // the scan stops at "/" and the name is "id".
      while (end < input.size() && (end == i + 1 ? is_name_start(static_cast<unsigned char>(input[end]))
                                                 : is_name_part(static_cast<unsigned char>(input[end])))) {
        ++end;
      }
      if (end < input.size() && static_cast<unsigned char>(input[end]) >= 0x80) {
        return UrlPatternError{"non-ASCII group names are not supported"};
      }
      if (end == i + 1) {
        if (!lenient) return UrlPatternError{"a \":\" in a URL pattern is not followed by a name"};
        tokens.push_back({TokenType::invalid_character, i, ":"});
        ++i;
        continue;
      }
      tokens.push_back({TokenType::name, i, std::string(input.substr(i + 1, end - i - 1))});
      i = end;
    } else {
      tokens.push_back({TokenType::character, i, std::string(1, input[i])});
      ++i;
    }
  }
  // The closing end token lets compile_component read tokens[i + 1] without a bounds check.
  tokens.push_back({TokenType::end, input.size(), ""});
  return tokens;
}

// ---- Components ---------------------------------------------------------

enum ComponentId : std::size_t {
  protocol_component,
  username_component,
  password_component,
  hostname_component,
  port_component,
  pathname_component,
  search_component,
  hash_component,
  // component_count sizes the per-component arrays and names no component.
  component_count,
};

constexpr std::array<std::string_view, component_count> component_names{"protocol", "username", "password", "hostname",
                                                                        "port",     "pathname", "search",   "hash"};

// Each special scheme with its default port as text. "file" has none, so its entry is empty.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> special_schemes{{
    {"ftp", "21"},
    {"file", ""},
    {"http", "80"},
    {"https", "443"},
    {"ws", "80"},
    {"wss", "443"},
}};

// Literal text is accepted only where the address parser would leave it as
// it stands (apart from letter case), so literal text and the parsed address
// compare byte for byte.
bool literal_char_allowed(ComponentId component, char c) {
  // Space, control bytes and DEL are refused in every component.
  if (c <= ' ' || c >= 0x7F) return false;
  const std::string_view always_encoded = "\"<>`{}";
  switch (component) {
    case protocol_component:
      return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
    case username_component:
    case password_component:
      return is_ascii_alpha(c) || is_ascii_digit(c) ||
             std::string_view{"-._~!$&'()*+,%"}.find(c) != std::string_view::npos;
    case hostname_component:
      return is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_';
    case port_component:
      return is_ascii_digit(c);
    case pathname_component:
      // "#" and "?" would begin a later component in an address, so a path refuses them as
      // literals.
      return always_encoded.find(c) == std::string_view::npos && c != '#' && c != '?' && c != '\\';
    case search_component:
      return always_encoded.find(c) == std::string_view::npos && c != '#' && c != '\'';
    case hash_component:
      return always_encoded.find(c) == std::string_view::npos;
    case component_count:
      break;
  }
  return false;
}

// Stops at the first refused byte. Protocol and hostname are lowercased in place, so "HTTPS"
// compiles to "https".
std::optional<UrlPatternError> canonicalize_literal(ComponentId component, std::string& text) {
  for (char& c : text) {
    if (!literal_char_allowed(component, c)) {
      return UrlPatternError{std::string("the ") + std::string(component_names[component]) +
                             " of a URL pattern holds \"" + c + "\", which this matcher does not support"};
    }
    if (component == protocol_component || component == hostname_component) c = ascii_lower(c);
  }
  return std::nullopt;
}

bool is_dot_segment(std::string_view segment) {
  // All six spellings are compared ignoring ASCII case, so "%2E." and ".%2E" count as well.
  for (std::string_view dots : {".", "..", "%2e", ".%2e", "%2e.", "%2e%2e"}) {
    if (equals_ignoring_ascii_case(segment, dots)) return true;
  }
  return false;
}

// Path segments "." and "..", also written with "%2e", are rewritten by the
// address parser; a pattern that names them could never match as written.
// Only whole segments count: text beside a wildcard may be part of a longer one.
bool has_dot_segment(std::string_view path, bool after_wildcard, bool before_wildcard) {
  std::size_t start = 0;
  // Using "<=" also visits the empty segment after a final "/". The loop ends once start passes
  // the end of the path.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // A segment touching a wildcard may be only part of a longer one. In "/:dir./x", the literal
    // "./x" follows a group, so its first segment "." is skipped, since the address could hold
    // "v1." there.
    const bool whole = !(start == 0 && after_wildcard) && !(end == path.size() && before_wildcard);
    if (whole && is_dot_segment(path.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::variant<UrlPattern::Component, UrlPatternError> compile_component(std::string_view pattern, ComponentId component,
                                                                       char delimiter) {
  // Strict reading: a dangling "\" or a ":" without a name is an error here.
  auto tokenized = tokenize(pattern, /*lenient=*/false);
  if (auto* error = std::get_if<UrlPatternError>(&tokenized)) return std::move(*error);
  const Tokens& tokens = std::get<Tokens>(tokenized);

  UrlPattern::Component compiled;
  compiled.delimiter = delimiter;
  std::string pending;
  std::set<std::string> names;
  // Fixed parts are pushed only here, and each flush comes right before a wildcard or at the end.
  // So a non-empty parts list means a wildcard directly precedes the pending text, and !at_end
  // means one follows.
  auto flush_pending = [&](bool at_end) -> std::optional<UrlPatternError> {
    if (pending.empty()) return std::nullopt;
    if (auto error = canonicalize_literal(component, pending)) return error;
    if (component == pathname_component && has_dot_segment(pending, !compiled.parts.empty(), !at_end)) {
      return UrlPatternError{"a URL pattern's path holds a \".\" or \"..\" segment (also when written with %2e)"};
    }
    compiled.parts.push_back({UrlPattern::Part::Kind::fixed, std::move(pending)});
    pending.clear();
    return std::nullopt;
  };

  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    switch (token.type) {
      case TokenType::character:
      case TokenType::escaped_character:
        // Escaping only removes a byte's special meaning. "\*" adds a literal "*", which
        // literal_char_allowed still checks.
        pending += token.value;
        continue;
      case TokenType::name:
      case TokenType::asterisk: {
        const TokenType next = tokens[i + 1].type;
        // A group or "*" directly followed by "?", "+" or another "*" is refused. For example,
        // ":id?" would be an optional group and "**" a repeated wildcard.
        if (next == TokenType::other_modifier || next == TokenType::asterisk) {
          return UrlPatternError{"modifiers in URL patterns are not supported"};
        }
        if (next == TokenType::unsupported) {
          return UrlPatternError{"groups in URL patterns are not supported"};
        }
        if (auto error = flush_pending(false)) return std::move(*error);
        if (token.type == TokenType::name) {
          // Group names must be unique within a component. "*" parts carry no name, so any number
          // of them may appear.
          if (!names.insert(token.value).second) {
            return UrlPatternError{"a URL pattern names the group \"" + token.value + "\" twice"};
          }
          // A ":name" becomes a segment wildcard that keeps its name, and "*" becomes an unnamed
          // full wildcard.
          compiled.parts.push_back({UrlPattern::Part::Kind::segment_wildcard, token.value});
        } else {
          compiled.parts.push_back({UrlPattern::Part::Kind::full_wildcard, ""});
        }
        continue;
      }
      case TokenType::end:
        // The end token always comes last, so every successful compile returns here.
        if (auto error = flush_pending(true)) return std::move(*error);
        return compiled;
      case TokenType::other_modifier:
        // A "?" or "+" reaches this point only when it does not follow a group or "*", as in
        // "/a+b".
        return UrlPatternError{"a \"" + token.value + "\" in a URL pattern must follow a group"};
      case TokenType::unsupported:
      case TokenType::invalid_character:
        break;
    }
    // Reached for "(", "{", "}" and invalid characters, the cases that break out of the switch.
    return UrlPatternError{"groups in URL patterns are not supported"};
  }
  return compiled;
}

// The protocol pattern counts as special if it matches any special scheme. So "*" and "http*" both
// count, since they match "ftp" and "http".
bool matches_special_scheme(const UrlPattern::Component& protocol) {
  for (const auto& [scheme, port] : special_schemes) {
    if (protocol.matches(scheme)) return true;
  }
  return false;
}

// The whole text of a component, absent when it has a wildcard.
std::optional<std::string> literal_text(const UrlPattern::Component& component) {
  std::string text;
  for (const UrlPattern::Part& part : component.parts) {
    if (part.kind != UrlPattern::Part::Kind::fixed) return std::nullopt;
    text += part.text;
  }
  return text;
}

// The address parser rewrites a special URL's host ("127.1" and "0x7f.0.0.1"
// become "127.0.0.1") or refuses it; a pattern must name the host as it comes out.
std::optional<UrlPatternError> check_literal_hostname(const UrlPattern::Component& hostname) {
  // Wildcard and empty hostnames are skipped. A literal must come out of host parsing unchanged;
  // protocol and hostname were already lowercased, so "Example.com" passes as "example.com".
  const auto text = literal_text(hostname);
  if (!text || text->empty()) return std::nullopt;
  auto parsed = url_detail::parse_host(*text, /*is_opaque=*/false);
  if (auto* error = std::get_if<UrlError>(&parsed)) {
    return UrlPatternError{"the hostname \"" + *text + "\" of a URL pattern is not a valid host: " + error->reason};
  }
  const auto& host = std::get<std::string>(parsed);
  if (host != *text) {
    return UrlPatternError{"the hostname \"" + *text + "\" of a URL pattern is written \"" + host + "\" in an address"};
  }
  return std::nullopt;
}

// A parsed address has its port in decimal, without leading zeros, at most 65535.
std::optional<UrlPatternError> check_literal_port(const UrlPattern::Component& port) {
  const auto text = literal_text(port);
  if (!text || text->empty()) return std::nullopt;
  // "0" alone is allowed, but "080" is refused.
  if (text->size() > 1 && text->front() == '0') {
    return UrlPatternError{"the port \"" + *text + "\" of a URL pattern has a leading zero"};
  }
  // Only digits reach this point, since port literals allow nothing else. The size test runs
  // first, so stoul never sees a long number: "123456" fails on size, "65536" on value.
  if (text->size() > 5 || std::stoul(*text) > 65535) {
    return UrlPatternError{"the port \"" + *text + "\" of a URL pattern is out of range"};
  }
  return std::nullopt;
}

// ---- The constructor string ---------------------------------------------

enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

// init, authority and done have no component, so leaving those states records no text.
std::optional<ComponentId> component_of(State state) {
  switch (state) {
    case State::protocol:
      return protocol_component;
    case State::username:
      return username_component;
    case State::password:
      return password_component;
    case State::hostname:
      return hostname_component;
    case State::port:
      return port_component;
    case State::pathname:
      return pathname_component;
    case State::search:
      return search_component;
    case State::hash:
      return hash_component;
    default:
      return std::nullopt;
  }
}

// Splits the constructor string into the texts of its components, the way
// the URL Pattern Standard's constructor-string parser does (without groups,
// which the tokens already refuse).
class ConstructorStringParser {
 public:
  // input_ must be the text the tokens were read from, because component texts are cut from it by
  // token offsets. It is a view, so that text must outlive the parser.
  ConstructorStringParser(std::string_view input, Tokens tokens) : input_(input), tokens_(std::move(tokens)) {}

  std::variant<std::array<std::optional<std::string>, component_count>, UrlPatternError> parse() {
    while (index_ < tokens_.size()) {
      // A step that changes state sets increment_ to 0, so the token at the new index_ is examined
      // again in the new state.
      increment_ = 1;
      if (tokens_[index_].type == TokenType::end) {
        if (state_ == State::init) {
          // No ":" was seen anywhere, so the pattern has no scheme and would be relative.
          return UrlPatternError{"a URL pattern without a scheme needs a base address"};
        }
        if (state_ == State::authority) {
          rewind_and_set(State::hostname);
          index_ += increment_;
          continue;
        }
        // Moving to done records the last component's text, up to the end token.
        if (auto error = change_state(State::done, 0)) return std::move(*error);
        break;
      }
      if (auto error = step()) return std::move(*error);
      index_ += increment_;
    }
    // Once a hostname is given, a missing port becomes "" rather than "*". The pattern then
    // matches only addresses with an empty port text.
    if (result_[hostname_component] && !result_[port_component]) result_[port_component] = "";
    return result_;
  }

 private:
  // Lookups past the end return the end token, so index_ + 1 and index_ + 2 are always readable.
  const Token& token_at(std::size_t i) const { return i < tokens_.size() ? tokens_[i] : tokens_.back(); }
  // Plain, escaped and lenient invalid characters all count. This lets the scheme's ":" and a bare
  // trailing "\" act as separators or text.
  bool is_plain_char(std::size_t i, char value) const {
    const Token& token = token_at(i);
    return token.value.size() == 1 && token.value[0] == value &&
           (token.type == TokenType::character || token.type == TokenType::escaped_character ||
            token.type == TokenType::invalid_character);
  }
  // An other_modifier "?" starts the search unless it follows a group or "*". In "/a?x" the search
  // begins; in "/:id?" the "?" stays in the path, where compile_component refuses it.
  bool is_search_prefix() const {
    if (is_plain_char(index_, '?')) return true;
    if (token_at(index_).value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = token_at(index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::asterisk;
  }
  bool is_hash_prefix() const { return is_plain_char(index_, '#'); }
  bool is_pathname_start() const { return is_plain_char(index_, '/'); }
  bool is_colon() const { return is_plain_char(index_, ':'); }
  bool is_identity_terminator() const { return is_plain_char(index_, '@'); }

  // Slices the raw input, so escapes stay in the component text for strict recompilation.
  std::string component_text() const {
    const std::size_t from = token_at(component_start_).index;
    const std::size_t to = token_at(index_).index;
    return std::string(input_.substr(from, to - from));
  }

  // Returns to the current component's first token and scans it again in the new state.
  void rewind_and_set(State state) {
    index_ = component_start_;
    increment_ = 0;
    state_ = state;
  }

  std::optional<UrlPatternError> change_state(State next, std::size_t skip) {
    if (auto component = component_of(state_)) result_[*component] = component_text();
    if (state_ != State::init && next != State::done) {
      const bool before_host = state_ == State::protocol || state_ == State::authority || state_ == State::username ||
                               state_ == State::password;
      const bool before_path = before_host || state_ == State::hostname || state_ == State::port;
      if (before_host && !result_[hostname_component] &&
          (next == State::port || next == State::pathname || next == State::search || next == State::hash)) {
        result_[hostname_component] = "";
      }
      if (before_path && !result_[pathname_component] && (next == State::search || next == State::hash)) {
        result_[pathname_component] = protocol_is_special_ ? "/" : "";
      }
      if ((before_path || state_ == State::pathname) && !result_[search_component] && next == State::hash) {
        result_[search_component] = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
    return std::nullopt;
  }

  std::optional<UrlPatternError> step() {
    switch (state_) {
      case State::init:
        if (is_colon()) rewind_and_set(State::protocol);
        return std::nullopt;
      case State::protocol: {
        if (!is_colon()) return std::nullopt;
        // The protocol is compiled here only to learn whether it is special. parse compiles it
        // again later from the recorded text.
        auto protocol = compile_component(component_text(), protocol_component, '\0');
        if (auto* error = std::get_if<UrlPatternError>(&protocol)) return std::move(*error);
        protocol_is_special_ = matches_special_scheme(std::get<UrlPattern::Component>(protocol));
        if (is_plain_char(index_ + 1, '/') && is_plain_char(index_ + 2, '/')) {
          // A skip of 3 passes the ":" and both slashes, so the authority starts after "//".
          return change_state(State::authority, 3);
        }
        // Without "//", a special scheme still reads an authority, as in "https:a.com". Any other
        // scheme goes straight to its path, so "foo:/bar" has the path "/bar".
        return change_state(protocol_is_special_ ? State::authority : State::pathname, 1);
      }
      case State::authority:
        // A "@" anywhere in the authority means it holds credentials, so it rescans from the start
        // as username.
        if (is_identity_terminator()) {
          rewind_and_set(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set(State::hostname);
        }
        return std::nullopt;
      case State::username:
        if (is_colon()) return change_state(State::password, 1);
        if (is_identity_terminator()) return change_state(State::hostname, 1);
        return std::nullopt;
      case State::password:
        if (is_identity_terminator()) return change_state(State::hostname, 1);
        return std::nullopt;
      case State::hostname:
        if (is_plain_char(index_, '[')) {
          ++bracket_depth_;
        } else if (is_plain_char(index_, ']')) {
          if (bracket_depth_ > 0) --bracket_depth_;
        } else if (is_colon() && bracket_depth_ == 0) {
          return change_state(State::port, 1);
        } else if (is_pathname_start()) {
          // A skip of 0 keeps the "/" as the first byte of the path.
          return change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
          return change_state(State::search, 1);
        } else if (is_hash_prefix()) {
          return change_state(State::hash, 1);
        }
        return std::nullopt;
      case State::port:
        if (is_pathname_start()) return change_state(State::pathname, 0);
        if (is_search_prefix()) return change_state(State::search, 1);
        if (is_hash_prefix()) return change_state(State::hash, 1);
        return std::nullopt;
      case State::pathname:
        if (is_search_prefix()) return change_state(State::search, 1);
        if (is_hash_prefix()) return change_state(State::hash, 1);
        return std::nullopt;
      case State::search:
        if (is_hash_prefix()) return change_state(State::hash, 1);
        return std::nullopt;
      case State::hash:
      case State::done:
        return std::nullopt;
    }
    return std::nullopt;
  }

  std::string_view input_;
  Tokens tokens_;
  std::array<std::optional<std::string>, component_count> result_;
  State state_ = State::init;
  std::size_t index_ = 0;
  // How many tokens the main loop advances after a step: 1 normally, 0 after a state change or a
  // rewind.
  std::size_t increment_ = 1;
  // The token index where the current component's text begins.
  std::size_t component_start_ = 0;
  int bracket_depth_ = 0;
  // Set when the protocol is read, and used by change_state for the implied pathname "/".
  bool protocol_is_special_ = false;
};

}  // namespace

// Whether the parts can cover `value` exactly. Tracks every position that the
// parts so far can reach, so wildcards never backtrack exponentially.
bool UrlPattern::Component::matches(std::string_view value) const {
  const std::size_t n = value.size();
  // reach[p] means the parts so far can cover exactly value[0, p). Each part builds next from
  // reach. The work is about parts times length, plus the length of each literal compared.
  std::vector<char> reach(n + 1, 0);
  std::vector<char> next(n + 1, 0);
  reach[0] = 1;
  for (const Part& part : parts) {
    std::fill(next.begin(), next.end(), 0);
    switch (part.kind) {
      case Part::Kind::fixed:
        // A fixed part moves each reachable position forward by its length, but only where its
        // text appears at that position.
        for (std::size_t p = 0; p + part.text.size() <= n; ++p) {
          if (reach[p] && value.substr(p, part.text.size()) == part.text) {
            next[p + part.text.size()] = 1;
          }
        }
        break;
      case Part::Kind::full_wildcard: {
        bool reached = false;
        // A full wildcard matches zero or more bytes, so every position at or after the first
        // reachable one becomes reachable.
        for (std::size_t p = 0; p <= n; ++p) {
          reached = reached || reach[p];
          next[p] = reached ? 1 : 0;
        }
        break;
      }
      case Part::Kind::segment_wildcard: {
        // One or more bytes, none of them the delimiter.
        bool active = false;
        // active holds while some reachable start lies behind q with no delimiter since. For "a.b"
        // with '.' and reach[0], only next[1] is set, so ":sub" covers "a" and nothing longer.
        for (std::size_t q = 1; q <= n; ++q) {
          if (delimiter != '\0' && value[q - 1] == delimiter) {
            active = false;
          } else if (reach[q - 1]) {
            active = true;
          }
          next[q] = active ? 1 : 0;
        }
        break;
      }
    }
    reach.swap(next);
  }
  // A component with no parts matches only the empty text.
  return reach[n] != 0;
}

std::variant<UrlPattern, UrlPatternError> UrlPattern::parse(std::string_view pattern_text) {
  // Read leniently, so the scheme's ":" before "//" survives. Group tokens are refused here,
  // before the parser runs.
  auto tokenized = tokenize(pattern_text, /*lenient=*/true);
  if (auto* error = std::get_if<UrlPatternError>(&tokenized)) return std::move(*error);
  for (const Token& token : std::get<Tokens>(tokenized)) {
    if (token.type == TokenType::unsupported) {
      return UrlPatternError{"groups in URL patterns are not supported"};
    }
  }
  auto parsed = ConstructorStringParser(pattern_text, std::move(std::get<Tokens>(tokenized))).parse();
  if (auto* error = std::get_if<UrlPatternError>(&parsed)) return std::move(*error);
  auto texts = std::get<0>(std::move(parsed));

  // What the pattern leaves out matches anything.
  for (auto& text : texts) {
    // Every component is set from here on, so the dereferences below cannot hit an empty optional.
    if (!text) text = "*";
  }
  // A scheme's default port is the same as no port, as in a parsed address.
  const std::string scheme = ascii_lower(*texts[protocol_component]);
  for (const auto& [special, port] : special_schemes) {
    if (scheme == special && *texts[port_component] == port) *texts[port_component] = "";
  }

  UrlPattern pattern;
  pattern.text_ = std::string(pattern_text);
  const std::array<ComponentId, component_count> order{protocol_component, username_component, password_component,
                                                       hostname_component, port_component,     pathname_component,
                                                       search_component,   hash_component};
  std::array<UrlPattern::Component*, component_count> targets{
      &pattern.protocol_, &pattern.username_, &pattern.password_, &pattern.hostname_,
      &pattern.port_,     &pattern.pathname_, &pattern.search_,   &pattern.hash_};
  // The protocol is compiled before the pathname, because the pathname's delimiter depends on
  // pattern.protocol_.
  for (ComponentId component : order) {
    char delimiter = '\0';
    // Groups in a hostname do not cross ".". Groups in a pathname stop at "/" only when the
    // protocol may be special; otherwise they have no delimiter.
    if (component == hostname_component) delimiter = '.';
    if (component == pathname_component && matches_special_scheme(pattern.protocol_)) {
      delimiter = '/';
    }
    auto compiled = compile_component(*texts[component], component, delimiter);
    if (auto* error = std::get_if<UrlPatternError>(&compiled)) return std::move(*error);
    *targets[component] = std::move(std::get<UrlPattern::Component>(compiled));
  }
  // Host rewriting applies only to special schemes, so other schemes keep any literal host.
  if (matches_special_scheme(pattern.protocol_)) {
    if (auto error = check_literal_hostname(pattern.hostname_)) return std::move(*error);
  }
  // Runs for every scheme.
  if (auto error = check_literal_port(pattern.port_)) return std::move(*error);
  return pattern;
}

bool UrlPattern::matches(const Url& address) const {
  // An absent query or fragment compares as "", so "?" with nothing after it and no query at all
  // match the same patterns.
  return protocol_.matches(address.scheme()) && username_.matches(address.username()) &&
         password_.matches(address.password()) && hostname_.matches(address.hostname()) &&
         port_.matches(address.port_text()) && pathname_.matches(address.pathname()) &&
         search_.matches(address.query().value_or("")) && hash_.matches(address.fragment().value_or(""));
}

}  // namespace ozc
