/*
 * Takes the place of the desktop in sharing tests: the copy, mail and text actions append their
 * arguments to public lists in call order, so a test can read what was shared without using a
 * clipboard or mail program.
 */
#pragma once

#include "ui/main/ShareDesktop.h"

#include <filesystem>
#include <utility>
#include <vector>

// Records what sharing hands to the desktop.
class RecordingDesktop : public ShareDesktop {
public:
    void copyText(const QString& text) override { copiedTexts.push_back(text); }
    void copyImage(const QImage& image) override { copiedImages.push_back(image); }
    void copyFile(const std::filesystem::path& file, const QImage& image) override
    {
        copiedFiles.push_back({file, image});
    }
    void composeMail(const QString& body, const std::filesystem::path& attachment) override
    {
        mails.push_back({body, attachment});
    }
    bool canSendText() override { return hasTextHandler; }
    void sendText(const QString& body) override { texts.push_back(body); }

    // The answer canSendText gives. sendText records whatever this says, so an empty list shows
    // that the caller asked first.
    bool hasTextHandler = true;
    std::vector<QString> copiedTexts;
    std::vector<QImage> copiedImages;
    std::vector<std::pair<std::filesystem::path, QImage>> copiedFiles;
    std::vector<std::pair<QString, std::filesystem::path>> mails;
    std::vector<QString> texts;
};
