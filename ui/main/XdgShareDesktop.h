#pragma once

#include "ui/main/ShareDesktop.h"

#include <string>
#include <vector>

// Sharing on a freedesktop.org desktop: the Qt clipboard, and the xdg-utils
// programs, each started detached with a fixed argument list and no shell;
// one that cannot start is logged. Main thread only.
class XdgShareDesktop final : public ShareDesktop {
public:
    void copyText(const QString& text) override;
    void copyImage(const QImage& image) override;
    // As a file: URL list and GNOME's copied-files list, the picture beside.
    void copyFile(const std::filesystem::path& file, const QImage& image) override;
    void composeMail(const QString& body, const std::filesystem::path& attachment) override;
    // xdg-mime query default x-scheme-handler/sms names a handler.
    bool canSendText() override;
    // xdg-open sms:?body=BODY
    void sendText(const QString& body) override;

    // The "sms:" link of a message.
    static std::string smsLink(const QString& body);
    // xdg-email [--body BODY] --attach FILE
    static std::vector<std::string> mailCommand(const QString& body, const std::filesystem::path& attachment);

private:
    static void start(const std::vector<std::string>& arguments);
};
