/*
 * Parses URL strings into Url values with the URL Standard's basic URL parser, optionally
 * resolving them against a base URL, and serializes the result into href. Url::parse strips the
 * input, and a Parser then walks it byte by byte. Each step handles one state, may move the
 * pointer back or ahead, and collects text in a shared buffer that the authority, host, port, path
 * and query states consume. Host parsing goes through url_detail::parse_host. The accessors
 * rebuild pathname, search and hash from the stored parts, and the origin helpers look through
 * blob: URLs whose inner URL is http or https.
 */
#include "support/url.h"

#include <array>
#include <utility>

#include "support/ascii.h"
#include "support/percent_encoding.h"
#include "support/url_host.h"
#include "support/utf8.h"

namespace ozc {
namespace {

using url_detail::append_percent_encoded;
using url_detail::EncodeSet;

// Marks the position past the last byte. Bytes are read as unsigned char (0 to 255), so -1 never
// matches one.
constexpr int kEof = -1;

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// Both "C:" and "c|" count here; only the ':' form counts as normalized.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  // "C:", "C:/x" and "C:#f" qualify; "C:x" does not, so it is read as an ordinary segment.
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// Comparison ignores case, so "%2E" and ".%2E" count as dot segments too.
bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignoring_ascii_case(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.") ||
         equals_ignoring_ascii_case(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go, and so does every tab and newline.
std::string strip_input(std::string_view input) {
  size_t begin = 0;
  size_t end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r') out += input[i];
  }
  return utf8_lossy(out);
}

enum class State {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

// The basic URL parser, without state override: a state machine walking the
// input one byte at a time. Every delimiter is ASCII, so bytes of multi-byte
// UTF-8 sequences simply travel into buffers or get percent-encoded.
class Parser {
 public:
  // base may be null and is only read; it must stay alive until run returns.
  Parser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

  // Steps once for every position and once more at the end with kEof. A step that moves back at
  // the end therefore sees kEof again. For empty input without a base: kSchemeStart moves back,
  // kNoScheme reads kEof and fails with "missing scheme".
  std::variant<Url, UrlError> run() {
    for (;;) {
      const int c = pointer_ < input_.size() ? static_cast<unsigned char>(input_[pointer_]) : kEof;
      // The reason text may live in error_reason_, which still exists while UrlError copies it.
      if (auto error = step(c)) return UrlError{error};
      // A state may step back; the walk ends only when the pointer rests on the end.
      if (pointer_ != kBeforeStart && pointer_ >= input_.size()) break;
      ++pointer_;
    }
    url_.href_ = serialize(url_);
    return std::move(url_);
  }

  static std::string serialize(const Url& url) {
    std::string out = url.scheme_ + ":";
    if (url.host_) {
      out += "//";
      // Userinfo is written only when a part is non-empty, and ':' only with a password: username
      // "u" and host "h" give "//u@h".
      if (!url.username_.empty() || !url.password_.empty()) {
        out += url.username_;
        if (!url.password_.empty()) out += ":" + url.password_;
        out += "@";
      }
      out += *url.host_;
      if (url.port_) out += ":" + std::to_string(*url.port_);
    }
    // Without a host, a path whose first segment is empty would print as "//" and read back as an
    // authority. Path {"", "x"} gives "s:/.//x".
    if (!url.host_ && !url.opaque_path_ && url.path_.size() > 1 && url.path_[0].empty()) out += "/.";
    out += url.pathname();
    if (url.query_) out += "?" + *url.query_;
    if (url.fragment_) out += "#" + *url.fragment_;
    return out;
  }

 private:
  // Reads the scheme stored so far, so it is false until the scheme state or kRelative has set
  // one.
  bool special() const { return is_special_scheme(url_.scheme_); }
  std::string_view remaining() const {
    // The bytes after the pointer, used to look ahead; empty at or past the last byte.
    return pointer_ + 1 < input_.size() ? std::string_view(input_).substr(pointer_ + 1) : std::string_view();
  }
  std::string_view from_pointer() const {
    return pointer_ < input_.size() ? std::string_view(input_).substr(pointer_) : std::string_view();
  }
  // Moves the pointer one back so that the loop's increment lands on the same byte.
  void back() { --pointer_; }
  // The loop's increment wraps this to 0 and restarts at the first byte. A back() on byte 0
  // produces the same value, which is why run's end test excludes it.
  static constexpr size_t kBeforeStart = static_cast<size_t>(-1);

  void shorten_path() {
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }

  // Copies only the authority; callers decide whether the base path and query come too.
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }

  // Parses buffer_ as the host, passing true as the second argument for non-special schemes. On
  // failure the reason is kept in error_reason_, so the returned pointer stays valid after this
  // returns. For file URLs, "localhost" becomes the empty host.
  const char* set_host(bool for_file) {
    auto host = url_detail::parse_host(buffer_, !special());
    if (auto* error = std::get_if<UrlError>(&host)) {
      error_reason_ = std::move(error->reason);
      return error_reason_.c_str();
    }
    url_.host_ = std::move(std::get<std::string>(host));
    if (for_file && *url_.host_ == "localhost") url_.host_ = "";
    buffer_.clear();
    return nullptr;
  }

  // Runs one state for `c`; gives a failure reason or nullptr.
  const char* step(int c) {
    // Before a scheme is known only '/' counts. Backslash joins it once the scheme is special.
    const bool slash_like = c == '/' || (special() && c == '\\');
    switch (state_) {
      case State::kSchemeStart:
        // A scheme must begin with an ASCII letter; otherwise the same byte is reread as
        // schemeless input.
        if (c != kEof && is_ascii_alpha(static_cast<char>(c))) {
          buffer_ += ascii_lower(static_cast<char>(c));
          state_ = State::kScheme;
        } else {
          state_ = State::kNoScheme;
          back();
        }
        return nullptr;

      case State::kScheme:
        if (c != kEof && (is_ascii_alpha(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) || c == '+' ||
                          c == '-' || c == '.')) {
          buffer_ += ascii_lower(static_cast<char>(c));
        } else if (c == ':') {
          url_.scheme_ = std::move(buffer_);
          // A moved-from string is left in an unspecified state, so it is cleared before later
          // states append to it.
          buffer_.clear();
          if (url_.scheme_ == "file") {
            state_ = State::kFile;
          } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
            state_ = State::kSpecialRelativeOrAuthority;
          } else if (special()) {
            state_ = State::kSpecialAuthoritySlashes;
          } else if (!remaining().empty() && remaining()[0] == '/') {
            state_ = State::kPathOrAuthority;
            ++pointer_;
          } else {
            // Anything else, such as "mailto:x", gets an opaque path holding the rest of the text.
            url_.opaque_path_ = "";
            state_ = State::kOpaquePath;
          }
        } else {
          // Not a scheme after all: start over, reading the input as relative.
          buffer_.clear();
          state_ = State::kNoScheme;
          // For example "foo/bar" collects "foo", meets '/', and is reread from its first byte as
          // a relative reference.
          pointer_ = kBeforeStart;
        }
        return nullptr;

      case State::kNoScheme:
        // With an opaque-path base, only a bare fragment like "#y" resolves; it keeps the base's
        // path and query.
        if (!base_ || (base_->opaque_path_ && c != '#')) return "missing scheme";
        if (base_->opaque_path_ && c == '#') {
          url_.scheme_ = base_->scheme_;
          url_.opaque_path_ = base_->opaque_path_;
          url_.query_ = base_->query_;
          url_.fragment_ = "";
          state_ = State::kFragment;
        } else if (base_->scheme_ != "file") {
          state_ = State::kRelative;
          back();
        } else {
          state_ = State::kFile;
          back();
        }
        return nullptr;

      case State::kSpecialRelativeOrAuthority:
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          state_ = State::kSpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state_ = State::kRelative;
          back();
        }
        return nullptr;

      case State::kPathOrAuthority:
        if (c == '/') {
          state_ = State::kAuthority;
        } else {
          state_ = State::kPath;
          back();
        }
        return nullptr;

      // The scheme comes from the base before special() is tested, so backslashes count as slashes
      // for special bases.
      case State::kRelative:
        url_.scheme_ = base_->scheme_;
        if (c == '/' || (special() && c == '\\')) {
          state_ = State::kRelativeSlash;
        } else {
          copy_authority_from_base();
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = "";
            state_ = State::kQuery;
          } else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::kFragment;
          } else if (c != kEof) {
            url_.query_.reset();
            shorten_path();
            state_ = State::kPath;
            back();
          }
        }
        return nullptr;

