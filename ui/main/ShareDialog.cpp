/*
 * The dialog has two modes, fixed by its constructor: one holds a text and a picture, the other a
 * file in file_, which only the second constructor sets. The buttons call the copy, save and mail
 * methods, which pass the work to the desktop or write to disk. Both savers stage the complete
 * content in the destination's folder and then publish it under the final name, logging a failure
 * and returning false.
 */
#include "ui/main/ShareDialog.h"

#include "media/HKFileUtility.h"
#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "ui/camera/GalleryImage.h"
#include "ui/camera/GalleryItem.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>
#include <string_view>
#include <system_error>

namespace {

constexpr int kPreviewWidth = 280;
// Hidden, so that a file manager showing the folder skips what is half saved.
constexpr std::string_view kStagedPrefix = ".staged-";
// A shared photo is decoded no larger than this on either side; the
// library's own are far smaller.
constexpr int kLargestSharedPhoto = 8192;

// A null image leaves the label empty instead of failing, which is how a track gets a dialog
// without a preview. Scaling by width keeps the proportions: 560 by 1120 becomes 280 by 560.
QLabel* previewOf(const QImage& image, QWidget* parent)
{
    auto* preview = new QLabel(parent);
    if (!image.isNull())
        preview->setPixmap(QPixmap::fromImage(image.scaledToWidth(kPreviewWidth, Qt::SmoothTransformation)));
    return preview;
}

bool isPhoto(const std::filesystem::path& file)
{
    return GalleryItem::fromPath(file.string()).kind == GalleryItem::Kind::Photo;
}

bool isTrack(const std::filesystem::path& file) { return file.extension() == ".gpx"; }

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
    layout->addWidget(previewOf(picture_, this));
    addButtons(*layout, {{"Copy text", [this] { copyText(); }},
                         {"Copy picture", [this] { copyPicture(); }},
                         {"Save picture…", [this] { askWhereToSave(); }},
                         {"E-mail…", [this] { sendMail(); }},
                         {"Close", [this] { close(); }}});
}

ShareDialog::ShareDialog(std::filesystem::path file, ShareDesktop& desktop, QWidget* parent)
    : QDialog(parent), file_(std::move(file)), desktop_(desktop)
{
    // The track test comes first, so the gallery is not asked to classify a GPX file. Whatever is
    // neither track nor photo is treated as a video, here and in askWhereToSaveFile.
    const bool track = isTrack(*file_);
    const bool photo = !track && isPhoto(*file_);
    setWindowTitle(photo ? "Share photo" : track ? "Share track" : "Share video");
    // Kept in the member because copyFile hands it to the desktop along with the file; for tracks
    // and videos it stays null.
    if (photo)
        picture_ = loadGalleryImage(file_->string(), {kLargestSharedPhoto, kLargestSharedPhoto});
    const QImage shown = photo   ? picture_
                         : track ? QImage()
                                 : loadGalleryImage(*HKFileUtility::getThumbNailForPath(file_->string()),
                                                    {kPreviewWidth, kPreviewWidth});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(previewOf(shown, this));
    layout->addWidget(new QLabel(QString::fromStdString(file_->filename().string()), this));
    addButtons(*layout, {{"Copy", [this] { copyFile(); }},
                         {"Save as…", [this] { askWhereToSaveFile(); }},
                         {"E-mail…", [this] { sendMail(); }},
                         {"Close", [this] { close(); }}});
}

// Each action is copied into its connection, so the caller's temporary list may go once this
// returns. The dialog is the connection's context, which ends the connection with it, and
// addLayout hands the row to the outer layout.
void ShareDialog::addButtons(QVBoxLayout& layout, const std::vector<std::pair<QString, std::function<void()>>>& buttons)
{
    auto* row = new QHBoxLayout;
    for (const auto& [title, action] : buttons) {
        auto* button = new QPushButton(title, this);
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    }
    layout.addLayout(row);
}

