/*
 * Shares text, pictures and files through the clipboard or by starting desktop programs. Mail and
 * text messages are turned into argument lists and passed to start, which does not wait for the
 * program; a failed start is logged and the caller is not told. canSendText differs: it runs a
 * query and waits for its output.
 */
#include "ui/main/XdgShareDesktop.h"

#include "platform/Log.h"
#include "platform/ProgramOutput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program. Passing it on gives the child the same
// environment.
extern char** environ;

namespace {

constexpr std::chrono::milliseconds kHandlerQueryTimeout{1000};

// The pointers borrow the strings' buffers, so the arguments must outlive the result and stay
// unchanged. The closing null marks the end of the list for the spawn call.
std::vector<char*> argvOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

void XdgShareDesktop::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void XdgShareDesktop::copyImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void XdgShareDesktop::copyFile(const std::filesystem::path& file, const QImage& image)
{
    // Not deleted here, since the clipboard takes ownership in setMimeData. All formats go into
    // this one object because each clipboard call replaces the previous content.
    auto* data = new QMimeData;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    data->setUrls({url});
    // What GNOME's file manager pastes from; others read the URL list.
    data->setData("x-special/gnome-copied-files", "copy\n" + url.toEncoded());
    if (!image.isNull())
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

void XdgShareDesktop::composeMail(const QString& body, const std::filesystem::path& attachment)
{
    start(mailCommand(body, attachment));
}

// Each option and value is its own element, so spaces and quotes in the body need no escaping. An
// empty body drops "--body" as well, which would otherwise take "--attach" as its value.
std::vector<std::string> XdgShareDesktop::mailCommand(const QString& body, const std::filesystem::path& attachment)
{
    std::vector<std::string> command = {"xdg-email"};
    if (!body.isEmpty())
        command.insert(command.end(), {"--body", body.toStdString()});
    command.insert(command.end(), {"--attach", attachment.string()});
    return command;
}

bool XdgShareDesktop::canSendText()
{
    // Asked on the main thread, so the answer has a short deadline.
    const std::optional<std::string> handler =
        platform::programOutput({"xdg-mime", "query", "default", "x-scheme-handler/sms"}, kHandlerQueryTimeout);
    // Output of nothing but blanks or a line end names no handler and counts as no, as does a
    // query without a result.
    return handler && handler->find_first_not_of(" \t\r\n") != std::string::npos;
}

void XdgShareDesktop::sendText(const QString& body) { start({"xdg-open", smsLink(body)}); }

std::string XdgShareDesktop::smsLink(const QString& body)
{
    // Escaping keeps the body in one field: "a&b c" becomes "a%26b%20c", where a bare "&" would
    // start another field.
    return "sms:?body=" + QUrl::toPercentEncoding(body).toStdString();
}

// Needs at least the program name, as the first element is used unchecked.
void XdgShareDesktop::start(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = argvOf(arguments);
    pid_t child = 0;
    // The error is the return value, not errno, and 0 means started. The name is looked up in
    // PATH. A started child must be waited for once, or it remains as a zombie after it ends.
    if (const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ)) {
        platform::log("sharing: cannot start " + arguments[0] + ": " + std::strerror(error));
        return;
    }
    // The handler may stay open for long; its end is collected apart.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
}
