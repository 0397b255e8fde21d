/*
 * Builds usage parts and renders them as one usage line: each builder returns a UsagePart by
 * value, Required and Repeated wrap another builder's result, and UsageText joins the rendered
 * parts with single spaces.
 */
#include "cli/usage.h"

#include <utility>

namespace zelmora::cli {

UsagePart Words(std::string words) {
    UsagePart part;
    part.words = std::move(words);
    return part;
}

UsagePart Valued(std::string name, std::string value) {
    return OneOf({{std::move(name), std::move(value)}});
}

UsagePart Flag(std::string name) {
    return OneOf({{std::move(name), ""}});
}

UsagePart OneOf(std::vector<Option> choices) {
    UsagePart part;
    part.choices = std::move(choices);
    return part;
}

UsagePart Required(UsagePart part) {
    part.required = true;
    return part;
}

UsagePart Repeated(UsagePart part) {
    part.repeated = true;
    return part;
}

namespace {

// Words parts come back exactly as given, so required and repeated have no effect on them. For
// choices, Repeated(OneOf({{"general",""},{"out","FILE"}})) renders "[--general|--out FILE]...",
// and Required drops the brackets.
std::string PartText(const UsagePart& part) {
    if (part.choices.empty()) return part.words;
    std::string text;
    for (const Option& option : part.choices) {
        if (!text.empty()) text += '|';
        text += "--" + option.name;
        if (!option.value.empty()) text += ' ' + option.value;
    }
    if (!part.required) text = '[' + text + ']';
    if (part.repeated) text += "...";
    return text;
}

}  // namespace

std::string UsageText(const Usage& usage) {
    std::string text;
    for (const UsagePart& part : usage) {
        if (!text.empty()) text += ' ';
        text += PartText(part);
    }
    return text;
}

}  // namespace zelmora::cli
