#include "platform/DefaultsStore.h"

#include "platform/AppDirectories.h"
#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "platform/RetryOnInterrupt.h"
#include "platform/SharedServices.h"
#include "platform/UniqueFd.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <regex>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "defaults.json";
constexpr uint64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Serializes this program's readers and writers of one folder, so a bad file
// is never confused with one that a writer is replacing at that moment. The
// lock is held for as long as the descriptor is open; none when the folder
// cannot be opened.
UniqueFd lockFolder(const fs::path& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid())
        retryOnInterrupt([&] { return ::flock(fd.get(), LOCK_EX); });
    return fd;
}

std::error_code lastError() { return {errno, std::system_category()}; }

fs::path corruptPath(const fs::path& file) { return fs::path(file) += ".corrupt"; }

void setAside(const fs::path& file, const std::error_code& reason)
{
    std::error_code error;
    fs::rename(file, corruptPath(file), error);
    log("DefaultsStore: " + file.string() + " is unreadable or not a defaults file; kept aside as " +
        corruptPath(file).string() + (reason ? " (" + reason.message() + ")" : ""));
}

bool isReadPermissionError(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

std::optional<std::string> readBounded(const fs::path& file, std::error_code& error)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isValid()) {
        error = lastError();
        return std::nullopt;
    }
    // In pieces: a buffer of the bound's size, cleared for each of the
    // launch's reads of a file of a few hundred bytes, was most of their cost.
    std::string text;
    char piece[16384];
    while (text.size() <= DefaultsStore::kMaxFileBytes) {
        const ssize_t n = retryOnInterrupt([&] { return ::read(fd.get(), piece, sizeof piece); });
        if (n < 0)
            error = lastError();
        if (n <= 0)
            break;
        text.append(piece, static_cast<std::size_t>(n));
    }
    if (!error && text.size() > DefaultsStore::kMaxFileBytes)
        error = std::make_error_code(std::errc::file_too_large);
    if (error)
        return std::nullopt;
    return text;
}

bool isJsonNumber(std::string_view token)
{
    static const std::regex grammar(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    return std::regex_match(token.begin(), token.end(), grammar);
}

// The parser gives up on the whole document at one number beyond a double's
// range; such a number becomes a null of the same length, so only its key is
// dropped.
void nullOutOfRangeNumbers(std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                i += text[i] == '\\';
        } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
            const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", i), text.size());
            const std::string_view token(text.data() + i, end - i);
            double value = 0;
            const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
            if (parsed.ec == std::errc::result_out_of_range && isJsonNumber(token))
                text.replace(i, token.size(), std::string("null").append(token.size() - 4, ' '));
            i = end - 1;
        }
    }
}

// The file's usable values; a missing file holds none. `denied` tells why a
// file that is there may not be read; such a file is no defaults file's fault
// and is left alone.
struct FileValues {
    std::map<std::string, std::variant<bool, int64_t>> values;
    std::error_code denied;
    std::string text;  // the file as it was read, when it parsed
};

FileValues readValues(const fs::path& file)
{
    FileValues read;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found)
        return read;
    if (error) {
        read.denied = error;
        return read;
    }
    std::optional<std::string> text = fs::is_regular_file(file, error) ? readBounded(file, error) : std::nullopt;
    if (isReadPermissionError(error)) {
        read.denied = error;
        return read;
    }
    if (text) {
        read.text = *text;
        nullOutOfRangeNumbers(*text);
    }
    const nlohmann::json document = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!document.is_object()) {
        setAside(file, error);
        read.text.clear();
        return read;
    }
    std::string dropped;
    for (const auto& [key, value] : document.items()) {
        if (value.is_boolean())
            read.values[key] = value.get<bool>();
        else if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > kInt64Max))
            read.values[key] = value.get<int64_t>();
        else
            dropped += (dropped.empty() ? "" : ", ") + key;
    }
    if (!dropped.empty()) {
        fs::copy_file(file, corruptPath(file), fs::copy_options::overwrite_existing, error);
        log("DefaultsStore: " + file.string() + " holds values of an unexpected type (" + dropped +
            "); they read as empty, a copy is kept as " + corruptPath(file).string());
    }
    return read;
}

std::string serialize(const std::map<std::string, std::variant<bool, int64_t>>& values)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values)
        std::visit([&](auto v) { document[entry.first] = v; }, entry.second);
    return document.dump(2) + "\n";
}

// A fixed marker, so that no file a user keeps beside the store is taken for one.
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

