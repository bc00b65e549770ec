#pragma once

#include "platform/Services.h"
#include "tracks/TrackStore.h"
#include "ui/logic/MapCoordinate.h"
#include "ui/main/ActionSheet.h"
#include "ui/main/AlertView.h"
#include "ui/main/EntryDialog.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/TrackListView.h"
#include "units/DateFormatter.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

// The list of stored tracks and waypoints, reached from the map tab, and
// what is done with one: a waypoint is gone to, a track's start is gone
// back to; either is renamed, shared as a GPX file, or deleted once the
// user agrees; a track is exported with its waypoints to a GPX file the
// user names; GPX files are imported, with a message of what came in.
// Main run loop only.
class TrackListPresenter : public ActionSheetDelegate, public AlertViewDelegate {
public:
    struct Actions {
        // Shows the way to the place named (the list is closed first).
        std::function<void(const std::string& name, MapCoordinate place)> goTo;
        // The share dialog for a file, over `over`.
        std::function<void(const std::filesystem::path& file, QWidget* over)> shareFile;
        // Asks the user for a GPX file to write (`save`, named `suggested` to
        // begin with) or to read; none when the user cancels. Empty: the
        // desktop's file dialog.
        std::function<std::optional<std::filesystem::path>(bool save, const std::string& suggested)> chooseFile;
        // After each rename, delete or import, once the store has it.
        std::function<void()> changed;
        // Draws a stored track on the maps: the one gone back to the start of.
        std::function<void(const Track& track)> showTrack;
    };

    // `views` are filled at load. They, `store` and `services`
    // outlive the presenter; shared files go to the cache folder's
    // "fieldcompass/share".
    TrackListPresenter(const platform::Services& services, const MainScreenViews& views, TrackStore& store,
                       Actions actions);
    ~TrackListPresenter() override;
    TrackListPresenter(const TrackListPresenter&) = delete;
    TrackListPresenter& operator=(const TrackListPresenter&) = delete;

    void show();
    void close();
    // What is on screen, if anything.
    TrackListView* presentedList() const { return list_; }
    ActionSheet* presentedSheet() const { return sheet_ && sheet_->isVisibleSheet() ? sheet_.data() : nullptr; }
    AlertView* presentedAlert() const { return alert_ && alert_->isVisibleAlert() ? alert_.data() : nullptr; }
    EntryDialog* presentedEntry() const { return entry_ && !entry_->isHidden() ? entry_.data() : nullptr; }

    void actionSheet(ActionSheet* sheet, int buttonIndex) override;
    void alertView(AlertView* alert, int buttonIndex) override;

private:
    struct TrackChoice {
        TrackStore::TrackSummary summary;
    };
    using Choice = std::variant<TrackChoice, TrackStore::StoredWaypoint>;

    void fill();
    void choose(Choice choice);
    void rename();
    void askToDelete();
    void share();
    void exportTrack(TrackStore::Id track, const std::string& name);
    void importFile();
    void goTo();
    void tell(const QString& title, const QString& message);
    void tellChanged();
    std::string chosenName() const;
    GpxData chosenGpx() const;
    std::optional<std::filesystem::path> chooseFile(bool save, const std::string& suggested);

    const platform::Services& services_;
    const MainScreenViews& views_;
    TrackStore& store_;
    Actions actions_;
    DateFormatter dates_;
    std::optional<Choice> chosen_;
    QPointer<TrackListView> list_;
    QPointer<ActionSheet> sheet_;
    QPointer<AlertView> alert_;
    QPointer<EntryDialog> entry_;
};
