/*
 * Expands a JSON entry that declares parameters into plain JSON text. The parameter values are
 * collected first, from the instance and then from the defaults; a walk over the root entry then
 * writes the output, replacing $name, =expression and ${...} in string values and resolving
 * $repeat and $if in lists. The walk and the expression evaluator share one scope of named values,
 * to which a repeat adds its counter while it runs. A failure travels up as false, and the first
 * message recorded is the one the caller gets.
 */
#include "platform/scene/PrefabParams.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/scene/SceneFile.hpp"

namespace platform::prefab_params {

namespace {

// A parameter's value: a number, a flag, a string, or any other JSON kept as written.
struct Val {
    // The kind decides which member below holds the value; the others keep their defaults. A fresh
    // Val is the number 0, which callers rely on when they fill in only number.
    enum class Kind { Number, Bool, String, Json } kind = Kind::Number;
    double number = 0;
    bool flag = false;
    std::string text;  // the string, or the JSON of a list or object
};

using Scope = std::map<std::string, Val>;

// Numbers as a person would write them: rounded to 0.1 mm, no float noise, integers bare.
std::string formatNumber(double x) {
    // 0.30000000000000004 times 10000 rounds to 3000 and comes back as 0.3. A value such as
    // -0.00001 rounds to negative zero, which the next line turns into plain 0.
    double r = std::round(x * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    // A whole number below 1e10 is written as its digits, as "%.10g" would write it.
    if (std::fabs(r) < 1e10 && r == std::floor(r)) {
        // Ten digits and a sign are the longest case, so 16 characters are enough; the bound of
        // 1e10 also keeps the cast to long long in range.
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r));
        return std::string(buf, res.ptr);
    }
    // As "%.10g" writes it, without printf's cost (a level expands thousands of numbers).
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::general, 10);
    return std::string(buf, res.ptr);
}

// Text of kind Json goes out unquoted because it is already JSON, while a string is quoted and
// escaped here.
std::string toJson(const Val& v) {
    switch (v.kind) {
        case Val::Kind::Number:
            return formatNumber(v.number);
        case Val::Kind::Bool:
            return v.flag ? "true" : "false";
        case Val::Kind::String:
            return json::quote(v.text);
        case Val::Kind::Json:
            return v.text;
    }
    return "null";
}

// Lists, objects and null fall to the default case and are kept as dumped text, so a parameter can
// carry a whole list to the place that names it. Expressions inside that text are not evaluated.
Val fromJson(json::Value v) {
    Val out;
    switch (v.type()) {
        case json::Type::Int:
        case json::Type::Float:
            out.number = v.asNumber();
            break;
        case json::Type::Bool:
            out.kind = Val::Kind::Bool;
            out.flag = v.asBool();
            break;
        case json::Type::String:
            out.kind = Val::Kind::String;
            out.text = v.asString();
            break;
        default:
            out.kind = Val::Kind::Json;
            out.text = v.dump();
            break;
    }
    return out;
}

// A small recursive-descent evaluator over doubles.
class Expr {
public:
    Expr(const std::string& s, const Scope& scope) : s_(s), scope_(scope) {}

