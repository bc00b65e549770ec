/*
 * Runs the list of saved tracks and waypoints and what can be done with an entry. A tapped row
 * puts its entry into chosen_ and opens an action sheet; the answer comes back in actionSheet(),
 * which starts the action, and a deletion waits for a second answer in alertView(). The steps in
 * between read chosen_ and need it set. A rename, deletion or import ends in fill(), which
 * rebuilds the rows, and tellChanged(), which tells the owner.
 */
#include "ui/main/TrackListPresenter.h"

#include "tracks/TrackGpx.h"
#include "units/PrintfFormat.h"

#include <QFileDialog>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr int kDeleteTag = 1;
constexpr int kDeleteIndex = 1;

const QString kGoTo = "Go to";
const QString kBackToStart = "Back to start";
const QString kRename = "Rename";
const QString kShare = "Share";
const QString kExport = "Export GPX";
const QString kDelete = "Delete";

QString text(const std::string& value) { return QString::fromStdString(value); }

// A name as a file's: no folders, no hidden file, nothing a shell or a
// mail program would trip over.
std::string fileNameOf(const std::string& name)
{
    std::string safe;
    // Compared as unsigned, because where char is signed the bytes of a letter outside ASCII are
    // negative and would count as control characters.
    for (const char c : name)
        safe += (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':') ? '_' : c;
    // "../My: walk" is ".._My_ walk" by now and loses its leading dots to become "_My_ walk.gpx";
    // a name of nothing but dots and spaces ends up empty and is called track.gpx.
    safe.erase(0, safe.find_first_not_of(". "));
    return (safe.empty() ? "track" : safe) + ".gpx";
}

// In the user's downloads folder to begin with.
std::optional<std::filesystem::path> askWithFileDialog(bool save, const std::string& suggested)
{
    const QString filter = "GPX files (*.gpx)";
    const QString start =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/" + QString::fromStdString(suggested);
    const QString chosen = save ? QFileDialog::getSaveFileName(nullptr, "Export GPX", start, filter)
                                : QFileDialog::getOpenFileName(nullptr, "Import GPX", start, filter);
    // A cancelled dialog gives an empty name.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

}  // namespace

TrackListPresenter::TrackListPresenter(const platform::Services& services, const MainScreenViews& views,
                                       TrackStore& store, Actions actions)
    : services_(services),
      views_(views),
      store_(store),
      actions_(std::move(actions)),
      dates_("yyyy-MM-dd HH:mm", services.localeId, services.timeZoneId)
{
}

TrackListPresenter::~TrackListPresenter() { delete list_; }

void TrackListPresenter::show()
{
    // The list is made once and kept while open; showing it again only refreshes its rows.
    if (!list_) {
        list_ = new TrackListView(*views_.root);
        list_->btnClose()->setTapAction([this](PointButton*) { close(); });
        list_->btnImport()->setTapAction([this](PointButton*) { importFile(); });
    }
    fill();
}

void TrackListPresenter::close()
{
    // Deleted later, not here, as this can run from a tap on the list's own close button. Clearing
    // list_ at once lets show() make a new list and keeps the destructor from deleting this one
    // again.
    if (list_)
        list_->deleteLater();
    list_ = nullptr;
}

void TrackListPresenter::fill()
{
    if (!list_)
        return;
    store_.flush();
    std::vector<TrackListView::Row> rows;
    for (TrackStore::TrackSummary& track : store_.tracks()) {
        const std::string detail = "Track, " + dates_.stringFromDate(track.start).value_or("") + ", " +
                                   std::to_string(track.points) + (track.points == 1 ? " point" : " points");
        // The row's action holds its own copy of the summary, so it stays usable after the list it
        // came from is gone.
        rows.push_back({text(track.name), text(detail), [this, track] { choose(TrackChoice{track}); }});
    }
    for (TrackStore::StoredWaypoint& waypoint : store_.waypoints()) {
        const TrackPoint& at = waypoint.waypoint.point;
        std::string detail =
            "Waypoint, " + PrintfFormat::fixed(at.latitude, 6) + ", " + PrintfFormat::fixed(at.longitude, 6);
        if (!waypoint.waypoint.note.empty())
            detail += ", " + waypoint.waypoint.note;
        rows.push_back({text(waypoint.waypoint.name), text(detail), [this, waypoint] { choose(waypoint); }});
    }
    list_->setRows(std::move(rows));
}

