/*
 * Keeps a text beside an ordered list of runs. Overlapping runs are stored as they come, neither
 * merged nor split; attributesAt replays them in order for one position, so the order of adding
 * decides what shows.
 */
#include "ui/kit/AttributedText.h"

#include <algorithm>
#include <cstdint>

namespace {

template <typename T>
void overlay(std::optional<T>& target, const std::optional<T>& source)
{
    if (source)
        target = source;
}

bool setsAnything(const AttributedText::Attributes& attributes)
{
    return attributes.font || attributes.color || attributes.strokeColor || attributes.strokeWidth;
}

}  // namespace

AttributedText::AttributedText(QString text, const Attributes& attributes) : text_(std::move(text))
{
    addAttributes(0, length(), attributes);
}

void AttributedText::addAttributes(int start, int length, const Attributes& attributes)
{
    const int from = std::clamp(start, 0, this->length());
    // Summed wide: a range given as "to the end" may be start plus INT_MAX.
    const int64_t end = int64_t{start} + std::max(length, 0);
    // The end counts from the unclipped start: in a text of 5, start -2 with length 4 covers 0 to
    // 2, and start 3 with length 10 covers 3 to 5.
    const int to = static_cast<int>(std::clamp<int64_t>(end, from, this->length()));
    if (to > from && setsAnything(attributes))
        runs_.push_back({from, to - from, attributes});
}

void AttributedText::append(const AttributedText& other)
{
    // Read before the text grows, because the appended runs have to move by the old length.
    const int offset = length();
    text_ += other.text_;
    for (Run run : other.runs_) {
        run.start += offset;
        runs_.push_back(run);
    }
}

AttributedText::Attributes AttributedText::attributesAt(int index) const
{
    Attributes merged;
    for (const Run& run : runs_) {
        if (index < run.start || index >= run.start + run.length)
            continue;
        // A run replaces just the attributes it sets, so a later colour leaves an earlier font in
        // place.
        overlay(merged.font, run.attributes.font);
        overlay(merged.color, run.attributes.color);
        overlay(merged.strokeColor, run.attributes.strokeColor);
        overlay(merged.strokeWidth, run.attributes.strokeWidth);
    }
    return merged;
}