    bool run(double& out, std::string& error) {
        out = ternary();
        skip();
        // Text left after a complete expression is an error: "2 3" parses the 2 and then reports
        // the 3.
        if (error_.empty() && i_ < s_.size()) error_ = "unexpected \"" + s_.substr(i_) + "\"";
        if (!error_.empty()) {
            error = "in expression \"" + s_ + "\": " + error_;
            return false;
        }
        return true;
    }

private:
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Consumes tok if it comes next after spaces. On a mismatch only the spaces are consumed, so
    // the caller can go on to try another token.
    bool eat(const char* tok) {
        skip();
        size_t n = 0;
        for (; tok[n]; ++n)
            if (i_ + n >= s_.size() || s_[i_ + n] != tok[n]) return false;
        // "<" must not eat the start of "<=", "=" never stands alone, "!" not the start of "!=".
        if (n == 1 && i_ + 1 < s_.size() && s_[i_ + 1] == '=' && (tok[0] == '<' || tok[0] == '>' || tok[0] == '!'))
            return false;
        i_ += n;
        return true;
    }
    // Keeps the first error, since later ones tend to follow from it. The returned 0 is a filler
    // that lets a parsing method fail in a single return statement; run() discards the result when
    // an error is set.
    double fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return 0;
    }

    // Both branches have to be parsed to find the end of the expression, and parsing evaluates, so
    // an error in the branch not chosen still fails the whole. The recursion in the last branch
    // makes "a ? b : c ? d : e" group to the right.
    double ternary() {
        double c = orExpr();
        if (!eat("?")) return c;
        double a = ternary();
        if (!eat(":")) return fail("expected \":\" after \"?\"");
        double b = ternary();
        return c != 0 ? a : b;
    }
    double orExpr() {
        double a = andExpr();
        // The right side is evaluated even when the left already decides the result, because the
        // parser must move past it. Results are normalised to 1 or 0.
        while (error_.empty() && eat("||")) {
            double b = andExpr();
            a = (a != 0 || b != 0) ? 1 : 0;
        }
        return a;
    }
    double andExpr() {
        double a = compare();
        while (error_.empty() && eat("&&")) {
            double b = compare();
            a = (a != 0 && b != 0) ? 1 : 0;
        }
        return a;
    }
    // Comparisons chain from the left on their 1 or 0 results: "3 > 2 > 1" becomes "1 > 1" and
    // gives 0.
    double compare() {
        double a = sum();
        while (error_.empty()) {
            if (eat("<="))
                a = a <= sum() ? 1 : 0;
            else if (eat(">="))
                a = a >= sum() ? 1 : 0;
            else if (eat("=="))
                a = a == sum() ? 1 : 0;
            else if (eat("!="))
                a = a != sum() ? 1 : 0;
            else if (eat("<"))
                a = a < sum() ? 1 : 0;
            else if (eat(">"))
                a = a > sum() ? 1 : 0;
            else
                break;
        }
        return a;
    }
    double sum() {
        double a = product();
        // The loop groups from the left, so "10 - 4 - 3" is 3. It stops at the first error instead
        // of reading on from a bad position.
        while (error_.empty()) {
            if (eat("+"))
                a += product();
            else if (eat("-"))
                a -= product();
            else
                break;
        }
        return a;
    }
    double product() {
        double a = unary();
        while (error_.empty()) {
            if (eat("*")) {
                a *= unary();
            } else if (eat("/")) {
                double b = unary();
                if (b == 0) return fail("division by zero");
                a /= b;
            } else if (eat("%")) {
                double b = unary();
                if (b == 0) return fail("division by zero");
                // fmod keeps the sign of the left operand, so "-7 % 3" is -1, and fractions are
                // allowed.
                a = std::fmod(a, b);
            } else {
                break;
            }
        }
        return a;
    }
    // Signs bind tighter than the binary operators and may be stacked: in "5 - -2" sum() takes the
    // first minus and this method the second, which gives 7.
    double unary() {
        if (eat("-")) return -unary();
        if (eat("+")) return unary();
        if (eat("!")) return unary() == 0 ? 1 : 0;
        return primary();
    }
    double primary() {
        skip();
        if (i_ >= s_.size()) return fail("the expression ends too early");
        if (eat("(")) {
            double v = ternary();
            if (!eat(")")) return fail("expected \")\"");
            return v;
        }
        const char c = s_[i_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            // stod reports how many characters it used, which is how far the position moves;
            // exponents such as 1e3 are therefore read as part of the number.
            size_t used = 0;
            double v = 0;
            try {
                v = std::stod(s_.substr(i_), &used);
            } catch (...) {
                return fail("bad number");
            }
            i_ += used;
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i_;
            while (j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_')) ++j;
            const std::string name = s_.substr(i_, j - i_);
            i_ = j;
            // The call test comes before the lookup, so a name followed by "(" is a function even
            // if a parameter has the same name. Likewise "true" and "false" win over parameters
            // called that.
            if (eat("(")) return call(name);
            if (name == "true") return 1;
            if (name == "false") return 0;
            auto it = scope_.find(name);
            if (it == scope_.end()) return fail("unknown parameter \"" + name + "\"");
            const Val& v = it->second;
            // Flags count as 1 or 0 in arithmetic. Strings and JSON values have no numeric meaning
            // and are refused.
            if (v.kind == Val::Kind::Number) return v.number;
            if (v.kind == Val::Kind::Bool) return v.flag ? 1 : 0;
            return fail("parameter \"" + name + "\" is not a number");
        }
        return fail(std::string("unexpected \"") + c + "\"");
    }
    double call(const std::string& name) {
        std::vector<double> args;
        // An immediate ")" means no arguments, which the count check below then judges; without
        // this test ternary() would fail on the bracket.
        if (!eat(")")) {
            do args.push_back(ternary());
            while (error_.empty() && eat(","));
            if (!eat(")")) return fail("expected \")\" after the arguments of " + name);
        }
        // A wrong count makes need() record the error and return false. Control then falls through
        // the remaining names to the end, where the check on error_ keeps the function from being
        // reported as unknown.
        auto need = [&](size_t n) {
            if (args.size() == n) return true;
            fail(name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
            return false;
        };
        if (name == "min" && need(2)) return std::min(args[0], args[1]);
        if (name == "max" && need(2)) return std::max(args[0], args[1]);
        if (name == "floor" && need(1)) return std::floor(args[0]);
        if (name == "ceil" && need(1)) return std::ceil(args[0]);
        if (name == "round" && need(1)) return std::round(args[0]);
        if (name == "abs" && need(1)) return std::fabs(args[0]);
        if (name == "sqrt" && need(1)) return args[0] < 0 ? fail("sqrt of a negative number") : std::sqrt(args[0]);
        if (error_.empty()) fail("unknown function \"" + name + "\"");
        return 0;
    }

    const std::string& s_;
    const Scope& scope_;
    size_t i_ = 0;
    std::string error_;
};

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Where a value sits in the file, for messages: a chain of members and elements up from the root,
// made into text only when something is reported.
struct At {
    const At* up = nullptr;
    const std::string* root = nullptr;  // the path of the root, where `up` is null
    std::string_view key;               // a member; or, with `element`, an element
    size_t element = 0;
    bool isElement = false;

    static At top(const std::string& path) { return At{nullptr, &path, {}, 0, false}; }
    At member(std::string_view k) const { return At{this, nullptr, k, 0, false}; }
    At item(size_t i) const { return At{this, nullptr, {}, i, true}; }

    std::string str() const {
        if (!up) return root ? *root : std::string();
        const std::string p = up->str();
        return isElement ? index(p, element) : join(p, std::string(key));
    }
};

// Walks the JSON and appends the result to an output string. The methods return false on failure,
// and the output may then hold a partial text that the caller has to discard.
class Expander {
public:
    Expander(std::string label, std::string& error) : label_(std::move(label)), error_(error) {}

    Scope scope;

    bool fail(const std::string& path, const std::string& problem) {
        // The first message stays, so error must be empty when the walk begins; expand() clears
        // it.
        if (error_.empty()) error_ = label_ + (path.empty() ? "" : ": " + path) + ": " + problem;
        return false;
    }
    bool fail(const At& at, const std::string& problem) { return fail(at.str(), problem); }

    // A string value as the file means it: a parameter, an expression, or text with ${...} in it.
    bool string(const std::string& s, const At& path, Val& out) {
        // A whole-string $name takes over the parameter with its type, so a list stays a list and
        // a number is written without quotes. All text after the sign is the name; there is no
        // arithmetic in this form.
        if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
            auto it = scope.find(s.substr(1));
            if (it == scope.end()) return fail(path, "unknown parameter \"" + s.substr(1) + "\"" + known());
            out = it->second;
            return true;
        }
        if (s.size() > 1 && s[0] == '=') {
            std::string why;
            out = Val{};
            if (!Expr(s.substr(1), scope).run(out.number, why)) return fail(path, why + known());
            return true;
        }
        // Text with ${...} always yields a string, and each part must evaluate to a number or
        // flag: with i = 2, "wheel_${i + 1}" becomes "wheel_3". The text between the parts is
        // copied unchanged.
        out = Val{};
        out.kind = Val::Kind::String;
        size_t from = 0;
        while (true) {
            size_t open = s.find("${", from);
            if (open == std::string::npos) break;
            size_t close = s.find('}', open);
            if (close == std::string::npos) return fail(path, "\"${\" without its \"}\" in \"" + s + "\"");
            out.text += s.substr(from, open - from);
            double v = 0;
            std::string why;
            if (!Expr(s.substr(open + 2, close - open - 2), scope).run(v, why)) return fail(path, why + known());
            out.text += formatNumber(v);
            from = close + 1;
        }
        out.text += s.substr(from);
        return true;
    }

    // Flags and numbers are taken directly, with any number but 0 as true. A string is evaluated
    // as an expression whether or not it starts with "$" or "=", so "$n > 2" and "n > 2" mean the
    // same here.
    bool truth(json::Value v, const At& path, bool& out) {
        if (v.isBool()) {
            out = v.asBool();
            return true;
        }
        if (v.isNumber()) {
            out = v.asNumber() != 0;
            return true;
        }
        if (!v.isString()) return fail(path, "expected a condition, found " + v.dump());
        std::string s = v.asString();
        if (!s.empty() && (s[0] == '$' || s[0] == '=')) s.erase(0, 1);
        double d = 0;
        std::string why;
        if (!Expr(s, scope).run(d, why)) return fail(path, why + known());
        out = d != 0;
        return true;
    }

    bool value(json::Value v, const At& path, std::string& out) {
        switch (v.type()) {
            case json::Type::String: {
                const std::string_view s = *v.getStringView();
                // Text with nothing to substitute is copied as it stands.
                if (!(s.size() > 1 && (s[0] == '$' || s[0] == '=')) && s.find("${") == std::string_view::npos) {
                    out += json::quote(s);
                    return true;
                }
                Val r;
                if (!string(std::string(s), path, r)) return false;
                out += toJson(r);
                return true;
            }
            case json::Type::Array:
                return list(v, path, out);
            case json::Type::Object:
                return object(v, path, out, nullptr);
            case json::Type::Float:
                out += formatNumber(v.asNumber());
                return true;
            case json::Type::Bool:
                out += v.asBool() ? "true" : "false";
                return true;
            case json::Type::Int:
                // Integers are written from their exact value instead of through a double, which
                // could not hold large ones precisely.
                if (const auto i = v.getInt()) {
                    char buf[24];
                    const auto res = std::to_chars(buf, buf + sizeof buf, *i);
                    out.append(buf, res.ptr);
                    return true;
                }
                out += v.dump();  // above the signed 64-bit range
                return true;
            default:
                out += v.dump();
                return true;
        }
    }

    // `skipKey`: a key left out of the copy ("parameters" on the root entry).
    bool object(json::Value v, const At& path, std::string& out, const char* skipKey) {
        out += '{';
        bool first = true;
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i) {
            const std::string_view k = v.keyAt(i);
            // The skip comes before the checks on "$" keys, which is how an element with a true
            // "$if" passes through here without being refused for that key.
            if (skipKey && k == skipKey) continue;
            if (k == "$if") return fail(path.member(k), "\"$if\" works on the elements of a list");
            if (k.starts_with("$"))
                return fail(path.member(k),
                            "unknown key \"" + std::string(k) + "\" (\"$repeat\" and \"$if\" go on list elements)");
            if (!first) out += ',';
            first = false;
            out += json::quote(k);
            out += ':';
            if (!value(v.valueAt(i), path.member(k), out)) return false;
        }
        out += '}';
        return true;
    }

    // The flag first is shared with element() and repeat(), because one source element may write
    // none, one or many output elements and the comma depends on what was really written.
    bool list(json::Value v, const At& path, std::string& out) {
        out += '[';
        bool first = true;
        for (size_t i = 0; i < v.size(); ++i)
            if (!element(v[i], path.item(i), out, first)) return false;
        out += ']';
        return true;
    }

    bool element(json::Value e, const At& at, std::string& out, bool& first) {
        // "$repeat" is looked at before "$if", so an element with both goes to repeat(), which
        // refuses the extra key.
        if (e.isObject() && e.has("$repeat")) return repeat(e, at, out, first);
        if (e.isObject() && e.has("$if")) {
            bool keep = false;
            if (!truth(e["$if"], at.member("$if"), keep)) return false;
            // A false condition writes nothing and leaves first alone, so no stray comma appears.
            if (!keep) return true;
            if (!first) out += ',';
            first = false;
            return object(e, at, out, "$if");
        }
        if (!first) out += ',';
        first = false;
        return value(e, at, out);
    }

    // Writes the item once per count into the surrounding list, with the counter running from 0.
    // No brackets of its own are added.
    bool repeat(json::Value e, const At& at, std::string& out, bool& first) {
        for (const std::string& k : e.keys())
            if (k != "$repeat" && k != "as" && k != "item")
                return fail(at.member(k), "a \"$repeat\" takes \"as\" and \"item\", not \"" + k + "\"");
        if (!e.has("item")) return fail(at, "a \"$repeat\" needs an \"item\"");
        double count = 0;
        json::Value n = e["$repeat"];
        if (n.isNumber()) {
            count = n.asNumber();
        } else if (n.isString()) {
            std::string s = n.asString();
            if (!s.empty() && (s[0] == '$' || s[0] == '=')) s.erase(0, 1);
            std::string why;
            if (!Expr(s, scope).run(count, why)) return fail(at.member("$repeat"), why + known());
        } else {
            return fail(at.member("$repeat"), "expected a count, found " + n.dump());
        }
        // The small addition absorbs rounding error: 0.3 / 0.1 comes out just under 3 and would
        // otherwise be cut to 2. Negative counts become 0, and the limit is checked after rounding
        // down, so 10000 itself passes.
        count = std::floor(count + 1e-9);
        if (count < 0) count = 0;
        if (count > 10000)
            return fail(at.member("$repeat"), "more than 10000 repeats (" + formatNumber(count) + ")");
        std::string var = "i";
        if (e.has("as")) {
            auto s = e["as"].getString();
            if (!s || s->empty()) return fail(at.member("as"), "expected a name for the counter");
            var = *s;
        }
        // A counter may hide a parameter or an outer counter of the same name, as happens when
        // nested repeats both use the default "i". The old value is saved here and put back after
        // the loop, also when an item fails.
        const bool had = scope.count(var) != 0;
        const Val saved = had ? scope[var] : Val{};
        json::Value item = e["item"];
        const At itemAt = at.member("item");
        bool ok = true;
        for (int k = 0; k < static_cast<int>(count) && ok; ++k) {
            Val iv;
            iv.number = k;
            scope[var] = iv;
            // An array as item is spliced in element by element: with count 2, [A, B] yields A, B,
            // A, B in the outer list. To produce a list per round, the item must be a list inside
            // a list.
            if (item.isArray()) {
                for (size_t j = 0; j < item.size() && ok; ++j) ok = element(item[j], itemAt.item(j), out, first);
            } else {
                ok = element(item, itemAt, out, first);
            }
        }
        if (had)
            scope[var] = saved;
        else
            scope.erase(var);
        return ok;
    }

    // Lists the names in scope for error messages, in sorted order because the scope is a map.
    // Inside a repeat its counter is among them.
    std::string known() const {
        std::string s;
        for (auto& [k, v] : scope) s += (s.empty() ? "" : ", ") + k;
        return s.empty() ? "" : " (parameters here: " + s + ")";
    }

