/*
 * Translates between the recorder and the map tab's widgets: menu and alert answers become calls
 * on recorder_, and its changes come back through the observer set in load(). changed() then runs
 * refresh() for the button, ticker and figures, and showMessage() for alerts. The menu handler
 * redraws nothing itself, so the button and figures follow the recorder's state alone. Until
 * load() has run, no change reaches the screen by itself.
 */
#include "ui/main/RecordingPresenter.h"

#include "ui/logic/ReadoutTexts.h"

#include <chrono>

namespace {

constexpr int kUnfinishedTag = 1;
constexpr int kResumeIndex = 1;

const QString kStart = "Start recording";
const QString kPause = "Pause recording";
const QString kResume = "Resume recording";
const QString kStop = "Stop recording";
const QString kMark = "Mark waypoint";
const QString kList = "Tracks and waypoints";

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

RecordingPresenter::RecordingPresenter(const platform::Services& services, const MainScreenViews& views,
                                       const ShellState& shell, TrackRecorder& recorder, Actions actions)
    : loop_(services.loop()),
      services_(services),
      views_(views),
      shell_(shell),
      recorder_(recorder),
      actions_(std::move(actions)),
      names_("yyyy-MM-dd HH:mm", services.localeId, services.timeZoneId)
{
}

RecordingPresenter::~RecordingPresenter()
{
    // Both callbacks hold this; observer_ is empty if load() never ran, ticker_ unless a track is
    // recording.
    if (observer_)
        recorder_.forget(*observer_);
    if (ticker_)
        loop_.cancel(*ticker_);
}

void RecordingPresenter::load()
{
    observer_ = recorder_.observe([this] { changed(); });
    refresh();
    if (const std::optional<TrackStore::TrackSummary> cutOff = recorder_.unfinishedTrack()) {
        auto* alert = new AlertView("Unfinished track",
                                    text("\"" + cutOff->name + "\" was cut off before it was stopped. Resume it?"),
                                    this, "Close", {"Resume"});
        alert->setTag(kUnfinishedTag);
        alert->show(views_.root);
        alert_ = alert;
        // Leaves without showMessage(), so two alerts are not put up at once; shownMessage_ stays
        // as it was, and a message the recorder still holds comes up on its next change.
        return;
    }
    showMessage();
}

void RecordingPresenter::btnTrackTap()
{
    std::vector<QString> buttons;
    switch (recorder_.state()) {
    case TrackRecorder::State::Stopped:
        buttons = {kStart};
        break;
    case TrackRecorder::State::Recording:
        buttons = {kPause, kStop};
        break;
    case TrackRecorder::State::Paused:
        buttons = {kResume, kStop};
        break;
    }
    buttons.insert(buttons.end(), {kMark, kList});
    auto* sheet = new ActionSheet("Track", this, "Cancel", buttons);
    sheet->showInView(views_.root);
    sheet_ = sheet;
}

void RecordingPresenter::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    // The cancel button stands after the titled ones, so its index and any beyond, like a negative
    // one, choose nothing.
    if (buttonIndex < 0 || buttonIndex >= sheet->cancelButtonIndex())
        return;
    // Goes by title, not index, because the menu's make-up shifts: marking a waypoint is index 1
    // when stopped but 2 while recording or paused.
    const QString& chosen = sheet->buttonTitles()[static_cast<std::size_t>(buttonIndex)];
    // Without a formatted date the name is just the word and its trailing space.
    if (chosen == kStart)
        recorder_.start("Track " + names_.stringFromDate(services_.now()).value_or(""));
    else if (chosen == kPause)
        recorder_.pause();
    else if (chosen == kResume)
        recorder_.resume();
    else if (chosen == kStop)
        recorder_.stop();
    else if (chosen == kMark && actions_.markWaypoint)
        actions_.markWaypoint();
    else if (chosen == kList && actions_.showList)
        actions_.showList();
}

void RecordingPresenter::alertView(AlertView* alert, int buttonIndex)
{
    if (alert->tag() != kUnfinishedTag)
        return;
    if (buttonIndex == kResumeIndex)
        recorder_.resumeUnfinished();
    else
        recorder_.closeUnfinished();
}

void RecordingPresenter::changed()
{
    refresh();
    showMessage();
}

void RecordingPresenter::refresh()
{
    const TrackRecorder::State state = recorder_.state();
    views_.btnTrack->setSelected(state == TrackRecorder::State::Recording);
    // Comes before the return below, so that stopping also ends the ticker.
    tick(state == TrackRecorder::State::Recording);
    views_.viewTrackFigures->setHidden(state == TrackRecorder::State::Stopped);
    if (state == TrackRecorder::State::Stopped)
        return;
    const TrackRecorder::Figures figures = recorder_.figures();
    const bool metric = shell_.isKmhUnit;
    views_.lblTrackLength->setText(text(ReadoutTexts::distanceText(figures.length, metric)));
    // Whole seconds, cut and not rounded: 59.9 s becomes 59.
    views_.lblTrackDuration->setText(
        text(ReadoutTexts::trackDurationText(std::chrono::duration_cast<std::chrono::seconds>(figures.duration))));
    views_.lblTrackAscent->setText(text(ReadoutTexts::climbText(figures.ascent, metric)));
    views_.lblTrackDescent->setText(text(ReadoutTexts::climbText(figures.descent, metric)));
}

// The time recorded grows between the recorder's changes.
void RecordingPresenter::tick(bool recording)
{
    // refresh() calls this every second from the ticker itself, so a running timer is left alone
    // rather than joined by a second one.
    if (recording && !ticker_)
        ticker_ = loop_.scheduleRepeating(std::chrono::seconds(1), [this] { refresh(); });
    else if (!recording && ticker_) {
        loop_.cancel(*ticker_);
        ticker_.reset();
    }
}

void RecordingPresenter::showMessage()
{
    const std::string& message = recorder_.message();
    if (message == shownMessage_)
        return;
    // Stored even when empty, so a message that is cleared and then returns is shown again, while
    // a repeat without a gap is not.
    shownMessage_ = message;
    if (message.empty())
        return;
    auto* alert = new AlertView("Track recording", text(message), nullptr, "OK", {});
    alert->show(views_.root);
    alert_ = alert;
}