void ShareDialog::copyText() { desktop_.copyText(text_); }

void ShareDialog::copyPicture() { desktop_.copyImage(picture_); }

bool ShareDialog::savePicture(const std::filesystem::path& file)
{
    // The PNG is encoded in memory first, so a picture that cannot be encoded never touches the
    // disk.
    QByteArray png;
    QBuffer buffer(&png);
    // Starts as a failure, because neither a buffer that does not open nor a failed encoding sets
    // a code of its own; only publish can clear the way to returning true.
    std::error_code error = std::make_error_code(std::errc::io_error);
    if (buffer.open(QIODevice::WriteOnly) && picture_.save(&buffer, "PNG")) {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.constData()),
                                             static_cast<std::size_t>(png.size()));
        // A bare name such as "map.png" has an empty parent path, which stands for the current
        // directory.
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        // The save dialog asked before naming a file that is there.
        std::optional<platform::DurableFile> staged =
            platform::DurableFile::holding(folder, kStagedPrefix, bytes, platform::DurableFile::Sync::ToDisk, error);
        if (staged)
            error = staged->publish(file, platform::DurableFile::Publish::Replacing);
    }
    if (!error)
        return true;
    platform::log("sharing: cannot write the picture to " + file.string() + ": " + error.message());
    return false;
}

void ShareDialog::askWhereToSave()
{
    const QString file = QFileDialog::getSaveFileName(this, "Save picture", "map.png", "PNG pictures (*.png)");
    // An empty name means that the user cancelled.
    if (!file.isEmpty())
        savePicture(file.toStdString());
}

// Needs a dialog made for a file, since file_ is dereferenced unchecked; the same holds for
// saveFile and askWhereToSaveFile.
void ShareDialog::copyFile() { desktop_.copyFile(*file_, picture_); }

bool ShareDialog::saveFile(const std::filesystem::path& to, bool replaceAgreed)
{
    // Unlike in savePicture this starts clear, so a copy that could not be made counts as a
    // failure only through the code that copyOf sets.
    std::error_code error;
    const std::filesystem::path folder = to.parent_path().empty() ? "." : to.parent_path();
    std::optional<platform::DurableFile> copy = platform::DurableFile::copyOf(folder, kStagedPrefix, *file_, error);
    if (copy)
        error = copy->publish(to, replaceAgreed ? platform::DurableFile::Publish::Replacing
                                                : platform::DurableFile::Publish::OnlyIfFree);
    if (!error)
        return true;
    platform::log("sharing: cannot save " + file_->string() + " as " + to.string() + ": " + error.message());
    return false;
}

void ShareDialog::askWhereToSaveFile()
{
    const std::string name = file_->filename().string();
    const QString filter = isTrack(*file_)   ? "GPX files (*.gpx)"
                           : isPhoto(*file_) ? "JPEG photos (*.jpeg *.jpg)"
                                             : "Videos (*.m4v)";
    // The dialog asks before it names a file that is there.
    const QString to = QFileDialog::getSaveFileName(this, "Save as", QString::fromStdString(name), filter);
    // A name that exists now is one the user agreed to replace. If it is free now but taken before
    // the copy is published, saveFile gets false and leaves the newcomer in place.
    if (!to.isEmpty())
        saveFile(to.toStdString(), QFileInfo::exists(to));
}

// A library file is attached from where it lies, with an empty body. The map picture has to be
// written out first, under one fixed name, so each mail replaces the attachment of the one before.
void ShareDialog::sendMail()
{
    if (file_) {
        desktop_.composeMail({}, *file_);
        return;
    }
    std::error_code error;
    // The result is not examined here: if the folder cannot be made, savePicture fails to write
    // into it, logs that, and no mail is composed.
    std::filesystem::create_directories(attachmentFolder_, error);
    const std::filesystem::path attachment = attachmentFolder_ / "map.png";
    if (savePicture(attachment))
        desktop_.composeMail(text_, attachment);
}
