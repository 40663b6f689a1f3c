/*
 * Reads the JSON that pages post on the message way and turns it into a page call for the gate.
 * parse_page_message reads the text through read_json with a DuplicateWatch and takes an object or
 * a six-element array. message_from_members then checks each member's type in message order and
 * stops at the first failure. handle_ipc_post_message drops a message without a word when its text
 * or frame address is not valid UTF-8, the address is not a URL or the web view is gone. It
 * reports parse failures to the page console and dispatches the rest with a responder that answers
 * by script.
 */
#include "bridge/page_message.h"

#include <array>
#include <set>
#include <vector>

#include "bridge/json_reader.h"
#include "bridge/page_names.h"
#include "bridge/script_literal.h"
#include "support/utf8.h"

namespace ozc {

namespace {

using nlohmann::json;
// Why a member of the message could not be read, kept apart from the text
// values that the readers give.
struct MessageReadFailure {
  std::string text;
};

constexpr std::string_view kOptionsMember = "options";
constexpr std::string_view kHeadersMember = "headers";
constexpr std::string_view kBlockedMember = "customProtocolIpcBlocked";
// Array positions follow message_members: cmd 0, callback 1, error 2, payload 3, options 4, invoke
// key 5.
constexpr std::size_t kOptionsIndex = 4;  // in the array form
constexpr std::size_t kMessageMembers = 6;

std::array<std::string_view, kMessageMembers> message_members() {
  return {"cmd", "callback", "error", "payload", kOptionsMember, page_names::kInvokeKeyField};
}

// Watches the parse for a member given twice in the message object or its
// options object, which the parsed value would otherwise hide (the last wins).
class DuplicateWatch {
 public:
  // One frame per open container: the outermost is the message, a container directly inside it at
  // member "options" or position 4 is the options, and everything deeper is Other.
  void operator()(int, json::parse_event_t event, const json& parsed) {
    using Event = json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        // The role is decided from the parent's current key or index before the new frame is
        // pushed.
        frames_.push_back({event == Event::object_start, role_of_new_container(), {}, {}, 0});
        break;
      case Event::key: {
        Frame& frame = frames_.back();
        frame.key = parsed.get<std::string>();
        // Only watched names in the message and options frames are recorded; a repeat throws, and
        // read_json turns it into the failure, so {"cmd":"a","cmd":"b"} fails with "duplicate
        // field `cmd`". Unwatched names may repeat.
        if (frame.role != Role::Other && is_watched(frame.role, frame.key) && !frame.seen.insert(frame.key).second)
          throw JsonReadFailure{"duplicate field `" + frame.key + "`"};
        break;
      }
      case Event::object_end:
      case Event::array_end:
        // A finished container counts as one element of its parent, so an array's index moves past
        // it.
        frames_.pop_back();
        element_done();
        break;
      case Event::value:
        element_done();
        break;
    }
  }

 private:
  enum class Role { Message, Options, Other };
  struct Frame {
    bool is_object;
    Role role;
    std::set<std::string> seen;
    std::string key;    // the member being read, in an object
    std::size_t index;  // the element being read, in an array
  };

  Role role_of_new_container() const {
    if (frames_.empty()) return Role::Message;
    const Frame& parent = frames_.back();
    // frames_.size() == 1 means the parent is the message itself; only its direct children can be
    // the options.
    if (frames_.size() != 1) return Role::Other;
    const bool options = parent.is_object ? parent.key == kOptionsMember : parent.index == kOptionsIndex;
    return options ? Role::Options : Role::Other;
  }

  static bool is_watched(Role role, const std::string& key) {
    // Inside options only "headers" and "customProtocolIpcBlocked" are watched; in the message,
    // the six member names.
    if (role == Role::Options) return key == kHeadersMember || key == kBlockedMember;
    for (std::string_view member : message_members())
      if (key == member) return true;
    return false;
  }

  void element_done() {
    if (!frames_.empty() && !frames_.back().is_object) ++frames_.back().index;
  }

