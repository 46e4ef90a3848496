// A small reader for the runner's JSON lines, strict enough to reject what a JSON reader would.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Turns the text of one JSON value into a tree that the tests query by field name or index.
// JsonReader goes through the text once, with one position shared by its methods: Value chooses by
// the first character, and arrays and objects come back to it through Members. A failure inside a
// value ends the whole parse and may leave the result half filled. Strings, items and fields are
// added to what the result already holds, so each parse needs a fresh JsonValue.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> fields;

    bool Has(const std::string& name) const { return fields.count(name) != 0; }
    // Throws std::out_of_range for a missing field, and so for a value that is not an object,
    // whose fields are empty.
    const JsonValue& operator[](const std::string& name) const { return fields.at(name); }
    const JsonValue& operator[](size_t i) const { return items.at(i); }
};

class JsonReader {
  public:
    // Parses one whole value; false when the text is not exactly one JSON value.
    static bool Parse(const std::string& text, JsonValue& out) {
        JsonReader r(text);
        if (!r.Value(out)) return false;
        r.Blanks();
        // Text left after the value fails the parse: "truex" reads as true and stops at the x.
        return r.pos_ == text.size();
    }

  private:
    explicit JsonReader(const std::string& t) : t_(t) {}

    void Blanks() {
        while (pos_ < t_.size() &&
               (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Moves on only when the whole word matches, so Value can try one word after another from the
    // same place. Near the end of the text the comparison is with a shorter piece, which is
    // unequal.
    bool Literal(const char* word) {
        const std::string w(word);
        if (t_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }
    bool String(std::string& s) {
        if (pos_ >= t_.size() || t_[pos_] != '"') return false;
        ++pos_;
        while (pos_ < t_.size() && t_[pos_] != '"') {
            if (t_[pos_] == '\\') {
                if (++pos_ >= t_.size()) return false;
                const char e = t_[pos_];
                s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else if (static_cast<unsigned char>(t_[pos_]) < 32) {
                // A raw control character must be written as an escape inside a string.
                return false;
            } else {
                s += t_[pos_];
            }
            ++pos_;
        }
        if (pos_ >= t_.size()) return false;
        ++pos_;
        return true;
    }
    bool Number(JsonValue& v) {
        const size_t start = pos_;
        if (pos_ < t_.size() && t_[pos_] == '-') ++pos_;
        if (pos_ >= t_.size() || !isdigit(static_cast<unsigned char>(t_[pos_]))) return false;
        if (t_[pos_] == '0' && pos_ + 1 < t_.size() &&
            isdigit(static_cast<unsigned char>(t_[pos_ + 1]))) {
            return false;  // no leading zeros
        }
        while (pos_ < t_.size() &&
               (isdigit(static_cast<unsigned char>(t_[pos_])) || t_[pos_] == '.' ||
                t_[pos_] == 'e' || t_[pos_] == 'E' || t_[pos_] == '+' || t_[pos_] == '-')) {
            ++pos_;
        }
        v.kind = JsonValue::Kind::Number;
        v.text = t_.substr(start, pos_ - start);
        char* end = nullptr;
        v.number = std::strtod(v.text.c_str(), &end);
        // The loop above takes signs, dots and exponents in any order; strtod then has to use all
        // of them. "1-2" is collected whole, but strtod stops after the 1, so it is refused.
        return end == v.text.c_str() + v.text.size();
    }
    // The fields of an object or the items of an array, from its opening bracket: each read by
    // `item`, separated by commas, up to the `close` bracket.
    template <typename Item>
    bool Members(char close, Item item) {
        ++pos_;
        Blanks();
        if (pos_ < t_.size() && t_[pos_] == close) return ++pos_, true;
        for (;;) {
            if (!item()) return false;
            Blanks();
            if (pos_ >= t_.size()) return false;
            if (t_[pos_] == close) return ++pos_, true;
            // After a comma another member must follow: in "[1,]" the next item begins at the
            // bracket and fails.
            if (t_[pos_++] != ',') return false;
        }
    }
    bool Value(JsonValue& v) {
        Blanks();
        if (pos_ >= t_.size()) return false;
        const char c = t_[pos_];
        if (c == '{') {
            v.kind = JsonValue::Kind::Object;
            return Members('}', [&] {
                Blanks();
                std::string name;
                if (!String(name)) return false;
                Blanks();
                if (pos_ >= t_.size() || t_[pos_++] != ':') return false;
                if (v.fields.count(name) != 0) return false;  // no field twice
                return Value(v.fields[name]);
            });
        }
        if (c == '[') {
            v.kind = JsonValue::Kind::Array;
            return Members(']', [&] {
                // The item is added first and filled in place; reading it adds only to its own
                // items, so the reference stays valid.
                v.items.emplace_back();
                return Value(v.items.back());
            });
        }
        if (c == '"') {
            v.kind = JsonValue::Kind::String;
            return String(v.text);
        }
        if (Literal("true")) return v.kind = JsonValue::Kind::Bool, v.boolean = true, true;
        if (Literal("false")) return v.kind = JsonValue::Kind::Bool, v.boolean = false, true;
        if (Literal("null")) return v.kind = JsonValue::Kind::Null, true;
        // Whatever matched nothing above ends here, and fails unless it starts with a digit or a
        // minus and a digit.
        return Number(v);
    }

    const std::string& t_;
    size_t pos_ = 0;
};