      case State::kRelativeSlash:
        if (special() && (c == '/' || c == '\\')) {
          state_ = State::kSpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state_ = State::kAuthority;
        } else {
          // A single "/x" keeps the base's authority but not its path.
          copy_authority_from_base();
          state_ = State::kPath;
          back();
        }
        return nullptr;

      case State::kSpecialAuthoritySlashes:
        // The two slashes are optional for special schemes: "http:h" still reaches the authority
        // state and gets host "h".
        state_ = State::kSpecialAuthorityIgnoreSlashes;
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          ++pointer_;
        } else {
          back();
        }
        return nullptr;

      case State::kSpecialAuthorityIgnoreSlashes:
        // Any run of '/' and '\\' is skipped.
        if (c != '/' && c != '\\') {
          state_ = State::kAuthority;
          back();
        }
        return nullptr;

      case State::kAuthority:
        if (c == '@') {
          // Every '@' after the first is kept as "%40" in the userinfo, so "a@b@h" gives username
          // "a%40b". Only the first ':' splits username from password; later ones are encoded.
          if (at_sign_seen_) buffer_.insert(0, "%40");
          at_sign_seen_ = true;
          for (size_t i = 0; i < buffer_.size(); ++i) {
            if (buffer_[i] == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_,
                                   std::string_view(buffer_).substr(i, 1), EncodeSet::kUserinfo);
          }
          buffer_.clear();
        } else if (c == kEof || slash_like || c == '?' || c == '#') {
          if (at_sign_seen_ && buffer_.empty()) return "missing host";
          pointer_ -= buffer_.size() + 1;
          buffer_.clear();
          state_ = State::kHost;
        } else {
          buffer_ += static_cast<char>(c);
        }
        return nullptr;

