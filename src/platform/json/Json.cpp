/*
 * Reads JSON text into a tree owned by Document and hands out Values, which are plain pointers to
 * nodes in that tree. parse tries the quick reader first and falls back to nlohmann's parser,
 * which also supplies the error text. The Value accessors check the node's type first and answer a
 * mismatch with an empty result instead of throwing. Values stay usable only while the tree lives:
 * they survive a move of the Document but not its destruction or another parse into it.
 */
#include "platform/json/Json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/json/QuickReader.hpp"

namespace platform::json {

using Node = nlohmann::ordered_json;

namespace {
// The untyped pointer keeps nlohmann's types inside this source file; whatever a Value holds must
// be a Node or null.
const Node* node(const void* p) { return static_cast<const Node*>(p); }
}  // namespace

struct Document::Impl {
    Node root;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::parse(std::string_view text, Document& out, ParseError& error) {
    // Replaces the old tree, so Values taken from out earlier must not be used afterwards. It also
    // makes a moved-from Document usable again.
    out.impl_ = std::make_unique<Impl>();
    if (detail::quickRead(text, out.impl_->root)) return true;
    // Whatever the quick reader gave up on, the full parser reads, or explains.
    out.impl_->root = Node();
    try {
        out.impl_->root = Node::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann reports a byte offset; turn it into line and column for people.
        size_t line = 1, col = 1;
        const size_t upto = std::min(static_cast<size_t>(e.byte > 0 ? e.byte - 1 : 0), text.size());
        for (size_t i = 0; i < upto; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // Cuts nlohmann's own prefix, which repeats a position, and keeps the explanation; if the
        // phrase is absent the whole text is used.
        const auto pos = what.find("syntax error");
        error.message = "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " +
                        (pos != std::string::npos ? what.substr(pos) : what);
        // A failed parse leaves out with a null root rather than a partial tree.
        out.impl_->root = Node();
        return false;
    } catch (const std::exception& e) {
        error.message = std::string("invalid JSON: ") + e.what();
        out.impl_->root = Node();
        return false;
    }
    return true;
}

// Needs a Document that has not been moved from, since impl_ is followed without a check.
Value Document::root() const { return Value(&impl_->root); }

Type Value::type() const {
    const Node* n = node(node_);
    if (!n) return Type::Null;
    switch (n->type()) {
        case Node::value_t::boolean:
            return Type::Bool;
        case Node::value_t::number_integer:
        // An unsigned number above INT64_MAX is still reported as Int, although getInt returns
        // nothing for it.
        case Node::value_t::number_unsigned:
            return Type::Int;
        case Node::value_t::number_float:
            return Type::Float;
        case Node::value_t::string:
            return Type::String;
        case Node::value_t::array:
            return Type::Array;
        case Node::value_t::object:
            return Type::Object;
        // Takes in null and nlohmann's binary and discarded kinds.
        default:
            return Type::Null;
    }
}

std::optional<bool> Value::getBool() const {
    const Node* n = node(node_);
    if (n && n->is_boolean()) return n->get<bool>();
    return std::nullopt;
}

std::optional<int64_t> Value::getInt() const {
    const Node* n = node(node_);
    if (!n) return std::nullopt;
    // Unsigned first: nlohmann counts an unsigned number as an integer too, and reading one
    // above the 64-bit signed range as int64_t would wrap it negative.
    if (n->is_number_unsigned()) {
        const uint64_t u = n->get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (n->is_number_integer()) return n->get<int64_t>();
    if (n->is_number_float()) {
        const double d = n->get<double>();
        // Accepts floats that hold a whole number: 3.0 gives 3, while 2.5 gives nothing. The limit
        // sits just below 2^63, about 9.22e18, so the cast cannot overflow.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// Bounds are inclusive, and problem is written only on failure. For 0 to 10, the value 12 is
// reported as out of range, while 2.5 is reported as not being a whole number.
std::optional<int64_t> Value::getIntInRange(int64_t min, int64_t max, std::string& problem) const {
    const Node* n = node(node_);
    const auto outOfRange = [&](const std::string& written) {
        problem = "out of range: " + written + " is not between " + std::to_string(min) + " and " + std::to_string(max);
        return std::nullopt;
    };
    if (const auto i = getInt()) {
        // n cannot be null here, because getInt returned a value.
        if (*i < min || *i > max) return outOfRange(n->dump());
        return *i;
    }
    if (n && n->is_number_unsigned()) return outOfRange(n->dump());  // above the 64-bit range
    if (n && n->is_number_float()) {
        const double d = n->get<double>();
        // A whole number too big for 64 bits (1e30) is out of range, not a fraction.
        if (std::isfinite(d) && std::floor(d) == d) return outOfRange(n->dump());
    }
    std::string found = "a value";
    switch (type()) {
        case Type::Null:
            found = "null";
            break;
        case Type::Bool:
            found = "a boolean";
            break;
        case Type::Int:
        // A number only gets this far if it has a fraction or is not finite.
        case Type::Float:
            found = "a number";
            break;
        case Type::String:
            found = "a string";
            break;
        case Type::Array:
            found = "a list";
            break;
        case Type::Object:
            found = "an object";
            break;
    }
    problem = "expected a whole number, found " + found;
    return std::nullopt;
}

std::optional<double> Value::getNumber() const {
    const Node* n = node(node_);
    // Accepts integers too; those beyond 2^53 may be rounded in the conversion to double.
    if (n && n->is_number()) return n->get<double>();
    return std::nullopt;
}

std::optional<std::string> Value::getString() const {
    const Node* n = node(node_);
    if (n && n->is_string()) return n->get<std::string>();
    return std::nullopt;
}

std::optional<std::string_view> Value::getStringView() const {
    const Node* n = node(node_);
    // The view points into the node's own string, so it lasts no longer than the tree; getString
    // returns a copy instead.
    if (n && n->is_string()) return std::string_view(n->get_ref<const std::string&>());
    return std::nullopt;
}

size_t Value::size() const {
    const Node* n = node(node_);
    // nlohmann gives a size of 1 for a scalar; here anything but a list or object counts as 0, so
    // loops over it do not run.
    if (!n || !(n->is_array() || n->is_object())) return 0;
    return n->size();
}

Value Value::at(size_t index) const {
    const Node* n = node(node_);
    // A wrong type or an index past the end gives an empty Value, which reads as null, so lookups
    // can be chained without checks in between.
    if (!n || !n->is_array() || index >= n->size()) return Value();
    return Value(&(*n)[index]);
}

bool Value::has(std::string_view key) const {
    const Node* n = node(node_);
    return n && n->is_object() && n->find(key) != n->end();
}

// A missing key and a key holding null both have type Null; has tells them apart.
Value Value::member(std::string_view key) const {
    const Node* n = node(node_);
    if (!n || !n->is_object()) return Value();
    auto it = n->find(key);
    if (it == n->end()) return Value();
    return Value(&*it);
}

// Keys come in the order the object stores them, which is insertion order for ordered_json.
std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    const Node* n = node(node_);
    if (!n || !n->is_object()) return out;
    for (auto it = n->begin(); it != n->end(); ++it) out.push_back(it.key());
    return out;
}

std::string_view Value::keyAt(size_t i) const {
    const Node* n = node(node_);
    if (!n || !n->is_object() || i >= n->size()) return {};
    // ordered_json keeps its members in a vector, so position i is reached directly. keyAt(i) and
    // valueAt(i) describe the same member, which lets a caller loop up to size() without looking
    // up keys.
    return (n->get_ref<const Node::object_t&>().begin() + static_cast<std::ptrdiff_t>(i))->first;
}

Value Value::valueAt(size_t i) const {
    const Node* n = node(node_);
    if (!n || !n->is_object() || i >= n->size()) return Value();
    return Value(&(n->get_ref<const Node::object_t&>().begin() + static_cast<std::ptrdiff_t>(i))->second);
}

// For display rather than round trips: a string comes back without quotes and null as empty text,
// so the string "5" and the number 5 look alike.
std::string Value::text() const {
    const Node* n = node(node_);
    if (!n || n->is_null()) return "";
    if (n->is_string()) return n->get<std::string>();
    return n->dump();
}

std::string Value::dump() const {
    const Node* n = node(node_);
    if (!n) return "null";
    // Compact output on one line. With the replace handler, invalid UTF-8 becomes the replacement
    // character; the default handler would throw.
    return n->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string quote(std::string_view s) {
    // Most strings need no escape: printable ASCII without quotes or backslashes stands as written.
    bool plain = true;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters, quotes and backslashes need escapes, and bytes from 0x80 up need the
        // UTF-8 check that dump performs, so one of them sends the whole string down the slower
        // path.
        if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        std::string out;
        // The two extra bytes are the quotes: abc takes 5, in a single allocation.
        out.reserve(s.size() + 2);
        out += '"';
        out += s;
        out += '"';
        return out;
    }
    return Node(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::json
