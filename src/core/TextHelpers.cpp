/*
 * Wildcard substitution scans the text once, copying ordinary characters and replacing each
 * bracketed token with its looked-up value. The formatter walks the format and takes the arguments
 * in order.
 */
#include "core/TextHelpers.h"

#include <cstdio>

std::string IntToString(int32_t value) { return std::to_string(value); }

namespace {

// The value for one "<...>" token: the first pair that names it wins.
const std::string& WildcardValue(std::string_view token, const WildcardList& pairs) {
    // Static, so the returned reference outlives the call.
    static const std::string kInvalid = "INVALID";
    for (const WildcardPair& pair : pairs) {
        if (pair.name == token) return pair.value;
    }
    return kInvalid;
}

}  // namespace

std::optional<std::string> SubstituteWildcards(std::string_view text, const WildcardList& pairs) {
    static const WildcardList kNoPairs = {{"<NONE>", "FAIL"}};
    const WildcardList& lookup = pairs.empty() ? kNoPairs : pairs;

    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            result += text[pos++];
            continue;
        }
        // The token runs from '<' to the first '>' after it, both kept, so "<a<b>" is looked up as
        // the single name "<a<b>".
        const std::size_t close = text.find('>', pos);
        if (close == std::string_view::npos) {
            std::fprintf(stderr, "Broken wildcard detected in string %s\n", std::string(text).c_str());
            return std::nullopt;
        }
        result += WildcardValue(text.substr(pos, close - pos + 1), lookup);
        pos = close + 1;
    }
    return result;
}

std::string FormatStringArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string result;
    std::size_t next = 0;
    for (std::size_t pos = 0; pos < format.size(); ++pos) {
        if (format[pos] != '%') {
            result += format[pos];
            continue;
        }
        // The '%' itself is never copied; what follows it is looked at anew.
        if (pos + 1 >= format.size()) break;
        const char directive = format[pos + 1];
        // The other character is not skipped, so the next pass copies it: "5%x" gives "5x", and
        // "%%i" still takes an argument.
        if (directive != 'i' && directive != 's') continue;
        // With no argument left, the directive letter is still skipped.
        if (next < args.size()) result += args[next++].Text();
        ++pos;
    }
    return result;
}
