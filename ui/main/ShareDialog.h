#pragma once

#include "ui/main/ShareDesktop.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <filesystem>

// Shares a text and a picture, in this order: copies either, saves the
// picture to a file or sends both by mail. It replaces the share sheet of
// hand-held systems on the desktop; the desktop outlives it.
class ShareDialog : public QDialog {
public:
    // The picture goes by mail as a file in `attachmentFolder`.
    ShareDialog(const QString& text, const QImage& picture, ShareDesktop& desktop,
                std::filesystem::path attachmentFolder, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QImage& picture() const { return picture_; }

    void copyText();
    void copyPicture();
    // As PNG; false when the file cannot be written.
    bool savePicture(const std::filesystem::path& file);
    // The text as the body, the picture attached.
    void sendMail();

private:
    void askWhereToSave();

    QString text_;
    QImage picture_;
    ShareDesktop& desktop_;
    std::filesystem::path attachmentFolder_;
};
