#include "ui/camera/CaptureDialog.h"

#include "ui/kit/PointLabel.h"

#include <QFont>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr double kWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 28;

}  // namespace

CaptureDialog::CaptureDialog(PointView& over, const QString& title, const QString& message,
                             const QString& placeholder, const std::vector<QString>& buttons, Answer onAnswer)
    : PointView(&over), title_(title), message_(message), answer_(std::move(onAnswer))
{
    const PointRect screen = over.frame();
    setFrame({0, 0, screen.width, screen.height});
    setBackgroundColor(QColor(0, 0, 0, 110));

    auto* box = new PointView(this);
    box->setBackgroundColor(QColor(245, 245, 245, 245));
    box->setCornerRadius(13);
    double y = 18;
    const auto addText = [&](const QString& text, const ViewFont& font, int lines, double height) {
        auto* label = new PointLabel(box);
        label->setViewFont(font);
        label->setTextColor(Qt::black);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setNumberOfLines(lines);
        label->setText(text);
        label->setFrame({16, y, kWidth - 32, height});
        y += height + 6;
    };
    addText(title, {"Arial-BoldMT", 17}, 1, 22);
    if (!message.isEmpty())
        addText(message, {"ArialMT", 13}, 0, 60);
    if (!placeholder.isEmpty()) {
        field_ = new QLineEdit(box);
        field_->setPlaceholderText(placeholder);
        QFont font("Arial");
        font.setPixelSize(static_cast<int>(13 * pixelsPerPoint()));
        field_->setFont(font);
        field_->setGeometry(pixelRect({16, y, kWidth - 32, kFieldHeight}));
        y += kFieldHeight + 6;
    }
    y += 6;
    const double buttonWidth = kWidth / static_cast<double>(std::max<std::size_t>(1, buttons.size()));
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        auto* button = new PointButton(box);
        button->setTitle(buttons[index]);
        button->setTitleColor(QColor(0, 122, 255));
        button->setViewFont({"ArialMT", 17});
        button->setFrame({index * buttonWidth, y, buttonWidth, kButtonHeight});
        button->setTapAction([this, title = buttons[index]](PointButton*) { this->answer(title); });
        buttons_.push_back(button);
    }
    const double height = y + kButtonHeight;
    box->setFrame({(screen.width - kWidth) / 2, (screen.height - height) / 2, kWidth, height});
    raise();
    show();
    if (field_)
        field_->setFocus();
}

bool CaptureDialog::tapButton(const QString& title)
{
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&](const PointButton* button) { return button->title() == title; });
    if (found == buttons_.end() || answered_)
        return false;
    (*found)->tap();
    return true;
}

void CaptureDialog::answer(const QString& button)
{
    if (answered_)
        return;
    answered_ = true;
    hide();
    const QString text = field_ ? field_->text() : QString();
    // Still on the stack of its own button: the event loop ends it.
    deleteLater();
    if (answer_)
        answer_(button, text);
}