      case State::kHost:
        // Colons inside brackets stay part of the host, so "[::1]:8080" splits only at the last
        // ':'.
        if (c == ':' && !inside_brackets_) {
          if (buffer_.empty()) return "missing host";
          if (auto* error = set_host(false)) return error;
          state_ = State::kPort;
        } else if (c == kEof || slash_like || c == '?' || c == '#') {
          // Moves back so kPathStart sees the delimiter itself.
          back();
          if (special() && buffer_.empty()) return "missing host";
          if (auto* error = set_host(false)) return error;
          state_ = State::kPathStart;
        } else {
          if (c == '[') inside_brackets_ = true;
          if (c == ']') inside_brackets_ = false;
          buffer_ += static_cast<char>(c);
        }
        return nullptr;

      case State::kPort:
        if (c != kEof && is_ascii_digit(static_cast<char>(c))) {
          buffer_ += static_cast<char>(c);
        } else if (c == kEof || slash_like || c == '?' || c == '#') {
          if (!buffer_.empty()) {
            uint32_t port = 0;
            for (char d : buffer_) {
              // Checking after each digit keeps the value at most 655359, so it cannot wrap.
              // "0080" reads as 80, while "65536" fails.
              port = port * 10 + static_cast<uint32_t>(d - '0');
              if (port > 65535) return "invalid port";
            }
            const auto value = static_cast<uint16_t>(port);
            if (default_port(url_.scheme_) == value) {
              url_.port_.reset();
            } else {
              url_.port_ = value;
            }
            buffer_.clear();
          }
          state_ = State::kPathStart;
          back();
        } else {
          return "invalid port";
        }
        return nullptr;