  std::vector<Frame> frames_;
};

std::string type_name_of(const json& value) { return value.type_name(); }

std::variant<std::string, MessageReadFailure> read_string(const json& value, std::string_view what) {
  if (!value.is_string())
    return MessageReadFailure{"invalid type: " + type_name_of(value) + ", expected a string for `" + std::string(what) +
                              "`"};
  return value.get<std::string>();
}

std::variant<std::uint32_t, MessageReadFailure> read_u32(const json& value, std::string_view what) {
  // Example: 7 gives 7; 4294967296 and -1 are integers out of range and fail as "invalid value";
  // 1.0, a string or null fail as "invalid type".
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFFFFFFu)
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
  if (value.is_number_integer() || value.is_number_unsigned())
    return MessageReadFailure{"invalid value: " + value.dump() + ", expected u32 for `" + std::string(what) + "`"};
  return MessageReadFailure{"invalid type: " + type_name_of(value) + ", expected u32 for `" + std::string(what) + "`"};
}

std::variant<std::optional<PageMessageOptions>, MessageReadFailure> read_options(const json& value) {
  // A null or absent options member reads as no options.
  if (value.is_null()) return std::optional<PageMessageOptions>();
  if (!value.is_object())
    return MessageReadFailure{"invalid type: " + type_name_of(value) + ", expected an object for `options`"};
  PageMessageOptions options;
  // The blocked flag is checked before the headers whatever their order in the text, so a bad flag
  // is reported first.
  if (auto blocked = value.find(kBlockedMember); blocked != value.end()) {
    if (!blocked->is_boolean())
      return MessageReadFailure{"invalid type: " + type_name_of(*blocked) + ", expected a boolean for `" +
                                std::string(kBlockedMember) + "`"};
    options.custom_protocol_ipc_blocked = blocked->get<bool>();
  }
  if (auto headers = value.find(kHeadersMember); headers != value.end()) {
    if (!headers->is_object())
      return MessageReadFailure{"invalid type: " + type_name_of(*headers) + ", expected a map for `headers`"};
    // Each header must be a string with a valid name and value; the first bad one fails the whole
    // message, and the headers are added in the parsed object's order.
    for (const auto& [name, header_value] : headers->items()) {
      if (!header_value.is_string())
        return MessageReadFailure{"invalid type: " + type_name_of(header_value) + ", expected a string for header `" +
                                  name + "`"};
      const std::string& text = header_value.get_ref<const std::string&>();
      if (!is_valid_header_name(name) || !is_valid_header_value(text))
        return MessageReadFailure{"invalid header `" + name + "` `" + text + "`"};
      options.headers.add(name, text);
    }
  }
  return std::optional<PageMessageOptions>(std::move(options));
}

// The members in message order; an absent `options` is null.
std::variant<PageMessage, MessageReadFailure> message_from_members(
    const std::array<const json*, kMessageMembers>& members) {
  // Stands in for an absent options member so read_options sees null.
  static const json kNull;
  const auto names = message_members();
  // Every member but options must be present; the first missing one in message order is named.
  for (std::size_t i = 0; i < kMessageMembers; ++i)
    if (!members[i] && i != kOptionsIndex) return MessageReadFailure{"missing field `" + std::string(names[i]) + "`"};

  PageMessage message;
  auto cmd = read_string(*members[0], names[0]);
  if (auto* failure = std::get_if<MessageReadFailure>(&cmd)) return std::move(*failure);
  message.cmd = std::move(std::get<std::string>(cmd));

  auto callback = read_u32(*members[1], names[1]);
  if (auto* failure = std::get_if<MessageReadFailure>(&callback)) return std::move(*failure);
  message.callback = std::get<std::uint32_t>(callback);

  auto error = read_u32(*members[2], names[2]);
  if (auto* failure = std::get_if<MessageReadFailure>(&error)) return std::move(*failure);
  message.error = std::get<std::uint32_t>(error);

  // The payload may be any JSON value and is copied unchecked.
  message.payload = *members[3];

  auto options = read_options(members[kOptionsIndex] ? *members[kOptionsIndex] : kNull);
  if (auto* failure = std::get_if<MessageReadFailure>(&options)) return std::move(*failure);
  message.options = std::move(std::get<std::optional<PageMessageOptions>>(options));

  auto key = read_string(*members[5], names[5]);
  if (auto* failure = std::get_if<MessageReadFailure>(&key)) return std::move(*failure);
  message.invoke_key = std::move(std::get<std::string>(key));
  return message;
}

}  // namespace