void TrackListPresenter::choose(Choice choice)
{
    chosen_ = std::move(choice);
    const bool track = std::holds_alternative<TrackChoice>(*chosen_);
    // The places differ: index 3 is the export for a track but the deletion for a waypoint. That
    // is why actionSheet() goes by title and not by index.
    std::vector<QString> buttons = {track ? kBackToStart : kGoTo, kRename, kShare};
    if (track)
        buttons.push_back(kExport);
    buttons.push_back(kDelete);
    auto* sheet = new ActionSheet(text(chosenName()), this, "Cancel", buttons);
    sheet->showInView(views_.root);
    sheet_ = sheet;
}

std::string TrackListPresenter::chosenName() const
{
    if (const auto* track = std::get_if<TrackChoice>(&*chosen_))
        return track->summary.name;
    return std::get<TrackStore::StoredWaypoint>(*chosen_).waypoint.name;
}

void TrackListPresenter::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    // The actions have the indexes from 0 up to Cancel's; anything else picks nothing. The check
    // also keeps the lookup of the title in range.
    if (!chosen_ || buttonIndex < 0 || buttonIndex >= sheet->cancelButtonIndex())
        return;
    const QString& picked = sheet->buttonTitles()[static_cast<std::size_t>(buttonIndex)];
    if (picked == kGoTo || picked == kBackToStart)
        goTo();
    else if (picked == kRename)
        rename();
    else if (picked == kShare)
        share();
    else if (picked == kExport)
        exportTrack(std::get<TrackChoice>(*chosen_).summary.id, chosenName());
    else if (picked == kDelete)
        askToDelete();
}

void TrackListPresenter::goTo()
{
    std::optional<MapCoordinate> place;
    if (const auto* track = std::get_if<TrackChoice>(&*chosen_)) {
        const Track points = store_.track(track->summary.id);
        // Segments can be empty, so the start is the first point of the first one that has any. A
        // track without points leaves place unset, and the list stays open under the message.
        const auto first = std::find_if(points.segments.begin(), points.segments.end(),
                                        [](const std::vector<TrackPoint>& segment) { return !segment.empty(); });
        if (first != points.segments.end()) {
            place = MapCoordinate{first->front().latitude, first->front().longitude};
            if (actions_.showTrack)
                actions_.showTrack(points);
        }
    } else {
        const TrackPoint& at = std::get<TrackStore::StoredWaypoint>(*chosen_).waypoint.point;
        place = MapCoordinate{at.latitude, at.longitude};
    }
    if (!place) {
        tell("Back to start", "This track has no points.");
        return;
    }
    // Closing the list leaves chosen_ alone, so the name can still be read after it.
    close();
    if (actions_.goTo)
        actions_.goTo(chosenName(), *place);
}

void TrackListPresenter::rename()
{
    // A copy for the dialog's answer, which arrives later, when chosen_ may hold another entry or
    // none.
    const Choice choice = *chosen_;
    const auto* waypoint = std::get_if<TrackStore::StoredWaypoint>(&choice);
    std::vector<EntryDialog::Field> fields = {{"Name", text(chosenName())}};
    if (waypoint)
        fields.push_back({"Note", text(waypoint->waypoint.note)});
    entry_ = new EntryDialog(*views_.root, "Rename", {}, fields, {"Cancel", kRename},
                             [this, choice](const QString& button, const std::vector<QString>& texts) {
                                 const std::string name = texts[0].trimmed().toStdString();
                                 // A name of blanks alone changes nothing. The second text is read
                                 // further down only for a waypoint, the one kind given a note
                                 // field.
                                 if (button != kRename || name.empty())
                                     return;
                                 if (const auto* track = std::get_if<TrackChoice>(&choice))
                                     store_.renameTrack(track->summary.id, name);
                                 else
                                     store_.renameWaypoint(std::get<TrackStore::StoredWaypoint>(choice).id, name,
                                                           texts[1].trimmed().toStdString());
                                 fill();
                                 tellChanged();
                             });
}

