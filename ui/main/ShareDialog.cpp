#include "ui/main/ShareDialog.h"

#include "platform/Log.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

namespace {

constexpr int kPreviewWidth = 280;

}  // namespace

ShareDialog::ShareDialog(const QString& text, const QImage& picture, ShareDesktop& desktop,
                         std::filesystem::path attachmentFolder, QWidget* parent)
    : QDialog(parent), text_(text), picture_(picture), desktop_(desktop), attachmentFolder_(std::move(attachmentFolder))
{
    setWindowTitle("Share coordinates");
    auto* layout = new QVBoxLayout(this);
    auto* shown = new QPlainTextEdit(text_, this);
    shown->setReadOnly(true);
    shown->setMaximumHeight(80);
    layout->addWidget(shown);
    auto* preview = new QLabel(this);
    preview->setPixmap(QPixmap::fromImage(picture_.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation)));
    layout->addWidget(preview);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const QString& title, auto action) {
        auto* button = new QPushButton(title, this);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add("Copy text", [this] { copyText(); });
    add("Copy picture", [this] { copyPicture(); });
    add("Save picture…", [this] { askWhereToSave(); });
    add("E-mail…", [this] { sendMail(); });
    add("Close", [this] { close(); });
    layout->addLayout(buttons);
}

void ShareDialog::copyText() { desktop_.copyText(text_); }

void ShareDialog::copyPicture() { desktop_.copyImage(picture_); }

bool ShareDialog::savePicture(const std::filesystem::path& file)
{
    if (picture_.save(QString::fromStdString(file.string()), "PNG"))
        return true;
    platform::log("sharing: cannot write the picture to " + file.string());
    return false;
}

void ShareDialog::askWhereToSave()
{
    const QString file = QFileDialog::getSaveFileName(this, "Save picture", "map.png", "PNG pictures (*.png)");
    if (!file.isEmpty())
        savePicture(file.toStdString());
}

void ShareDialog::sendMail()
{
    std::error_code error;
    std::filesystem::create_directories(attachmentFolder_, error);
    const std::filesystem::path attachment = attachmentFolder_ / "map.png";
    if (savePicture(attachment))
        desktop_.composeMail(text_, attachment);
}
