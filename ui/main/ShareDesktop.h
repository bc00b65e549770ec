#pragma once

#include <QImage>
#include <QString>

#include <filesystem>

// What sharing asks of the desktop: its clipboard, its mail handler and its
// handler of text-message links. Tests record the calls.
class ShareDesktop {
public:
    virtual ~ShareDesktop() = default;

    virtual void copyText(const QString& text) = 0;
    virtual void copyImage(const QImage& image) = 0;
    // The file, for pasting as a file; with `image` (not null for a photo)
    // also for pasting as a picture.
    virtual void copyFile(const std::filesystem::path& file, const QImage& image) = 0;
    // A new mail with `body` (none when empty) and the file attached, in the
    // user's mail program.
    virtual void composeMail(const QString& body, const std::filesystem::path& attachment) = 0;
    // Whether the desktop has a handler for "sms:" links.
    virtual bool canSendText() = 0;
    // Opens the handler with a message of `body`.
    virtual void sendText(const QString& body) = 0;
};
