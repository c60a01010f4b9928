#pragma once
// The small JSON reader the game and the engine use. Values are read-only views into a Document;
// nothing here throws, and reading a missing member or an element past the end gives a null value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

enum class Type { Null, Bool, Int, Float, String, Array, Object };

class Value {
public:
    Value() = default;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Float; }
    bool isInt() const { return type() == Type::Int; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    explicit operator bool() const { return !isNull(); }

    std::optional<bool> getBool() const;
    std::optional<int64_t> getInt() const;  // integers, and floats with no fraction
    // A whole number from `min` to `max`. Otherwise nothing, and `problem` says why: "out of
    // range (...)" for a whole number that does not fit, "expected a whole number, found ..."
    // for anything else.
    std::optional<int64_t> getIntInRange(int64_t min, int64_t max, std::string& problem) const;
    std::optional<double> getNumber() const;
    std::optional<std::string> getString() const;
    // The string without a copy; it lives as long as the document.
    std::optional<std::string_view> getStringView() const;
    bool asBool(bool fallback = false) const { return getBool().value_or(fallback); }
    int64_t asInt(int64_t fallback = 0) const { return getInt().value_or(fallback); }
    double asNumber(double fallback = 0.0) const { return getNumber().value_or(fallback); }
    std::string asString(const std::string& fallback = "") const { return getString().value_or(fallback); }

    // Arrays.
    size_t size() const;  // elements of an array, members of an object, 0 otherwise
    Value at(size_t index) const;
    Value operator[](size_t index) const { return at(index); }
    // Objects.
    bool has(std::string_view key) const;
    Value member(std::string_view key) const;
    Value operator[](std::string_view key) const { return member(key); }
    Value operator[](const char* key) const { return member(key); }
    std::vector<std::string> keys() const;  // in file order
    // Member `i` (below size()) of an object, in file order: its key, and its value.
    std::string_view keyAt(size_t i) const;
    Value valueAt(size_t i) const;

    // A leaf as text: strings as they are, numbers and booleans as written, null as "".
    std::string text() const;
    // Compact JSON of this value.
    std::string dump() const;

private:
    friend class Document;
    explicit Value(const void* node) : node_(node) {}
    const void* node_ = nullptr;
};

struct ParseError {
    std::string message;  // with line and column
};

// Owns a parsed tree.
class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Parses `text`; on failure returns false and fills `error`.
    static bool parse(std::string_view text, Document& out, ParseError& error);
    Value root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Quotes and escapes a string for writing JSON by hand.
std::string quote(std::string_view s);

}  // namespace platform::json
