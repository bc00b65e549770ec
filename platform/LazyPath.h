#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// A path that is costly to find (a program to ask), found when first asked
// for rather than while the program starts. The finding runs once, on the
// thread that asks first; others asking meanwhile wait for its answer.
// Copies share the answer. A path given as it stands needs no finding; an
// empty one is empty.
class LazyPath {
public:
    LazyPath() = default;
    // Implicit, so that a known path is assigned like a path.
    LazyPath(std::filesystem::path known);
    explicit LazyPath(std::function<std::filesystem::path()> find);

    const std::filesystem::path& get() const;

private:
    struct State {
        std::once_flag found;
        std::function<std::filesystem::path()> find;
        std::filesystem::path path;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
