#include "platform/DefaultsStore.h"

#include "platform/AppDirectories.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "defaults.json";
constexpr uint64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Serializes this program's readers and writers of one folder, so a bad file
// is never confused with one that a writer is replacing at that moment.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

fs::path corruptPath(const fs::path& file) { return fs::path(file) += ".corrupt"; }

void setAside(const fs::path& file)
{
    std::error_code error;
    fs::rename(file, corruptPath(file), error);
    log("DefaultsStore: " + file.string() + " is unreadable or not a defaults file; kept aside as " +
        corruptPath(file).string());
}

std::optional<std::string> readBounded(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    text.resize(DefaultsStore::kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) > DefaultsStore::kMaxFileBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The file's values; a missing file holds none.
std::map<std::string, std::variant<bool, int64_t>> readValues(const fs::path& file)
{
    std::map<std::string, std::variant<bool, int64_t>> values;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return values;
    const std::optional<std::string> text = fs::is_regular_file(file, error) ? readBounded(file) : std::nullopt;
    const nlohmann::json document = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!document.is_object()) {
        setAside(file);
        return values;
    }
    std::string dropped;
    for (const auto& [key, value] : document.items()) {
        if (value.is_boolean())
            values[key] = value.get<bool>();
        else if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > kInt64Max))
            values[key] = value.get<int64_t>();
        else
            dropped += (dropped.empty() ? "" : ", ") + key;
    }
    if (!dropped.empty()) {
        fs::copy_file(file, corruptPath(file), fs::copy_options::overwrite_existing, error);
        log("DefaultsStore: " + file.string() + " holds values of an unexpected type (" + dropped +
            "); they read as empty, a copy is kept as " + corruptPath(file).string());
    }
    return values;
}

std::string serialize(const std::map<std::string, std::variant<bool, int64_t>>& values)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values)
        std::visit([&](auto v) { document[entry.first] = v; }, entry.second);
    return document.dump(2) + "\n";
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + "."; }

// Under the folder lock a temporary file can only be left over from a writer
// that died.
void removeLeftoverTemporaries(const fs::path& file)
{
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            fs::remove(entry.path(), error);
    }
}

// Temporary file beside the target, fsync, rename over it, fsync the folder.
bool replaceAtomically(const fs::path& file, const std::string& text, int folderFd)
{
    std::string temporary = (file.parent_path() / (temporaryPrefix(file) + "XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (folderFd >= 0)
        ::fsync(folderFd);
    return true;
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
    return open(configHome() / kApplicationName / kFileName);
}

std::shared_ptr<DefaultsStore> DefaultsStore::initWithSuiteName(std::string_view suiteName)
{
    if (!isPlainFolderName(suiteName))
        return std::shared_ptr<DefaultsStore>(new DefaultsStore(fs::path()));
    return open(configHome() / suiteName / kFileName);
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
    FolderLock folder(file_.parent_path());
    Values values = readValues(file_);
    for (const std::string& key : pending_)
        values[key] = values_.at(key);
    values_ = std::move(values);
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
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    FolderLock folder(file_.parent_path());
    if (folder.fd() >= 0)
        removeLeftoverTemporaries(file_);
    Values merged = readValues(file_);
    for (const std::string& key : pending_)
        merged[key] = values_.at(key);
    // A file this store would refuse to read back is not written.
    const std::string text = serialize(merged);
    if (text.size() > kMaxFileBytes || !replaceAtomically(file_, text, folder.fd()))
        return false;
    values_ = std::move(merged);
    pending_.clear();
    return true;
}

}  // namespace platform