      case State::kFile:
        url_.scheme_ = "file";
        // File URLs always have a host, the empty one unless set later.
        url_.host_ = "";
        if (c == '/' || c == '\\') {
          state_ = State::kFileSlash;
        } else if (base_ && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = "";
            state_ = State::kQuery;
          } else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::kFragment;
          } else if (c != kEof) {
            url_.query_.reset();
            // Relative to a file base, "x" replaces the last base segment, while "D:/y" drops the
            // whole base path.
            if (!starts_with_windows_drive_letter(from_pointer())) {
              shorten_path();
            } else {
              url_.path_.clear();
            }
            state_ = State::kPath;
            back();
          }
        } else {
          state_ = State::kPath;
          back();
        }
        return nullptr;

      case State::kFileSlash:
        if (c == '/' || c == '\\') {
          state_ = State::kFileHost;
        } else {
          if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
                is_normalized_windows_drive_letter(base_->path_[0])) {
              url_.path_.push_back(base_->path_[0]);
            }
          }
          state_ = State::kPath;
          back();
        }
        return nullptr;

      case State::kFileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          back();
          if (is_windows_drive_letter(buffer_)) {
            // The drive letter stays in the buffer and becomes the first path segment.
            state_ = State::kPath;
          } else if (buffer_.empty()) {
            url_.host_ = "";
            state_ = State::kPathStart;
          } else {
            if (auto* error = set_host(true)) return error;
            state_ = State::kPathStart;
          }
        } else {
          buffer_ += static_cast<char>(c);
        }
        return nullptr;

      case State::kPathStart:
        // Special schemes consume one leading slash or backslash. Non-special ones may go straight
        // to a query or fragment, or end with an empty path at kEof.
        if (special()) {
          state_ = State::kPath;
          if (c != '/' && c != '\\') back();
        } else if (c == '?') {
          url_.query_ = "";
          state_ = State::kQuery;
        } else if (c == '#') {
          url_.fragment_ = "";
          state_ = State::kFragment;
        } else if (c != kEof) {
          state_ = State::kPath;
          if (c != '/') back();
        }
        return nullptr;

      case State::kPath:
        if (c == kEof || slash_like || c == '?' || c == '#') {
          // "/a/b/.." ends as {"a", ""}, printed "/a/": the extra empty segment keeps the trailing
          // slash. A ".." or "." followed by a slash adds nothing.
          if (is_double_dot_segment(buffer_)) {
            shorten_path();
            if (!slash_like) url_.path_.emplace_back();
          } else if (is_single_dot_segment(buffer_) && !slash_like) {
            url_.path_.emplace_back();
          } else if (!is_single_dot_segment(buffer_)) {
            // Only the first segment of a file path is normalized, "C|" becoming "C:".
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) {
              buffer_[1] = ':';
            }
            url_.path_.push_back(std::move(buffer_));
          }
          buffer_.clear();
          if (c == '?') {
            url_.query_ = "";
            state_ = State::kQuery;
          } else if (c == '#') {
            url_.fragment_ = "";
            state_ = State::kFragment;
          }
        } else {
          const char ch = static_cast<char>(c);
          // '%' is not in the path set, so "%2e" reaches the buffer intact and the dot-segment
          // tests above can match it.
          append_percent_encoded(buffer_, std::string_view(&ch, 1), EncodeSet::kPath);
        }
        return nullptr;

      case State::kOpaquePath:
        if (c == '?') {
          url_.query_ = "";
          state_ = State::kQuery;
        } else if (c == '#') {
          url_.fragment_ = "";
          state_ = State::kFragment;
        } else if (c == ' ' && !remaining().empty() && (remaining()[0] == '?' || remaining()[0] == '#')) {
          // Encoded, or the path would lose the space when the query and fragment are taken off.
          *url_.opaque_path_ += "%20";
        } else if (c != kEof) {
          const char ch = static_cast<char>(c);
          // Only controls and non-ASCII bytes are encoded here, so an opaque path keeps its spaces
          // except before '?' or '#'.
          append_percent_encoded(*url_.opaque_path_, std::string_view(&ch, 1), EncodeSet::kC0Control);
        }
        return nullptr;

      case State::kQuery:
        if (c == '#' || c == kEof) {
          // The whole query is encoded at once at its end. Special schemes also encode '\'', so
          // "?a'b" stores "a%27b".
          append_percent_encoded(*url_.query_, buffer_, special() ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
          buffer_.clear();
          if (c == '#') {
            url_.fragment_ = "";
            state_ = State::kFragment;
          }
        } else {
          buffer_ += static_cast<char>(c);
        }
        return nullptr;

      case State::kFragment:
        // Every later byte, including further '#', belongs to the fragment.
        if (c != kEof) {
          const char ch = static_cast<char>(c);
          append_percent_encoded(*url_.fragment_, std::string_view(&ch, 1), EncodeSet::kFragment);
        }
        return nullptr;
    }
    return nullptr;
  }

  std::string input_;
  const Url* base_;
  Url url_;
  State state_ = State::kSchemeStart;
  std::string buffer_;
  size_t pointer_ = 0;
  // at_sign_seen_ and password_token_seen_ persist across '@' chunks of the authority;
  // inside_brackets_ follows '[' and ']' in the host.
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // Owns the text of a host failure that step hands back as a C string.
  std::string error_reason_;
};

}  // namespace

