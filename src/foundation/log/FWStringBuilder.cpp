#include "foundation/log/FWStringBuilder.h"

#include <limits>
#include <mutex>
#include <string>
#include <variant>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/NumberFormat.h"

namespace {

// Largest argument index and alignment a format item may name.
constexpr std::size_t kIndexLimit = 1'000'000;
constexpr std::size_t kWidthLimit = 1'000'000;
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();
// A shared builder whose buffer grew past this (a long literal in a custom pattern) is
// given back its initial size, so one odd call does not keep a large buffer.
constexpr std::size_t kKeepCapacity = 4 * FWStringBuilder::kMaximumCapacity;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsContinuation(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Length of a UTF-8 text in UTF-16 code units: two for a code point above U+FFFF, one for
// any other, and one for each byte that is not part of a well-formed sequence.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        bool wellFormed = length != 0;
        for (std::size_t k = 1; wellFormed && k < length; ++k) wellFormed = IsContinuation(text, i + k);
        if (!wellFormed) {
            ++units;
            ++i;
            continue;
        }
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// The start of a long format, for messages: at most 120 bytes, cut before a whole character.
std::string Excerpt(std::string_view format) {
    constexpr std::size_t kExcerpt = 120;
    if (format.size() <= kExcerpt) return std::string(format);
    std::size_t end = kExcerpt;
    while (end > 0 && IsContinuation(format, end)) --end;
    return std::string(format.substr(0, end)) + "...";
}

[[noreturn]] void Fail(std::string_view format, std::size_t at, const char* what) {
    throw FormatException("Input string was not in a correct format at offset " + std::to_string(at) + " of \"" +
                          Excerpt(format) + "\": " + what);
}

[[noreturn]] void FailLength(std::size_t limit) {
    throw FormatException("The formatted text is longer than " + std::to_string(limit) + " characters.");
}

// Appends to a text while keeping count of what it added, in UTF-16 units, against a limit.
class BoundedText {
public:
    BoundedText(std::string& out, std::size_t limit) : mOut(out), mLimit(limit) {}

    bool bounded() const { return mLimit != kUnlimited; }
    std::string& text() { return mOut; }

    void Append(std::string_view piece) {
        if (piece.empty()) return;
        if (bounded()) Count(Utf16Length(piece));
        mOut += piece;
    }
    void Append(char c) {
        if (bounded()) Count(1);
        mOut += c;
    }
    // Takes on what was written to text() since `start`, padded with spaces to `width`.
    void Commit(std::size_t start, std::size_t width, bool leftAligned) {
        const bool measure = bounded() || width > 0;
        const std::size_t units = measure ? Utf16Length(std::string_view(mOut).substr(start)) : 0;
        const std::size_t padding = width > units ? width - units : 0;
        if (bounded()) Count(units + padding);
        if (padding == 0) return;
        if (leftAligned)
            mOut.append(padding, ' ');
        else
            mOut.insert(start, padding, ' ');
    }
    // Refuses, before it is made, a piece of at least `units` units that cannot fit.
    void Expect(std::size_t units) const {
        if (bounded() && units > mLimit - mUnits) FailLength(mLimit);
    }

private:
    void Count(std::size_t units) {
        Expect(units);
        mUnits += units;
    }

    std::string& mOut;
    std::size_t mLimit;
    std::size_t mUnits = 0;
};

void AppendItem(BoundedText& out, const FormatArg& arg, std::string_view itemFormat, std::size_t width,
                bool leftAligned) {
    std::string& text = out.text();
    const std::size_t start = text.size();
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                text += value ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.Expect(value.size() / 3);  // at least a unit per three bytes
                text += value;
            } else {
                if (out.bounded()) out.Expect(NumberFormat::ForcedLength(itemFormat));
                if constexpr (std::is_same_v<T, std::int64_t>)
                    NumberFormat::AppendSigned(text, value, arg.bits(), itemFormat);
                else if constexpr (std::is_same_v<T, std::uint64_t>)
                    NumberFormat::AppendUnsigned(text, value, arg.bits(), itemFormat);
                else if constexpr (std::is_same_v<T, float>)
                    NumberFormat::AppendSingle(text, value, itemFormat);
                else
                    NumberFormat::AppendDouble(text, value, itemFormat);
            }
        },
        arg.value());
    out.Expect(width);
    out.Commit(start, width, leftAligned);
}

