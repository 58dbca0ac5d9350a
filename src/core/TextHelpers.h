#pragma once
// Text building for messages and dialogue: integer to text, the substitution
// of bracketed wildcards such as "<Name>", and a two-directive formatter.
// Results are growable strings, so no length limit applies.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The decimal digits of the value ("0" for 0; a leading '-' when negative).
std::string IntToString(int32_t value);

// One substitution: the token as it stands in the text, brackets included
// ("<Name>"), and the text that replaces it.
struct WildcardPair {
    std::string name;
    std::string value;
};
using WildcardList = std::vector<WildcardPair>;

// Builds a list from alternating names and values:
// MakeWildcardList("<Name>", "Kit", "<Target>", target).
template <class... Texts>
WildcardList MakeWildcardList(const Texts&... texts) {
    static_assert(sizeof...(Texts) % 2 == 0, "names and values come in pairs");
    const std::array<std::string, sizeof...(Texts)> flat{std::string(texts)...};
    WildcardList list;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) list.push_back({flat[i], flat[i + 1]});
    return list;
}

// Copies the text, replacing every "<...>" token by the value of the first
// pair whose name equals it, or by "INVALID" when none does. With an empty
// list the single pair "<NONE>" -> "FAIL" stands in. A '<' without a closing
// '>' prints "Broken wildcard detected in string %s\n" and gives no result.
std::optional<std::string> SubstituteWildcards(std::string_view text, const WildcardList& pairs);

// One argument of FormatString: an integer or a text, kept as its text.
class FormatArg {
public:
    // Implicit on purpose: FormatString's arguments convert at the call.
    FormatArg(int32_t value) : text_(IntToString(value)) {}
    FormatArg(const char* text) : text_(text != nullptr ? text : "") {}
    FormatArg(std::string_view text) : text_(text) {}
    FormatArg(const std::string& text) : text_(text) {}
    const std::string& Text() const noexcept { return text_; }

private:
    std::string text_;
};

// Copies the format; "%i" and "%s" each take the next argument's text. A '%'
// before any other character is dropped and that character is kept, and a
// directive with no argument left adds nothing.
std::string FormatStringArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string FormatString(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatStringArgs(format, list);
}