std::variant<Url, UrlError> Url::parse(std::string_view input, const Url* base) {
  return Parser(strip_input(input), base).run();
}

// Gives the URL or nothing; the failure reason is dropped.
std::optional<Url> Url::parse_opt(std::string_view input, const Url* base) {
  auto result = parse(input, base);
  if (auto* url = std::get_if<Url>(&result)) return std::move(*url);
  return std::nullopt;
}

std::string Url::host_and_port() const {
  if (!host_) return "";
  if (!port_) return *host_;
  return *host_ + ":" + std::to_string(*port_);
}

// Empty when no port is stored, which includes a scheme's default port.
std::string Url::port_text() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::pathname() const {
  if (opaque_path_) return *opaque_path_;
  std::string out;
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

// An empty query yields "" here although href still ends with "?"; hash treats an empty fragment
// the same way.
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

bool Url::is_special() const { return is_special_scheme(scheme_); }

namespace {

bool has_tuple_origin(const Url& url) {
  const auto& s = url.scheme();
  // "file" and non-special schemes are absent, so their origin is "null".
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp";
}

// The URL whose origin a blob: URL shares, when it has one.
std::optional<Url> blob_inner_url(const Url& url) {
  if (url.scheme() != "blob") return std::nullopt;
  // The blob path is parsed with no base, and only an http or https inner URL counts.
  auto inner = Url::parse_opt(url.pathname());
  if (!inner || (inner->scheme() != "http" && inner->scheme() != "https")) return std::nullopt;
  return inner;
}

}  // namespace

std::string Url::origin() const {
  if (auto inner = blob_inner_url(*this)) return inner->origin();
  if (!has_tuple_origin(*this)) return "null";
  std::string out = scheme_ + "://" + host_.value_or("");
  if (port_) out += ":" + std::to_string(*port_);
  return out;
}

bool Url::same_origin(const Url& other) const {
  const auto a_inner = blob_inner_url(*this);
  const auto b_inner = blob_inner_url(other);
  const Url& a = a_inner ? *a_inner : *this;
  const Url& b = b_inner ? *b_inner : other;
  // Two URLs with an opaque ("null") origin never match, even when identical.
  if (!has_tuple_origin(a) || !has_tuple_origin(b)) return false;
  return a.scheme_ == b.scheme_ && a.host_ == b.host_ && a.port_ == b.port_;
}

// Decodes %XX first, then passes the bytes through utf8_lossy, so escapes that form invalid UTF-8
// reach utf8_lossy too.
std::string percent_decode_utf8_lossy(std::string_view input) { return utf8_lossy(url_detail::percent_decode(input)); }

// Only these five schemes have a default port; "file" and any other scheme give nullopt.
std::optional<uint16_t> default_port(std::string_view scheme) {
  static constexpr std::array<std::pair<std::string_view, uint16_t>, 5> kPorts{
      {{"ftp", 21}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}}};
  for (const auto& [name, port] : kPorts) {
    if (name == scheme) return port;
  }
  return std::nullopt;
}

}  // namespace ozc