private:
    std::string label_;
    std::string& error_;
};

}  // namespace

bool declares(json::Value root) { return root.isObject() && root.has("parameters"); }

// On success out holds the expanded text. Messages about the given parameters start with givenAt,
// the place that supplied them, while those about the declared entry start with the file's label.
// The caller needs a root for which declares() is true.
bool expand(const SceneFile& file, json::Value root, const std::string& rootPath, json::Value given,
            const std::string& givenAt, std::string& out, std::string& error) {
    error.clear();
    Expander ex(file.label, error);
    json::Value declared = root["parameters"];
    const std::string paramsAt = join(rootPath, "parameters");
    if (!declared.isObject())
        return ex.fail(paramsAt, "expected an object of parameter defaults, found " + declared.dump());

    // What the instance asks for: literal values, or expressions of nothing but numbers.
    if (!given.isNull()) {
        if (!given.isObject()) {
            error = givenAt + ": expected an object of parameters, found " + given.dump();
            return false;
        }
        std::string names;
        for (const std::string& k : declared.keys()) names += (names.empty() ? "" : ", ") + k;
        for (const std::string& k : given.keys()) {
            // Only declared names are accepted, so a misspelt parameter is reported with the list
            // of valid ones instead of being ignored.
            if (!declared.has(k)) {
                error =
                    givenAt + "." + k + ": " + file.label + " has no parameter \"" + k + "\" (it takes " + names + ")";
                return false;
            }
            Val v = fromJson(given[k]);
            if (v.kind == Val::Kind::String && v.text.size() > 1 && v.text[0] == '=') {
                std::string why;
                Val n;
                // The empty scope means a given expression cannot name other parameters: "=2 * 3"
                // gives 6, "=width" fails. A given string without a leading "=" is kept as literal
                // text.
                if (!Expr(v.text.substr(1), Scope{}).run(n.number, why)) {
                    error = givenAt + "." + k + ": " + why;
                    return false;
                }
                v = n;
            }
            ex.scope[k] = v;
        }
    }
    // Defaults in the order written; each may use the ones before it and all that were given.
    for (const std::string& k : declared.keys()) {
        // A given value replaces the default, which is then not even evaluated.
        if (ex.scope.count(k)) continue;
        json::Value d = declared[k];
        Val v = fromJson(d);
        // A default naming a parameter further down fails as unknown unless that one was given,
        // because the scope fills in declaration order.
        if (d.isString() && !ex.string(d.asString(), At::top(paramsAt).member(k), v)) return false;
        ex.scope[k] = v;
    }

    out.clear();
    const At top = At::top(rootPath);
    // The output keeps the shape of the source file, bare entry or one-element "objects" list, so
    // the same root path applies to it. The "parameters" key is dropped, since its values have
    // been used by now.
    if (rootPath.empty()) return ex.object(root, top, out, "parameters");
    out += "{\"objects\":[";
    if (!ex.object(root, top, out, "parameters")) return false;
    out += "]}";
    return true;
}

// Evaluates an expression without parameters, so the only names it accepts are the built-in
// functions, true and false. On failure the number left in value has no meaning.
bool evaluate(const std::string& expression, double& value, std::string& error) {
    Scope none;
    return Expr(expression, none).run(value, error);
}

}  // namespace platform::prefab_params
