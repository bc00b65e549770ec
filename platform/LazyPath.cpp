/*
 * Copies share one state, whose path is either given up front or filled in by the first get().
 */
#include "platform/LazyPath.h"

namespace platform {

LazyPath::LazyPath(std::filesystem::path known) : state_(std::make_shared<State>()) { state_->path = std::move(known); }

LazyPath::LazyPath(std::function<std::filesystem::path()> find) : state_(std::make_shared<State>())
{
    state_->find = std::move(find);
}

const std::filesystem::path& LazyPath::get() const
{
    static const std::filesystem::path none;
    if (!state_)
        return none;
    std::call_once(state_->found, [state = state_.get()] {
        if (state->find)
            state->path = state->find();
        // Frees what the finder captured. If it throws, it is kept and the next get() tries again.
        state->find = nullptr;
    });
    return state_->path;
}

}  // namespace platform