std::variant<PageMessage, std::string> parse_page_message(std::string_view text) {
  auto parsed = read_json(text, DuplicateWatch());
  if (auto* failure = std::get_if<std::string>(&parsed)) return std::move(*failure);
  const json& value = std::get<json>(parsed);

  // Null pointers mark members not found; in the object form unknown members are ignored.
  std::array<const json*, kMessageMembers> members{};
  if (value.is_object()) {
    const auto names = message_members();
    for (std::size_t i = 0; i < kMessageMembers; ++i)
      if (auto found = value.find(names[i]); found != value.end()) members[i] = &*found;
  } else if (value.is_array()) {
    // The array must have exactly six elements, so in that form options is always present, and may
    // be null.
    if (value.size() != kMessageMembers)
      return "invalid length " + std::to_string(value.size()) + ", expected an array of 6 elements";
    for (std::size_t i = 0; i < kMessageMembers; ++i) members[i] = &value[i];
  } else {
    return "invalid type: " + type_name_of(value) + ", expected a call message object or array";
  }
  auto message = message_from_members(members);
  if (auto* failure = std::get_if<MessageReadFailure>(&message)) return std::move(failure->text);
  return std::move(std::get<PageMessage>(message));
}

bool refuse_oversized_message(std::optional<std::string_view> webview_label, std::size_t length,
                              const ScriptEvaluator& evaluate) {
  // A length equal to the limit passes; a longer message is refused, with a console line only when
  // the web view is known.
  if (length <= kMessageLengthLimit) return false;
  if (webview_label)
    evaluate("console.error(" +
             json_string("ipc message refused unread: " + std::to_string(length) + " characters, over the limit of " +
                         std::to_string(kMessageLengthLimit)) +
             ")");
  return true;
}

void handle_ipc_post_message(const IpcGate& gate, std::optional<std::string_view> webview_label, std::string_view body,
                             std::string_view frame_address, const ScriptEvaluator& evaluate) {
  // These drops are silent: no console line and no answer.
  if (!is_valid_utf8(body) || !is_valid_utf8(frame_address)) return;
  std::optional<Url> origin = Url::parse_opt(frame_address);
  if (!origin) return;
  if (!webview_label) return;

  auto message = parse_page_message(body);
  if (auto* failure = std::get_if<std::string>(&message)) {
    // The reader's "last read" text may end inside a character; the script must be valid UTF-8.
    evaluate("console.error(" + json_string(utf8_lossy(*failure)) + ")");
    return;
  }
  PageMessage& parsed = std::get<PageMessage>(message);

  PageCall call;
  call.command = std::move(parsed.cmd);
  call.callback = parsed.callback;
  call.error = parsed.error;
  call.origin = std::move(*origin);
  call.body = std::move(parsed.payload);
  // Only the headers of the options reach the call; the blocked flag is read and not carried
  // further.
  if (parsed.options) call.headers = std::move(parsed.options->headers);
  call.invoke_key = std::move(parsed.invoke_key);

  // The closure keeps its own copy of `evaluate`, so a later answer can still run script, and
  // replies with the call's callback numbers.
  dispatch_ipc_request(gate, *webview_label, std::move(call),
                       [evaluate](const CallAnswer& answer, std::uint32_t callback, std::uint32_t error) {
                         reply_by_script(answer, callback, error, evaluate);
                       });
}

}  // namespace ozc
