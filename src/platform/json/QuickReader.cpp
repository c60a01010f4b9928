/*
 * Builds the tree in one forward pass: a cursor runs from the start of the text to its end, and
 * the first character of a value decides which method reads it. Lists and objects call back into
 * value() for what they hold, and finished children wait on two stacks shared by all nesting
 * levels until their container closes. A false from any step goes straight up to quickRead, with
 * the cursor, the stacks and the output left as they stood.
 */
#include "platform/json/QuickReader.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::json::detail {

namespace {

using Node = nlohmann::ordered_json;

// Deeper nesting than any content has goes to the full parser, which does not recurse.
constexpr int kMaxDepth = 200;

// Good for one text: nothing rewinds the cursor or clears the stacks after a failure, so a second
// parse needs a new Reader.
class Reader {
public:
    // Keeps pointers into the text and copies nothing, so the text must outlive the reader.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // The cursor must end exactly at the end of the text. For "1 2" the value 1 is read, the
    // cursor stops at the 2, and the result is false. Empty text fails in value().
    bool document(Node& out) {
        if (!space() || !value(out, 0) || !space()) return false;
        return p_ == end_;
    }

private:
    // The next unread character. The text need not end in a zero byte, so the code compares with
    // end_ before it looks at a character.
    const char* p_;
    const char* end_;
    // The elements and members of the lists and objects being read, innermost last: each is moved
    // into its container once complete, so a container is allocated once, at its final size.
    std::vector<Node> items_;
    std::vector<std::pair<std::string, Node>> members_;

    // Whitespace and comments, as the full parser skips them; false on an unclosed comment.
    bool space() {
        while (p_ != end_) {
            const char c = *p_;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++p_;
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '/') {
                // The line break is left for the outer loop to skip. A line comment may also run
                // to the end of the text without being an error.
                p_ += 2;
                while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '*') {
                p_ += 2;
                for (;;) {
                    if (end_ - p_ < 2) return false;
                    if (p_[0] == '*' && p_[1] == '/') break;
                    ++p_;
                }
                p_ += 2;
            } else {
                // A lone '/' also ends up here and gives true; the caller then fails on it, as no
                // value or separator starts with a slash.
                break;
            }
        }
        return true;
    }

