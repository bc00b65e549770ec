#pragma once

#include "ui/main/ShareDesktop.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

// Shares a text and a picture, in this order: copies either, saves the
// picture to a file or sends both by mail. Or shares a file of the library,
// a photo or a video: copies it (a photo also as a picture), saves a copy of
// it or sends it by mail; or a track's GPX file likewise. It replaces the share sheet of hand-held systems
// on the desktop; the desktop outlives it.
class ShareDialog : public QDialog {
public:
    // The picture goes by mail as a file in `attachmentFolder`.
    ShareDialog(const QString& text, const QImage& picture, ShareDesktop& desktop,
                std::filesystem::path attachmentFolder, QWidget* parent = nullptr);
    // A photo is decoded at once, for the preview and the clipboard; the
    // file itself stays where it is.
    ShareDialog(std::filesystem::path file, ShareDesktop& desktop, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // For a file: the photo, null for a video.
    const QImage& picture() const { return picture_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

    void copyText();
    void copyPicture();
    // As PNG; false when the file cannot be written.
    bool savePicture(const std::filesystem::path& file);
    void copyFile();
    // A whole copy of the file at `to`, on the disk before it bears the name.
    // Something already at `to` stays unless `replaceAgreed`; false (and
    // logged) when nothing was saved.
    bool saveFile(const std::filesystem::path& to, bool replaceAgreed);
    // The text as the body, the picture attached; or the file attached.
    void sendMail();

private:
    void addButtons(QVBoxLayout& layout, const std::vector<std::pair<QString, std::function<void()>>>& buttons);
    void askWhereToSave();
    void askWhereToSaveFile();

    QString text_;
    QImage picture_;
    std::optional<std::filesystem::path> file_;
    ShareDesktop& desktop_;
    std::filesystem::path attachmentFolder_;
};
