/*
 * Splits a font name at its first hyphen into a family and a style, then builds a face from both.
 * The family goes through a table of known names, while the weight and slant come from words found
 * anywhere in the lowercased style, so "BoldItalicMT" needs no suffix removed.
 */
#include "ui/kit/FontResolver.h"

#include <QPaintDevice>
#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace {

QString withoutSuffix(QString text, const QString& suffix)
{
    if (text.endsWith(suffix) && text.size() > suffix.size())
        text.chop(suffix.size());
    return text;
}

QString familyFor(QString family)
{
    // The order matters for names with both endings: "TimesNewRomanPSMT" loses "MT", then "PS",
    // and leaves "TimesNewRoman".
    family = withoutSuffix(withoutSuffix(family, "MT"), "PS");
    const QString key = family.toLower().remove(' ');
    if (key == "arial" || key == "helvetica" || key == "helveticaneue")
        return "Liberation Sans";
    if (key == "timesnewroman" || key == "times")
        return "Liberation Serif";
    if (key == "couriernew" || key == "courier")
        return "Liberation Mono";
    return family;
}

QFont::Weight weightFor(const QString& style)
{
    // Compound names first: "semibold" also holds "bold".
    static const std::array<std::pair<const char*, QFont::Weight>, 11> weights{{
        {"ultralight", QFont::ExtraLight},
        {"extralight", QFont::ExtraLight},
        {"semibold", QFont::DemiBold},
        {"demibold", QFont::DemiBold},
        {"extrabold", QFont::ExtraBold},
        {"heavy", QFont::ExtraBold},
        {"black", QFont::Black},
        {"bold", QFont::Bold},
        {"medium", QFont::Medium},
        {"light", QFont::Light},
        {"thin", QFont::Thin},
    }};
    // The first match in the table's order wins; an empty style or one without a listed word gets
    // the normal weight.
    for (const auto& [word, weight] : weights)
        if (style.contains(word))
            return weight;
    return QFont::Normal;
}

}  // namespace

QFont FontResolver::resolve(const ViewFont& font, const QPaintDevice& device)
{
    const QString name = QString::fromStdString(font.name);
    const qsizetype dash = name.indexOf('-');
    const QString family = dash < 0 ? name : name.left(dash);
    const QString style = (dash < 0 ? QString() : name.mid(dash + 1)).toLower();

    QFont face(familyFor(family));
    face.setWeight(weightFor(style));
    face.setItalic(style.contains("italic") || style.contains("oblique"));
    face.setHintingPreference(QFont::PreferNoHinting);
    const double dpi = std::max(1, device.logicalDpiY());
    // Qt converts points to pixels by dpi / 72, and this cancels it out: size 17 at 96 dpi becomes
    // 12.75 points, which is 17 pixels again. The lower bound keeps the size above zero, as Qt
    // requires.
    face.setPointSizeF(std::max(font.pointSize, 0.01) * 72.0 / dpi);
    return face;
}