// The composite format: literal text with "{{" and "}}" for braces, and items
// "{index[,alignment][:format]}" (spaces allowed after the index and around the alignment).
void AppendComposite(std::string& target, std::string_view format, FWStringBuilder::Args args, std::size_t limit) {
    BoundedText out(target, limit);
    const std::size_t size = format.size();
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t brace = format.find_first_of("{}", pos);
        if (brace == std::string_view::npos) {
            out.Append(format.substr(pos));
            return;
        }
        out.Append(format.substr(pos, brace - pos));
        const char open = format[brace];
        pos = brace + 1;
        if (pos < size && format[pos] == open) {
            out.Append(open);
            ++pos;
            continue;
        }
        if (open == '}') Fail(format, brace, "'}' without a matching '{' (write \"}}\" for a brace)");

        // An item: pos is just after its '{'.
        auto next = [&]() -> char {
            if (++pos >= size) Fail(format, brace, "the item is not closed by '}'");
            return format[pos];
        };
        if (pos >= size) Fail(format, brace, "the item is not closed by '}'");
        char ch = format[pos];
        if (!IsDigit(ch)) Fail(format, pos, "an item must begin with an argument index");
        std::size_t index = static_cast<std::size_t>(ch - '0');
        ch = next();
        while (IsDigit(ch)) {
            index = index * 10 + static_cast<std::size_t>(ch - '0');
            if (index >= kIndexLimit) Fail(format, pos, "the argument index is too large");
            ch = next();
        }
        while (ch == ' ') ch = next();

        bool leftAligned = false;
        std::size_t width = 0;
        if (ch == ',') {
            do {
                ch = next();
            } while (ch == ' ');
            if (ch == '-') {
                leftAligned = true;
                ch = next();
            }
            if (!IsDigit(ch)) Fail(format, pos, "the alignment must be a number");
            width = static_cast<std::size_t>(ch - '0');
            ch = next();
            while (IsDigit(ch)) {
                width = width * 10 + static_cast<std::size_t>(ch - '0');
                if (width >= kWidthLimit) Fail(format, pos, "the alignment is too large");
                ch = next();
            }
            while (ch == ' ') ch = next();
        }

        std::string_view itemFormat;
        if (ch != '}') {
            if (ch != ':') Fail(format, pos, "expected ',', ':' or '}' in the item");
            const std::size_t formatStart = pos + 1;
            while ((ch = next()) != '}') {
                if (ch == '{') Fail(format, pos, "'{' inside an item's format");
            }
            itemFormat = format.substr(formatStart, pos - formatStart);
        }
        ++pos;  // past the item's '}'

        if (index >= args.size())
            Fail(format, brace,
                 "index (zero based) must be greater than or equal to zero and less than the size of the argument list");
        AppendItem(out, args[index], itemFormat, width, leftAligned);
    }
}

struct SharedBuilder {
    std::mutex mutex;
    std::string text;

    SharedBuilder() { text.reserve(FWStringBuilder::kInitialCapacity); }
};

SharedBuilder& MainBuilder() {
    static SharedBuilder builder;
    return builder;
}

SharedBuilder& ThreadBuilder() {
    static SharedBuilder builder;
    return builder;
}

std::string FormatWith(SharedBuilder& builder, std::string_view format, FWStringBuilder::Args args) {
    std::unique_lock lock(builder.mutex);
    try {
        builder.text.clear();
        AppendComposite(builder.text, format, args, FWStringBuilder::kMaximumCapacity);
        std::string result = builder.text;
        if (builder.text.capacity() > kKeepCapacity) {
            std::string().swap(builder.text);
            builder.text.reserve(FWStringBuilder::kInitialCapacity);
        }
        return result;
    } catch (const std::exception& e) {
        builder.text.clear();
        // Logged without the builder's lock: a log listener may format too.
        lock.unlock();
        try {
            FWDebugUtil::Exception(e);
        } catch (const std::exception&) {
            // a failing log listener does not make the formatter throw
        }
        return std::string(format);
    }
}

}  // namespace

void FWStringBuilder::AppendFormat(std::string& out, std::string_view format, Args args) {
    const std::size_t before = out.size();
    try {
        AppendComposite(out, format, args, kUnlimited);
    } catch (...) {
        out.resize(before);
        throw;
    }
}

std::string FWStringBuilder::Format(std::string_view format, Args args) {
    std::string out;
    AppendComposite(out, format, args, kUnlimited);
    return out;
}

std::string FWStringBuilder::FormatString(std::string_view format, Args args) {
    return FormatWith(MainBuilder(), format, args);
}

std::string FWStringBuilder::FormatStringThread(std::string_view format, Args args) {
    return FormatWith(ThreadBuilder(), format, args);
}

std::string FWStringBuilder::GetSymbolString(std::int64_t value) {
    if (value < 0) return "-";
    if (value == 0) return "";
    return "+";
}
