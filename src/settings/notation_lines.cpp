/*
 * Converts repeat notations between the stored ZEDOROR3.CFG line, the five boxes of the options
 * window and the list's display text, and checks boxes before they are stored. A stored line has
 * five TAB fields whose items are joined by '#'; inside boxes kBoxItemSeparator takes the place of
 * '#', so BuildNotationLine and SplitNotationLine swap the two characters. NotationDisplayLine
 * renders a line through Counters, whose digit and letter counters run on across the start, repeat
 * and last parts of one line.
 */
#include "settings/notation_lines.h"

#include <algorithm>
#include <vector>

#include "text/encoding.h"

namespace zelmora::settings {

using text::J;

namespace {

// '#', '$', TAB and code 1 are below 0x40, so they never occur as the second byte of a
// double-byte character: splitting bytes is splitting characters.
std::vector<SjisString> Split(std::string_view text, char separator) {
    // Always returns at least one part: "" gives one empty part, "a#" gives "a" and "".
    std::vector<SjisString> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        // With no separator left, substr with npos takes the rest of the text.
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

SjisString BoxToItems(SjisString box) {
    std::replace(box.begin(), box.end(), kBoxItemSeparator, '#');
    return box;
}

SjisString ItemsToBox(SjisString items) {
    std::replace(items.begin(), items.end(), '#', kBoxItemSeparator);
    return items;
}

// The two counters of one display line.
struct Counters {
    char digit = '1';
    char letter = 'A';

    SjisString Render(const SjisString& item) {
        // "9" and "A" stand for counters: each shows its current value and then advances, wrapping
        // 9 back to 1 and Z back to A, so items 9, 9, 9 show "123".
        if (item == "9") {
            char shown = digit;
            digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
            return SjisString(1, shown);
        }
        if (item == "A") {
            char shown = letter;
            letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
            return SjisString(1, shown);
        }
        return item;
    }

    SjisString RenderAll(std::string_view items) {
        SjisString shown;
        for (const auto& item : Split(items, '#')) shown += Render(item);
        return shown;
    }
};

}  // namespace

bool IsRangeConnector(std::string_view connector) {
    return connector == J("～");
}

SjisString BuildNotationLine(const NotationBoxes& boxes) {
    // The kind field follows from the connector alone, and a range stores its last items again as
    // the repeat part.
    bool range = IsRangeConnector(boxes.connector);
    SjisString start =
        boxes.leadIn.empty() ? "$#" + boxes.start : boxes.leadIn + "#$#" + boxes.start;
    SjisString line = boxes.connector + '\t' + (range ? J("～") : J("、")) + '\t' + start + '\t' +
                      (range ? boxes.last : boxes.repeat) + '\t' + boxes.last;
    return BoxToItems(line);
}

NotationBoxes SplitNotationLine(std::string_view line) {
    std::vector<SjisString> fields = Split(line, '\t');
    // Padding to five fields makes a short line read as empty boxes instead of indexing past the
    // end.
    fields.resize(std::max<size_t>(fields.size(), 5));
    NotationBoxes boxes;
    boxes.connector = fields[0];
    const SjisString& startPart = fields[2];
    // Only the first "$" splits; the lead-in loses its trailing "#" and the start its leading "#",
    // so "第#$#9" gives lead-in "第" and start "9".
    size_t dollar = startPart.find('$');
    if (dollar == SjisString::npos) {
        boxes.start = startPart;
    } else {
        boxes.leadIn = startPart.substr(0, dollar);
        if (!boxes.leadIn.empty() && boxes.leadIn.back() == '#') boxes.leadIn.pop_back();
        boxes.start = startPart.substr(dollar + 1);
        if (!boxes.start.empty() && boxes.start.front() == '#') boxes.start.erase(0, 1);
    }
    boxes.leadIn = ItemsToBox(boxes.leadIn);
    boxes.start = ItemsToBox(boxes.start);
    boxes.repeat = ItemsToBox(fields[3]);
    boxes.last = ItemsToBox(fields[4]);
    return boxes;
}

SjisString NotationDisplayLine(std::string_view line) {
    std::vector<SjisString> fields = Split(line, '\t');
    fields.resize(std::max<size_t>(fields.size(), 5));
    const SjisString& connector = fields[0];
    Counters counters;
    SjisString shown;
    std::vector<SjisString> startItems = Split(fields[2], '#');
    for (size_t i = 0; i < startItems.size(); ++i) {
        const SjisString& item = startItems[i];
        // The first item opens the bracket unless it is "$" or empty (no lead-in); a later "$"
        // closes it, so "第#$#9" shows "[第]1".
        if (i == 0)
            shown += item == "$" || item.empty() ? "" : "[" + counters.Render(item);
        else
            shown += item == "$" ? "]" : counters.Render(item);
    }
    shown += connector;
    // A list shows its repeat part and an ellipsis: connector "・", start "$#9", repeat "9" and
    // last "9#丁目" show "1・2・...・3丁目".
    if (!IsRangeConnector(connector))
        shown += counters.RenderAll(fields[3]) + connector + "..." + connector;
    return shown + counters.RenderAll(fields[4]);
}

NotationProblem CheckNotation(const NotationBoxes& boxes) {
    // The connector is checked first, so a missing connector is reported even when items are
    // missing too.
    if (boxes.connector.empty()) return NotationProblem::NoConnector;
    bool range = IsRangeConnector(boxes.connector);
    // Only a list needs the repeat box; a range takes its repeat from the last items.
    if (boxes.start.empty() || boxes.last.empty() || (!range && boxes.repeat.empty()))
        return NotationProblem::MissingItems;
    return NotationProblem::None;
}

SjisString NotationProblemMessage(NotationProblem problem, const NotationBoxes& boxes) {
    switch (problem) {
        case NotationProblem::None:
            return {};
        case NotationProblem::NoConnector:
            return J("区切り文字がありません");
        case NotationProblem::MissingItems:
            // The message names the repeat box only for a list, matching what CheckNotation
            // requires.
            return IsRangeConnector(boxes.connector) ? J("開始、最終の文字が必要です。")
                                                     : J("開始、繰り返し、最終の文字が必要です。");
    }
    // Reached only for values outside the enumerators listed above, which give an empty message.
    return {};
}

}  // namespace zelmora::settings