    // What follows the word is not checked: "truex" passes here and fails in the caller, which
    // finds an x where a separator or the end should be. The length test comes first so that the
    // view does not reach past the end.
    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    // Expects whitespace to be skipped already and leaves the cursor just after the value. `depth`
    // counts the containers open around it: 0 at the top, so 200 nested containers pass and the
    // 201st is refused.
    bool value(Node& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return literal("true");
            case 'f':
                out = false;
                return literal("false");
            case 'n':
                out = nullptr;
                return literal("null");
            default:
                return number(out);
        }
    }

    bool object(Node& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // '{'
        out = Node::object();
        if (!space()) return false;
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        // Entries below `base` belong to objects still open further out. On closing, the stack is
        // cut back to `base`, so the outer object finds its own members on top again.
        const size_t base = members_.size();
        for (;;) {
            // A comma leads back here, and a quote is required, so a trailing comma as in {"a":1,}
            // fails.
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!string(key) || !space() || p_ == end_ || *p_ != ':') return false;
            ++p_;
            Node v;
            if (!space() || !value(v, depth) || !space()) return false;
            // A repeated key keeps its first place and takes the last value, as the full parser does.
            Node* slot = nullptr;
            // The search has to wait until value() has returned: by then nested objects have taken
            // their members off the stack, and what lies from `base` up belongs to this object.
            // Starting at `base` also keeps an equal key in an outer object from counting as a
            // repeat.
            for (size_t i = base; i < members_.size(); ++i)
                if (members_[i].first == key) slot = &members_[i].second;
            if (slot)
                *slot = std::move(v);
            else
                members_.emplace_back(std::move(key), std::move(v));
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                if (!space()) return false;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            // The object type of ordered_json is a vector of pairs, so members can be reserved for
            // and appended in file order. Appending does not look for an equal key, which is why
            // repeats had to be merged above.
            auto& members = out.get_ref<Node::object_t&>();
            members.reserve(members_.size() - base);
            for (size_t i = base; i < members_.size(); ++i)
                members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
            // Drops the moved-from entries but keeps the stack's capacity for later objects.
            members_.resize(base);
            return true;
        }
    }

    bool array(Node& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // '['
        out = Node::array();
        if (!space()) return false;
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        const size_t base = items_.size();
        for (;;) {
            // Read into a local and pushed afterwards: a nested list pushes onto the same stack,
            // which may reallocate, so a reference to a slot in it would not survive the call.
            Node v;
            // After a comma a value must follow. In [1,] value() meets the ']', tries it as a
            // number and fails.
            if (!value(v, depth) || !space() || p_ == end_) return false;
            items_.push_back(std::move(v));
            if (*p_ == ',') {
                ++p_;
                if (!space()) return false;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            auto& items = out.get_ref<Node::array_t&>();
            items.reserve(items_.size() - base);
            for (size_t i = base; i < items_.size(); ++i) items.push_back(std::move(items_[i]));
            items_.resize(base);
            return true;
        }
    }

    // Writes a code point as UTF-8. U+20AC takes the three-byte branch and gives E2 82 AC.
    // string() passes no surrogates and nothing above 0x10FFFF, so four bytes are enough.
    static void append(std::string& s, uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Starts on the first digit and shifts in four bits per digit, so "00e9" gives 0xE9. On a bad
    // digit the cursor has already moved, which does not matter because the whole read is given
    // up.
    bool hex4(uint32_t& cp) {
        if (end_ - p_ < 4) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                cp |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                cp |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool utf8() {
        // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and the
        // range tests would fail.
        const auto b = [&](int i) { return static_cast<unsigned char>(p_[i]); };
        const auto cont = [&](int i) { return (b(i) & 0xC0) == 0x80; };
        const unsigned char c = b(0);
        int n = 0;
        // 0x80 to 0xBF are continuation bytes and cannot start a sequence; 0xC0 and 0xC1 could
        // start just overlong forms of ASCII, so two-byte leads begin at 0xC2.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
        } else {
            return false;
        }
        if (end_ - p_ < n) return false;
        for (int i = 1; i < n; ++i)
            if (!cont(i)) return false;
        // Four lead bytes narrow the range of the second byte: after E0 and F0 a lower one would
        // be overlong, after ED a higher one would be a surrogate, and after F4 a higher one would
        // pass U+10FFFF.
        if (c == 0xE0 && b(1) < 0xA0) return false;
        if (c == 0xED && b(1) > 0x9F) return false;
        if (c == 0xF0 && b(1) < 0x90) return false;
        if (c == 0xF4 && b(1) > 0x8F) return false;
        p_ += n;
        return true;
    }

    // Called with the cursor on the opening quote; on success it stands just past the closing one.
    // Text is appended to `s`, so callers hand in an empty string.
    bool string(std::string& s) {
        ++p_;  // '"'
        for (;;) {
            // Copy the plain run up to the next quote, escape or byte that needs a look.
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            s.append(run, p_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            // JSON wants control characters escaped, so a raw line break or tab inside a string is
            // refused.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const char* from = p_;
                if (!utf8()) return false;
                s.append(from, p_);
                continue;
            }
            // An escape.
            if (end_ - p_ < 2) return false;
            const char e = p_[1];
            p_ += 2;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    s += e;
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    // A low surrogate means something only after a high one, so one that comes
                    // first is refused.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append(s, cp);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?  Whole numbers are signed when negative and
    // unsigned otherwise, as the full parser keeps them; one that overflows is given up on.
    bool number(Node& out) {
        // Characters that start no other value land here too, and fail for want of a digit.
        const char* from = p_;
        const auto digits = [&] {
            const char* d = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - d;
        };
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // A leading zero stands alone: for "01" the cursor stops at the 1 and the caller fails on
        // it.
        if (*p_ == '0') {
            ++p_;
        } else if (digits() == 0) {
            return false;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (digits() == 0) return false;
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (digits() == 0) return false;
            whole = false;
        }
        // A fraction or an exponent makes the number a double even when its value is whole, so 1.0
        // and 1e3 are stored as doubles and 1000 as an integer.
        if (whole) {
            if (negative) {
                int64_t v = 0;
                const auto r = std::from_chars(from, p_, v);
                if (r.ec != std::errc() || r.ptr != p_) return false;
                out = v;
            } else {
                uint64_t v = 0;
                const auto r = std::from_chars(from, p_, v);
                if (r.ec != std::errc() || r.ptr != p_) return false;
                out = v;
            }
            return true;
        }
        double v = 0;
        const auto r = std::from_chars(from, p_, v);
        // A value out of a double's range, such as 1e999, is reported by from_chars and makes the
        // reader give up.
        if (r.ec != std::errc() || r.ptr != p_) return false;
        out = v;
        return true;
    }
};

}  // namespace

bool quickRead(std::string_view text, nlohmann::ordered_json& out) { return Reader(text).document(out); }

}  // namespace platform::json::detail