// Under the folder lock a temporary file can only be left over from a writer
// that died.
void removeLeftoverTemporaries(const fs::path& file)
{
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error))
        if (DurableFile::isTemporaryName(entry.path().filename().string(), prefix))
            fs::remove(entry.path(), error);
}

bool isPlainFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::mutex registryMutex;
std::map<fs::path, std::weak_ptr<DefaultsStore>>& registry()
{
    static std::map<fs::path, std::weak_ptr<DefaultsStore>> stores;
    return stores;
}

}  // namespace

std::shared_ptr<DefaultsStore> DefaultsStore::standardUserDefaults()
{
    return open(sharedServices().folders.config / kApplicationName / kFileName);
}

std::shared_ptr<DefaultsStore> DefaultsStore::initWithSuiteName(std::string_view suiteName)
{
    if (!isPlainFolderName(suiteName))
        return std::shared_ptr<DefaultsStore>(new DefaultsStore(fs::path()));
    return open(sharedServices().folders.config / suiteName / kFileName);
}

std::shared_ptr<DefaultsStore> DefaultsStore::open(const fs::path& file)
{
    const fs::path key = fs::absolute(file).lexically_normal();
    std::lock_guard lock(registryMutex);
    auto& stores = registry();
    std::erase_if(stores, [](const auto& entry) { return entry.second.expired(); });
    // Its last holder on another thread may let go of it at any moment.
    if (auto found = stores.find(key); found != stores.end()) {
        if (auto store = found->second.lock()) {
            store->reload();
            return store;
        }
    }
    auto store = std::shared_ptr<DefaultsStore>(new DefaultsStore(key));
    stores.insert_or_assign(key, store);
    return store;
}

DefaultsStore::DefaultsStore(fs::path file) : file_(std::move(file)) { reload(); }

DefaultsStore::~DefaultsStore()
{
    std::lock_guard lock(mutex_);
    if (!pending_.empty())
        writePendingLocked();
}

void DefaultsStore::reload()
{
    if (file_.empty())
        return;
    std::lock_guard lock(mutex_);
    const UniqueFd folder = lockFolder(file_.parent_path());
    FileValues read = readValues(file_);
    if (read.denied) {
        reportLocked(read.denied, "cannot be read; it is left as it is and the values live in memory only");
        return;
    }
    for (const std::string& key : pending_)
        read.values[key] = values_.at(key);
    values_ = std::move(read.values);
}

bool DefaultsStore::boolForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return false;
    return std::visit([](auto v) { return v != 0; }, found->second);
}

int64_t DefaultsStore::integerForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return 0;
    return std::visit([](auto v) { return static_cast<int64_t>(v); }, found->second);
}

void DefaultsStore::setBool(bool value, const std::string& key) { set(key, value); }

void DefaultsStore::setInteger(int64_t value, const std::string& key) { set(key, value); }

void DefaultsStore::set(const std::string& key, Value value)
{
    std::lock_guard lock(mutex_);
    values_[key] = value;
    pending_.insert(key);
}

bool DefaultsStore::synchronize()
{
    std::lock_guard lock(mutex_);
    return pending_.empty() ? !file_.empty() : writePendingLocked();
}

bool DefaultsStore::writePendingLocked()
{
    if (file_.empty())
        return false;
    const std::error_code error = replaceFileLocked();
    if (error)
        reportLocked(error, "could not be saved");
    else
        reported_.clear();
    return !error;
}

std::error_code DefaultsStore::replaceFileLocked()
{
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error)
        return error;
    const UniqueFd folder = lockFolder(file_.parent_path());
    if (folder.isValid())
        removeLeftoverTemporaries(file_);
    FileValues read = readValues(file_);
    if (read.denied)
        return read.denied;
    for (const std::string& key : pending_)
        read.values[key] = values_.at(key);
    // A file this store would refuse to read back is not written.
    const std::string text = serialize(read.values);
    if (text.size() > kMaxFileBytes)
        return std::make_error_code(std::errc::file_too_large);
    // Every launch stores back the values it read: a file that already says
    // so is not written again, which spares the launch its syncs.
    if (text != read.text && (error = writeDurably(file_, text, temporaryPrefix(file_))))
        return error;
    values_ = std::move(read.values);
    pending_.clear();
    return {};
}

void DefaultsStore::reportLocked(const std::error_code& error, std::string_view what)
{
    if (error == reported_)
        return;
    reported_ = error;
    log("DefaultsStore: " + file_.string() + " " + std::string(what) + " (" + error.message() + ")");
}

}  // namespace platform