void TrackListPresenter::askToDelete()
{
    const bool track = std::holds_alternative<TrackChoice>(*chosen_);
    auto* alert = new AlertView(track ? "Delete track?" : "Delete waypoint?",
                                text("\"" + chosenName() + "\" will be deleted. This cannot be undone."), this,
                                "Cancel", {kDelete});
    alert->setTag(kDeleteTag);
    alert->show(views_.root);
    alert_ = alert;
}

void TrackListPresenter::alertView(AlertView* alert, int buttonIndex)
{
    // Tag and button must both fit. chosen_ is emptied after a deletion, so a repeated answer
    // deletes nothing more.
    if (alert->tag() != kDeleteTag || buttonIndex != kDeleteIndex || !chosen_)
        return;
    if (const auto* track = std::get_if<TrackChoice>(&*chosen_))
        store_.deleteTrack(track->summary.id);
    else
        store_.deleteWaypoint(std::get<TrackStore::StoredWaypoint>(*chosen_).id);
    chosen_.reset();
    fill();
    tellChanged();
}

// A track's points are read from the store, while a waypoint is complete in the choice itself.
GpxData TrackListPresenter::chosenGpx() const
{
    if (const auto* track = std::get_if<TrackChoice>(&*chosen_))
        return TrackGpx::exportTrack(store_, track->summary.id);
    GpxData data;
    data.waypoints.push_back(std::get<TrackStore::StoredWaypoint>(*chosen_).waypoint);
    return data;
}

void TrackListPresenter::share()
{
    const std::filesystem::path folder = services_.folders.cache / "fieldcompass" / "share";
    std::error_code error;
    // The error is not looked at: if the folder is missing, the write below fails and the user is
    // told then.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / fileNameOf(chosenName());
    if (!TrackGpx::writeFile(chosenGpx(), file)) {
        tell("Share", "The GPX file cannot be written.");
        return;
    }
    if (actions_.shareFile)
        actions_.shareFile(file, views_.root);
}

void TrackListPresenter::exportTrack(TrackStore::Id track, const std::string& name)
{
    const std::optional<std::filesystem::path> file = chooseFile(true, fileNameOf(name));
    if (!file)
        return;
    if (TrackGpx::writeFile(TrackGpx::exportTrack(store_, track), *file))
        tell("Export GPX", text("Saved as " + file->string()));
    else
        tell("Export GPX", text("Cannot write " + file->string()));
}

void TrackListPresenter::importFile()
{
    const std::optional<std::filesystem::path> file = chooseFile(false, {});
    if (!file)
        return;
    const TrackGpx::Imported imported = TrackGpx::importFile(store_, *file, services_.now());
    // The list is refreshed whatever the import brought, and the message comes last, over the new
    // rows.
    fill();
    tellChanged();
    tell("Import GPX", text(TrackGpx::importMessage(imported)));
}

// A chooser among the actions takes the place of the file dialog; from both, none means that there
// is no file, and the callers stop there.
std::optional<std::filesystem::path> TrackListPresenter::chooseFile(bool save, const std::string& suggested)
{
    return actions_.chooseFile ? actions_.chooseFile(save, suggested) : askWithFileDialog(save, suggested);
}

void TrackListPresenter::tellChanged()
{
    // The store is flushed before the owner hears of the change, not after.
    store_.flush();
    if (actions_.changed)
        actions_.changed();
}

void TrackListPresenter::tell(const QString& title, const QString& message)
{
    // No delegate: the answer to a mere message must not reach alertView().
    auto* alert = new AlertView(title, message, nullptr, "OK", {});
    alert->show(views_.root);
    alert_ = alert;
}
