#pragma once

#include "settings/ViewFont.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

// A text with attributes over ranges, as labels and button titles show it.
// Ranges count UTF-16 code units of the text. An attribute that no run sets
// comes from the label or button that shows the text.
class AttributedText {
public:
    struct Attributes {
        std::optional<ViewFont> font = std::nullopt;
        std::optional<QColor> color = std::nullopt;
        std::optional<QColor> strokeColor = std::nullopt;
        // In percent of the font size: positive strokes the outline only,
        // negative strokes and fills.
        std::optional<double> strokeWidth = std::nullopt;

        friend bool operator==(const Attributes&, const Attributes&) = default;
    };
    struct Run {
        int start = 0;
        int length = 0;
        Attributes attributes;

        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedText() = default;
    explicit AttributedText(QString text) : text_(std::move(text)) {}
    // The whole text with `attributes`.
    AttributedText(QString text, const Attributes& attributes);

    const QString& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    // In the order they were added; a later run wins where runs overlap.
    const std::vector<Run>& runs() const { return runs_; }

    // Clipped to the text; an empty range adds nothing.
    void addAttributes(int start, int length, const Attributes& attributes);
    void append(const AttributedText& other);
    // What the runs set at one position, later runs over earlier ones.
    Attributes attributesAt(int index) const;

    friend bool operator==(const AttributedText&, const AttributedText&) = default;

private:
    QString text_;
    std::vector<Run> runs_;
};

// Texts that differ only in their runs share a hash; equality tells them apart.
inline size_t qHash(const AttributedText& text, size_t seed = 0) { return qHash(text.text(), seed); }
