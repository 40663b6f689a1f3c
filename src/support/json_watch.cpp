#include "support/json_watch.h"

#include <string>
#include <utility>
#include <vector>

namespace ozc {

namespace {

using nlohmann::json;
using Event = json::parse_event_t;

// nlohmann's SAX events turned into the value, as its plain DOM builder does,
// with each event shown to the watch. Every step is constant time.
class WatchedBuilder {
 public:
  WatchedBuilder(json& root, const JsonWatch& watch) : root_(root), watch_(watch) {}

  bool null() { return scalar(json(nullptr)); }
  bool boolean(bool value) { return scalar(json(value)); }
  bool number_integer(json::number_integer_t value) { return scalar(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return scalar(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t& /*text*/) { return scalar(json(value)); }
  bool string(json::string_t& value) { return scalar(json(std::move(value))); }
  bool binary(json::binary_t& value) { return scalar(json(std::move(value))); }

  bool start_object(std::size_t /*elements*/) { return open(Event::object_start, json::value_t::object); }
  bool start_array(std::size_t /*elements*/) { return open(Event::array_start, json::value_t::array); }
  bool end_object() { return close(Event::object_end); }
  bool end_array() { return close(Event::array_end); }

  bool key(json::string_t& name) {
    const json key(std::move(name));
    watch_(depth(), Event::key, key);
    // A second member of the same name takes the first one's place, as in a plain parse.
    member_ = &(*open_.back())[key.get_ref<const std::string&>()];
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/, const Exception& failure) {
    throw failure;
  }

 private:
  int depth() const { return static_cast<int>(open_.size()); }

  // Puts `value` where the parse stands: the root, the open array's end or the member just named.
  json& place(json&& value) {
    if (open_.empty()) return root_ = std::move(value);
    if (open_.back()->is_array()) return open_.back()->emplace_back(std::move(value));
    return *member_ = std::move(value);
  }

  bool scalar(json&& value) {
    watch_(depth(), Event::value, place(std::move(value)));
    return true;
  }

  bool open(Event event, json::value_t type) {
    static const json kDiscarded(json::value_t::discarded);
    watch_(depth(), event, kDiscarded);
    open_.push_back(&place(json(type)));
    return true;
  }

  bool close(Event event) {
    json& done = *open_.back();
    open_.pop_back();
    watch_(depth(), event, done);
    return true;
  }

  json& root_;
  const JsonWatch& watch_;
  std::vector<json*> open_;  // the containers being read, innermost last
  json* member_ = nullptr;   // the object member whose value comes next
};

}  // namespace

json parse_json_watched(std::string_view text, const JsonWatch& watch) {
  json root;
  WatchedBuilder builder(root, watch);
  // The builder throws at the first error, so the parse ends only with the whole value.
  json::sax_parse(text.begin(), text.end(), &builder);
  return root;
}

}  // namespace ozc
