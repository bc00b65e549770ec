#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace platform {

// A persistent key-value defaults store: one JSON object in one file, holding
// booleans and integers.
//
// Opening a store reads its file afresh, so a change that another process
// synchronized is seen by the next open. Within a process one object serves
// each file for as long as someone holds it; values set here and not yet
// synchronized stay on top of what is re-read. synchronize() merges the
// pending values into the file as it is on disk and replaces it atomically
// (temporary file, fsync, rename, fsync of the folder), so a crash at any
// moment leaves the old or the new file. Pending values left at the end are
// written when the last holder lets go of the store.
//
// A file that cannot be parsed (or read for a fault of the file) is renamed
// aside with a ".corrupt" suffix and the store starts empty; values that are
// neither booleans nor integers (numbers out of range among them) are dropped
// and a copy of the file is kept aside the same way. A file this user may not
// read is left alone: the store serves from memory and never writes over it.
// Each case logs one line. A file that cannot be written makes synchronize()
// return false, logged once with the reason for as long as it keeps failing
// the same way; the values in memory still serve.
class DefaultsStore {
public:
    // The application's own store: <config folder>/fieldcompass/defaults.json.
    static std::shared_ptr<DefaultsStore> standardUserDefaults();
    // The suite of an application group, in a folder named after the suite
    // (<config folder>/<suite>/defaults.json) where the group's other programs
    // find it. A name that is not a plain folder name gives a store that
    // lives in memory only.
    static std::shared_ptr<DefaultsStore> initWithSuiteName(std::string_view suiteName);
    // The store kept in `file`.
    static std::shared_ptr<DefaultsStore> open(const std::filesystem::path& file);

    ~DefaultsStore();
    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    // NO / 0 for a missing key; an integer reads as a boolean by being
    // non-zero, a boolean as an integer 0 or 1.
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    void setBool(bool value, const std::string& key);
    void setInteger(int64_t value, const std::string& key);
    // Writes the pending values; false when the file could not be written
    // or would grow beyond kMaxFileBytes.
    bool synchronize();

    const std::filesystem::path& file() const { return file_; }

    // Files larger than this are neither read nor written.
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

private:
    using Value = std::variant<bool, int64_t>;
    using Values = std::map<std::string, Value>;

    explicit DefaultsStore(std::filesystem::path file);

    void reload();
    void set(const std::string& key, Value value);
    bool writePendingLocked();
    std::error_code replaceFileLocked();
    void reportLocked(const std::error_code& error, std::string_view what);

    const std::filesystem::path file_;  // empty: memory only
    mutable std::mutex mutex_;
    Values values_;
    std::set<std::string> pending_;
    std::error_code reported_;  // the failure last logged, until a write succeeds
};

}  // namespace platform
