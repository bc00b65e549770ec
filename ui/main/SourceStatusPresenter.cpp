/*
 * Each refresh reads the current location status, builds a two-line text from it, the compass and
 * the camera, and touches the label only when status or text has changed. It then decides what the
 * position read-outs show: dashes as long as there is no fix, and one redraw when a fix comes
 * back. shown_ remembers the last status displayed and is what makes that transition visible.
 */
#include "ui/main/SourceStatusPresenter.h"

#include "settings/AppManager.h"
#include "ui/kit/FontResolver.h"

#include <QColor>
#include <QFontMetricsF>

#include <cmath>

namespace {

using State = platform::LocationStatus::State;

const QString kDash = QString::fromUtf8("\u2014");
const QString kGap = QString::fromUtf8(" \u00B7 ");
const QChar kLineBreak = QChar::LineSeparator;

QString stateText(State state)
{
    switch (state) {
    case State::Searching:
        return "searching";
    case State::Fix:
        return "fix";
    case State::Coarse:
        return "position too coarse";
    case State::Lost:
        return "fix lost";
    }
    return {};
}

QColor lineColour(State state)
{
    switch (state) {
    case State::Fix:
        return QColor(255, 255, 255, 200);
    case State::Searching:
    case State::Coarse:
        return QColor(255, 196, 0);
    case State::Lost:
        return QColor(255, 110, 90);
    }
    return Qt::white;
}

}  // namespace

SourceStatusPresenter::SourceStatusPresenter(const platform::Services& services, const MainScreenViews& views,
                                             std::function<void()> redrawReadouts, std::function<bool()> cameraFailed)
    : services_(services),
      views_(views),
      redrawReadouts_(std::move(redrawReadouts)),
      cameraFailed_(std::move(cameraFailed))
{
}

void SourceStatusPresenter::refresh()
{
    // Both are needed: a service that reports a location status, and views that have been loaded.
    if (!services_.locationStatus || !views_.root)
        return;
    const platform::LocationStatus status = services_.locationSourceStatus();
    // Must be read before show() overwrites shown_. With Searching, Fix, Fix, Lost in turn, the
    // read-outs are dashed, redrawn once, left alone and dashed again. On the very first refresh
    // shown_ is empty, so a fix found at once also causes a redraw.
    const bool hadFix = shown_ && shown_->state == State::Fix;
    const QString line = lineText(status);
    // The text is compared as well, because the compass, the camera or the label's width can alter
    // it while the location status stays the same.
    if (status != shown_ || line != views_.lblSourceStatus->text())
        show(status, line);
    views_.lblDemo->setVisible(status.standIn || (services_.compass && services_.compassStatus().standIn));
    // The read-outs' own callbacks draw numbers whatever the source's state.
    if (status.state != State::Fix)
        dashReadouts();
    else if (!hadFix && redrawReadouts_)
        redrawReadouts_();
}

void SourceStatusPresenter::show(const platform::LocationStatus& status, const QString& line)
{
    shown_ = status;
    views_.viewSourceStatus->show();
    views_.lblSourceStatus->setText(line);
    // One colour covers both lines, so the position's state also tints the heading and camera
    // line.
    views_.lblSourceStatus->setTextColor(lineColour(status.state));
}

QString SourceStatusPresenter::lineText(const platform::LocationStatus& status) const
{
    // The source name "none" is a marker, not a name to display, and carries no state after it.
    const QString position = status.source == "none"
                                 ? QString("no location source")
                                 : fitted({}, QString::fromStdString(status.source), stateAfterName(status));
    return position + kLineBreak + headingAndCamera();
}

// A coarse fix says how coarse and a reason replaces the state, so that
// the line never shows neither a position nor why there is none.
QString SourceStatusPresenter::stateAfterName(const platform::LocationStatus& status)
{
    // Tested before the reason, so a coarse fix gives its accuracy even if a reason is set: 1499.6
    // becomes ": position too coarse, 1500 m".
    if (status.state == State::Coarse)
        return QString(": %1, %2 m").arg(stateText(status.state)).arg(std::lround(status.accuracy));
    if (!status.reason.empty())
        return ": " + QString::fromStdString(status.reason);
    return kGap + stateText(status.state);
}

QString SourceStatusPresenter::headingAndCamera() const
{
    QString heading;
    if (services_.compass) {
        const std::string& source = services_.compassStatus().source;
        // An empty source name means that nothing sends a heading, whereas services without a
        // compass leave this part out altogether.
        heading = source.empty() ? QString("no compass") : fitted({}, QString::fromStdString(source), {});
    }
    const bool failed = cameraFailed_ && cameraFailed_();
    // A failed camera is reported even if it has no name; it then appears as "camera".
    if (services_.cameraName.empty() && !failed)
        return heading;
    const QString name =
        services_.cameraName.empty() ? QString("camera") : QString::fromStdString(services_.cameraName);
    // The heading was already shortened to the full label width and now counts as fixed text, so
    // only the camera's name gives way in what is left.
    return fitted(heading.isEmpty() ? QString() : heading + kGap, name, failed ? kGap + "unavailable" : QString());
}

// `name` between `before` and `after`, cut short with an ellipsis where the
// three would not fit the label: names come from the command line, the
// services file and the devices.
QString SourceStatusPresenter::fitted(const QString& before, const QString& name, const QString& after) const
{
    // Only the name is shortened. In a label 200 wide with nothing before and 60 taken by the text
    // after, the name gets 140. The widths must be measured in the label's own resolved font, or
    // the cut would fall in the wrong place.
    const PointLabel& label = *views_.lblSourceStatus;
    const QFontMetricsF metrics(FontResolver::resolve(label.viewFont(), label), &label);
    const double room = label.frame().width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    return before + metrics.elidedText(name, Qt::ElideRight, room) + after;
}

// Runs at every refresh without a fix, not just the first, because other callbacks may have
// written numbers in the meantime.
void SourceStatusPresenter::dashReadouts()
{
    for (PointLabel* label : {views_.lblSpeed, views_.lblAltitude, views_.lblGPSCours})
        label->setText(kDash);
    // In the accuracy's own number font, which its label's font is not.
    AttributedText dash(kDash);
    // The attributes have to span the whole dash, since the accuracy label takes its font from the
    // attributed text.
    AttributedText::Attributes bold;
    bold.font = ViewFont{"Arial-BoldMT", 13 * AppManager::scaleFactor()};
    dash.addAttributes(0, static_cast<int>(kDash.size()), bold);
    views_.lblAccuracy->setAttributedText(dash);
}
