/*
 * Turns the services' location status into the status line and decides when the position read-outs
 * show numbers or dashes. Each refresh() takes the status afresh, redraws the line on a change,
 * then either dashes the read-outs or, on the step into a fix, has them redrawn through the
 * callback. shown_ carries the last drawn status from one refresh to the next, and both decisions
 * compare against it.
 */
#include "ui/main/SourceStatusPresenter.h"

#include "settings/AppManager.h"

#include <QColor>
#include <QString>

namespace {

using State = platform::LocationStatus::State;

// A daemon's name comes from the command line or the services file.
constexpr qsizetype kLongestSource = 40;
const QString kDash = QString::fromUtf8("\u2014");

QString sourceText(const std::string& source)
{
    // The ellipsis counts towards the limit: a name of 45 characters keeps its first 39, which
    // makes 40 in all.
    QString text = QString::fromStdString(source).toUpper();
    if (text.size() > kLongestSource)
        text = text.left(kLongestSource - 1) + QString::fromUtf8("\u2026");
    return text;
}

QString stateText(State state)
{
    switch (state) {
    case State::Searching:
        return "SEARCHING";
    case State::Fix:
        return "FIX";
    case State::Lost:
        return "FIX LOST";
    }
    return {};
}

QString lineText(const platform::LocationStatus& status)
{
    // The source name "none" stands for having no source, so the line leaves its state out.
    if (status.source == "none")
        return "NO LOCATION SOURCE";
    return sourceText(status.source) + QString::fromUtf8(" \u00B7 ") + stateText(status.state);
}

QColor lineColour(State state)
{
    switch (state) {
    case State::Fix:
        return QColor(255, 255, 255, 200);
    case State::Searching:
        return QColor(255, 196, 0);
    case State::Lost:
        return QColor(255, 110, 90);
    }
    return Qt::white;
}

}  // namespace

SourceStatusPresenter::SourceStatusPresenter(const platform::Services& services, const MainScreenViews& views,
                                             std::function<void()> redrawReadouts)
    : services_(services), views_(views), redrawReadouts_(std::move(redrawReadouts))
{
}

void SourceStatusPresenter::refresh()
{
    if (!services_.locationStatus || !views_.root)
        return;
    const platform::LocationStatus status = services_.locationSourceStatus();
    // Read before show() overwrites shown_; afterwards the old state is gone and a returning fix
    // would go unnoticed.
    const bool hadFix = shown_ && shown_->state == State::Fix;
    // An empty shown_ differs from any status, so the first refresh draws the line whatever its
    // state.
    if (status != shown_)
        show(status);
    // The read-outs' own callbacks draw numbers whatever the source's state.
    if (status.state != State::Fix)
        dashReadouts();
    else if (!hadFix && redrawReadouts_)
        redrawReadouts_();
}

void SourceStatusPresenter::show(const platform::LocationStatus& status)
{
    shown_ = status;
    views_.viewSourceStatus->show();
    views_.lblSourceStatus->setText(lineText(status));
    views_.lblSourceStatus->setTextColor(lineColour(status.state));
    views_.lblDemo->setVisible(status.standIn);
}

void SourceStatusPresenter::dashReadouts()
{
    for (PointLabel* label : {views_.lblSpeed, views_.lblAltitude, views_.lblGPSCours})
        label->setText(kDash);
    // In the accuracy's own number font, which its label's font is not.
    AttributedText dash(kDash);
    AttributedText::Attributes bold;
    bold.font = ViewFont{"Arial-BoldMT", 13 * AppManager::scaleFactor()};
    dash.addAttributes(0, static_cast<int>(kDash.size()), bold);
    views_.lblAccuracy->setAttributedText(dash);
}
