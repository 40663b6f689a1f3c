/*
 * Matches a label against a shell-style glob in which "*" matches any run, "?" one character, "\"
 * escapes the next character, and "[...]" matches a set. A set may hold ranges, "!" or "^"
 * negation, and "[:name:]" classes. glob_match walks pattern and text with two indexes and keeps
 * one backtrack point at the last "*". It calls match_bracket for each set, which uses
 * is_class_name and in_class for class members. Characters compare as unsigned bytes.
 */
#include "definition/glob_match.h"

#include <cstddef>
#include <optional>

namespace ozc {
namespace {

// Classes are ASCII only: bytes from 0x80 fall in no class. An unknown name gives false here.
bool in_class(std::string_view name, unsigned char c) {
  const bool upper = c >= 'A' && c <= 'Z';
  const bool lower = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';
  if (name == "alpha") return upper || lower;
  if (name == "digit") return digit;
  if (name == "alnum") return upper || lower || digit;
  if (name == "upper") return upper;
  if (name == "lower") return lower;
  // Tab through carriage return are bytes 9 to 13.
  if (name == "space") return c == ' ' || (c >= '\t' && c <= '\r');
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "punct") return c > ' ' && c < 0x7F && !(upper || lower || digit);
  if (name == "print") return c >= ' ' && c < 0x7F;
  if (name == "graph") return c > ' ' && c < 0x7F;
  if (name == "cntrl") return c < ' ' || c == 0x7F;
  if (name == "xdigit") return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return false;
}

// Checked apart from in_class so that an unknown name makes the whole set fail, not just that
// member.
bool is_class_name(std::string_view name) {
  for (std::string_view known :
       {"alpha", "digit", "alnum", "upper", "lower", "space", "blank", "punct", "print", "graph", "cntrl", "xdigit"}) {
    if (name == known) return true;
  }
  return false;
}

struct BracketResult {
  bool matched = false;
  std::size_t end = 0;  // index just past the closing "]"
};

// Reads the set that starts at pattern[start] == '[' and tests `c` against
// it. No result when the set has no closing "]": the "[" is then literal.
std::optional<BracketResult> match_bracket(std::string_view pattern, std::size_t start, unsigned char c) {
  std::size_t i = start + 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  bool matched = false;
  bool unknown_class = false;  // such a set matches nothing
  bool first = true;
  while (i < pattern.size()) {
    // A "]" directly after "[" or "[!" is a member: "[]a]" matches "]" or "a".
    if (pattern[i] == ']' && !first) {
      // Negation flips the result, but an unknown class still forces false.
      return BracketResult{!unknown_class && matched != negated, i + 1};
    }
    first = false;
    if (pattern[i] == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
      // Without a closing ":]" the "[" is read as an ordinary member.
      const std::size_t close = pattern.find(":]", i + 2);
      if (close != std::string_view::npos) {
        const std::string_view name = pattern.substr(i + 2, close - (i + 2));
        unknown_class = unknown_class || !is_class_name(name);
        matched = matched || in_class(name, c);
        i = close + 2;
        continue;
      }
    }
    unsigned char low = static_cast<unsigned char>(pattern[i]);
    if (low == '\\' && i + 1 < pattern.size()) low = static_cast<unsigned char>(pattern[++i]);
    ++i;
    unsigned char high = low;
    // A "-" before "]" is literal: "[a-]" matches "a" or "-". A reversed range such as "z-a"
    // matches nothing.
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      high = static_cast<unsigned char>(pattern[i + 1]);
      i += 2;
      if (high == '\\' && i < pattern.size()) high = static_cast<unsigned char>(pattern[i++]);
    }
    matched = matched || (c >= low && c <= high);
  }
  // The pattern ended before any closing "]".
  return std::nullopt;
}

}  // namespace

// Iterative matching with one backtrack point for the last "*": a later "*"
// supersedes an earlier one, so the work stays linear in practice.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::optional<std::size_t> star_p;
  std::size_t star_t = 0;
  // The loop is driven by the text; pattern left over is checked after it.
  while (t < text.size()) {
    if (p < pattern.size()) {
      const char pc = pattern[p];
      const auto c = static_cast<unsigned char>(text[t]);
      if (pc == '*') {
        // The star first absorbs nothing; star_p points just past it.
        star_p = ++p;
        star_t = t;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pc == '[') {
        if (auto bracket = match_bracket(pattern, p, c)) {
          if (bracket->matched) {
            p = bracket->end;
            ++t;
            continue;
          }
        } else if (c == '[') {
          ++p;
          ++t;
          continue;
        }
      } else {
        std::size_t literal = p;
        if (pc == '\\') {
          if (p + 1 == pattern.size()) return false;  // a dangling escape: an invalid pattern
          literal = p + 1;
        }
        if (static_cast<unsigned char>(pattern[literal]) == c) {
          p = literal + 1;
          ++t;
          continue;
        }
      }
    }
    // On a mismatch the last star absorbs one more character and matching retries after it. For
    // "a*c" against "abc", "c" fails on "b", the star takes "b", and then "c" matches.
    if (!star_p) return false;
    p = *star_p;
    t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace ozc
