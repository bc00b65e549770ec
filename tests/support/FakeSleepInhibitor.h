#pragma once

#include "platform/SleepInhibitor.h"

#include <string>
#include <vector>

namespace testsupport {

// A sleep inhibitor that records its holds ("hold WHY") and releases
// ("release") as they change it; with `grants` cleared no hold is granted.
class FakeSleepInhibitor final : public platform::SleepInhibitor {
public:
    void hold(const std::string& why) override
    {
        if (held_)
            return;
        calls.push_back("hold " + why);
        held_ = grants;
    }
    void release() override
    {
        if (!held_)
            return;
        calls.push_back("release");
        held_ = false;
    }
    bool isHeld() const override { return held_; }

    bool grants = true;
    std::vector<std::string> calls;

private:
    bool held_ = false;
};

}  // namespace testsupport
