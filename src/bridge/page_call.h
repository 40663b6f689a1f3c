#pragma once
// One call from a page as the shell sees it, the message that the message
// way carries, and what a command gives back.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/header_values.h"
#include "support/url.h"

namespace ozc {

using RawBytes = std::vector<std::uint8_t>;

// A call's body: raw bytes, or a JSON value.
using CallBody = std::variant<RawBytes, nlohmann::json>;

struct PageCall {
  std::string command;         // the command's full name as the page sent it
  std::uint32_t callback = 0;  // page callback for a success value
  std::uint32_t error = 0;     // page callback for an error value
  Url origin;                  // where the call comes from
  CallBody body;
  HeaderList headers;
  std::string invoke_key;
};

// The application's own handler of page calls; answers whether it took the call.
using InvokeHandler = std::function<bool(PageCall&& call)>;

struct PageMessageOptions {
  HeaderList headers;
  // Read, but the scheme way is never retried on this platform.
  bool custom_protocol_ipc_blocked = false;
};

// The JSON text of the message way, as an object or as an array of these
// members in this order.
struct PageMessage {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  nlohmann::json payload;
  std::optional<PageMessageOptions> options;
  std::string invoke_key;
};

// What a command gives back.
struct CallAnswer {
  struct JsonSuccess {
    std::string json_text;
  };
  struct BytesSuccess {
    RawBytes bytes;
  };
  struct Error {
    nlohmann::json value;
  };
  std::variant<JsonSuccess, BytesSuccess, Error> outcome;

  static CallAnswer json(std::string json_text) { return {JsonSuccess{std::move(json_text)}}; }
  static CallAnswer bytes(RawBytes bytes) { return {BytesSuccess{std::move(bytes)}}; }
  // An error whose value is a JSON string holding `text`: every refusal is one.
  static CallAnswer error_text(std::string text) { return {Error{nlohmann::json(std::move(text))}}; }

  bool is_error() const { return std::holds_alternative<Error>(outcome); }
};

// Hands a call's answer to the page, with the call's two callback numbers.
// Called at most once; a call dropped without an answer never calls it.
using CallResponder = std::function<void(CallAnswer answer, std::uint32_t callback, std::uint32_t error)>;

}  // namespace ozc
