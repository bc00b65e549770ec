/*
 * Puts shared content on the clipboard and hands mails and text messages to the desktop's own
 * programs. mailCommand and smsLink only build arguments; start launches the program, and a
 * failure to launch goes to the log, not to the caller. canSendText is the one call that waits for
 * a program's output.
 */
#include "ui/main/XdgShareDesktop.h"

#include "platform/Log.h"
#include "platform/ProgramOutput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kHandlerQueryTimeout{1000};

}  // namespace

void XdgShareDesktop::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

void XdgShareDesktop::copyImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void XdgShareDesktop::copyFile(const std::filesystem::path& file, const QImage& image)
{
    // Every form goes into one object, since setting the clipboard again would replace the earlier
    // content. It is not deleted here because the clipboard takes ownership in setMimeData.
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

std::vector<std::string> XdgShareDesktop::mailCommand(const QString& body, const std::filesystem::path& attachment)
{
    // Each argument is an element of its own, so blanks and quotes in the body or the path need no
    // escaping.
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
    // Output of nothing but blanks and line ends counts as no handler, just like no output at all.
    return handler && handler->find_first_not_of(" \t\r\n") != std::string::npos;
}

void XdgShareDesktop::sendText(const QString& body) { start({"xdg-open", smsLink(body)}); }

std::string XdgShareDesktop::smsLink(const QString& body)
{
    // Encoding keeps the body in one piece: "a&b c" becomes "a%26b%20c", so the "&" cannot end the
    // parameter.
    return "sms:?body=" + QUrl::toPercentEncoding(body).toStdString();
}

// `arguments` must not be empty: the first is the program, the rest are passed to it in order.
void XdgShareDesktop::start(const std::vector<std::string>& arguments)
{
    QProcess helper;
    helper.setProgram(QString::fromStdString(arguments.front()));
    QStringList rest;
    for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument)
        rest.append(QString::fromStdString(*argument));
    helper.setArguments(rest);
    // Detached, as the handler may stay open for long: nothing here waits
    // for its end.
    if (!helper.startDetached())
        platform::log("sharing: cannot start " + arguments.front() + ": " + helper.errorString().toStdString());
}
